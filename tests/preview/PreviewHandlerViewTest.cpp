// The preview host view: which controller it keeps for which file and setting, the PDF controller living on
// from one PDF to the next, hits opened only when there are some, focus, the message it paints without a
// controller, and the messages it takes.
#include "PreviewTestItems.h"
#include <gtest/gtest.h>
#include <memory>
#include <boost/weak_ptr.hpp>
#include "AppImageList.h"
#include "PreviewHandlerView.h"
#include "PreviewImageController.h"
#include "PreviewImageList.h"
#include "TestSupport.h"

using namespace PreviewTest;
using TestSupport::PumpUntil;

namespace {

// Boost's shared_ptr, since Load and MakeController take their items and controllers in that type;
// only the log is held by a std::shared_ptr.
typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

// A controller that displays nothing: it gives fixed answers and writes what happens to it into a
// log shared by the fakes of one view. Entries are the name followed by ":Load", ":Unload(save)",
// ":Unload" or ":gone", so one vector shows the order of events across several controllers.
class CFakeController : public INTERNAL_IFC::IPreviewController {
public:
    CFakeController(const std::wstring& name, HRESULT result, std::shared_ptr<std::vector<std::wstring>> log,
                    bool wantsHits, int focusMode)
        : m_name(name),
          m_result(result),
          m_log(log),
          m_wantsHits(wantsHits),
          m_focusMode(focusMode)
    {
    }
    // Written when the last reference goes, which lets a test see whether a controller was
    // released before or after another one was loaded.
    ~CFakeController() override { m_log->push_back(m_name + L":gone"); }
    bool IsLoaded() override { return false; }
    HRESULT Unload(bool save) override
    {
        m_log->push_back(m_name + (save ? L":Unload(save)" : L":Unload"));
        return S_OK;
    }
    HRESULT Hide() override { return S_OK; }
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const CString&) override
    {
        // The call is logged whatever the answer, so a controller that turns the file down still
        // appears among those tried.
        m_log->push_back(m_name + L":Load");
        return m_result;
    }
    HRESULT SetFocus() override
    {
        // Counted and not logged, so that focus changes cannot disturb the exact log comparisons.
        ++focused;
        return S_OK;
    }
    HRESULT Resize(const RECT&) override { return S_OK; }
    int Paint() override { return 1; }
    bool WantsHits() override { return m_wantsHits; }
    int GetFocusMode() override { return m_focusMode; }

    std::wstring m_name;
    int focused = 0;

private:
    HRESULT m_result;
    // Each fake holds its own reference. The view's m_controller belongs to the base class and is
    // released after the members of CTestView, so ":gone" may be written when sharedLog no longer
    // exists.
    std::shared_ptr<std::vector<std::wstring>> m_log;
    bool m_wantsHits;
    int m_focusMode;
};

// A view whose PDF, shell and HTML page controllers are fakes with the answers a test gives them.
class CTestView : public CPreviewHandlerView {
public:
    HRESULT htmlResult = S_FALSE, pdfResult = S_OK, shellResult = S_FALSE;
    bool offerHtml = false;
    int pdfMade = 0;
    // Outlives the view, so that what its destruction did can be read.
    std::shared_ptr<std::vector<std::wstring>> sharedLog = std::make_shared<std::vector<std::wstring>>();
    // Bound to the vector above, so sharedLog has to stay declared before it: members are
    // initialised in the order of their declaration.
    std::vector<std::wstring>& log = *sharedLog;

    // Names the controller the view holds now. A fake gives its own name and the real image
    // controller gives "image"; the casts yield null for an empty pointer, so that case reaches
    // the last line and gives "none", while "?" marks a type not expected here.
    std::wstring Kept()
    {
        if (auto* fake = dynamic_cast<CFakeController*>(m_controller.get()))
            return fake->m_name;
        if (dynamic_cast<CPreviewImageController*>(m_controller.get()))
            return L"image";
        return m_controller ? L"?" : L"none";
    }
    // The names of the fakes that were asked to load, in order. "pdf:Load" gives "pdf", while
    // "pdf:Unload" ends in "nload" and is passed over. The image controller is the real one and
    // does not write to this log, so it is missing here even when it is the one kept.
    std::vector<std::wstring> Loads() const
    {
        std::vector<std::wstring> loads;
        for (const std::wstring& entry : log)
            if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, L":Load") == 0)
                loads.push_back(entry.substr(0, entry.size() - 5));
        return loads;
    }

protected:
    // The view asks here for a controller of one kind and hands over the one it had before. The
    // result codes are read when a fake is made, so changing pdfResult later has no effect on a
    // pdf fake that is reused.
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> MakeController(
        ControllerKind kind, const boost::shared_ptr<INTERNAL_IFC::IPreviewController>& previous) override
    {
        switch (kind) {
        case kHtmlController:
            return boost::make_shared<CFakeController>(L"html", htmlResult, sharedLog, true, 0);
        case kPdfController: {
            // The previous controller may be null or of another kind; both lead to a new fake.
            // Only an earlier pdf fake is handed back, and pdfMade then stays as it is.
            auto* fake = dynamic_cast<CFakeController*>(previous.get());
            if (fake && fake->m_name == L"pdf")
                return previous;
            ++pdfMade;
            return boost::make_shared<CFakeController>(L"pdf", pdfResult, sharedLog, true, 1);
        }
        case kShellController:
            return boost::make_shared<CFakeController>(L"shell", shellResult, sharedLog, false, 2);
        default:
            // The image kind stays real, so the last fallback is tested with the actual
            // CPreviewImageController.
            return CPreviewHandlerView::MakeController(kind, previous);
        }
    }
    // Answers the same for every extension; whether the user's setting lets the HTML preview be
    // used is still decided by the view.
    bool OffersHtmlPreview(const CString&) override { return offerHtml; }
};

// Each test gets a visible popup parent with a 400 by 300 view in it. The container and the folder
// are members of the fixture, so they outlive the view that TearDown deletes.
class PreviewHandlerViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), L"PreviewHandlerViewTest", WS_POPUP | WS_CLIPCHILDREN,
                        CRect(0, 0, 420, 320), nullptr, 0);
        parent.ShowWindow(SW_SHOWNOACTIVATE);
        // On the heap, so that a test can delete the view itself and look at what its destruction
        // did.
        view = new CTestView;
        view->m_container = &container;
        ASSERT_TRUE(view->CreateView(&parent, CRect(0, 0, 400, 300)));
    }
    void TearDown() override
    {
        // Does nothing when a test has already deleted the view and set the pointer to null. The
        // view goes before its parent window.
        delete view;
        parent.DestroyWindow();
    }
    // Loads an item the way the host does: the item is put in place first, then the message makes
    // the view read it. SendMessage returns only after the handler has run, so the log can be
    // checked straight away. The hits are cleared so that none from the item before remain.
    LRESULT Show(const ItemPtr& item)
    {
        view->m_item = item;
        view->m_hits.reset();
        return view->SendMessage(WM_APP_LOAD_CONTENT);
    }
    // Every file holds the same short text whatever its extension. That is enough, because the
    // fakes never read it and the choice goes by the name.
    ItemPtr File(const wchar_t* name) { return MakeItem(folder.Text(name, "contents")); }

    CWnd parent;
    CTestView* view = nullptr;
    CCountingContainer container;
    CPictureFolder folder;
};

TEST_F(PreviewHandlerViewTest, ControllerChoiceByExtensionAndSetting)
{
    const struct {
        const wchar_t* file;
        const wchar_t* key; // set to value in "UserInterface"; null: absent
        bool value;
        HRESULT pdf, shell;
        bool html;
        std::wstring kept;
        // The fakes tried, in order, including those that declined.
        std::vector<std::wstring> loads;
    } cases[] = {
        {L"report.pdf", nullptr, false, S_OK, S_FALSE, false, L"pdf", {L"pdf"}},
        {L"REPORT.PDF", nullptr, false, S_OK, S_FALSE, false, L"pdf", {L"pdf"}},
        {L"report.Pdf", L"PreviewHighlightPDF", true, S_OK, S_FALSE, false, L"pdf", {L"pdf"}},
        {L"report.pdf", L"PreviewHighlightPDF", false, S_OK, S_FALSE, false, L"image", {L"shell"}},
        {L"report.pdf", L"PreviewHighlightPDF", false, S_OK, S_OK, false, L"shell", {L"shell"}},
        {L"report.pdf", nullptr, false, E_FAIL, S_FALSE, false, L"image", {L"pdf", L"shell"}},
        {L"report.pdf", nullptr, false, S_FALSE, E_FAIL, false, L"image", {L"pdf", L"shell"}},
        {L"notes.txt", nullptr, false, S_OK, S_FALSE, false, L"image", {L"shell"}},
        {L"notes.txt", nullptr, false, S_OK, S_OK, false, L"shell", {L"shell"}},
        // The HTML page preview, where offered, comes first and only with the extension's setting true.
        {L"page.htm", nullptr, false, S_OK, S_FALSE, true, L"image", {L"html", L"shell"}},
        {L"page.htm", L"PreviewHighlightHTM", false, S_OK, S_FALSE, true, L"image", {L"shell"}},
        // A name without an extension reads the key "PreviewHighlight" itself.
        {L"Makefile", L"PreviewHighlight", false, S_OK, S_FALSE, true, L"image", {L"shell"}},
        {L"Makefile", L"PreviewHighlightMAKEFILE", false, S_OK, S_FALSE, true, L"image", {L"html", L"shell"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.file).GetString() << " "
                                        << (c.key ? CStringA(c.key).GetString() : ""));
        // Its settings replace those of the row before, so a key stored for one row is not found
        // by the next.
        CCountingContainer fresh;
        container.m_config = fresh.m_config;
        // Without a key the setting is absent, which counts as on: the first row still gets the
        // PDF controller.
        if (c.key)
            container.m_config->SetBool(L"UserInterface", c.key, c.value);
        view->log.clear();
        // A pdf fake left from an earlier row would be reused with its old answer. Dropping the
        // controllers may add ":gone" entries after the log was cleared, which Loads() ignores.
        view->m_controller.reset();
        view->m_htmlController.reset();
        view->pdfResult = c.pdf;
        view->shellResult = c.shell;
        view->offerHtml = c.html;
        EXPECT_EQ(1, Show(File(c.file)));
        EXPECT_EQ(c.kept, view->Kept());
        EXPECT_EQ(c.loads, view->Loads());
    }
}

// Going from one PDF to another has to reuse the same object: it is unloaded with saving, then
// loaded again, with no ":gone" between.
TEST_F(PreviewHandlerViewTest, ThePdfControllerLivesFromOnePdfToTheNext)
{
    Show(File(L"one.pdf"));
    ASSERT_EQ(L"pdf", view->Kept());
    // A weak pointer, because a strong one would keep the controller alive and the expired() check
    // below could never succeed.
    boost::weak_ptr<INTERNAL_IFC::IPreviewController> first = view->GetController();
    view->log.clear();
    Show(File(L"two.pdf"));
    EXPECT_EQ(first.lock(), view->GetController());
    EXPECT_EQ(1, view->pdfMade);
    EXPECT_EQ((std::vector<std::wstring>{L"pdf:Unload(save)", L"pdf:Load"}), view->log);
    // To a text file: the PDF controller goes once the image controller is loaded.
    view->log.clear();
    Show(File(L"three.txt"));
    EXPECT_EQ(L"image", view->Kept());
    EXPECT_TRUE(first.expired());
    // The shell fake answers S_FALSE and is dropped at once; the old PDF controller is released
    // last.
    EXPECT_EQ((std::vector<std::wstring>{L"pdf:Unload(save)", L"shell:Load", L"shell:gone", L"pdf:gone"}), view->log);
}

// The pdf fake wants hits in each row, so the count alone decides: 3 opens the source once, while
// 0, -1 and a missing count leave it closed.
TEST_F(PreviewHandlerViewTest, HitsAreOpenedOnlyForAnItemWithHits)
{
    const struct {
        int64_t hits; // -2: no count kept
        int opened;
    } cases[] = {{-2, 0}, {-1, 0}, {0, 0}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        container.opened = 0;
        // Each row starts without a controller, so none of them depends on what the row before had
        // loaded.
        view->m_controller.reset();
        ItemPtr item = File(L"hits.pdf");
        if (c.hits != -2)
            AsFileItem(item)->SetHitCount(c.hits);
        Show(item);
        EXPECT_EQ(c.opened, container.opened);
        // A hit source that cannot be opened is logged; the PDF is shown without hits.
        EXPECT_EQ(L"pdf", view->Kept());
    }
}

// An empty item still gives 1 as the result. The old content is unloaded with saving, nothing is
// loaded in its place, and the same controller object stays for the next item.
TEST_F(PreviewHandlerViewTest, WithoutAnItemTheControllerIsOnlyUnloaded)
{
    Show(File(L"kept.pdf"));
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> kept = view->GetController();
    view->log.clear();
    EXPECT_EQ(1, Show(ItemPtr()));
    EXPECT_EQ(kept, view->GetController());
    EXPECT_EQ((std::vector<std::wstring>{L"pdf:Unload(save)"}), view->log);
}

// The focus mode decides when the controller gets the focus: the pdf fake answers 1 and has it
// before SendMessage returns, the shell fake answers 2 and gets it only once messages are pumped.
TEST_F(PreviewHandlerViewTest, FocusIsPassedAtOnceOrDeferred)
{
    view->pdfResult = S_OK;
    Show(File(L"direct.pdf"));
    // The view owns the object, so this pointer is good only until the next Show, which may
    // release the controller.
    auto* pdf = dynamic_cast<CFakeController*>(view->GetController().get());
    ASSERT_NE(nullptr, pdf);
    view->SendMessage(WM_SETFOCUS);
    EXPECT_EQ(1, pdf->focused);

    view->shellResult = S_OK;
    Show(File(L"deferred.doc"));
    auto* shell = dynamic_cast<CFakeController*>(view->GetController().get());
    ASSERT_NE(nullptr, shell);
    // The pdf and shell fakes are the same class, so the cast alone does not tell which one was
    // kept.
    ASSERT_EQ(L"shell", shell->m_name);
    view->SendMessage(WM_SETFOCUS);
    // Has to be checked before any pumping, or the deferred call could already have run.
    EXPECT_EQ(0, shell->focused);
    EXPECT_TRUE(PumpUntil([&] { return shell->focused == 1; }));
}

// With its token dropped the item cannot be read: the load message is still answered with 1, but
// no controller is kept and the view paints m_message itself.
TEST_F(PreviewHandlerViewTest, AnItemThatCannotBeReadLeavesTheMessageShown)
{
    const ItemPtr item = File(L"no-token.txt");
    AsFileItem(item)->DropToken();
    view->m_message = L"No item selected";
    EXPECT_EQ(1, Show(item));
    EXPECT_EQ(L"none", view->Kept());
    // Only the image controller listens to image notices.
    EXPECT_EQ(0, view->SendMessage(WM_APP_THUMBNAIL_READY, 0, reinterpret_cast<LPARAM>(item.get())));

    const TestSupport::Image shot = TestSupport::CaptureWindow(view->GetSafeHwnd());
    TestSupport::SavePng(shot, TestSupport::PngPath(L"preview_host_message.png"));
    const COLORREF back = GetVisualManagerBackColor();
    int textPixels = 0, stray = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // Small differences from the background colour are not counted as text.
            if (TestSupport::ColorNear(back, shot.At(x, y), 6))
                continue;
            // One line, centred, at the top.
            if (y < 30 && x > shot.width / 4 && x < shot.width * 3 / 4)
                ++textPixels;
            else
                ++stray;
        }
    // In a shot 400 pixels wide the text band is x from 101 to 299 in the top 30 rows. A lower
    // bound is used because the exact number of pixels depends on the font.
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(0, stray);
}

// Both the shell and PDF fakes leave a .png to the real image controller, which is then followed
// until the picture is on screen.
TEST_F(PreviewHandlerViewTest, TheImageControllerShowsWhatNoOtherTakes)
{
    const COLORREF blue = RGB(20, 60, 200);
    const ItemPtr item = MakeItem(folder.Picture(L"shown.png", 120, 80, blue));
    Show(item);
    ASSERT_EQ(L"image", view->Kept());
    auto* image = dynamic_cast<CPreviewImageController*>(view->GetController().get());
    ASSERT_TRUE(PumpUntil([&] { return image->GetImageListObject()->GetImageStage(item) == 2; }));
    // The list can reach stage 2 before the view has handled the posted notice, so messages are
    // pumped a little longer before IsLoaded is checked.
    TestSupport::PumpFor(100);
    ASSERT_TRUE(image->IsLoaded());
    const TestSupport::Image shot = TestSupport::CaptureWindow(view->GetSafeHwnd());
    TestSupport::SavePng(shot, TestSupport::PngPath(L"preview_host_image.png"));
    // 395 by 295 cell: the picture centred in it.
    EXPECT_TRUE(TestSupport::ColorNear(blue, shot.At(197, 147), 12));
    // The 120 by 80 picture starts near 137,107, which leaves 20,20 on plain background.
    EXPECT_TRUE(TestSupport::ColorNear(GetVisualManagerBackColor(), shot.At(20, 20), 12));
}

// On destruction the content is unloaded without saving, unlike a change of item, and only then is
// the controller released.
TEST_F(PreviewHandlerViewTest, DestroyingTheViewUnloadsWithoutSaving)
{
    Show(File(L"last.pdf"));
    // A copy of the pointer, since the view's own members are gone when the log is read.
    std::shared_ptr<std::vector<std::wstring>> log = view->sharedLog;
    log->clear();
    delete view;
    // Keeps TearDown from deleting the view a second time.
    view = nullptr;
    EXPECT_EQ((std::vector<std::wstring>{L"pdf:Unload", L"pdf:gone"}), *log);
}

} // namespace
