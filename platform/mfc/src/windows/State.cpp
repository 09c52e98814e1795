// The module state shared by the program and every DLL, per-thread state, the chain of extension libraries
// and resource lookup along it.
#include "windows/Internal.h"
#include <memory>
#include <vector>

// ---- module state -----------------------------------------------------------------------------------------
namespace {
// Gives the one module state its starting values before anyone can reach it, and readies the lock
// that guards the chain of extension libraries.
struct ModuleStateHolder {
    AFX_MODULE_STATE state;
    ModuleStateHolder() {
        state.m_pCurrentWinApp = NULL;
        state.m_hCurrentInstanceHandle = NULL;
        state.m_hCurrentResourceHandle = NULL;
        state.m_lpszCurrentAppName = NULL;
        state.m_bDLL = FALSE;
        state.m_pFirstDLL = NULL;
        ::InitializeCriticalSection(&state.m_lock);
    }
};
// The static is set up once, even when several threads make the first call together. The object is
// never deleted, so destructors of global objects that run at exit can still use the state.
ModuleStateHolder& Holder() {
    static ModuleStateHolder* p = new ModuleStateHolder();  // lives to the end of the process
    return *p;
}
}  // namespace

AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return &Holder().state; }
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() { return &Holder().state; }

// Finds the module by the address of this very function, so the result is the library that holds
// the framework's code, which need not be the program. The reference count is left as it is, so
// the handle must not be passed to FreeLibrary.
HINSTANCE AfxMfcModuleHandle() {
    HMODULE h = NULL;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         (LPCWSTR)&AfxMfcModuleHandle, &h);
    return h;
}

// ---- thread state -----------------------------------------------------------------------------------------
// Kept in a fiber-local slot: its callback frees the state when the thread ends, without C++ thread_local
// destructors (whose registration can block a thread that ends while another is suspended). Every other
// per-thread object of the framework that needs freeing lives in this state too.
namespace {
void WINAPI FreeThreadState(void* p) { delete (AFX_THREAD_STATE*)p; }
DWORD ThreadStateSlot() {
    static DWORD slot = ::FlsAlloc(FreeThreadState);
    return slot;
}
}  // namespace

// A thread gets its state on its first call here. The pointer belongs to the calling thread and is
// dead once that thread has ended, so don't hand it to another thread.
AFX_THREAD_STATE* AFXAPI AfxGetThreadState() {
    DWORD slot = ThreadStateSlot();
    AFX_THREAD_STATE* p = (AFX_THREAD_STATE*)::FlsGetValue(slot);
    if (p == nullptr) {
        p = new AFX_THREAD_STATE();
        ::FlsSetValue(slot, p);
    }
    return p;
}

AFX_THREAD_STATE::~AFX_THREAD_STATE() {
    for (auto& kv : m_tempWnds) {
        // A temporary wrapper does not own its window. Clearing the handle first keeps the
        // destructor away from a window that may still be in use.
        kv.second->m_hWnd = NULL;
        delete kv.second;
    }
    m_tempWnds.clear();
    AfxDeleteTempGdiMaps(this);
    AfxDeleteTempMenus(this);
    AfxDeleteTempImageLists(this);
    if (m_hWndToolTip != NULL && ::IsWindow(m_hWndToolTip)) ::DestroyWindow(m_hWndToolTip);
    if (m_hHookCbt != NULL) ::UnhookWindowsHookEx(m_hHookCbt);
}

// ---- application and thread lookups ------------------------------------------------------------------------
CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

// A thread the framework did not start has no current thread object. The application object stands
// in only on its own thread; elsewhere the result is NULL and callers must expect that.
CWinThread* AFXAPI AfxGetThread() {
    CWinThread* p = AfxGetThreadState()->m_pCurrentWinThread;
    if (p != NULL) return p;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_nThreadID == ::GetCurrentThreadId()) return pApp;
    return NULL;
}

CWnd* AFXAPI AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

LPCTSTR AFXAPI AfxGetAppName() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    if (s->m_lpszCurrentAppName != NULL) return s->m_lpszCurrentAppName;
    if (s->m_pCurrentWinApp != NULL && s->m_pCurrentWinApp->m_pszAppName != NULL)
        return s->m_pCurrentWinApp->m_pszAppName;
    // Last resort when neither the state nor the application object has a name: the program's file
    // name without its extension, so Demo.exe gives Demo. It is worked out once and kept, and the
    // caller must not free it.
    static WCHAR name[MAX_PATH];
    if (name[0] == 0) {
        WCHAR path[MAX_PATH] = L"";
        ::GetModuleFileNameW(NULL, path, MAX_PATH);
        LPWSTR file = ::PathFindFileNameW(path);
        ::PathRemoveExtensionW(file);
        lstrcpynW(name, file, MAX_PATH);
    }
    return name;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    return s->m_hCurrentInstanceHandle != NULL ? s->m_hCurrentInstanceHandle : ::GetModuleHandleW(NULL);
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    return s->m_hCurrentResourceHandle != NULL ? s->m_hCurrentResourceHandle : AfxGetInstanceHandle();
}

// Passing NULL makes AfxGetResourceHandle fall back to the instance handle again.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

// ---- extension libraries ------------------------------------------------------------------------------------
BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    // A second call changes nothing, so handles already set in the state survive it.
    if (state.bInitialized) return TRUE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.pFirstSharedClass = NULL;
    state.pFirstSharedFactory = NULL;
    state.bInitialized = TRUE;
    return TRUE;
}

namespace {
// The address range is half open: with begin 0x10000000 and an image size of 0x5000, a class at
// 0x10004FF0 is inside and one at 0x10005000 is not.
struct ClassesInModule {
    BYTE* begin;
    BYTE* end;
    std::vector<CRuntimeClass*> found;
};
BOOL CollectClass(CRuntimeClass* pClass, void* pParam) {
    ClassesInModule* p = (ClassesInModule*)pParam;
    BYTE* a = (BYTE*)pClass;
    if (a >= p->begin && a < p->end) p->found.push_back(pClass);
    return TRUE;
}
}  // namespace

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    (void)bAll;
    if (!state.bInitialized) return;
    AFX_MODULE_STATE* s = AfxGetModuleState();
    // The libraries are gathered first and deleted after the walk, because each destructor unlinks
    // its object from this same chain and the walk would otherwise read the next pointer of a
    // deleted object.
    std::vector<CDynLinkLibrary*> gone;
    ::EnterCriticalSection(&s->m_lock);
    for (CDynLinkLibrary* p = s->m_pFirstDLL; p != NULL; p = p->m_pNextDLL)
        if (p->m_hModule == state.hModule) gone.push_back(p);
    ::LeaveCriticalSection(&s->m_lock);
    for (CDynLinkLibrary* p : gone) delete p;
    // runtime classes that live in the leaving module must not be found any more
    if (state.hModule != NULL) {
        // A module handle is the address where the image starts, so the headers can be read
        // straight from it. They give the image size that bounds the search for classes.
        IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)state.hModule;
        IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)((BYTE*)state.hModule + dos->e_lfanew);
        ClassesInModule c;
        c.begin = (BYTE*)state.hModule;
        c.end = c.begin + nt->OptionalHeader.SizeOfImage;
        AfxEnumClasses(CollectClass, &c);
        for (CRuntimeClass* p : c.found) AfxClassTerm(p);
    }
    // Cached message map lookups may point into the leaving module; the new generation makes them
    // stale.
    g_afxMsgMapGeneration.fetch_add(1);
    state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

static void JoinChain(CDynLinkLibrary* pLib) {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    ::EnterCriticalSection(&s->m_lock);
    pLib->m_pNextDLL = NULL;
    // Walks the links rather than the nodes, so an empty chain needs no special case. Adding at
    // the end keeps the joining order, which SearchModules relies on.
    CDynLinkLibrary** pp = &s->m_pFirstDLL;
    while (*pp != NULL) pp = &(*pp)->m_pNextDLL;
    *pp = pLib;
    ::LeaveCriticalSection(&s->m_lock);
}

// The handles are copied now, so AfxInitExtensionModule must have filled the state before this
// runs.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(NULL) {
    JoinChain(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(NULL) {
    JoinChain(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    ::EnterCriticalSection(&s->m_lock);
    for (CDynLinkLibrary** pp = &s->m_pFirstDLL; *pp != NULL; pp = &(*pp)->m_pNextDLL) {
        if (*pp == this) {
            *pp = m_pNextDLL;
            break;
        }
    }
    ::LeaveCriticalSection(&s->m_lock);
}

// ---- resources ----------------------------------------------------------------------------------------------
// Order: the resource handle, the extension libraries in the order they joined (system ones last), the
// program, then this library itself.
template<typename Pred> static HINSTANCE SearchModules(Pred has) {
    HINSTANCE hRes = AfxGetResourceHandle();
    if (hRes != NULL && has(hRes)) return hRes;
    AFX_MODULE_STATE* s = AfxGetModuleState();
    HINSTANCE found = NULL;
    ::EnterCriticalSection(&s->m_lock);
    // Pass 0 looks at ordinary libraries and pass 1 at system ones. A library with m_bSystem set
    // is skipped in pass 0 because TRUE differs from (0 == 1), and is looked at in pass 1. The
    // predicate runs while the lock is held, so it should stay short.
    for (int pass = 0; pass < 2 && found == NULL; pass++) {
        for (CDynLinkLibrary* p = s->m_pFirstDLL; p != NULL; p = p->m_pNextDLL) {
            if ((p->m_bSystem != FALSE) != (pass == 1) || p->m_hResource == NULL) continue;
            if (has(p->m_hResource)) {
                found = p->m_hResource;
                break;
            }
        }
    }
    ::LeaveCriticalSection(&s->m_lock);
    if (found != NULL) return found;
    HINSTANCE hInst = AfxGetInstanceHandle();
    // When both handles are the same, the module was already searched at the top.
    if (hInst != hRes && has(hInst)) return hInst;
    HINSTANCE hSelf = AfxMfcModuleHandle();
    if (hSelf != NULL && has(hSelf)) return hSelf;
    return NULL;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
    HINSTANCE h = SearchModules([&](HINSTANCE hMod) { return ::FindResourceW(hMod, lpszName, lpszType) != NULL; });
    // not found anywhere: the resource handle, where the caller's own lookup then fails cleanly
    return h != NULL ? h : AfxGetResourceHandle();
}

HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID) {
    HINSTANCE h = SearchModules([&](HINSTANCE hMod) {
        const WCHAR* p = NULL;
        // With a buffer size of 0, LoadStringW stores a pointer to the resource text in p and
        // returns its length, so nothing is copied. An empty string counts as missing.
        return ::LoadStringW(hMod, nID, (LPWSTR)&p, 0) > 0;
    });
    return h != NULL ? h : AfxGetResourceHandle();
}

BOOL AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf) {
    if (lpszBuf == NULL || nMaxBuf == 0) return FALSE;
    lpszBuf[0] = 0;
    // nMaxBuf counts characters, including the terminator. A longer text is cut to fit and still
    // gives TRUE; on failure the buffer holds an empty string.
    int n = ::LoadStringW(AfxFindStringResourceHandle(nIDS), nIDS, lpszBuf, (int)nMaxBuf);
    return n > 0;
}

// ---- message boxes ------------------------------------------------------------------------------------------
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxShowOwnedMessageBox(lpszText, nType);
}

// The message box of the framework: owned by the safe owner, with the icon its buttons imply.
int AfxShowOwnedMessageBox(LPCTSTR lpszText, UINT nType) {
    HWND hWndTop = NULL;
    HWND hWnd = CWnd::GetSafeOwner_(NULL, &hWndTop);
    // An icon chosen by the caller wins. Button sets not listed here, such as MB_RETRYCANCEL, get
    // no icon.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
        }
    }
    int nResult = ::MessageBoxW(hWnd, lpszText, AfxGetAppName(), nType);
    // hWndTop is the window GetSafeOwner_ reported for enabling again; without this step it could
    // stay deaf to input after the box closes.
    if (hWndTop != NULL) ::EnableWindow(hWndTop, TRUE);
    return nResult;
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    if (!text.LoadString(nIDPrompt)) text.Format(_T("Message %u could not be loaded."), nIDPrompt);
    // Without a help ID of its own, the prompt's ID serves as one.
    if (nIDHelp == (UINT)-1) nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}
