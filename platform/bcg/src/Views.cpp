// CBCGPFormView, CBCGPScrollView and CBCGPSplitterWnd.
#include "BCGPInternal.h"

// ---- CBCGPFormView ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPFormView, CFormView)

BEGIN_MESSAGE_MAP(CBCGPFormView, CFormView)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
    ON_REGISTERED_MESSAGE(BCGM_ONERASECHILDCONTROLBACKGROUND, OnEraseChildBackground)
END_MESSAGE_MAP()

CBCGPFormView::CBCGPFormView(UINT nIDTemplate)
    : CFormView(nIDTemplate), m_bControlsVisualManagerStyle(FALSE), m_bVisualManagerStyle(FALSE) {}
CBCGPFormView::CBCGPFormView(LPCTSTR lpszTemplateName)
    : CFormView(lpszTemplateName), m_bControlsVisualManagerStyle(FALSE), m_bVisualManagerStyle(FALSE) {}
CBCGPFormView::~CBCGPFormView() {}

// The window property marks the view for bcgp::IsVisualManagerStyleParent, which looks for it on a
// control's chain of parents. Before the window exists just the flag is kept, and OnInitialUpdate
// sets the property later.
void CBCGPFormView::EnableVisualManagerStyle(BOOL bEnable, const CList<UINT, UINT>*) {
    m_bVisualManagerStyle = bEnable;
    if (GetSafeHwnd()) {
        if (bEnable) ::SetPropW(m_hWnd, L"BCGP_VMStyle", (HANDLE)1);
        else ::RemovePropW(m_hWnd, L"BCGP_VMStyle");
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void CBCGPFormView::OnInitialUpdate() {
    // Set before the base call, because CFormView::OnInitialUpdate runs the data exchange with the
    // controls, and a control attached there can already find the mark.
    if (m_bVisualManagerStyle) ::SetPropW(m_hWnd, L"BCGP_VMStyle", (HANDLE)1);
    CFormView::OnInitialUpdate();
}

void CBCGPFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// TRUE tells Windows that the background is done, so the class brush does not paint over the
// theme.
BOOL CBCGPFormView::OnEraseBkgnd(CDC* pDC) {
    if (!m_bVisualManagerStyle) return CFormView::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    bcgp::VM()->OnFillDialog(pDC, this, rc);
    return TRUE;
}

HBRUSH CBCGPFormView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base class runs first so that its brush is there to return when theming is off, and to
    // hand to ThemedCtlColor when it is on.
    HBRUSH hbr = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!m_bVisualManagerStyle) return hbr;
    return bcgp::ThemedCtlColor(this, pDC, pWnd, nCtlColor, hbr, m_bControlsVisualManagerStyle);
}

// Windows expects properties to be removed before their window is destroyed. Removing one that was
// not set does no harm, so the flag is not tested.
void CBCGPFormView::OnDestroy() {
    ::RemovePropW(m_hWnd, L"BCGP_VMStyle");
    CFormView::OnDestroy();
}

LRESULT CBCGPFormView::OnChangeVisualManager(WPARAM, LPARAM) {
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

// Paints the parent's background into a child: wParam carries the child's device context and
// lParam its window handle. FALSE means nothing was painted, so the sender has to erase by itself.
LRESULT CBCGPFormView::OnEraseChildBackground(WPARAM wParam, LPARAM lParam) {
    if (!m_bVisualManagerStyle) return FALSE;
    RECT rc;
    ::GetClientRect((HWND)lParam, &rc);
    ::FillRect((HDC)wParam, &rc, (HBRUSH)bcgp::VM()->GetDlgBackBrush(this).GetSafeHandle());
    return TRUE;
}

// ---- CBCGPScrollView -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPScrollView, CScrollView)

BEGIN_MESSAGE_MAP(CBCGPScrollView, CScrollView)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CBCGPScrollView::CBCGPScrollView() {}
CBCGPScrollView::~CBCGPScrollView() {}

// Passes straight through to CScrollView and adds no behaviour.
int CBCGPScrollView::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    return CScrollView::SetScrollPos(nBar, nPos, bRedraw);
}

// Colours are looked up while painting, so a repaint is enough to follow a theme change.
LRESULT CBCGPScrollView::OnChangeVisualManager(WPARAM, LPARAM) {
    Invalidate();
    return 0;
}

// ---- CBCGPSplitterWnd ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CBCGPSplitterWnd, CSplitterWnd)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CBCGPSplitterWnd::CBCGPSplitterWnd(BOOL bUseNativeLook) : m_bVisualManagerStyle(!bUseNativeLook) {}
CBCGPSplitterWnd::~CBCGPSplitterWnd() {}

void CBCGPSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // A null pDC is how CSplitterWnd asks for the area to be invalidated and not drawn, so that
    // case must go to the base class even with theming on.
    if (!m_bVisualManagerStyle || pDC == NULL) {
        CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
        return;
    }
    HDC hdc = pDC->GetSafeHdc();
    // A pane border is two nested frames, the outer one in the shadow colour and the second, one
    // pixel further in, in the face colour. It returns before the fill below, which would cover
    // the pane's inside.
    if (nType == splitBorder) {
        bcgp::FrameColor(hdc, rect, globalData.clrBarShadow);
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        bcgp::FrameColor(hdc, inner, globalData.clrBarFace);
        return;
    }
    // Bars, boxes and the remaining split types are plain areas in the bar colour.
    bcgp::FillColor(hdc, rect, globalData.clrBarFace);
}

LRESULT CBCGPSplitterWnd::OnChangeVisualManager(WPARAM, LPARAM) {
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}
