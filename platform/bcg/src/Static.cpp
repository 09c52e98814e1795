// CBCGPStatic and CBCGPProgressCtrl.
#include "BCGPInternal.h"

// Two controls that take their look from the visual manager. The static control answers reflected
// colour requests and erases its own background, and both handlers use the same theme test so text
// and backdrop agree. The progress control draws itself into a memory bitmap, but hands marquee
// painting back to Windows.
IMPLEMENT_DYNAMIC(CBCGPStatic, CStatic)

BEGIN_MESSAGE_MAP(CBCGPStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBCGPStatic::CBCGPStatic() : m_clrText((COLORREF)-1), m_bVisualManagerStyle(TRUE) {}

HBRUSH CBCGPStatic::CtlColor(CDC* pDC, UINT) {
    // Outside a themed dialog the text keeps the parent's colours unless a colour was given.
    BOOL bThemed = m_bVisualManagerStyle && bcgp::IsVisualManagerStyleParent(m_hWnd);
    if (!bThemed && m_clrText == (COLORREF)-1) return NULL;
    CBCGPVisualManager* vm = bcgp::VM();
    // An explicit colour wins over the theme's, and the disabled grey then overrides both.
    COLORREF clr = m_clrText != (COLORREF)-1 ? m_clrText : vm->GetDlgTextColor(GetParent());
    if (!IsWindowEnabled()) clr = globalData.clrGrayedText;
    ::SetTextColor(pDC->GetSafeHdc(), clr);
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    ::SetBkColor(pDC->GetSafeHdc(), bThemed ? vm->GetDlgBackColor() : globalData.clrBtnFace);
    // The control paints with this brush after the call returns, so it must be a long-lived shared
    // brush, not a local one.
    return bThemed ? (HBRUSH)vm->GetDlgBackBrush(GetParent()).GetSafeHandle() : (HBRUSH)globalData.brBtnFace.GetSafeHandle();
}

BOOL CBCGPStatic::OnEraseBkgnd(CDC* pDC) {
    if (m_bVisualManagerStyle && bcgp::IsVisualManagerStyleParent(m_hWnd)) {
        CRect rc;
        GetClientRect(&rc);
        // The dialog brush is the fallback for when no parent background was drawn.
        if (!globalData.DrawParentBackground(this, pDC, &rc))
            ::FillRect(pDC->GetSafeHdc(), &rc, (HBRUSH)bcgp::VM()->GetDlgBackBrush(GetParent()).GetSafeHandle());
        return TRUE;
    }
    return CStatic::OnEraseBkgnd(pDC);
}

// ---- CBCGPProgressCtrl -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CBCGPProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBCGPProgressCtrl::CBCGPProgressCtrl() : m_bVisualManagerStyle(TRUE) {}

BOOL CBCGPProgressCtrl::OnEraseBkgnd(CDC* pDC) {
    // Other styles skip erasing because OnPaint covers the whole client area, which avoids
    // flicker.
    if (GetStyle() & PBS_MARQUEE) return CProgressCtrl::OnEraseBkgnd(pDC);
    return TRUE;
}

void CBCGPProgressCtrl::OnPaint() {
    // A marquee is animated by the control itself.
    if (!m_bVisualManagerStyle || (GetStyle() & PBS_MARQUEE)) {
        // This must come before CPaintDC, whose BeginPaint would validate the region and leave the
        // control nothing to paint.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    int lo = (int)SendMessage(PBM_GETRANGE, TRUE, 0), hi = (int)SendMessage(PBM_GETRANGE, FALSE, 0);
    int pos = (int)SendMessage(PBM_GETPOS, 0, 0);
    CBCGPVisualManager* vm = bcgp::VM();
    HDC hdc = dc.GetSafeHdc();
    HDC mem = ::CreateCompatibleDC(hdc);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    HGDIOBJ old = ::SelectObject(mem, hbm);
    CDC* pMem = CDC::FromHandle(mem);
    vm->OnFillProgressBackground(pMem, rc);
    if (hi > lo && pos > lo) {
        CRect bar = rc;
        bar.DeflateRect(1, 1);
        BOOL bVert = (GetStyle() & PBS_VERTICAL) != 0;
        // Range 0 to 200 at position 50 gives 0.25, so a 100 pixel bar fills 25 pixels.
        double k = std::min(1.0, double(pos - lo) / (hi - lo));
        if (bVert) bar.top = bar.bottom - (int)(bar.Height() * k);
        else bar.right = bar.left + (int)(bar.Width() * k);
        if (!bar.IsRectEmpty()) vm->OnFillProgressBar(pMem, bar);
    }
    ::BitBlt(hdc, 0, 0, rc.Width(), rc.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(hbm);
    ::DeleteDC(mem);
}
