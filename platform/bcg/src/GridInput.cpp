// Mouse, keyboard and focus: selection by clicks and keys, header clicks, drags and resizing, the value tip.
#include "GridInternal.h"
#include <algorithm>

namespace {
const UINT_PTR kAutoScrollTimer = 0xB100;
// The high bit tells whether the key is down; the low bit would be the toggle state.
BOOL KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

DWORD CBCGPGridCtrl::SelModeFromKeys(BOOL bShift, BOOL bCtrl) const {
    // Shift is tested before Ctrl, so with both held the selection is extended. In single
    // selection neither counts and the mode stays a plain single selection. SM_ROW is added on top
    // of whichever mode was chosen.
    DWORD mode = SM_SINGLE_SEL_GROUP;
    if (bShift && !m_bSingleSel) mode = SM_CONTINUE_SEL_GROUP;
    else if (bCtrl && !m_bSingleSel) mode = m_bInvertSelOnCtrl ? (SM_ADD_SEL_GROUP | SM_INVERT_SEL) : SM_ADD_SEL_GROUP;
    if (m_bWholeRowSel) mode |= SM_ROW;
    return mode;
}

// Tab is not asked for, so a dialog can still use it to leave the grid.
UINT CBCGPGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CBCGPGridCtrl::OnSetFocus(CWnd* pOldWnd) {
    CBCGPWnd::OnSetFocus(pOldWnd);
    // An index outside the columns gives NULL here, and the grid then keeps the focus itself.
    // Otherwise the focus is handed on to the visible filter box.
    CWnd* pFilter = GetFilterBarCtrl(m_nFocusedFilter);
    if (pFilter && pFilter->IsWindowVisible()) {
        pFilter->SetFocus();
        return;
    }
    InvalidateRect(m_rectList, FALSE);
}

void CBCGPGridCtrl::OnKillFocus(CWnd* pNewWnd) {
    CBCGPWnd::OnKillFocus(pNewWnd);
    HideValueTip();
    InvalidateRect(m_rectList, FALSE);
}

void CBCGPGridCtrl::OnCancelMode() {
    CBCGPWnd::OnCancelMode();
    // A drag cut short by the system is ended as cancelled, which gives a resized column its old
    // width back. For a selection drag no header branch applies, and just the tracking and the
    // capture are released.
    if (m_track != TrackNone) EndHeaderTrack(m_ptTrackNow, TRUE);
    HideValueTip();
}

void CBCGPGridCtrl::OnCaptureChanged(CWnd* pWnd) {
    // Losing the capture cancels a drag still in progress. The code that ends a drag normally sets
    // m_track to TrackNone before it releases the capture, so that release does not arrive here as
    // a cancel.
    if (pWnd != this && m_track != TrackNone) EndHeaderTrack(m_ptTrackNow, TRUE);
    CBCGPWnd::OnCaptureChanged(pWnd);
}

// ---- mouse -----------------------------------------------------------------------------------------------

void CBCGPGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    HideValueTip();
    if (m_pEditItem) {
        // An open edit is settled before the click does anything else. If its text is rejected the
        // click is dropped, and the selection stays on the cell being edited.
        m_dwEndEditReason = EndEdit_MouseClick;
        if (!EndEditItem(TRUE)) return;
    }
    if (::GetFocus() != m_hWnd) SetFocus();
    if (m_rectHeader.PtInRect(point) && m_bHeader) {
        StartHeaderTrack(point);
        return;
    }
    if (!m_rectList.PtInRect(point) && !m_rectRowHeader.PtInRect(point)) return;
    BOOL bShift = (nFlags & MK_SHIFT) != 0, bCtrl = (nFlags & MK_CONTROL) != 0;
    CBCGPGridItemID id;
    CBCGPGridItem* pItem = NULL;
    CBCGPGridRow* pRow = HitTest(point, &id, &pItem);
    if (!pRow) {
        // A plain click below the rows clears the selection; with Shift or Ctrl held it is left as
        // it is.
        if (!bShift && !bCtrl) ClearSelection();
        return;
    }
    // Column -1 stands for the whole row, and the test further down adds SM_ROW for it.
    if (m_rectRowHeader.PtInRect(point)) id.m_nColumn = -1;
    // A cell that handles the press itself keeps it from changing the selection.
    if (pItem && pItem->OnClickValue(WM_LBUTTONDOWN, point)) return;
    // A press on the frame of a cell that owns it (an edited cell) leaves the selection as it is.
    if (OnHitTestSelectionBorder(point) && IsSelectionBorderActive()) return;
    DWORD mode = SelModeFromKeys(bShift, bCtrl);
    if (id.m_nColumn < 0) mode |= SM_ROW;
    SetCurSel(id, mode);
    // The drag starts after the pressed cell has become the current one, so that SelectByDrag
    // extends from there. The capture keeps the moves coming when the pointer leaves the window.
    if (m_bDragSelection && !m_bSingleSel && !IsExternalSelectionActive()) {
        m_track = TrackSelect;
        m_ptTrackStart = m_ptTrackNow = point;
        SetCapture();
    }
}

void CBCGPGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    UNUSED(nFlags);
    if (m_track == TrackSelect) {
        // Tracking is switched off before the capture goes, or OnCaptureChanged would take the
        // release for an interrupted drag.
        m_track = TrackNone;
        KillTimer(kAutoScrollTimer);
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        return;
    }
    if (m_track != TrackNone) EndHeaderTrack(point, FALSE);
}

void CBCGPGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UNUSED(nFlags);
    if (m_rectHeader.PtInRect(point) && m_bHeader) {
        BOOL bDivider = FALSE;
        int col = HitTestHeader(point, &bDivider);
        if (col >= 0 && bDivider) OnHeaderDividerDblClick(col);
        return;
    }
    CBCGPGridItemID id;
    CBCGPGridItem* pItem = NULL;
    CBCGPGridRow* pRow = HitTest(point, &id, &pItem);
    if (!pRow) return;
    // The row is asked first, then the cell; a TRUE from either means the double click is used up
    // and no edit starts.
    if (pRow->OnDblClick(point)) return;
    if (pItem && pItem->OnDblClick(point)) return;
    // The point goes along so that EditItem opens the clicked column and not the active one.
    if (!m_bReadOnly && pItem && pItem->m_bAllowEdit) EditItem(pRow, &point);
}

void CBCGPGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
    UNUSED(nFlags);
    HideValueTip();
    if (m_pEditItem) {
        m_dwEndEditReason = EndEdit_MouseClick;
        if (!EndEditItem(TRUE)) return;
    }
    if (::GetFocus() != m_hWnd) SetFocus();
    if (!m_rectList.PtInRect(point)) return;
    CBCGPGridItemID id;
    // A hit counts as selected when either its cell or its row is.
    CBCGPGridRow* pRow = HitTest(point, &id);
    // A right click keeps a selection it lands in.
    if (pRow && !IsItemSelected(id) && !IsRowSelected(id.m_nRow, FALSE)) SetCurSel(id, SelModeFromKeys(FALSE, FALSE));
}

void CBCGPGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
    // The default procedure turns the release into WM_CONTEXTMENU.
    CBCGPWnd::OnRButtonUp(nFlags, point);
}

void CBCGPGridCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    UNUSED(nFlags);
    // The auto-scroll timer and a cancelled drag both work with this last position, because no
    // move messages come while the pointer rests.
    m_ptTrackNow = point;
    if (m_track == TrackSelect) {
        SelectByDrag(point);
        BOOL bOutside = point.y < m_rectList.top || point.y >= m_rectList.bottom;
        // Setting a timer with the same id replaces the running one, so repeated moves outside the
        // list do not pile up timers.
        if (bOutside) SetTimer(kAutoScrollTimer, 50, NULL);
        else KillTimer(kAutoScrollTimer);
        return;
    }
    if (m_track != TrackNone) {
        TrackHeader(point);
        return;
    }
    int hot = m_rectHeader.PtInRect(point) ? HitTestHeader(point) : -1;
    if (hot != m_nHotHeader) {
        m_nHotHeader = hot;
        InvalidateRect(m_rectHeader, FALSE);
        if (hot >= 0) {
            // A leave request is used up once it has fired, so it is made again when a header
            // column becomes hot.
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
    }
    UpdateValueTip(point);
}

LRESULT CBCGPGridCtrl::OnMouseLeave(WPARAM, LPARAM) {
    HideValueTip();
    if (m_nHotHeader >= 0) {
        m_nHotHeader = -1;
        InvalidateRect(m_rectHeader, FALSE);
    }
    return 0;
}

void CBCGPGridCtrl::SelectByDrag(CPoint point) {
    if (IsExternalSelectionActive() || GetRowCount() == 0) return;
    // The point is pulled inside the list so that the hit tests have something to find. The right
    // and bottom edges lie outside it, hence the -1: with a bottom of 400, a y of 450 becomes 399.
    CPoint pt(std::min(std::max(point.x, (LONG)m_rectList.left), (LONG)m_rectList.right - 1),
              std::min(std::max(point.y, (LONG)m_rectList.top), (LONG)m_rectList.bottom - 1));
    int row = HitTestRow(pt);
    // Empty space below the last row counts as the last row.
    if (row < 0) row = GetRowCount() - 1;
    int col = HitTestColumn(pt);
    // Outside the list the drag aims one row past the page, so each step scrolls further. With row
    // 10 first and 20 rows a page, dragging above gives row 9 and dragging below gives row 30,
    // limited to the rows there are.
    if (point.y < m_rectList.top) row = std::max(0, GetFirstVisibleRow() - 1);
    else if (point.y >= m_rectList.bottom) row = std::min(GetRowCount() - 1, GetFirstVisibleRow() + GetPageRows());
    CBCGPGridItemID id(row, m_bWholeRowSel ? -1 : col);
    // Without this test a resting pointer would set the same selection again on the timer.
    if (id == m_idActive) return;
    SetCurSel(id, SM_CONTINUE_SEL_GROUP | (m_bWholeRowSel ? SM_ROW : 0));
    EnsureVisible(row);
}

void CBCGPGridCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kAutoScrollTimer) {
        // The last pointer position is used again, which keeps the list scrolling while the mouse
        // is still. A timer that outlives its drag is stopped here.
        if (m_track == TrackSelect) SelectByDrag(m_ptTrackNow);
        else KillTimer(kAutoScrollTimer);
        return;
    }
    CBCGPWnd::OnTimer(nIDEvent);
}

BOOL CBCGPGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        BOOL bDivider = FALSE;
        // During a resize the cursor stays a size arrow even when the pointer runs off the
        // divider.
        if (m_track == TrackHeaderResize || (HitTestHeader(pt, &bDivider) >= 0 && bDivider)) {
            ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CBCGPWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- header: click, move and resize ----------------------------------------------------------------------

void CBCGPGridCtrl::StartHeaderTrack(CPoint point) {
    BOOL bDivider = FALSE;
    int col = HitTestHeader(point, &bDivider);
    if (col < 0) return;
    m_nTrackColumn = col;
    m_ptTrackStart = m_ptTrackNow = point;
    // A press away from a divider begins as a possible click. TrackHeader turns it into a move
    // once the pointer has gone far enough.
    m_track = bDivider ? TrackHeaderResize : TrackHeaderPress;
    m_nTrackStartWidth = ColumnPixelWidth(col);
    m_nDropPos = -1;
    SetCapture();
    InvalidateRect(m_rectHeader, FALSE);
}

void CBCGPGridCtrl::TrackHeader(CPoint point) {
    if (m_track == TrackHeaderResize) {
        // The width is worked out from the start of the drag and not from the last step, so
        // rounding does not add up. It does not go below the scaled minimum.
        int width = std::max(ScaleDpi(8), m_nTrackStartWidth + (int)(point.x - m_ptTrackStart.x));
        if (m_arrColumns[m_nTrackColumn].bAutoWidth) return;
        // Widths are kept unscaled: 150 pixels at a scale of 1.5 are stored as 100. The 0.5 rounds
        // to the nearest whole number.
        m_arrColumns[m_nTrackColumn].nBaseWidth = (int)(width / m_dblScale + 0.5);
        AdjustLayout();
        // Painting at once lets the columns follow the pointer during the drag.
        UpdateWindow();
        return;
    }
    if (m_track == TrackHeaderPress && (m_dwHeaderFlags & BCGP_GRID_HEADER_MOVE_ITEMS) &&
        std::abs(point.x - m_ptTrackStart.x) > ::GetSystemMetrics(SM_CXDRAG)) {
        m_track = TrackHeaderMove;
    }
    if (m_track == TrackHeaderMove) {
        // The drop goes before the column whose middle lies right of the pointer.
        int x = m_rectList.left - m_nHorzScrollOffset, pos = 0;
        // With three columns of 100 starting at 0, a pointer at 120 is past the first middle, 50,
        // but before the second, 150, so the position is 1. At 260 no middle lies to the right and
        // the position is 3, the end.
        for (; pos < (int)m_arrOrder.size(); ++pos) {
            int w = ColumnPixelWidth(m_arrOrder[pos]);
            if (point.x < x + w / 2) break;
            x += w;
        }
        if (pos != m_nDropPos) {
            m_nDropPos = pos;
            InvalidateRect(m_rectHeader, FALSE);
        }
    }
}

void CBCGPGridCtrl::EndHeaderTrack(CPoint point, BOOL bCancel) {
    // Mode and column are copied and the tracking state reset before the capture is released,
    // since that release calls OnCaptureChanged straight away.
    TrackMode mode = m_track;
    int col = m_nTrackColumn;
    m_track = TrackNone;
    m_nTrackColumn = -1;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    InvalidateRect(m_rectHeader, FALSE);
    if (col < 0 || col >= GetColumnCount()) return;
    if (mode == TrackHeaderResize) {
        if (bCancel) {
            // TrackHeader has already changed the width during the drag, so cancelling has to put
            // the starting width back.
            m_arrColumns[col].nBaseWidth = (int)(m_nTrackStartWidth / m_dblScale + 0.5);
            AdjustLayout();
        } else {
            SetHeaderItemWidth(col, ColumnPixelWidth(col));
        }
    } else if (mode == TrackHeaderPress && !bCancel) {
        // A press counts as a click when it is released over the column where it began.
        if (HitTestHeader(point) == col) DoColumnHeaderClick(col, point);
    } else if (mode == TrackHeaderMove && !bCancel && m_nDropPos >= 0) {
        int from = DisplayPosOf(col);
        // The drop position was counted with the dragged column still in its place, and taking it
        // out moves the later ones down by one. In the order A B C D, dropping A before D gives
        // position 3, which becomes 2, and the result is B C A D. Dropping a column directly
        // before or after itself changes nothing.
        int to = m_nDropPos > from ? m_nDropPos - 1 : m_nDropPos;
        m_nDropPos = -1;
        if (from >= 0 && to != from) {
            m_arrOrder.erase(m_arrOrder.begin() + from);
            m_arrOrder.insert(m_arrOrder.begin() + to, col);
            AdjustLayout();
            OnColumnsOrderChanged();
        }
    }
    m_nDropPos = -1;
}

// ---- keyboard --------------------------------------------------------------------------------------------

void CBCGPGridCtrl::MoveFocusTo(int nRow, int nColumn, BOOL bShift, BOOL bCtrl) {
    if (GetRowCount() == 0) return;
    // Rows are limited to those that exist, so callers may pass targets beyond either end. In
    // whole-row selection the column asked for is ignored and the active one kept.
    nRow = std::max(0, std::min(nRow, GetRowCount() - 1));
    if (GetColumnCount() == 0 || m_bWholeRowSel) nColumn = m_bWholeRowSel ? m_idActive.m_nColumn : -1;
    else nColumn = std::max(0, std::min(nColumn, GetColumnCount() - 1));
    // Ctrl without Shift moves with SM_NONE instead of a selecting mode; with Shift held as well
    // the selection is extended.
    DWORD mode = bCtrl && !bShift ? SM_NONE : SelModeFromKeys(bShift, FALSE);
    CBCGPGridItemID id(nRow, nColumn);
    EnsureVisible(nRow, nColumn);
    SetCurSel(id, mode | (m_bWholeRowSel ? SM_ROW : 0));
}

void CBCGPGridCtrl::MoveFocusBy(int nRows, int nColumns, BOOL bShift, BOOL bCtrl) {
    int row = m_idActive.m_nRow >= 0 ? m_idActive.m_nRow : 0;
    // Left and right go by display position and not by column index. In the order 2, 0, 1, moving
    // right from column 2 leads to column 0.
    int pos = DisplayPosOf(m_idActive.m_nColumn);
    if (pos < 0) pos = 0;
    pos = std::max(0, std::min(pos + nColumns, (int)m_arrOrder.size() - 1));
    int col = m_arrOrder.empty() ? -1 : m_arrOrder[pos];
    // With no active row yet, the first Down or Page Down lands on row 0 instead of skipping it.
    if (m_idActive.m_nRow < 0 && nRows > 0) nRows = 0;
    MoveFocusTo(row + nRows, col, bShift, bCtrl);
}

void CBCGPGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    BOOL bShift = KeyDown(VK_SHIFT), bCtrl = KeyDown(VK_CONTROL);
    int page = GetPageRows();
    int cur = m_idActive.m_nRow >= 0 ? m_idActive.m_nRow : 0;
    int firstCol = m_arrOrder.empty() ? -1 : m_arrOrder.front();
    int lastCol = m_arrOrder.empty() ? -1 : m_arrOrder.back();
    switch (nChar) {
    case VK_UP:
        MoveFocusBy(-1, 0, bShift, bCtrl);
        return;
    case VK_DOWN:
        MoveFocusBy(1, 0, bShift, bCtrl);
        return;
    case VK_LEFT:
        // Whole rows have no cell to move to sideways, so the arrow scrolls the view instead.
        if (m_bWholeRowSel) SetHorzScrollOffset(m_nHorzScrollOffset - ScaleDpi(20));
        else MoveFocusBy(0, -1, bShift, bCtrl);
        return;
    case VK_RIGHT:
        if (m_bWholeRowSel) SetHorzScrollOffset(m_nHorzScrollOffset + ScaleDpi(20));
        else MoveFocusBy(0, 1, bShift, bCtrl);
        return;
    case VK_PRIOR:
        MoveFocusBy(-page, 0, bShift, bCtrl);
        return;
    case VK_NEXT:
        MoveFocusBy(page, 0, bShift, bCtrl);
        return;
    case VK_HOME:
        // Ctrl has done its work in choosing the first row, so FALSE is passed on for it;
        // otherwise MoveFocusTo would use SM_NONE and not select the target.
        if (bCtrl || m_bWholeRowSel) MoveFocusTo(0, firstCol, bShift, FALSE);
        else MoveFocusTo(cur, firstCol, bShift, FALSE);
        return;
    case VK_END:
        if (bCtrl || m_bWholeRowSel) MoveFocusTo(GetRowCount() - 1, m_bWholeRowSel ? firstCol : lastCol, bShift, FALSE);
        else MoveFocusTo(cur, lastCol, bShift, FALSE);
        return;
    case VK_SPACE:
        if (bCtrl && m_idActive.m_nRow >= 0) {
            // Ctrl+Space flips the active cell or row and keeps the rest of the selection. A plain
            // space goes on to the base class.
            SetCurSel(m_idActive, SM_ADD_SEL_GROUP | SM_INVERT_SEL | (m_bWholeRowSel ? SM_ROW : 0));
            return;
        }
        break;
    case VK_F2:
        // No click point is given, so the active column is edited if it lies in this row.
        if (!m_bReadOnly && GetCurSel()) EditItem(GetCurSel());
        return;
    case 'A':
        if (bCtrl && !m_bSingleSel) {
            SelectAll();
            return;
        }
        break;
    default:
        break;
    }
    CBCGPWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBCGPGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The Enter that closes an editor is consumed in the editor's own WindowProc and does not
    // arrive here to open it again.
    if (nChar == VK_RETURN && !m_bReadOnly && GetCurSel()) {
        EditItem(GetCurSel());
        return;
    }
    CBCGPWnd::OnChar(nChar, nRepCnt, nFlags);
}

// ---- the full-value tip ----------------------------------------------------------------------------------

CString CBCGPGridCtrl::GetValueTipText(CPoint point) {
    CBCGPGridItem* pItem = NULL;
    if (!m_rectList.PtInRect(point) || !HitTest(point, NULL, &pItem) || !pItem) return CString();
    // A value shown in full needs no tip, and over an open editor the tip would cover what is
    // being typed.
    if (!pItem->m_bValueIsTruncated || pItem->m_bInPlaceEdit) return CString();
    return pItem->FormatItem();
}

void CBCGPGridCtrl::UpdateValueTip(CPoint point) {
    if (!m_bValueTips || !m_wndValueTip.GetSafeHwnd()) return;
    CBCGPGridItemID id;
    CBCGPGridItem* pItem = NULL;
    HitTest(point, &id, &pItem);
    // Moves within the cell whose tip is already up change nothing, which spares the tip window an
    // update on each one.
    if (id == m_idTip && !m_strTip.IsEmpty()) return;
    CString text = GetValueTipText(point);
    if (text.IsEmpty() || !pItem) {
        HideValueTip();
        return;
    }
    m_idTip = id;
    // The text is kept in a member because the tool structure below holds a pointer into it.
    m_strTip = text;
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    // The window and this id together name the tool, so HideValueTip has to use the same pair.
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>((LPCWSTR)m_strTip);
    ::SendMessageW(m_wndValueTip.m_hWnd, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
    // The tip lies over the cell's text, so the full value reads on from where the cut one began.
    CRect rc = pItem->GetRect();
    // The tip window is placed in screen coordinates, while the cell's rectangle is in the grid's.
    ClientToScreen(rc);
    ::SendMessageW(m_wndValueTip.m_hWnd, TTM_TRACKPOSITION, 0,
                   MAKELPARAM(rc.left + ScaleDpi(GetTextMargin()) - 3, rc.top));
    ::SendMessageW(m_wndValueTip.m_hWnd, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
    // OnMouseLeave hides the tip when the pointer leaves the window, and it has to be requested
    // for that each time a tip is shown.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
}

void CBCGPGridCtrl::HideValueTip() {
    // The remembered cell is forgotten even when there is no tip window, so the next move over
    // that cell is handled as a new one.
    m_idTip.SetNull();
    m_strTip.Empty();
    if (!m_wndValueTip.GetSafeHwnd()) return;
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    ti.uId = 1;
    ::SendMessageW(m_wndValueTip.m_hWnd, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
}
