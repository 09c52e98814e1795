/*
 * Declares the string class for both character widths and defines inline the parts that must be
 * quick or must see argument types. The operators are thin layers over Append, AppendChar and
 * Compare, and text of the other width is first turned into a temporary of this width. Length
 * reads and the one-character append go through GetData, which steps back from m_pszData to the
 * header, so that pointer has to stand directly behind a CStringData. The formatting templates
 * turn their arguments into an AfxFmtArg array with AfxMakeFmtArg and hand it to the non-template
 * FormatArgs or FormatMessageArgs. AfxHashString supplies the text hash for map keys.
 */
#pragma once
// CStringT: reference-counted strings of char (CStringA) and wchar_t (CStringW, CString).
// A string object is one pointer to its characters; a header before them holds the length,
// the capacity and the reference count. Copies share the buffer until one of them changes it.

#include <windows.h>
#include <oleauto.h>
#include <stdarg.h>
#include <stddef.h>
#include <type_traits>
#include <utility>
#include <algorithm>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif

template<typename BaseType> class CStringT;
typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

// The header sits in the same block as the characters, directly in front of them. Inline members
// such as AppendChar read and write these fields, so a change of layout affects every module that
// includes this header and all of them must be rebuilt together.
struct CStringData {
    long nRefs;        // < 0: locked (not shared)
    int nDataLength;
    int nAllocLength;
    // The text starts where the header ends. With three 4-byte fields on Windows that is 12 bytes
    // into the block. CStringT::GetData does the reverse step, so the two must change together.
    void* data() { return this + 1; }
};

// One argument of a formatting call, kept with its type so that the formatter reads it as stored.
struct AfxFmtArg {
    // The kind says which union member was written; reading a different one would misread the
    // bits. Text is held as a bare pointer, not as a copy, so the caller's argument has to stay
    // alive until the formatting call returns.
    enum Kind { kInt, kUInt, kDouble, kStrA, kStrW, kPtr };
    Kind kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* sa;
        const wchar_t* sw;
        const void* p;
    };
};

// The primary template has no definition, so CStringT compiles only for the two character types
// specialised below. Each names the other as OtherType, which becomes YCHAR and lets one class
// body describe conversions in both directions.
template<typename T> struct AfxStringTraits;
template<> struct AfxStringTraits<wchar_t> { typedef char OtherType; };
template<> struct AfxStringTraits<char> { typedef wchar_t OtherType; };

// Declared before the class because the formatting templates call it. For arguments such as int or
// double no argument-dependent lookup takes place, so the name has to be visible at that point;
// the body comes after the class.
template<typename T> inline AfxFmtArg AfxMakeFmtArg(const T& v);

template<typename BaseType>
class CStringT {
public:
    typedef BaseType XCHAR;
    typedef BaseType* PXSTR;
    typedef const BaseType* PCXSTR;
    typedef typename AfxStringTraits<BaseType>::OtherType YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    CStringT() noexcept;
    CStringT(const CStringT& src) noexcept;
    CStringT(CStringT&& src) noexcept;
    CStringT(PCXSTR psz);          // a MAKEINTRESOURCE value loads that string resource
    CStringT(PCYSTR psz);
    CStringT(PCXSTR pch, int nLength);
    CStringT(PCYSTR pch, int nLength);
    CStringT(XCHAR ch, int nRepeat = 1);
    CStringT(const unsigned char* psz);
    // Explicit, so passing a string of one width where the other is expected does not convert by
    // itself. The assignment and += operators do accept the other width.
    explicit CStringT(const CStringT<YCHAR>& src);
    ~CStringT() noexcept;

    CStringT& operator=(const CStringT& src) noexcept;
    CStringT& operator=(CStringT&& src) noexcept;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(const CStringT<YCHAR>& src);
    CStringT& operator=(XCHAR ch);
    // The cast lets overload resolution do the work: for CStringA a const char* is PCXSTR and is
    // assigned directly, while for CStringW it is PCYSTR and takes the overload for the other
    // width.
    CStringT& operator=(const unsigned char* psz) { return *this = (const char*)psz; }

    CStringT& operator+=(const CStringT& str) { Append(str); return *this; }
    CStringT& operator+=(PCXSTR psz) { Append(psz); return *this; }
    CStringT& operator+=(PCYSTR psz) { Append(CStringT(psz)); return *this; }
    CStringT& operator+=(const CStringT<YCHAR>& str) { Append(CStringT(str)); return *this; }
    CStringT& operator+=(XCHAR ch) { AppendChar(ch); return *this; }
    // A single character has no terminator behind it, so the temporary is built from its address
    // with an explicit length of 1.
    CStringT& operator+=(YCHAR ch) { Append(CStringT(&ch, 1)); return *this; }

    // Access.
    int GetLength() const noexcept { return GetData()->nDataLength; }
    int GetAllocLength() const noexcept { return GetData()->nAllocLength; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty();
    PCXSTR GetString() const noexcept { return m_pszData; }
    // Lets a string be passed where a character pointer is expected. The pointer refers to the
    // string's own buffer, so it must not be kept past a change to the string or its destruction.
    operator PCXSTR() const noexcept { return m_pszData; }
    // The index is used as given, so the caller must keep it from 0 to GetLength(); the last of
    // these reads the terminator.
    XCHAR GetAt(int iChar) const { return m_pszData[iChar]; }
    XCHAR operator[](int iChar) const { return m_pszData[iChar]; }
    void SetAt(int iChar, XCHAR ch);
    void SetString(PCXSTR psz);
    void SetString(PCXSTR psz, int nLength);

    // Buffers.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    void Preallocate(int nLength);
    void FreeExtra();
    PXSTR LockBuffer();
    void UnlockBuffer();
    void Truncate(int nNewLength);

    // Building.
    void Append(PCXSTR psz);
    void Append(PCXSTR psz, int nLength);
    void Append(const CStringT& str);
    // Inline while the buffer is this string's own and has room: a character is a store, not a call into the DLL.
    void AppendChar(XCHAR ch)
    {
        CStringData* data = GetData();
        int n = data->nDataLength;
        // nAllocLength does not count the terminator. With a capacity of 8 and a length of 7, the
        // character goes to index 7 and the zero to index 8, so the block needs room for 9. At
        // length 8 the test fails and AppendCharGrowing takes over. A count above 1 also goes
        // there, because writing here would change the text of the other strings sharing the
        // buffer.
        if ((data->nRefs == 1 || data->nRefs < 0) && n < data->nAllocLength) {
            m_pszData[n] = ch;
            m_pszData[n + 1] = 0;
            data->nDataLength = n + 1;
            return;
        }
        AppendCharGrowing(ch);
    }
    int Insert(int iIndex, PCXSTR psz);
    int Insert(int iIndex, XCHAR ch);
    int Delete(int iIndex, int nCount = 1);
    int Remove(XCHAR chRemove);
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);

    // Searching.
    int Find(XCHAR ch, int iStart = 0) const noexcept;
    int Find(PCXSTR pszSub, int iStart = 0) const noexcept;
    int FindOneOf(PCXSTR pszCharSet) const noexcept;
    int ReverseFind(XCHAR ch) const noexcept;

    // Pieces.
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Changing in place.
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);
    CStringT& MakeLower();
    CStringT& MakeUpper();
    CStringT& MakeReverse();

    // Comparing.
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    // Formatting (Windows printf rules; arguments keep their types, so a string object may be passed).
    template<typename... Args> void Format(PCXSTR pszFormat, const Args&... args) {
        // The extra slot keeps the array from having size zero when there are no arguments.
        // Format(L"%d %s", 5, name) makes three slots and passes a count of 2, so the spare one is
        // not part of the argument list.
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatArgs(pszFormat, a, (int)sizeof...(Args), false);
    }
    template<typename... Args> void Format(UINT nFormatID, const Args&... args) {
        CStringT fmt; fmt.LoadString(nFormatID);
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatArgs(fmt, a, (int)sizeof...(Args), false);
    }
    template<typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args) {
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatArgs(pszFormat, a, (int)sizeof...(Args), true);
    }
    template<typename... Args> void AppendFormat(UINT nFormatID, const Args&... args) {
        // The format text is loaded into a separate string because this one holds the text being
        // extended, and arguments may point into it as well.
        CStringT fmt; fmt.LoadString(nFormatID);
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatArgs(fmt, a, (int)sizeof...(Args), true);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormatV(PCXSTR pszFormat, va_list args);
    // %1, %2!d! ... inserts, through the system's message formatter.
    template<typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args) {
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatMessageArgs(pszFormat, a, (int)sizeof...(Args));
    }
    template<typename... Args> void FormatMessage(UINT nFormatID, const Args&... args) {
        CStringT fmt; fmt.LoadString(nFormatID);
        AfxFmtArg a[sizeof...(Args) + 1] = {AfxMakeFmtArg(args)...};
        FormatMessageArgs(fmt, a, (int)sizeof...(Args));
    }
    void FormatMessageV(PCXSTR pszFormat, va_list* pArgList);
    void FormatArgs(PCXSTR pszFormat, const AfxFmtArg* args, int nArgs, bool bAppend);
    void FormatMessageArgs(PCXSTR pszFormat, const AfxFmtArg* args, int nArgs);

    // Resources, system strings.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID);
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* pbstr) const;
    BOOL GetEnvironmentVariable(PCXSTR pszVar);
    void AnsiToOem() {}
    void OemToAnsi() {}

    static int PASCAL StringLength(PCXSTR psz) noexcept;
    static void PASCAL CopyChars(XCHAR* pchDest, const XCHAR* pchSrc, int nChars) noexcept;
    static void PASCAL CopyChars(XCHAR* pchDest, size_t nDestLen, const XCHAR* pchSrc, int nChars) noexcept;
    static void PASCAL CopyCharsOverlapped(XCHAR* pchDest, const XCHAR* pchSrc, int nChars) noexcept;

    // Concatenation and comparison.
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT s(a); s.AppendChar(b); return s; }
    friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT s(a, 1); s.Append(b); return s; }
    friend CStringT operator+(const CStringT& a, PCYSTR b) { CStringT s(a); s.Append(CStringT(b)); return s; }
    friend CStringT operator+(PCYSTR a, const CStringT& b) { CStringT s(a); s.Append(b); return s; }
    // When the left side is a temporary, its own buffer is extended and then moved out. In a + b +
    // c only the first step starts from a copy of a; the next one appends to that result. The
    // std::move matters because a named rvalue reference is an lvalue inside the body.
    friend CStringT operator+(CStringT&& a, const CStringT& b) { a.Append(b); return std::move(a); }
    friend CStringT operator+(CStringT&& a, PCXSTR b) { a.Append(b); return std::move(a); }
    friend CStringT operator+(CStringT&& a, XCHAR b) { a.AppendChar(b); return std::move(a); }
    friend CStringT operator+(CStringT&& a, PCYSTR b) { a.Append(CStringT(b)); return std::move(a); }

    friend bool operator==(const CStringT& a, const CStringT& b) noexcept {
        // Comparing the lengths first settles most unequal pairs without looking at the text.
        return a.GetLength() == b.GetLength() && a.Compare(b) == 0; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    // Equality with a character needs a length of exactly 1, so an empty string does not equal a
    // zero character even though its first stored character is the terminator.
    friend bool operator==(const CStringT& a, XCHAR b) { return a.GetLength() == 1 && a[0] == b; }
    friend bool operator==(XCHAR a, const CStringT& b) { return b.GetLength() == 1 && b[0] == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) noexcept { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    friend bool operator!=(const CStringT& a, XCHAR b) { return !(a == b); }
    friend bool operator!=(XCHAR a, const CStringT& b) { return !(b == a); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    // With the pointer on the left the operands are swapped for Compare, so the sign test is
    // reversed: a < b becomes b.Compare(a) > 0. The other mixed operators below follow the same
    // pattern.
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

private:
    // Valid only while m_pszData points at the start of the text. Moving the pointer forward, for
    // example to skip leading characters, would make this read text as a header.
    CStringData* GetData() const noexcept { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
    void Attach(CStringData* pData) noexcept { m_pszData = static_cast<PXSTR>(pData->data()); }
    void Release() noexcept;
    // Makes the buffer this string's own with room for nLength characters, keeping the text.
    PXSTR PrepareWrite(int nLength);
    void SetLength(int nLength);
    void AppendCharGrowing(XCHAR ch);
    void AssignOther(PCYSTR psz, int nLength);
    static CStringData* Allocate(int nLength);
    static CStringData* NilData() noexcept;

    PXSTR m_pszData;
};

// Code that includes this header relies on explicit instantiations made elsewhere for the two
// widths. A new non-inline member must therefore be defined where those instantiations are made.
// Member templates such as Format are still instantiated by each caller.
extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

// ATL spellings.
template<typename BaseType, typename Traits = void> using CSimpleStringT = CStringT<BaseType>;
typedef CStringW CSimpleString;
typedef CStringW CAtlString;
typedef CStringW CAtlStringW;
typedef CStringA CAtlStringA;
typedef CStringW CFixedStringW;

template<typename T>
inline AfxFmtArg AfxMakeFmtArg(const T& v) {
    AfxFmtArg a;
    typedef typename std::decay<T>::type D;
    // The order of the tests matters. bool is also an integral type, so it is taken first and
    // stored as 1 or 0. Signed integers are widened with their sign and unsigned ones without it,
    // so -1 stays -1 in i.
    if constexpr (std::is_same<D, bool>::value) {
        a.kind = AfxFmtArg::kInt; a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum<D>::value) {
        a.kind = AfxFmtArg::kInt; a.i = (long long)v;
    } else if constexpr (std::is_integral<D>::value && std::is_signed<D>::value) {
        a.kind = AfxFmtArg::kInt; a.i = (long long)v;
    } else if constexpr (std::is_integral<D>::value) {
        a.kind = AfxFmtArg::kUInt; a.u = (unsigned long long)v;
    } else if constexpr (std::is_floating_point<D>::value) {
        a.kind = AfxFmtArg::kDouble; a.d = (double)v;
    } else if constexpr (std::is_convertible<const T&, const wchar_t*>::value) {
        a.kind = AfxFmtArg::kStrW; a.sw = (const wchar_t*)v;
    } else if constexpr (std::is_convertible<const T&, const char*>::value) {
        a.kind = AfxFmtArg::kStrA; a.sa = (const char*)v;
    } else if constexpr (std::is_pointer<D>::value || std::is_null_pointer<D>::value) {
        a.kind = AfxFmtArg::kPtr; a.p = (const void*)v;
    } else {
        // The condition depends on T, so it fails only when this branch is really chosen, and the
        // error then appears at compile time.
        static_assert(sizeof(T) == 0, "this type cannot be formatted");
    }
    return a;
}

// Hash and comparison helpers for the collection templates.
inline UINT AfxHashString(const wchar_t* key) {
    UINT nHash = 0;
    if (key) while (*key) nHash = (nHash << 5) + nHash + (UINT)*key++;
    return nHash;
}
inline UINT AfxHashString(const char* key) {
    UINT nHash = 0;
    // The cast to unsigned char stops bytes from 0x80 up from being sign-extended: 0xE9 adds 233.
    // Plain ASCII text therefore hashes the same in both widths.
    if (key) while (*key) nHash = (nHash << 5) + nHash + (UINT)(unsigned char)*key++;
    return nHash;
}
