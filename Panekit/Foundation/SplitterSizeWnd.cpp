/*
 * Adds one notice to the base splitter's handling of a button release; creating the splitter and
 * its views goes straight through to the base class.
 */
#include "SplitterSizeWnd.h"
#include "AppMessages.h"

IMPLEMENT_DYNAMIC(CSplitterSizeWnd, CSplitterWndExSafe)

BEGIN_MESSAGE_MAP(CSplitterSizeWnd, CSplitterWndExSafe)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterSizeWnd::CSplitterSizeWnd() : CSplitterWndExSafe(FALSE), m_pNotifyWnd(nullptr)
{
}

CSplitterSizeWnd::~CSplitterSizeWnd()
{
}

BOOL CSplitterSizeWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    return CSplitterWndExSafe::CreateStatic(pParentWnd, nRows, nCols, dwStyle, nID);
}

BOOL CSplitterSizeWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    return CSplitterWndExSafe::CreateView(row, col, pViewClass, sizeInit, pContext);
}

void CSplitterSizeWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The drag ends and the new sizes are applied before the owner reads them.
    CSplitterWndExSafe::OnLButtonUp(nFlags, point);
    // SendMessage returns only after the owner has handled the notice. The handle test covers a
    // CWnd whose window is gone, but the CWnd object itself must still exist.
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WM_APP_SPLITTER_MOVED, 0, 0);
}
