// The static splitter: its row/column arithmetic, pane rectangles for client sizes, a bar dragged with
// real mouse input, and a picture of a frame holding a splitter with two views.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace SplitterTestCases {

// The splitter makes its views from RUNTIME_CLASS, so this class needs the DYNCREATE macros. It
// serves every pane here, and OnDraw tells the panes apart by control id.
class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rc;
        ::GetClientRect(m_hWnd, &rc);
        // Only the pane at row 0, column 0 has this id, so any other pane, a lower row included,
        // draws as the right one.
        const bool bLeft = ::GetDlgCtrlID(m_hWnd) == AFX_IDW_PANE_FIRST;
        ::FillRect(pDC->m_hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        HBRUSH hbr = ::CreateSolidBrush(bLeft ? RGB(40, 90, 200) : RGB(200, 60, 40));
        RECT block = {10, 30, rc.right - 10, 70};
        ::FillRect(pDC->m_hDC, &block, hbr);
        ::DeleteObject(hbr);
        ::SetBkMode(pDC->m_hDC, TRANSPARENT);
        const wchar_t* text = bLeft ? L"Left pane view" : L"Right pane view";
        ::TextOutW(pDC->m_hDC, 10, 8, text, (int)wcslen(text));
    }
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// Opens the splitter's protected state to the tests.
class CTestSplitter : public CSplitterWnd {
public:
    BOOL IsTracking() const { return m_bTracking; }
    int Gap() const { return m_cxSplitterGap; }
    int Border() const { return m_cxBorder; }
};

using Info = CSplitterWnd::CRowColInfo;

struct LayoutCase {
    const char* name;
    std::vector<Info> entries;   // min, ideal (current is the output)
    int nSize;
    std::vector<int> expected;
};

} // namespace SplitterTestCases
using namespace SplitterTestCases;

// Entries are served in order: each takes its ideal size and a 7-pixel bar, and the last takes
// what is left whatever its ideal. A later entry left with less than its minimum gets 0, and its
// room goes to the one before it.
TEST(SplitterLayout, SharesTheSizeBetweenEntriesAndBars) {
    // 400 - 100 - 7 leaves 293. At 116 only 9 are left, under the minimum of 20, so the first gets
    // 100 + 9 + 2 = 111. At 56 the first has no room for a bar and ends at 56 - 5 = 51; at 107 the
    // 7 left over are not more than the bar, which gives 107 - 5 = 102. With three entries in 140,
    // 16 are left, under 30, so the second gets 60 + 16 + 2 = 78.
    const LayoutCase cases[] = {
        {"both fit", {{50, 100, 0}, {20, 0, 0}}, 400, {100, 293}},
        {"second below its minimum goes to the first", {{50, 100, 0}, {20, 0, 0}}, 116, {111, 0}},
        {"first cut short, no room for a bar", {{50, 100, 0}, {20, 0, 0}}, 56, {51, 0}},
        {"exactly the first and a bar", {{0, 100, 0}, {0, 0, 0}}, 107, {102, 0}},
        {"ideal below minimum hides the entry", {{50, 30, 0}, {0, 0, 0}}, 200, {0, 193}},
        {"negative size lays out as nothing", {{0, 100, 0}, {0, 0, 0}}, -5, {0, 0}},
        {"three entries", {{0, 50, 0}, {0, 60, 0}, {0, 0, 0}}, 200, {50, 60, 76}},
        {"third starved", {{0, 50, 0}, {0, 60, 0}, {30, 0, 0}}, 140, {50, 78, 0}},
    };
    for (const LayoutCase& c : cases) {
        // LayoutRowCol writes its results into the array it is given, so each case works on a
        // copy.
        std::vector<Info> info = c.entries;
        CSplitterWnd::LayoutRowCol(info.data(), (int)info.size(), c.nSize, 7);
        std::vector<int> got;
        for (const Info& i : info) got.push_back(i.nCurSize);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

struct PaneCase {
    int cx, cy;
    CRect first, second;
};

TEST(Splitter, OneRowTwoColumnsPanesForClientSizes) {
    HostWindow host;
    CTestSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 1, 2));
    CCreateContext context;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    splitter.SetColumnInfo(0, 100, 50);
    // The ideal width of 0 does not hide the last column, but its minimum of 20 decides when it
    // folds. A client width of 120 has 116 inside, so the first pane ends at 2 + 111 = 113 and the
    // second is empty at 113 + 7 = 120.
    splitter.SetColumnInfo(1, 0, 20);
    // Inside = client less a 2-pixel border; gap 7 between the panes.
    const PaneCase cases[] = {
        {404, 204, CRect(2, 2, 102, 202), CRect(109, 2, 402, 202)},
        {120, 204, CRect(2, 2, 113, 202), CRect(120, 2, 120, 202)},
        {60, 104, CRect(2, 2, 53, 102), CRect(60, 2, 60, 102)},
    };
    for (const PaneCase& c : cases) {
        ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        splitter.RecalcLayout();
        EXPECT_EQ(ChildRect(splitter.GetPane(0, 0)->m_hWnd), c.first) << c.cx << " x " << c.cy;
        EXPECT_EQ(ChildRect(splitter.GetPane(0, 1)->m_hWnd), c.second) << c.cx << " x " << c.cy;
    }
    CRect inside;
    splitter.GetInsideRect(inside);
    EXPECT_EQ(inside, CRect(2, 2, 58, 102));
    EXPECT_EQ(splitter.IdFromRowCol(0, 1), AFX_IDW_PANE_FIRST + 1);
    splitter.DestroyWindow();
}

TEST(Splitter, TwoRowsOneColumnPanesForClientSizes) {
    HostWindow host;
    CTestSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 2, 1));
    CCreateContext context;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(50, 80), &context));
    ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(50, 80), &context));
    // Only row 0 gets a minimum. At a client height of 100 the second row has 96 - 80 - 7 = 9
    // pixels and is still shown, where a 9-pixel column with a minimum of 20 was folded away.
    splitter.SetRowInfo(0, 80, 40);
    const PaneCase cases[] = {
        {204, 304, CRect(2, 2, 202, 82), CRect(2, 89, 202, 302)},
        {204, 100, CRect(2, 2, 202, 82), CRect(2, 89, 202, 98)},
        {204, 50, CRect(2, 2, 202, 43), CRect(2, 50, 202, 50)},
    };
    for (const PaneCase& c : cases) {
        ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        splitter.RecalcLayout();
        EXPECT_EQ(ChildRect(splitter.GetPane(0, 0)->m_hWnd), c.first) << c.cx << " x " << c.cy;
        EXPECT_EQ(ChildRect(splitter.GetPane(1, 0)->m_hWnd), c.second) << c.cx << " x " << c.cy;
    }
    // The window still has the last case's height of 50, so 46 inside less 5 gives 41: GetRowInfo
    // reports the size laid out, not the ideal 80.
    int cur = 0, min = 0;
    splitter.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 41);
    EXPECT_EQ(min, 40);
    splitter.DestroyWindow();
}

namespace SplitterTestCases {

// Moves the real cursor to a client point of hwnd, with any button change in the same event.
// SendInput only queues it, so callers must pump messages afterwards.
void MouseAt(HWND hwnd, POINT client, DWORD flags) {
    POINT pt = client;
    ::ClientToScreen(hwnd, &pt);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse coordinates run from 0 to 65535 across the primary screen. Dividing by the
    // width less one puts the last pixel at the end: on a screen 1024 wide, 1023 becomes 65535.
    in.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    ::SendInput(1, &in, sizeof(in));
}

} // namespace SplitterTestCases
using namespace SplitterTestCases;

TEST(Splitter, DraggingTheBarWithTheMouseSetsTheNewColumnWidth) {
    HostWindow host;
    CTestSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 1, 2));
    CCreateContext context;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    splitter.SetColumnInfo(0, 100, 50);
    ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, 404, 204, SWP_NOZORDER | SWP_NOACTIVATE);
    splitter.RecalcLayout();
    // Other programs' windows must not come between the mouse and the splitter.
    ::SetWindowPos(host.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(host.hwnd());
    Pump();

    // Each drag starts where the one before it ended, so the order of the cases matters. Releasing
    // at 205 leaves the bar at 202 and the width at 200; releasing at 30 would leave 25, under the
    // minimum of 50, hence 0.
    struct DragCase {
        int fromX, toX, expectedWidth;
    };
    // The bar starts at 2 + width; pressing 3 pixels into it keeps that offset while it moves.
    const DragCase cases[] = {
        {105, 205, 200},   // wider
        {205, 125, 120},   // back, narrower
        {125, 30, 0},      // below the 50-pixel minimum: the pane is hidden
    };
    for (const DragCase& c : cases) {
        MouseAt(splitter.m_hWnd, {c.fromX, 100}, 0);
        Pump();
        MouseAt(splitter.m_hWnd, {c.fromX, 100}, MOUSEEVENTF_LEFTDOWN);
        // Real input arrives through the system's queue, so one Pump may be too early to see the
        // press. The wait is bounded, and a failure ends the test before any dragging.
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return splitter.IsTracking() != FALSE; }, 3000))
            << "the press on the bar starts tracking";
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the fourth step land exactly on toX: 105 to 205
            // goes through 130, 155 and 180.
            MouseAt(splitter.m_hWnd, {c.fromX + (c.toX - c.fromX) * step / 4, 100}, 0);
            Pump();
        }
        MouseAt(splitter.m_hWnd, {c.toX, 100}, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return !splitter.IsTracking(); }, 3000));
        int cur = 0, min = 0;
        splitter.GetColumnInfo(0, cur, min);
        EXPECT_EQ(cur, c.expectedWidth) << "drag from " << c.fromX << " to " << c.toX;
        EXPECT_EQ(ChildRect(splitter.GetPane(0, 0)->m_hWnd).Width(), c.expectedWidth);
        // Once the pane is hidden the bar no longer lies at the release point, so a case expecting
        // 0 has to be the last.
        if (c.expectedWidth == 0) break;
    }
    splitter.DestroyWindow();
}

// Sent messages reach the splitter's handlers directly, so this test needs neither the real cursor
// nor pumping. The column width of 100 comes from the size given to CreateView, which puts the bar
// at 102 and the press 3 pixels into it.
TEST(Splitter, PressAndEscapeCancelsTheDrag) {
    HostWindow host;
    CTestSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 1, 2));
    CCreateContext context;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 50), &context));
    ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, 404, 204, SWP_NOZORDER | SWP_NOACTIVATE);
    splitter.RecalcLayout();
    ::SendMessage(splitter.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(105, 100));
    EXPECT_TRUE(splitter.IsTracking());
    ::SendMessage(splitter.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 100));
    ::SendMessage(splitter.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(splitter.IsTracking());
    int cur = 0, min = 0;
    splitter.GetColumnInfo(0, cur, min);
    // Ending the drag normally at 250 would have made the width 250 - 3 - 2 = 245.
    EXPECT_EQ(cur, 100);
    splitter.DestroyWindow();
}

namespace SplitterTestCases {

class CSplitterFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitterFrame)
public:
    CSplitterWnd m_splitter;
protected:
    // The base version, which would create a single view from the context, is not called: the
    // splitter becomes the client window. CreateStatic comes first because the panes need its
    // window as their parent. Returning FALSE makes the frame's creation fail.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        if (!m_splitter.CreateStatic(this, 1, 2)) return FALSE;
        if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(180, 100), pContext)) return FALSE;
        if (!m_splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 100), pContext)) return FALSE;
        m_splitter.SetColumnInfo(0, 180, 50);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CSplitterFrame, CFrameWnd)

} // namespace SplitterTestCases
using namespace SplitterTestCases;

TEST(Splitter, FrameWithSplitterOfTwoViewsPicture) {
    HostWindow host(480, 240);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
    // A CFrameWnd deletes itself when its window is destroyed, so it is made with new and pFrame
    // must not be used after DestroyWindow.
    CSplitterFrame* pFrame = new CSplitterFrame;
    ASSERT_TRUE(pFrame->Create(NULL, _T("splitter"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 470, 230), host.wnd(),
                               NULL, 0, &context));
    pFrame->InitialUpdateFrame(NULL, TRUE);
    Pump();
    CRect left = ChildRect(pFrame->m_splitter.GetPane(0, 0)->m_hWnd);
    EXPECT_EQ(left.Width(), 180);
    // The splitter fills the frame's client area.
    CRect client;
    ::GetClientRect(pFrame->m_hWnd, &client);
    EXPECT_EQ(ChildRect(pFrame->m_splitter.m_hWnd), client);

    TestSupport::Image image = TestSupport::CaptureWindow(host.hwnd());
    ASSERT_FALSE(image.Empty());
    EXPECT_TRUE(TestSupport::SaveWindowPng(host.hwnd(), TestSupport::PngPath(L"docview_frame_splitter.png")));
    // The bar between the panes is drawn in the face colour; each pane shows its own block.
    POINT bar = {left.right + 3, 100};
    ::MapWindowPoints(pFrame->m_splitter.m_hWnd, host.hwnd(), &bar, 1);
    // A y of 50 falls within the block's 30 to 70 in either pane. The right pane starts 7 pixels
    // past left.right, so 60 is 53 pixels into it, beyond the block's left edge at 10.
    POINT leftBlock = {left.left + 40, 50}, rightBlock = {left.right + 60, 50};
    ::MapWindowPoints(pFrame->m_splitter.m_hWnd, host.hwnd(), &leftBlock, 1);
    ::MapWindowPoints(pFrame->m_splitter.m_hWnd, host.hwnd(), &rightBlock, 1);
    CRect hostWindow, hostClient;
    ::GetWindowRect(host.hwnd(), &hostWindow);
    POINT origin = {0, 0};
    ::ClientToScreen(host.hwnd(), &origin);
    // The mapped points count from the host's client corner but the picture from its window
    // corner, so this offset is added before reading a pixel.
    const int dx = origin.x - hostWindow.left, dy = origin.y - hostWindow.top;
    EXPECT_TRUE(TestSupport::ColorNear(image.At(bar.x + dx, bar.y + dy), ::GetSysColor(COLOR_3DFACE)));
    EXPECT_TRUE(TestSupport::ColorNear(image.At(leftBlock.x + dx, leftBlock.y + dy), RGB(40, 90, 200)));
    EXPECT_TRUE(TestSupport::ColorNear(image.At(rightBlock.x + dx, rightBlock.y + dy), RGB(200, 60, 40)));
    pFrame->DestroyWindow();
}
