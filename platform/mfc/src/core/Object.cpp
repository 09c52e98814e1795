// CObject, runtime classes and their registry, diagnostics.
#include <afx.h>
#include <mutex>
#include <vector>

// ---- CObject -------------------------------------------------------------------------------------------
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, NULL, &CObject::_GetBaseClass, NULL, NULL};

// CObject is the root: the NULL returned here ends the walk up the base classes in IsDerivedFrom.
CRuntimeClass* PASCAL CObject::_GetBaseClass() { return NULL; }
CRuntimeClass* PASCAL CObject::GetThisClass() { return &CObject::classCObject; }
CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

// Schema 0xFFFF marks a class that cannot be serialized, and CObject itself carries it.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

// GetRuntimeClass is virtual, so the walk starts at the object's real class and not at the type of
// the pointer.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext& dc) const {
    // The cast to const void* selects the overload that prints an address. Passing this as a
    // CObject pointer would select the one that calls Dump, and so recurse without end.
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << (const void*)this << "\n";
}

// ---- CRuntimeClass ---------------------------------------------------------------------------------------
namespace {

// Registered classes: one list for the process, shared by every module.
struct ClassRegistry {
    // Guards the vector and also the m_pNextClass links, which repeat the vector's order inside
    // the class structures. It is not recursive, so no foreign code may run while it is held.
    std::mutex lock;
    // Newest first, which decides the class FromName returns when two share a name.
    std::vector<CRuntimeClass*> classes;
};
ClassRegistry& Registry() {
    // Built on first use, since classes register from static constructors whose order across
    // source files is not fixed.
    static ClassRegistry* r = new ClassRegistry;  // never destroyed: modules unload in any order
    return *r;
}

}  // namespace

// Returns NULL for a class without a factory function and also when construction fails with an MFC
// exception or for lack of memory. Exceptions of other types pass through to the caller.
CObject* CRuntimeClass::CreateObject() {
    if (m_pfnCreateObject == NULL) return NULL;
    try {
        return (*m_pfnCreateObject)();
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and the handler that swallows one has to release
        // it.
        e->Delete();
        return NULL;
    } catch (std::bad_alloc&) {
        return NULL;
    }
}

// Compares structure addresses and not names, so two classes with the same name in different
// modules stay distinct. A class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (pBaseClass == NULL) return FALSE;
    const CRuntimeClass* p = this;
    while (p != NULL) {
        if (p == pBaseClass) return TRUE;
        p = p->m_pfnGetBaseClass ? (*p->m_pfnGetBaseClass)() : NULL;
    }
    return FALSE;
}

// The match is case-sensitive. The lock ends with this call, so the pointer returned is good only
// while the module that holds the class stays loaded.
CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (lpszClassName == NULL) return NULL;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    for (CRuntimeClass* p : r.classes)
        if (p->m_lpszClassName && strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    return NULL;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName) {
    if (lpszClassName == NULL) return NULL;
    // Class names are stored as narrow strings, so the wide name is converted once and the other
    // overload does the search.
    CStringA name(lpszClassName);
    return FromName(name.GetString());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    // FromName has given up the registry lock by now, so the constructor that runs here may itself
    // look up or register classes.
    return p ? p->CreateObject() : NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : NULL;
}

// A static object of this type registers its class while its module's static constructors run.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass) {
    if (pNewClass == NULL) return;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // A second registration of the same structure changes nothing, not even its place in the list.
    for (CRuntimeClass* p : r.classes) if (p == pNewClass) return;
    // The newest registration is found first by name, as a module's own class should shadow an older one.
    r.classes.insert(r.classes.begin(), pNewClass);
    // The new first entry points to the one that was first before it, or to NULL when the list was
    // empty.
    pNewClass->m_pNextClass = r.classes.size() > 1 ? r.classes[1] : NULL;
}

void AFXAPI AfxClassTerm(CRuntimeClass* pClass) {
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    for (size_t i = 0; i < r.classes.size(); ++i) {
        if (r.classes[i] == pClass) {
            r.classes.erase(r.classes.begin() + (ptrdiff_t)i);
            // Closes the gap in the links. Removing B from A, B, C leaves A at i - 1 and C at i,
            // so A now points to C; removing the last entry gives its predecessor NULL. A removed
            // first entry has no predecessor to mend.
            if (i > 0) r.classes[i - 1]->m_pNextClass = i < r.classes.size() ? r.classes[i] : NULL;
            break;
        }
    }
}

void AFXAPI AfxClassTermModule(HINSTANCE hModule) {
    if (hModule == NULL) return;
    // A module handle is the address at which the image is mapped. The headers are read from
    // there, so the call has to come before the module is unloaded.
    const BYTE* base = (const BYTE*)hModule;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return;
    const BYTE* end = base + nt->OptionalHeader.SizeOfImage;
    ClassRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    std::vector<CRuntimeClass*> kept;
    for (CRuntimeClass* p : r.classes) {
        const BYTE* a = (const BYTE*)p;
        // A class belongs to the module when its structure lies within the mapped image. Only the
        // address is compared here.
        if (a < base || a >= end) kept.push_back(p);
    }
    r.classes.swap(kept);
    // Several entries may have gone at once, so all links are built anew from the vector.
    for (size_t i = 0; i < r.classes.size(); ++i)
        r.classes[i]->m_pNextClass = i + 1 < r.classes.size() ? r.classes[i + 1] : NULL;
}

void AFXAPI AfxEnumClasses(BOOL (*fn)(CRuntimeClass*, void*), void* pParam) {
    // The callbacks run on a copy and without the lock, so they may call FromName or AfxClassInit
    // without a deadlock. Classes registered meanwhile are not visited, and a callback that
    // returns FALSE ends the round.
    std::vector<CRuntimeClass*> copy;
    {
        ClassRegistry& r = Registry();
        std::lock_guard<std::mutex> g(r.lock);
        copy = r.classes;
    }
    for (CRuntimeClass* p : copy) if (!fn(p, pParam)) break;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    // NULL in gives NULL out. Otherwise the same pointer comes back when the object's class is
    // pClass or derived from it.
    if (pObject != NULL && pObject->IsKindOf(pClass)) return pObject;
    return NULL;
}

// ---- diagnostics -----------------------------------------------------------------------------------------
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
    char buf[512];
    // _snprintf writes no terminator when the text is cut off, so one byte is held back and set to
    // zero on the next line.
    _snprintf(buf, sizeof(buf) - 1, "Assertion failed: %s(%d)\n", lpszFileName ? lpszFileName : "?", nLine);
    buf[sizeof(buf) - 1] = 0;
    ::OutputDebugStringA(buf);
    return FALSE;  // no break into a debugger
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine) {
    // A null object is reported with the caller's file and line; any other object checks itself
    // through its virtual AssertValid.
    if (pOb == NULL) { AfxAssertFailedLine(lpszFileName, nLine); return; }
    pOb->AssertValid();
}

// Only a null test: the memory is not probed. NULL is accepted for a length of zero.
BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL) { return p != NULL || nBytes == 0; }
BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int) { return psz != NULL; }
BOOL AFXAPI AfxIsValidString(LPCSTR psz, int) { return psz != NULL; }

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz) {
    // A null string prints nothing, unlike a null object pointer, which prints NULL.
    if (lpsz) ::OutputDebugStringA(lpsz);
    return *this;
}
CDumpContext& CDumpContext::operator<<(LPCWSTR lpsz) {
    if (lpsz) ::OutputDebugStringW(lpsz);
    return *this;
}
CDumpContext& CDumpContext::operator<<(const void* lp) {
    char buf[32];
    _snprintf(buf, sizeof(buf), "$%p", lp);
    return *this << (LPCSTR)buf;
}
CDumpContext& CDumpContext::operator<<(const CObject* pOb) {
    if (pOb == NULL) return *this << "NULL";
    // Dump is virtual and writes back into this context, so a class can dump its members by
    // streaming them in turn.
    pOb->Dump(*this);
    return *this;
}
CDumpContext& CDumpContext::operator<<(const CObject& ob) { return *this << &ob; }
CDumpContext& CDumpContext::operator<<(UINT u) {
    char buf[32];
    _snprintf(buf, sizeof(buf), "%u", u);
    return *this << (LPCSTR)buf;
}
CDumpContext& CDumpContext::operator<<(LONG l) {
    char buf[32];
    _snprintf(buf, sizeof(buf), "%ld", l);
    return *this << (LPCSTR)buf;
}
CDumpContext& CDumpContext::operator<<(LONGLONG n) {
    char buf[32];
    _snprintf(buf, sizeof(buf), "%lld", n);
    return *this << (LPCSTR)buf;
}
CDumpContext& CDumpContext::operator<<(ULONGLONG n) {
    char buf[32];
    _snprintf(buf, sizeof(buf), "%llu", n);
    return *this << (LPCSTR)buf;
}
CDumpContext& CDumpContext::operator<<(double d) {
    char buf[64];
    _snprintf(buf, sizeof(buf), "%f", d);
    return *this << (LPCSTR)buf;
}
void CDumpContext::HexDump(LPCTSTR lpszLine, BYTE* pby, int nBytes, int nWidth) {
    // A width of zero or less would keep the loop from advancing, so it becomes 16. Twenty bytes
    // then give one line of 16 and one of 4.
    if (nWidth <= 0) nWidth = 16;
    for (int i = 0; i < nBytes; i += nWidth) {
        CStringA line;
        // The temporary CStringA lives until the end of this statement, so its pointer holds while
        // Format reads it.
        line.Format("%s %p:", lpszLine ? CStringA(lpszLine).GetString() : "", pby + i);
        for (int k = i; k < i + nWidth && k < nBytes; ++k) line.AppendFormat(" %02X", pby[k]);
        line += "\n";
        *this << line.GetString();
    }
}

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep) {
    // The result is cleared before the source is read, so lpszFullString must not point into
    // rString. It stays empty whenever FALSE is returned.
    rString.Empty();
    if (lpszFullString == NULL || iSubString < 0) return FALSE;
    // Each round steps past one separator. In a,b,,d index 2 is the empty piece between two commas
    // and returns TRUE, while index 4 runs out of separators and returns FALSE.
    while (iSubString--) {
        lpszFullString = _tcschr(lpszFullString, chSep);
        if (lpszFullString == NULL) return FALSE;
        ++lpszFullString;
    }
    LPCTSTR end = _tcschr(lpszFullString, chSep);
    int n = end ? (int)(end - lpszFullString) : (int)_tcslen(lpszFullString);
    rString.SetString(lpszFullString, n);
    return TRUE;
}
