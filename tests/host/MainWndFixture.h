#pragma once
// The host's main window as a user meets it: shown, in the foreground, driven by real key presses and mouse
// clicks (SendInput) through the application's own message filter, as its message loop runs them.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <string>
#include <vector>
#include "ConfigDataMgr.h"
#include "CustomListWnd.h"
#include "FileListCtrl.h"
#include "MainWnd.h"
#include "Settler.h"
#include "TestSupport.h"

namespace HostWindow {

// Runs this thread's messages as the application's loop does (its pre-translation first) until pred holds.
inline bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            if (!AfxGetApp()->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (pred())
            return true;
        if (GetTickCount64() >= deadline)
            return pred();
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// Key presses as the keyboard makes them: each chord's keys go down in order and come up in reverse.
inline void PressChord(const std::vector<WORD>& keys)
{
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        down.ki.wScan = WORD(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.push_back(down);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *it;
        up.ki.wScan = WORD(::MapVirtualKeyW(*it, MAPVK_VK_TO_VSC));
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    ::SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
    PumpUntil(
        [] {
            return !(::GetAsyncKeyState(VK_MENU) & 0x8000) && !(::GetAsyncKeyState(VK_SHIFT) & 0x8000) &&
                   !(::GetAsyncKeyState(VK_CONTROL) & 0x8000);
        },
        2000);
    PumpFor(60);
}

inline void Press(WORD key)
{
    PressChord({key});
}

// Types text as Unicode key strokes.
inline void Type(const std::wstring& text)
{
    std::vector<INPUT> input;
    for (wchar_t c : text) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        input.push_back(down);
        input.push_back(up);
    }
    ::SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
    PumpFor(100);
}

// A left click at a point of a window's client area.
inline void ClickAt(HWND window, POINT point, bool twice = false)
{
    // Two single clicks never make a double click.
    static ULONGLONG lastClick = 0;
    const ULONGLONG apart = ::GetDoubleClickTime() + 50;
    if (GetTickCount64() - lastClick < apart)
        PumpFor(DWORD(apart - (GetTickCount64() - lastClick)));
    ::ClientToScreen(window, &point);
    ::SetCursorPos(point.x, point.y);
    PumpFor(30);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof(INPUT));
    if (twice)
        ::SendInput(2, input, sizeof(INPUT));
    PumpUntil([] { return !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000); }, 2000);
    PumpFor(60);
    lastClick = GetTickCount64();
}

inline void ClickCentre(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    ClickAt(window, {client.right / 2, client.bottom / 2});
}

class CMainWndFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        wnd = new CMainWnd;
        ASSERT_TRUE(wnd->CreateMainWindow(config, true));
        hwnd = wnd->GetSafeHwnd();
        AfxGetApp()->m_pMainWnd = wnd;
        wnd->ShowWindow(SW_SHOWNORMAL);
        wnd->UpdateWindow();
        ::SetForegroundWindow(hwnd);
        PumpUntil([this] { return ::GetForegroundWindow() == hwnd; }, 2000);
        PumpFor(100);
    }
    void TearDown() override
    {
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    HWND Item(int id) const { return ::GetDlgItem(hwnd, id); }
    CCustomListWnd* List() const { return dynamic_cast<CCustomListWnd*>(wnd->FileList()); }
    CFileListCtrl* Grid() const { return List() ? dynamic_cast<CFileListCtrl*>(List()->GetListCtrl()) : nullptr; }
    std::wstring Status() const { return wnd->StatusText(); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    // Waits for the running search to end (its end reaches the window by a posted message).
    bool WaitForIdle(DWORD timeoutMs = 20000)
    {
        return PumpUntil([this] { return Enabled(IDOK) && !Enabled(IDCANCEL); }, timeoutMs);
    }
    // The window whose keyboard focus is within the given control (an edit inside a combo counts).
    bool FocusIn(int id) const
    {
        HWND focus = ::GetFocus();
        HWND control = Item(id);
        return focus && control && (focus == control || ::IsChild(control, focus));
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    CMainWnd* wnd = nullptr;
    HWND hwnd = nullptr;
};

} // namespace HostWindow

namespace HostWindow {

// A sequence of key events sent at once (a menu's own loop reads what follows the key that opened it).
struct KeyEvent {
    WORD key;
    bool up;
};

inline void SendKeys(const std::vector<KeyEvent>& events)
{
    std::vector<INPUT> input;
    for (const KeyEvent& e : events) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = e.key;
        i.ki.wScan = WORD(::MapVirtualKeyW(e.key, MAPVK_VK_TO_VSC));
        i.ki.dwFlags = e.up ? KEYEVENTF_KEYUP : 0;
        input.push_back(i);
    }
    ::SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
}

} // namespace HostWindow
