/*
 * Converts text between narrow and wide characters, with the T names chosen by _UNICODE. Classes
 * keep the result for the life of an object, while the macros put it on the caller's stack. In the
 * classes that own their text, the constructor points m_psz at the inner buffer, Init measures the
 * source, moves to the heap when it does not fit and fills it, and the destructor frees a heap
 * block. CA2CAEX and CW2CWEX just pass the caller's pointer on. A null source gives a null m_psz
 * in each class.
 */
#pragma once
// ATL string conversion classes and the USES_CONVERSION macros.
#include <windows.h>
#include <malloc.h>
#include <string.h>
#include <wchar.h>

#ifndef _ATL_CONV_CP
// Define this before the include to change the code page of the one-argument constructors. The A2W
// and W2A macros do not read it and stay on CP_ACP.
#define _ATL_CONV_CP CP_ACP
#endif

namespace ATL {

inline UINT _AtlGetConversionACP() { return CP_ACP; }

// Wide text to narrow in a buffer of the object (or the heap when longer).
template<int t_nBufferLength = 128>
class CW2AEX {
public:
    // m_psz must point at the buffer before Init runs, because Init changes it just for null or
    // long text.
    CW2AEX(LPCWSTR psz) : m_psz(m_szBuffer) { Init(psz, _ATL_CONV_CP); }
    CW2AEX(LPCWSTR psz, UINT nCodePage) : m_psz(m_szBuffer) { Init(psz, nCodePage); }
    // A pointer other than the buffer is a malloc block or NULL, and free accepts both.
    ~CW2AEX() { if (m_psz != m_szBuffer) free(m_psz); }
    operator LPSTR() const { return m_psz; }
    // A copied m_psz would point into the other object's buffer or lead to a second free of the
    // same block.
    CW2AEX(const CW2AEX&) = delete;
    CW2AEX& operator=(const CW2AEX&) = delete;
    LPSTR m_psz;
    char m_szBuffer[t_nBufferLength];

private:
    void Init(LPCWSTR psz, UINT nCodePage) {
        if (psz == NULL) { m_psz = NULL; return; }
        // The length -1 makes the count include the terminator, so "abc" gives 4. With the default
        // buffer, 127 narrow characters still fit and 128 need 129 bytes from the heap.
        int n = ::WideCharToMultiByte(nCodePage, 0, psz, -1, NULL, 0, NULL, NULL);
        if (n > t_nBufferLength) {
            m_psz = (LPSTR)malloc((size_t)n);
            // Without heap memory the inner buffer is used again, and n drops to its size so that
            // the second conversion cannot write past it.
            if (m_psz == NULL) { m_psz = m_szBuffer; n = t_nBufferLength; }
        }
        // A failed measurement, such as an invalid code page, gives an empty string, which callers
        // can tell from the NULL of a null source.
        if (n <= 0) { m_psz[0] = 0; return; }
        if (::WideCharToMultiByte(nCodePage, 0, psz, -1, m_psz, n, NULL, NULL) == 0) m_psz[n - 1] = 0;
    }
};

// Narrow text to wide.
template<int t_nBufferLength = 128>
class CA2WEX {
public:
    CA2WEX(LPCSTR psz) : m_psz(m_szBuffer) { Init(psz, _ATL_CONV_CP); }
    CA2WEX(LPCSTR psz, UINT nCodePage) : m_psz(m_szBuffer) { Init(psz, nCodePage); }
    ~CA2WEX() { if (m_psz != m_szBuffer) free(m_psz); }
    operator LPWSTR() const { return m_psz; }
    CA2WEX(const CA2WEX&) = delete;
    CA2WEX& operator=(const CA2WEX&) = delete;
    LPWSTR m_psz;
    wchar_t m_szBuffer[t_nBufferLength];

private:
    void Init(LPCSTR psz, UINT nCodePage) {
        if (psz == NULL) { m_psz = NULL; return; }
        int n = ::MultiByteToWideChar(nCodePage, 0, psz, -1, NULL, 0);
        if (n > t_nBufferLength) {
            // n counts characters, so the allocation is scaled to bytes here, unlike in the narrow
            // class.
            m_psz = (LPWSTR)malloc((size_t)n * sizeof(wchar_t));
            if (m_psz == NULL) { m_psz = m_szBuffer; n = t_nBufferLength; }
        }
        if (n <= 0) { m_psz[0] = 0; return; }
        if (::MultiByteToWideChar(nCodePage, 0, psz, -1, m_psz, n) == 0) m_psz[n - 1] = 0;
    }
};

// Same width: the text is used as it is (the C forms) or copied (the writable forms).
template<int t_nBufferLength = 128>
class CW2WEX {
public:
    CW2WEX(LPCWSTR psz) : m_psz(m_szBuffer) { Init(psz); }
    CW2WEX(LPCWSTR psz, UINT) : m_psz(m_szBuffer) { Init(psz); }
    ~CW2WEX() { if (m_psz != m_szBuffer) free(m_psz); }
    operator LPWSTR() const { return m_psz; }
    CW2WEX(const CW2WEX&) = delete;
    CW2WEX& operator=(const CW2WEX&) = delete;
    LPWSTR m_psz;
    wchar_t m_szBuffer[t_nBufferLength];

private:
    void Init(LPCWSTR psz) {
        if (psz == NULL) { m_psz = NULL; return; }
        // The terminator is counted in n but written separately below. If malloc fails, n becomes
        // the buffer size and the text is cut, to 127 characters by default.
        size_t n = wcslen(psz) + 1;
        if (n > (size_t)t_nBufferLength) {
            m_psz = (LPWSTR)malloc(n * sizeof(wchar_t));
            if (m_psz == NULL) { m_psz = m_szBuffer; n = t_nBufferLength; }
        }
        memcpy(m_psz, psz, (n - 1) * sizeof(wchar_t));
        m_psz[n - 1] = 0;
    }
};

template<int t_nBufferLength = 128>
class CA2AEX {
public:
    CA2AEX(LPCSTR psz) : m_psz(m_szBuffer) { Init(psz); }
    CA2AEX(LPCSTR psz, UINT) : m_psz(m_szBuffer) { Init(psz); }
    ~CA2AEX() { if (m_psz != m_szBuffer) free(m_psz); }
    operator LPSTR() const { return m_psz; }
    CA2AEX(const CA2AEX&) = delete;
    CA2AEX& operator=(const CA2AEX&) = delete;
    LPSTR m_psz;
    char m_szBuffer[t_nBufferLength];

private:
    void Init(LPCSTR psz) {
        if (psz == NULL) { m_psz = NULL; return; }
        size_t n = strlen(psz) + 1;
        if (n > (size_t)t_nBufferLength) {
            m_psz = (LPSTR)malloc(n);
            if (m_psz == NULL) { m_psz = m_szBuffer; n = t_nBufferLength; }
        }
        memcpy(m_psz, psz, n - 1);
        m_psz[n - 1] = 0;
    }
};

// Stores the caller's pointer without copying, so the source must outlive both this object and any
// pointer taken from it.
template<int t_nBufferLength = 128>
class CA2CAEX {
public:
    CA2CAEX(LPCSTR psz) : m_psz(psz) {}
    CA2CAEX(LPCSTR psz, UINT) : m_psz(psz) {}
    operator LPCSTR() const { return m_psz; }
    LPCSTR m_psz;
};

template<int t_nBufferLength = 128>
class CW2CWEX {
public:
    CW2CWEX(LPCWSTR psz) : m_psz(psz) {}
    CW2CWEX(LPCWSTR psz, UINT) : m_psz(psz) {}
    operator LPCWSTR() const { return m_psz; }
    LPCWSTR m_psz;
};

typedef CW2AEX<> CW2A;
typedef CA2WEX<> CA2W;
typedef CW2WEX<> CW2W;
typedef CA2AEX<> CA2A;
typedef CA2CAEX<> CA2CA;
typedef CW2CWEX<> CW2CW;
#ifdef _UNICODE
// In a Unicode build T text is already wide: the writable forms copy it, the C forms alias it, and
// the narrow forms really convert.
typedef CW2W CW2T;
typedef CW2CW CW2CT;
typedef CW2W CT2W;
typedef CW2CW CT2CW;
typedef CW2A CT2A;
typedef CW2A CT2CA;
typedef CA2W CA2T;
typedef CA2W CA2CT;
typedef CW2W CT2OLE;
typedef CW2CW CT2COLE;
typedef CW2W COLE2T;
typedef CW2CW COLE2CT;
#else
typedef CW2A CW2T;
typedef CW2A CW2CT;
typedef CA2W CT2W;
typedef CA2W CT2CW;
typedef CA2A CT2A;
// Here the narrow C forms alias their source, while CT2CW has to convert and so owns its text.
// Code built both ways should assume the shorter lifetime.
typedef CA2CA CT2CA;
typedef CA2A CA2T;
typedef CA2CA CA2CT;
typedef CA2W CT2OLE;
typedef CA2W CT2COLE;
typedef CW2A COLE2T;
typedef CW2A COLE2CT;
#endif
typedef CA2W CA2OLE;
typedef CA2W CA2COLE;
typedef CW2A COLE2A;
typedef CW2A COLE2CA;
typedef CW2W CW2OLE;
typedef CW2CW COLE2CW;

// nChars is the room in characters including the terminator and must be at least 1, since the last
// place is written on failure. Returning lpw lets the macros work as expressions.
inline LPWSTR AtlA2WHelper(LPWSTR lpw, LPCSTR lpa, int nChars, UINT acp = CP_ACP) {
    lpw[0] = 0;
    if (::MultiByteToWideChar(acp, 0, lpa, -1, lpw, nChars) == 0) lpw[nChars - 1] = 0;
    return lpw;
}
inline LPSTR AtlW2AHelper(LPSTR lpa, LPCWSTR lpw, int nChars, UINT acp = CP_ACP) {
    lpa[0] = 0;
    if (::WideCharToMultiByte(acp, 0, lpw, -1, lpa, nChars, NULL, NULL) == 0) lpa[nChars - 1] = 0;
    return lpa;
}
// The count includes the terminator and is 0 when the conversion fails, which is why the macros
// add one more character.
inline int AtlW2ALength(LPCWSTR lpw) { return ::WideCharToMultiByte(CP_ACP, 0, lpw, -1, NULL, 0, NULL, NULL); }
inline int AtlA2WLength(LPCSTR lpa) { return ::MultiByteToWideChar(CP_ACP, 0, lpa, -1, NULL, 0); }

}  // namespace ATL

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
using namespace ATL;
#endif

// The stack-based macros: valid until the calling function returns.
#ifndef USES_CONVERSION
#define USES_CONVERSION int _convert = 0; (void)_convert
#define USES_CONVERSION_EX USES_CONVERSION
// The alloca must stand in the macro, because memory taken inside a helper function would be gone
// on its return. The argument is evaluated up to four times, so pass a plain variable, and in a
// loop each pass takes more stack. For "abc" the length is 4, so 10 bytes are reserved and 5
// characters offered.
#define A2W(lpa) ((LPCSTR)(lpa) == NULL ? (LPWSTR)NULL : \
    ATL::AtlA2WHelper((LPWSTR)alloca(ATL::AtlA2WLength(lpa) * sizeof(WCHAR) + sizeof(WCHAR)), (lpa), \
                      ATL::AtlA2WLength(lpa) + 1))
#define W2A(lpw) ((LPCWSTR)(lpw) == NULL ? (LPSTR)NULL : \
    ATL::AtlW2AHelper((LPSTR)alloca(ATL::AtlW2ALength(lpw) + 1), (lpw), ATL::AtlW2ALength(lpw) + 1))
#define A2CW(lpa) ((LPCWSTR)A2W(lpa))
#define W2CA(lpw) ((LPCSTR)W2A(lpw))
#ifdef _UNICODE
#define T2A W2A
#define A2T A2W
#define T2CA W2CA
#define A2CT A2CW
// Same-width forms are plain casts that drop const, so a write through the result changes the
// source text.
#define T2W(lp) ((LPWSTR)(LPCWSTR)(lp))
#define W2T(lp) ((LPTSTR)(LPCWSTR)(lp))
#define T2CW(lp) ((LPCWSTR)(lp))
#define W2CT(lp) ((LPCTSTR)(lp))
#else
#define T2W A2W
#define W2T W2A
#define T2CW A2CW
#define W2CT W2CA
#define T2A(lp) ((LPSTR)(LPCSTR)(lp))
#define A2T(lp) ((LPTSTR)(LPCSTR)(lp))
#define T2CA(lp) ((LPCSTR)(lp))
#define A2CT(lp) ((LPCTSTR)(lp))
#endif
#define OLE2T W2T
#define OLE2CT W2CT
#define T2OLE T2W
#define T2COLE T2CW
#define A2OLE A2W
#define OLE2A W2A
#define W2OLE(lp) ((LPOLESTR)(lp))
#define OLE2W(lp) ((LPWSTR)(lp))
// The _EX forms ignore n and measure the text themselves.
#define A2W_EX(lpa, n) A2W(lpa)
#define W2A_EX(lpw, n) W2A(lpw)
#define T2W_EX(lp, n) T2W(lp)
#define W2T_EX(lp, n) W2T(lp)
#define A2T_EX(lp, n) A2T(lp)
#define T2A_EX(lp, n) T2A(lp)
#endif
