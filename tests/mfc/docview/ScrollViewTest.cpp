// A scroll view scrolled by scroll messages, by the wheel and by ScrollToPosition, with the positions read
// back; and panes of a splitter sharing its scroll bars.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace ScrollViewTestCases {

// Scrolls a 1000 x 3000 document in windows far smaller than it, so that there is a range to move
// through in both directions. The view sets its sizes in OnInitialUpdate, so a view must get its
// initial update before a test scrolls it: ScrollFrame does this through InitialUpdateFrame, and
// the splitter test sends the message itself. Line and page steps differ between x and y, so a
// mix-up of the axes shows in the positions read back.
const CSize kTotal(1000, 3000), kPage(100, 300), kLine(10, 30);

class CBigView : public CScrollView {
    DECLARE_DYNCREATE(CBigView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        CScrollView::OnInitialUpdate();
        // In MM_TEXT a logical unit is a pixel, which is why the tests can expect logical and
        // device positions to be equal.
        SetScrollSizes(MM_TEXT, kTotal, kPage, kLine);
    }
};
IMPLEMENT_DYNCREATE(CBigView, CScrollView)

// A frame in the host with one scroll view of the big document.
struct ScrollFrame {
    CFrameWnd* pFrame = nullptr;
    CBigView* pView = nullptr;
    explicit ScrollFrame(CWnd* pParent) {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CBigView);
        pFrame = new CFrameWnd;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(pFrame->Create(NULL, _T("scroll"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pParent, NULL,
                                   0, &context));
        pFrame->InitialUpdateFrame(NULL, TRUE);
        pView = static_cast<CBigView*>(pFrame->GetActiveView());
    }
    // Destroying the frame window also destroys the view, and both objects delete themselves, so
    // neither pointer is deleted here.
    ~ScrollFrame() { pFrame->DestroyWindow(); }
    // Measured, not assumed, because borders and scroll bars take a share of the frame that
    // depends on the system's settings.
    CSize Client() const {
        CRect rc;
        ::GetClientRect(pView->m_hWnd, &rc);
        return rc.Size();
    }
};

UINT WheelLines() {
    // Three lines is the value left in place if the system call fails.
    UINT n = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &n, 0);
    return n;
}

} // namespace ScrollViewTestCases
using namespace ScrollViewTestCases;

TEST(ScrollView, ScrollMessagesMoveThePositionWithinTheRange) {
    HostWindow host;
    ScrollFrame f(host.wnd());
    ASSERT_NE(f.pView, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, 0));
    // The furthest position puts the document's end at the window's end: a client height of 180,
    // for instance, would give 3000 - 180 = 2820.
    const int yMax = kTotal.cy - f.Client().cy;
    const int xMax = kTotal.cx - f.Client().cx;

    // The steps build on each other, so expected is the position after all the steps so far: a
    // line down gives 30, a page more 330, a line back 300. pos matters just for the thumb
    // message.
    struct Step {
        UINT msg;
        UINT code;
        UINT pos;
        CPoint expected;
    };
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, CPoint(0, 30)},
        {WM_VSCROLL, SB_PAGEDOWN, 0, CPoint(0, 330)},
        {WM_VSCROLL, SB_LINEUP, 0, CPoint(0, 300)},
        {WM_VSCROLL, SB_THUMBTRACK, 1000, CPoint(0, 1000)},
        {WM_VSCROLL, SB_BOTTOM, 0, CPoint(0, yMax)},
        {WM_VSCROLL, SB_LINEDOWN, 0, CPoint(0, yMax)},   // stays at the end
        {WM_HSCROLL, SB_LINEDOWN, 0, CPoint(10, yMax)},
        {WM_HSCROLL, SB_PAGEDOWN, 0, CPoint(110, yMax)},
        {WM_HSCROLL, SB_BOTTOM, 0, CPoint(xMax, yMax)},
        {WM_VSCROLL, SB_TOP, 0, CPoint(xMax, 0)},
        {WM_VSCROLL, SB_PAGEUP, 0, CPoint(xMax, 0)},     // stays at the start
        {WM_HSCROLL, SB_TOP, 0, CPoint(0, 0)},
    };
    for (const Step& s : steps) {
        ::SendMessage(f.pView->m_hWnd, s.msg, MAKEWPARAM(s.code, s.pos), 0);
        EXPECT_EQ(f.pView->GetScrollPosition(), s.expected) << "message " << s.msg << " code " << s.code;
        EXPECT_EQ(f.pView->GetDeviceScrollPosition(), s.expected);
    }
}

TEST(ScrollView, WheelScrollsByLinesAndLeavesCtrlWheelAlone) {
    HostWindow host;
    ScrollFrame f(host.wnd());
    // One notch moves the system's line count times 30, but no more than a page: 3 lines give 90,
    // while 20 lines would give 600 and are held to 300.
    const int notch = (int)WheelLines() * kLine.cy;
    ::SendMessage(f.pView->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), MAKELPARAM(10, 10));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, std::min(notch, (int)kPage.cy)));
    ::SendMessage(f.pView->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-WHEEL_DELTA),
                  MAKELPARAM(10, 10));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, std::min(notch, (int)kPage.cy)));
    ::SendMessage(f.pView->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)(2 * WHEEL_DELTA)), MAKELPARAM(10, 10));
    // Two notches up after one down would pass the start, so the position stops at 0.
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, 0));
}

TEST(ScrollView, ScrollToPositionClampsAndMovesTheViewportOrigin) {
    HostWindow host;
    ScrollFrame f(host.wnd());
    f.pView->ScrollToPosition(CPoint(50, 70));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(50, 70));
    {
        CClientDC dc(f.pView);
        f.pView->OnPrepareDC(&dc);
        POINT org = {};
        ::GetViewportOrgEx(dc.m_hDC, &org);
        // The origin is the negated position, so that document point (50, 70) lands on the
        // client's top left corner.
        EXPECT_EQ(CPoint(org), CPoint(-50, -70));
    }
    f.pView->ScrollToPosition(CPoint(100000, -5));
    // Each axis is clamped on its own: x to the end of its range, y from -5 to 0.
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(kTotal.cx - f.Client().cx, 0));
}

TEST(ScrollView, SplitterPanesScrollThroughTheSharedBars) {
    HostWindow host;
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 1, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    CCreateContext context;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CBigView), CSize(150, 100), &context));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CBigView), CSize(150, 100), &context));
    ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    // No frame does the initial update here, so it is sent to the panes by hand, after the
    // splitter has its final size, for the scroll ranges to be worked out from that layout.
    splitter.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    auto* pLeft = static_cast<CBigView*>(splitter.GetPane(0, 0));
    auto* pRight = static_cast<CBigView*>(splitter.GetPane(0, 1));

    HWND hVBar = ::GetDlgItem(splitter.m_hWnd, AFX_IDW_VSCROLL_FIRST);
    ASSERT_NE(hVBar, nullptr);
    EXPECT_EQ(pLeft->GetScrollBarCtrl(SB_VERT)->m_hWnd, hVBar);
    EXPECT_EQ(pRight->GetScrollBarCtrl(SB_VERT)->m_hWnd, hVBar);
    // Horizontal bars are numbered by column, so the right pane, column 1, has the first ID plus
    // 1; the vertical bar belongs to the row and is the same for both panes.
    EXPECT_EQ(pRight->GetScrollBarCtrl(SB_HORZ)->m_hWnd, ::GetDlgItem(splitter.m_hWnd, AFX_IDW_HSCROLL_FIRST + 1));
    EXPECT_FALSE(::GetWindowLong(pLeft->m_hWnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "no bars of its own";

    // The row's bar scrolls both panes of the row; a column's bar only its own pane.
    ::SendMessage(splitter.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)hVBar);
    EXPECT_EQ(pLeft->GetScrollPosition(), CPoint(0, 30));
    EXPECT_EQ(pRight->GetScrollPosition(), CPoint(0, 30));
    ::SendMessage(splitter.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                  (LPARAM)::GetDlgItem(splitter.m_hWnd, AFX_IDW_HSCROLL_FIRST + 1));
    // Just x is compared, since both panes are already at y = 30 from the step before.
    EXPECT_EQ(pRight->GetScrollPosition().x, 10);
    EXPECT_EQ(pLeft->GetScrollPosition().x, 0);
    // A scroll message without a bar control changes nothing.
    ::SendMessage(splitter.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(pRight->GetScrollPosition().x, 10);
    // The splitter is a local object, so its window is destroyed here, while the object and the
    // host still exist.
    splitter.DestroyWindow();
}
