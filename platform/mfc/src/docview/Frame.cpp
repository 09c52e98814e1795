// CFrameWnd: a window that holds a view (or a splitter of views), knows the active one and routes commands.
#include <afxwin.h>
#include <afxpriv.h>

// Runs a frame window: it creates its view, lays out the client area, builds the title, tracks the
// active view and passes commands on. Create hands the create context to WM_CREATE, where
// OnCreateClient makes the view before RecalcLayout places it. InitialUpdateFrame then picks the
// first pane as active and, if asked, shows the frame. m_pViewActive steers focus, title, closing
// and command routing. The object deletes itself in PostNcDestroy, so it must be allocated with
// new.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The descendant with this id; a child of a match that has the same id wins (a splitter's first pane).
HWND FindDescendant(HWND hWnd, int nID) {
    // GetDlgItem sees direct children alone, so a match at this level is tried first and the loop
    // below then searches each child's subtree, depth first.
    if (HWND hChild = ::GetDlgItem(hWnd, nID)) {
        if (::GetWindow(hChild, GW_CHILD) != NULL)
            if (HWND hDeeper = FindDescendant(hChild, nID)) return hDeeper;
        return hChild;
    }
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (HWND hFound = FindDescendant(hChild, nID)) return hFound;
    return NULL;
}

} // namespace

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_pViewActive(NULL), m_nIDHelp(0), m_hMenuDefault(NULL), m_hAccelTable(NULL),
      m_bInRecalcLayout(FALSE) {}

CFrameWnd::~CFrameWnd() {
    if (m_hAccelTable != NULL) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    // Any frame that shows the document in its title gets the document name in front, as
    // OnUpdateFrameTitle reads both bits.
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = NULL;
    // A child window cannot carry a menu (its menu handle is its id).
    if (lpszMenuName != NULL && !(dwStyle & WS_CHILD)) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        hMenu = ::LoadMenu(hInst, lpszMenuName);
        if (hMenu == NULL) {
            // No window exists yet to trigger the cleanup, so it is called directly. It deletes
            // this object, and the caller must not use it after FALSE.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // This is how rectDefault is recognised. Windows accepts CW_USEDEFAULT for overlapped windows
    // but not for children, so a child starts empty at 0,0 and waits for its parent to size it.
    if (rect.left == CW_USEDEFAULT) {
        if (dwStyle & WS_CHILD) {
            x = y = cx = cy = 0;
        } else {
            x = y = cx = cy = CW_USEDEFAULT;
        }
    }
    HWND hParent = pParentWnd != NULL ? pParentWnd->m_hWnd : NULL;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, hParent, hMenu, (LPVOID)pContext)) {
        // A menu belongs to the window once that exists; after a failed creation it is still ours
        // to destroy.
        if (hMenu != NULL) ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_hMenuDefault = hMenu;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource)) {
        // The resource string holds several parts split by newlines, and the first is the window
        // title: "Editor\nDoc" gives "Editor".
        int nl = strFull.Find(L'\n');
        m_strTitle = nl >= 0 ? strFull.Left(nl) : strFull;
    }
    const bool bChild = (dwDefaultStyle & WS_CHILD) != 0;
    LPCTSTR lpszRes = MAKEINTRESOURCE(nIDResource);
    // Create assigns its title argument to m_strTitle, so it is given a separate string object
    // rather than the member itself.
    CString title(m_strTitle);
    // Return at once without touching members, because a failed Create may already have deleted
    // this object.
    if (!Create(NULL, title, dwDefaultStyle, rectDefault, pParentWnd, bChild ? NULL : lpszRes, 0, pContext))
        return FALSE;
    if (!bChild) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszRes, RT_ACCELERATOR);
        m_hAccelTable = ::LoadAccelerators(hInst, lpszRes);
        HINSTANCE hIconInst = AfxFindResourceHandle(lpszRes, RT_GROUP_ICON);
        if (HICON hIcon = ::LoadIcon(hIconInst, lpszRes)) ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)hIcon);
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (Default() == -1) return -1;
    // lpCreateParams is the context that Create passed on. Returning -1 from WM_CREATE makes
    // Windows destroy the window and fail its creation.
    return OnCreateHelper(lpcs, (CCreateContext*)lpcs->lpCreateParams) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    // The client comes first because RecalcLayout looks for an existing pane to place.
    if (!OnCreateClient(lpcs, pContext)) return FALSE;
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
    if (pContext != NULL && pContext->m_pNewViewClass != NULL)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    // A frame without a view class is valid and simply starts empty.
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (pContext == NULL || pContext->m_pNewViewClass == NULL) return NULL;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = dynamic_cast<CWnd*>(pObject);
    if (pView == NULL) {
        // The class made an object that is not a window. Nothing else owns it, so it is freed
        // here; deleting NULL is harmless if nothing was made.
        delete pObject;
        return NULL;
    }
    // A view whose window was made and then failed has deleted itself (PostNcDestroy); do not touch it.
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return NULL;
    // The view brings its own sunken edge; the frame's would double it.
    if (::GetWindowLong(pView->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
        LONG ex = ::GetWindowLong(m_hWnd, GWL_EXSTYLE);
        if (ex & WS_EX_CLIENTEDGE) {
            ::SetWindowLong(m_hWnd, GWL_EXSTYLE, ex & ~WS_EX_CLIENTEDGE);
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    // Choosing the view that is already active sends no notifications.
    if (pViewNew == pViewOld) return;
    // No view is active while the old one hears that it loses the activation.
    m_pViewActive = NULL;
    if (pViewOld != NULL && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    // Set before the new view is notified, so that its handler already finds itself active in this
    // frame.
    m_pViewActive = pViewNew;
    if (pViewNew != NULL && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive != NULL ? m_pViewActive->GetDocument() : NULL;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = NULL;
    if (GetActiveView() == NULL) {
        HWND hPane = FindDescendant(m_hWnd, AFX_IDW_PANE_FIRST);
        pView = dynamic_cast<CView*>(CWnd::FromHandlePermanent(hPane));
        // No notification yet: the views have not had WM_INITIALUPDATE. OnActivateView follows
        // below, after the initial update and the showing of the frame.
        if (pView != NULL) SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        ActivateFrame(-1);
        if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != NULL) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 means to choose by state: a hidden frame is shown, a minimised one restored, and for any
    // other the value stays -1 and ShowWindow is skipped, which keeps a maximised frame maximised.
    if (nCmdShow == -1) {
        if (!::IsWindowVisible(m_hWnd))
            nCmdShow = SW_SHOWNORMAL;
        else if (::IsIconic(m_hWnd))
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ::ShowWindow(m_hWnd, nCmdShow);
    if (!(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD)) ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/) {
    // Moving children can lead back here through size messages; the flag stops a nested pass from
    // starting a second layout.
    if (m_bInRecalcLayout || m_hWnd == NULL) return;
    m_bInRecalcLayout = TRUE;
    AFX_SIZEPARENTPARAMS layout = {};
    ::GetClientRect(m_hWnd, &layout.rect);
    layout.bStretch = TRUE;
    layout.hDWP = ::BeginDeferWindowPos(8);
    // Looked up before the loop so that the pane is left out of the WM_SIZEPARENT round. If a
    // 20-pixel bar cuts layout.rect from 800 by 600 to 800 by 580, the pane gets 800 by 580.
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    // Control bars take their room first; the pane gets what is left.
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (hChild != hPane) ::SendMessage(hChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    if (hPane != NULL) {
        const RECT& r = layout.rect;
        RECT cur;
        ::GetWindowRect(hPane, &cur);
        ::MapWindowPoints(NULL, m_hWnd, (POINT*)&cur, 2);
        // Both rectangles are in client coordinates by now, as a child's position must be. A pane
        // already in place is not moved, and a NULL hDWP means that an earlier deferral failed.
        if (!::EqualRect(&cur, &r) && layout.hDWP != NULL)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, hPane, NULL, r.left, r.top, r.right - r.left,
                                           r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != NULL) ::EndDeferWindowPos(layout.hDWP);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    // Child frames and frames without FWS_ADDTOTITLE keep the title they have.
    if (!bAddToTitle || !(style & FWS_ADDTOTITLE) || (style & WS_CHILD)) return;
    CDocument* pDoc = GetActiveDocument();
    CString title(m_strTitle);
    // With frame title Editor and document a.txt, the prefix style gives "a.txt - Editor" and the
    // other order "Editor - a.txt". An untitled document leaves plain "Editor".
    if (pDoc != NULL && !pDoc->GetTitle().IsEmpty())
        title = (style & FWS_PREFIXTITLE) ? pDoc->GetTitle() + _T(" - ") + m_strTitle
                                          : m_strTitle + _T(" - ") + pDoc->GetTitle();
    WCHAR current[512] = L"";
    ::GetWindowText(m_hWnd, current, 512);
    // An unchanged title is not set again, which avoids a needless caption repaint. The buffer
    // holds 511 characters, so a longer title never compares equal and is set each time.
    if (title != current) ::SetWindowText(m_hWnd, title);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    if (HWND hBar = FindDescendant(m_hWnd, AFX_IDW_STATUS_BAR)) ::SetWindowText(hBar, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    text.LoadString(nID);
    // The part before the newline is the status bar text; what follows it is not shown here.
    int nl = text.Find(L'\n');
    SetMessageText(nl >= 0 ? (LPCTSTR)text.Left(nl) : (LPCTSTR)text);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // Text in lParam takes precedence over a string id in wParam. If both are 0 the bar keeps its
    // text.
    if (lParam != 0)
        SetMessageText((LPCTSTR)lParam);
    else if (wParam != 0)
        SetMessageText((UINT)wParam);
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The order decides who wins when several handle the same command: active view, then this
    // frame, then the application.
    if (CView* pView = GetActiveView())
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Accelerators are tried for keyboard messages after the base class has declined them. TRUE
    // means the key became a command and must not be dispatched again.
    if (m_hAccelTable != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::OnSize(UINT nType, int /*cx*/, int /*cy*/) {
    Default();
    // A minimised frame has an empty client area, and laying out for it would collapse the pane.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* /*pOldWnd*/) {
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        Default();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* /*pDC*/) {
    // The active view covers the client area and paints itself.
    if (m_pViewActive != NULL) return TRUE;
    return (BOOL)Default();
}

void CFrameWnd::OnClose() {
    CDocument* pDoc = GetActiveDocument();
    // The document may refuse, for instance when SaveModified returns FALSE, and then the window
    // stays open.
    if (pDoc != NULL && !pDoc->CanCloseFrame(this)) return;
    ::DestroyWindow(m_hWnd);
}

void CFrameWnd::OnDestroy() {
    // WM_DESTROY reaches the frame before its children are destroyed, so the pointer is dropped
    // while the view still exists and cannot be left dangling.
    m_pViewActive = NULL;
    Default();
}

// The window is gone by now, so nothing may use the object after this.
void CFrameWnd::PostNcDestroy() { delete this; }
