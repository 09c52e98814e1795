// Threads, the message loop and the application object.
#include "windows/Internal.h"
#include <afxcmn.h>
#include <process.h>

#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#endif

// ---- CWinThread ---------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0),
      m_msgCur(), m_pfnThreadProc(NULL), m_pThreadParams(NULL), m_msgLast(), m_ptCursorLast(0, 0),
      m_nMsgLast(0) {}

// Such a thread runs pfnThreadProc and then ends; InitInstance and Run are not called for it.
CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread() {
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread() {
    // Closing the handle does not stop the thread, so this also works when the object is deleted
    // on its own thread from AfxEndThread. The application's handle is left out because it is only
    // a pseudo handle.
    if (m_hThread != NULL && m_nThreadID != 0 && this != (CWinThread*)AfxGetApp()) ::CloseHandle(m_hThread);
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_pCurrentWinThread == this) ts->m_pCurrentWinThread = NULL;
}

UINT APIENTRY _AfxThreadEntry(void* pParam) {
    CWinThread* pThread = (CWinThread*)pParam;
    // Set before any user code runs, so AfxGetThread works inside the thread function and
    // InitInstance.
    AfxGetThreadState()->m_pCurrentWinThread = pThread;
    UINT nResult = 0;
    try {
        if (pThread->m_pfnThreadProc != NULL) {
            // A thread function takes the place of the whole InitInstance, Run and ExitInstance
            // sequence. Otherwise, a failing InitInstance goes straight to ExitInstance, while Run
            // calls ExitInstance itself when its loop ends.
            nResult = (*pThread->m_pfnThreadProc)(pThread->m_pThreadParams);
        } else if (!pThread->InitInstance()) {
            nResult = (UINT)pThread->ExitInstance();
        } else {
            nResult = (UINT)pThread->Run();
        }
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
        nResult = (UINT)-1;
    }
    // This may delete pThread, so nothing after it may touch the object. The exit code is already
    // in a local variable, and the thread really ends by returning it.
    AfxEndThread(nResult, TRUE);
    return nResult;
}

// The thread starts suspended so that the object is complete before it runs; it goes on unless the caller
// asked for a suspended start.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    unsigned nThreadID = 0;
    // Only the CREATE_SUSPENDED bit of dwCreateFlags has a meaning here; the thread is always made
    // suspended, and m_hThread and m_nThreadID are both set before it can run.
    m_hThread = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, (unsigned(__stdcall*)(void*))_AfxThreadEntry,
                                       this, CREATE_SUSPENDED, &nThreadID);
    if (m_hThread == NULL) return FALSE;
    m_nThreadID = nThreadID;
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
    return TRUE;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    // Suspended whatever the caller asked for, so that the priority is in place before the first
    // instruction of the thread function.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    // Once the thread runs, it deletes its object at its end while m_bAutoDelete is TRUE. A caller
    // that wants to keep the pointer must start the thread suspended, clear m_bAutoDelete and then
    // resume it.
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    // The check comes before the cast below, which would otherwise treat an unrelated object as a
    // thread.
    if (pThreadClass == NULL || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return NULL;
    CWinThread* pThread = (CWinThread*)pThreadClass->CreateObject();
    if (pThread == NULL) return NULL;
    pThread->m_pThreadParams = NULL;
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        // The thread never ran, so AfxEndThread will not clean up and the object has to go here.
        // Delete respects m_bAutoDelete.
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

// Cleans up for the calling thread but does not end it: control returns to the caller. The
// application object is passed over, so calling this on the main thread only clears the temporary
// wrappers.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
    (void)nExitCode;
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    CWinThread* pThread = ts->m_pCurrentWinThread;
    if (pThread != NULL && pThread != (CWinThread*)AfxGetApp()) {
        // Cleared before the object may be deleted, so AfxGetThread can't return a dying object
        // while its destructor runs.
        ts->m_pCurrentWinThread = NULL;
        if (bDelete) pThread->Delete();
    }
    // the thread's own temporary wrappers go with it
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
    CMenu::DeleteTempMap();
    CImageList::DeleteTempMap();
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
    // After the loop ends, m_msgCur holds WM_QUIT, whose wParam is the code given to
    // PostQuitMessage. If no message was ever read, it is still zeroed and the result is 0.
    int nResult = (int)m_msgCur.wParam;
    return nResult;
}

CWnd* CWinThread::GetMainWnd() {
    // An active window set in m_pActiveWnd takes precedence over the main window, so the result
    // may differ from m_pMainWnd.
    if (m_pActiveWnd != NULL) return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), pMsg->message);
    // The handler is called through a cast to a function taking WPARAM and LPARAM, so an entry
    // must either carry the matching signature or be of the 0xC000 kind. Anything else is reported
    // as not handled.
    if (e == NULL || (e->nSig != AfxSig_thr_v_wl && e->nMessage != 0xC000)) return FALSE;
    (this->*reinterpret_cast<void (CWinThread::*)(WPARAM, LPARAM)>(static_cast<AFX_PMSGT>(e->pfn)))(pMsg->wParam,
                                                                                                  pMsg->lParam);
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message without a window has no window procedure to go to, so the thread's own message map
    // gets it first.
    if (pMsg->hwnd == NULL && DispatchThreadMessageEx(pMsg)) return TRUE;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg)) return TRUE;
    // a message of a window outside the main window (a modeless dialog) still reaches the main window's
    // accelerators
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMsg->hwnd != NULL) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        CWnd* pTop = pWnd->GetTopLevelParent();
        if (pTop == NULL || pTop->m_hWnd != pMainWnd->m_hWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg) {
    (void)code;
    (void)lpMsg;
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    // GetMessageW returns 0 for WM_QUIT, which is the one way this returns FALSE. The message is
    // read into a member, so a nested loop on the same thread object overwrites it.
    if (!::GetMessageW(&m_msgCur, NULL, 0, 0)) return FALSE;
    // WM_KICKIDLE is taken from the queue but goes no further. It still counts in IsIdleMessage,
    // so Run starts a new round of idle work after it.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

// TRUE means that the message should start a new round of idle work. Two moves of the same kind at
// (10, 10) give TRUE and then FALSE, since the first one stored the position; a move to (11, 10)
// gives TRUE again.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // mouse moves to the same place and the caret's blinking do not end the idle time
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (m_ptCursorLast == CPoint(pMsg->pt) && pMsg->message == m_nMsgLast) return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // Count 0 refreshes the command state of the main window and everything below it, provided it
    // is visible. Later counts free the temporary wrappers.
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount >= 0) {
        AFX_THREAD_STATE* ts = AfxGetThreadState();
        // While the maps are locked, somebody still relies on temporary wrappers, so they stay
        // until a later idle round.
        if (ts->m_nTempMapLock == 0) {
            AfxLockTempMaps();
            AfxUnlockTempMaps(TRUE);
        }
    }
    // Asks for another call after count 0 and for none after count 1, so a full round is two
    // calls.
    return lCount < 1;
}

// Idle work runs only while the queue is empty. From the start, OnIdle(0) returns TRUE and
// OnIdle(1) FALSE, so bIdle drops and PumpMessage waits in GetMessageW. The next message that
// passes IsIdleMessage resets the count to 0, and the round begins again once the queue has been
// drained.
int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle && !::PeekMessageW(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            // WM_QUIT is the only way out of the loop, and the result of ExitInstance becomes the
            // result of Run.
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

// Turns an exception from a message handler into a message result. The exception still belongs to
// the caller: it is not deleted here.
static LRESULT DefaultProcessWndProcException(CException* e, const MSG* pMsg) {
    if (pMsg != NULL) {
        if (pMsg->message == WM_CREATE) return -1;  // the window is not created
        if (pMsg->message == WM_PAINT) ::ValidateRect(pMsg->hwnd, NULL);  // no endless repaint
    }
    // a user exception was already shown to the user
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return 0;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    return DefaultProcessWndProcException(e, pMsg);
}

LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg) {
    try {
        // Goes through the thread object when there is one, so a derived class can override the
        // handling. Nothing may escape from here, because the caller stands between the handler
        // and the system's own window code.
        CWinThread* pThread = AfxGetThread();
        if (pThread != NULL) return pThread->ProcessWndProcException(e, pMsg);
        return DefaultProcessWndProcException(e, pMsg);
    } catch (CException* e2) {
        e2->Delete();  // reporting failed: the message still must not fail the program
    } catch (...) {
    }
    return 0;
}

// ---- message loop helpers ------------------------------------------------------------------------------------
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(NULL, pMsg);
}

BOOL AFXAPI AfxPumpMessage() {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->PumpMessage();
    // Without a thread object there is no m_msgCur, so a local message takes its place; the steps
    // are those of CWinThread::PumpMessage.
    MSG msg;
    if (!::GetMessageW(&msg, NULL, 0, 0)) return FALSE;
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg) {
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->IsIdleMessage(pMsg);
    // With no object to remember the last cursor position, no WM_MOUSEMOVE counts, rather than
    // only the repeated ones.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE;
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

// ---- CWinApp ------------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName != NULL ? _wcsdup(lpszAppName) : NULL), m_hInstance(NULL), m_lpCmdLine(NULL),
      m_nCmdShow(SW_SHOWNORMAL), m_pszExeName(NULL), m_pszHelpFilePath(NULL), m_pszProfileName(NULL),
      m_pszRegistryKey(NULL), m_nWaitCursorCount(0), m_hcurWaitCursorRestore(NULL) {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    // The object makes itself the program's application simply by being constructed, which is how
    // AfxWinMain finds it. It must therefore exist before AfxWinMain runs.
    s->m_pCurrentWinApp = this;
    // Keeps Delete from freeing the application object, whose lifetime is not the framework's to
    // end.
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    // A pseudo handle that means whichever thread uses it, so it names the main thread only when
    // used there.
    m_hThread = ::GetCurrentThread();
    AfxGetThreadState()->m_pCurrentWinThread = this;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    if (s->m_pCurrentWinApp == this) {
        s->m_pCurrentWinApp = NULL;
        // The state borrows this name from m_pszAppName, which is freed below, so the pointer must
        // be dropped first.
        s->m_lpszCurrentAppName = NULL;
    }
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    if (ts->m_pCurrentWinThread == this) ts->m_pCurrentWinThread = NULL;
    // These strings are released with free, so code that replaces one must supply memory from
    // malloc or _wcsdup.
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    free((void*)m_pszProfileName);
    free((void*)m_pszRegistryKey);
    // The application pointer is already cleared above, so the base destructor no longer
    // recognises this object as the application. The NULL is what stops it from calling
    // CloseHandle.
    m_hThread = NULL;  // the pseudo handle is not closed
    m_nThreadID = 0;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }
BOOL CWinApp::SaveAllModified() { return TRUE; }

int CWinApp::Run() {
    if (m_pMainWnd == NULL) {
        // nothing to show: a program without a main window has nothing to wait for
        AfxPostQuitMessage(0);
    }
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    return CWinThread::ProcessWndProcException(e, pMsg);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    (void)nIDPrompt;
    return AfxShowOwnedMessageBox(lpszPrompt, nType);
}

void CWinApp::DoWaitCursor(int nCode) {
    // Callers pass 1 to begin, -1 to end and 0 to show the wait cursor again if one is active.
    // Calls nest: 1, 1, -1, -1 takes the count through 1, 2, 1, 0, and only the last step restores
    // the old cursor.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount < 0) m_nWaitCursorCount = 0;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hPrev = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        // Only the outermost begin saves the cursor; an inner one would save the hourglass itself.
        if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hPrev;
    } else {
        ::SetCursor(m_hcurWaitCursorRestore != NULL ? m_hcurWaitCursorRestore : ::LoadCursor(NULL, IDC_ARROW));
        m_hcurWaitCursorRestore = NULL;
    }
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    return ::LoadCursorW(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIconW(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _wcsdup(lpszRegistryKey);
    free((void*)m_pszProfileName);
    // The application name is copied at this moment, so a later change of name does not move the
    // settings. From now on the profile functions use the registry instead of the .ini file.
    m_pszProfileName = _wcsdup(AfxGetAppName());
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Opens Software\key\profile\section under the current user and creates it when missing, so even a
// read leaves the section behind. The caller must close the returned key; NULL means that no key
// is set, no section was given or the registry refused.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
    if (m_pszRegistryKey == NULL || lpszSection == NULL) return NULL;
    CString path;
    path.Format(_T("Software\\%s\\%s\\%s"), m_pszRegistryKey, m_pszProfileName ? m_pszProfileName : AfxGetAppName(),
                lpszSection);
    HKEY hKey = NULL;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return NULL;
    return hKey;
}

// The .ini file sits beside the program and shares its name, so Demo.exe uses Demo.ini.
static CString IniPath() {
    WCHAR path[MAX_PATH] = L"";
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    ::PathRenameExtensionW(path, L".ini");
    return path;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (m_pszRegistryKey != NULL) {
        HKEY hKey = GetSectionKey(lpszSection);
        if (hKey == NULL) return (UINT)nDefault;
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        LONG r = ::RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hKey);
        // A value of another type counts as missing and gives the default. Negative numbers come
        // back as UINT and regain their sign when cast to int.
        return (r == ERROR_SUCCESS && dwType == REG_DWORD) ? (UINT)dwValue : (UINT)nDefault;
    }
    return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, IniPath());
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (m_pszRegistryKey != NULL) {
        HKEY hKey = GetSectionKey(lpszSection);
        if (hKey == NULL) return FALSE;
        DWORD dw = (DWORD)nValue;
        LONG r = ::RegSetValueExW(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
        ::RegCloseKey(hKey);
        return r == ERROR_SUCCESS;
    }
    CString s;
    s.Format(_T("%d"), nValue);
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, s, IniPath());
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    if (m_pszRegistryKey != NULL) {
        HKEY hKey = GetSectionKey(lpszSection);
        CString value = lpszDefault;
        if (hKey == NULL) return value;
        DWORD dwType = 0, dwCount = 0;
        // The first query asks only for type and size. The size is in bytes: "abc" with its
        // terminator takes 8, which is 4 characters, so the buffer gets 5 and p[4] is set to 0.
        // That extra place matters because the registry may hold text without a terminator.
        if (::RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, NULL, &dwCount) == ERROR_SUCCESS && dwType == REG_SZ) {
            CString s;
            LPWSTR p = s.GetBuffer((int)(dwCount / sizeof(WCHAR)) + 1);
            if (::RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, (LPBYTE)p, &dwCount) == ERROR_SUCCESS) {
                p[dwCount / sizeof(WCHAR)] = 0;
                // Measures the text up to its first null, so a stored terminator does not count in
                // the length.
                s.ReleaseBuffer();
                value = s;
            } else {
                // The buffer must be released on this path too; length 0 discards what it holds.
                s.ReleaseBuffer(0);
            }
        }
        ::RegCloseKey(hKey);
        return value;
    }
    // Text from the .ini file is cut at 4095 characters; the registry branch has no such limit.
    WCHAR buf[4096];
    ::GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault ? lpszDefault : L"", buf, 4096, IniPath());
    return buf;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (m_pszRegistryKey != NULL) {
        HKEY hKey = GetSectionKey(lpszSection);
        if (hKey == NULL) return FALSE;
        LONG r;
        // A NULL value deletes the entry, as it does in the .ini branch. Deleting an entry that
        // does not exist gives FALSE here.
        if (lpszValue == NULL) r = ::RegDeleteValueW(hKey, lpszEntry);
        else r = ::RegSetValueExW(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                  (DWORD)((wcslen(lpszValue) + 1) * sizeof(WCHAR)));
        ::RegCloseKey(hKey);
        return r == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, IniPath());
}

// ---- the program's entry ------------------------------------------------------------------------------------
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    (void)hPrevInstance;
    AFX_MODULE_STATE* s = AfxGetModuleState();
    s->m_hCurrentInstanceHandle = hInstance;
    // A resource handle set before start-up, for example by a global object, is kept.
    if (s->m_hCurrentResourceHandle == NULL) s->m_hCurrentResourceHandle = hInstance;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        // A name that is already set stays. The application name defaults to a separate copy of
        // the program's name, because the destructor frees both strings.
        if (pApp->m_pszExeName == NULL) {
            WCHAR path[MAX_PATH] = L"";
            ::GetModuleFileNameW(hInstance, path, MAX_PATH);
            LPWSTR file = ::PathFindFileNameW(path);
            ::PathRemoveExtensionW(file);
            pApp->m_pszExeName = _wcsdup(file);
        }
        if (pApp->m_pszAppName == NULL) pApp->m_pszAppName = _wcsdup(pApp->m_pszExeName);
        s->m_lpszCurrentAppName = pApp->m_pszAppName;
        pApp->m_nThreadID = ::GetCurrentThreadId();
        AfxGetThreadState()->m_pCurrentWinThread = pApp;
    }
    return TRUE;
}

void AFXAPI AfxWinTerm() {
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    int nReturnCode = -1;
    // Fetched before AfxWinInit, which may run without an application object; the check for NULL
    // follows it.
    CWinApp* pApp = AfxGetApp();
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) goto InitFailure;
    if (pApp == NULL) goto InitFailure;
    try {
        if (!pApp->InitApplication()) goto InitFailure;
        if (!pApp->InitInstance()) {
            // InitInstance may have failed after making its window, so that window is taken down
            // before ExitInstance supplies the exit code.
            if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
            goto InitFailure;
        }
        nReturnCode = pApp->Run();
    } catch (CException* e) {
        e->ReportError(MB_ICONSTOP);
        e->Delete();
        nReturnCode = -1;
    }
// The normal end falls through to this label as well, so AfxWinTerm runs on success, on failure
// and after a caught CException. Without a result from Run or ExitInstance, the code stays -1.
InitFailure:
    AfxWinTerm();
    return nReturnCode;
}
