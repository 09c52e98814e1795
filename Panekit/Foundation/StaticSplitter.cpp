#include "StaticSplitter.h"
#include "AppMessages.h"

IMPLEMENT_DYNAMIC(CSplitterWndExSafe, CBCGPSplitterWnd)
IMPLEMENT_DYNAMIC(CStaticSplitter, CSplitterWndExSafe)
IMPLEMENT_DYNAMIC(CSplitterSizeWnd, CSplitterWndExSafe)

BEGIN_MESSAGE_MAP(CSplitterWndExSafe, CBCGPSplitterWnd)
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

void CSplitterWndExSafe::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (bar)
        CBCGPSplitterWnd::OnHScroll(code, position, bar);
}

BEGIN_MESSAGE_MAP(CStaticSplitter, CSplitterWndExSafe)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CStaticSplitter::RecalcLayout()
{
    if (!GetSafeHwnd() || m_nRows < 1 || !m_pRowInfo) {
        CSplitterWndExSafe::RecalcLayout();
        return;
    }
    // Row 0 keeps its ideal height: the rows below take what is left, down to nothing.
    CRect inside;
    GetInsideRect(inside);
    const int ideal = m_pRowInfo[0].nIdealSize;
    if (m_nRows > 1 && inside.Height() < ideal + m_cySplitterGap) {
        const int savedMin = m_pRowInfo[1].nMinSize;
        m_pRowInfo[1].nMinSize = 0;
        CSplitterWndExSafe::RecalcLayout();
        m_pRowInfo[1].nMinSize = savedMin;
        return;
    }
    CSplitterWndExSafe::RecalcLayout();
}

BEGIN_MESSAGE_MAP(CSplitterSizeWnd, CSplitterWndExSafe)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CSplitterSizeWnd::OnLButtonUp(UINT flags, CPoint point)
{
    CSplitterWndExSafe::OnLButtonUp(flags, point);
    if (m_notifyWnd && m_notifyWnd->GetSafeHwnd())
        m_notifyWnd->SendMessage(WM_APP_SPLITTER_MOVED, 0, 0);
}
