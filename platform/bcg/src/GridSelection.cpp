// Selection ranges, the focused cell and hit tests.
#include "GridInternal.h"
#include <algorithm>

namespace {
// The cells of r without the cell (row, col): up to four pieces (rows above and below, left and right).
void SplitRange(const CBCGPGridRange& r0, int row, int col, int nColumns, std::vector<CBCGPGridRange>& out) {
    // The comparisons below need top <= bottom and left <= right, so they work on a normalized
    // copy.
    CBCGPGridRange r = r0;
    r.Normalize();
    // Rows 2 to 6 without row 4 give the pieces 2 to 3 and 5 to 6, both over the full width of the
    // range.
    if (r.m_nTopRow < row) out.push_back(CBCGPGridRange(r.m_nTopRow, r.m_nLeftColumn, row - 1, r.m_nRightColumn));
    if (r.m_nBottomRow > row) out.push_back(CBCGPGridRange(row + 1, r.m_nLeftColumn, r.m_nBottomRow, r.m_nRightColumn));
    // A negative column takes out the whole row, so no left or right piece is kept.
    if (col < 0) return;
    // A left column below 0 stands for the full row; it is spelled out as columns 0 to nColumns -
    // 1 so that it can be cut.
    int left = r.m_nLeftColumn < 0 ? 0 : r.m_nLeftColumn;
    int right = r.m_nLeftColumn < 0 ? nColumns - 1 : r.m_nRightColumn;
    if (left < col) out.push_back(CBCGPGridRange(row, left, row, col - 1));
    if (right > col) out.push_back(CBCGPGridRange(row, col + 1, row, right));
}
}  // namespace

// The mode flags are tested in the order invert, add, continue, single, and the first match wins.
// With none of them the ranges stay as they are and just the focused cell moves.
BOOL CBCGPGridCtrl::SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode, BOOL bRedraw) {
    std::vector<CBCGPGridRange> before = m_lstSel;
    CBCGPGridItemID oldActive = m_idActive;
    int nColumns = GetColumnCount();
    if (idItem.IsNull()) {
        m_lstSel.clear();
        m_idActive.SetNull();
        m_idAnchor.SetNull();
    } else {
        // A row past the end falls back to the last one: row 12 in a grid of 10 rows becomes 9.
        if (idItem.m_nRow >= GetRowCount()) idItem.m_nRow = GetRowCount() - 1;
        BOOL bRow = (dwSelMode & SM_ROW) || m_bWholeRowSel || idItem.m_nColumn < 0 || nColumns == 0;
        auto rangeOf = [&](const CBCGPGridItemID& a, const CBCGPGridItemID& b) {
            // Without columns this gives -1 to -1, the mark for a range of rows that has no cells.
            if (bRow) return CBCGPGridRange(a.m_nRow, nColumns ? 0 : -1, b.m_nRow, nColumns - 1);
            // The anchor may come from a row selection and have column -1, hence the lower bound
            // of 0.
            CBCGPGridRange r(a.m_nRow, std::max(0, a.m_nColumn), b.m_nRow, std::max(0, b.m_nColumn));
            return r;
        };
        CBCGPGridRange single = rangeOf(idItem, idItem);
        if (dwSelMode & SM_INVERT_SEL) {
            // In row mode the row counts as selected just when all its cells are, so inverting a
            // partly selected row completes it instead of removing it.
            BOOL bSelected = bRow ? IsRowSelected(idItem.m_nRow, TRUE) : IsItemSelected(idItem);
            if (bSelected) {
                std::vector<CBCGPGridRange> rest;
                for (const CBCGPGridRange& r : m_lstSel) {
                    if (!r.IsRowInRange(idItem.m_nRow)) {
                        rest.push_back(r);
                        continue;
                    }
                    // The row or cell is cut out of each range that holds it, since ranges may
                    // overlap and one left over would keep it selected.
                    if (bRow) SplitRange(r, idItem.m_nRow, -1, nColumns, rest);
                    else if (r.IsInRange(idItem)) SplitRange(r, idItem.m_nRow, idItem.m_nColumn, nColumns, rest);
                    else rest.push_back(r);
                }
                m_lstSel.swap(rest);
            } else {
                m_lstSel.push_back(single);
            }
            // Set after removal too, so that a later SM_CONTINUE_SEL_GROUP starts from this cell.
            m_idAnchor = idItem;
        } else if (dwSelMode & SM_ADD_SEL_GROUP) {
            m_lstSel.push_back(single);
            m_idAnchor = idItem;
        } else if (dwSelMode & SM_CONTINUE_SEL_GROUP) {
            // The start of the extended range is the stored anchor, else the focused cell, else
            // the target itself.
            CBCGPGridItemID anchor = m_idAnchor.m_nRow >= 0 ? m_idAnchor : m_idActive.m_nRow >= 0 ? m_idActive : idItem;
            if (anchor.m_nRow >= GetRowCount()) anchor.m_nRow = std::max(0, GetRowCount() - 1);
            // The last range is the one being extended, so it is replaced and earlier groups stay.
            // With the anchor on row 3, extending to row 7 and then to row 5 leaves 3 to 5.
            if (!m_lstSel.empty()) m_lstSel.pop_back();
            m_lstSel.push_back(rangeOf(anchor, idItem));
            m_idAnchor = anchor;
        } else if (dwSelMode & SM_SINGLE_SEL_GROUP) {
            m_lstSel.clear();
            m_lstSel.push_back(single);
            m_idAnchor = idItem;
        }
        // Single selection keeps the newest range, which is the last in the list.
        if (m_bSingleSel && m_lstSel.size() > 1) m_lstSel.erase(m_lstSel.begin(), m_lstSel.end() - 1);
        m_idActive = idItem;
    }
    if (m_lstSel != before) m_bSelBorderSet = FALSE;
    if (bRedraw) {
        // The old ranges are passed along because cells that lost their selection need repainting
        // as well.
        InvalidateSelection(before);
        // The focus can move while the ranges stay equal, so both focus rows are redrawn on their
        // own.
        RedrawRow(oldActive.m_nRow);
        RedrawRow(m_idActive.m_nRow);
        if (!m_bNoUpdateWindow && GetSafeHwnd()) UpdateWindow();
    }
    return TRUE;
}

void CBCGPGridCtrl::InvalidateSelection(const std::vector<CBCGPGridRange>& before) {
    if (!GetSafeHwnd() || m_nRowHeight <= 0) return;
    int first = GetFirstVisibleRow();
    if (first < 0) return;
    // One row more than a page, so that a partly visible row at the bottom is included.
    int last = std::min(GetRowCount() - 1, first + GetPageRows() + 1);
    // Only the visible part of each old and new range is repainted.
    auto touch = [&](const CBCGPGridRange& r0) {
        CBCGPGridRange r = r0;
        r.Normalize();
        int top = std::max(first, r.m_nTopRow), bottom = std::min(last, r.m_nBottomRow);
        if (top > bottom) return;
        // With a list top of 30, rows 20 high and a scroll offset of 10, rows 2 to 3 cover y from
        // 60 to 100; two more pixels are added on both sides.
        int y0 = m_rectList.top + top * m_nRowHeight - m_nVertScrollOffset;
        int y1 = m_rectList.top + (bottom + 1) * m_nRowHeight - m_nVertScrollOffset;
        InvalidateRect(CRect(m_rectList.left, y0 - 2, m_rectList.right, y1 + 2), FALSE);
    };
    for (const CBCGPGridRange& r : before) touch(r);
    for (const CBCGPGridRange& r : m_lstSel) touch(r);
}

CBCGPGridRow* CBCGPGridCtrl::GetCurSel() const { return GetRow(m_idActive.m_nRow); }

BOOL CBCGPGridCtrl::GetSelection(int nIndex, CBCGPGridRange& range) const {
    if (nIndex < 0 || nIndex >= (int)m_lstSel.size()) return FALSE;
    range = m_lstSel[nIndex];
    return TRUE;
}

void CBCGPGridCtrl::NormalizeSelectionList() {
    // Sorting and merging compare tops with bottoms, so reversed ranges must be put right first.
    for (CBCGPGridRange& r : m_lstSel) r.Normalize();
    std::stable_sort(m_lstSel.begin(), m_lstSel.end(), [](const CBCGPGridRange& a, const CBCGPGridRange& b) {
        return a.m_nTopRow != b.m_nTopRow ? a.m_nTopRow < b.m_nTopRow : a.m_nLeftColumn < b.m_nLeftColumn;
    });
    // Ranges over the same columns that overlap or touch become one.
    std::vector<CBCGPGridRange> merged;
    for (const CBCGPGridRange& r : m_lstSel) {
        BOOL bDone = FALSE;
        for (CBCGPGridRange& m : merged) {
            // The list is sorted by top row, so comparing with the merged bottom is enough. The +
            // 1 joins neighbours: rows 1 to 3 and 4 to 6 become 1 to 6.
            if (m.m_nLeftColumn == r.m_nLeftColumn && m.m_nRightColumn == r.m_nRightColumn &&
                r.m_nTopRow <= m.m_nBottomRow + 1) {
                // The maximum matters for a contained range: 1 to 8 followed by 2 to 4 must still
                // end at 8.
                m.m_nBottomRow = std::max(m.m_nBottomRow, r.m_nBottomRow);
                bDone = TRUE;
                break;
            }
        }
        if (!bDone) merged.push_back(r);
    }
    m_lstSel.swap(merged);
}

// With bAllItemsSelected each cell must be covered, though different ranges may do it together.
// Otherwise, or without columns, one range touching the row is enough.
BOOL CBCGPGridCtrl::IsRowSelected(int nRow, BOOL bAllItemsSelected) const {
    int nColumns = GetColumnCount();
    if (!bAllItemsSelected || nColumns == 0) {
        for (const CBCGPGridRange& r : m_lstSel)
            if (r.IsRowInRange(nRow)) return TRUE;
        return FALSE;
    }
    for (int c = 0; c < nColumns; ++c)
        if (!IsItemSelected(CBCGPGridItemID(nRow, c))) return FALSE;
    return TRUE;
}

BOOL CBCGPGridCtrl::IsItemSelected(const CBCGPGridItemID& id) const {
    for (const CBCGPGridRange& r : m_lstSel)
        if (r.IsInRange(id)) return TRUE;
    return FALSE;
}

void CBCGPGridCtrl::SelectRow(int nRow, BOOL bRedraw) {
    SetCurSel(CBCGPGridItemID(nRow, -1), SM_SINGLE_SEL_GROUP | SM_ROW, bRedraw);
}

// Leaves the focused cell and the anchor where they are; one range over the whole grid replaces
// the list.
void CBCGPGridCtrl::SelectAll(BOOL bRedraw) {
    if (GetRowCount() == 0) return;
    std::vector<CBCGPGridRange> before = m_lstSel;
    m_lstSel.assign(1, CBCGPGridRange(0, GetColumnCount() ? 0 : -1, GetRowCount() - 1, GetColumnCount() - 1));
    m_bSelBorderSet = FALSE;
    if (bRedraw && GetSafeHwnd()) {
        InvalidateRect(m_rectList, FALSE);
        if (!m_bNoUpdateWindow) UpdateWindow();
    }
}

// Drops the ranges but keeps focus and anchor, unlike SetCurSel with a null id.
void CBCGPGridCtrl::ClearSelection(BOOL bRedraw) {
    std::vector<CBCGPGridRange> before = m_lstSel;
    m_lstSel.clear();
    if (bRedraw) {
        InvalidateSelection(before);
        if (!m_bNoUpdateWindow && GetSafeHwnd()) UpdateWindow();
    }
}

// ---- hit tests -------------------------------------------------------------------------------------------

int CBCGPGridCtrl::HitTestRow(CPoint point) const {
    if (!m_rectList.PtInRect(point) && !m_rectRowHeader.PtInRect(point)) return -1;
    if (m_nRowHeight <= 0) return -1;
    // With y 75, list top 30, offset 10 and rows 20 high, 55 / 20 gives row 2.
    int row = (point.y - m_rectList.top + m_nVertScrollOffset) / m_nRowHeight;
    return row >= 0 && row < GetRowCount() ? row : -1;
}

// Walks the columns in display order but returns the column's own index, which differs from its
// position once columns are reordered. A column of width 0 is never hit.
int CBCGPGridCtrl::HitTestColumn(CPoint point) const {
    int x = m_rectList.left - m_nHorzScrollOffset;
    if (point.x < m_rectList.left || point.x >= m_rectList.right) return -1;
    for (int idx : m_arrOrder) {
        int w = ColumnPixelWidth(idx);
        if (point.x >= x && point.x < x + w) return idx;
        x += w;
    }
    return -1;
}

int CBCGPGridCtrl::HitTestHeader(CPoint point, BOOL* pbDivider) const {
    if (pbDivider) *pbDivider = FALSE;
    if (!m_bHeader || !m_rectHeader.PtInRect(point)) return -1;
    // The divider grip scales with the DPI: 4 pixels at 96, 6 at 144, and not below 3.
    int grip = std::max(3, ::MulDiv(4, m_nDpi, 96));
    int x = m_rectList.left - m_nHorzScrollOffset;
    int found = -1;
    for (int idx : m_arrOrder) {
        int w = ColumnPixelWidth(idx);
        int right = x + w;
        // The divider is tested before the column body and reaches to both sides, so the first
        // pixels of a column still grip the right edge of the one before it.
        if (std::abs(point.x - right) <= grip && point.x >= m_rectList.left) {
            if (pbDivider) *pbDivider = TRUE;
            return idx;
        }
        if (point.x >= x && point.x < right) found = idx;
        x = right;
    }
    return found;
}

CBCGPGridRow* CBCGPGridCtrl::HitTest(CPoint point, CBCGPGridItemID* pID, CBCGPGridItem** ppItem) {
    // Cleared first, so that a miss leaves no stale result with the caller.
    if (pID) pID->SetNull();
    if (ppItem) *ppItem = NULL;
    int row = HitTestRow(point);
    if (row < 0) return NULL;
    CBCGPGridRow* pRow = GetRow(row);
    // A row that is not there yet is looked up once more after ReposItems; it can still be NULL,
    // so it is tested again below.
    if (!pRow) {
        ReposItems();
        pRow = GetRow(row);
    }
    int col = HitTestColumn(point);
    // The column is -1 for a point on the row header, while the row is still reported.
    if (pID) *pID = CBCGPGridItemID(row, col);
    if (ppItem && pRow && col >= 0) *ppItem = pRow->GetItem(col);
    return pRow;
}
