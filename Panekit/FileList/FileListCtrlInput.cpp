// The grid's selection as the list actions and the host see it (INTERNAL_IFC::IFileListCtrl), and its
// publication to the document.
#include "FileListCtrl.h"
#include <algorithm>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "FileListDoc.h"

namespace {

const DWORD kRowSel = CBCGPGridCtrl::SM_ROW;

// The selected rows as sorted, merged ranges. Worked out on a copy: the toolkit stretches its last range on
// Shift and during a marquee, and sorting its own list would make another range the last one.
std::vector<CBCGPGridRange> NormalizedRanges(const CBCGPGridCtrl& grid)
{
    std::vector<CBCGPGridRange> ranges;
    for (int i = 0; i < grid.GetSelectionCount(); ++i) {
        CBCGPGridRange range;
        if (!grid.GetSelection(i, range))
            continue;
        range.Normalize();
        // A range without a real row has a negative top and would spoil the row counts.
        if (range.m_nTopRow >= 0)
            ranges.push_back(range);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const CBCGPGridRange& a, const CBCGPGridRange& b) { return a.m_nTopRow < b.m_nTopRow; });
    std::vector<CBCGPGridRange> merged;
    for (const CBCGPGridRange& range : ranges) {
        // The + 1 also joins neighbours: 2-4 and 5-7 become 2-7. The maximum keeps a range that
        // contains the next one: 2-8 with 3-5 stays 2-8. No row is thus counted twice.
        if (!merged.empty() && range.m_nTopRow <= merged.back().m_nBottomRow + 1)
            merged.back().m_nBottomRow = std::max(merged.back().m_nBottomRow, range.m_nBottomRow);
        else
            merged.push_back(range);
    }
    return merged;
}

} // namespace

// Compares the selection before and after the toolkit's call, so only a real change is marked for
// publishing. If no row is focused afterwards, the requested row is announced instead.
BOOL CFileListCtrl::SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode, BOOL bRedraw)
{
    const std::vector<CBCGPGridRange> before = m_lstSel;
    const BOOL result = CBCGPGridCtrl::SetCurSel(idItem, dwSelMode, bRedraw);
    if (m_lstSel != before)
        MarkSelectionChanged();
    const CBCGPGridItemID focused = GetCurSelItemID();
    AnnounceFocusRow(focused.IsRow() ? focused.m_nRow : idItem.m_nRow);
    return result;
}

void CFileListCtrl::MarkSelectionChanged()
{
    m_bSelectionChanged = true;
    // -1 means not known; GetSelectedCount counts again on its next call.
    m_nSelectedCount = -1;
    // The list actions publish a pending selection before they act (a row selected for a double click
    // through SelectItem), so they learn of the change at once.
    m_pListActions->m_bSelectionChanged = true;
}

// Passes a pending change on through the list actions. With nothing pending it returns at once, so
// commands can call it each time before they act. The m_bInPublish flag stops a nested call made
// from within the notification.
void CFileListCtrl::PublishSelection()
{
    if (m_bInPublish || !m_bSelectionChanged)
        return;
    m_bInPublish = true;
    m_nSelectedCount = -1;
    // Nothing to do when the list actions published this change already.
    m_pListActions->NotifySelectionChange();
    m_bSelectionChanged = false;
    m_bInPublish = false;
}

// Replaces the whole selection by one block of rows, given in either order: 7 and 3 select rows 3
// to 7. The focus stays where it was and nothing is published; callers do both when they need it.
void CFileListCtrl::SelectRange(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    const CBCGPGridItemID focused = GetCurSelItemID();
    const std::vector<CBCGPGridRange> before = m_lstSel;
    // Spans all columns, 0 to 3 for four of them; without columns both sides are -1.
    m_lstSel.assign(1, CBCGPGridRange(first, GetColumnCount() ? 0 : -1, last, GetColumnCount() - 1));
    m_idActive = focused;
    if (m_lstSel != before) {
        MarkSelectionChanged();
        InvalidateSelection(before);
    }
}

// The fixed end of a Shift selection. If none is set, it becomes the focused row, else row 0, and
// is remembered; an empty grid gives -1.
int CFileListCtrl::GetAnchorRow()
{
    if (m_nAnchorRow >= 0)
        return m_nAnchorRow;
    const int focused = GetCurSelItemID().m_nRow;
    if (focused >= 0)
        m_nAnchorRow = focused;
    else if (GetRowCount() > 0)
        m_nAnchorRow = 0;
    return m_nAnchorRow;
}

int CFileListCtrl::FocusedRow() const
{
    return GetCurSelItemID().m_nRow;
}

// Flips one row and leaves the other selected rows as they are.
void CFileListCtrl::ToggleRowSelection(int row)
{
    SetCurSel(CBCGPGridItemID(row, -1), SM_ADD_SEL_GROUP | SM_INVERT_SEL | kRowSel);
}

void CFileListCtrl::AddRowSelection(int row)
{
    SetCurSel(CBCGPGridItemID(row, -1), SM_ADD_SEL_GROUP | kRowSel);
}

// ---- INTERNAL_IFC::IFileListCtrl -------------------------------------------------------------------------

int CFileListCtrl::GetSelectedCount()
{
    // Counted only after a change: ranges 2-4 and 7-7 give 3 + 1 = 4.
    if (m_nSelectedCount < 0) {
        int count = 0;
        for (const CBCGPGridRange& range : NormalizedRanges(*this))
            count += range.m_nBottomRow - range.m_nTopRow + 1;
        m_nSelectedCount = count;
    }
    return m_nSelectedCount;
}

int CFileListCtrl::GetItemCount()
{
    return GetRowCount();
}

int CFileListCtrl::FindItem(const LVFINDINFOW* find)
{
    if (!find || !m_document)
        return -1;
    return m_document->FindItem(0, find);
}

// Steps through the selected rows in ascending order, starting from -1. With 2-4 and 7 selected,
// -1 gives 2, 2 gives 3, 4 gives 7, and 7 gives -1, the end.
int CFileListCtrl::GetNextItem(int start)
{
    for (const CBCGPGridRange& range : NormalizedRanges(*this)) {
        if (range.m_nTopRow > start)
            return range.m_nTopRow;
        if (range.m_nTopRow <= start && start < range.m_nBottomRow)
            return start + 1;
    }
    return -1;
}

CEdit* CFileListCtrl::GetEditControl()
{
    CBCGPGridItem* item = GetEditedItem();
    if (!item)
        return nullptr;
    return dynamic_cast<CEdit*>(item->GetInPlaceWnd());
}

// Starts a rename of one row. If it is already the only selected row the selection is left alone;
// otherwise it is selected and published first, so that the document's selection matches the row
// being edited.
CEdit* CFileListCtrl::EditLabel(int row)
{
    if (!(IsRowSelected(row, FALSE) && GetSelectedCount() < 2)) {
        SelectItem(row);
        PublishSelection();
    }
    // A row out of view has no row object until it is scrolled in.
    EnsureVisible(row);
    ReposItems();
    return BeginEditName(GetRow(row));
}

void CFileListCtrl::CancelEditLabel()
{
    if (!GetEditedItem())
        return;
    // The reason must be set before the edit ends: ValidateItemData reads it and skips the rename.
    SetEndEditReason(EndEdit_Cancel);
    EndEditItem(FALSE);
}

// Uses only the point; the structure's other fields are not filled in. The result is -1 when no
// row is hit.
int CFileListCtrl::HitTest(LVHITTESTINFO* hit)
{
    if (!hit)
        return -1;
    CBCGPGridRow* row = CBCGPGridCtrl::HitTest(hit->pt);
    return row ? row->GetRowId() : -1;
}

int CFileListCtrl::GetSelectionMark()
{
    return FocusedRow();
}

// Tells only whether the row has a row object at present; no coordinates are returned.
bool CFileListCtrl::GetItemPosition(int row)
{
    return GetRow(row) != nullptr;
}

bool CFileListCtrl::GetItemRect(int row, RECT* rect)
{
    CBCGPGridRow* gridRow = GetRow(row);
    if (!gridRow || !rect)
        return false;
    *rect = gridRow->GetRect();
    return true;
}

CWnd* CFileListCtrl::GetWnd()
{
    return this;
}

IFileListDocument* CFileListCtrl::GetFileListDocument()
{
    return m_document ? m_document->GetListDocument() : nullptr;
}

IFileListContainer* CFileListCtrl::GetFileListContainer()
{
    return m_document ? m_document->GetListContainer() : nullptr;
}

// The item is not looked up: the row count just falls by one, and an empty grid stays as it is.
bool CFileListCtrl::RemoveItem(INTERNAL_IFC::IContainerItem*)
{
    if (GetRowCount() > 0)
        SetRowCount(GetRowCount() - 1);
    return true;
}

void CFileListCtrl::GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row)
{
    IFileListDocument* document = GetFileListDocument();
    // Without a document the caller's pointer keeps its old value.
    if (item && document)
        *item = document->GetResultList()->GetItem(row);
}

// Unlike SelectItem, this publishes the new selection itself.
void CFileListCtrl::SelectAll()
{
    const std::vector<CBCGPGridRange> before = m_lstSel;
    CBCGPGridCtrl::SelectAll(TRUE);
    if (m_lstSel != before)
        MarkSelectionChanged();
    PublishSelection();
}

void CFileListCtrl::SelectItem(int row)
{
    SelectRow(row, TRUE);
}

// Moves the focus without touching the selection. Column -1 stands for the row as a whole; the old
// and new rows are both redrawn to move the focus mark.
void CFileListCtrl::SetFocusedItem(int row)
{
    const int old = FocusedRow();
    if (row == old)
        return;
    m_idActive = CBCGPGridItemID(row, -1);
    RedrawRow(old);
    RedrawRow(row);
    AnnounceFocusRow(row);
}

// Goes through SetCurSel, so the change is marked, but publishing is left to the caller.
void CFileListCtrl::ClearSelection()
{
    SetCurSel(CBCGPGridItemID(), SM_NONE);
}

// Fills the vector in row order. With nothing selected or no document, it keeps its former
// contents and their number is returned. The raw pointers do not keep the items alive.
int CFileListCtrl::GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items)
{
    const std::vector<CBCGPGridRange> ranges = NormalizedRanges(*this);
    IFileListDocument* document = GetFileListDocument();
    if (ranges.empty() || !document)
        return static_cast<int>(items.size());
    items.clear();
    INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
    for (const CBCGPGridRange& range : ranges) {
        for (int row = range.m_nTopRow; row <= range.m_nBottomRow; ++row) {
            // Rows without an item are skipped, so the result can be smaller than
            // GetSelectedCount.
            if (list->GetItemAt(row, &item) && item)
                items.push_back(item.get());
        }
    }
    return static_cast<int>(items.size());
}

// The topmost selected row, whichever was selected first.
int CFileListCtrl::GetFirstSelected()
{
    const std::vector<CBCGPGridRange> ranges = NormalizedRanges(*this);
    return ranges.empty() ? -1 : ranges.front().m_nTopRow;
}

// Forgets a click, drag or marquee in progress along with the anchor, since the row numbers they
// hold may no longer fit.
void CFileListCtrl::ResetInteractionState()
{
    EndMarquee();
    StopRenameTimer();
    m_bClickOnSelectedRow = false;
    m_bDragStarted = false;
    m_bHeaderPress = false;
    m_nButtonDownRow = -1;
    m_nAnchorRow = -1;
    // Comes last because ReleaseCapture notifies the window at once, and by then the state is
    // already reset. A capture held by another window is left alone.
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
}

// The key handlers post this message, so publishing waits until the key has been handled. Several
// in a row do no harm: after the first, nothing is pending.
LRESULT CFileListCtrl::OnDeferredUpdate(WPARAM, LPARAM)
{
    PublishSelection();
    return 0;
}
