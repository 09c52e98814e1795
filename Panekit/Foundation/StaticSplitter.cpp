/*
 * Replaces the base layout with one that moves children only when they need it, and keeps the
 * mouse messages that would start a drag from the base class. RecalcLayout works out the column
 * widths and row heights, then queues the size box, the shared scroll bars and the panes through
 * DeferChild into one batch, which is applied before the split bars are redrawn. A resize comes
 * back to RecalcLayout through CSplitterWnd::OnSize.
 */
#include "StaticSplitter.h"
#include <algorithm>
#include <afxpriv.h>

IMPLEMENT_DYNAMIC(CStaticSplitter, CSplitterWndExSafe)

BEGIN_MESSAGE_MAP(CStaticSplitter, CSplitterWndExSafe)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Moves a child of the splitter only when its rectangle changes. Client-edged children and nested splitters
// are placed 2 pixels larger on every side, over the pane border; a scroll bar too thin to draw itself gets a
// plain border.
HDWP DeferChild(HDWP batch, HWND splitter, HWND child, const CRect& cell, bool scrollBar)
{
    // A null batch means an earlier defer call failed; the remaining children are then skipped and
    // RecalcLayout does not end the batch.
    if (!batch || !child)
        return batch;
    CRect rect = cell;
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    if (scrollBar) {
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        const bool thin = rect.Width() < 2 || rect.Height() < 2;
        const LONG wanted = thin ? (style | WS_BORDER) : (style & ~WS_BORDER);
        if (wanted != style)
            ::SetWindowLongW(child, GWL_STYLE, wanted);
        flags |= SWP_SHOWWINDOW;
    } else if ((::GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ||
               dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(child))) {
        rect.InflateRect(2, 2);
    }
    // The window rectangle comes in screen coordinates and has to be mapped to the splitter's
    // client area before it can be compared with rect.
    CRect current;
    ::GetWindowRect(child, &current);
    ::MapWindowPoints(nullptr, splitter, reinterpret_cast<POINT*>(&current), 2);
    // A hidden scroll bar is queued even when its place is right, because SWP_SHOWWINDOW takes
    // effect only through the batch.
    if (current == rect && !(scrollBar && !::IsWindowVisible(child)))
        return batch;
    return ::DeferWindowPos(batch, child, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

} // namespace

CStaticSplitter::CStaticSplitter() : CSplitterWndExSafe(FALSE)
{
}

CStaticSplitter::~CStaticSplitter()
{
}

void CStaticSplitter::RecalcLayout()
{
    // Without rows there is no m_pRowInfo[0] to read below, so a call before the panes are set up
    // does nothing.
    if (!GetSafeHwnd() || m_nRows == 0 || m_nCols == 0)
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(m_cxBorder, m_cyBorder);
    CRect inside;
    GetInsideRect(inside);

    LayoutRowCol(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    // Laid out as if the window were at least tall enough for the first row's ideal height.
    const int rowsHeight = std::max<int>(inside.Height(), 2 * m_cyBorder + 1 + m_pRowInfo[0].nIdealSize);
    LayoutRowCol(m_pRowInfo, m_nRows, rowsHeight, m_cySplitterGap);

    const int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL), cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    // Room for the panes, one bar per column, one per row and the size box, plus one spare: 2 by 2
    // panes need 4 + 2 + 2 + 1 = 9 and get 10.
    HDWP batch = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    if (m_bHasHScroll && m_bHasVScroll) {
        if (HWND box = ::GetDlgItem(m_hWnd, AFX_IDW_SIZE_BOX)) {
            // The corner box shows a grip and is enabled only when there is a parent window it can
            // resize.
            CWnd* sizingParent = GetSizingParent();
            const LONG style = ::GetWindowLongW(box, GWL_STYLE);
            const LONG wanted = sizingParent ? (style | SBS_SIZEGRIP) : (style & ~SBS_SIZEGRIP);
            if (wanted != style)
                ::SetWindowLongW(box, GWL_STYLE, wanted);
            ::EnableWindow(box, sizingParent != nullptr);
            batch = DeferChild(batch, m_hWnd, box,
                               CRect(inside.right, inside.bottom, inside.right + cxVScroll, inside.bottom + cyHScroll),
                               true);
        }
    }
    if (m_bHasHScroll) {
        int x = client.left;
        for (int col = 0; col < m_nCols; ++col) {
            const int cx = m_pColInfo[col].nCurSize;
            int left = x, width = cx;
            // While more columns may still be split off, the first m_cxSplitter pixels stay free
            // for the split box. A column of 5 pixels with a box of 7 gives a width of -2, which
            // is raised to 0 below and makes DeferChild add the thin-bar border.
            if (col == 0 && m_nCols < m_nMaxCols) {
                left += m_cxSplitter;
                width -= m_cxSplitter;
            }
            batch = DeferChild(batch, m_hWnd, ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col),
                               CRect(left, inside.bottom, left + std::max(width, 0), inside.bottom + cyHScroll), true);
            x += cx + m_cxSplitterGap;
        }
    }
    if (m_bHasVScroll) {
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            const int cy = m_pRowInfo[row].nCurSize;
            int top = y, height = cy;
            // The same for rows: the split box takes its height from the top of the first bar.
            if (row == 0 && m_nRows < m_nMaxRows) {
                top += m_cySplitter;
                height -= m_cySplitter;
            }
            batch = DeferChild(batch, m_hWnd, ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row),
                               CRect(inside.right, top, inside.right + cxVScroll, top + std::max(height, 0)), true);
            y += cy + m_cySplitterGap;
        }
    }
    // The panes start at the client corner, and each step adds the gap that the split bars fill.
    int x = client.left;
    for (int col = 0; col < m_nCols; ++col) {
        const int cx = m_pColInfo[col].nCurSize;
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            const int cy = m_pRowInfo[row].nCurSize;
            batch = DeferChild(batch, m_hWnd, ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)), CRect(x, y, x + cx, y + cy),
                               false);
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (batch)
        ::EndDeferWindowPos(batch);
    // With a null DC MFC invalidates the bars instead of drawing them at once, so they are painted
    // at their new places later.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

// The bars cannot be dragged, split-box double clicks do nothing and the sizing cursor is never set.
void CStaticSplitter::OnLButtonDown(UINT, CPoint)
{
    // Default hands the current message to the window procedure, past the base class's tracking
    // code.
    Default();
}

void CStaticSplitter::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CStaticSplitter::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CStaticSplitter::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CStaticSplitter::OnSize(UINT nType, int cx, int cy)
{
    // Calls MFC's handler directly, skipping the classes between; it calls the virtual
    // RecalcLayout unless the window is minimized or has no area.
    CSplitterWnd::OnSize(nType, cx, cy);
}
