/*
 * Converts UTF-16 text in two passes, one to learn the size and one to fill the buffer. Failures
 * are caught and logged in WideToMultiByte, and the CString variants turn its error code into an
 * empty string.
 */
#include "CharConv.h"

#include "ErrorReport.h"

#include <boost/make_shared.hpp>

namespace {
const HRESULT E_CONVERSION = static_cast<HRESULT>(0x80040608);
}

HRESULT WideToMultiByte(UINT codePage, const wchar_t* text, int length, CStringA& out)
{
    if (length < 1) {
        out.Empty();
        return S_OK;
    }
    HRESULT hr = S_OK;
    try {
        // The explicit length means that no terminating zero is counted.
        const int size = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
        if (size == 0)
            ThrowIfFailed(E_CONVERSION, L"Finding string size", __LINE__);
        char* buffer = out.GetBuffer(size);
        const int written = WideCharToMultiByte(codePage, 0, text, length, buffer, size, nullptr, nullptr);
        // Sets the string's length before the check below, so out is a valid string even when that
        // throws.
        out.ReleaseBuffer(written);
        if (written == 0)
            ThrowIfFailed(E_CONVERSION, L"Converting string using code page", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

CStringA ConvertToMultiByte(UINT codePage, const CString& text)
{
    CStringA result;
    if (FAILED(WideToMultiByte(codePage, text.GetString(), text.GetLength(), result)))
        result.Empty();
    return result;
}

CStringA ConvertToUtf8(const CString& text)
{
    return ConvertToMultiByte(CP_UTF8, text);
}
