// View > Dark theme and Light theme: chosen from the menu by keys, kept for the next start.
#include "MainWndFixture.h"

using namespace HostWindow;

namespace {

bool DarkIsOn()
{
    return CBCGPVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CBCGPVisualManagerDark)) != FALSE;
}

class MainWndThemeTest : public CMainWndFixture {
protected:
    void TearDown() override
    {
        CMainWndFixture::TearDown();
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    }
    UINT MenuState(UINT command) const { return ::GetMenuState(::GetMenu(hwnd), command, MF_BYCOMMAND); }
};

} // namespace

TEST_F(MainWndThemeTest, TheViewMenuSwitchesTheThemeAndTheNextStartKeepsIt)
{
    ASSERT_FALSE(DarkIsOn());
    EXPECT_TRUE(MenuState(CMainWnd::kLightThemeCommand) & MF_CHECKED);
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
    const COLORREF back = shot.At(label.left - frame.left - 3, label.top - frame.top + 2);
    EXPECT_LT(GetRValue(back) + GetGValue(back) + GetBValue(back), 3 * 110);

    // A new start over the same settings comes up dark, before anything is drawn.
    ::DestroyWindow(hwnd);
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    wnd = new CMainWnd;
    ASSERT_TRUE(wnd->CreateMainWindow(config, true));
    hwnd = wnd->GetSafeHwnd();
    EXPECT_TRUE(DarkIsOn());
    EXPECT_TRUE(MenuState(CMainWnd::kDarkThemeCommand) & MF_CHECKED);
    wnd->ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd);
    PumpFor(200);
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'L', false}, {'L', true}});
    ASSERT_TRUE(PumpUntil([] { return !DarkIsOn(); }, 3000));
}
