// The file list grid's columns: insertion before the filler, widths, automatic widths and sorting.
#include "FileListCtrl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "ActionProgressDlg.h"
#include "AppMessages.h"
#include "FileListColumnLocation.h"
#include "FileListColumnName.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "WorkProgressDialog.h"

// ---- INTERNAL_IFC::ICustomListMgr ----

int CFileListCtrl::GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns)
{
    IFileListDocument* listDocument = GetFileListDocument();
    return listDocument ? listDocument->GetAllColumns(columns) : 0;
}

// Without a document the caller's pointer is left as it was, so callers start with an empty one.
void CFileListCtrl::GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order)
{
    if (IFileListDocument* listDocument = GetFileListDocument())
        listDocument->GetSortOrder(order);
}

// Picks the direction and leaves the work to Sort. Asking for the current sort column again flips
// it, so a list sorted ascending by name becomes descending; another column starts with its own
// default direction, and an unknown type or CT_NONE starts ascending.
void CFileListCtrl::SortByColumn(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order, COLUMN::ColumnType type)
{
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> current;
    GetSortOrder(&current);
    bool ascending = true;
    INTERNAL_IFC::ICustomListColumn* column = nullptr;
    if (current && current->GetColumnType() == type)
        ascending = !current->IsAscending();
    else if (type != COLUMN::CT_NONE && m_columnMgr && (column = m_columnMgr->FindById(type)) != nullptr)
        ascending = column->GetSortAscendingDefault();
    Sort(order, type, ascending);
}

bool CFileListCtrl::IsFilterBarVisible()
{
    IFileListDocument* listDocument = GetFileListDocument();
    return listDocument && listDocument->IsFilterBarVisible();
}

void CFileListCtrl::GetConfig(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config)
{
    IFileListContainer* container = GetFileListContainer();
    if (config)
        *config = container ? container->GetListConfig() : nullptr;
}

// ---- INTERNAL_IFC::ICustomListCtrl ----

int CFileListCtrl::InsertColumn(INTERNAL_IFC::ICustomListColumn* column, int position)
{
    if (!column)
        return -1;
    // The end of the columns is before the filler, which stays the last column.
    if (position < 0)
        position = m_nFillerColumn >= 0 && column->GetType() != FillerColumnType ? m_nFillerColumn
                                                                                 : CBCGPGridCtrl::GetColumnCount();
    // The filler index is corrected only after the toolkit has accepted the column, so a failed
    // insertion leaves it unchanged.
    const int index = CBCGPGridCtrl::InsertColumn(position, column->GetName(), column->GetWidth());
    if (index < 0)
        return index;
    SetColumnAlign(index, column->GetAlignment() == 1 ? HDF_RIGHT : HDF_LEFT);
    // A column put at or before the filler pushes it right: with the filler at 3, an insertion at
    // the end goes to index 3 and the filler moves to 4.
    if (m_nFillerColumn >= index)
        ++m_nFillerColumn;
    const int type = column->GetType();
    if (type == COLUMN::CT_NAME)
        SetColumnItemRTC(index, RUNTIME_CLASS(CFileListColumnName));
    else if (type == COLUMN::CT_LOCATION)
        SetColumnItemRTC(index, RUNTIME_CLASS(CFileListColumnLocation));
    else if (type == FillerColumnType) {
        m_nFillerColumn = index;
        SetColumnAutoWidth(index, TRUE);
    }
    // The type kept here is how DeleteColumn finds the column again and how a header click is
    // turned into a sort type.
    SetColumnData(index, (DWORD_PTR)type);
    return index;
}

void CFileListCtrl::DeleteColumn(INTERNAL_IFC::ICustomListColumn* column)
{
    if (!column)
        return;
    const int type = column->GetType();
    for (int i = 0; i < CBCGPGridCtrl::GetColumnCount(); ++i) {
        DWORD_PTR data = GetColumnData(i);
        if ((int)(data > 99 ? 0 : data) != type)
            continue;
        // Removing the filler itself leaves the grid without one.
        if (m_nFillerColumn == i)
            m_nFillerColumn = -1;
        else if (m_nFillerColumn > i)
            --m_nFillerColumn;
        // The ranges are copied before the deletion, because the toolkit may change them while it
        // removes the column. Only the top and bottom rows are compared below, so a change in a
        // range's columns alone is not reported.
        const std::vector<CBCGPGridRange> before = m_lstSel;
        CBCGPGridCtrl::DeleteColumn(i);
        // The host holds the selection: when the toolkit dropped rows from it, the host is told.
        const bool sameRows = std::equal(before.begin(), before.end(), m_lstSel.begin(), m_lstSel.end(),
                                         [](const CBCGPGridRange& a, const CBCGPGridRange& b) {
                                             return a.m_nTopRow == b.m_nTopRow && a.m_nBottomRow == b.m_nBottomRow;
                                         });
        if (!sameRows) {
            MarkSelectionChanged();
            PublishSelection();
        }
        // Only the first column with this type is removed; leaving here also avoids going on with
        // indexes that the deletion has shifted.
        return;
    }
}

int CFileListCtrl::GetColumnCount()
{
    return CBCGPGridCtrl::GetColumnCount();
}

void CFileListCtrl::ScrollBy(CPoint distance)
{
    // The distance is added to the current scroll position and sent through the normal scroll
    // handlers, so position 40 and a distance of -15 give 25. A zero distance leaves that axis
    // alone.
    if (distance.y != 0)
        OnVScroll(SB_THUMBPOSITION, GetScrollPos(SB_VERT) + distance.y, NULL);
    if (distance.x != 0)
        OnHScroll(SB_THUMBPOSITION, GetScrollPos(SB_HORZ) + distance.x, NULL);
}

void CFileListCtrl::ClearSortColumns()
{
    // Clears the grid's sort columns only; the order of the items in the document does not change.
    RemoveAllSortColumns();
    SetRebuildTerminalItems();
}

// ---- widths ----

int CFileListCtrl::MeasureColumnText(CDC* dc, INTERNAL_IFC::ICustomListColumn* column,
                                     const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    CString text;
    // A value that cannot be read, or is empty, measures as 0 and so never widens the column.
    if (!m_document || FAILED(m_document->GetCellData(column, item, 2, &text, nullptr)) || text.IsEmpty())
        return 0;
    return dc->GetTextExtent(text).cx;
}

int CFileListCtrl::GetColumnAutoWidth(int nColumn)
{
    INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->GetAt(nColumn) : nullptr;
    const int textMargin = ScaleDpi(GetTextMargin());
    const int imageMargin = ScaleDpi(GetImageMargin());
    if (!column || column->GetType() == FillerColumnType) {
        // The filler takes what is left; only a divider double click measures it.
        if (!IsMeasuringAutoWidth())
            return 0;
        return 20 * imageMargin;
    }
    // A positive stored width is returned at once, which spares the walk over the whole result
    // list below. Storing -1, as a divider double click does, forces a new measurement.
    if (column->GetAutoWidth() > 0)
        return column->GetAutoWidth();

    CWnd* measureWnd = m_pParent && m_pParent->GetSafeHwnd() ? m_pParent : this;
    CClientDC dc(measureWnd);
    CFont* font = GetFont();
    // The previous font is kept so that it can be selected back before the device context is
    // released.
    HGDIOBJ oldFont = dc.SelectObject(font ? (HGDIOBJ)font->GetSafeHandle() : (HGDIOBJ)GetDefaultFont());
    int width = dc.GetTextExtent(column->GetName()).cx;
    IFileListDocument* listDocument = GetFileListDocument();
    if (listDocument && listDocument->GetResultList()) {
        // Each result is measured, not just the visible rows, so the time taken grows with the
        // length of the list.
        listDocument->GetResultList()->ForEach([&](const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) {
            width = std::max(width, MeasureColumnText(&dc, column, item));
        });
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    width += 4 * textMargin;
    // The name column also needs room for the icon in front of the text.
    if (column->GetType() == COLUMN::CT_NAME)
        width += GetImageSize().cx + imageMargin;
    // The scale is applied last and rounded up so that text is not cut: 141 at a scale of 1.25 is
    // 176.25 and becomes 177.
    if (GetScale() != 1.0)
        width = (int)std::ceil(width * GetScale());
    width = std::max(width, 10);
    // The stored width already includes the scale, and later calls return it without scaling it
    // again.
    column->SetAutoWidth(width);
    return width;
}

// Fits a column to its contents once. Automatic width is switched on for the measurement and off
// again before the result is set, so the column then keeps a fixed width.
void CFileListCtrl::OnHeaderDividerDblClick(int nColumn)
{
    SetColumnAutoWidth(nColumn, TRUE);
    if (INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->GetAt(nColumn) : nullptr)
        column->SetAutoWidth(-1);
    const BOOL measuring = m_bMeasuringAutoWidth;
    // With this flag set, the filler is given a real width instead of 0. The old value is put back
    // afterwards, so a measurement already in progress is not ended early.
    m_bMeasuringAutoWidth = TRUE;
    const int width = GetColumnAutoWidth(nColumn);
    m_bMeasuringAutoWidth = measuring;
    SetColumnAutoWidth(nColumn, FALSE);
    SetHeaderItemWidth(nColumn, width);
}

// The grid works with scaled widths, but the column object keeps the unscaled one, so a width of
// 150 at a scale of 1.5 is stored as 100. InsertColumn later reads that stored width.
BOOL CFileListCtrl::SetHeaderItemWidth(int nColumn, int nWidth)
{
    if (!CBCGPGridCtrl::SetHeaderItemWidth(nColumn, nWidth))
        return FALSE;
    if (INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->GetAt(nColumn) : nullptr) {
        int width = nWidth;
        if (GetScale() != 1.0)
            width = (int)std::ceil(nWidth / GetScale());
        column->SetWidth(width);
    }
    return TRUE;
}

void CFileListCtrl::OnColumnWidthChanged(int nColumn)
{
    CBCGPGridCtrl::OnColumnWidthChanged(nColumn);
    // Posted rather than sent, so the parent handles the change after this notification has
    // returned.
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(WM_APP_COLUMNS_CHANGED);
    // A changed width alters the space left for the filler, so the grid is laid out again; while
    // the rows are being rebuilt this is held back.
    if (m_nFillerColumn >= 0 && !m_bRowReset)
        AdjustLayout();
}

void CFileListCtrl::OnColumnsOrderChanged()
{
    CBCGPGridCtrl::OnColumnsOrderChanged();
    // The list window stores the new positions and saves the columns (WM_APP_COLUMNS_CHANGED).
    if (m_pParent && m_pParent->GetSafeHwnd())
        NotifyColumnOrderChanged();
}

// ---- sorting ----

void CFileListCtrl::Sort(int nColumn, BOOL bAscending, BOOL)
{
    // Turns the toolkit's column index into a column type and sorts by that. The toolkit's request
    // to add a further sort column is ignored, as the list sorts by one column at a time.
    if (nColumn < 0 || nColumn >= CBCGPGridCtrl::GetColumnCount())
        return;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    Sort(&order, (COLUMN::ColumnType)GetColumnData(nColumn), bAscending != FALSE);
}

void CFileListCtrl::ToggleSortColumn(int nColumn)
{
    if (!(GetHeaderFlags() & BCGP_GRID_HEADER_SORT) || nColumn < 0 || nColumn >= CBCGPGridCtrl::GetColumnCount())
        return;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    // Ctrl with a click on a column that is already sorted removes the sorting; on an unsorted
    // column Ctrl makes no difference.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && GetColumnSortState(nColumn) != 0)
        SortByColumn(&order, COLUMN::CT_NONE);
    else
        SortByColumn(&order, (COLUMN::ColumnType)GetColumnData(nColumn));
}

void CFileListCtrl::GetFirstSelectedItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item)
{
    item->reset();
    IFileListDocument* listDocument = GetFileListDocument();
    INTERNAL_RESULT_LIST::IResultList* selected = listDocument ? listDocument->GetSelectedResultList() : nullptr;
    if (selected && !selected->IsEmpty())
        *item = selected->GetItem(0);
}

void CFileListCtrl::Sort(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order, COLUMN::ColumnType type, bool ascending)
{
    IFileListDocument* listDocument = GetFileListDocument();
    // S_FALSE stands until the preparation reports otherwise, so a missing document, type CT_NONE
    // or a dialog that cannot run the action all end in the unsorted branch.
    HRESULT hr = S_FALSE;
    if (type != COLUMN::CT_NONE && listDocument) {
        std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(nullptr));
        if (auto runner = dynamic_cast<IWorkProgressDialog*>(dialog.get())) {
            CString name(PANEKIT::GetLanguageText(779, L"<no language>"));
            // The sort is prepared behind the dialog, and only a result of S_OK lets the list be
            // reordered by this type.
            hr = runner->DoAction(name, true, [listDocument, type](INTERNAL_IFC::IWorkProgress* progress) -> long {
                return listDocument->PrepareSort(type, progress);
            });
        }
    }
    if (hr == S_OK) {
        CWaitCursor wait;
        if (INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->FindById(type) : nullptr)
            column->SetSortAscending(ascending);
        // The focused and first selected items are remembered as items, not as row numbers,
        // because sorting moves them: an item focused at row 5 may end up at row 2 and is looked
        // up again there.
        boost::shared_ptr<INTERNAL_IFC::IContainerItem> first, focused = GetRowItem(GetCurSelItemID().m_nRow);
        GetFirstSelectedItem(&first);
        const bool window = GetSafeHwnd() != NULL;
        if (window)
            SendMessage(WM_SETREDRAW, FALSE);
        // The rows are dropped before the document is reordered, so no grid row refers to an old
        // position; RefreshRows then rebuilds them without selecting row 0. Redrawing is off
        // meanwhile, so the empty list is not shown.
        SetVirtualRows(0);
        m_document->Sort(type, ascending);
        RefreshRows(true, false);
        FocusItem(focused);
        // Scrolls the first selected item back into view after the focus has been set; an item no
        // longer in the result list is skipped.
        if (first) {
            const int row = listDocument->GetResultList()->IndexOf(first);
            if (row >= 0)
                EnsureVisible(row);
        }
        if (window)
            SendMessage(WM_SETREDRAW, TRUE);
    } else {
        // From here the type is CT_NONE, so the document, the returned order and the header all
        // agree that the list is unsorted.
        type = COLUMN::CT_NONE;
        if (m_document && listDocument)
            m_document->Sort(type, ascending);
    }

    *order = LINECRAFT::CreateSortOrder(type, ascending);
    if (!*order || (*order)->GetColumnType() == COLUMN::CT_NONE)
        RemoveAllSortColumns();
    else if (m_columnMgr) {
        // The header mark is set from the order object that the caller receives. Earlier marks are
        // cleared even when the sorted type has no active column, in which case no mark is shown.
        const int index = m_columnMgr->IndexOfId((*order)->GetColumnType());
        RemoveAllSortColumns();
        if (index >= 0)
            SetSortColumn(index, (*order)->IsAscending(), FALSE);
    }
    if (GetSafeHwnd()) {
        SetRebuildTerminalItems();
        ReposItems();
        AdjustLayout();
        Invalidate();
    }
}
