/*
 * Measures the items of a combo box to size its drop-down list, and joins strings into one text.
 */
#include "ComboHelpers.h"
#include <algorithm>
#include <string>

void AdjustComboDroppedWidth(CComboBox* combo)
{
    if (!combo || !combo->GetSafeHwnd())
        return;
    HWND hwnd = combo->GetSafeHwnd();
    HDC hdc = ::GetDC(hwnd);
    // A fresh DC has the system font, so the combo's own font is selected for measuring; the old
    // one goes back before the DC is released.
    HGDIOBJ old = ::SelectObject(hdc, (HFONT)::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    int widest = 0;
    int count = (int)::SendMessageW(hwnd, CB_GETCOUNT, 0, 0);
    int scrollBar = ::GetSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i < count; ++i) {
        int len = (int)::SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0);
        // A negative length is CB_ERR, and that item is skipped.
        if (len < 0)
            continue;
        // CB_GETLBTEXT also writes a terminating null, hence the extra character.
        std::wstring text((size_t)len + 1, L'\0');
        ::SendMessageW(hwnd, CB_GETLBTEXT, i, (LPARAM)&text[0]);
        SIZE size = {};
        ::GetTextExtentPoint32W(hdc, text.c_str(), len, &size);
        widest = std::max(widest, (int)size.cx + scrollBar);
    }
    SIZE www = {};
    ::GetTextExtentPoint32W(hdc, L"WWW", 3, &www);
    ::SelectObject(hdc, old);
    ::ReleaseDC(hwnd, hdc);
    // A history entry may be thousands of characters long: the list stays within the monitor's work area.
    MONITORINFO monitor = {sizeof(monitor)};
    int width = widest + www.cx;
    if (::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        width = std::min(width, (int)(monitor.rcWork.right - monitor.rcWork.left));
    ::SendMessageW(hwnd, CB_SETDROPPEDWIDTH, width, 0);
}

CString JoinStrings(const std::vector<CString>& items, const CString& separator, bool quote)
{
    CString result;
    for (const CString& item : items) {
        if (!result.IsEmpty())
            result += separator;
        // With separator "," the items a,b and c become "a,b",c when quote is set. Quotes already
        // inside an item are not escaped.
        if (quote && !separator.IsEmpty() && item.Find(separator) >= 0)
            result += L"\"" + item + L"\"";
        else
            result += item;
    }
    return result;
}
