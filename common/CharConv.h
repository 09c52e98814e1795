#pragma once
// UTF-16 text to a multi-byte code page.
#include <afx.h>

// Converts length characters of text (no terminating zero) into out. Length below 1 gives an empty out and S_OK.
// Failures are logged and their code returned.
[[nodiscard]] HRESULT WideToMultiByte(UINT codePage, const wchar_t* text, int length, CStringA& out);
// The text in the code page; empty when it cannot be converted.
CStringA ConvertToMultiByte(UINT codePage, const CString& text);
// The text in UTF-8; empty when it cannot be converted.
CStringA ConvertToUtf8(const CString& text);
