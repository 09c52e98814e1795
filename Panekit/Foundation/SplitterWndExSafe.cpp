#include "SplitterWndExSafe.h"

IMPLEMENT_DYNAMIC(CSplitterWndExSafe, CBCGPSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterWndExSafe, CBCGPSplitterWnd)
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSplitterWndExSafe::CSplitterWndExSafe(BOOL useNativeLook) : CBCGPSplitterWnd(useNativeLook)
{
}

CSplitterWndExSafe::~CSplitterWndExSafe()
{
}

void CSplitterWndExSafe::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A pane's own window scroll bar has no control; only the shared bars scroll a column of panes.
    if (!pScrollBar || !pScrollBar->GetSafeHwnd())
        return;
    CBCGPSplitterWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

BOOL CSplitterWndExSafe::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
