// View > Dark theme and Light theme: chosen from the menu by keys, kept for the next start.
#include "MainWndFixture.h"
#include <algorithm>
#include <cmath>
#include <map>

using namespace HostWindow;

namespace {

// IsKindOf also accepts a manager derived from the dark one. There is no matching test for light:
// in this file light simply means that this gives false.
bool DarkIsOn()
{
    return CBCGPVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CBCGPVisualManagerDark)) != FALSE;
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright the eye sees it. Black gives 0 and white 1. For the limits used below, a grey of 188
// comes out just above 0.5 and a grey of 89 just under 0.1.
double Luminance(COLORREF c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// Takes the lighter colour as the dividend, so the order of the arguments does not matter. Equal
// colours give 1, black against white (1 + 0.05) / (0 + 0.05) = 21.
double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A part of the screen as drawn: its commonest colour is the background, the pixel that stands out most from
// it the text's.
struct Strip {
    // Black with a contrast of 0 means nothing was read. An area that was read has a contrast of
    // at least 1, even when it is one flat colour.
    COLORREF back = 0;
    double textContrast = 0;
};

// Both rectangles are in screen coordinates. The frame must be that of the window the shot was
// taken of, because subtracting its corner is what turns a screen point into a pixel of the image.
Strip ReadStrip(const TestSupport::Image& shot, const RECT& frame, const RECT& area)
{
    std::map<COLORREF, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[shot.At(x - frame.left, y - frame.top)];
    Strip strip;
    int most = 0;
    // The map is ordered by colour and the comparison is strict, so of two equally common colours
    // the one with the lower value is taken.
    for (const auto& [color, count] : counts)
        if (count > most) {
            most = count;
            strip.back = color;
        }
    // Smoothed edges of letters blend into the background and have less contrast than the strokes,
    // so the maximum finds the strokes. The background itself takes part with a contrast of 1.
    for (const auto& entry : counts)
        strip.textContrast = std::max(strip.textContrast, Contrast(entry.first, strip.back));
    return strip;
}

// #32768 is the window class the system gives to every popup menu.
bool MenuOpen()
{
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    return menu && ::IsWindowVisible(menu);
}

// What a timer saw of the menu open in the menu's own loop.
struct OpenMenu {
    // Set by the test before the timer starts. The record is global because a timer procedure gets
    // no pointer of the caller's.
    HMENU expected = nullptr;
    // Ticks on which no menu was visible yet.
    int tries = 0;
    // Also set when the timer gave up, so the test has to look at the other fields to know that a
    // menu was seen.
    bool done = false;
    bool isExpected = false;
    Strip items;
} g_openMenu;

// Called when the menu's loop dispatches the timer message, and so on the thread that owns the
// menu. Ticks that arrive after the work is done and before the timer is killed return at once.
void CALLBACK LookAtOpenMenu(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_openMenu.done)
        return;
    HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup)) {
        // Gives up on the 30th miss, about 3 seconds at 100 ms a tick, which is inside the 5
        // seconds the test pumps for.
        g_openMenu.done = ++g_openMenu.tries >= 30;
        return;
    }
    g_openMenu.isExpected = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) == g_openMenu.expected;
    RECT popupRect;
    ::GetWindowRect(popup, &popupRect);
    TestSupport::Image shot = TestSupport::CaptureWindow(popup);
    // Leaves out 3 pixels on each side, so that the menu's border is not taken for text that
    // stands out.
    RECT inner = popupRect;
    ::InflateRect(&inner, -3, -3);
    TestSupport::SavePng(shot, TestSupport::PngPath(L"host-file-menu-dark.png"));
    // An empty shot leaves the contrast at 0, and the test's demand for 4.5 then fails.
    if (!shot.Empty())
        g_openMenu.items = ReadStrip(shot, popupRect, inner);
    // Set before the menu is ended: ending it lets the test's pump return, and that pump looks at
    // this flag.
    g_openMenu.done = true;
    ::EndMenu();
}

class MainWndThemeTest : public CMainWndFixture {
protected:
    // The visual manager is one for the whole process. A test that stops halfway in the dark theme
    // would hand it to the next one, and both tests start by expecting light.
    void TearDown() override
    {
        CMainWndFixture::TearDown();
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    }
    // By command, the search goes down into the submenus, so items of View are found from the menu
    // bar.
    UINT MenuState(UINT command) const { return ::GetMenuState(::GetMenu(hwnd), command, MF_BYCOMMAND); }
    // The menu bar and the status line as the screen shows them.
    void ReadBarAndStatus(Strip& bar, Strip& status) const
    {
        // Gives the windows time to repaint after a change of theme before the screen is read.
        PumpFor(200);
        TestSupport::Image shot = TestSupport::CaptureWindow(hwnd);
        ASSERT_FALSE(shot.Empty());
        RECT frame;
        ::GetWindowRect(hwnd, &frame);
        MENUBARINFO info = {};
        info.cbSize = sizeof(info);
        // Item 0 stands for the whole bar, and its rectangle comes in screen coordinates as
        // ReadStrip wants it.
        ASSERT_TRUE(::GetMenuBarInfo(hwnd, OBJID_MENU, 0, &info));
        bar = ReadStrip(shot, frame, info.rcBar);
        RECT line;
        ::GetWindowRect(Item(CMainWnd::kStatusId), &line);
        ASSERT_GT(line.bottom - line.top, 4);
        status = ReadStrip(shot, frame, line);
    }
};

} // namespace

TEST_F(MainWndThemeTest, TheViewMenuSwitchesTheThemeAndTheNextStartKeepsIt)
{
    ASSERT_FALSE(DarkIsOn());
    EXPECT_TRUE(MenuState(CMainWnd::kLightThemeCommand) & MF_CHECKED);
    // Each pair is a key and whether it goes up. Alt is held only around V, which opens View; D
    // then picks the item inside the open menu.
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'D', false}, {'D', true}});
    ASSERT_TRUE(PumpUntil([] { return DarkIsOn(); }, 3000));
    EXPECT_TRUE(MenuState(CMainWnd::kDarkThemeCommand) & MF_CHECKED);
    EXPECT_FALSE(MenuState(CMainWnd::kLightThemeCommand) & MF_CHECKED);
    // The window's own background follows.
    PumpFor(200);
    TestSupport::Image shot = TestSupport::CaptureWindow(hwnd);
    ASSERT_FALSE(shot.Empty());
    RECT label;
    ::GetWindowRect(Item(CMainWnd::kNamesLabelId), &label);
    RECT frame;
    ::GetWindowRect(hwnd, &frame);
    // Three pixels left of the label, so that the colour is the window's own and not the label's.
    const COLORREF back = shot.At(label.left - frame.left - 3, label.top - frame.top + 2);
    // The three channels together stay under 330, an average under 110.
    EXPECT_LT(GetRValue(back) + GetGValue(back) + GetBValue(back), 3 * 110);

    // A new start over the same settings comes up dark, before anything is drawn.
    ::DestroyWindow(hwnd);
    // Back to light first, so that the dark seen below can come only from the stored settings.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    wnd = new CMainWnd;
    ASSERT_TRUE(wnd->CreateMainWindow(config, true));
    hwnd = wnd->GetSafeHwnd();
    // Asked before ShowWindow, since the theme has to be there when the window first paints.
    EXPECT_TRUE(DarkIsOn());
    EXPECT_TRUE(MenuState(CMainWnd::kDarkThemeCommand) & MF_CHECKED);
    wnd->ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd);
    PumpFor(200);
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'L', false}, {'L', true}});
    ASSERT_TRUE(PumpUntil([] { return !DarkIsOn(); }, 3000));
}

TEST_F(MainWndThemeTest, TheMenuBarAndTheStatusLineFollowTheThemeAndKeepTheirKeys)
{
    Strip bar, status;
    ReadBarAndStatus(bar, status);
    EXPECT_GT(Luminance(bar.back), 0.5);
    EXPECT_GT(Luminance(status.back), 0.5);

    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'D', false}, {'D', true}});
    ASSERT_TRUE(PumpUntil([] { return DarkIsOn(); }, 3000));
    ReadBarAndStatus(bar, status);
    EXPECT_LT(Luminance(bar.back), 0.1);
    EXPECT_GE(bar.textContrast, 4.5);
    EXPECT_LT(Luminance(status.back), 0.1);
    EXPECT_GE(status.textContrast, 4.5);
    // Every item keeps its id.
    HMENU menuBar = ::GetMenu(hwnd);
    // Menus are taken by position here: 0 is File and 1 is View, whose last item must be the dark
    // theme.
    HMENU view = ::GetSubMenu(menuBar, 1);
    EXPECT_EQ(UINT(CMainWnd::kDarkThemeCommand), ::GetMenuItemID(view, ::GetMenuItemCount(view) - 1));

    // Alt+F still opens File, and its menu is dark too. The menu's own loop runs until it closes: a timer
    // looks at it from within that loop, then closes it.
    g_openMenu = {};
    g_openMenu.expected = ::GetSubMenu(menuBar, 0);
    // Without a window the system picks the timer's id, which KillTimer needs afterwards.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, LookAtOpenMenu);
    SendKeys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}});
    PumpUntil([] { return g_openMenu.done; }, 5000);
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(g_openMenu.done);
    EXPECT_TRUE(g_openMenu.isExpected);
    EXPECT_LT(Luminance(g_openMenu.items.back), 0.1);
    EXPECT_GE(g_openMenu.items.textContrast, 4.5);
    // The next keys must not reach a menu that is still closing.
    ASSERT_TRUE(PumpUntil([] { return !MenuOpen(); }, 3000));

    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'L', false}, {'L', true}});
    ASSERT_TRUE(PumpUntil([] { return !DarkIsOn(); }, 3000));
    ReadBarAndStatus(bar, status);
    EXPECT_GT(Luminance(bar.back), 0.5);
    EXPECT_GE(bar.textContrast, 4.5);
    EXPECT_GT(Luminance(status.back), 0.5);
    EXPECT_GE(status.textContrast, 4.5);
    // The system draws its own menu again.
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // TRUE makes the 0 a position, so this asks about the first item of the bar.
    ASSERT_TRUE(::GetMenuItemInfoW(menuBar, 0, TRUE, &info));
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
}
