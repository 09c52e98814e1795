// CBCGPWnd and CBCGPDialog.
#include "BCGPInternal.h"

// Paints dialogs in the current theme, client area and caption, and can hold them to a minimum
// size with a grip in the corner. Most themed handlers test m_bVisualManagerStyle and fall back to
// the standard behaviour when it is off. A theme change arrives as a registered message, goes on
// to the descendants and ends in a full redraw. Caption painting goes through PaintNonClient,
// after the system has done its own. ThemedCtlColor takes its host as an argument, so it is not
// tied to CBCGPDialog.
static const wchar_t kVMStyleProp[] = L"BCGP_VMStyle";

// ---- CBCGPWnd --------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPWnd, CWnd)

BEGIN_MESSAGE_MAP(CBCGPWnd, CWnd)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CBCGPWnd::CBCGPWnd() {}
CBCGPWnd::~CBCGPWnd() {}

// The descendants hear of the change first, then a single redraw covers the window, its frame and
// all children.
LRESULT CBCGPWnd::OnChangeVisualManager(WPARAM, LPARAM) {
    CBCGPVisualManager::NotifyDescendants(m_hWnd);
    if (GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return 0;
}

// ---- CBCGPDialog -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPDialog, CDialog)

BEGIN_MESSAGE_MAP(CBCGPDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
    ON_REGISTERED_MESSAGE(BCGM_ONERASECHILDCONTROLBACKGROUND, OnEraseChildBackground)
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

#define BCGP_DIALOG_INIT                                                                                       \
    m_bControlsVisualManagerStyle(FALSE), m_bVisualManagerStyle(FALSE), m_bVisualManagerNCArea(FALSE),      \
        m_bLayoutEnabled(FALSE), m_bResizeBox(FALSE), m_bResetMinSize(FALSE), m_sizeMin(0, 0)

CBCGPDialog::CBCGPDialog() : CDialog(), BCGP_DIALOG_INIT {}
CBCGPDialog::CBCGPDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent), BCGP_DIALOG_INIT {}
CBCGPDialog::CBCGPDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), BCGP_DIALOG_INIT {}
CBCGPDialog::~CBCGPDialog() {}

void CBCGPDialog::EnableVisualManagerStyle(BOOL bEnable, BOOL bNCArea, const CList<UINT, UINT>*) {
    m_bVisualManagerStyle = bEnable;
    // The caption is themed only together with the client area, so turning the style off clears
    // both.
    m_bVisualManagerNCArea = bEnable && bNCArea;
    if (GetSafeHwnd()) {
        // The property marks the window handle itself, apart from the C++ object's flags.
        if (bEnable) ::SetPropW(m_hWnd, kVMStyleProp, (HANDLE)1);
        else ::RemovePropW(m_hWnd, kVMStyleProp);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

// The window's size when layout is first enabled becomes its minimum. If there is no window yet,
// m_sizeMin stays zero and AdjustControlsLayout fills it in later.
void CBCGPDialog::EnableLayout(BOOL bEnable, CRuntimeClass*, BOOL bResizeBox, BOOL bResetMinSize) {
    m_bLayoutEnabled = bEnable;
    m_bResizeBox = bEnable && bResizeBox;
    m_bResetMinSize = bResetMinSize;
    if (GetSafeHwnd() && bEnable && m_sizeMin == CSize(0, 0)) {
        CRect rc;
        GetWindowRect(&rc);
        m_sizeMin = rc.Size();
    }
}

void CBCGPDialog::AdjustControlsLayout() {
    if (!m_bLayoutEnabled || !GetSafeHwnd()) return;
    // With m_bResetMinSize set, each call makes the present window size the new minimum; otherwise
    // only the first call does, while none is known.
    if (m_bResetMinSize || m_sizeMin == CSize(0, 0)) {
        CRect rc;
        GetWindowRect(&rc);
        m_sizeMin = rc.Size();
    }
    InvalidateRect(GetSizeGripRect());
}

BOOL CBCGPDialog::OnInitDialog() {
    BOOL bResult = CDialog::OnInitDialog();
    // Covers a style that was turned on before the window existed, when EnableVisualManagerStyle
    // could only set the flags.
    if (m_bVisualManagerStyle) ::SetPropW(m_hWnd, kVMStyleProp, (HANDLE)1);
    return bResult;
}

// In client coordinates and sized like the corner between two scroll bars: a client area of 400 by
// 300 with 17 pixel bars gives 383, 283 to 400, 300.
CRect CBCGPDialog::GetSizeGripRect() const {
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
    return CRect(rc.right - cx, rc.bottom - cy, rc.right, rc.bottom);
}

BOOL CBCGPDialog::OnEraseBkgnd(CDC* pDC) {
    if (!m_bVisualManagerStyle) return CDialog::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    bcgp::VM()->OnFillDialog(pDC, this, rc);
    return TRUE;
}

HBRUSH CBCGPDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base call comes first, as it lets the child answer by reflection. Its brush is the
    // fallback for whatever ThemedCtlColor does not theme.
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!m_bVisualManagerStyle) return hbr;
    return bcgp::ThemedCtlColor(this, pDC, pWnd, nCtlColor, hbr, m_bControlsVisualManagerStyle);
}

namespace bcgp {
// The theme's colours for a dialog-like window's children; hbr is what the window would give otherwise.
HBRUSH ThemedCtlColor(CWnd* pHost, CDC* pDC, CWnd* pWnd, UINT nCtlColor, HBRUSH hbr, BOOL bControlsStyle) {
    CBCGPVisualManager* vm = VM();
    // The dialog's own background follows the theme even when its controls do not.
    if (nCtlColor == CTLCOLOR_DLG) return (HBRUSH)vm->GetDlgBackBrush(pHost).GetSafeHandle();
    if (!bControlsStyle || pWnd == NULL) return hbr;
    // The toolkit's own controls have answered through reflection already.
    CWnd* pPermanent = CWnd::FromHandlePermanent(pWnd->GetSafeHwnd());
    if (pPermanent != NULL &&
        (pPermanent->IsKindOf(RUNTIME_CLASS(CBCGPStatic)) || pPermanent->IsKindOf(RUNTIME_CLASS(CBCGPEdit)) ||
         pPermanent->IsKindOf(RUNTIME_CLASS(CBCGPComboBox))))
        return hbr;
    switch (nCtlColor) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        ::SetTextColor(pDC->GetSafeHdc(), vm->GetWindowTextColor());
        ::SetBkColor(pDC->GetSafeHdc(), vm->GetWindowColor());
        // The brush is used after this returns, so it must be one that the visual manager keeps,
        // not a local one.
        return (HBRUSH)vm->GetBackgroundBrush(pWnd).GetSafeHandle();
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        ::SetTextColor(pDC->GetSafeHdc(), pWnd->IsWindowEnabled() ? vm->GetDlgTextColor(pHost) : globalData.clrGrayedText);
        ::SetBkColor(pDC->GetSafeHdc(), vm->GetDlgBackColor());
        ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
        return (HBRUSH)vm->GetDlgBackBrush(pHost).GetSafeHandle();
    default:
        return hbr;
    }
}
} // namespace bcgp

void CBCGPDialog::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_bResizeBox) Invalidate(FALSE);
}

void CBCGPDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CDialog::OnGetMinMaxInfo(lpMMI);
    if (m_bLayoutEnabled && m_sizeMin.cx > 0) {
        // Only raises the limit: a system minimum of 136 against a stored 400 gives 400, while a
        // larger limit stays.
        lpMMI->ptMinTrackSize.x = std::max(lpMMI->ptMinTrackSize.x, m_sizeMin.cx);
        lpMMI->ptMinTrackSize.y = std::max(lpMMI->ptMinTrackSize.y, m_sizeMin.cy);
    }
}

// Calling the grip a bottom right border makes the system resize the window when it is dragged.
// The condition matches the one in OnPaint, so the grip works just when it is shown. The point is
// in screen coordinates and has to be converted first.
LRESULT CBCGPDialog::OnNcHitTest(CPoint point) {
    if (m_bResizeBox && (GetStyle() & WS_THICKFRAME) && !IsZoomed()) {
        CPoint pt = point;
        ScreenToClient(&pt);
        if (GetSizeGripRect().PtInRect(pt)) return HTBOTTOMRIGHT;
    }
    return CDialog::OnNcHitTest(point);
}

void CBCGPDialog::OnPaint() {
    CPaintDC dc(this);
    if (m_bResizeBox && (GetStyle() & WS_THICKFRAME) && !IsZoomed()) {
        CRect rc = GetSizeGripRect();
        // Three rows of dots, in the theme's shadow and highlight colours.
        HDC hdc = dc.GetSafeHdc();
        // Row r has 3 - r dots, six in all, forming a triangle in the corner. With a right edge of
        // 400 the lowest row starts its dots at 395, 391 and 387.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; r + c <= 2; ++c) {
                int x = rc.right - 5 - 4 * c, y = rc.bottom - 5 - 4 * r;
                RECT d = {x, y, x + 2, y + 2};
                bcgp::FillColor(hdc, d, globalData.clrBarShadow);
                RECT h = {x + 1, y + 1, x + 2, y + 2};
                bcgp::FillColor(hdc, h, globalData.clrBarHilite);
            }
    }
}

LRESULT CBCGPDialog::OnChangeVisualManager(WPARAM, LPARAM) {
    CBCGPVisualManager::NotifyDescendants(m_hWnd);
    if (GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return 0;
}

// A child asks its parent to paint the background behind it. The rectangle is the child's client
// area, so the given device context must have its origin there. FALSE tells the child that nothing
// was painted.
LRESULT CBCGPDialog::OnEraseChildBackground(WPARAM wParam, LPARAM lParam) {
    if (!m_bVisualManagerStyle) return FALSE;
    HDC hdc = (HDC)wParam;
    HWND hChild = (HWND)lParam;
    RECT rc;
    ::GetClientRect(hChild, &rc);
    ::FillRect(hdc, &rc, (HBRUSH)bcgp::VM()->GetDlgBackBrush(this).GetSafeHandle());
    return TRUE;
}

BOOL CBCGPDialog::PaintNonClient(BOOL bActive) {
    if (!m_bVisualManagerStyle || !m_bVisualManagerNCArea || !(GetStyle() & WS_CAPTION)) return FALSE;
    HDC hdc = ::GetWindowDC(m_hWnd);
    if (!hdc) return FALSE;
    CRect rw;
    GetWindowRect(&rw);
    CRect rc;
    GetClientRect(&rc);
    POINT pt = {0, 0};
    ::ClientToScreen(m_hWnd, &pt);
    // A window DC starts at the window's corner, not the client's, so the client rectangle is
    // shifted by the frame and caption. For a window at 100, 100 whose client area starts at 108,
    // 131, the shift is 8, 31.
    rc.OffsetRect(pt.x - rw.left, pt.y - rw.top);
    BOOL bDone = bcgp::VM()->OnNcPaintDialog(CDC::FromHandle(hdc), this, CRect(0, 0, rw.Width(), rw.Height()), rc, bActive);
    ::ReleaseDC(m_hWnd, hdc);
    return bDone;
}

void CBCGPDialog::OnNcPaint() {
    // The system's frame has to be drawn first, or it would cover the themed one.
    Default();
    // This message does not say whether the window is active, so it is asked for here;
    // OnNcActivate is told and passes that on.
    PaintNonClient(::GetActiveWindow() == m_hWnd);
}

BOOL CBCGPDialog::OnNcActivate(BOOL bActive) {
    BOOL bResult = CDialog::OnNcActivate(bActive);
    PaintNonClient(bActive);
    // The base result must be kept, because FALSE for a deactivation would stop the change of
    // active window.
    return bResult;
}

LRESULT CBCGPDialog::OnSetText(WPARAM, LPARAM) {
    // The system paints the new caption itself; the themed one follows.
    LRESULT r = Default();
    PaintNonClient(::GetActiveWindow() == m_hWnd);
    return r;
}
