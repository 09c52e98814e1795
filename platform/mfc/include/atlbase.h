/*
 * Ties COM references, BSTR strings and VARIANT values to the lifetime of C++ objects, so that
 * destructors release what the objects hold. Each wrapper owns one resource: copying takes another
 * reference or duplicates the data, while Attach and Detach move ownership without either.
 * CComQIPtr builds on CComPtr and adds interface lookup, and CComVariant can be built from a
 * CComBSTR by duplicating its string. Replacing a value must free the old one exactly once, which
 * is why the assignments check for self-assignment or order their steps with care.
 */
#pragma once
// The ATL smart types the library uses: CComPtr, CComQIPtr, CComBSTR, CComVariant.
#include <afx.h>
#include <oleauto.h>
#include <unknwn.h>
#include <memory>

// Holds one counted reference to a COM object, or null. Several operators return the raw pointer
// without adding a reference, so such a result is valid only while something else keeps the object
// alive.
template<class T>
class CComPtr {
public:
    CComPtr() noexcept : p(NULL) {}
    // Adds its own reference, so the caller still has to release the one it came with. Use Attach
    // to hand over a reference already owned.
    CComPtr(T* lp) noexcept : p(lp) {
        if (p) p->AddRef();
    }
    CComPtr(const CComPtr<T>& lp) noexcept : p(lp.p) {
        if (p) p->AddRef();
    }
    CComPtr(CComPtr<T>&& lp) noexcept : p(lp.p) { lp.p = NULL; }
    ~CComPtr() { Release(); }

    T* operator=(T* lp) noexcept {
        if (lp != p) {
            // The new object is referenced before the old one is released, because the old object
            // may hold the last other reference to the new one.
            if (lp) lp->AddRef();
            Release();
            p = lp;
        }
        return p;
    }
    T* operator=(const CComPtr<T>& lp) noexcept { return *this = lp.p; }
    T* operator=(CComPtr<T>&& lp) noexcept {
        // operator& is overloaded to return the address of the inner pointer, so std::addressof is
        // needed to compare the wrappers themselves.
        if (std::addressof(lp) != this) {
            Release();
            p = lp.p;
            lp.p = NULL;
        }
        return p;
    }

    operator T*() const noexcept { return p; }
    T& operator*() const { return *p; }
    // The address for an out argument; the pointer must be empty.
    T** operator&() noexcept { return &p; }
    T* operator->() const noexcept { return p; }
    bool operator!() const noexcept { return p == NULL; }
    bool operator==(T* pT) const noexcept { return p == pT; }
    bool operator!=(T* pT) const noexcept { return p != pT; }

    void Release() noexcept {
        T* pTemp = p;
        if (pTemp) {
            // The member is cleared before the call because the object's destruction may run code
            // that reaches this wrapper again; it then finds null and does not release twice.
            p = NULL;
            pTemp->Release();
        }
    }
    // Takes over the caller's reference without AddRef, after dropping the current one.
    void Attach(T* p2) noexcept {
        Release();
        p = p2;
    }
    // Gives the reference to the caller, who must now release it; the destructor then finds null
    // and does nothing.
    T* Detach() noexcept {
        T* pt = p;
        p = NULL;
        return pt;
    }
    HRESULT CopyTo(T** ppT) const noexcept {
        if (ppT == NULL) return E_POINTER;
        *ppT = p;
        // This reference belongs to the receiver of the copy. An empty wrapper yields null and
        // S_OK.
        if (p) p->AddRef();
        return S_OK;
    }
    // Two interface pointers on one object may differ in address, but COM requires a query for
    // IUnknown to give the same pointer each time, so those are compared. The temporaries release
    // the queried references on return.
    bool IsEqualObject(IUnknown* pOther) const {
        if (p == NULL && pOther == NULL) return true;
        if (p == NULL || pOther == NULL) return false;
        CComPtr<IUnknown> a, b;
        p->QueryInterface(__uuidof(IUnknown), (void**)&a);
        pOther->QueryInterface(__uuidof(IUnknown), (void**)&b);
        return a.p == b.p;
    }
    template<class Q>
    HRESULT QueryInterface(Q** pp) const noexcept {
        return p ? p->QueryInterface(__uuidof(Q), (void**)pp) : E_POINTER;
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = NULL, DWORD dwClsContext = CLSCTX_ALL) noexcept {
        // The creation call overwrites p directly, so a reference still held here would be lost.
        Release();
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), (void**)&p);
    }

    // Either null or a pointer that accounts for exactly one reference.
    T* p;
};

// Assigning a T* just shares the pointer, while an IUnknown* is queried for the interface in piid.
// If that interface is not supported, the wrapper ends up empty, so test it before use.
template<class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept {}
    CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr<T, piid>& lp) noexcept : CComPtr<T>(lp.p) {}
    CComQIPtr(IUnknown* lp) noexcept {
        // QueryInterface already adds a reference to what it returns, so no AddRef follows.
        if (lp) lp->QueryInterface(*piid, (void**)&this->p);
    }
    T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr<T, piid>& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
    T* operator=(IUnknown* lp) noexcept {
        T* pNew = NULL;
        // The query runs before the old pointer is released, so lp may depend on the object held
        // now. A failed query leaves pNew null.
        if (lp) lp->QueryInterface(*piid, (void**)&pNew);
        this->Release();
        this->p = pNew;
        return this->p;
    }
};

// Owns one BSTR. Null is a valid state and counts as an empty string; the length comes from the
// BSTR's stored prefix, so text may contain zero characters.
class CComBSTR {
public:
    BSTR m_str;

    CComBSTR() noexcept : m_str(NULL) {}
    // Reserves nSize characters plus a terminator, leaving the text for the caller to fill in.
    explicit CComBSTR(int nSize) : m_str(nSize == 0 ? NULL : ::SysAllocStringLen(NULL, nSize)) {}
    // Copies exactly nSize characters without looking for a terminator, so sz must supply that
    // many.
    CComBSTR(int nSize, LPCOLESTR sz) : m_str(nSize == 0 ? NULL : ::SysAllocStringLen(sz, nSize)) {}
    CComBSTR(LPCOLESTR pSrc) : m_str(pSrc ? ::SysAllocString(pSrc) : NULL) {}
    CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
    CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str) { src.m_str = NULL; }
    // Passing the length keeps embedded zeros, which the LPCOLESTR constructor would stop at.
    CComBSTR(const CStringW& s) : m_str(::SysAllocStringLen(s, s.GetLength())) {}
    ~CComBSTR() { ::SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& src) {
        if (std::addressof(src) != this) {
            ::SysFreeString(m_str);
            m_str = src.Copy();
        }
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& src) noexcept {
        if (std::addressof(src) != this) {
            ::SysFreeString(m_str);
            m_str = src.m_str;
            src.m_str = NULL;
        }
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR pSrc) {
        // Assigning the string's own buffer must do nothing, since it would otherwise be freed
        // before being copied.
        if (pSrc != m_str) {
            ::SysFreeString(m_str);
            m_str = pSrc ? ::SysAllocString(pSrc) : NULL;
        }
        return *this;
    }

    unsigned int Length() const noexcept { return ::SysStringLen(m_str); }
    unsigned int ByteLength() const noexcept { return ::SysStringByteLen(m_str); }
    operator BSTR() const noexcept { return m_str; }
    // The address for an out argument; the string must be empty.
    BSTR* operator&() noexcept { return &m_str; }
    bool operator!() const noexcept { return m_str == NULL; }
    // Copies by byte count, so embedded zeros and odd-length binary data survive.
    BSTR Copy() const { return m_str ? ::SysAllocStringByteLen((char*)m_str, ::SysStringByteLen(m_str)) : NULL; }
    HRESULT CopyTo(BSTR* pbstr) const {
        if (pbstr == NULL) return E_POINTER;
        *pbstr = Copy();
        // A null result is an error only when there was something to copy.
        return (*pbstr == NULL && m_str != NULL) ? E_OUTOFMEMORY : S_OK;
    }
    void Attach(BSTR src) noexcept {
        if (m_str != src) {
            ::SysFreeString(m_str);
            m_str = src;
        }
    }
    BSTR Detach() noexcept {
        BSTR s = m_str;
        m_str = NULL;
        return s;
    }
    void Empty() noexcept {
        ::SysFreeString(m_str);
        m_str = NULL;
    }
    HRESULT Append(LPCOLESTR lpsz, int nLen) {
        if (lpsz == NULL || nLen == 0) return S_OK;
        unsigned int n1 = Length();
        // The result is built in a new buffer while the old one still exists, so lpsz may be this
        // very string, and a failed allocation leaves it unchanged. Appending "cde" to "ab"
        // allocates 5 characters, copies the new text at index 2 and puts the terminator at index
        // 5.
        BSTR b = ::SysAllocStringLen(NULL, n1 + nLen);
        if (b == NULL) return E_OUTOFMEMORY;
        if (n1) memcpy(b, m_str, n1 * sizeof(OLECHAR));
        memcpy(b + n1, lpsz, nLen * sizeof(OLECHAR));
        b[n1 + nLen] = 0;
        ::SysFreeString(m_str);
        m_str = b;
        return S_OK;
    }
    HRESULT Append(LPCOLESTR lpsz) { return lpsz ? Append(lpsz, (int)wcslen(lpsz)) : S_OK; }
    HRESULT Append(const CComBSTR& bstrSrc) { return Append(bstrSrc.m_str, (int)bstrSrc.Length()); }
    HRESULT Append(OLECHAR ch) { return Append(&ch, 1); }
    CComBSTR& operator+=(const CComBSTR& bstrSrc) {
        Append(bstrSrc);
        return *this;
    }
    CComBSTR& operator+=(LPCOLESTR pszSrc) {
        Append(pszSrc);
        return *this;
    }
    bool operator==(LPCOLESTR psz) const {
        // Null and "" compare equal; null against "a" does not.
        if (m_str == NULL || psz == NULL) return (m_str == NULL || !*m_str) && (psz == NULL || !*psz);
        return wcscmp(m_str, psz) == 0;
    }
    bool operator!=(LPCOLESTR psz) const { return !(*this == psz); }
    // The cast selects the LPCOLESTR overload; without it this operator would call itself.
    bool operator==(BSTR psz) const { return *this == static_cast<LPCOLESTR>(psz); }
    bool operator!=(BSTR psz) const { return !(*this == static_cast<LPCOLESTR>(psz)); }
    HRESULT ToLower() {
        if (m_str) ::CharLowerBuffW(m_str, Length());
        return S_OK;
    }
    HRESULT ToUpper() {
        if (m_str) ::CharUpperBuffW(m_str, Length());
        return S_OK;
    }
};

// Adds no data to VARIANT, so it can be passed wherever one is expected and moved with memcpy. The
// vt tag must match the stored member, because clearing uses it to decide what to free or release.
class CComVariant : public tagVARIANT {
public:
    CComVariant() noexcept { ::VariantInit(this); }
    ~CComVariant() { Clear(); }
    // VariantCopy clears its destination first, so the tag has to be initialised before the copy.
    CComVariant(const VARIANT& varSrc) {
        ::VariantInit(this);
        ::VariantCopy(this, const_cast<VARIANT*>(&varSrc));
    }
    CComVariant(const CComVariant& varSrc) {
        ::VariantInit(this);
        ::VariantCopy(this, const_cast<CComVariant*>(&varSrc));
    }
    // A null source gives a VT_BSTR holding a null string, not VT_EMPTY.
    CComVariant(LPCOLESTR lpszSrc) {
        ::VariantInit(this);
        vt = VT_BSTR;
        bstrVal = ::SysAllocString(lpszSrc);
    }
    CComVariant(const CComBSTR& bstrSrc) {
        ::VariantInit(this);
        vt = VT_BSTR;
        bstrVal = bstrSrc.Copy();
    }
    CComVariant(bool bSrc) {
        ::VariantInit(this);
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored as it is.
        boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // vtSrc only labels the value and converts nothing, so it must name a type that reads the same
    // storage.
    CComVariant(int nSrc, VARTYPE vtSrc = VT_I4) {
        ::VariantInit(this);
        vt = vtSrc;
        intVal = nSrc;
    }
    CComVariant(long nSrc, VARTYPE vtSrc = VT_I4) {
        ::VariantInit(this);
        vt = vtSrc;
        lVal = nSrc;
    }
    CComVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4) {
        ::VariantInit(this);
        vt = vtSrc;
        uintVal = nSrc;
    }
    CComVariant(unsigned long nSrc) {
        ::VariantInit(this);
        vt = VT_UI4;
        ulVal = nSrc;
    }
    CComVariant(short nSrc) {
        ::VariantInit(this);
        vt = VT_I2;
        iVal = nSrc;
    }
    CComVariant(LONGLONG nSrc) {
        ::VariantInit(this);
        vt = VT_I8;
        llVal = nSrc;
    }
    CComVariant(ULONGLONG nSrc) {
        ::VariantInit(this);
        vt = VT_UI8;
        ullVal = nSrc;
    }
    // A tag such as VT_DATE also fits here, as dates are stored as doubles.
    CComVariant(double dblSrc, VARTYPE vtSrc = VT_R8) {
        ::VariantInit(this);
        vt = vtSrc;
        dblVal = dblSrc;
    }
    CComVariant(float fltSrc) {
        ::VariantInit(this);
        vt = VT_R4;
        fltVal = fltSrc;
    }
    CComVariant(IDispatch* pSrc) {
        ::VariantInit(this);
        vt = VT_DISPATCH;
        pdispVal = pSrc;
        // Balances the Release that VariantClear makes for this tag.
        if (pSrc) pSrc->AddRef();
    }
    CComVariant(IUnknown* pSrc) {
        ::VariantInit(this);
        vt = VT_UNKNOWN;
        punkVal = pSrc;
        if (pSrc) pSrc->AddRef();
    }

    CComVariant& operator=(const CComVariant& varSrc) {
        if (this != &varSrc) ::VariantCopy(this, const_cast<CComVariant*>(&varSrc));
        return *this;
    }
    CComVariant& operator=(const VARIANT& varSrc) {
        if (static_cast<VARIANT*>(this) != &varSrc) ::VariantCopy(this, const_cast<VARIANT*>(&varSrc));
        return *this;
    }
    CComVariant& operator=(LPCOLESTR lpszSrc) {
        // Must come before the tag changes, as the old tag tells VariantClear what to free.
        Clear();
        vt = VT_BSTR;
        bstrVal = ::SysAllocString(lpszSrc);
        return *this;
    }
    CComVariant& operator=(bool bSrc) {
        Clear();
        vt = VT_BOOL;
        boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    CComVariant& operator=(int nSrc) {
        Clear();
        vt = VT_I4;
        intVal = nSrc;
        return *this;
    }
    CComVariant& operator=(long nSrc) {
        Clear();
        vt = VT_I4;
        lVal = nSrc;
        return *this;
    }
    CComVariant& operator=(double dblSrc) {
        Clear();
        vt = VT_R8;
        dblVal = dblSrc;
        return *this;
    }

    bool operator==(const VARIANT& varSrc) const {
        // Different types are unequal even when their values match: VT_I4 5 is not equal to VT_R8
        // 5.0.
        if (vt != varSrc.vt) return false;
        return ::VarCmp(const_cast<VARIANT*>(static_cast<const VARIANT*>(this)), const_cast<VARIANT*>(&varSrc),
                        LOCALE_USER_DEFAULT, 0) == (HRESULT)VARCMP_EQ;
    }
    bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

    HRESULT Clear() { return ::VariantClear(this); }
    HRESULT Copy(const VARIANT* pSrc) { return ::VariantCopy(this, const_cast<VARIANT*>(pSrc)); }
    // Moves the contents bit by bit, with no string copy or AddRef.
    HRESULT Attach(VARIANT* pSrc) {
        if (pSrc == NULL) return E_INVALIDARG;
        HRESULT hr = Clear();
        if (FAILED(hr)) return hr;
        memcpy(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
        // Marks the source empty so that clearing it later does not free what now belongs here.
        pSrc->vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT Detach(VARIANT* pDest) {
        if (pDest == NULL) return E_POINTER;
        // The destination is cleared first, so it must already be an initialised VARIANT.
        HRESULT hr = ::VariantClear(pDest);
        if (FAILED(hr)) return hr;
        memcpy(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
        vt = VT_EMPTY;
        return S_OK;
    }
    // With no source it converts its own value in place: a VT_BSTR "12" changed to VT_I4 becomes
    // 12.
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = NULL) {
        VARIANT* pVar = const_cast<VARIANT*>(pSrc);
        if (pVar == NULL) pVar = this;
        return ::VariantChangeType(this, pVar, 0, vtNew);
    }
};
