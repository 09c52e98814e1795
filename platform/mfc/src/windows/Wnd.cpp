// CWnd creation and lifetime: handle maps, the creation hook, window classes, attaching, creating and destroying.
#include "windows/Internal.h"
#include <afxcmn.h>
#include <windowsx.h>
#undef SubclassWindow
#include <mutex>
#include <set>
#include <string>

// Hides a pointer's origin so that checks of a null object are not optimised away.
template<typename T> static inline T* Opaque(T* p) {
    // The empty instruction claims to read and rewrite p, so the compiler must drop what it
    // assumed about the value, including that a this pointer is never null.
    asm("" : "+r"(p));
    return p;
}

// ---- handle maps ------------------------------------------------------------------------------------------
// Per thread, as the framework's: a window's object is found on the thread that attached it.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    // Only looks up and never creates, so NULL means that this thread has no attached object for
    // the window.
    if (hWnd == NULL) return NULL;
    return AfxGetThreadState()->m_permanentWnds.Lookup(hWnd);
}

// Tries the permanent map, then the temporary one, and wraps the handle in a new temporary object
// last. Repeated calls give the same temporary until DeleteTempMap, an Attach of that handle or
// DestroyWindow deletes it, so callers must not keep the pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (hWnd == NULL) return NULL;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    auto it = ts->m_tempWnds.find(hWnd);
    if (it != ts->m_tempWnds.end()) return it->second;
    CWnd* p = new CWnd;
    p->m_hWnd = hWnd;
    ts->m_tempWnds.emplace(hWnd, p);
    return p;
}

void PASCAL CWnd::DeleteTempMap() {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    // The map is emptied before the first delete, so nothing run by a destructor can find an
    // object that is about to go.
    auto temps = std::move(ts->m_tempWnds);
    ts->m_tempWnds.clear();
    for (auto& kv : temps) {
        // With the handle cleared, the destructor skips its map work, and AfxToolTipWindowGone
        // returns at once instead of dropping the tooltip of a window that still lives.
        kv.second->m_hWnd = NULL;  // a temporary object never owns its window
        delete kv.second;
    }
}

// Makes pWnd the thread's object for hWnd and deletes a temporary wrapper of it. Pointers that
// FromHandle gave out earlier for this handle are invalid afterwards.
static void PermAdd(HWND hWnd, CWnd* pWnd) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    ts->m_permanentWnds.Add(hWnd, pWnd);
    // a temporary wrapper of the same handle must not outlive the permanent one's arrival
    auto it = ts->m_tempWnds.find(hWnd);
    if (it != ts->m_tempWnds.end()) {
        CWnd* pTemp = it->second;
        ts->m_tempWnds.erase(it);
        pTemp->m_hWnd = NULL;
        delete pTemp;
    }
}

static void PermRemove(HWND hWnd, CWnd* pWnd) { CThreadPermanentMap<CWnd, HWND>::Remove(hWnd, pWnd); }

void AFXAPI AfxLockTempMaps() { AfxGetThreadState()->m_nTempMapLock++; }

// Returns TRUE while locks remain. With a count of 2, the first call leaves 1, returns TRUE and
// deletes nothing; the second reaches 0 and, if bDeleteTemps is set, clears the temporary maps of
// all five kinds. An unmatched call leaves the count at 0.
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_nTempMapLock > 0) ts->m_nTempMapLock--;
    if (ts->m_nTempMapLock != 0 || !bDeleteTemps) return ts->m_nTempMapLock != 0;
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
    CMenu::DeleteTempMap();
    CImageList::DeleteTempMap();
    return FALSE;
}

// ---- creation hook ---------------------------------------------------------------------------------------
static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    // HCBT_CREATEWND arrives before the window gets its first message, so attaching here lets the
    // object see WM_NCCREATE and WM_CREATE as well.
    if (code == HCBT_CREATEWND && ts->m_pWndInit != NULL) {
        HWND hWnd = (HWND)wParam;
        WCHAR cls[16] = L"";
        ::GetClassNameW(hWnd, cls, 16);
        // The system can create an IME window on the thread during the creation. It must not take
        // the waiting object, so the pointer stays set for the real window.
        if (lstrcmpiW(cls, L"ime") != 0) {
            CWnd* pWnd = ts->m_pWndInit;
            // Cleared before anything else runs, so that windows created from within this creation
            // are not attached to the same object. It also tells AfxUnhookWindowCreate that the
            // window was seen.
            ts->m_pWndInit = NULL;
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            // The object is attached first, because AfxWndProc finds it through the permanent map.
            WNDPROC old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            // Storing AfxWndProc as its own predecessor would make DefWindowProc call back into it
            // without end.
            if (old != AfxWndProc) pWnd->m_pfnSuper = old;
        }
    }
    return ::CallNextHookEx(ts->m_hHookCbt, code, wParam, lParam);
}

// The hook is installed once per thread and stays in place. What arms it is m_pWndInit, so each
// call must be followed by the creation and then by AfxUnhookWindowCreate.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_hHookCbt == NULL)
        ts->m_hHookCbt = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    ts->m_pWndInit = pWnd;
}

// Disarms the hook but leaves it installed. TRUE means the object was attached at some point, even
// if the creation failed later.
BOOL AFXAPI AfxUnhookWindowCreate() {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_pWndInit != NULL) {
        ts->m_pWndInit = NULL;
        return FALSE;  // the hook never saw the window
    }
    return TRUE;
}

// ---- window classes ---------------------------------------------------------------------------------------
namespace {
std::mutex g_classLock;
std::set<std::wstring>& ClassNames() {
    // Allocated once and never freed, so the class names handed out as plain pointers last as long
    // as the process. A set does not move its elements on insertion, so earlier pointers stay
    // valid too.
    static std::set<std::wstring>* p = new std::set<std::wstring>();
    return *p;
}
}  // namespace

// Returns a lasting pointer to the name and registers the class only if it is not there yet. For
// an existing class the other arguments are ignored, so the name must stand for them.
static LPCTSTR RegisterNamed(const std::wstring& name, UINT style, HCURSOR hCursor, HBRUSH hbr, HICON hIcon) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    std::lock_guard<std::mutex> lock(g_classLock);
    auto it = ClassNames().insert(name).first;
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(hInst, it->c_str(), &wc)) {
        wc = {};
        wc.style = style;
        // The class starts with the default procedure. The creation hook replaces it with
        // AfxWndProc for each window and keeps the default one in m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbr;
        wc.lpszClassName = it->c_str();
        // A class that turns out to exist already is as good as one registered here. Any other
        // failure throws, and the lock is released as the exception leaves.
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) AfxThrowResourceException();
    }
    return it->c_str();
}

// Builds the class name from the attributes, so equal requests share one class. CS_DBLCLKS |
// CS_HREDRAW | CS_VREDRAW is 8 + 2 + 1, so without cursor, brush and icon the name ends in ":b".
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    WCHAR name[128];
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        swprintf(name, 128, L"Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        swprintf(name, 128, L"Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
                 (void*)hIcon);
    return RegisterNamed(name, nClassStyle, hCursor, hbrBackground, hIcon);
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass) {
    WNDCLASS wc;
    // A class of that name counts as success without a comparison of its attributes.
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc)) return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

LPCTSTR AFXAPI AfxGetDefaultWndClass() {
    // No background brush is given, so the default processing erases nothing and windows of this
    // class paint their own background.
    return RegisterNamed(L"AfxWnd", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
}

// ---- CWnd basics ----------------------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd()
    : m_hWnd(NULL), m_nFlags(0), m_hWndOwner(NULL), m_pfnSuper(NULL), m_nModalResult(0),
      m_bEnableActiveAccessibility(FALSE), m_pStdObject(NULL), m_pProxy(NULL) {}

// Only stores the handle and enters no map, so destroying such an object leaves the window alive.
CWnd::CWnd(HWND hWnd) : CWnd() { m_hWnd = hWnd; }

// By now the derived part is gone, so virtual calls made during the destruction reach CWnd's
// versions. A derived PostNcDestroy that deletes the object therefore does not run a second time.
CWnd::~CWnd() {
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) {
        // the object goes first: its window goes with it
        DestroyWindow();
        if (m_hWnd != NULL) Detach();
    } else if (m_hWnd != NULL) {
        AFX_THREAD_STATE* ts = AfxGetThreadState();
        auto it = ts->m_tempWnds.find(m_hWnd);
        if (it != ts->m_tempWnds.end() && it->second == this) ts->m_tempWnds.erase(it);
    }
    AfxToolTipWindowGone(this);
    AfxAccessibilityWindowGone(this);
}

// May be called through a null pointer and then gives NULL. CreateEx relies on this for a missing
// parent.
HWND CWnd::GetSafeHwnd() const {
    const CWnd* p = Opaque(this);
    return p == NULL ? NULL : p->m_hWnd;
}

// Ties the handle to this object in the thread's permanent map. It leaves the window procedure
// alone, so messages reach the object only after SubclassWindow or the creation hook.
BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == NULL) return FALSE;
    m_hWnd = hWndNew;
    PermAdd(hWndNew, this);
    return TRUE;
}

// Gives the handle back with the window still alive. AfxWndProc then passes that window's messages
// to the default processing.
HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) PermRemove(hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

void CWnd::PreSubclassWindow() {}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

// Takes over an existing window. It attaches before swapping the procedure, so that the first
// message through AfxWndProc already finds the object. PreSubclassWindow runs in between, with the
// handle valid and the old procedure still in place.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (hWnd == NULL || !::IsWindow(hWnd)) return FALSE;
    if (FromHandlePermanent(hWnd) != NULL) return FALSE;  // already someone's
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (old != AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == NULL) return NULL;
    // Put back before Detach, while m_hWnd still names the window.
    if (m_pfnSuper != NULL) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

// ---- creation -------------------------------------------------------------------------------------------
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == NULL) cs.lpszClass = AfxGetDefaultWndClass();
    return TRUE;
}

// Collects the arguments in a CREATESTRUCT so that PreCreateWindow can change any of them or
// refuse. On failure PostNcDestroy is reached, so an object that deletes itself there is already
// gone when this returns FALSE.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx,
                                  cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If the window was attached and then failed, WM_NCDESTROY has already led to PostNcDestroy,
    // so it is called here only when the hook saw nothing.
    if (!AfxUnhookWindowCreate()) PostNcDestroy();  // never attached: clean up as a destroyed window would
    // Tests the local handle, as the object itself may have been deleted.
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Turns corners into a size: left 10 and right 110 give a width of 100. For a child window the
    // menu argument carries the control id, hence the cast of nID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD dwExStyle = GetExStyle();
    // Type 0 leaves the sunken client edge out of the computed frame.
    if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == NULL) return FALSE;
    HWND hWnd = m_hWnd;
    // Worked out before the call, because the object may no longer exist after it. For the same
    // reason the handle is kept in a local.
    BOOL bInPermanentMap = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    if (bInPermanentMap) {
        // only compare: a window that went through WM_NCDESTROY may have deleted its object
        if (FromHandlePermanent(hWnd) == this) Detach();  // attached without subclassing
    } else {
        AFX_THREAD_STATE* ts = AfxGetThreadState();
        auto it = ts->m_tempWnds.find(hWnd);
        if (it != ts->m_tempWnds.end() && it->second == this) {
            // A temporary object dies with its window, so the caller must not use the pointer
            // again. The entry goes first so that the map never holds a deleted object.
            ts->m_tempWnds.erase(it);
            m_hWnd = NULL;
            delete this;
        } else if (m_hWnd == hWnd) {
            m_hWnd = NULL;
        }
    }
    return bResult;
}

void CWnd::PostNcDestroy() {}

// Handles the last message of the window. The order matters: records keyed by the handle are
// cleared while m_hWnd is valid, the default processing runs next, then Detach, and PostNcDestroy
// comes last because an override may delete the object.
void CWnd::OnNcDestroy() {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) {
        if (pThread->m_pMainWnd == this) {
            // the main window closing ends the thread's message loop
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = NULL;
        }
        if (pThread->m_pActiveWnd == this) pThread->m_pActiveWnd = NULL;
    }
    CWinApp* pApp = AfxGetApp();
    // Covers a window that is the application's main window but is destroyed while another thread
    // object is current. No quit message is posted in that case.
    if (pApp != NULL && pApp != pThread && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
    AfxToolTipWindowGone(this);
    AfxAccessibilityWindowGone(this);
    WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC);
    Default();
    // The old procedure is restored only if the default processing has not itself changed the
    // procedure meanwhile.
    if (m_pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == pfnWndProc)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    Detach();
    PostNcDestroy();
}

void CWnd::OnFinalRelease() {
    // DestroyWindow reaches PostNcDestroy through WM_NCDESTROY. Without a window nothing would, so
    // it is called directly.
    if (m_hWnd != NULL) DestroyWindow();
    else PostNcDestroy();
}

BOOL CWnd::IsFrameWnd() const { return FALSE; }
