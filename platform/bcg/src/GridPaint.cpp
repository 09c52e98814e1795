// Painting the grid: a buffered paint of the header, the filter bar's band and the rows in the update area.
#include "GridInternal.h"
#include <algorithm>

// Paints the grid into an off-screen bitmap and copies the finished update area to the window,
// which is why background erasing is turned down here. OnPaint prepares the buffer and calls
// OnDraw, which draws the areas touched by the clip. OnDrawList goes through the rows in the clip,
// OnDrawRow fills one row and finds its selected cells, and DrawCell has the cell paint itself
// over the right colour. Rows, cells and header take their places from the same scroll offsets and
// column order, which keeps them aligned. The focus and selection frames come after the rows
// because they lie on top of them.
BOOL CBCGPGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CBCGPGridCtrl::OnPaint() {
    CPaintDC dc(this);
    // A change of theme is noticed at the next paint, before any colour is used.
    if (m_nThemeGeneration != CBCGPVisualManager::GetThemeGeneration()) UpdateColors();
    CRect rcPaint = dc.m_ps.rcPaint;
    if (rcPaint.IsRectEmpty()) return;
    CRect rc;
    GetClientRect(rc);
    // The buffer is kept between paints and grows with the window.
    if (!m_bmpBuffer.GetSafeHandle() || m_sizeBuffer.cx < rc.Width() || m_sizeBuffer.cy < rc.Height()) {
        // The buffer is replaced when either side is too small, at the current client size. The
        // old bitmap has to go first, because the CBitmap can hold just one handle.
        m_bmpBuffer.DeleteObject();
        m_sizeBuffer = CSize(std::max(1, (int)rc.Width()), std::max(1, (int)rc.Height()));
        // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with it would have no colours.
        m_bmpBuffer.CreateCompatibleBitmap(&dc, m_sizeBuffer.cx, m_sizeBuffer.cy);
    }
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap* pOldBmp = memDC.SelectObject(&m_bmpBuffer);
    // Outside the update area the buffer may hold old pixels. The clip limits drawing to the part
    // that is copied, and the drawing methods read it back to skip what lies outside.
    memDC.IntersectClipRect(rcPaint);
    OnDraw(&memDC);
    dc.BitBlt(rcPaint.left, rcPaint.top, rcPaint.Width(), rcPaint.Height(), &memDC, rcPaint.left, rcPaint.top, SRCCOPY);
    // The bitmap must leave the DC before the DC goes, so that it can be deleted or selected again
    // at the next paint.
    memDC.SelectObject(pOldBmp);
}

void CBCGPGridCtrl::OnDraw(CDC* pDC) {
    HDC hdc = pDC->GetSafeHdc();
    CFont* pOldFont = pDC->SelectObject(GetFont());
    ::SetBkMode(hdc, TRANSPARENT);
    CRect rcClip;
    pDC->GetClipBox(rcClip);
    if (CRect().IntersectRect(rcClip, m_rectHeader) && m_bHeader) OnDrawHeader(pDC);
    if (m_bFilterBar && CRect().IntersectRect(rcClip, m_rectFilterBar)) {
        bcgp::FillColor(hdc, m_rectFilterBar, m_clrBack);
        bcgp::LineColor(hdc, m_rectFilterBar.left, m_rectFilterBar.bottom - 1, m_rectFilterBar.right,
                        m_rectFilterBar.bottom - 1, m_clrLine);
    }
    if (!m_rectRowHeader.IsRectEmpty() && CRect().IntersectRect(rcClip, m_rectRowHeader)) {
        CBCGPVisualManager* vm = bcgp::VM();
        vm->OnFillHeaderItem(pDC, m_rectRowHeader, FALSE, FALSE);
    }
    // The corner under the scroll bars.
    CRect rcCorner(m_rectList.right, m_rectList.bottom, m_rectClient.right, m_rectClient.bottom);
    // This rectangle has an area when both bars are shown; with one bar or none it has no width or
    // no height.
    if (!rcCorner.IsRectEmpty()) bcgp::FillColor(hdc, rcCorner, ::GetSysColor(COLOR_BTNFACE));
    if (CRect().IntersectRect(rcClip, m_rectList)) OnDrawList(pDC);
    pDC->SelectObject(pOldFont);
}

void CBCGPGridCtrl::OnFillBackground(CDC* pDC, CRect rect) { bcgp::FillColor(pDC->GetSafeHdc(), rect, m_clrBack); }

void CBCGPGridCtrl::OnDrawList(CDC* pDC) {
    CRect rcClip;
    pDC->GetClipBox(rcClip);
    rcClip.IntersectRect(rcClip, m_rectList);
    int h = std::max(1, m_nRowHeight);
    int rows = GetRowCount();
    // The clip gives the rows to draw. With rows of 20, an offset of 50 and a clip starting 45
    // below the list's top, the first is 95 / 20 = 4.
    int first = std::max(0, (int)(rcClip.top - m_rectList.top + m_nVertScrollOffset) / h);
    int last = std::min(rows - 1, (int)(rcClip.bottom - 1 - m_rectList.top + m_nVertScrollOffset) / h);
    int yEnd = m_rectList.top;
    // Whether the grid has the focus decides the selection's colours; asked once for all the cells.
    m_nFocusInPaint = HasFocusForSelection() ? 1 : 0;
    pDC->SaveDC();
    pDC->IntersectClipRect(m_rectList);
    for (int r = first; r <= last; ++r) {
        CBCGPGridRow* pRow = GetRow(r);
        if (!pRow) {
            // A row that the layout has not placed yet (rows added without a layout).
            ReposItems();
            pRow = GetRow(r);
            if (!pRow) continue;
        }
        int y = m_rectList.top + r * h - m_nVertScrollOffset;
        CRect rectRow(m_rectList.left, y, m_rectList.right, y + h);
        // Stored rectangles can be out of date, for example after a change of row height. They are
        // renewed because the focus frame and a cell's Redraw use them.
        if (pRow->m_Rect != rectRow) ReposItems();
        pRow->OnDrawItems(pDC, rectRow);
        yEnd = rectRow.bottom;
    }
    // No row lies in the clip, so the end of the rows is computed: 3 rows of 20 without scrolling
    // end 60 below the top. The fill then starts there or at the clip's top, whichever is lower.
    if (last < first) yEnd = m_rectList.top + rows * h - m_nVertScrollOffset;
    if (yEnd < rcClip.bottom)
        OnFillBackground(pDC, CRect(m_rectList.left, std::max(yEnd, (int)rcClip.top), m_rectList.right, rcClip.bottom));
    // Back to unknown, so that a DrawCell outside this loop asks for the focus itself.
    m_nFocusInPaint = -1;
    DrawFocusRect(pDC);
    CRect rcSel = OnGetSelectionRect();
    if (!rcSel.IsRectEmpty()) {
        COLORREF clr = CBCGPDrawManager::ColorMakeDarker(m_clrSelBack, .2);
        bcgp::FrameColor(pDC->GetSafeHdc(), rcSel, clr, 2);
    }
    pDC->RestoreDC(-1);
}

// Fills the row in one piece, then draws the columns that meet the clip in display order. The fill
// comes first since DrawCell fills a cell again only when it is selected or in a marked sorted
// column.
void CBCGPGridCtrl::OnDrawRow(CDC* pDC, CBCGPGridRow* pRow, const CRect& rect) {
    HDC hdc = pDC->GetSafeHdc();
    int nRow = pRow->GetRowId();
    // Rows count from 0, so the alternate colour falls on rows 1, 3, 5 and so on.
    COLORREF back = m_bAlternateRows && (nRow & 1) ? m_clrAltRow : m_clrBack;
    bcgp::FillColor(hdc, rect, back);
    CRect rcClip;
    pDC->GetClipBox(rcClip);
    // The few ranges that touch this row, looked at once per row.
    const CBCGPGridRange* ranges[8];
    int nRanges = 0;
    BOOL bMany = FALSE;
    for (const CBCGPGridRange& r : m_lstSel) {
        if (!r.IsRowInRange(nRow)) continue;
        // If ten ranges touch the row, eight are kept here and bMany is set. Cells that those
        // eight miss are then looked up with IsItemSelected, so the limit costs time but loses no
        // selection.
        if (nRanges < 8) ranges[nRanges++] = &r;
        else bMany = TRUE;
    }
    int x = m_rectList.left - m_nHorzScrollOffset;
    for (int pos = 0; pos < (int)m_arrOrder.size(); ++pos) {
        int col = m_arrOrder[pos];
        int w = ColumnPixelWidth(col);
        CRect rectCell(x, rect.top, x + w, rect.bottom);
        x += w;
        // The x position has already moved on, so skipping a cell doesn't shift the ones after it.
        if (rectCell.right <= rcClip.left || rectCell.left >= rcClip.right || w <= 0) continue;
        CBCGPGridItem* pItem = pRow->GetItem(col);
        if (!pItem) continue;
        BOOL bSel = FALSE;
        for (int i = 0; i < nRanges && !bSel; ++i) bSel = ranges[i]->IsInRange(nRow, col);
        if (!bSel && bMany) bSel = IsItemSelected(CBCGPGridItemID(nRow, col));
        DrawCell(pDC, pRow, pItem, rectCell, bSel, pos == 0);
    }
}

void CBCGPGridCtrl::DrawCell(CDC* pDC, CBCGPGridRow* pRow, CBCGPGridItem* pItem, const CRect& rectCell, BOOL bSelected,
                             BOOL bFirst) {
    HDC hdc = pDC->GetSafeHdc();
    COLORREF text = pItem->m_bEnabled ? m_clrText : m_clrGrayText;
    // The colour under the cell: the row's fill (OnDrawRow) unless the cell is filled here.
    COLORREF back = m_bAlternateRows && (pRow->GetRowId() & 1) ? m_clrAltRow : m_clrBack;
    // Selection wins over the sorted column's colour, and its text colour also replaces the grey
    // of a disabled cell.
    if (bSelected) {
        BOOL bFocus = m_nFocusInPaint >= 0 ? m_nFocusInPaint : HasFocusForSelection();
        back = bFocus ? m_clrSelBack : m_clrSelBackNoFocus;
        bcgp::FillColor(hdc, rectCell, back);
        text = bFocus ? m_clrSelText : m_clrSelTextNoFocus;
    } else if (m_bMarkSortedColumn && GetColumnSortState(pItem->m_nIdColumn) != 0) {
        back = m_clrSortedColumn;
        bcgp::FillColor(hdc, rectCell, back);
    }
    // A cell class that paints a background of its own leaves the colour unknown (the base says it kept it).
    m_clrImageBack = CLR_NONE;
    m_rectImageCell = rectCell;
    // Cleared for each cell; otherwise a flag left by the cell before would make the fill of a
    // cell with its own background look known.
    m_bCellFillKept = FALSE;
    pItem->OnFillBackground(pDC, rectCell);
    if (m_bCellFillKept) m_clrImageBack = back;
    ::SetTextColor(hdc, text);
    CRect rectValue = rectCell;
    // The hierarchy indent applies to the column shown first, whichever column that is. The fill
    // and borders keep the full cell.
    if (bFirst) rectValue.left += GetHierarchyLevelOffset() + GetExtraHierarchyOffset() + GetRowLeftOffset();
    // Takes rectValue by reference and moves its left edge past the image, so the text drawn next
    // starts beside it.
    pItem->OnDrawIcon(pDC, rectValue);
    // The colour holds for this cell's icon alone, so it is withdrawn once the icon is drawn.
    m_clrImageBack = CLR_NONE;
    // A cell being edited in place gets its fill and icon but neither its text nor its border
    // line.
    if (pItem->m_bInPlaceEdit) return;
    pItem->m_bValueIsTruncated = pItem->OnDrawValue(pDC, rectValue);
    pItem->OnDrawBorders(pDC, rectCell);
}

// Focus in a child window counts only while a cell is being edited, so the selection keeps its
// active colours during an edit. Focus in another child shows the inactive ones.
BOOL CBCGPGridCtrl::HasFocusForSelection() const {
    HWND focus = ::GetFocus();
    return focus && (focus == m_hWnd || (m_pEditItem && ::IsChild(m_hWnd, focus)));
}

// Asks for focus on the grid window itself, so the dotted frame disappears during an edit. Black
// and white are set first because the frame's look depends on the DC's text and background
// colours, and DrawCell leaves its last text colour behind.
void CBCGPGridCtrl::DrawFocusRect(CDC* pDC) {
    if (::GetFocus() != m_hWnd || m_idActive.m_nRow < 0) return;
    CBCGPGridRow* pRow = GetRow(m_idActive.m_nRow);
    if (!pRow || pRow->m_Rect.IsRectEmpty()) return;
    CRect rc = pRow->m_Rect;
    if (m_idActive.m_nColumn >= 0 && !m_bWholeRowSel) {
        CBCGPGridItem* pItem = pRow->GetItem(m_idActive.m_nColumn);
        if (pItem) rc = pItem->m_Rect;
    }
    ::SetTextColor(pDC->GetSafeHdc(), RGB(0, 0, 0));
    ::SetBkColor(pDC->GetSafeHdc(), RGB(255, 255, 255));
    ::DrawFocusRect(pDC->GetSafeHdc(), rc);
}

CRect CBCGPGridCtrl::OnGetSelectionRect() {
    // A rectangle set through SetSelectionBorderRect replaces the computed frame until an empty
    // one is set.
    if (m_bSelBorderSet) return m_rectSelBorder;
    // A frame around the last range of cells (whole rows get none).
    if (m_lstSel.empty() || m_bWholeRowSel) return CRect();
    CBCGPGridRange r = m_lstSel.back();
    r.Normalize();
    // Whole rows and a single cell get no frame.
    if (r.m_nLeftColumn < 0 || (r.m_nTopRow == r.m_nBottomRow && r.m_nLeftColumn == r.m_nRightColumn)) return CRect();
    int h = std::max(1, m_nRowHeight);
    // Computed from row numbers, so rows out of view need no objects. For rows 2 to 4 of height
    // 20, a list top of 30 and an offset of 10, the frame runs from 60 to 30 + 100 - 10 = 120.
    int top = m_rectList.top + r.m_nTopRow * h - m_nVertScrollOffset;
    int bottom = m_rectList.top + (r.m_nBottomRow + 1) * h - m_nVertScrollOffset;
    int left = INT_MAX, right = INT_MIN;
    // All columns of the range are asked, because moved columns can put the leftmost edge at any
    // of them. If none has a rectangle, left stays above right and the result is empty.
    for (int c = r.m_nLeftColumn; c <= r.m_nRightColumn; ++c) {
        CRect rc;
        if (GetColumnRect(c, rc)) {
            left = std::min(left, (int)rc.left);
            right = std::max(right, (int)rc.right);
        }
    }
    if (left >= right) return CRect();
    // For a range that runs out of view the edge is held 2 pixels outside the list, where
    // OnDrawList's clip removes it, so the frame looks open on that side. A range wholly out of
    // view comes out empty.
    CRect rect(left, std::max(top, (int)m_rectList.top - 2), right, std::min(bottom, (int)m_rectList.bottom + 2));
    return rect.IsRectEmpty() ? CRect() : rect;
}

void CBCGPGridCtrl::SetSelectionBorderRect(const CRect& rect) {
    m_rectSelBorder = rect;
    m_bSelBorderSet = !rect.IsRectEmpty();
    if (GetSafeHwnd()) InvalidateRect(m_rectList, FALSE);
}

// The border is a band reaching 2 pixels to either side of the frame's edge. For a frame from x =
// 100 to 200, at mid-height, that is 98 to 101 and 198 to 201, as PtInRect leaves out the right
// edge.
BOOL CBCGPGridCtrl::OnHitTestSelectionBorder(CPoint point) {
    CRect rc = OnGetSelectionRect();
    if (rc.IsRectEmpty()) return FALSE;
    CRect outer = rc, inner = rc;
    outer.InflateRect(2, 2);
    inner.DeflateRect(2, 2);
    return outer.PtInRect(point) && !inner.PtInRect(point);
}

// ---- header ----------------------------------------------------------------------------------------------

void CBCGPGridCtrl::OnDrawHeader(CDC* pDC) {
    pDC->SaveDC();
    pDC->IntersectClipRect(m_rectHeader);
    // The same start as in OnDrawRow, so the captions stay above their columns when scrolled.
    int x = m_rectList.left - m_nHorzScrollOffset;
    if (!m_rectRowHeader.IsRectEmpty()) {
        CBCGPGridHeaderParams corner;
        corner.m_rect = CRect(m_rectClient.left, m_rectHeader.top, m_rectList.left, m_rectHeader.bottom);
        corner.m_itemState = CBCGPGridHeaderParams::Neutral;
        DrawHeaderPart(pDC, corner);
    }
    for (int idx : m_arrOrder) {
        CBCGPGridHeaderParams params;
        params.m_nColumn = idx;
        int w = ColumnPixelWidth(idx);
        params.m_rect = CRect(x, m_rectHeader.top, x + w, m_rectHeader.bottom);
        x += w;
        if (params.m_rect.right < m_rectHeader.left || params.m_rect.left > m_rectHeader.right) continue;
        // The pressed look belongs to the column being clicked or dragged. While any tracking goes
        // on, no other column shows as hot.
        if ((m_track == TrackHeaderPress || m_track == TrackHeaderMove) && m_nTrackColumn == idx)
            params.m_itemState = CBCGPGridHeaderParams::Pressed;
        else if (m_nHotHeader == idx && m_track == TrackNone) params.m_itemState = CBCGPGridHeaderParams::Hot;
        params.m_nSortState = GetColumnSortState(idx);
        // A rank is given only when several columns sort. It starts at 1 because DrawHeaderPart
        // takes 0 as no rank.
        if (params.m_nSortState != 0 && m_arrSort.size() > 1)
            for (int i = 0; i < (int)m_arrSort.size(); ++i)
                if (m_arrSort[i].first == idx) params.m_nSortRank = i + 1;
        DrawHeaderPart(pDC, params);
    }
    if (x < m_rectHeader.right) {
        CBCGPGridHeaderParams rest;
        rest.m_rect = CRect(x, m_rectHeader.top, m_rectHeader.right, m_rectHeader.bottom);
        rest.m_itemState = CBCGPGridHeaderParams::Neutral;
        DrawHeaderPart(pDC, rest);
    }
    // Drawn after the columns so that they don't cover it.
    if (m_track == TrackHeaderMove) DrawDragMarker(pDC);
    pDC->RestoreDC(-1);
}

void CBCGPGridCtrl::DrawHeaderPart(CDC* pDC, const CBCGPGridHeaderParams& params) {
    HDC hdc = pDC->GetSafeHdc();
    CRect rect = params.m_rect;
    BOOL bPressed = params.m_itemState == CBCGPGridHeaderParams::Pressed;
    BOOL bHot = params.m_itemState == CBCGPGridHeaderParams::Hot;
    if (m_bVMHeader) {
        bcgp::VM()->OnFillHeaderItem(pDC, rect, bPressed, bHot);
    } else {
        bcgp::FillColor(hdc, rect, ::GetSysColor(bPressed ? COLOR_3DSHADOW : COLOR_BTNFACE));
        bcgp::LineColor(hdc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, ::GetSysColor(COLOR_3DSHADOW));
        bcgp::LineColor(hdc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, ::GetSysColor(COLOR_3DSHADOW));
    }
    // The corner and the rest at the right belong to no column and end here with just their fill.
    if (params.m_nColumn < 0 || params.m_nColumn >= GetColumnCount()) return;
    CRect rt = rect;
    rt.DeflateRect(ScaleDpi(GetTextMargin()) + 1, 0);
    int arrow = ScaleDpi(9);
    // Keeps the caption clear of the sort mark. At a scale of 1 this takes 9 + 4 = 13 pixels, or
    // 20 with a rank.
    if (params.m_nSortState != 0) rt.right -= arrow + ScaleDpi(4) + (params.m_nSortRank ? ScaleDpi(7) : 0);
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    int align = GetColumnAlign(params.m_nColumn);
    if (align == HDF_RIGHT) fmt |= DT_RIGHT;
    else if (align == HDF_CENTER) fmt |= DT_CENTER;
    ::SetTextColor(hdc, m_clrHeaderText);
    ::SetBkMode(hdc, TRANSPARENT);
    const CString& name = m_arrColumns[params.m_nColumn].strName;
    ::DrawTextW(hdc, name, name.GetLength(), &rt, fmt);
    if (params.m_nSortState == 0) return;
    // The sort mark: a small triangle, with the column's place among several sort columns.
    int cx = rect.right - ScaleDpi(GetTextMargin()) - arrow / 2 - 1 - (params.m_nSortRank ? ScaleDpi(7) : 0);
    int cy = (rect.top + rect.bottom) / 2;
    int half = arrow / 2, tall = std::max(2, arrow / 2);
    POINT pts[3];
    // A positive state points up, as y grows downwards. With an arrow of 9, half and tall are both
    // 4: the base lies at cy + 2 and the tip at cy - 3. The other direction mirrors this.
    if (params.m_nSortState > 0) {
        pts[0] = {cx - half, cy + tall / 2};
        pts[1] = {cx + half, cy + tall / 2};
        pts[2] = {cx, cy - tall / 2 - 1};
    } else {
        pts[0] = {cx - half, cy - tall / 2};
        pts[1] = {cx + half, cy - tall / 2};
        pts[2] = {cx, cy + tall / 2 + 1};
    }
    COLORREF clrMark = CBCGPDrawManager::MixColors(m_clrHeaderText,
                                                   bcgp::VM()->IsDarkTheme() ? RGB(0, 0, 0) : RGB(255, 255, 255), 0.75);
    HBRUSH br = ::CreateSolidBrush(clrMark);
    HPEN pen = ::CreatePen(PS_SOLID, 1, clrMark);
    // The old brush and pen are kept because they must be back in the DC before the new ones can
    // be deleted.
    HGDIOBJ ob = ::SelectObject(hdc, br), op = ::SelectObject(hdc, pen);
    ::Polygon(hdc, pts, 3);
    ::SelectObject(hdc, ob);
    ::SelectObject(hdc, op);
    ::DeleteObject(br);
    ::DeleteObject(pen);
    if (params.m_nSortRank) {
        CString rank;
        rank.Format(_T("%d"), params.m_nSortRank);
        CRect rr(cx + half + 1, rect.top, rect.right - 1, rect.bottom);
        ::DrawTextW(hdc, rank, rank.GetLength(), &rr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
}

// Marks the gap where a dragged column would land. m_nDropPos is a place in the display order, not
// a column number, and a place past the last column puts the mark at the end. With widths 50, 60
// and 70 and place 2, the mark is 3 pixels wide around 110 from the columns' start. A negative
// place draws nothing.
void CBCGPGridCtrl::DrawDragMarker(CDC* pDC) {
    if (m_nDropPos < 0) return;
    int x = m_rectList.left - m_nHorzScrollOffset;
    for (int i = 0; i < m_nDropPos && i < (int)m_arrOrder.size(); ++i) x += ColumnPixelWidth(m_arrOrder[i]);
    CRect rc(x - 1, m_rectHeader.top, x + 2, m_rectHeader.bottom);
    bcgp::FillColor(pDC->GetSafeHdc(), rc, m_clrSelBack);
}
