/*
 * Gives the viewer's tests their surroundings: a temporary folder is searched into a host
 * document, and the results found there are shown through the host's viewer application. SetUp
 * builds these in order of dependence, Search fills the document, and Show and MakeDoc work on
 * what it holds. The window and the text item synchronise a test with a search on another thread:
 * one collects completion messages, the other stops a worker inside GetText until it is released.
 * Waits are limited to 20 seconds, so a lost message or release fails a test instead of hanging
 * it.
 */
#include "ViewerTestFixture.h"

namespace VIEWERTEST {

namespace {
const wchar_t DONE_CLASS[] = L"ViewerTestDoneWindow";
} // namespace

CDoneWindow::CDoneWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = DONE_CLASS;
    // From the second window on the class already exists and this call fails; the result is not
    // needed, because the window is then created from the class registered before.
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, DONE_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, LONG_PTR(this));
}

CDoneWindow::~CDoneWindow()
{
    DestroyWindow(m_hwnd);
}

LRESULT CALLBACK CDoneWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP_VIEWER_SEARCH_DONE) {
        // Messages sent during creation arrive before the pointer is stored, so it can still be
        // null here.
        if (auto* self = reinterpret_cast<CDoneWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->m_ids.push_back(int(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool CDoneWindow::Has(int id) const
{
    for (int seen : m_ids)
        if (seen == id)
            return true;
    return false;
}

bool CDoneWindow::WaitFor(int id)
{
    // The messages have to be pumped on the thread that created the window, or the procedure would
    // not run and no id would arrive.
    return TestSupport::PumpUntil([&] { return Has(id); }, 20000);
}

CTextItem::CTextItem(const CString& text, const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& result, bool notice)
    : m_text(text),
      m_result(result),
      m_notice(notice)
{
    // Both events are manual-reset: once released, the item stays open for every later call of
    // GetText, and a release that comes before the worker does is not lost.
    m_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CTextItem::~CTextItem()
{
    CloseHandle(m_entered);
    CloseHandle(m_release);
}

CString CTextItem::GetText()
{
    if (m_hold) {
        SetEvent(m_entered);
        WaitForSingleObject(m_release, 20000);
    }
    return m_text;
}

bool CTextItem::WaitEntered()
{
    return WaitForSingleObject(m_entered, 20000) == WAIT_OBJECT_0;
}

void CFakeTextView::SaveViewState(boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* state)
{
    state->reset(new CFakeViewState(caretLine));
}

bool CFakeTextView::RestoreViewState(const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& state)
{
    // A null state and one of another type both give null here; the caret line then stays as it
    // was.
    auto* saved = dynamic_cast<CFakeViewState*>(state.get());
    if (!saved)
        return false;
    caretLine = saved->caretLine;
    return true;
}

void ViewerFixture::SetUp()
{
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
    // Without a size setting every text is "large": the warning is answered "show it" for good, unless a
    // test asks for it.
    m_config->SetInt(L"Messages", L"msg762", 1);
    m_tree.reset(new TESTTREE::CTempTree(L"viewer"));
    m_tree->Write(L"a.txt", "red apple\nno fruit here\ngreen apple pie\n");
    m_tree->Write(L"b.txt", "one apple\r\ntwo pears\r\n");
    m_tree->Write(L"c.txt", "apple\n");
    m_host.reset(new HOST::CHostDocument(m_config));
    m_app.reset(new HOST::CViewerApp(nullptr, m_config, m_host));
}

void ViewerFixture::TearDown()
{
    // Taken down in the reverse order of SetUp, as the application was built over the host
    // document.
    m_app.reset();
    m_host.reset();
    m_tree.reset();
}

void ViewerFixture::Search(const wchar_t* text, int type)
{
    HOST::CSearchSession session(m_host);
    SEEKWELL::SearchOptions options;
    options.locations = m_tree->Root();
    options.text = text;
    options.type = type;
    std::wstring error;
    ASSERT_TRUE(session.Start(options, m_config, error)) << error;
    session.Wait();
}

boost::shared_ptr<INTERNAL_IFC::IContainerItem> ViewerFixture::Result(const wchar_t* name)
{
    INTERNAL_RESULT_LIST::IResultList* list = m_host->GetResultList();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto item = list->GetItem(i);
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        if (attributes && attributes->GetName() == name)
            return item;
    }
    return nullptr;
}

void ViewerFixture::Show(const wchar_t* name)
{
    auto item = Result(name);
    // A fatal check in a helper leaves just the helper; the test that called it goes on.
    ASSERT_TRUE(item) << "not found: " << CStringA(name).GetString();
    ASSERT_EQ(S_OK, m_app->ChangeOpenFile(item));
}

std::unique_ptr<CFileViewerDoc> ViewerFixture::MakeDoc(IFileViewerApp* app)
{
    std::unique_ptr<CFileViewerDoc> doc(new CFileViewerDoc());
    // The test owns the document: removing its last view must not delete it.
    doc->m_bAutoDelete = FALSE;
    // The document gets plain pointers to the fixture's objects, so it must be gone before
    // TearDown; one held in the test's body is.
    doc->m_app = app ? app : m_app.get();
    doc->m_listDocument = m_host.get();
    doc->m_listContainer = m_host.get();
    doc->LoadColors();
    return doc;
}

} // namespace VIEWERTEST
