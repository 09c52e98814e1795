// The grid's mouse: click selection, the pending decision on a press in a selection, drag start past the
// system's threshold, the marquee with automatic scrolling, click-to-rename, and focus and activation.
#include "FileListCtrl.h"
#include <algorithm>
#include <cstdlib>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"

namespace {

// Turns mouse messages into selection, drag, marquee and rename. A press records its point and row
// and decides whether a marquee begins; moves then stretch the marquee or, past the drag
// threshold, start a drag; the release settles what the press left open. Two timers run alongside:
// one keeps scrolling while the marquee's pointer is beyond the visible rows, the other delays a
// rename. Losing the focus cancels a waiting rename, and losing the capture ends the marquee.
const UINT kAutoScrollPeriod = 50;
const UINT kRenamePeriod = 500;
const COLORREF kMarqueeColor = RGB(20, 150, 255);

} // namespace

void CFileListCtrl::BeginPress(CPoint point)
{
    // An open editor takes its text first, as a click elsewhere in the grid would.
    if (GetEditedItem()) {
        SetEndEditReason(EndEdit_MouseClick);
        EndEditItem(TRUE);
    }
    if (::GetFocus() != m_hWnd)
        SetFocus();
    m_bClickOnSelectedRow = false;
    m_bDragStarted = false;
    m_ptLastMouse = m_ptButtonDown = point;
    m_bMarquee = false;
    // The system's drag distance, but at least 3 pixels, so a tiny setting does not turn an
    // unsteady click into a drag.
    m_nDragCX = std::max(3, ::GetSystemMetrics(SM_CXDRAG));
    m_nDragCY = std::max(3, ::GetSystemMetrics(SM_CYDRAG));
}

// Tells a cell's blank space, where a press on an unselected row starts a marquee, from its text.
// For left-aligned text outside the first column: a cell starting at 100 with a margin of 4, no
// image and a text 60 wide has its blank space beyond x = 164.
bool CFileListCtrl::IsOutsideCellText(CBCGPGridItem* cell, CPoint point)
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const CString text = cell->GetLabel();
    const int textWidth = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    const CRect rect = cell->GetRect();
    const int textMargin = ScaleDpi(GetTextMargin());
    if (GetColumnAlign(cell->GetColumnId()) == HDF_RIGHT) {
        // The text ends at the cell's right margin; left of where it starts is outside it.
        return point.x < rect.right - textMargin - textWidth;
    }
    // Where the cell draws its text: after the first column's indent and the image.
    int left = rect.left + textMargin;
    if (!m_arrOrder.empty() && m_arrOrder.front() == cell->GetColumnId())
        left += GetHierarchyLevelOffset() + GetExtraHierarchyOffset() + GetRowLeftOffset();
    if (cell->GetImage() >= 0 && GetImageList())
        left += GetImageSize().cx + ScaleDpi(GetImageMargin());
    return point.x > left + textWidth;
}

void CFileListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    BeginPress(point);
    if (GetHeaderRect().PtInRect(point)) {
        CBCGPGridCtrl::OnLButtonDown(nFlags, point);
        m_bHeaderPress = true;
        return;
    }
    const bool shift = (nFlags & MK_SHIFT) != 0, ctrl = (nFlags & MK_CONTROL) != 0;
    CBCGPGridItemID id;
    CBCGPGridItem* cell = nullptr;
    CBCGPGridRow* gridRow = CBCGPGridCtrl::HitTest(point, &id, &cell);
    const int row = gridRow ? gridRow->GetRowId() : -1;
    m_nButtonDownRow = row;
    const bool selected = row >= 0 && IsRowSelected(row, FALSE);
    // A row becomes the rename candidate only if it was selected before this press and the focus
    // had arrived earlier; a first click merely selects.
    if (selected) {
        if (!IsReadOnly() && m_bFocusArrived)
            m_nRenameRow = row;
    } else if (row >= 0) {
        boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
        GetResultItem(&item, row);
        if (item)
            m_bMarquee = !cell || IsOutsideCellText(cell, point);
    } else {
        m_bMarquee = true;
    }
    if (m_bMarquee) {
        // Fixed at the press, because once the marquee scrolls, other rows lie under the press
        // point.
        m_ptFirstRowAtPress = FirstRowCorner();
        GetPressRow();
    }

    // Without Shift the old anchor is dropped. Blank space clears the selection unless Ctrl is
    // held, and an unselected row is selected or added. A row already selected changes nothing
    // until the button goes up, since the press may begin a drag of the whole selection.
    if (!shift) {
        m_nAnchorRow = -1;
        if (row < 0) {
            if (!ctrl)
                ClearSelection();
        } else if (!selected) {
            if (ctrl)
                AddRowSelection(row);
            else
                SelectItem(row);
        } else {
            m_bClickOnSelectedRow = true;
        }
    } else if (row >= 0) {
        SelectRange(GetAnchorRow(), row);
    }
    if (row >= 0)
        SetFocusedItem(row);
    if (m_bMarquee)
        SetCapture();
    PublishSelection();

    if (m_nRenameTimer) {
        // A waiting rename survives this press if its row is still the single selected one;
        // otherwise it is called off.
        if (IsRenameArmed()) {
            UpdateWindow();
            return;
        }
        StopRenameTimer();
    }
    UpdateWindow();
}

void CFileListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bHeaderPress) {
        CBCGPGridCtrl::OnLButtonUp(nFlags, point);
        m_bHeaderPress = false;
        return;
    }
    // The decision the press put off. Ctrl toggles the row; a plain click on one of several
    // selected rows selects just that row and drops the rename candidate, so the same click does
    // not also rename. OnMouseMove clears the flag past the drag distance, so a drag keeps the
    // selection.
    if (m_bClickOnSelectedRow && m_nButtonDownRow >= 0) {
        const int row = m_nButtonDownRow;
        if (nFlags & MK_CONTROL) {
            ToggleRowSelection(row);
        } else if (!(IsRowSelected(row, FALSE) && GetSelectedCount() < 2)) {
            SelectItem(row);
            m_nRenameRow = -1;
        }
    }
    EndMarquee();
    if (IsRenameArmed() && !m_nRenameTimer)
        m_nRenameTimer = SetTimer(RenameTimerId, kRenamePeriod, nullptr);
    m_bClickOnSelectedRow = false;
    m_nButtonDownRow = -1;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    PublishSelection();
    UpdateWindow();
}

void CFileListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    BeginPress(point);
    if (GetHeaderRect().PtInRect(point)) {
        CBCGPGridCtrl::OnRButtonDown(nFlags, point);
        m_bHeaderPress = true;
        return;
    }
    CBCGPGridCtrl::OnRButtonDown(nFlags, point);
    PublishSelection();
}

void CFileListCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnRButtonUp(nFlags, point);
    m_bHeaderPress = false;
}

void CFileListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    const bool buttonDown = (nFlags & (MK_LBUTTON | MK_RBUTTON)) != 0;
    // The base gets moves without a button, those of a header press, and those over the header
    // unless a marquee or an undecided click still needs them.
    if (m_bHeaderPress || !buttonDown || (GetHeaderRect().PtInRect(point) && !m_bMarquee && !m_bClickOnSelectedRow)) {
        CBCGPGridCtrl::OnMouseMove(nFlags, point);
        return;
    }
    if (::GetFocus() != m_hWnd)
        return;
    if (point == m_ptLastMouse)
        return;
    const bool movedEnough =
        std::abs(point.x - m_ptButtonDown.x) >= m_nDragCX || std::abs(point.y - m_ptButtonDown.y) >= m_nDragCY;
    m_ptLastMouse = point;
    if (movedEnough)
        m_bClickOnSelectedRow = false;
    if (m_bMarquee) {
        UpdateMarquee(point);
        CClientDC dc(this);
        DrawMarquee(&dc, point);
    } else if (movedEnough && !m_bDragStarted && GetSelectedCount() > 0) {
        // Set before BeginDrag, so further moves of this press cannot start a second drag.
        // Stopping the rename timer also forgets the candidate row, so the release cannot arm a
        // rename. The mode is 5 for left, 6 for left with Shift, 7 for right.
        m_bDragStarted = true;
        StopRenameTimer();
        const DWORD mode = (nFlags & MK_LBUTTON) ? ((nFlags & MK_SHIFT) ? 6 : 5) : 7;
        m_pListActions->BeginDrag(mode);
    }
}

// Gives the marquee's fixed end. A row that was hit is remembered, so scrolling does not change
// it. A press below the last of 10 rows gives 10, one past the last index; -1 means neither case
// applies.
int CFileListCtrl::GetPressRow()
{
    if (m_nButtonDownRow >= 0)
        return m_nButtonDownRow;
    const int row = HitTestRow(m_ptButtonDown);
    if (row >= 0) {
        m_nButtonDownRow = row;
        return row;
    }
    const int count = GetRowCount();
    if (count > 0 && m_ptButtonDown.y >= RowTop(count - 1) + GetRowHeight())
        return count;
    return -1;
}

int CFileListCtrl::RowTop(int row) const
{
    // Rows share one height, so this works for rows out of view too. Row 3 with height 20, list
    // top 24 and scroll offset 40 gives 24 + 60 - 40 = 44.
    return GetListRect().top + row * GetRowHeight() - GetVertScrollOffset();
}

CPoint CFileListCtrl::FirstRowCorner() const
{
    return CPoint(GetListRect().left - GetHorzScrollOffset(), RowTop(0));
}

// Finds the row the marquee reaches and the scrolling it needs: step is one row height in pixels,
// negative for upwards, and speed the number of such steps. Both stay 0 when no scrolling is due.
// Returns the row count for a point below a last row in full view, and -1 for no rows or a point
// over the header.
int CFileListCtrl::GetMarqueeTarget(CPoint point, int* step, int* speed)
{
    *step = *speed = 0;
    const CRect list = GetListRect();
    const int count = GetRowCount();
    const int height = std::max(1, GetRowHeight());
    // Rows are found by height alone: the pointer may be left or right of the columns.
    if (point.y >= list.top && point.y < list.bottom) {
        const int row = (point.y - list.top + GetVertScrollOffset()) / height;
        if (row < count)
            return row;
    }
    if (count == 0)
        return -1;
    const int first = std::max(0, GetFirstVisibleRow());
    if (point.y > 0) {
        const int row = std::min(first + GetPageRows(), count - 1);
        const int rowBottom = RowTop(row) + height;
        if (point.y >= std::min(rowBottom, (int)list.bottom)) {
            // The row at the page's end is cut off, so there is more below. Speed grows with
            // distance: 30 pixels below the list with a row height of 20 gives 30 / 10 = 3 rows.
            if (rowBottom > list.bottom) {
                *step = height;
                *speed = std::max(1, static_cast<int>(std::abs(list.bottom - point.y)) / std::max(1, height / 2));
                return row;
            }
            return count;
        }
        return -1;
    }
    *step = -height;
    *speed = std::max(1, static_cast<int>(std::abs(point.y)) / 4);
    // Above the window, 4 pixels count for one row: y = -40 gives a speed of 10.
    return first <= 1 ? first : first - 1;
}

void CFileListCtrl::UpdateMarquee(CPoint point)
{
    if (!m_bMarquee)
        return;
    int step = 0, speed = 0;
    const int target = GetMarqueeTarget(point, &step, &speed);
    const int press = GetPressRow();
    if (target >= 0 && press >= 0) {
        // GetPressRow can return the row count, so the anchor is held to the last row. A result of
        // -1 on either side leaves the selection as it is.
        m_idAnchor = CBCGPGridItemID(std::min(press, GetRowCount() - 1), -1);
        SetCurSel(CBCGPGridItemID(target, -1), SM_CONTINUE_SEL_GROUP | SM_ROW);
    }
    if (step != 0) {
        // The toolkit takes a thumb position from its bar, so the bar goes there first.
        SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + step * speed, FALSE);
        ScrollBy(CPoint(0, step * speed));
    }
    // A pointer at rest sends no moves, so a timer repeats the update until the pointer is back
    // over the rows.
    if (speed >= 1 && !m_nAutoScrollTimer)
        m_nAutoScrollTimer = SetTimer(AutoScrollTimerId, kAutoScrollPeriod, nullptr);
    else if (speed < 1)
        StopAutoScroll();
}

void CFileListCtrl::DrawMarquee(CDC* pDC, CPoint point)
{
    if (!m_bMarquee || !pDC)
        return;
    const CPoint corner = FirstRowCorner();
    // The press corner moves with the content: pressed at y = 200 and then scrolled down by 60
    // pixels, the rectangle starts at 140.
    CRect rect(m_ptButtonDown.x, m_ptButtonDown.y + (corner.y - m_ptFirstRowAtPress.y), point.x, point.y);
    rect.NormalizeRect();
    // Also drawn from OnDraw: the old area is invalidated only when the rectangle moved, or painting
    // would ask for itself again.
    if (!m_pMarqueeRect)
        m_pMarqueeRect = new RECT();
    else if (!::EqualRect(m_pMarqueeRect, rect))
        InvalidateRect(m_pMarqueeRect, FALSE);
    CBCGPDrawManager draw(*pDC);
    draw.HighlightRect(rect, 30, (COLORREF)-1, 0, kMarqueeColor);
    CBrush border(globalData.clrHilite);
    pDC->FrameRect(rect, &border);
    *m_pMarqueeRect = rect;
}

void CFileListCtrl::StopAutoScroll()
{
    if (m_nAutoScrollTimer)
        KillTimer(AutoScrollTimerId);
    m_nAutoScrollTimer = 0;
}

void CFileListCtrl::StopRenameTimer()
{
    if (m_nRenameTimer)
        KillTimer(RenameTimerId);
    m_nRenameTimer = 0;
    m_nRenameRow = -1;
}

void CFileListCtrl::EndMarquee()
{
    StopAutoScroll();
    if (m_pMarqueeRect) {
        InvalidateRect(m_pMarqueeRect, FALSE);
        delete m_pMarqueeRect;
        m_pMarqueeRect = nullptr;
    }
    m_bMarquee = false;
}

// A click on the one selected row, after the grid had the focus, renames it unless something intervenes.
bool CFileListCtrl::IsRenameArmed()
{
    return m_bFocusArrived && GetSelectedCount() == 1 && m_nRenameRow >= 0 && IsRowSelected(m_nRenameRow, FALSE);
}

void CFileListCtrl::OnRenameTimer()
{
    // Asked before StopRenameTimer, which clears the row the answer depends on. Stopping the timer
    // here also makes it fire just once.
    const bool rename = IsRenameArmed();
    StopRenameTimer();
    if (rename)
        m_pListActions->BeginRename();
}

void CFileListCtrl::OnAutoScrollTimer()
{
    if (!m_bMarquee) {
        StopAutoScroll();
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    UpdateMarquee(point);
    CClientDC dc(this);
    DrawMarquee(&dc, point);
}

// ---- focus and activation --------------------------------------------------------------------------------

void CFileListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    SetFocusedFilterColumn(-1);
    m_nLastAccFocusRow = -1;
    // Posted, not set at once: the press that brings the focus is handled first and still finds
    // m_bFocusArrived false, so it cannot mark a row for renaming.
    PostMessage(WM_APP_DEFERRED_FOCUS, 0, 0);
    CBCGPGridCtrl::OnSetFocus(pOldWnd);
    // A screen reader learns which row has the focus now that the list has it again.
    AnnounceFocusRow(FocusedRow());
}

LRESULT CFileListCtrl::OnDeferredFocus(WPARAM, LPARAM)
{
    m_bFocusArrived = true;
    return 0;
}

bool CFileListCtrl::HasFocusWithin() const
{
    const HWND focus = ::GetFocus();
    return focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

int CFileListCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The click that brings the focus does not count as the second click of a rename.
    if (!HasFocusWithin())
        m_bFocusArrived = false;
    const int answer = CBCGPGridCtrl::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && !HasFocusWithin())
        SetFocus();
    return answer;
}

void CFileListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    StopRenameTimer();
    CBCGPGridCtrl::OnKillFocus(pNewWnd);
}

void CFileListCtrl::OnCaptureChanged(CWnd* pWnd)
{
    EndMarquee();
    CBCGPGridCtrl::OnCaptureChanged(pWnd);
}

void CFileListCtrl::OnCancelMode()
{
    CBCGPGridCtrl::OnCancelMode();
    // Losing the capture calls OnCaptureChanged, which ends the marquee.
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
}
