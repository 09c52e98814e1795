#pragma once
// Plain Unicode text (CF_UNICODETEXT) on the clipboard.
#include <afx.h>

// Puts a movable memory block holding a zero-terminated UTF-16 text on the clipboard; on success the clipboard
// owns the block. Failures are shown in a message box; the clipboard is always closed again.
[[nodiscard]] HRESULT SetClipboardText(HGLOBAL memory, HWND owner);
// Copies byteCount bytes of UTF-16 text (a zero terminator is added) to the clipboard; E_FAIL for 0 bytes.
// Failures are logged; a block that the clipboard did not take is freed.
[[nodiscard]] HRESULT CopyDataToClipboard(const void* data, int byteCount, UINT unusedFormat, HWND owner);
// Copies the text to the clipboard; an empty text is copied as a single blank.
[[nodiscard]] HRESULT CopyTextToClipboard(const CString& text, HWND owner);
