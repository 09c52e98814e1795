// The parts of the compiler COM support that a support library provides: error raising and the
// string conversions used by _bstr_t.
#include <afx.h>
// comdef.h has an inline _com_issue_error; this module defines the out-of-line one that comutil.h declares.
#define _com_issue_error _com_issue_error_inline
#include <comdef.h>
#undef _com_issue_error

void WINAPI _com_issue_error(HRESULT hr) { __mingw_com_error_handler(hr, NULL); }

void WINAPI _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid) {
    IErrorInfo* perrinfo = NULL;
    if (punk != NULL) {
        ISupportErrorInfo* psei = NULL;
        if (SUCCEEDED(punk->QueryInterface(IID_ISupportErrorInfo, (void**)&psei)) && psei != NULL) {
            if (psei->InterfaceSupportsErrorInfo(riid) == S_OK) {
                if (::GetErrorInfo(0, &perrinfo) != S_OK) perrinfo = NULL;
            }
            psei->Release();
        }
    }
    // The handler takes the reference to the error object.
    __mingw_com_error_handler(hr, perrinfo);
}

namespace _com_util {

BSTR WINAPI ConvertStringToBSTR(const char* pSrc) {
    if (pSrc == NULL) return NULL;
    int n = ::MultiByteToWideChar(CP_ACP, 0, pSrc, -1, NULL, 0);
    if (n <= 0) return NULL;
    BSTR b = ::SysAllocStringLen(NULL, (UINT)(n - 1));
    if (b == NULL) { _com_issue_error(E_OUTOFMEMORY); return NULL; }
    ::MultiByteToWideChar(CP_ACP, 0, pSrc, -1, b, n);
    return b;
}

char* WINAPI ConvertBSTRToString(BSTR pSrc) {
    if (pSrc == NULL) return NULL;
    int len = (int)::SysStringLen(pSrc);
    int n = ::WideCharToMultiByte(CP_ACP, 0, pSrc, len, NULL, 0, NULL, NULL);
    char* p = new (std::nothrow) char[(size_t)n + 1];
    if (p == NULL) { _com_issue_error(E_OUTOFMEMORY); return NULL; }
    if (n) ::WideCharToMultiByte(CP_ACP, 0, pSrc, len, p, n, NULL, NULL);
    p[n] = 0;
    return p;
}

}  // namespace _com_util
