// The Folio pane in a real window: page layout, zoom steps about the pointer, scrolling and its limits,
// highlight navigation, painting checked by pixels against the engine rendering the same pages directly, and
// the whole-page bitmap cache reused on repaint and dropped on zoom.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "FolioDocument.h"
#include "FolioDocumentPage.h"
#include "FolioDocumentPane.h"
#include "Logic/TestPdf.h"
#include "TestSupport.h"
#include "TestTree.h"

namespace {

// Pages 612 x 792, 612 x 792 and 400 x 500, each with a few coloured boxes and the words "Apple pie Apple".
std::string ThreePagePdf()
{
    // PDF coordinates start at the bottom left, so on the 792 point high pages the text stands 92
    // points below the top edge. On the 500 point high page the same place lies above the media
    // box.
    const std::string text = "BT /F1 20 Tf 72 700 Td (Apple pie Apple) Tj ET\n";
    // The coloured box starts at x and 100 points up, and is 150 wide and 200 high. Its colour and
    // place differ from page to page, so a page painted in place of another shows up in the pixel
    // comparison.
    auto content = [&](const char* colour, int x) {
        return TESTPDF::Stream(text + colour + " rg " + std::to_string(x) +
                               " 100 150 200 re f 0 0 0 rg 30 30 40 40 re f");
    };
    // The references count the entries of this list from 1: catalog, page tree, font, pages 4 to
    // 6, then their contents 7 to 9. An entry put in anywhere but at the end shifts the numbers
    // that the others refer to.
    return TESTPDF::MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents 7 0 R "
        ">>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents 8 0 R "
        ">>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Resources << /Font << /F1 3 0 R >> >> /Contents 9 0 R "
        ">>",
        content("1 0 0", 100),
        content("0 0.6 0", 300),
        content("0 0 1", 200),
    });
}

// Each page's raw highlight: the whole page, the word "Apple", as the result's own hits.
struct CWholePageApples : Folio::IHighlightDocument {
    // Hands out one rectangle of 612 x 792 with the word to look for, and the tests expect the
    // pane to turn it into the two hits on the page. For another kind, or while switched off, it
    // leaves the list alone and returns S_FALSE.
    long GetHighlights(int page, int kind, Folio::HighlightList* out) override
    {
        if (kind != Folio::kHighlightPrimary || !enabled)
            return S_FALSE;
        out->push_back(
            std::make_shared<Folio::CHighlightRect>(static_cast<uint32_t>(page), 0, 0, 612, 792, L"Apple", 0, color));
        return S_OK;
    }
    // Switched off by the tests that compare with EnginePage, whose bitmaps carry no highlights.
    bool enabled = true;
    std::shared_ptr<Folio::CHighlightColor> color = std::make_shared<Folio::CHighlightColor>(0x00FFFFu, 0x0000FFu);
};

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(w, m, wp, lp);
}

// Owns a host window and a temporary folder with the three-page file; OpenPane puts a document and
// its pane into that host. Tests read the pane's members directly and compare its picture with
// pages rendered from document_. A test that shows another document must therefore set document_
// as well, or the comparison would use the old one.
class FolioPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree_.reset(new TESTTREE::CTempTree(L"foliopane"));
        path_ = tree_->Write(L"three.pdf", ThreePagePdf());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FolioPaneTestHost";
        // Runs for each test. Once the class exists, registering it again fails, and the result is
        // ignored because the existing class serves as well.
        RegisterClassW(&wc);
        host_ = CreateWindowExW(0, L"FolioPaneTestHost", L"Folio pane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                                560, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(host_);
    }
    void TearDown() override
    {
        // Comes before the host is destroyed, since that would take the child window with it and
        // leave window_ holding a dead handle.
        ClosePane();
        DestroyWindow(host_);
        document_.reset();
    }
    void OpenPane(const std::wstring& path, int width, int height)
    {
        document_ = std::make_shared<Folio::FolioDocument>(path.c_str(), &provider_);
        unsigned error = 0;
        ASSERT_TRUE(document_->Open(&error)) << error;
        pane_.reset(new Folio::FolioDocumentPane(document_));
        // Both handlers are set before the window exists, so calls made during its creation are
        // counted. The layout test needs this to show that the fit zoom makes none.
        pane_->SetViewChangedHandler([this] { ++viewChanges_; });
        pane_->SetCurrentPageHandler([this] { ++pageChanges_; });
        const RECT rect = {0, 0, width, height};
        // The window is asked for with WS_DISABLED, so finding it enabled afterwards proves that
        // its creation lifts that style.
        window_ = Folio::CreatePaneWindow(pane_.get(), host_, rect, WS_EX_NOPARENTNOTIFY,
                                          WS_CHILD | WS_VISIBLE | WS_DISABLED);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(IsWindowEnabled(window_)) << "enabled by its creation";
        UpdateWindow(window_);
    }
    void ClosePane()
    {
        if (pane_)
            pane_->SetCurrentPageHandler(nullptr);
        // The window was created with a plain pointer to the pane, so it has to go before the pane
        // is freed.
        if (window_)
            DestroyWindow(window_);
        window_ = nullptr;
        pane_.reset();
    }
    void Repaint()
    {
        // UpdateWindow sends WM_PAINT only when part of the window is invalid, so without this
        // line a second call would paint nothing.
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }
    // The client area as the pane paints it.
    TestSupport::Image PaintToImage()
    {
        RECT client;
        GetClientRect(window_, &client);
        HDC screen = GetDC(window_);
        HDC memory = CreateCompatibleDC(screen);
        void* bits = nullptr;
        HBITMAP dib = TestSupport::CreateTopDownDib(screen, client.right, client.bottom, &bits);
        HGDIOBJ old = SelectObject(memory, dib);
        // Painting straight into a bitmap makes the result independent of what the screen shows,
        // such as another window lying over the host.
        pane_->Paint(window_, memory);
        TestSupport::Image image = TestSupport::CaptureDc(memory, client);
        // A bitmap can't be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(window_, screen);
        return image;
    }
    // Page index rendered whole by the engine at zoom, 0x00RRGGBB.
    TestSupport::Image EnginePage(int index, double zoom)
    {
        std::shared_ptr<Folio::FolioDocumentPage> page = document_->GetDocumentPage(index);
        TestSupport::Image image;
        HDC screen = GetDC(nullptr);
        // The caller owns this bitmap and deletes it below. Its size is read from the bitmap, not
        // worked out here, so the image keeps the engine's own rounding.
        HBITMAP whole = page->RenderToBitmap(screen, zoom);
        BITMAP info = {};
        GetObjectW(whole, sizeof info, &info);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, whole);
        image = TestSupport::CaptureDc(memory, RECT{0, 0, info.bmWidth, info.bmHeight});
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(whole);
        ReleaseDC(nullptr, screen);
        return image;
    }
    // Pixels of the painted pane that differ from the engine's pages placed as the layout says, and the
    // background around them.
    int MismatchesAgainstEngine(const TestSupport::Image& painted)
    {
        const double z = pane_->m_zoom;
        // A document narrower than the view is centred by half the spare width, in points. A view
        // 500 pixels wide at zoom 0.5 shows 1000 points, so the 612 point wide document moves
        // right by 194. A wider one gets 0 and is placed by scrolling alone.
        const double offsetX = std::max(0.0, (painted.width / z - pane_->m_documentWidth) / 2);
        const double offsetY = std::max(0.0, (painted.height / z - pane_->m_documentHeight) / 2);
        // Each page is rendered when the first pixel needs it and then kept, so pages out of view
        // cost nothing and none is rendered pixel by pixel.
        std::vector<TestSupport::Image> pages(pane_->m_layout.size());
        int wrong = 0;
        for (int y = 0; y < painted.height; ++y)
            for (int x = 0; x < painted.width; ++x) {
                // A hair inside, so that rounding never puts a pixel's corner outside the page it starts.
                const double dx = x / z + pane_->m_scrollX - offsetX + 1e-9;
                const double dy = y / z + pane_->m_scrollY - offsetY + 1e-9;
                // The background colour, which stays the expected one when the point lies in none
                // of the pages.
                COLORREF expected = 0x484848;
                bool edge = false;
                for (size_t i = 0; i < pane_->m_layout.size(); ++i) {
                    const Folio::CLayoutRect& r = pane_->m_layout[i];
                    if (dx < r.left || dx >= r.right || dy < r.top || dy >= r.bottom)
                        continue;
                    if (pages[i].Empty())
                        pages[i] = EnginePage(static_cast<int>(i), z);
                    // From points back to a pixel of the page's bitmap. The small addend keeps a
                    // product such as 99.9999999 from being cut to 99 where 100 is meant.
                    const int px = static_cast<int>(std::floor((dx - r.left) * z + 1e-6));
                    const int py = static_cast<int>(std::floor((dy - r.top) * z + 1e-6));
                    // A pixel a page edge crosses belongs to either side.
                    edge = (dx - r.left) * z < 1 || (dy - r.top) * z < 1 || (r.right - dx) * z < 1 ||
                           (r.bottom - dy) * z < 1;
                    // The layout rectangle can reach a fraction of a pixel past the bitmap, whose
                    // size is cut to whole pixels; white paper is expected there.
                    expected = px < pages[i].width && py < pages[i].height ? pages[i].At(px, py) : 0xFFFFFF;
                }
                if (!edge && !TestSupport::ColorNear(painted.At(x, y), expected, 2)) {
                    // Only the first five are reported one by one, as a page drawn slightly off
                    // would give many thousands. The returned count still includes them all.
                    if (wrong < 5)
                        ADD_FAILURE() << x << "," << y << " " << std::hex << painted.At(x, y) << " " << expected;
                    ++wrong;
                }
            }
        return wrong;
    }

    std::unique_ptr<TESTTREE::CTempTree> tree_;
    std::wstring path_;
    HWND host_ = nullptr;
    HWND window_ = nullptr;
    // Documents are given its address, so it is declared ahead of document_: members are destroyed
    // in reverse order, and it outlives that document.
    CWholePageApples provider_;
    std::shared_ptr<Folio::FolioDocument> document_;
    std::unique_ptr<Folio::FolioDocumentPane> pane_;
    int viewChanges_ = 0;
    int pageChanges_ = 0;
};

} // namespace

TEST_F(FolioPaneTest, PagesAreLaidOutCentredOnePointApartAndFittedToTheWidth)
{
    OpenPane(path_, 500, 400);
    ASSERT_EQ(3u, pane_->m_layout.size());
    EXPECT_EQ(612, pane_->m_documentWidth);
    // One point lies above the first page and one follows each page: 1 + (792 + 1) + (792 + 1) +
    // (500 + 1) = 2088.
    EXPECT_EQ(1 + 793 + 793 + 501, pane_->m_documentHeight);
    EXPECT_EQ(1, pane_->m_layout[0].top);
    EXPECT_EQ(794, pane_->m_layout[1].top);
    // Half of the spare width: (612 - 400) / 2 = 106.
    EXPECT_EQ(106, pane_->m_layout[2].left) << "the narrower page is centred";
    EXPECT_EQ(506, pane_->m_layout[2].right);
    RECT client;
    GetClientRect(window_, &client);
    // The fit leaves two pixels of the client width free. A client width of 483, for example,
    // would give 481 / 612, about 0.786.
    EXPECT_DOUBLE_EQ((client.right - 2) / 612.0, pane_->m_zoom);
    // Scroll positions are in points, so the client height is divided by the zoom before it is
    // taken off the document's height.
    EXPECT_EQ(pane_->m_documentHeight - client.bottom / pane_->m_zoom, pane_->m_maxY);
    EXPECT_EQ(0, viewChanges_) << "the fit zoom calls no handler";
}

TEST_F(FolioPaneTest, ZoomStepsKeepThePointUnderThePointerAndStopAtTheLimits)
{
    OpenPane(path_, 500, 400);
    pane_->ScrollTo(50, 300);
    POINT anchor = {200, 150};
    POINT screen = anchor;
    ClientToScreen(window_, &screen);
    // Wheel messages carry screen coordinates, unlike the button messages further down, which
    // carry client ones.
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    // Scroll position plus pixel offset over zoom. Centring is left out, so this holds only while
    // the document is at least as wide as the view.
    auto documentPoint = [&] {
        return std::make_pair(pane_->m_scrollX + anchor.x / pane_->m_zoom, pane_->m_scrollY + anchor.y / pane_->m_zoom);
    };
    // The first step leaves the fitted width, where the whole page width is in view and there is
    // no room to scroll across. The point is compared only from this zoomed view on.
    SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), at);
    const double zoomed = pane_->m_zoom;
    const auto before = documentPoint();
    SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA * 3), at);
    EXPECT_DOUBLE_EQ(zoomed * 1.25, pane_->m_zoom) << "one step whatever the delta";
    const auto after = documentPoint();
    EXPECT_NEAR(before.first, after.first, 1e-9);
    EXPECT_NEAR(before.second, after.second, 1e-9);
    SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), at);
    EXPECT_DOUBLE_EQ(zoomed, pane_->m_zoom);

    // The limits lie a factor of 16 apart and 1.25 to the 13th is already about 18, so forty steps
    // end at the limit from wherever they start.
    for (int i = 0; i < 40; ++i)
        SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), at);
    EXPECT_EQ(0.5, pane_->m_zoom) << "the minimum at 96 DPI";
    for (int i = 0; i < 40; ++i)
        SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), at);
    EXPECT_EQ(8.0, pane_->m_zoom);

    const int changes = viewChanges_;
    EXPECT_FALSE(pane_->SetZoom(8.0, anchor)) << "nothing changes";
    EXPECT_EQ(changes, viewChanges_);
    // A value this small is not raised to the minimum of 0.5 but replaced by 1.0. The 0.25 used in
    // the last test is raised, as it is above 0.1.
    EXPECT_TRUE(pane_->SetZoom(0.05, anchor));
    EXPECT_EQ(1.0, pane_->m_zoom) << "below 0.1 is 1.0";
    EXPECT_TRUE(pane_->SetZoom(100, anchor));
    EXPECT_EQ(8.0, pane_->m_zoom);
}

TEST_F(FolioPaneTest, ScrollCommandsAndTheWheelMoveWithinTheLimits)
{
    OpenPane(path_, 500, 400);
    // One view height in points. The expected distances are shares of it, so they hold at whatever
    // zoom the fit gives.
    const double step = pane_->m_clientHeight / pane_->m_zoom;
    struct Case {
        UINT message;
        WPARAM wParam;
        double dy;
    } cases[] = {
        {WM_VSCROLL, SB_LINEDOWN, step * 0.01},
        {WM_VSCROLL, SB_PAGEDOWN, step * 0.95},
        {WM_VSCROLL, SB_PAGEUP, -step * 0.95},
        {WM_VSCROLL, SB_THUMBPOSITION, 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), step * 0.05},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), -step * 0.05},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0},
    };
    // Far enough from both ends that no step of the table is cut short. The steps add up, which is
    // why each is compared with the position read just before it.
    pane_->ScrollToY(500);
    for (const Case& c : cases) {
        const double y = pane_->m_scrollY;
        // The thumb row carries position 0 in its high word and still expects no movement. The
        // wheel rows lack MK_CONTROL, so they scroll and don't zoom.
        SendMessageW(window_, c.message, c.wParam, 0);
        EXPECT_NEAR(y + c.dy, pane_->m_scrollY, 1e-9) << c.message << " " << LOWORD(c.wParam);
    }
    pane_->ScrollToY(1e9);
    EXPECT_EQ(pane_->m_maxY, pane_->m_scrollY);
    SCROLLINFO info = {sizeof info, SIF_POS};
    GetScrollInfo(window_, SB_VERT, &info);
    // The scroll bar holds whole points, so it gets the limit with its fraction cut off while the
    // pane keeps the exact value.
    EXPECT_EQ(static_cast<int>(pane_->m_maxY), info.nPos);
    pane_->ScrollTo(-5, -5);
    EXPECT_EQ(0, pane_->m_scrollY);
    EXPECT_EQ(0, pane_->m_scrollX);
    const int changes = viewChanges_;
    pane_->ScrollTo(-5, -5);
    EXPECT_EQ(changes, viewChanges_) << "a scroll that changes nothing";

    // Narrower than the client area: no scrolling across, the bar disabled rather than hidden.
    POINT anchor = {0, 0};
    // At zoom 1.0 the 612 points are wider than the pane's 500 pixels, which leaves room for the
    // scroll by 50.
    pane_->SetZoom(1.0, anchor);
    pane_->ScrollToX(50);
    EXPECT_EQ(50, pane_->m_scrollX);
    pane_->SetZoom(0.5, anchor);
    EXPECT_LT(pane_->m_documentWidth * 0.5, pane_->m_clientWidth);
    // The message carries a size of 0 x 0, yet the limits must fit the real client area: a width
    // of 0 taken at its word would leave the whole document width to scroll.
    SendMessageW(window_, WM_SIZE, 0, 0);
    EXPECT_EQ(0, pane_->m_scrollX);
    EXPECT_EQ(0, pane_->m_maxX);
    // Hiding the bar would clear this style and give its strip to the client area, which would
    // change the client height.
    EXPECT_TRUE(GetWindowLongW(window_, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(FolioPaneTest, HighlightsAreNavigatedPerPageAndPickedByClicks)
{
    OpenPane(path_, 500, 400);
    Repaint();
    // The last argument picks the end of the page: true gives its first highlight, false its last.
    // The highlight found also becomes the document's current one.
    auto first = pane_->GoToPageHighlight(Folio::kHighlightPrimary, 0, true);
    ASSERT_TRUE(first) << "the engine finds the word twice on the page";
    EXPECT_EQ(first, document_->m_currentHighlight);
    auto second = pane_->GoToAdjacentHighlight(Folio::kHighlightPrimary, first, true);
    ASSERT_TRUE(second);
    // Both words stand on the same line, so the next highlight lies to the right of the first.
    EXPECT_GT(second->left, first->left);
    // A step past the end neither wraps round nor goes on to the next page, and it leaves the
    // current highlight where it was.
    EXPECT_FALSE(pane_->GoToAdjacentHighlight(Folio::kHighlightPrimary, second, true)) << "the last on its page";
    EXPECT_EQ(second, document_->m_currentHighlight);
    EXPECT_EQ(first, pane_->GoToAdjacentHighlight(Folio::kHighlightPrimary, second, false));
    EXPECT_EQ(second, pane_->GoToPageHighlight(Folio::kHighlightPrimary, 0, false));
    EXPECT_FALSE(pane_->GoToPageHighlight(Folio::kHighlightSecondary, 0, true)) << "no hits of that kind";
    EXPECT_FALSE(pane_->GoToPageHighlight(Folio::kHighlightPrimary, 7, true)) << "no such page";

    // A click on the first one picks it; a click beside the pages changes nothing.
    const double z = pane_->m_zoom;
    const double offsetX = std::max(0.0, (pane_->m_clientWidth / z - pane_->m_documentWidth) / 2);
    // From page coordinates to client pixels: the middle of the hit, plus the page's place in the
    // layout and the centring, times the zoom. No horizontal scroll is taken off, since at the
    // fitted width it is 0.
    const int x = static_cast<int>(((first->left + first->right) / 2 + pane_->m_layout[0].left + offsetX) * z);
    const int y = static_cast<int>(((first->top + first->bottom) / 2 + pane_->m_layout[0].top - pane_->m_scrollY) * z);
    SendMessageW(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    EXPECT_EQ(first, document_->m_currentHighlight);
    // The same x, but two pixels above the bottom of the view and well below the line of text, so
    // no highlight is hit and the earlier choice stays.
    SendMessageW(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(x, static_cast<int>(pane_->m_clientHeight) - 2));
    EXPECT_EQ(first, document_->m_currentHighlight);

    // The highlights are painted over the page: the fill mixes into the white paper.
    const TestSupport::Image painted = PaintToImage();
    // This is the middle of the clicked highlight. Whether a letter or the fill between letters
    // lies there, it can't be plain white.
    const COLORREF at = painted.At(x, y);
    EXPECT_FALSE(TestSupport::ColorNear(at, 0xFFFFFF, 8)) << std::hex << at;
    TestSupport::SavePng(painted, TestSupport::PngPath(L"FolioPane-highlights.png"));
}

// A highlight chosen for when it is wanted is the one GoToPageHighlight chooses, found at the next paint or
// question; choosing another in between, or the next document, drops it.
TEST_F(FolioPaneTest, AHighlightChosenForLaterIsFoundWhenItIsWanted)
{
    OpenPane(path_, 500, 400);
    Repaint();
    const auto first = pane_->GoToPageHighlight(Folio::kHighlightPrimary, 0, true);
    // Makes the last highlight the current one, so that a request for the first can be seen to
    // wait until something settles it.
    const auto last = pane_->GoToPageHighlight(Folio::kHighlightPrimary, 0, false);
    ASSERT_TRUE(first && last && first != last);

    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 0, true);
    EXPECT_EQ(last, document_->m_currentHighlight) << "not chosen yet";
    Repaint();
    EXPECT_EQ(first, document_->m_currentHighlight) << "chosen by the paint";

    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 0, false);
    // CurrentHighlight settles a waiting request before it answers, while the document's member
    // shows only what has been settled. The test reads one or the other depending on which it
    // wants to prove.
    EXPECT_EQ(last, pane_->CurrentHighlight()) << "chosen when asked for";

    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 0, false);
    // The waiting request is for the last highlight, and this step goes to the first. Had the
    // request survived, the repaint below would choose the last one again.
    EXPECT_EQ(first, pane_->GoToAdjacentHighlight(Folio::kHighlightPrimary, last, false));
    Repaint();
    EXPECT_EQ(first, document_->m_currentHighlight) << "a highlight gone to since wins";

    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 0, false);
    // A direct choice drops the waiting request as well, so the question that follows must not
    // bring back the last highlight.
    EXPECT_EQ(first, pane_->GoToPageHighlight(Folio::kHighlightPrimary, 0, true));
    EXPECT_EQ(first, pane_->CurrentHighlight());

    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 7, true);
    EXPECT_EQ(first, pane_->CurrentHighlight()) << "no such page: nothing chosen";

    // Left waiting while the document changes. The next document is the same file and has such a
    // highlight too, so only dropping the request leaves the pane without one.
    pane_->GoToPageHighlightWhenWanted(Folio::kHighlightPrimary, 0, false);
    auto next = std::make_shared<Folio::FolioDocument>(path_.c_str(), &provider_);
    unsigned error = 0;
    ASSERT_TRUE(next->Open(&error)) << error;
    pane_->ShowDocument(next);
    document_ = next;
    Repaint();
    EXPECT_EQ(nullptr, pane_->CurrentHighlight()) << "the next document starts without one";
}

TEST_F(FolioPaneTest, PaintingMatchesTheEngineWithWholePageBitmapsAndDirectRendering)
{
    provider_.enabled = false; // the engine draws no highlights
    OpenPane(path_, 500, 400);
    POINT origin = {0, 0};
    struct Case {
        const char* what;
        // A zoom of 0 keeps the one the pane has, which for the first row is the fit.
        double zoom, x, y;
        bool cached;
    } cases[] = {
        {"fitted, top of the first page", 0, 0, 0, true},
        {"two pages meet", 1.0, 20, 700, true},
        {"small, centred on the background", 0.5, 0, 0, true},
        {"above the whole-page limit", 5.2, 100, 51, false},
    };
    for (const Case& c : cases) {
        if (c.zoom > 0)
            pane_->SetZoom(c.zoom, origin);
        // With y at 700 and zoom 1.0 the first page ends 93 pixels down, at 793 points, and the
        // second begins at 794, so the gap between them is compared too.
        pane_->ScrollTo(c.x, c.y);
        const TestSupport::Image painted = PaintToImage();
        EXPECT_EQ(0, MismatchesAgainstEngine(painted)) << c.what;
        // At zoom 5.2 a page of 612 x 792 would take 3182 x 4118 pixels. It is painted directly,
        // and as the change of zoom emptied the cache, nothing may be in it.
        EXPECT_EQ(c.cached, !pane_->m_cache->m_bitmaps.empty()) << c.what;
        // The name holds ten times the zoom cut to a whole number, so 5.2 gives 52 and the fitted
        // row gives 0.
        TestSupport::SavePng(painted, TestSupport::PngPath(std::wstring(L"FolioPane-") +
                                                           std::to_wstring(static_cast<int>(c.zoom * 10)) + L".png"));
    }
}

TEST_F(FolioPaneTest, WholePageBitmapsAreReusedOnRepaintAndDroppedOnZoom)
{
    OpenPane(path_, 500, 400);
    Repaint();
    // At the fitted zoom the first page is taller than the view, so it is the only one painted and
    // cached.
    ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.size());
    const HBITMAP first = pane_->m_cache->m_bitmaps.at(0);
    Repaint();
    // An equal handle shows that the page was not given a new bitmap.
    EXPECT_EQ(first, pane_->m_cache->m_bitmaps.at(0)) << "repainted from the cache";

    // Down to the second page and back: both stay while they fit the budget.
    pane_->ScrollToY(pane_->m_layout[1].top);
    Repaint();
    ASSERT_EQ(2u, pane_->m_cache->m_bitmaps.size());
    const HBITMAP second = pane_->m_cache->m_bitmaps.at(1);
    pane_->ScrollToY(0);
    Repaint();
    EXPECT_EQ(first, pane_->m_cache->m_bitmaps.at(0));
    EXPECT_EQ(second, pane_->m_cache->m_bitmaps.at(1));
    // The order changes with drawing, not with caching: page 0 was cached first but painted last,
    // so page 1 would be the first to go.
    EXPECT_EQ((std::vector<int>{1, 0}), pane_->m_cache->m_order) << "least recently drawn first";

    // A budget that holds one page keeps the last drawn.
    pane_->m_cache->m_budget = Folio::PageBitmapCache::SizeOf(first);
    // Painting page 0 again brings the cache within the new budget, and page 1, drawn longer ago,
    // is the one dropped.
    Repaint();
    EXPECT_EQ(1u, pane_->m_cache->m_bitmaps.count(0));
    EXPECT_EQ(0u, pane_->m_cache->m_bitmaps.count(1));

    POINT origin = {0, 0};
    ASSERT_TRUE(pane_->SetZoom(pane_->m_zoom * 1.25, origin));
    EXPECT_TRUE(pane_->m_cache->m_bitmaps.empty()) << "dropped on zoom";
    // The one-page budget was measured at the old zoom. Pages now take about 1.25 * 1.25 = 1.56
    // times the room, so the budget is raised to 1 GiB.
    pane_->m_cache->m_budget = 1u << 30;
    Repaint();
    ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.count(0));
    BITMAP info = {};
    GetObjectW(pane_->m_cache->m_bitmaps.at(0), sizeof info, &info);
    // Sizes are cut, not rounded: at a zoom of 0.98 the width of 599.76 would become 599.
    EXPECT_EQ(static_cast<int>(612 * pane_->m_zoom), info.bmWidth) << "made anew at the new zoom";
}

TEST_F(FolioPaneTest, ABitmapTrimmedOrLeftByTheLastDocumentIsDrawnIntoAgain)
{
    provider_.enabled = false; // the engine draws no highlights
    OpenPane(path_, 500, 400);
    Repaint();
    ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.size());
    const HBITMAP first = pane_->m_cache->m_bitmaps.at(0);
    // A budget of one page: the second page trims the first, whose bitmap then takes the first page again
    // (the two share a size). The pictures prove it holds the page drawn last, not what it held before.
    pane_->m_cache->m_budget = Folio::PageBitmapCache::SizeOf(first);
    pane_->ScrollToY(pane_->m_layout[1].top);
    Repaint();
    // The first page is no longer listed, yet its bitmap must be kept for reuse, because the same
    // handle is expected back after the next paint.
    ASSERT_EQ(0u, pane_->m_cache->m_bitmaps.count(0));
    pane_->ScrollToY(0);
    Repaint();
    ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.count(0));
    EXPECT_EQ(first, pane_->m_cache->m_bitmaps.at(0)) << "drawn into the trimmed bitmap";
    EXPECT_EQ(0, MismatchesAgainstEngine(PaintToImage()));

    // The next document's first page goes into the last one's bitmap.
    auto next = std::make_shared<Folio::FolioDocument>(path_.c_str(), &provider_);
    unsigned error = 0;
    ASSERT_TRUE(next->Open(&error)) << error;
    pane_->ShowDocument(next);
    document_ = next;
    // Changing the document empties the list at once; the bitmap comes back under page 0 only with
    // the paint that follows.
    EXPECT_TRUE(pane_->m_cache->m_bitmaps.empty());
    Repaint();
    ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.count(0));
    EXPECT_EQ(first, pane_->m_cache->m_bitmaps.at(0)) << "the last document's bitmap";
    EXPECT_EQ(0, MismatchesAgainstEngine(PaintToImage()));
}

TEST_F(FolioPaneTest, TheNextDocumentPlacedWhileDrawingIsHeldShowsThePageWhereItLands)
{
    provider_.enabled = false; // the engine draws no highlights
    OpenPane(path_, 500, 400);
    Repaint();
    // The owner holds drawing while it places the next document; the page in view when drawing comes back, or
    // when the owner says its place is final, is drawn ahead. Where the zoom or the place changes before or after
    // that, the picture still follows it. A copy the worker opened ahead serves only the file it was opened for;
    // the page it drew at once from the place the file was left at serves only when the document lands there.
    enum Ahead { kNotAhead, kSameFile, kOtherFile };
    // How the hint given to OpenAhead relates to where the document lands: no hint, the same
    // place, another page, a zoom 1.1 times as large, or a bitmap width 7 pixels off.
    enum Place { kNoPlace, kWhereItLands, kAnotherPage, kAnotherZoom, kASizeNotTheFiles };
    struct Case {
        const char* what;
        // Whether drawing is switched off with WM_SETREDRAW while the document is shown and moved.
        bool held;
        // Applied after ShowDocument whether or not drawing is held, and used beforehand to work
        // out the hint. A zoom of 0 leaves the zoom alone.
        double zoomWhileHeld, yWhileHeld;
        // Applied once drawing is back. Where it is set, the page drawn ahead has the wrong zoom
        // and must not be counted.
        double zoomAfter;
        Ahead ahead;
        // Calls PlaceFinal ahead of the move, so the page is drawn ahead for a place that the pane
        // then leaves.
        bool finalBeforeMove;
        // Whether m_pagesDrawnAhead must rise by one. The table expects that where drawing was
        // held and the place stayed put once it was final or drawing came back. The picture has to
        // be right in either case.
        bool drawnAhead;
        Place place = kNoPlace;
    };
    const Case cases[] = {
        {"at its start", true, 0, 0, 0, kNotAhead, false, true},
        {"moved to the second page while held", true, 0, 900, 0, kNotAhead, false, true},
        {"zoomed and moved while held", true, 1.0, 1200, 0, kNotAhead, false, true},
        {"zoomed after drawing came back", true, 0, 0, 0.6, kNotAhead, false, false},
        {"shown without drawing held", false, 0, 0, 0, kNotAhead, false, false},
        {"zoomed and moved without drawing held", false, 1.0, 1200, 0, kNotAhead, false, false},
        {"opened ahead", true, 0, 0, 0, kSameFile, false, true},
        {"opened ahead and moved while held", true, 1.0, 1200, 0, kSameFile, false, true},
        {"opened ahead for another file", true, 0, 0, 0, kOtherFile, false, true},
        {"opened ahead without drawing held", false, 0, 0, 0, kSameFile, false, false},
        {"placed final, then zoomed and moved", true, 1.0, 1200, 0, kSameFile, true, false},
        {"drawn at once where it lands", true, 1.0, 1200, 0, kSameFile, false, true, kWhereItLands},
        {"drawn at once for another page", true, 1.0, 1200, 0, kSameFile, false, true, kAnotherPage},
        {"drawn at once at another zoom", true, 1.0, 1200, 0, kSameFile, false, true, kAnotherZoom},
        {"not drawn at once at a size the file does not give", true, 1.0, 1200, 0, kSameFile, false, true,
         kASizeNotTheFiles},
        {"drawn at once, then zoomed after drawing came back", true, 1.0, 1201, 0.6, kSameFile, false, false,
         kWhereItLands},
        {"drawn at once, shown without drawing held", false, 1.0, 1200, 0, kSameFile, false, false, kWhereItLands},
        {"drawn at once for another file", true, 1.0, 1200, 0, kOtherFile, false, true, kWhereItLands},
    };
    const POINT origin = {0, 0};
    // The cases share one pane, so each takes over from the document and view that the case before
    // left behind.
    for (const Case& c : cases) {
        // The place the file was left at: where this case lands, in the document shown now (the same file).
        Folio::FolioViewState place;
        if (c.place != kNoPlace) {
            // The pane is moved to the landing place only to read its view state. The saved zoom
            // and position are put back below, so the document is swapped from the view the case
            // started with.
            const double zoom = pane_->m_zoom, x = pane_->m_scrollX, y = pane_->m_scrollY;
            pane_->SetZoom(c.zoomWhileHeld, origin);
            pane_->ScrollTo(0, c.yWhileHeld);
            // A copy, so the changes below falsify the hint and not the pane.
            place = *pane_->GetViewState();
            ASSERT_GE(place.page, 0) << c.what;
            const std::pair<float, float> size = document_->m_pageSizes.at(static_cast<size_t>(place.page));
            if (c.place == kAnotherPage)
                place.page = place.page > 0 ? 0 : 1;
            if (c.place == kAnotherZoom) {
                place.zoom *= 1.1;
                // The size is worked out again for the changed zoom, so this hint agrees with
                // itself and only its zoom is wrong. Zoom and size disagree only in the case that
                // adds 7 to the width.
                const SIZE bitmap = Folio::FolioDocumentPage::BitmapSize(size.first, size.second, place.zoom);
                place.pageWidth = bitmap.cx;
                place.pageHeight = bitmap.cy;
            }
            if (c.place == kASizeNotTheFiles)
                place.pageWidth += 7;
            pane_->SetZoom(zoom, origin);
            pane_->ScrollTo(x, y);
        }
        auto next = std::make_shared<Folio::FolioDocument>(path_.c_str(), &provider_);
        // Comes before Open and ShowDocument, which gives the worker its head start. For the other
        // file the path gets a suffix, and the test writes nothing under that name.
        if (c.ahead != kNotAhead)
            pane_->OpenAhead(Folio::FolioDocument::Utf8Path(c.ahead == kSameFile ? path_ : path_ + L".other.pdf"),
                             c.place != kNoPlace ? &place : nullptr);
        unsigned error = 0;
        ASSERT_TRUE(next->Open(&error)) << error;
        // The pane counts across documents, so each case compares with the value from before its
        // own document was shown.
        const int drawnAhead = pane_->m_pagesDrawnAhead;
        if (c.held)
            SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
        pane_->ShowDocument(next);
        document_ = next;
        if (c.finalBeforeMove)
            pane_->PlaceFinal();
        if (c.zoomWhileHeld > 0)
            pane_->SetZoom(c.zoomWhileHeld, origin);
        // Runs in each case, also with 0, which puts the new document at its top.
        pane_->ScrollToY(c.yWhileHeld);
        if (c.held)
            SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        if (c.zoomAfter > 0)
            pane_->SetZoom(c.zoomAfter, origin);
        Repaint();
        EXPECT_EQ(0, MismatchesAgainstEngine(PaintToImage())) << c.what;
        EXPECT_EQ(drawnAhead + (c.drawnAhead ? 1 : 0), pane_->m_pagesDrawnAhead) << c.what;
        // Rows beyond those in view at first: the worker draws them after those, and the page goes into the
        // cache whole, as the engine draws it.
        int first = -1;
        // Takes the first page that reaches into the view, before the scroll below brings in rows
        // that were not visible.
        for (size_t i = 0; i < pane_->m_layout.size() && first < 0; ++i)
            if (pane_->m_layout[i].top <= pane_->m_scrollY + pane_->m_visibleHeight &&
                pane_->m_layout[i].bottom >= pane_->m_scrollY)
                first = static_cast<int>(i);
        // 120 pixels turned into points. The scroll goes up where there is that much room above
        // and down otherwise, so it isn't cut short at the top.
        const double rows = 120 / pane_->m_zoom;
        pane_->ScrollToY(pane_->m_scrollY >= rows ? pane_->m_scrollY - rows : pane_->m_scrollY + rows);
        Repaint();
        ASSERT_EQ(1u, pane_->m_cache->m_bitmaps.count(first)) << c.what;
        const TestSupport::Image engine = EnginePage(first, pane_->m_zoom);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, pane_->m_cache->m_bitmaps.at(first));
        const TestSupport::Image cached = TestSupport::CaptureDc(memory, RECT{0, 0, engine.width, engine.height});
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        int wrong = 0;
        // Compares the whole page, including rows outside the view, which the painted picture
        // could not show.
        for (int y = 0; y < engine.height; ++y)
            for (int x = 0; x < engine.width; ++x)
                wrong += TestSupport::ColorNear(cached.At(x, y), engine.At(x, y), 2) ? 0 : 1;
        EXPECT_EQ(0, wrong) << c.what << ": the whole page cached";
        // Scrolling within the same document must not count as another page drawn ahead.
        EXPECT_EQ(drawnAhead + (c.drawnAhead ? 1 : 0), pane_->m_pagesDrawnAhead) << c.what << ", scrolled";
    }
    // A worker given up waits for nothing: the pane goes at once.
    auto last = std::make_shared<Folio::FolioDocument>(path_.c_str(), &provider_);
    unsigned error = 0;
    ASSERT_TRUE(last->Open(&error)) << error;
    // Drawing stays held to the end, so TearDown destroys the window and the pane without a paint
    // having asked for the worker's page.
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    pane_->ShowDocument(last);
    document_ = last;
}

// The page drawn ahead gets its highlights from its text, loaded by the pane when it paints while the worker
// still draws, or by the worker once it has drawn when the paint comes later: the same highlights either way,
// and every next document is drawn ahead.
TEST_F(FolioPaneTest, ThePageDrawnAheadHasTheSameHighlightsWhoeverLoadsItsText)
{
    OpenPane(path_, 500, 400);
    Repaint();
    auto rects = [](const std::shared_ptr<Folio::FolioDocument>& document) {
        std::vector<std::vector<double>> out;
        // A document that gives no page yields an empty list, which then fails the comparison
        // instead of crashing.
        std::shared_ptr<Folio::FolioDocumentPage> page = document->GetDocumentPage(0, false);
        if (!page)
            return out;
        // The worker may be busy with this document at the same time, so the list is read under
        // the mutex of the reader resources.
        std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
        for (const auto& r : page->GetHighlightList(Folio::kHighlightBoth))
            out.push_back({r->left, r->top, r->right, r->bottom});
        return out;
    };
    const std::vector<std::vector<double>> expected = rects(document_);
    ASSERT_EQ(2u, expected.size()) << "the engine finds the word twice on the first page";
    // The reference picture comes from a document opened without OpenAhead, so both the page and
    // its highlights are checked against the ordinary way.
    const TestSupport::Image shown = PaintToImage();
    // From the second round on, the document being replaced was itself drawn ahead.
    for (const DWORD paintAfterMs : {0u, 0u, 300u, 300u}) {
        const int drawnAhead = pane_->m_pagesDrawnAhead;
        auto next = std::make_shared<Folio::FolioDocument>(path_.c_str(), &provider_);
        pane_->OpenAhead(Folio::FolioDocument::Utf8Path(path_), nullptr);
        unsigned error = 0;
        ASSERT_TRUE(next->Open(&error)) << error;
        SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
        pane_->ShowDocument(next);
        document_ = next;
        pane_->PlaceFinal();
        // Follows PlaceFinal, which settles the place the page is drawn for, and still comes
        // before drawing is switched on and the first paint.
        pane_->FetchPageDrawnAhead();
        SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        // Time for the worker to finish and take the text first; whichever comes first, nothing below is timed.
        Sleep(paintAfterMs);
        const TestSupport::Image painted = PaintToImage();
        // Painted again at once, maybe while the worker still draws the rows out of view.
        const TestSupport::Image again = PaintToImage();
        // Compared without any tolerance, as both paints have to show the same page with the same
        // highlights.
        EXPECT_TRUE(again.pixels == painted.pixels) << paintAfterMs;
        EXPECT_EQ(drawnAhead + 1, pane_->m_pagesDrawnAhead) << paintAfterMs;
        EXPECT_EQ(expected, rects(next)) << paintAfterMs;
        // The sizes are checked first, since equal pixels mean the same picture only for images of
        // the same shape.
        ASSERT_EQ(shown.width, painted.width);
        ASSERT_EQ(shown.height, painted.height);
        EXPECT_TRUE(shown.pixels == painted.pixels) << "page and highlights, painted after " << paintAfterMs << " ms";
    }
}

TEST_F(FolioPaneTest, TheCurrentPageIsTheLastWhoseTopIsAboveTheMiddle)
{
    OpenPane(path_, 500, 400);
    POINT origin = {0, 0};
    pane_->SetZoom(0.25, origin);
    EXPECT_EQ(0.5, pane_->m_zoom);
    Repaint();
    // At zoom 0.5 the view is about 800 points high, so its middle lies near 400, above the second
    // page's top at 794.
    EXPECT_EQ(0, pane_->m_currentPage);
    const int changes = pageChanges_;
    pane_->ScrollToY(700);
    Repaint();
    // The view's middle lies at 700 + 400 / 0.5 / 2 = 1100 points: inside the second page.
    EXPECT_EQ(1, pane_->m_currentPage);
    // Counted as a difference, because painting at the start may already have reported a page.
    EXPECT_EQ(changes + 1, pageChanges_);
    pane_->ScrollToY(701);
    Repaint();
    EXPECT_EQ(changes + 1, pageChanges_) << "the same page";
    // The view reaches from 701 to about 1500 points. The first page ends at 793 and so is still
    // in sight, while the third begins at 1587 and is not.
    EXPECT_EQ((std::set<int>{0, 1}), pane_->m_visiblePages);
}
