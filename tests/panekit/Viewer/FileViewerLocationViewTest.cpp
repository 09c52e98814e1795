// The hit location strip over documents of several heights: its layout, marks and box, clicks, drags and the
// wheel that scroll the document, and a document of height 0 that only gets the background.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <memory>
#include <afxpriv.h>
#include "AppMessages.h"
#include "FileViewerLocationView.h"
#include "StripTestDoc.h"
#include "TestSupport.h"

using VIEWERTEST::CStripTestDoc;

namespace {

const int CLIENT_WIDTH = 100;
const int CLIENT_HEIGHT = 400;

// The box's colour at 70 of 255 over a background.
COLORREF Blended(COLORREF under)
{
    auto mix = [](int a, int b) { return (a * (255 - 70) + b * 70) / 255; };
    const COLORREF box = CFileViewerLocationView::BOX_COLOR;
    return RGB(mix(GetRValue(under), GetRValue(box)), mix(GetGValue(under), GetGValue(box)),
               mix(GetBValue(under), GetBValue(box)));
}

class FileViewerLocationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.reset(new CStripTestDoc);
        m_doc->m_bAutoDelete = FALSE;
        m_parent = CreateWindowExW(0, L"STATIC", L"Strip", WS_POPUP | WS_VISIBLE, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        m_view = static_cast<CFileViewerLocationView*>(RUNTIME_CLASS(CFileViewerLocationView)->CreateObject());
        CCreateContext context = {};
        context.m_pCurrentDoc = m_doc.get();
        CRect rect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
        ASSERT_TRUE(m_view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(m_parent),
                                   AFX_IDW_PANE_FIRST, &context));
        m_view->SendMessage(WM_INITIALUPDATE);
    }
    void TearDown() override
    {
        if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
            m_view->DestroyWindow();
        DestroyWindow(m_parent);
        m_doc.reset();
    }
    // Rebuilds the strip from the document and paints it; the picture as drawn.
    TestSupport::Image Paint()
    {
        m_view->SendMessage(WM_APP_REFRESH);
        return TestSupport::CaptureWindow(m_view->GetSafeHwnd());
    }
    void Press(UINT message, int y, WPARAM keys = MK_LBUTTON) { m_view->SendMessage(message, keys, MAKELPARAM(50, y)); }
    void Wheel(short delta) { m_view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50)); }
    const CFileViewerLocationView::CLayout& Layout() { return m_view->GetLayout(); }

    std::unique_ptr<CStripTestDoc> m_doc;
    HWND m_parent = nullptr;
    CFileViewerLocationView* m_view = nullptr;
};

TEST_F(FileViewerLocationViewTest, LayoutFollowsTheDocumentHeight)
{
    const struct {
        int lines, lineHeight;
        LONG stripBottom;
        double scale;
        int boxHeight;
        LONG boxTop, boxBottom;
    } cases[] = {
        // Long: the strip fills the view less its margins; the box stands for 400 of 10,000 pixels.
        {1000, 10, 395, 388.0 / 10000, 15, 2, 17},
        // Shorter than twice the strip: a strip of half the document's height; the visible area is not the
        // whole document, so the box keeps its height.
        {60, 10, 305, 298.0 / 600, 198, 2, 200},
        // One line: the whole document is visible and the box reaches 2 px below the strip.
        {1, 16, 13, 6.0 / 16, 150, 2, 15},
    };
    for (const auto& c : cases) {
        m_doc->SetLines(c.lines, c.lineHeight);
        Paint();
        const auto& layout = Layout();
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(int64_t(c.lines) * c.lineHeight, layout.documentHeight);
        EXPECT_TRUE(CRect(20, 5, 80, c.stripBottom) == CRect(layout.strip));
        EXPECT_DOUBLE_EQ(c.scale, layout.scale);
        EXPECT_EQ(c.boxHeight, layout.boxHeight);
        EXPECT_EQ(c.boxTop, layout.box.top);
        EXPECT_EQ(c.boxBottom, layout.box.bottom);
        EXPECT_TRUE(layout.picture);
    }
}

TEST_F(FileViewerLocationViewTest, MarksFrameAndBoxAreDrawn)
{
    m_doc->SetLines(1000, 10);
    m_doc->primaryLines = {500};
    m_doc->secondaryLines = {800, 801};
    m_doc->visible = RECT{0, 6000, 100, 6400};
    TestSupport::Image image = Paint();
    ASSERT_FALSE(image.Empty());
    // Line 500 starts at 4,990 px: y = 5 + 4990 * 0.0388 + 1; its 0.39 px are drawn as one.
    EXPECT_EQ(m_doc->primary, image.At(50, 199));
    EXPECT_EQ(m_doc->back, image.At(50, 198));
    EXPECT_EQ(m_doc->back, image.At(50, 200));
    // The mark leaves the frame's column free on both sides.
    EXPECT_EQ(m_doc->text, image.At(20, 199));
    EXPECT_EQ(m_doc->primary, image.At(21, 199));
    EXPECT_EQ(m_doc->primary, image.At(78, 199));
    EXPECT_EQ(m_doc->text, image.At(79, 199));
    EXPECT_EQ(m_doc->secondary, image.At(50, int(5 + 7990 * 0.0388 + 1)));
    // Outside the strip only the background.
    EXPECT_EQ(m_doc->back, image.At(10, 199));
    EXPECT_EQ(m_doc->back, image.At(50, 398));
    // The box for 6,000..6,400: from 5 + 1 + 232 down by its 15 px, framed and tinted.
    const auto& box = Layout().box;
    EXPECT_EQ(238, box.top);
    EXPECT_EQ(253, box.bottom);
    // The box's frame is tinted with the rest of it.
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->text), image.At(2, 245), 3));
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->text), image.At(50, 238), 3));
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->back), image.At(10, 245), 3)) << std::hex << image.At(10, 245);
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->back), image.At(50, 245), 3));
    TestSupport::SavePng(image, TestSupport::PngPath(L"viewer_strip_marks.png"));
}

TEST_F(FileViewerLocationViewTest, HiddenHitSetsAreNotMarked)
{
    m_doc->SetLines(1000, 10);
    m_doc->primaryLines = {500};
    m_doc->secondaryLines = {800};
    const int secondaryY = int(5 + 7990 * 0.0388 + 1);
    const struct {
        bool primary, secondary;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        m_doc->primaryShown = c.primary;
        m_doc->secondaryShown = c.secondary;
        TestSupport::Image image = Paint();
        EXPECT_EQ(c.primary ? m_doc->primary : m_doc->back, image.At(50, 199));
        EXPECT_EQ(c.secondary ? m_doc->secondary : m_doc->back, image.At(50, secondaryY));
    }
}

TEST_F(FileViewerLocationViewTest, SecondaryMarksCoverPrimaryOnes)
{
    m_doc->SetLines(1000, 10);
    m_doc->primaryLines = {500};
    m_doc->secondaryLines = {500};
    EXPECT_EQ(m_doc->secondary, Paint().At(50, 199));
}

TEST_F(FileViewerLocationViewTest, EmptyDocumentsShowTheBackground)
{
    // No lines but a height: no frame and no marks, the box still drawn.
    m_doc->SetLines(0, 10);
    m_doc->height = 2000;
    m_doc->primaryLines = {1};
    TestSupport::Image image = Paint();
    ASSERT_FALSE(image.Empty());
    // The box covers 2..79 (400 of 2,000 px at 0.194).
    EXPECT_EQ(79, Layout().box.bottom);
    EXPECT_EQ(m_doc->back, image.At(20, 100));
    EXPECT_EQ(m_doc->back, image.At(50, 100));
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->text), image.At(2, 40), 3));
    EXPECT_TRUE(TestSupport::ColorNear(Blended(m_doc->back), image.At(20, 40), 3));

    // Height 0 (nothing shown, or an editor that has not laid out its text): the background only, and
    // nothing moves.
    m_doc->height = 0;
    m_doc->lines = 40;
    image = Paint();
    ASSERT_FALSE(image.Empty());
    for (int y = 0; y < CLIENT_HEIGHT; y += 7)
        for (int x = 0; x < CLIENT_WIDTH; x += 3)
            ASSERT_EQ(m_doc->back, image.At(x, y)) << x << "," << y;
    Press(WM_LBUTTONDOWN, 100);
    Press(WM_MOUSEMOVE, 200);
    Press(WM_LBUTTONUP, 200, 0);
    Wheel(-120);
    EXPECT_TRUE(m_doc->scrolls.empty());
    EXPECT_FALSE(m_view->IsDragging());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(FileViewerLocationViewTest, ClickCentresTheBoxAndDragScrolls)
{
    m_doc->SetLines(1000, 10);
    Paint();
    // Outside the box: the box (15 px) is centred on the pointer and the document follows.
    Press(WM_LBUTTONDOWN, 200);
    EXPECT_TRUE(m_view->IsDragging());
    EXPECT_EQ(m_view->GetSafeHwnd(), ::GetCapture());
    EXPECT_EQ(193, Layout().box.top);
    EXPECT_EQ(208, Layout().box.bottom);
    ASSERT_EQ(1u, m_doc->scrolls.size());
    EXPECT_EQ(4819, m_doc->scrolls.back());

    // The drag keeps the pointer's distance from the box's top.
    Press(WM_MOUSEMOVE, 300);
    EXPECT_EQ(293, Layout().box.top);
    EXPECT_EQ(7396, m_doc->scrolls.back());
    // While dragging a paint keeps the box where the pointer put it.
    TestSupport::CaptureWindow(m_view->GetSafeHwnd());
    EXPECT_EQ(293, Layout().box.top);

    // Past the end: the box stops 2 px below the strip and the document goes to its end.
    Press(WM_MOUSEMOVE, 1000);
    EXPECT_EQ(382, Layout().box.top);
    EXPECT_EQ(397, Layout().box.bottom);
    EXPECT_EQ(-1, m_doc->scrolls.back());

    Press(WM_LBUTTONUP, 1000, 0);
    EXPECT_FALSE(m_view->IsDragging());
    EXPECT_EQ(nullptr, ::GetCapture());
    const size_t count = m_doc->scrolls.size();
    Press(WM_MOUSEMOVE, 100, 0);
    EXPECT_EQ(count, m_doc->scrolls.size());
}

TEST_F(FileViewerLocationViewTest, ClicksInsideTheBoxOrBelowTheStrip)
{
    m_doc->SetLines(60, 10);
    Paint();
    // Below the strip (which ends at 305): nothing.
    Press(WM_LBUTTONDOWN, 350);
    EXPECT_FALSE(m_view->IsDragging());
    EXPECT_TRUE(m_doc->scrolls.empty());
    Press(WM_LBUTTONUP, 350, 0);
    // Inside the box: a drag starts where the box is, nothing scrolls yet.
    Press(WM_LBUTTONDOWN, 100);
    EXPECT_TRUE(m_view->IsDragging());
    EXPECT_EQ(2, Layout().box.top);
    EXPECT_TRUE(m_doc->scrolls.empty());
    // A drag above the top keeps the box at 2 and shows the top of the document.
    Press(WM_MOUSEMOVE, 20);
    EXPECT_EQ(2, Layout().box.top);
    ASSERT_EQ(1u, m_doc->scrolls.size());
    EXPECT_EQ(0, m_doc->scrolls.back());
    Press(WM_LBUTTONUP, 20, 0);
}

TEST_F(FileViewerLocationViewTest, WheelMovesTheBoxTwelvePixelsANotch)
{
    m_doc->SetLines(1000, 10);
    Paint();
    Wheel(-120);
    EXPECT_EQ(17, Layout().box.top);
    ASSERT_EQ(1u, m_doc->scrolls.size());
    EXPECT_EQ(283, m_doc->scrolls.back());
    Wheel(120);
    EXPECT_EQ(5, Layout().box.top);
    EXPECT_EQ(0, m_doc->scrolls.back());
}

TEST_F(FileViewerLocationViewTest, MessagesRebuildOrOnlyMoveTheBox)
{
    m_doc->SetLines(1000, 10);
    Paint();
    const auto* first = &Layout();
    // A plain scroll moves only the box over the stored picture.
    m_doc->visible = RECT{0, 5000, 100, 5400};
    m_view->SendMessage(WM_APP_VISIBLE_LINES_CHANGED, 0);
    TestSupport::CaptureWindow(m_view->GetSafeHwnd());
    EXPECT_EQ(first, &Layout());
    EXPECT_EQ(200, Layout().box.top);
    // A rebuild flag, a new height or new hits rebuild it.
    const struct {
        UINT message;
        WPARAM wParam;
        int lines;
    } cases[] = {{WM_APP_VISIBLE_LINES_CHANGED, 1, 1000},
                 {WM_APP_VISIBLE_LINES_CHANGED, 0, 1200},
                 {WM_APP_HITS_CHANGED, 0, 1200},
                 {WM_APP_SETTINGS_CHANGED, 0, 1200},
                 {WM_APP_REFRESH, 0, 1200}};
    for (const auto& c : cases) {
        m_doc->SetLines(c.lines, 10);
        m_view->SendMessage(c.message, c.wParam);
        EXPECT_EQ(0, Layout().documentHeight) << c.message;
        TestSupport::CaptureWindow(m_view->GetSafeHwnd());
        EXPECT_EQ(c.lines * 10, Layout().documentHeight);
    }
    // New colours reach the marks with the hits.
    m_doc->primaryLines = {500};
    m_doc->primary = RGB(200, 100, 0);
    m_doc->visible = RECT{0, 0, 100, 400};
    m_view->SendMessage(WM_APP_HITS_CHANGED);
    EXPECT_EQ(m_doc->primary,
              TestSupport::CaptureWindow(m_view->GetSafeHwnd()).At(50, int(5 + 4990 * (388.0 / 12000) + 1)));
}

} // namespace
