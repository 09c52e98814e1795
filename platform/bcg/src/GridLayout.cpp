// The grid's layout: header, filter bar and rows areas, column widths, the rows in view, scrolling.
#include "GridInternal.h"
#include <algorithm>

// Divides the client area into header, filter bar, row header and rows, and turns scroll offsets
// in pixels into rows and cells with rectangles. AdjustLayout computes the areas and decides on
// the scroll bars, then has ReposItems place the rows in view. Scroll messages, the wheel and
// EnsureVisible end in SetVertScrollOffset or SetHorzScrollOffset, which limit the offset, place
// the rows again and repaint. The two offsets are the shared state behind all of this, and the
// scroll bars merely follow them.
CRect CBCGPGridCtrl::OnGetHeaderRect(CDC* pDC, const CRect& rectClient) {
    UNUSED(pDC);
    int height = m_nBaseRowHeight + ScaleDpi(4);
    return CRect(rectClient.left, rectClient.top, rectClient.right, rectClient.top + height);
}

// Gives automatic columns their own width and the last of them, in display order, the spare room.
// In a list 300 wide with a fixed column of 100 and automatic ones of 80 and 60, the sum is 240,
// so the last grows from 60 to 120. When the columns already fill the list, nothing is added.
void CBCGPGridCtrl::RecalcColumns() {
    int listWidth = m_rectList.Width();
    int fixed = 0, lastAuto = -1;
    for (int idx : m_arrOrder) {
        Column& c = m_arrColumns[idx];
        if (c.bAutoWidth) {
            c.nAutoWidth = std::max(0, GetColumnAutoWidth(idx));
            fixed += c.nAutoWidth;
            lastAuto = idx;
        } else {
            fixed += ColumnPixelWidth(idx);
        }
    }
    // The last automatic column also takes what is left at the right.
    if (lastAuto >= 0 && fixed < listWidth) m_arrColumns[lastAuto].nAutoWidth += listWidth - fixed;
}

void CBCGPGridCtrl::AdjustLayout() {
    // Moving and showing child windows below can lead back here; the flag makes such a nested call
    // return at once.
    if (!GetSafeHwnd() || m_bInAdjustLayout) return;
    m_bInAdjustLayout = TRUE;
    GetClientRect(m_rectClient);
    const CRect& rc = m_rectClient;
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetFont());
        // Without a header the rectangle has no height but still sits at the top, so its bottom
        // serves as the start of the next area either way.
        m_rectHeader = m_bHeader ? OnGetHeaderRect(&dc, rc) : CRect(rc.left, rc.top, rc.right, rc.top);
        dc.SelectObject(pOld);
    }
    int top = m_rectHeader.bottom;
    m_rectFilterBar = CRect(rc.left, top, rc.right, top + (m_bFilterBar ? m_nBaseRowHeight + ScaleDpi(6) : 0));
    top = m_rectFilterBar.bottom;
    int cxV = ::GetSystemMetrics(SM_CXVSCROLL), cyH = ::GetSystemMetrics(SM_CYHSCROLL);
    int left = rc.left + (m_bRowHeader ? ScaleDpi(m_nRowHeaderWidth) : 0);
    int total = GetRowCount() * m_nRowHeight;
    BOOL bV = FALSE, bH = FALSE;
    // Each bar takes room that may make the other one necessary, so the decision is repeated. Take
    // a client area of 200 by 100, rows 95 high, columns 205 wide and bars of 17. The first pass
    // finds only the horizontal bar needed; the second has a height of 83, less than 95, and adds
    // the vertical one.
    for (int pass = 0; pass < 3; ++pass) {
        int bottom = rc.bottom - (bH ? cyH : 0);
        int right = rc.right - (bV ? cxV : 0);
        m_rectList = CRect(left, top, std::max(left, right), std::max(top, bottom));
        bV = total > m_rectList.Height();
        RecalcColumns();
        int width = 0;
        for (int i = 0; i < GetColumnCount(); ++i) width += ColumnPixelWidth(i);
        m_nHorzScrollTotal = width;
        bH = width > rc.right - (bV ? cxV : 0) - left;
    }
    // The loop's rectangle was built from the flags of the pass before, so it is made once more
    // from the final ones, and the automatic columns are fitted to it.
    m_rectList = CRect(left, top, std::max(left, (int)rc.right - (bV ? cxV : 0)),
                       std::max(top, (int)rc.bottom - (bH ? cyH : 0)));
    RecalcColumns();
    m_rectRowHeader = CRect(rc.left, top, left, m_rectList.bottom);
    m_nVertScrollTotal = total;

    // Rows may have gone or the window may have grown, so the old offsets are brought back into
    // range before anything is placed by them. Content smaller than the view gives 0.
    m_nVertScrollOffset = std::min(m_nVertScrollOffset, std::max(0, total - m_rectList.Height()));
    m_nVertScrollOffset = std::max(0, m_nVertScrollOffset);
    m_nHorzScrollOffset = std::max(0, std::min(m_nHorzScrollOffset, m_nHorzScrollTotal - m_rectList.Width()));

    if (bV) {
        // The bar starts at the top of the header rather than at the first row, and so runs beside
        // the header and filter bar as well.
        OnPosSizeVertScrollBar(CRect(m_rectList.right, m_rectHeader.top, rc.right, m_rectList.bottom));
        m_wndScrollVert.ShowWindow(SW_SHOWNA);
    } else if (m_wndScrollVert.GetSafeHwnd()) {
        m_wndScrollVert.ShowWindow(SW_HIDE);
    }
    if (bH) {
        m_wndScrollHorz.SetWindowPos(NULL, rc.left, m_rectList.bottom, m_rectList.right - rc.left, cyH,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
        m_wndScrollHorz.ShowWindow(SW_SHOWNA);
    } else if (m_wndScrollHorz.GetSafeHwnd()) {
        m_wndScrollHorz.ShowWindow(SW_HIDE);
    }
    // These steps read the areas, totals and offsets set above, so they come after all of them.
    // The repaint is requested last, when the cells have their new rectangles.
    UpdateScrollBars();
    RepositionFilterBar();
    ReposItems();
    m_bInAdjustLayout = FALSE;
    Invalidate(FALSE);
}

void CBCGPGridCtrl::OnPosSizeVertScrollBar(const CRect& rect) {
    if (m_wndScrollVert.GetSafeHwnd())
        m_wndScrollVert.SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// Sets a bar's range, page and position only when one of them changed. The bar is repainted with the
// next paint rather than at once: drawing a scroll bar costs more than painting a page of rows, and a run
// of scrolls then repaints it once.
void SetBar(CScrollBar& bar, int nMax, int nPage, int nPos) {
    if (!bar.GetSafeHwnd()) return;
    SCROLLINFO old = {sizeof(old), SIF_RANGE | SIF_PAGE | SIF_POS};
    ::GetScrollInfo(bar.m_hWnd, SB_CTL, &old);
    // The old minimum is compared too, since the new range starts at 0.
    if (old.nMax == nMax && (int)old.nPage == nPage && old.nPos == nPos && old.nMin == 0) return;
    // SIF_DISABLENOSCROLL greys the bar when everything fits instead of hiding it; showing and
    // hiding is left to AdjustLayout.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL};
    si.nMax = nMax;
    si.nPage = (UINT)nPage;
    si.nPos = nPos;
    ::SetScrollInfo(bar.m_hWnd, SB_CTL, &si, FALSE);
    if (bar.IsWindowVisible()) bar.Invalidate(FALSE);
}
}  // namespace

void CBCGPGridCtrl::UpdateScrollBars() {
    // A scroll range includes its maximum, hence the minus one. With a total of 500 and a page of
    // 100 the maximum is 499, and the thumb stops at 499 - 100 + 1 = 400, which is also the
    // highest offset SetVertScrollOffset allows.
    SetBar(m_wndScrollVert, std::max(0, m_nVertScrollTotal - 1), std::max(0, (int)m_rectList.Height()),
           m_nVertScrollOffset);
    SetBar(m_wndScrollHorz, std::max(0, m_nHorzScrollTotal - 1), std::max(0, (int)m_rectList.Width()),
           m_nHorzScrollOffset);
}

// ---- the rows in view ------------------------------------------------------------------------------------

int CBCGPGridCtrl::GetFirstVisibleRow() const {
    if (GetRowCount() == 0 || m_nRowHeight <= 0) return -1;
    return std::min(GetRowCount() - 1, m_nVertScrollOffset / m_nRowHeight);
}

// Counts whole rows, at least one so that paging moves even in a very low window: a height of 110
// with rows of 20 gives 5.
int CBCGPGridCtrl::GetPageRows() const {
    return m_nRowHeight > 0 ? std::max(1, m_rectList.Height() / m_nRowHeight) : 1;
}

// Gives rows and cells in view their rectangles from the current offsets, creating row objects in
// virtual mode. It must run after a change to an offset, the row height or the column widths,
// because painting and Redraw use these rectangles.
void CBCGPGridCtrl::ReposItems() {
    if (m_bRebuildTerminalItems) {
        FreeVirtualRows();
        m_nPlacedFirst = m_nPlacedLast = -1;
    }
    int rows = GetRowCount();
    int h = std::max(1, m_nRowHeight);
    int first = rows ? std::min(rows - 1, m_nVertScrollOffset / h) : 0;
    // The minus one keeps out a row that starts exactly at the lower edge. With rows of 20, a
    // height of 100 and an offset of 40, the last row is 139 / 20 = 6; at an offset of 50 it is
    // 149 / 20 = 7, cut at the bottom. Without rows, last is -1 and the placing loop doesn't run.
    int last = rows ? std::min(rows - 1, (m_nVertScrollOffset + std::max(1, (int)m_rectList.Height()) - 1) / h) : -1;
    if (m_bVirtualMode) {
        // Rows that left the view are dropped; only the visible range exists as objects.
        for (auto it = m_mapVirtualRows.begin(); it != m_mapVirtualRows.end();) {
            if (it->first < first || it->first > last) {
                // The edit ends first because m_pEditItem points to a cell of the row about to be
                // deleted.
                if (m_pEditItem && m_pEditItem->m_pGridRow == it->second) EndEditItem(TRUE);
                delete it->second;
                it = m_mapVirtualRows.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        // Walks just the rows placed last time, so the cost depends on the size of the view and
        // not on the number of rows. After a reset to -1 the loop is empty.
        for (int r = std::max(0, m_nPlacedFirst); r <= m_nPlacedLast && r < rows; ++r) {
            if (r >= first && r <= last) continue;
            CBCGPGridRow* pRow = m_arrRows[r];
            pRow->m_Rect.SetRectEmpty();
            for (CBCGPGridItem* pItem : pRow->m_arrRowItems) pItem->m_Rect.SetRectEmpty();
        }
    }
    int x = m_rectList.left - m_nHorzScrollOffset;
    // Indexed by column but filled in display order, so that a cell finds its left edge by its own
    // column number after columns were moved.
    std::vector<int> colLeft(GetColumnCount(), 0);
    for (int idx : m_arrOrder) {
        colLeft[idx] = x;
        x += ColumnPixelWidth(idx);
    }
    for (int r = first; r <= last; ++r) {
        CBCGPGridRow* pRow = m_bVirtualMode ? GetRow(r) : m_arrRows[r];
        if (!pRow) pRow = MakeVirtualRow(r);
        int y = m_rectList.top + r * h - m_nVertScrollOffset;
        pRow->m_nHeight = h;
        pRow->m_Rect = CRect(m_rectList.left, y, m_rectList.right, y + h);
        for (CBCGPGridItem* pItem : pRow->m_arrRowItems) {
            int c = pItem->m_nIdColumn;
            if (c >= 0 && c < GetColumnCount())
                pItem->m_Rect = CRect(colLeft[c], y, colLeft[c] + ColumnPixelWidth(c), y + h);
        }
    }
    m_nPlacedFirst = first;
    m_nPlacedLast = last;
}

// ---- scrolling -------------------------------------------------------------------------------------------

CScrollBar* CBCGPGridCtrl::GetScrollBarCtrl(int nBar) const {
    CBCGPGridCtrl* self = const_cast<CBCGPGridCtrl*>(this);
    return nBar == SB_VERT ? &self->m_wndScrollVert : nBar == SB_HORZ ? &self->m_wndScrollHorz : NULL;
}

int CBCGPGridCtrl::GetScrollPos(int nBar) const {
    // The offsets are the positions; the bars may still be on their way to them.
    return nBar == SB_VERT ? m_nVertScrollOffset : m_nHorzScrollOffset;
}

// Moves the thumb alone: neither the offset nor the rows change. The result is the grid's current
// offset.
int CBCGPGridCtrl::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    CScrollBar* pBar = nBar == SB_VERT ? &m_wndScrollVert : &m_wndScrollHorz;
    int old = GetScrollPos(nBar);
    if (pBar->GetSafeHwnd() && pBar->IsWindowVisible()) {
        SCROLLINFO si = {sizeof(si), SIF_POS};
        si.nPos = nPos;
        ::SetScrollInfo(pBar->m_hWnd, SB_CTL, &si, bRedraw);
    }
    return old;
}

void CBCGPGridCtrl::SetVertScrollOffset(int nOffset) {
    // An open edit is closed even if the offset then turns out to be unchanged.
    if (m_pEditItem) EndEditItem(TRUE);
    int h = std::max(1, m_nRowHeight);
    int maxOffset = std::max(0, m_nVertScrollTotal - (int)m_rectList.Height());
    nOffset = std::max(0, std::min(nOffset, maxOffset));
    // Rounds down to a whole row: 95 becomes 80 with rows of 20. The largest offset is exempt, as
    // rounding it would keep the end of the last row out of reach.
    if (m_bScrollByRows && nOffset < maxOffset) nOffset = nOffset / h * h;
    if (nOffset == m_nVertScrollOffset) return;
    int old = m_nVertScrollOffset;
    m_nVertScrollOffset = nOffset;
    ScheduleScrollBarUpdate();
    ReposItems();
    // A larger offset moves the picture up, so the distance is old minus new: from 40 to 100 gives
    // -60. The cells are already placed when the uncovered strip gets painted.
    ScrollRowsBy(old - nOffset);
    OnAfterVScroll(old);
    if (!m_bNoUpdateWindow && GetSafeHwnd()) UpdateWindow();
}

// Shifts the pixels already on screen, row header included, and invalidates just the uncovered
// strip. If the move is as large as the area, no pixels can be reused and the whole area is
// invalidated.
void CBCGPGridCtrl::ScrollRowsBy(int nDelta) {
    if (!GetSafeHwnd()) return;
    CRect rect(m_rectRowHeader.left, m_rectList.top, m_rectList.right, m_rectList.bottom);
    // A selection frame spans rows that move apart; it is drawn again whole.
    if (std::abs(nDelta) >= rect.Height() || !IsWindowVisible() || !OnGetSelectionRect().IsRectEmpty()) {
        InvalidateRect(rect, FALSE);
        return;
    }
    ::ScrollWindowEx(m_hWnd, 0, nDelta, &rect, &rect, NULL, NULL, SW_INVALIDATE);
}

// Unlike a vertical scroll, this also moves the header and the filter bar, so the whole window is
// repainted. Columns narrower than the list give an offset of 0.
void CBCGPGridCtrl::SetHorzScrollOffset(int nOffset) {
    if (m_pEditItem) EndEditItem(TRUE);
    nOffset = std::max(0, std::min(nOffset, m_nHorzScrollTotal - (int)m_rectList.Width()));
    if (nOffset == m_nHorzScrollOffset) return;
    int old = m_nHorzScrollOffset;
    m_nHorzScrollOffset = nOffset;
    ScheduleScrollBarUpdate();
    ReposItems();
    RepositionFilterBar();
    Invalidate(FALSE);
    OnAfterHScroll(old);
    if (!m_bNoUpdateWindow) UpdateWindow();
}

void CBCGPGridCtrl::OnAfterVScroll(int) {}
void CBCGPGridCtrl::OnAfterHScroll(int) {}

namespace {
// The message carries only 16 bits of a thumb position; the bar that sends it has all 32 as its tracking
// position. Without a bar the position is the caller's own, as given.
int ThumbPosition(CScrollBar* pFrom, UINT nPos) {
    if (!pFrom || !pFrom->GetSafeHwnd() || !pFrom->IsWindowVisible()) return (int)nPos;
    SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
    ::GetScrollInfo(pFrom->m_hWnd, SB_CTL, &si);
    return si.nTrackPos;
}
}  // namespace

// Computes a wanted position that may lie outside the range, such as the full height for
// SB_BOTTOM; SetVertScrollOffset limits it. Codes without a case, like the end of a scroll, return
// early and so leave an open edit alone.
void CBCGPGridCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    int h = std::max(1, m_nRowHeight);
    int page = GetPageRows() * h;
    int pos = m_nVertScrollOffset;
    switch (nSBCode) {
    case SB_LINEUP:
        pos -= h;
        break;
    case SB_LINEDOWN:
        pos += h;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = m_nVertScrollTotal;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = ThumbPosition(pScrollBar, nPos);
        break;
    default:
        return;
    }
    SetVertScrollOffset(pos);
}

void CBCGPGridCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    int line = ScaleDpi(20);
    int pos = m_nHorzScrollOffset;
    switch (nSBCode) {
    case SB_LINELEFT:
        pos -= line;
        break;
    case SB_LINERIGHT:
        pos += line;
        break;
    case SB_PAGELEFT:
        pos -= m_rectList.Width();
        break;
    case SB_PAGERIGHT:
        pos += m_rectList.Width();
        break;
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = m_nHorzScrollTotal;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = ThumbPosition(pScrollBar, nPos);
        break;
    default:
        return;
    }
    SetHorzScrollOffset(pos);
}

BOOL CBCGPGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
    if (nFlags & MK_CONTROL) {
        SetScale(m_dblScale + (zDelta > 0 ? 0.1 : -0.1));
        return TRUE;
    }
    // Three lines are used if the system setting can't be read.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    int rows = lines == WHEEL_PAGESCROLL ? GetPageRows() : (int)lines;
    // Multiplying before dividing keeps small wheel steps: a delta of 40 with 3 rows of 20 gives
    // 2400 / 120 = 20 pixels. A positive delta scrolls towards the top.
    SetVertScrollOffset(m_nVertScrollOffset - zDelta * rows * m_nRowHeight / WHEEL_DELTA);
    return TRUE;
}

void CBCGPGridCtrl::OnSize(UINT nType, int cx, int cy) {
    CBCGPWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

// Scrolls by the least distance that shows the row, and the column if one is given. A row out of
// range returns FALSE; a column without a rectangle is ignored.
BOOL CBCGPGridCtrl::EnsureVisible(int nRow, int nColumn) {
    if (nRow < 0 || nRow >= GetRowCount()) return FALSE;
    int h = std::max(1, m_nRowHeight);
    int top = nRow * h, bottom = top + h;
    int offset = m_nVertScrollOffset;
    if (top < offset) offset = top;
    else if (bottom > offset + m_rectList.Height()) offset = bottom - m_rectList.Height();
    if (offset != m_nVertScrollOffset) {
        // Whole rows: round the offset so that the row is not cut at the bottom.
        if (m_bScrollByRows) offset = (offset + h - 1) / h * h;
        SetVertScrollOffset(offset);
    }
    CRect rc;
    if (nColumn >= 0 && GetColumnRect(nColumn, rc)) {
        // Converts the edges from window to content coordinates by adding the offset back, so that
        // they compare with hoff.
        int l = rc.left - m_rectList.left + m_nHorzScrollOffset, r = l + rc.Width();
        int hoff = m_nHorzScrollOffset;
        if (r > hoff + m_rectList.Width()) hoff = r - m_rectList.Width();
        // Tested after the right edge so that the left edge wins for a column wider than the view.
        // In a list 200 wide, a column from 150 to 400 first asks for 200, then settles on 150.
        if (l < hoff) hoff = l;
        SetHorzScrollOffset(hoff);
    }
    return TRUE;
}

BOOL CBCGPGridCtrl::EnsureVisible(CBCGPGridRow* pRow) { return pRow && EnsureVisible(pRow->GetRowId()); }

void CBCGPGridCtrl::RedrawRow(int nRow) {
    if (!GetSafeHwnd() || nRow < 0 || m_nRowHeight <= 0) return;
    // The band follows from the row number alone, so a row without an object can be invalidated
    // too. A row outside the view is skipped.
    int y = m_rectList.top + nRow * m_nRowHeight - m_nVertScrollOffset;
    if (y >= m_rectList.bottom || y + m_nRowHeight <= m_rectList.top) return;
    InvalidateRect(CRect(m_rectRowHeader.left, y, m_rectList.right, y + m_nRowHeight), FALSE);
}
