// CWnd: handle maps, creation hook, the window procedure, message dispatch and reflection.
#include "windows/Internal.h"
#include <afxcmn.h>
#include <windowsx.h>
#undef SubclassWindow
#include <mutex>
#include <set>
#include <string>

#ifndef WM_QUERYAFXWNDPROC
#define WM_QUERYAFXWNDPROC 0x0360
#endif
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif

// Hides a pointer's origin so that checks of a null object are not optimised away.
template<typename T> static inline T* Opaque(T* p) {
    asm("" : "+r"(p));
    return p;
}

// ---- handle maps ------------------------------------------------------------------------------------------
namespace {
SRWLOCK g_permLock = SRWLOCK_INIT;
std::unordered_map<HWND, CWnd*>& PermMap() {
    static std::unordered_map<HWND, CWnd*>* p = new std::unordered_map<HWND, CWnd*>();
    return *p;
}
}  // namespace

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (hWnd == NULL) return NULL;
    ::AcquireSRWLockShared(&g_permLock);
    auto& m = PermMap();
    auto it = m.find(hWnd);
    CWnd* p = it == m.end() ? NULL : it->second;
    ::ReleaseSRWLockShared(&g_permLock);
    return p;
}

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
    auto temps = std::move(ts->m_tempWnds);
    ts->m_tempWnds.clear();
    for (auto& kv : temps) {
        kv.second->m_hWnd = NULL;  // a temporary object never owns its window
        delete kv.second;
    }
}

static void PermAdd(HWND hWnd, CWnd* pWnd) {
    ::AcquireSRWLockExclusive(&g_permLock);
    PermMap()[hWnd] = pWnd;
    ::ReleaseSRWLockExclusive(&g_permLock);
    // a temporary wrapper of the same handle must not outlive the permanent one's arrival
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    auto it = ts->m_tempWnds.find(hWnd);
    if (it != ts->m_tempWnds.end()) {
        CWnd* pTemp = it->second;
        ts->m_tempWnds.erase(it);
        pTemp->m_hWnd = NULL;
        delete pTemp;
    }
}

static void PermRemove(HWND hWnd, CWnd* pWnd) {
    ::AcquireSRWLockExclusive(&g_permLock);
    auto& m = PermMap();
    auto it = m.find(hWnd);
    if (it != m.end() && it->second == pWnd) m.erase(it);
    ::ReleaseSRWLockExclusive(&g_permLock);
}

void AFXAPI AfxLockTempMaps() { AfxGetThreadState()->m_nTempMapLock++; }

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
    if (code == HCBT_CREATEWND && ts->m_pWndInit != NULL) {
        HWND hWnd = (HWND)wParam;
        WCHAR cls[16] = L"";
        ::GetClassNameW(hWnd, cls, 16);
        if (lstrcmpiW(cls, L"ime") != 0) {
            CWnd* pWnd = ts->m_pWndInit;
            ts->m_pWndInit = NULL;
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            WNDPROC old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            if (old != AfxWndProc) pWnd->m_pfnSuper = old;
        }
    }
    return ::CallNextHookEx(ts->m_hHookCbt, code, wParam, lParam);
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_hHookCbt == NULL)
        ts->m_hHookCbt = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    ts->m_pWndInit = pWnd;
}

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
    static std::set<std::wstring>* p = new std::set<std::wstring>();
    return *p;
}
}  // namespace

static LPCTSTR RegisterNamed(const std::wstring& name, UINT style, HCURSOR hCursor, HBRUSH hbr, HICON hIcon) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    std::lock_guard<std::mutex> lock(g_classLock);
    auto it = ClassNames().insert(name).first;
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(hInst, it->c_str(), &wc)) {
        wc = {};
        wc.style = style;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbr;
        wc.lpszClassName = it->c_str();
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) AfxThrowResourceException();
    }
    return it->c_str();
}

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
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc)) return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

LPCTSTR AFXAPI AfxGetDefaultWndClass() {
    return RegisterNamed(L"AfxWnd", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
}

// ---- the window procedure -------------------------------------------------------------------------------
WNDPROC AFXAPI AfxGetAfxWndProc() { return AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_QUERYAFXWNDPROC) return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || pWnd->m_hWnd != hWnd) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace {
// Stands in for an exception that is not a CException, so that it is reported the same way.
class CForeignException : public CException {
public:
    explicit CForeignException(const CString& text) : CException(TRUE), m_text(text) {}
    using CException::GetErrorMessage;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override {
        if (pnHelpContext) *pnHelpContext = 0;
        if (lpszError == NULL || nMaxError == 0) return FALSE;
        lstrcpynW(lpszError, m_text, (int)nMaxError);
        return TRUE;
    }
    CString m_text;
};
}  // namespace

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    MSG oldState = ts->m_lastSentMsg;
    ts->m_lastSentMsg.hwnd = hWnd;
    ts->m_lastSentMsg.message = nMsg;
    ts->m_lastSentMsg.wParam = wParam;
    ts->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        MSG msg = ts->m_lastSentMsg;
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    } catch (const std::exception& ex) {
        MSG msg = ts->m_lastSentMsg;
        CForeignException* e = new CForeignException(CString(ex.what()));
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    } catch (...) {
        MSG msg = ts->m_lastSentMsg;
        CForeignException* e = new CForeignException(_T("An unexpected error occurred in the program."));
        lResult = AfxProcessWndProcException(e, &msg);
        e->Delete();
    }
    if (nMsg == WM_NCDESTROY) {
        // a handler that did not pass WM_NCDESTROY on still leaves the window cleanly
        CWnd* pStill = CWnd::FromHandlePermanent(hWnd);
        if (pStill == pWnd && pWnd->m_hWnd == hWnd) {
            if (pWnd->m_pfnSuper != NULL) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
            AfxToolTipWindowGone(pWnd);
            AfxAccessibilityWindowGone(pWnd);
            pWnd->Detach();
            pWnd->PostNcDestroy();
        }
    }
    ts->m_lastSentMsg = oldState;
    return lResult;
}

const MSG* PASCAL CWnd::GetCurrentMessage() { return &AfxGetThreadState()->m_lastSentMsg; }

// ---- CWnd basics ----------------------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd()
    : m_hWnd(NULL), m_nFlags(0), m_hWndOwner(NULL), m_pfnSuper(NULL), m_nModalResult(0),
      m_bEnableActiveAccessibility(FALSE), m_pStdObject(NULL), m_pProxy(NULL) {}

CWnd::CWnd(HWND hWnd) : CWnd() { m_hWnd = hWnd; }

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

HWND CWnd::GetSafeHwnd() const {
    const CWnd* p = Opaque(this);
    return p == NULL ? NULL : p->m_hWnd;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == NULL) return FALSE;
    m_hWnd = hWndNew;
    PermAdd(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) PermRemove(hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

void CWnd::PreSubclassWindow() {}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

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
    if (m_pfnSuper != NULL) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

// ---- creation -------------------------------------------------------------------------------------------
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == NULL) cs.lpszClass = AfxGetDefaultWndClass();
    return TRUE;
}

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
    if (!AfxUnhookWindowCreate()) PostNcDestroy();  // never attached: clean up as a destroyed window would
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == NULL) return FALSE;
    HWND hWnd = m_hWnd;
    BOOL bInPermanentMap = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    if (bInPermanentMap) {
        // only compare: a window that went through WM_NCDESTROY may have deleted its object
        if (FromHandlePermanent(hWnd) == this) Detach();  // attached without subclassing
    } else {
        AFX_THREAD_STATE* ts = AfxGetThreadState();
        auto it = ts->m_tempWnds.find(hWnd);
        if (it != ts->m_tempWnds.end() && it->second == this) {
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
    if (pApp != NULL && pApp != pThread && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
    AfxToolTipWindowGone(this);
    AfxAccessibilityWindowGone(this);
    WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC);
    Default();
    if (m_pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == pfnWndProc)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    Detach();
    PostNcDestroy();
}

void CWnd::OnFinalRelease() {
    if (m_hWnd != NULL) DestroyWindow();
    else PostNcDestroy();
}

BOOL CWnd::IsFrameWnd() const { return FALSE; }

// ---- message handling -------------------------------------------------------------------------------------
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != NULL) return ::CallWindowProcW(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    } else {
        if (message == WM_SETCURSOR) {
            CWinApp* pApp = AfxGetApp();
            if (pApp != NULL && pApp->m_nWaitCursorCount > 0) {
                ::SetCursor(::LoadCursor(NULL, IDC_WAIT));  // busy: keep the wait cursor
                if (pResult) *pResult = TRUE;
                return TRUE;
            }
        }
        const AFX_MSGMAP* pMap = GetMessageMap();
        const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap, message);
        if (e == NULL && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            e = AfxFindMessageEntry(pMap, WM_CTLCOLOR);
        if (e == NULL) return FALSE;
        lResult = AfxDispatchWndMsg(this, e, message, wParam, lParam);
    }
    if (pResult != NULL) *pResult = lResult;
    return TRUE;
}

#define AFX_CALL(type) (pWnd->*reinterpret_cast<type>(static_cast<AFX_PMSGW>(pfn)))

LRESULT AfxDispatchWndMsg(CWnd* pWnd, const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_PMSG pfn = pEntry->pfn;
    UINT_PTR nSig = pEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_l_wl : pEntry->nSig;
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (nSig) {
    case AfxSig_l_wl:
        return AFX_CALL(LRESULT (CWnd::*)(WPARAM, LPARAM))(wParam, lParam);
    case AfxSig_v_v:
        AFX_CALL(void (CWnd::*)())();
        return 0;
    case AfxSig_b_v:
        return AFX_CALL(BOOL (CWnd::*)())();
    case AfxSig_u_v:
        return AFX_CALL(UINT (CWnd::*)())();
    case AfxSig_l_v:
        return AFX_CALL(LRESULT (CWnd::*)())();
    case AfxSig_i_create:
        return AFX_CALL(int (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
    case AfxSig_b_create:
        return AFX_CALL(BOOL (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
    case AfxSig_v_uii:
        AFX_CALL(void (CWnd::*)(UINT, int, int))((UINT)wParam, (int)LOWORD(lParam), (int)HIWORD(lParam));
        return 0;
    case AfxSig_v_ii:
        AFX_CALL(void (CWnd::*)(int, int))(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case AfxSig_b_dc:
        return AFX_CALL(BOOL (CWnd::*)(CDC*))(CDC::FromHandle((HDC)wParam));
    case AfxSig_v_wnd:
        AFX_CALL(void (CWnd::*)(CWnd*))(CWnd::FromHandle((HWND)wParam));
        return 0;
    case AfxSig_v_wnd_pt:
        AFX_CALL(void (CWnd::*)(CWnd*, CPoint))(CWnd::FromHandle((HWND)wParam), pt);
        return 0;
    case AfxSig_v_u_pt:
        AFX_CALL(void (CWnd::*)(UINT, CPoint))((UINT)wParam, pt);
        return 0;
    case AfxSig_b_u_s_pt:
        return AFX_CALL(BOOL (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), pt);
    case AfxSig_v_u_s_pt:
        AFX_CALL(void (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), pt);
        return 0;
    case AfxSig_i_wnd_u_u:
        return AFX_CALL(int (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam),
                                                           HIWORD(lParam));
    case AfxSig_b_wnd_u_u:
        return AFX_CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam),
                                                            HIWORD(lParam));
    case AfxSig_v_uuu:
        AFX_CALL(void (CWnd::*)(UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_up:
        AFX_CALL(void (CWnd::*)(UINT_PTR))((UINT_PTR)wParam);
        return 0;
    case AfxSig_v_uu_sb:
        AFX_CALL(void (CWnd::*)(UINT, UINT, CScrollBar*))(LOWORD(wParam), HIWORD(wParam),
                                                           (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        return 0;
    case AfxSig_l_uu_menu:
        return AFX_CALL(LRESULT (CWnd::*)(UINT, UINT, CMenu*))(LOWORD(wParam), HIWORD(wParam),
                                                                CMenu::FromHandle((HMENU)lParam));
    case AfxSig_v_menu_u_b:
        AFX_CALL(void (CWnd::*)(CMenu*, UINT, BOOL))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam),
                                                      (BOOL)HIWORD(lParam));
        return 0;
    case AfxSig_v_menu:
        AFX_CALL(void (CWnd::*)(CMenu*))(CMenu::FromHandle((HMENU)wParam));
        return 0;
    case AfxSig_v_u_u_hmenu:
        AFX_CALL(void (CWnd::*)(UINT, UINT, HMENU))(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        return 0;
    case AfxSig_v_i_measure:
        AFX_CALL(void (CWnd::*)(int, LPMEASUREITEMSTRUCT))((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_i_draw:
        AFX_CALL(void (CWnd::*)(int, LPDRAWITEMSTRUCT))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_i_i_compare:
        return AFX_CALL(int (CWnd::*)(int, LPCOMPAREITEMSTRUCT))((int)wParam, (LPCOMPAREITEMSTRUCT)lParam);
    case AfxSig_v_i_delete:
        AFX_CALL(void (CWnd::*)(int, LPDELETEITEMSTRUCT))((int)wParam, (LPDELETEITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_b_nccalc:
        AFX_CALL(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        return 0;
    case AfxSig_l_pt:
        return AFX_CALL(LRESULT (CWnd::*)(CPoint))(pt);
    case AfxSig_v_u_wnd_b:
        AFX_CALL(void (CWnd::*)(UINT, CWnd*, BOOL))(LOWORD(wParam), CWnd::FromHandle((HWND)lParam),
                                                     (BOOL)HIWORD(wParam));
        return 0;
    case AfxSig_v_u_str:
        AFX_CALL(void (CWnd::*)(UINT, LPCTSTR))((UINT)wParam, (LPCTSTR)lParam);
        return 0;
    case AfxSig_v_minmax:
        AFX_CALL(void (CWnd::*)(MINMAXINFO*))((MINMAXINFO*)lParam);
        return 0;
    case AfxSig_hbr_dc_wnd_u: {
        UINT nCtlType = (nMsg >= WM_CTLCOLORMSGBOX && nMsg <= WM_CTLCOLORSTATIC) ? nMsg - WM_CTLCOLORMSGBOX
                                                                                  : (UINT)CTLCOLOR_BTN;
        return (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))(CDC::FromHandle((HDC)wParam),
                                                                       CWnd::FromHandle((HWND)lParam), nCtlType);
    }
    case AfxSig_hbr_dc_u: {
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        return (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, UINT))(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
    }
    case AfxSig_v_draw:
        AFX_CALL(void (CWnd::*)(LPDRAWITEMSTRUCT))((LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_measure:
        AFX_CALL(void (CWnd::*)(LPMEASUREITEMSTRUCT))((LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_i_compare:
        return AFX_CALL(int (CWnd::*)(LPCOMPAREITEMSTRUCT))((LPCOMPAREITEMSTRUCT)lParam);
    case AfxSig_v_delete:
        AFX_CALL(void (CWnd::*)(LPDELETEITEMSTRUCT))((LPDELETEITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_uu:
        AFX_CALL(void (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case AfxSig_v_b_u:
        AFX_CALL(void (CWnd::*)(BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        return 0;
    case AfxSig_v_wp:
        AFX_CALL(void (CWnd::*)(WINDOWPOS*))((WINDOWPOS*)lParam);
        return 0;
    case AfxSig_v_u_rect:
        AFX_CALL(void (CWnd::*)(UINT, LPRECT))((UINT)wParam, (LPRECT)lParam);
        return TRUE;
    case AfxSig_v_b:
        AFX_CALL(void (CWnd::*)(BOOL))((BOOL)wParam);
        return 0;
    case AfxSig_v_u_l:
        AFX_CALL(void (CWnd::*)(UINT, LPARAM))((UINT)wParam, lParam);
        return 0;
    case AfxSig_b_wnd_copy:
        return AFX_CALL(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*))(CWnd::FromHandle((HWND)wParam),
                                                                 (COPYDATASTRUCT*)lParam);
    case AfxSig_v_hdrop:
        AFX_CALL(void (CWnd::*)(HDROP))((HDROP)wParam);
        return 0;
    case AfxSig_b_b:
        return AFX_CALL(BOOL (CWnd::*)(BOOL))((BOOL)wParam);
    case AfxSig_v_b_dw:
        AFX_CALL(void (CWnd::*)(BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        return 0;
    case AfxSig_b_help:
        return AFX_CALL(BOOL (CWnd::*)(HELPINFO*))((HELPINFO*)lParam);
    case AfxSig_v_i_style:
        AFX_CALL(void (CWnd::*)(int, LPSTYLESTRUCT))((int)wParam, (LPSTYLESTRUCT)lParam);
        return 0;
    case AfxSig_v_dc_u:
        AFX_CALL(void (CWnd::*)(CDC*, UINT))(CDC::FromHandle((HDC)wParam), (UINT)lParam);
        return 0;
    case AfxSig_v_u_u_pt:
        AFX_CALL(void (CWnd::*)(UINT, UINT, CPoint))(GET_KEYSTATE_WPARAM(wParam), GET_XBUTTON_WPARAM(wParam), pt);
        return TRUE;
    case AfxSig_i_u_lb_u:
        return AFX_CALL(int (CWnd::*)(UINT, CListBox*, UINT))(LOWORD(wParam),
                                                               (CListBox*)CWnd::FromHandle((HWND)lParam),
                                                               HIWORD(wParam));
    case AfxSig_i_uu:
        return AFX_CALL(int (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
    case AfxSig_v_u:
        AFX_CALL(void (CWnd::*)(UINT))((UINT)wParam);
        return 0;
    default:
        return 0;
    }
}

// ---- commands and notifications ---------------------------------------------------------------------------
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        // menu item or accelerator: a disabled command does nothing
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled) return TRUE;
        nCode = CN_COMMAND;
    } else {
        // the control gets its own notification first
        if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
            LRESULT lResult = 0;
            if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
        }
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // the sender's control id: a tooltip control, a popup, has id 0 (handlers read the tool from idFrom)
    UINT_PTR nID = ::IsWindow(hWndCtrl) ? (UINT_PTR)(UINT)::GetDlgCtrlID(hWndCtrl) : pNMHDR->idFrom;
    int nCode = (int)pNMHDR->code;
    if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
        if (pChild != this && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    }
    BOOL bToolTip = nCode == (int)TTN_NEEDTEXTW || nCode == (int)TTN_NEEDTEXTA;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    if (OnCmdMsg((UINT)nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL)) return TRUE;
    if (bToolTip) {
        // tooltip texts go on up the window's parents until one answers
        for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
            CWnd* p = FromHandlePermanent(h);
            if (p != NULL && p->OnCmdMsg((UINT)nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (uMsg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return OnWndMsg(WM_REFLECT_BASE + uMsg, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult != NULL) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        int nCode = (int)pNMHDR->code;
        LRESULT lDummy = 0;
        AFX_NOTIFY notify;
        notify.pResult = pResult != NULL ? pResult : &lDummy;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        AFX_CTLCOLOR ctl;
        ctl.hDC = (HDC)wParam;
        ctl.nCtlType = uMsg - WM_CTLCOLORMSGBOX;
        ctl.hWnd = m_hWnd;
        LRESULT lBrush = 0;
        // a control that gives no brush leaves the colours to its parent
        if (OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, &lBrush) && lBrush != 0) {
            if (pResult != NULL) *pResult = lBrush;
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == NULL) return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

// Default handlers that give the control its message back first.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT lResult = 0;
    if (pWnd != NULL && ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult)) return (HBRUSH)lResult;
    return (HBRUSH)Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDIS) {
    if (lpDIS->CtlType == ODT_MENU) {
        if (CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDIS->hwndItem)) {
            pMenu->DrawItem(lpDIS);
            return;
        }
    } else if (ReflectLastMsg(lpDIS->hwndItem)) {
        return;
    }
    Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) {
    if (lpMIS->CtlType == ODT_MENU) {
        // menus measured by their owner window's menu objects are not tracked here
    } else {
        HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild == NULL) {
            // a control still being created is not yet a child that GetDlgItem finds
            CWnd* pInit = AfxGetThreadState()->m_pWndInit;
            if (pInit != NULL) hWndChild = pInit->m_hWnd;
        }
        if (hWndChild != NULL && ReflectLastMsg(hWndChild)) return;
    }
    Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCIS) {
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCIS->hwndItem, &lResult)) return (int)lResult;
    return (int)Default();
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDIS) {
    if (ReflectLastMsg(lpDIS->hwndItem)) return;
    Default();
}
int CWnd::OnVKeyToItem(UINT, CListBox* pListBox, UINT) {
    LRESULT lResult = 0;
    if (pListBox != NULL && ReflectLastMsg(pListBox->GetSafeHwnd(), &lResult)) return (int)lResult;
    return (int)Default();
}
int CWnd::OnCharToItem(UINT, CListBox* pListBox, UINT) {
    LRESULT lResult = 0;
    if (pListBox != NULL && ReflectLastMsg(pListBox->GetSafeHwnd(), &lResult)) return (int)lResult;
    return (int)Default();
}
void CWnd::OnParentNotify(UINT message, LPARAM lParam) {
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam)) return;
    Default();
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_VKEYTOITEM()
    ON_WM_CHARTOITEM()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

// ---- the message loop's view of windows -------------------------------------------------------------------
BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    if (m_nFlags & WF_TOOLTIPS) FilterToolTipMessage(pMsg);
    return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0 && m_hWnd != NULL; }

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG msg = {};
    for (;;) {
        while (bIdle && !::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!ContinueModal()) goto ExitModal;
            if (!AfxPumpMessage()) {
                AfxPostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (bShowIdle && (msg.message == 0x118 || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal()) goto ExitModal;
            if (AfxIsIdleMessage(&msg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm) {
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            if (pWnd != NULL) AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessage(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// ---- relatives ------------------------------------------------------------------------------------------
static HWND ParentOwner(HWND hWnd) {
    if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

CWnd* CWnd::GetOwner() const {
    return m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetParentOwner() const {
    if (m_hWnd == NULL) return NULL;
    return CWnd::FromHandle(ParentOwner(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const {
    if (GetSafeHwnd() == NULL) return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((hWndT = ParentOwner(hWndParent)) != NULL) hWndParent = hWndT;
    return CWnd::FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelOwner() const {
    if (GetSafeHwnd() == NULL) return NULL;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL) hWndOwner = hWndT;
    return CWnd::FromHandle(hWndOwner);
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (GetSafeHwnd() == NULL) return NULL;
    for (HWND h = ParentOwner(m_hWnd); h != NULL; h = ParentOwner(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (p != NULL && p->IsFrameWnd()) return reinterpret_cast<CFrameWnd*>(p);
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (GetSafeHwnd() == NULL) return NULL;
    const CWnd* pFrame = IsFrameWnd() ? this : reinterpret_cast<const CWnd*>(GetParentFrame());
    while (pFrame != NULL) {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == NULL) break;
        pFrame = reinterpret_cast<const CWnd*>(pNext);
    }
    return reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(pFrame));
}

HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop) {
    HWND hWnd = hParent;
    if (hWnd == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
        if (hWnd == NULL) hWnd = ::GetActiveWindow();
    }
    // a child window never owns a popup: its top-level window does
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    if (hParent == NULL && hWnd != NULL) hWnd = ::GetLastActivePopup(hWnd);
    if (pWndTop != NULL) {
        if (hWndTop != NULL && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd) {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        } else {
            *pWndTop = NULL;
        }
    }
    return hWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    return CWnd::FromHandle(GetSafeOwner_(pParent->GetSafeHwnd(), pWndTop));
}

static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm) {
    for (HWND h = ::GetTopWindow(hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(h) == nID && (!bOnlyPerm || CWnd::FromHandlePermanent(h) != NULL)) return h;
    }
    for (HWND h = ::GetTopWindow(hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (HWND found = FindDescendant(h, nID, bOnlyPerm)) return found;
    }
    return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    HWND h = FindDescendant(m_hWnd, nID, bOnlyPerm);
    return bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
}

BOOL CWnd::IsTopParentActive() const {
    CWnd* pTop = GetTopLevelParent();
    CWnd* pActive = CWnd::GetForegroundWindow();
    return pTop != NULL && pActive != NULL && pTop->m_hWnd == ::GetLastActivePopup(pActive->m_hWnd);
}

void CWnd::ActivateTopParent() {
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL && ::GetActiveWindow() != pTop->m_hWnd) ::SetActiveWindow(::GetLastActivePopup(pTop->m_hWnd));
}

// ---- members over Win32 -----------------------------------------------------------------------------------
BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL) CWnd::FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    return 0;
}

void CWnd::GetWindowText(CString& rString) const {
    int nLen = ::GetWindowTextLengthW(m_hWnd);
    LPTSTR p = rString.GetBuffer(nLen + 1);
    int n = ::GetWindowTextW(m_hWnd, p, nLen + 1);
    rString.ReleaseBuffer(n);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const {
    HFONT h = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    return h == NULL ? NULL : CFont::FromHandle(h);
}

void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, NULL, (LPPOINT)lpRect, 2); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)lpRect, 2); }

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
    ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
}
void CWnd::ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle()); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
}
int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase) {
    return ::GetUpdateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags) {
    return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)prgnClip->GetSafeHandle(), flags));
}
int CWnd::ReleaseDC(CDC* pDC) { return pDC == NULL ? 0 : ::ReleaseDC(m_hWnd, pDC->m_hDC); }
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::Print(CDC* pDC, DWORD dwFlags) const {
    ::SendMessage(m_hWnd, WM_PRINT, (WPARAM)pDC->m_hDC, (LPARAM)dwFlags);
}
void CWnd::PrintClient(CDC* pDC, DWORD dwFlags) const {
    ::SendMessage(m_hWnd, WM_PRINTCLIENT, (WPARAM)pDC->m_hDC, (LPARAM)dwFlags);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return NULL; }

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) return ::GetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo);
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) {
        ::SetScrollInfo(pBar->m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
        return TRUE;
    }
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO info = {};
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    int nLimit = info.nMax;
    if (info.nPage > 1) nLimit -= (int)info.nPage - 1;
    return std::max(nLimit, info.nMin);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar)) ::EnableWindow(pBar->m_hWnd, bEnable);
    else ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags) {
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)prgnUpdate->GetSafeHandle(), lpRectUpdate,
                            flags);
}

CPoint PASCAL CWnd::GetCaretPos() {
    CPoint pt;
    ::GetCaretPos(&pt);
    return pt;
}

void CWnd::WinHelp(DWORD_PTR, UINT) {}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (hWndCenter == NULL) hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (hWndCenter != NULL && !(dwStyle & WS_CHILD)) {
        // center on the owner's top-level window, when that is shown
        while (::GetWindowLong(hWndCenter, GWL_STYLE) & WS_CHILD) hWndCenter = ::GetParent(hWndCenter);
        if (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)) hWndCenter = NULL;
    }
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea, rcCenter;
    if (!(dwStyle & WS_CHILD)) {
        HMONITOR hMon = ::MonitorFromWindow(hWndCenter != NULL ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfo(hMon, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter != NULL) ::GetWindowRect(hWndCenter, &rcCenter);
        else rcCenter = rcArea;
    } else {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (LPPOINT)&rcCenter, 2);
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        int nID = ::GetDlgCtrlID(hWndChild);
        if (nID == 0 || nID == -1 || nID > 0xFFFF) continue;
        state.m_nID = (UINT)nID;
        state.m_pOther = CWnd::FromHandle(hWndChild);
        // the control may answer for itself
        if (CWnd* pPerm = FromHandlePermanent(hWndChild)) {
            if (pPerm->CCmdTarget::OnCmdMsg(0, MAKELONG((WORD)CN_UPDATE_COMMAND_UI, WM_COMMAND + WM_REFLECT_BASE),
                                            &state, NULL))
                continue;
        }
        // only push buttons without a handler are disabled; other controls keep their state
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            UINT code = (UINT)::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0);
            DWORD type = (DWORD)::GetWindowLong(hWndChild, GWL_STYLE) & BS_TYPEMASK;
            bDisable = (code & DLGC_BUTTON) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
        }
        state.DoUpdate(pTarget, bDisable);
    }
}
