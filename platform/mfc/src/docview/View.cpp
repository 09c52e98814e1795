// CView: a child window that shows a document, joins it at creation and leaves it when destroyed.
#include <afxwin.h>
#include <afxext.h>
#include <afxpriv.h>

// Connects a child window to a document: OnCreate joins the document named in the create context
// and the destructor leaves it. In between, painting runs through OnPrepareDC and OnDraw, updates
// invalidate the window, and a mouse click can make the view the active one of its frame. The
// window owns the object, because PostNcDestroy deletes it, so a view has to be allocated with
// new.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

// The pointer is NULL for a view that never joined a document.
CView::~CView() {
    if (m_pDocument != NULL) m_pDocument->RemoveView(this);
}

BOOL CView::IsSelected(const CObject* /*pDocItem*/) const { return FALSE; }

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    // A bordered view shows a sunken client edge instead.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

// A failed default creation returns before the document is joined. A view made without a context
// is allowed and has no document.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (Default() == -1) return -1;
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// The frame must drop its active view here, or it would keep a pointer to an object that
// PostNcDestroy is about to delete.
void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->m_pViewActive == this) pFrame->SetActiveView(NULL, FALSE);
    Default();
}

void CView::PostNcDestroy() { delete this; }

// OnPrepareDC goes first so that an override can set the mapping mode or origin before anything is
// drawn.
void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// A refusal to activate is passed on unchanged, and the active view stays as it was.
int CView::OnMouseActivate(CWnd* /*pDesktopWnd*/, UINT /*nHitTest*/, UINT /*message*/) {
    int nResult = (int)Default();
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

// The NULL sender matches no view, so the base OnUpdate invalidates this one.
void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

// The sender is skipped, which leaves the view that made the change to repaint itself.
void CView::OnUpdate(CView* pSender, LPARAM /*lHint*/, CObject* /*pHint*/) {
    if (pSender != this && m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    UNUSED(pDC);
    // Without a known page count one page is printed.
    if (pInfo != NULL && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = (pInfo->m_nCurPage == 1);
}

// Focus already inside the view, on a child control for example, is left where it is.
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* /*pDeactiveView*/) {
    if (!bActivate || pActivateView != this || m_hWnd == NULL) return;
    // Take the focus only when the top-level window is the active one.
    HWND hTop = ::GetAncestor(m_hWnd, GA_ROOT);
    if (hTop != NULL && ::GetActiveWindow() == hTop) {
        HWND hFocus = ::GetFocus();
        if (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)) ::SetFocus(m_hWnd);
    }
}

void CView::OnActivateFrame(UINT /*nState*/, CFrameWnd* /*pFrameWnd*/) {}

BOOL CView::OnScroll(UINT /*nScrollCode*/, UINT /*nPos*/, BOOL /*bDoScroll*/) { return FALSE; }

BOOL CView::OnScrollBy(CSize /*sizeScroll*/, BOOL /*bDoScroll*/) { return FALSE; }

// The view's own handlers come first; the document sees only what they leave unhandled.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// FromHandlePermanent finds only windows that already have a lasting C++ object, so any other
// parent yields NULL.
CSplitterWnd* PASCAL CView::GetParentSplitter(const CWnd* pWnd, BOOL bAnyState) {
    if (pWnd == NULL || pWnd->m_hWnd == NULL) return NULL;
    HWND hParent = ::GetParent(pWnd->m_hWnd);
    CSplitterWnd* pSplitter = dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(hParent));
    if (pSplitter == NULL) return NULL;
    if (!bAnyState) {
        // A splitter in a minimised window does not count.
        for (HWND h = hParent; h != NULL; h = ::GetParent(h))
            if (::IsIconic(h)) return NULL;
    }
    return pSplitter;
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
    if (m_hWnd == NULL) return NULL;
    // A window of its own scroll bars uses them.
    if (::GetWindowLong(m_hWnd, GWL_STYLE) & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) return NULL;
    CSplitterWnd* pSplitter = GetParentSplitter(this, TRUE);
    if (pSplitter == NULL) return NULL;
    UINT nID = (UINT)::GetDlgCtrlID(m_hWnd);
    if (nID < AFX_IDW_PANE_FIRST || nID > AFX_IDW_PANE_LAST) return NULL;
    // Pane ids run 16 to a row. An offset of 18 is row 1, column 2: the horizontal bar is chosen
    // by 18 % 16 = 2 and the vertical one by 18 / 16 = 1, so panes of one column or row share a
    // bar.
    UINT nBarID = nBar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST + (nID - AFX_IDW_PANE_FIRST) % 16
                                  : AFX_IDW_VSCROLL_FIRST + (nID - AFX_IDW_PANE_FIRST) / 16;
    HWND hBar = ::GetDlgItem(pSplitter->m_hWnd, (int)nBarID);
    if (hBar == NULL) return NULL;
    return static_cast<CScrollBar*>(CWnd::FromHandle(hBar));
}
