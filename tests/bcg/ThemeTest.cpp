// The theme: the current visual manager, its colours and brushes, the change message, colour helpers
// and the global data.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

namespace {

// Counts the theme change messages a top-level window receives.
class CThemeWatcher : public CWnd {
public:
    // A popup with no parent is a top-level window, and without WS_VISIBLE it stays off the
    // screen. A watcher must exist before the theme is switched, or it misses the message.
    CThemeWatcher() {
        CreateEx(0, AfxRegisterWndClass(0), _T("theme watcher"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
    }
    // The window goes while the object is still a CThemeWatcher, so the CWnd destructor finds no
    // live window left to destroy.
    ~CThemeWatcher() override { DestroyWindow(); }
    int m_nChanges = 0;
    CString m_strThemeSeen;

protected:
    // The class name is read during the call and kept, not looked up later by the test, so the
    // result shows whether the manager was replaced before the message went out.
    afx_msg LRESULT OnChange(WPARAM, LPARAM) {
        ++m_nChanges;
        // The new manager is in place when the message arrives.
        m_strThemeSeen = CString(CBCGPVisualManager::GetInstance()->GetRuntimeClass()->m_lpszClassName);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The number of a registered message is known at run time and sits in a variable, which is why
// ON_REGISTERED_MESSAGE is used and not ON_MESSAGE with its constant.
BEGIN_MESSAGE_MAP(CThemeWatcher, CWnd)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChange)
END_MESSAGE_MAP()

COLORREF BrushColor(CBrush& brush) {
    // If the handle is null or not a brush, GetObjectW leaves the structure as it is, so the zeros
    // here make the answer black, RGB(0, 0, 0).
    LOGBRUSH lb = {};
    ::GetObjectW(brush.GetSafeHandle(), sizeof(lb), &lb);
    return lb.lbColor;
}

class ThemeTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so a test that ends in the dark theme, even
    // after a failed assertion, must not pass it on to the next one.
    void TearDown() override { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
};

TEST_F(ThemeTest, LightThemeIsTheDefaultAndFollowsTheSystemColours) {
    CBCGPVisualManager::DestroyInstance();
    // GetInstanceIfAny reports what exists and creates nothing; GetInstance, called next, creates
    // the manager on demand. Swapping the two calls would make this check fail.
    EXPECT_EQ(nullptr, CBCGPVisualManager::GetInstanceIfAny());
    CBCGPVisualManager* vm = CBCGPVisualManager::GetInstance();
    ASSERT_NE(nullptr, vm);
    EXPECT_STREQ("CBCGPVisualManager", vm->GetRuntimeClass()->m_lpszClassName);
    EXPECT_FALSE(vm->IsDarkTheme());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), vm->GetWindowColor());
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), vm->GetDlgBackColor());
    // Colour and brush are compared with each other, as painting code may use either and both must
    // give the same shade.
    EXPECT_EQ(vm->GetWindowColor(), BrushColor(vm->GetBackgroundBrush(NULL)));
    EXPECT_EQ(vm->GetDlgBackColor(), BrushColor(vm->GetDlgBackBrush(NULL)));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), globalData.clrWindowText);
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), globalData.clrGrayedText);
    EXPECT_FALSE(CBCGPDrawManager::IsDarkColor(vm->GetWindowColor()));
}

TEST_F(ThemeTest, DarkThemeSwitchNotifiesTopLevelWindowsOnceAndAdaptsColours) {
    CThemeWatcher watcher;
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    // Exactly one: a switch that notified twice would make windows rebuild their theme data twice.
    EXPECT_EQ(1, watcher.m_nChanges);
    EXPECT_EQ(CString(_T("CBCGPVisualManagerDark")), watcher.m_strThemeSeen);

    CBCGPVisualManager* vm = CBCGPVisualManager::GetInstance();
    EXPECT_STREQ("CBCGPVisualManagerDark", vm->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(vm->IsDarkTheme());
    EXPECT_TRUE(vm->IsKindOf(RUNTIME_CLASS(CBCGPVisualManager)));
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(vm->GetWindowColor()));
    // The brushes are checked apart from the colours, because a brush kept from the light theme
    // would still paint light while GetWindowColor already answers dark.
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(BrushColor(vm->GetBackgroundBrush(NULL))));
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(BrushColor(vm->GetDlgBackBrush(NULL))));
    // Text stays readable on the dark background.
    EXPECT_FALSE(CBCGPDrawManager::IsDarkColor(globalData.clrWindowText));
    EXPECT_FALSE(CBCGPDrawManager::IsDarkColor(globalData.clrBarText));
    EXPECT_FALSE(CBCGPDrawManager::IsDarkColor(vm->GetHighlightTextColor()));
    // globalData holds its own set of colours, so the switch has to refresh it as well as replace
    // the manager.
    EXPECT_EQ(vm->GetWindowColor(), globalData.clrWindow);

    // Back to the light theme: one more message, system colours again.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    // The counter is not reset between the switches: one message for dark plus one for light gives
    // 2.
    EXPECT_EQ(2, watcher.m_nChanges);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), globalData.clrWindowText);
    EXPECT_FALSE(CBCGPVisualManager::GetInstance()->IsDarkTheme());
}

TEST_F(ThemeTest, AnUnknownClassFallsBackToTheLightTheme) {
    // CObject has run-time class information but does not derive from CBCGPVisualManager, so it
    // cannot serve as a manager. GetInstance still has to return a usable object.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CObject));
    EXPECT_STREQ("CBCGPVisualManager", CBCGPVisualManager::GetInstance()->GetRuntimeClass()->m_lpszClassName);
}

TEST_F(ThemeTest, DialogFillUsesTheDialogBackground) {
    for (CRuntimeClass* rtc : {RUNTIME_CLASS(CBCGPVisualManager), RUNTIME_CLASS(CBCGPVisualManagerDark)}) {
        CBCGPVisualManager::SetDefaultManager(rtc);
        CBCGPVisualManager* vm = CBCGPVisualManager::GetInstance();
        HDC screen = ::GetDC(NULL);
        HDC mem = ::CreateCompatibleDC(screen);
        // The bitmap is made from the screen DC, since a new memory DC holds a monochrome bitmap
        // and one compatible with it could not store the colours.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, 20, 20);
        ::ReleaseDC(NULL, screen);
        // The previous bitmap is kept to be selected back before the clean-up: a bitmap cannot be
        // deleted while a DC holds it.
        HGDIOBJ old = ::SelectObject(mem, bmp);
        vm->OnFillDialog(CDC::FromHandle(mem), NULL, CRect(0, 0, 20, 20));
        // One pixel in the middle is enough for a plain fill. The tolerance of 2 allows for small
        // rounding in the display's colour format.
        EXPECT_TRUE(TestSupport::ColorNear(vm->GetDlgBackColor(), ::GetPixel(mem, 10, 10), 2)) << rtc->m_lpszClassName;
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
    }
}

TEST(DrawManagerTest, ColourHelpers) {
    // The greys 120 and 128 place the border between dark and light. Pure blue counts as dark and
    // yellow as light although both have channels at 255, so the brightest channel alone does not
    // decide.
    struct {
        COLORREF clr;
        bool dark;
    } cases[] = {{RGB(0, 0, 0), true},         {RGB(255, 255, 255), false}, {RGB(30, 30, 30), true},
                 {RGB(240, 240, 240), false},  {RGB(0, 0, 255), true},      {RGB(255, 255, 0), false},
                 {RGB(128, 128, 128), false},  {RGB(120, 120, 120), true}};
    // The double negation turns the BOOL into a bool for the comparison. In hexadecimal a COLORREF
    // prints blue first: RGB(0, 0, 255) shows as ff0000.
    for (auto& c : cases) EXPECT_EQ(c.dark, !!CBCGPDrawManager::IsDarkColor(c.clr)) << std::hex << c.clr;

    COLORREF base = RGB(200, 100, 50);
    COLORREF darker = CBCGPDrawManager::ColorMakeDarker(base, 0.1, 0);
    EXPECT_LT(CBCGPDrawManager::GetLuminance(darker), CBCGPDrawManager::GetLuminance(base));
    // The ends of the range are exact: 0.0 changes nothing and 1.0 gives black.
    EXPECT_EQ(base, CBCGPDrawManager::ColorMakeDarker(base, 0.0, 0));
    EXPECT_EQ(RGB(0, 0, 0), CBCGPDrawManager::ColorMakeDarker(base, 1.0, 0));
    EXPECT_GT(CBCGPDrawManager::GetLuminance(CBCGPDrawManager::ColorMakeLighter(base, 0.3)),
              CBCGPDrawManager::GetLuminance(base));
    // The last argument is the share of the first colour: 200 * 0.5 + 0 * 0.5 = 100. With 1.0,
    // below, the second colour has no part in the result.
    EXPECT_EQ(RGB(100, 100, 100), CBCGPDrawManager::MixColors(RGB(200, 200, 200), RGB(0, 0, 0), 0.5));
    EXPECT_EQ(RGB(10, 20, 30), CBCGPDrawManager::MixColors(RGB(10, 20, 30), RGB(90, 90, 90), 1.0));
}

TEST(DrawManagerTest, HighlightRectLightensAndKeepsTransparentPixels) {
    HDC screen = ::GetDC(NULL);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 20, 10);
    ::ReleaseDC(NULL, screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    // RECT excludes its right and bottom edges, so the halves meet without overlap: columns 0 to 9
    // are grey and 10 to 19 green.
    RECT left = {0, 0, 10, 10}, right = {10, 0, 20, 10};
    HBRUSH b1 = ::CreateSolidBrush(RGB(100, 100, 100)), b2 = ::CreateSolidBrush(RGB(0, 255, 0));
    ::FillRect(mem, &left, b1);
    ::FillRect(mem, &right, b2);
    CBCGPDrawManager dm(*CDC::FromHandle(mem));
    // 150 is a percentage above 100, so the grey must rise above its 100 per channel. The last
    // argument names the colour to leave alone, here that of the right half.
    EXPECT_TRUE(dm.HighlightRect(CRect(0, 0, 20, 10), 150, RGB(0, 255, 0)));
    COLORREF lit = ::GetPixel(mem, 5, 5);
    EXPECT_GT(GetRValue(lit), 100);
    EXPECT_EQ(RGB(0, 255, 0), ::GetPixel(mem, 15, 5)) << "the transparent colour stays";
    // The gradient covers both halves. With FALSE it runs from left to right, so column 0 is
    // darker than column 19 in the same row.
    dm.FillGradient(CRect(0, 0, 20, 10), RGB(0, 0, 0), RGB(255, 255, 255), FALSE);
    EXPECT_LT(GetRValue(::GetPixel(mem, 0, 5)), GetRValue(::GetPixel(mem, 19, 5)));
    ::SelectObject(mem, old);
    ::DeleteObject(b1);
    ::DeleteObject(b2);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}

TEST(GlobalDataTest, FontsWindowClassesDpiAndAccessibility) {
    ASSERT_NE(nullptr, globalData.fontRegular.GetSafeHandle());
    LOGFONT lf = {};
    ::GetObjectW(globalData.fontRegular.GetSafeHandle(), sizeof(lf), &lf);
    LOGFONT lfMenu = lf;
    // A negative height asks for the character height, a positive one for the cell height. The
    // sign must survive, hence the checks for -17 and not 17.
    lfMenu.lfHeight = -17;
    wcscpy_s(lfMenu.lfFaceName, L"Tahoma");
    EXPECT_TRUE(globalData.SetMenuFont(&lfMenu, TRUE));
    EXPECT_TRUE(globalData.m_bMenuFontSetByApp);
    LOGFONT got = {};
    ::GetObjectW(globalData.fontRegular.GetSafeHandle(), sizeof(got), &got);
    EXPECT_EQ(-17, got.lfHeight);
    ::GetObjectW(globalData.fontBold.GetSafeHandle(), sizeof(got), &got);
    EXPECT_EQ(FW_BOLD, got.lfWeight);
    EXPECT_EQ(-17, got.lfHeight);
    // An application font survives a rebuild after a system setting change.
    globalData.UpdateFonts();
    ::GetObjectW(globalData.fontMenu.GetSafeHandle(), sizeof(got), &got);
    EXPECT_EQ(-17, got.lfHeight);
    // NULL gives up the application's font. globalData outlives the test, so without this call
    // later tests would measure with Tahoma.
    EXPECT_TRUE(globalData.SetMenuFont(NULL, TRUE));
    EXPECT_FALSE(globalData.m_bMenuFontSetByApp);

    CString name = globalData.RegisterWindowClass(_T("BcgTestWnd"));
    EXPECT_EQ(CString(_T("BcgTestWnd")), name);
    EXPECT_EQ(name, globalData.RegisterWindowClass(_T("BcgTestWnd"))) << "a second registration is harmless";
    WNDCLASSW wc = {};
    EXPECT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), L"BcgTestWnd", &wc));
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    // A plain CreateWindowExW with the returned name proves that the class has a working window
    // procedure, beyond being listed.
    HWND hwnd = ::CreateWindowExW(0, name, L"x", WS_POPUP, 0, 0, 10, 10, NULL, NULL, AfxGetInstanceHandle(), NULL);
    EXPECT_NE(nullptr, hwnd);
    if (hwnd) ::DestroyWindow(hwnd);

    // MulDiv rounds to the nearest integer: at 96 DPI 25 stays 25, at 120 DPI 31.25 becomes 31, at
    // 144 DPI 37.5 becomes 38.
    EXPECT_EQ(MulDiv(25, globalData.GetDPI(), 96), globalData.ScaleByDPI(25));
    EXPECT_EQ(globalData.ScaleByDPI(25), globalUtils.ScaleByDPI(25));

    globalData.EnableAccessibilitySupport(FALSE);
    // The return value tells whether the event was passed on, so with support switched off it has
    // to be FALSE.
    EXPECT_FALSE(globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF));
    globalData.EnableAccessibilitySupport(TRUE);
    EXPECT_TRUE(globalData.IsAccessibilitySupport());
    EXPECT_TRUE(globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, ::GetDesktopWindow(), OBJID_CLIENT, CHILDID_SELF));
    globalData.EnableAccessibilitySupport(FALSE);
}

TEST(GlobalDataTest, RegisteredMessagesAreDistinctAndValid) {
    // RegisterWindowMessage answers from 0xC000 to 0xFFFF and 0 on failure, so the lower bound
    // also catches a failed registration.
    EXPECT_GE(BCGM_CHANGEVISUALMANAGER, 0xC000u);
    EXPECT_GE(BCGM_ONERASECHILDCONTROLBACKGROUND, 0xC000u);
    EXPECT_NE(BCGM_CHANGEVISUALMANAGER, BCGM_ONERASECHILDCONTROLBACKGROUND);
    // The same string gives the same number throughout the session, so code that knows just the
    // name can handle the message.
    EXPECT_EQ(BCGM_CHANGEVISUALMANAGER, ::RegisterWindowMessageW(L"BCGM_CHANGEVISUALMANAGER"));
}

} // namespace

// A control that draws its own selection asks with its window, the focus state and a disabled flag: the
// light theme, which follows the system colours, answers "none" so that the control takes the system's;
// the dark theme answers its own colours, focused and not.
TEST_F(ThemeTest, OwnDrawnSelectionColoursAreNoneInTheLightThemeAndTheThemesOwnInTheDark) {
    // All 32 bits are set. RGB() leaves the top byte zero, so this value cannot be mistaken for a
    // real colour, not even white.
    const COLORREF none = (COLORREF)-1;
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    CBCGPVisualManager* light = CBCGPVisualManager::GetInstance();
    for (BOOL focused : {TRUE, FALSE}) {
        EXPECT_EQ(none, light->GetHighlightFillColor(NULL, focused, FALSE));
        EXPECT_EQ(none, light->GetHighlightTextColor(NULL, focused, FALSE));
    }
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    CBCGPVisualManager* dark = CBCGPVisualManager::GetInstance();
    for (BOOL focused : {TRUE, FALSE}) {
        // For an enabled control the overload with a window must agree with the one that takes the
        // focus state alone.
        EXPECT_EQ(dark->GetHighlightFillColor(focused), dark->GetHighlightFillColor(NULL, focused, FALSE));
        EXPECT_EQ(dark->GetHighlightTextColor(focused), dark->GetHighlightTextColor(NULL, focused, FALSE));
        EXPECT_NE(none, dark->GetHighlightFillColor(NULL, focused, FALSE));
    }
    EXPECT_NE(dark->GetHighlightFillColor(NULL, TRUE, FALSE), dark->GetHighlightFillColor(NULL, FALSE, FALSE));
    // A disabled control's selection looks as when it has no focus.
    EXPECT_EQ(dark->GetHighlightFillColor(NULL, FALSE, FALSE), dark->GetHighlightFillColor(NULL, TRUE, TRUE));
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}
