// Scroll bars in the theme: the grid's scroll bar controls, a list's and the editor's own bars are dark in
// the dark theme and the system's light ones in the light theme, as they stand on the screen; a click on an
// arrow, the wheel and a drag of the thumb still scroll, and the bar stays dark while the thumb is dragged.
#include <gtest/gtest.h>
#include <BCGCBProInc.h>
#include <Scintilla.h>
#include <functional>
#include <memory>
#include <string>
#include "BcgTestHost.h"

namespace {

struct GridSource {
    static BOOL CALLBACK Callback(BCGPGRID_DISPINFO* pdi, LPARAM) {
        pdi->item.varValue.vt = VT_BSTR;
        pdi->item.varValue.bstrVal = ::SysAllocString(L"a cell");
        return TRUE;
    }
};

// One scrolling window under test: where its vertical bar is and where it stands.
struct Target {
    const wchar_t* name;
    HWND window = NULL;  // gets the focus and the wheel
    HWND bar = NULL;     // the window whose bar it is (the control for a scroll bar control)
    LONG object = OBJID_VSCROLL;
    int Position() const { return ::GetScrollPos(bar, object == OBJID_CLIENT ? SB_CTL : SB_VERT); }
    SCROLLBARINFO Info() const {
        SCROLLBARINFO info = {};
        info.cbSize = sizeof(info);
        ::GetScrollBarInfo(bar, object, &info);
        return info;
    }
};

struct Brightness {
    int track = 0, thumb = 0;  // the mean of the channels, 0 to 255
};

int Mean(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }

// Reads the bar off the screen, without redrawing anything.
Brightness Measure(const Target& target) {
    const SCROLLBARINFO info = target.Info();
    HDC screen = ::GetDC(NULL);
    TestSupport::Image image = TestSupport::CaptureDc(screen, info.rcScrollBar);
    ::ReleaseDC(NULL, screen);
    Brightness b;
    if (image.Empty()) return b;
    const int x = image.width / 2;
    // The thumb's middle, and the track between the thumb and the lower arrow.
    b.thumb = Mean(image.At(x, (info.xyThumbTop + info.xyThumbBottom) / 2));
    const int trackY = (info.xyThumbBottom + image.height - ::GetSystemMetrics(SM_CYVSCROLL)) / 2;
    b.track = Mean(image.At(x, trackY));
    return b;
}

void MouseAt(POINT screen, DWORD flags, DWORD data = 0) {
    ::SetCursorPos(screen.x, screen.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    if (flags) ::SendInput(1, &input, sizeof(input));
}

struct ScrollBarSkinFixture : testing::Test {
    CBcgTestHost host;
    CBCGPGridCtrl grid;
    CBCGPListCtrl list;
    CBCGPEditCtrl edit;
    std::vector<Target> targets;

    void SetUp() override {
        ::SetWindowPos(host.GetSafeHwnd(), HWND_TOP, 40, 40, 1000, 520, SWP_SHOWWINDOW);
        ::SetForegroundWindow(host.GetSafeHwnd());
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 400), &host, 1));
        grid.InsertColumn(0, _T("Name"), 600);
        grid.EnableVirtualMode(&GridSource::Callback, 0);
        grid.SetVirtualRows(5000);
        grid.AdjustLayout();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(340, 10, 650, 400), &host, 2));
        list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 200);
        for (int i = 0; i < 300; ++i) {
            CString text;
            text.Format(_T("row %d"), i);
            list.InsertItem(i, text);
        }
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(660, 10, 980, 400), &host, 3));
        std::string text;
        for (int i = 0; i < 600; ++i) text += "line " + std::to_string(i) + "\n";
        edit.SendEditor(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        Target g{L"grid"}, l{L"list"}, e{L"editor"};
        g.window = grid.GetSafeHwnd();
        g.bar = grid.GetScrollBarCtrl(SB_VERT) ? grid.GetScrollBarCtrl(SB_VERT)->GetSafeHwnd() : NULL;
        g.object = OBJID_CLIENT;
        l.window = l.bar = list.GetSafeHwnd();
        e.window = e.bar = edit.GetSafeHwnd();
        targets = {g, l, e};
        ASSERT_NE(nullptr, g.bar);
        TestSupport::PumpFor(200);
    }
    void TearDown() override {
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
        TestSupport::PumpFor(50);
    }
    void Theme(bool dark) {
        CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                                   : RUNTIME_CLASS(CBCGPVisualManager));
        TestSupport::PumpFor(250);
    }
    // Each target's bar as it stands now.
    void ExpectBars(bool dark, const char* when) {
        for (const Target& t : targets) {
            const Brightness b = Measure(t);
            if (dark) {
                EXPECT_LT(b.track, 60) << when << ": " << t.name << "'s track";
                EXPECT_LT(b.thumb, 140) << when << ": " << t.name << "'s thumb";
                EXPECT_GT(b.thumb, b.track + 20) << when << ": " << t.name << "'s thumb stands out";
            } else {
                EXPECT_GT(b.track, 180) << when << ": " << t.name << "'s track";
                EXPECT_GT(b.thumb, 150) << when << ": " << t.name << "'s thumb";
            }
        }
    }
    void Save(const wchar_t* name) { TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(name)); }
};

// Steps run by a timer of this thread, which fires inside the system's tracking loop too.
struct TimedSteps {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    static TimedSteps* current;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current && current->next < current->steps.size()) current->steps[current->next++]();
    }
};
TimedSteps* TimedSteps::current = nullptr;

}  // namespace

TEST_F(ScrollBarSkinFixture, BarsAreDarkInTheDarkThemeAndTheSystemsInTheLightOne) {
    ExpectBars(false, "before any switch");
    Save(L"ScrollBarsLight.png");
    Theme(true);
    ExpectBars(true, "dark");
    Save(L"ScrollBarsDark.png");
    // Repainted by the system (its frame, its content) it stays dark.
    for (const Target& t : targets)
        ::RedrawWindow(t.window, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestSupport::PumpFor(100);
    ExpectBars(true, "dark after a redraw");
    Theme(false);
    ExpectBars(false, "light again");
}

TEST_F(ScrollBarSkinFixture, ClickWheelAndDragStillScrollAndTheBarStaysDark) {
    Theme(true);
    for (const Target& t : targets) {
        SCOPED_TRACE(std::wstring(t.name).c_str());
        // A click on the lower arrow.
        SCROLLBARINFO info = t.Info();
        const int start = t.Position();
        POINT arrow = {(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                       info.rcScrollBar.bottom - ::GetSystemMetrics(SM_CYVSCROLL) / 2};
        MouseAt(arrow, MOUSEEVENTF_LEFTDOWN);
        MouseAt(arrow, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return t.Position() > start; }, 3000)) << "the arrow scrolls";
        TestSupport::PumpFor(100);
        ExpectBars(true, "after the arrow");

        // The wheel over the window.
        ::SetFocus(t.window);
        RECT rc;
        ::GetWindowRect(t.window, &rc);
        const int beforeWheel = t.Position();
        MouseAt({(rc.left + info.rcScrollBar.left) / 2, (rc.top + rc.bottom) / 2}, MOUSEEVENTF_WHEEL,
                static_cast<DWORD>(-WHEEL_DELTA));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return t.Position() > beforeWheel; }, 3000)) << "the wheel scrolls";
        TestSupport::PumpFor(100);
        ExpectBars(true, "after the wheel");

        // The thumb dragged down, the bar read while the drag goes on.
        info = t.Info();
        const int beforeDrag = t.Position();
        POINT thumb = {(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                       info.rcScrollBar.top + (info.xyThumbTop + info.xyThumbBottom) / 2};
        Brightness during[2];
        int duringPosition = -1;
        TimedSteps drag;
        drag.steps = {[&] {
                          MouseAt({thumb.x, thumb.y + 30}, MOUSEEVENTF_MOVE);
                      },
                      [&] {
                          MouseAt({thumb.x, thumb.y + 60}, MOUSEEVENTF_MOVE);
                      },
                      [&] {
                          during[0] = Measure(t);
                          duringPosition = t.Position();
                      },
                      [&] {
                          MouseAt({thumb.x, thumb.y + 62}, MOUSEEVENTF_MOVE);
                      },
                      [&] { during[1] = Measure(t); },
                      [&] {
                          MouseAt({thumb.x, thumb.y + 62}, MOUSEEVENTF_LEFTUP);
                      }};
        TimedSteps::current = &drag;
        UINT_PTR timer = ::SetTimer(NULL, 0, 80, &TimedSteps::Tick);
        MouseAt(thumb, MOUSEEVENTF_LEFTDOWN);
        const bool done = TestSupport::PumpUntil([&] { return drag.next == drag.steps.size(); }, 5000);
        ::KillTimer(NULL, timer);
        TimedSteps::current = nullptr;
        if (!done) MouseAt(thumb, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(done);
        TestSupport::PumpFor(100);
        EXPECT_GT(duringPosition, beforeDrag) << "the drag scrolls while it goes on";
        EXPECT_GT(t.Position(), beforeDrag);
        for (const Brightness& b : during) {
            EXPECT_LT(b.track, 60) << "the track while dragging";
            EXPECT_LT(b.thumb, 140) << "the thumb while dragging";
        }
        ExpectBars(true, "after the drag");
    }
    Save(L"ScrollBarsDarkScrolled.png");
}
