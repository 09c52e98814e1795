// The library's splitters: a static splitter's panes keep their sizes through resizes and cannot be dragged,
// its first row never gets less than its ideal height; a draggable splitter keeps the size the user dragged
// and tells its owner once per release; neither erases its background or scrolls on a stray WM_HSCROLL.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxext.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "SplitterSizeWnd.h"
#include "StaticSplitter.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

// A pane that fills itself with its colour and counts the horizontal scroll messages it gets.
class CColourPane : public CWnd {
    // CreateView gets only a runtime class and makes the pane object through it, so the class must
    // support dynamic creation.
    DECLARE_DYNCREATE(CColourPane)

public:
    int hscrolls = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Counting comes before the call to CWnd::OnWndMsg and does not end the handling, so the
        // count covers every WM_HSCROLL that arrives, whatever the base makes of it.
        if (message == WM_HSCROLL)
            ++hscrolls;
        if (message == WM_ERASEBKGND) {
            CRect rect;
            GetClientRect(&rect);
            // MFC numbers panes as AFX_IDW_PANE_FIRST + row * 16 + column, so id / 16 is the row
            // and id % 16 the column. Pane (1, 1) has id 17, which gives 1 * 2 + 1 = 3 and the
            // fourth colour.
            const int id = GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
            static const COLORREF colours[] = {RGB(70, 130, 210), RGB(210, 80, 70), RGB(90, 170, 90),
                                               RGB(230, 180, 60)};
            ::SetBkColor(reinterpret_cast<HDC>(wParam), colours[(id / 16 * 2 + id % 16) % 4]);
            ::ExtTextOutW(reinterpret_cast<HDC>(wParam), 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
            *result = TRUE;
            // With the result set to TRUE and the message reported as handled, CWnd does not erase
            // over the colour.
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};
IMPLEMENT_DYNCREATE(CColourPane, CWnd)

// A message-only window that counts the splitter's notices.
class CNoticeCounter : public CWnd {
public:
    CNoticeCounter() { CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
    // Destroying the window here, while this part of the object still exists, lets the last
    // messages reach this class's OnWndMsg. CWnd's own destructor would come too late for that.
    ~CNoticeCounter() override { DestroyWindow(); }
    int notices = 0;
    // Notices with other arguments than 0, 0.
    int otherArguments = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Only the splitter's notice is taken out; everything else, the creation messages
        // included, must go on to CWnd for the window to work.
        if (message != WM_APP_SPLITTER_MOVED)
            return CWnd::OnWndMsg(message, wParam, lParam, result);
        ++notices;
        if (wParam != 0 || lParam != 0)
            ++otherArguments;
        *result = 0;
        return TRUE;
    }
};

// Gives a pane's rectangle in the splitter's client coordinates: GetWindowRect answers in screen
// coordinates, and the expected values of the tests count from the splitter's top left corner.
CRect PaneRect(CSplitterWnd& splitter, int row, int col)
{
    CRect rect;
    splitter.GetPane(row, col)->GetWindowRect(&rect);
    splitter.ScreenToClient(&rect);
    return rect;
}

// Moves the real pointer to a client position and presses or releases a button there, as flags
// say; flags of 0 only move it. The input passes through the system's hit testing and capture, so
// hwnd must be visible and uppermost at that point.
void MouseAt(HWND hwnd, POINT client, DWORD flags)
{
    POINT pt = client;
    ::ClientToScreen(hwnd, &pt);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute input coordinates run from 0 to 65535 over the primary screen, whatever its
    // resolution. On a screen 1920 pixels wide, x = 960 becomes 960 * 65535 / 1919, rounded to
    // 32785.
    in.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    // Movement and button travel in one input, and the system moves the pointer before it applies
    // the button, so a press lands on the new position.
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    ::SendInput(1, &in, sizeof(in));
    // SendInput only queues the input. The splitter handles it when this thread pumps messages, so
    // without the wait the next check would run too early.
    TestSupport::PumpFor(30);
}

struct CSplitterFixture : ::testing::Test {
    // The tests that inject mouse input need the host above all other windows, or the clicks would
    // land on whatever covers it.
    void SetUp() override
    {
        ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        host.SetForegroundWindow();
    }
    void Place(CWnd& splitter, int cx, int cy)
    {
        // A changed size reaches the splitter as WM_SIZE before SetWindowPos returns, so its
        // layout has run by then; the short pump lets painting and posted messages follow.
        splitter.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        TestSupport::PumpFor(10);
    }
    // Makes splitter a static one of rows by columns colour panes of the given ideal size.
    bool MakePanes(CSplitterWnd& splitter, int rows, int cols, CSize size, DWORD style = WS_CHILD | WS_VISIBLE)
    {
        // The grid must exist before CreateView can fill a cell, and every cell needs its pane
        // before the splitter is laid out, because CSplitterWnd expects a window in each one.
        if (!splitter.CreateStatic(&host, rows, cols, style))
            return false;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col)
                if (!splitter.CreateView(row, col, RUNTIME_CLASS(CColourPane), size, &context))
                    return false;
        return true;
    }
    // The host is the parent of the splitters, which are locals of the test bodies and so are gone
    // before the fixture destroys it.
    TestSupport::CTestHostWnd host{L"Splitters", ::GetSysColorBrush(COLOR_BTNFACE)};
    CCreateContext context;
};

} // namespace

TEST_F(CSplitterFixture, StaticPanesKeepTheirSizesThroughResizes)
{
    auto splitter = boost::make_shared<CStaticSplitter>();
    ASSERT_TRUE(MakePanes(*splitter, 2, 2, CSize(150, 60)));
    splitter->SetRowInfo(0, 60, 0);
    splitter->SetColumnInfo(0, 150, 0);
    // The sizes go down and up again, so an ideal size that got lost in a smaller window would
    // show up in the next larger one.
    for (CSize size : {CSize(500, 400), CSize(300, 200), CSize(620, 450), CSize(400, 300)}) {
        SCOPED_TRACE(size.cx);
        Place(*splitter, size.cx, size.cy);
        // The splitter's border takes 2 pixels, so the pane ends at 2 + 150 = 152 and 2 + 60 = 62.
        // With the bar's 7 pixels added, the opposite pane starts at 159 and 69.
        EXPECT_EQ(CRect(2, 2, 152, 62), PaneRect(*splitter, 0, 0));
        // The last row and column take the rest, behind a 7-pixel bar.
        EXPECT_EQ(CRect(159, 69, size.cx - 2, size.cy - 2), PaneRect(*splitter, 1, 1));
    }
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"StaticSplitter.png"));
}

TEST_F(CSplitterFixture, TheFirstRowKeepsItsIdealHeightInALowWindow)
{
    auto splitter = boost::make_shared<CStaticSplitter>();
    ASSERT_TRUE(MakePanes(*splitter, 2, 1, CSize(100, 80)));
    splitter->SetRowInfo(0, 80, 80);
    struct Case {
        int height;
        int firstRow;
    };
    // The splitter is lower than the row in the last two cases: at a height of 20 the 80-pixel
    // pane reaches past the splitter's lower edge instead of being squeezed.
    for (const Case& c : {Case{300, 80}, Case{60, 80}, Case{20, 80}}) {
        SCOPED_TRACE(c.height);
        Place(*splitter, 200, c.height);
        EXPECT_EQ(c.firstRow, PaneRect(*splitter, 0, 0).Height());
        int current = 0, minimum = 0;
        // GetRowInfo reports the height that the layout gave the row, so the splitter's own
        // bookkeeping is compared as well as the pane window.
        splitter->GetRowInfo(0, current, minimum);
        EXPECT_EQ(c.firstRow, current);
    }
    // The framework's own layout squeezes the row instead.
    CSplitterWnd plain;
    ASSERT_TRUE(MakePanes(plain, 2, 1, CSize(100, 80)));
    plain.SetRowInfo(0, 80, 80);
    Place(plain, 200, 60);
    EXPECT_LT(PaneRect(plain, 0, 0).Height(), 80);
    // CSplitterWnd is destroyed explicitly here, since leaving it to CWnd's destructor would skip
    // the handlers of the derived class.
    plain.DestroyWindow();
}

TEST_F(CSplitterFixture, StaticBarsCannotBeDragged)
{
    auto splitter = boost::make_shared<CStaticSplitter>();
    ASSERT_TRUE(MakePanes(*splitter, 1, 2, CSize(150, 50)));
    splitter->SetColumnInfo(0, 150, 0);
    Place(*splitter, 400, 200);
    const CRect before = PaneRect(*splitter, 0, 0);
    // On the bar: pressed, moved, released, double-clicked.
    MouseAt(splitter->GetSafeHwnd(), {155, 100}, 0);
    // The bar covers x from 152 to 159, so 155 is inside it. A bar that followed the pointer to
    // the release at 260 would widen the first column by about 105 pixels.
    MouseAt(splitter->GetSafeHwnd(), {155, 100}, MOUSEEVENTF_LEFTDOWN);
    MouseAt(splitter->GetSafeHwnd(), {200, 100}, 0);
    MouseAt(splitter->GetSafeHwnd(), {260, 100}, MOUSEEVENTF_LEFTUP);
    // Sent directly, so the test does not depend on the system's double-click time or on the
    // pointer's position.
    splitter->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(155, 100));
    EXPECT_EQ(before, PaneRect(*splitter, 0, 0));
    // A splitter that had begun to track the bar would hold the mouse capture; none may be left
    // after the release.
    EXPECT_NE(splitter->GetSafeHwnd(), ::GetCapture());
}

TEST_F(CSplitterFixture, ADraggedBarKeepsItsSizeAndTellsTheOwnerOncePerRelease)
{
    // Declared before the splitter, so the splitter, which holds a plain pointer to this window,
    // is destroyed first.
    CNoticeCounter owner;
    auto splitter = boost::make_shared<CSplitterSizeWnd>();
    ASSERT_TRUE(splitter->CreateStatic(&host, 1, 2));
    splitter->m_pNotifyWnd = &owner;
    ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CColourPane), CSize(100, 50), &context));
    ASSERT_TRUE(splitter->CreateView(0, 1, RUNTIME_CLASS(CColourPane), CSize(100, 50), &context));
    splitter->SetColumnInfo(0, 100, 20);
    // Less the 2-pixel border on either side, 404 by 204 leaves 400 by 200 for panes and bar.
    Place(*splitter, 404, 204);
    splitter->RecalcLayout();

    // The bar starts at 102; pressing 3 pixels into it keeps that offset while it moves.
    MouseAt(splitter->GetSafeHwnd(), {105, 100}, 0);
    MouseAt(splitter->GetSafeHwnd(), {105, 100}, MOUSEEVENTF_LEFTDOWN);
    // The last position decides the size: 205 less the grip offset of 3 puts the bar at 202, and
    // less the border of 2 the column is 200 wide.
    for (int x : {130, 160, 190, 205})
        MouseAt(splitter->GetSafeHwnd(), {x, 100}, 0);
    MouseAt(splitter->GetSafeHwnd(), {205, 100}, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return owner.notices > 0; }, 3000));
    // The wait above ends at the first notice. Pumping on gives a surplus second one time to
    // arrive before the count is checked.
    TestSupport::PumpFor(50);
    EXPECT_EQ(1, owner.notices);
    EXPECT_EQ(0, owner.otherArguments);
    int width = 0, minimum = 0;
    splitter->GetColumnInfo(0, width, minimum);
    EXPECT_EQ(200, width);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"SplitterSizeWndDragged.png"));

    // The dragged size survives resizes.
    for (CSize size : {CSize(600, 300), CSize(300, 150), CSize(450, 250)}) {
        SCOPED_TRACE(size.cx);
        Place(*splitter, size.cx, size.cy);
        // With a single row the pane takes the full height between the borders, while its right
        // edge stays at 2 + 200 = 202 for every width.
        EXPECT_EQ(CRect(2, 2, 202, size.cy - 2), PaneRect(*splitter, 0, 0));
    }

    // A plain click on the bar tells the owner too.
    Place(*splitter, 404, 204);
    // The bar now starts at 202, so 205 is again 3 pixels into it. Releasing at the same place
    // works out to the same 200 pixels.
    MouseAt(splitter->GetSafeHwnd(), {205, 100}, MOUSEEVENTF_LEFTDOWN);
    MouseAt(splitter->GetSafeHwnd(), {205, 100}, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return owner.notices == 2; }, 3000));
    splitter->GetColumnInfo(0, width, minimum);
    EXPECT_EQ(200, width);

    // Sent, not posted: the owner has it when the release returns.
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(205, 100));
    EXPECT_EQ(3, owner.notices);

    // Without a notify window nothing is sent.
    splitter->m_pNotifyWnd = nullptr;
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(205, 100));
    TestSupport::PumpFor(30);
    EXPECT_EQ(3, owner.notices);
}

TEST_F(CSplitterFixture, StrayHorizontalScrollsAndBackgroundErasesDoNothing)
{
    auto sized = boost::make_shared<CSplitterSizeWnd>();
    auto fixed = boost::make_shared<CStaticSplitter>();
    CSplitterWnd* splitters[] = {sized.get(), fixed.get()};
    for (CSplitterWnd* splitter : splitters) {
        // WS_HSCROLL makes the splitter create a shared scroll bar as a child window, which the
        // second half of the loop needs.
        ASSERT_TRUE(MakePanes(*splitter, 1, 1, CSize(100, 50), WS_CHILD | WS_VISIBLE | WS_HSCROLL));
        Place(*splitter, 300, 200);
        auto* pane = static_cast<CColourPane*>(splitter->GetPane(0, 0));
        // An lParam of 0 means that no scroll bar control sent the message. There is then no
        // control id from which the splitter could tell the column to scroll.
        splitter->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        EXPECT_EQ(0, pane->hscrolls);
        // From the shared scroll bar it reaches the pane.
        HWND bar = ::GetDlgItem(splitter->GetSafeHwnd(), AFX_IDW_HSCROLL_FIRST);
        ASSERT_NE(nullptr, bar);
        splitter->SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(1, pane->hscrolls);
        // The message carries no device context, so the splitter has to answer without drawing. A
        // nonzero answer tells Windows that the background is done.
        EXPECT_EQ(TRUE, splitter->SendMessage(WM_ERASEBKGND, 0, 0));
        splitter->DestroyWindow();
    }
}

TEST(Splitter, DeletingTheObjectDestroysItsWindow)
{
    TestSupport::CTestHostWnd host(L"Splitter", ::GetSysColorBrush(COLOR_BTNFACE));
    CCreateContext context;
    HWND window = nullptr;
    {
        auto splitter = boost::make_shared<CStaticSplitter>();
        ASSERT_TRUE(splitter->CreateStatic(&host, 1, 1));
        ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CColourPane), CSize(100, 50), &context));
        // The handle is kept outside the block because the object is gone after it: the shared
        // pointer is the sole owner, and its end runs the splitter's destructor.
        window = splitter->GetSafeHwnd();
    }
    EXPECT_FALSE(::IsWindow(window));
}
