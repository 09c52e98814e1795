/*
 * Reads texts from windows and popup menus, and polls for conditions without running the message
 * queue. Window texts are fetched in two timed messages, length first and then content, and a
 * failure of either gives an empty string.
 */
#include "TestSupport.h"

namespace TestSupport {

std::wstring WindowText(HWND hwnd, DWORD timeoutMs)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length))
        return std::wstring();
    // One extra character, because WM_GETTEXT counts the terminating null in the buffer size.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                             timeoutMs, &copied))
        return std::wstring();
    // The text may change between the two messages, so the smaller count is used.
    text.resize(static_cast<size_t>(copied) < length ? static_cast<size_t>(copied) : static_cast<size_t>(length));
    return text;
}

std::wstring ItemText(HWND dialog, int id, DWORD timeoutMs)
{
    return WindowText(GetDlgItem(dialog, id), timeoutMs);
}

bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < deadline) {
        if (pred())
            return true;
        Sleep(10);
    }
    // One last look, so a condition met during the final sleep still counts.
    return pred();
}

HMENU MenuOfPopup(HWND popup)
{
    return reinterpret_cast<HMENU>(::SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
}

std::vector<std::wstring> MenuItemTexts(HMENU menu)
{
    std::vector<std::wstring> texts;
    // A null menu gives an empty list, as does a count of -1 for an invalid one.
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        // Item texts longer than 127 characters are cut.
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

} // namespace TestSupport
