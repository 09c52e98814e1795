// The Unicode text now on the clipboard, as the edit commands of the library's boxes leave it ("" when none;
// `unopened` when the clipboard cannot be opened).
#pragma once
#include <afx.h>

namespace ClipboardTest {

inline CString ClipboardText(const wchar_t* unopened = L"")
{
    CString text;
    if (!OpenClipboard(nullptr))
        return unopened;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace ClipboardTest
