// The themed message box answers like MessageBoxW: the button pressed, its texts and caption, Escape,
// task-modal disabling of the thread's windows, the check box option.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

TEST(MessageBoxTest, ReturnsTheButtonPressedForEachStyle) {
    // One row for each style: the button to press, whose id must come back, and the button texts
    // to find. The & is part of the window text and marks the access key.
    struct Case {
        UINT style;
        int press;
        std::vector<std::wstring> buttons;
    } cases[] = {
        {MB_OK, IDOK, {L"OK"}},
        {MB_OKCANCEL, IDCANCEL, {L"OK", L"Cancel"}},
        {MB_YESNO | MB_ICONQUESTION, IDNO, {L"&Yes", L"&No"}},
        {MB_YESNOCANCEL, IDYES, {L"&Yes", L"&No", L"Cancel"}},
        {MB_RETRYCANCEL | MB_ICONHAND, IDRETRY, {L"&Retry", L"Cancel"}},
        {MB_ABORTRETRYIGNORE, IDIGNORE, {L"&Abort", L"&Retry", L"&Ignore"}},
    };
    for (const Case& c : cases) {
        // A new driver for each box, armed before the call, because BCGPMessageBoxIndirect doesn't
        // return until the box is answered.
        ModalDriver driver;
        SeenWindow seen;
        driver.ExpectDialog([&](const SeenWindow& w) {
            // Copied while the box is open, as the checks run after it has closed. Press returns a
            // function, which is then called with this window.
            seen = w;
            ModalDriver::Press(c.press)(w);
        });
        BCGP_MSGBOXPARAMS params;
        params.lpszText = L"Delete the selected files?";
        params.lpszCaption = L"Vantrel";
        params.dwStyle = c.style;
        EXPECT_EQ(c.press, BCGPMessageBoxIndirect(&params)) << std::hex << c.style;
        EXPECT_EQ(L"Vantrel", seen.caption);
        EXPECT_NE(std::wstring::npos, seen.AllText().find(L"Delete the selected files?"));
        for (auto& b : c.buttons) EXPECT_NE(std::wstring::npos, seen.AllText().find(b)) << b;
        // No dialog other than the expected one came up.
        EXPECT_EQ(0u, driver.UnexpectedCount());
    }
}

TEST(MessageBoxTest, EscapeAnswersOnlyWhenTheBoxCanBeCancelled) {
    {
        // A box with only OK answers Escape with IDOK.
        ModalDriver driver;
        // IDCANCEL as a command is what Escape sends in a dialog. It is posted, so the callback
        // returns before the box handles it and closes.
        driver.ExpectDialog([](const SeenWindow& w) { ::PostMessageW(w.hwnd, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(IDOK, BCGPMessageBox(NULL, L"Done", L"Caption", MB_OK));
    }
    {
        // Yes/No has no cancel answer: Escape leaves it open until a button is pressed.
        ModalDriver driver;
        HWND box = NULL;
        bool stillOpen = false;
        driver.ExpectDialog([&](const SeenWindow& w) {
            box = w.hwnd;
            ::SendMessageW(w.hwnd, WM_COMMAND, IDCANCEL, 0);
            // The command was sent, not posted, so the box has finished handling it by now and its
            // state can be read.
            stillOpen = ::IsWindow(w.hwnd) && ::IsWindowVisible(w.hwnd);
            // Without this press the box would stay open and the call below would not return.
            ModalDriver::Press(IDYES)(w);
        });
        EXPECT_EQ(IDYES, BCGPMessageBox(NULL, L"Replace?", L"Caption", MB_YESNO));
        EXPECT_TRUE(stillOpen);
    }
}

TEST(MessageBoxTest, NullCaptionShowsError) {
    ModalDriver driver;
    SeenWindow seen;
    driver.ExpectDialog([&](const SeenWindow& w) {
        seen = w;
        ModalDriver::Press(IDOK)(w);
    });
    // The null caption is the case under test; the text and the style are plain.
    EXPECT_EQ(IDOK, BCGPMessageBox(NULL, L"text", NULL, MB_OK));
    EXPECT_EQ(L"Error", seen.caption);
}

TEST(MessageBoxTest, TaskModalWithoutOwnerDisablesTheThreadsWindowsMeanwhile) {
    CBcgTestHost host;
    ModalDriver driver;
    // Starts as TRUE, so the check for FALSE also fails if the callback never runs.
    BOOL enabledDuring = TRUE;
    driver.ExpectDialog([&](const SeenWindow& w) {
        // Must be read in here: the windows are enabled again by the time the call returns.
        enabledDuring = ::IsWindowEnabled(host.GetSafeHwnd());
        ModalDriver::Press(IDOK)(w);
    });
    BCGP_MSGBOXPARAMS params;
    params.lpszText = L"Unable to open the file";
    params.lpszCaption = L"Application Message";
    // No owner is set, so MB_TASKMODAL is what disables the host, a window of this same thread.
    params.dwStyle = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;
    params.bDrawButtonsBanner = TRUE;
    params.bUseNativeControls = FALSE;
    EXPECT_EQ(IDOK, BCGPMessageBoxIndirect(&params));
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(host.IsWindowEnabled());
}

TEST(MessageBoxTest, OwnedBoxIsOwnedAndCheckBoxStateComesBack) {
    CBcgTestHost host;
    ModalDriver driver;
    HWND owner = NULL;
    driver.ExpectDialog([&](const SeenWindow& w) {
        // Asked while the box exists, since its handle is of no use after the call.
        owner = ::GetWindow(w.hwnd, GW_OWNER);
        // Walks the direct children in z-order and finds the check box by its label, so the test
        // needs no control id.
        for (HWND h = ::GetWindow(w.hwnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            wchar_t text[64] = {};
            ::GetWindowTextW(h, text, 64);
            // BM_CLICK acts like a press and a release, so the box toggles the check itself. It is
            // sent, so that is done before OK is pressed.
            if (wcscmp(text, L"Do not ask again") == 0) ::SendMessageW(h, BM_CLICK, 0, 0);
        }
        ModalDriver::Press(IDOK)(w);
    });
    BCGP_MSGBOXPARAMS params;
    params.hwndOwner = host.GetSafeHwnd();
    params.lpszText = L"Proceed?";
    params.dwStyle = MB_OKCANCEL;
    params.bShowCheckBox = TRUE;
    params.lpszCheckBoxLabel = L"Do not ask again";
    EXPECT_EQ(IDOK, BCGPMessageBoxIndirect(&params));
    EXPECT_EQ(host.GetSafeHwnd(), owner);
    // The state comes back in the structure passed by pointer, so params has to live until the box
    // is closed.
    EXPECT_TRUE(params.bIsChecked);
}

TEST(MessageBoxTest, ThemedBoxIsDrawnInTheDarkThemeToo) {
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    ModalDriver driver;
    COLORREF back = 0;
    driver.ExpectDialog([&](const SeenWindow& w) {
        TestSupport::Image img = TestSupport::CaptureWindow(w.hwnd);
        TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_messagebox_dark.png"));
        RECT rc;
        ::GetClientRect(w.hwnd, &rc);
        // A point close to the client corner, clear of the text and the buttons. It goes to the
        // screen and then relative to the window's corner, because the capture includes the frame.
        POINT pt = {2, 2};
        ::ClientToScreen(w.hwnd, &pt);
        RECT rw;
        ::GetWindowRect(w.hwnd, &rw);
        back = img.At(pt.x - rw.left, pt.y - rw.top);
        ModalDriver::Press(IDNO)(w);
    });
    EXPECT_EQ(IDNO, BCGPMessageBox(NULL, L"Keep the dark theme?", L"Theme", MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(back)) << std::hex << back;
    // The manager is shared by the whole program, so the light one is put back for later tests.
    // The checks above are EXPECT, so a failed one doesn't skip this.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

} // namespace
