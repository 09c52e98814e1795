// The file list grid: creation, the cell callback, rows and their count, the empty-list text and the look.
#include "FileListCtrl.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "AppImageList.h"
#include "AppMessages.h"
#include "BCGPGlobals.h"
#include "BCGPVisualManager.h"
#include "BaseFileListCtrl.h"
#include "CustomImageList.h"
#include "ErrorReport.h"
#include "FontMgr.h"
#include "resultitemwrapper.h"

namespace {

// A cell text longer than this is cut and ends in "...".
const int kMaxCellText = 1023;

// A text of 1023 characters stays whole; one of 1024 becomes its first 1020 characters and three
// dots, 1023 again.
CString CutCellText(const CString& text)
{
    if (text.GetLength() <= kMaxCellText)
        return text;
    return text.Left(kMaxCellText - 3) + L"...";
}

} // namespace

IMPLEMENT_DYNCREATE(CFileListRow, CBCGPGridRow)

CFileListRow::CFileListRow(int nColumnsNum, DWORD_PTR dwData, int nHeight) : CBCGPGridRow(nColumnsNum, dwData, nHeight)
{
}

BOOL CFileListRow::OnDblClick(CPoint point)
{
    // During an in-place edit the double click belongs to the editor's handling in the base class
    // and must not activate the item.
    if (IsInPlaceEditing())
        return CBCGPGridRow::OnDblClick(point);
    if (CBCGPGridCtrl* grid = GetOwnerList())
        grid->SendMessage(WM_APP_ACTIVATE_ITEM, (WPARAM)GetRowId(), 0);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CFileListCtrl, CBCGPGridCtrl)

BEGIN_MESSAGE_MAP(CFileListCtrl, CBCGPGridCtrl)
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsReset)
    ON_MESSAGE(WM_APP_RESULTS_UPDATED, OnResultsUpdated)
    ON_MESSAGE(WM_APP_LIST_RESET, OnListReset)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_DEFERRED_UPDATE, OnDeferredUpdate)
    ON_MESSAGE(WM_APP_TOGGLE_LOCATION_ALIGN, OnToggleLocationAlign)
    ON_MESSAGE(WM_APP_DEFERRED_FOCUS, OnDeferredFocus)
    ON_MESSAGE(WM_APP_COLUMN_VALUES_READY, OnColumnValuesReady)
    ON_MESSAGE(WM_APP_SET_EMPTY_TEXT, OnSetEmptyText)
    ON_MESSAGE(WM_APP_COLUMNS_CHANGED, OnColumnsChanged)
    ON_MESSAGE(WM_APP_ROWS_CHANGED, OnRowsChanged)
    ON_MESSAGE(WM_APP_DEFERRED_SELECT_ROW, OnDeferredSelectRow)
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
#include "FileListCtrlCommands.inl"
END_MESSAGE_MAP()

CFileListCtrl::CFileListCtrl()
    : m_nRenameRow(-1),
      m_bFocusArrived(false),
      m_nAutoScrollTimer(0),
      m_nRenameTimer(0),
      m_bClickOnSelectedRow(false),
      m_bDragStarted(false),
      m_nAnchorRow(-1),
      m_bMarquee(false),
      m_nButtonDownRow(-1),
      m_bHeaderPress(false),
      m_bInEndEdit(false),
      m_bInPublish(false),
      m_nSelectedCount(-1),
      m_bSelectionChanged(false),
      m_nTypeAheadTime(0),
      m_nFilterTimer(0),
      m_nLocationAlign(-1),
      m_ptLastMouse(),
      m_ptButtonDown(),
      m_ptFirstRowAtPress(),
      m_pMarqueeRect(nullptr),
      m_nFillerColumn(-1),
      m_nDragCX(0),
      m_nDragCY(0),
      m_nIndent(1),
      m_pListActions(nullptr),
      m_pParent(nullptr),
      m_nLastAccFocusRow(-1),
      m_bRowReset(false)
{
    // The helper keeps working through this grid's interface, so it must not outlive the grid; the
    // destructor deletes it.
    m_pListActions = new CBaseFileListCtrl(static_cast<INTERNAL_IFC::IFileListCtrl*>(this));
}

CFileListCtrl::~CFileListCtrl()
{
    delete m_pListActions;
    delete m_pMarqueeRect;
    m_document.reset();
    m_columnMgr.reset();
}

void CFileListCtrl::PostNcDestroy()
{
    CBCGPGridCtrl::PostNcDestroy();
    // The grid has to be made with new, and pointers to it are dead once its window is destroyed.
    // Nothing may touch a member after this line.
    delete this;
}

BOOL CFileListCtrl::Create(const boost::shared_ptr<CFileListDoc>& document,
                           const boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr>& columnMgr, const RECT& rect,
                           CWnd* parent, UINT id)
{
    m_document = document;
    m_columnMgr = columnMgr;
    m_pParent = parent;
    // The members are set first because messages already arrive while the window is being made.
    // After a failure the object may have deleted itself through PostNcDestroy, so no member is
    // used on that path.
    if (!CBCGPGridCtrl::Create(0x50005249, rect, parent, id))
        return FALSE;
    if (m_document)
        m_document->SetGridWindow(GetSafeHwnd());

    SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
    EnableAlternateRows(FALSE);
    EnableMultipleSort(TRUE);
    // Zooming runs from 40 to 400 percent.
    SetScalingRange(0.4, 4.0);
    EnableHeader(TRUE, BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
    // In virtual mode the grid stores no cell contents and asks GridCallback for them. The
    // callback casts the parameter straight back to CFileListCtrl, so exactly this pointer type
    // must be passed.
    EnableVirtualMode(GridCallback, reinterpret_cast<LPARAM>(this));
    // Whole rows are selected, several at once; the name cell may be edited in place; our own marquee
    // replaces the toolkit's drag selection; value tips show cut-off texts; no grid lines, row header or
    // sorted-column tint.
    SetWholeRowSel(TRUE);
    SetSingleSel(FALSE);
    SetReadOnly(FALSE);
    EnableTooltips(TRUE);
    EnableDragSelection(FALSE);
    EnableInvertSelOnCtrl(FALSE);
    EnableGridLines(FALSE);
    EnableMarkSortedColumn(FALSE);

    if (m_columnMgr) {
        INTERNAL_IFC::ICustomListColumnMgr::ColumnVector columns;
        m_columnMgr->GetActiveColumns(&columns);
        // The callback and OnListReset look a column up in the manager by its grid index, so the
        // grid must keep the manager's order.
        for (const auto& column : columns)
            InsertColumn(column.get(), -1);
    }
    if (CCustomImageList* icons = GetSmallIconList())
        SetImageList(icons);

    IFileListContainer* container = GetFileListContainer();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = container ? container->GetConfig() : nullptr;
    if (config)
        m_nIndent = LimitIndent(config->GetInt(L"Options", L"IndentFileList", m_nIndent));

    IFileListDocument* listDocument = GetFileListDocument();
    // Results that were there before the grid get their rows now, and the first row is selected if
    // nothing else is.
    if (listDocument && listDocument->GetResultList() && listDocument->GetResultList()->GetTotalCount() > 0)
        RefreshRows(true, true);
    return TRUE;
}

int CFileListCtrl::LimitIndent(int value)
{
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends. 0 and 50 are kept, while -1 and 51 both become 1: a value out of range falls back to 1
    // and is not moved to the nearest limit.
    return static_cast<unsigned>(value) > 50 ? 1 : value;
}

boost::shared_ptr<INTERNAL_IFC::IContainerItem> CFileListCtrl::GetRowItem(int row)
{
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
    // A negative row, such as that of a grid without a focused cell, gives an empty pointer, which
    // callers have to check.
    if (m_document && m_document->GetListDocument() && row >= 0)
        m_document->GetItem(item, row);
    return item;
}

BOOL CALLBACK CFileListCtrl::GridCallback(BCGPGRID_DISPINFO* info, LPARAM lParam)
{
    CFileListCtrl* self = reinterpret_cast<CFileListCtrl*>(lParam);
    BCGPGRID_ITEM& record = info->item;
    INTERNAL_IFC::ICustomListColumn* column = self->m_columnMgr ? self->m_columnMgr->GetAt(record.nCol) : nullptr;
    if (!column)
        return TRUE;
    auto setText = [&record](const wchar_t* text, int length) {
        // Frees what the record held before; overwriting the variant directly would leak an
        // earlier string.
        HRESULT hr = VariantClear(&record.varValue);
        if (FAILED(hr))
            _com_issue_error(hr);
        // The type and a null string are set before the allocation, so the record is a valid empty
        // string if the allocation fails and throws.
        V_VT(&record.varValue) = VT_BSTR;
        V_BSTR(&record.varValue) = nullptr;
        if (text) {
            V_BSTR(&record.varValue) = SysAllocStringLen(text, length);
            if (!V_BSTR(&record.varValue))
                _com_issue_error(E_OUTOFMEMORY);
        }
    };
    const COLUMN::ColumnType type = column->GetType();
    if (type == FillerColumnType) {
        // The filler column belongs to no item data, so it is answered before the row's item is
        // looked up.
        setText(L"", 0);
        return TRUE;
    }
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = self->GetRowItem(record.nRow);
    if (!item)
        return TRUE;
    CResultItemWrapper wrapper(item);
    CString text = self->GetCellText(item, record.nCol);
    setText(text.GetString(), text.GetLength());
    if (type == COLUMN::CT_NAME)
        record.iImage = self->m_document->GetIconIndex(wrapper, self->GetSafeHwnd());
    // This identifies the item without owning it. The shared pointer here ends with the callback,
    // so the value is good only while something else keeps the item alive.
    record.dwData = reinterpret_cast<DWORD_PTR>(item.get());
    return TRUE;
}

CString CFileListCtrl::GetCellText(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int column)
{
    INTERNAL_IFC::ICustomListColumn* found = m_columnMgr ? m_columnMgr->GetAt(column) : nullptr;
    // An unknown column or a missing document gives an empty text, not an error.
    if (!found || !m_document)
        return CString();
    CString text;
    m_document->GetCellData(found, item, 3, &text, nullptr);
    return CutCellText(text);
}

// ---- rows ----

bool CFileListCtrl::RefreshRows(bool force, bool selectFirst)
{
    HRESULT hr = S_OK;
    try {
        UpdateRowCount(force);
        if (!selectFirst)
            return false;
        // True is returned only when this call itself selected the first row. A selection that
        // survived the rebuild is left as it is.
        if (GetRowCount() == 0 || GetSelectionCount() > 0)
            return false;
        SelectItem(0);
        PublishSelection();
        return true;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    (void)hr;
    return false;
}

void CFileListCtrl::UpdateRowCount(bool force)
{
    // The earlier state is remembered and put back below, so a caller that had already stopped
    // updates keeps them stopped.
    const BOOL noUpdate = SetNoUpdateWindow(TRUE);
    IFileListDocument* listDocument = GetFileListDocument();
    INTERNAL_RESULT_LIST::IResultList* list = listDocument ? listDocument->GetResultList() : nullptr;
    const int count = list ? list->GetCount() : 0;
    // The rebuild is skipped when the count is the same. Rows whose contents or order changed
    // without changing the count need force.
    if (force || GetRowCount() != count) {
        SetRowCount(count);
        if (m_columnMgr)
            m_columnMgr->ResetColumns();
    }
    SetNoUpdateWindow(noUpdate);
    if (GetSafeHwnd())
        UpdateWindow();
}

void CFileListCtrl::SetRowCount(int count)
{
    // Stays true until the rows, the selection and the focus are in place again.
    m_bRowReset = true;
    const bool window = GetSafeHwnd() != NULL;
    if (window)
        SendMessage(WM_SETREDRAW, FALSE);

    // The scroll position has to be read now, because RemoveAll below discards the rows it refers
    // to.
    int firstRow = GetRowCount() > 0 ? std::max(0, GetFirstVisibleRow()) : 0;
    const int vertOffset = GetVertScrollOffset();
    const int horzPos = GetHorzScrollOffset();

    // The focus stays with its item, wherever the item's row is now.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> focused = GetRowItem(GetCurSelItemID().m_nRow);

    RemoveAll();
    SetVirtualRows(count);
    // The selection is rebuilt from the host's list of selected results. The toolkit's own
    // functions are named explicitly here and below, so overrides in this class do not run for
    // these intermediate steps.
    CBCGPGridCtrl::ClearSelection(FALSE);

    IFileListDocument* listDocument = GetFileListDocument();
    if (listDocument && listDocument->GetResultList() && listDocument->GetSelectedResultList()) {
        std::vector<int> rows;
        listDocument->GetResultList()->FindIndices(listDocument->GetSelectedResultList(), &rows);
        // Consecutive rows go in as one range: its first row opens it, its last row stretches it.
        for (size_t i = 0; i < rows.size();) {
            // With rows 2, 3, 4 and 7 the first pass opens a range at 2 and stretches it to 4; the
            // second adds 7 alone and needs no stretching. The merging relies on ascending row
            // numbers; unsorted ones would only give more ranges.
            size_t last = i;
            while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
                ++last;
            CBCGPGridCtrl::SetCurSel(CBCGPGridItemID(rows[i], -1), SM_ADD_SEL_GROUP | SM_ROW, FALSE);
            if (last != i)
                CBCGPGridCtrl::SetCurSel(CBCGPGridItemID(rows[last], -1), SM_CONTINUE_SEL_GROUP | SM_ROW, FALSE);
            i = last + 1;
        }
    }
    // The rows selected now are the host's, not the ones counted before the rebuild.
    m_nSelectedCount = -1;

    FocusItem(focused);

    m_bRowReset = false;
    // The scroll ranges have to match the new row count before an old offset can be put back.
    AdjustLayout();
    // Nothing is restored when the list was at its top or has at most one row now. With first row
    // 40 and 10 rows left, min(40, 9) is 9, so the old offset is tried and the toolkit limits it.
    if (std::min(firstRow, count - 1) > 0) {
        RestoreVerticalOffset(vertOffset);
        if (horzPos != GetHorzScrollOffset())
            SetHorzScrollOffset(horzPos);
    }
    if (window) {
        SendMessage(WM_SETREDRAW, TRUE);
        // Turning drawing back on does not paint what was missed meanwhile, so the whole window
        // and its children are redrawn explicitly.
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void CFileListCtrl::FocusItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    IFileListDocument* listDocument = GetFileListDocument();
    if (!item || !listDocument || !listDocument->GetResultList())
        return;
    const int row = listDocument->GetResultList()->IndexOf(item);
    // The result list can hold more rows than the grid shows, as when OnListReset asks for 0 rows,
    // so the grid's count is checked too. The active cell is set directly to leave the restored
    // selection alone.
    if (row >= 0 && row < GetRowCount())
        m_idActive = CBCGPGridItemID(row, -1);
}

void CFileListCtrl::RestoreVerticalOffset(int offset)
{
    // The toolkit's own vertical scrolling: ends an edit, limits and aligns the offset, scrolls the rows.
    SetVertScrollOffset(offset);
}

LRESULT CFileListCtrl::OnRowsChanged(WPARAM, LPARAM)
{
    // Without force, this does nothing to the rows when their number is unchanged.
    UpdateRowCount(false);
    return 0;
}

// ---- empty-list text ----

void CFileListCtrl::SetEmptyText(LPCTSTR text)
{
    m_strEmptyText = text ? text : L"";
}

LRESULT CFileListCtrl::OnSetEmptyText(WPARAM, LPARAM lParam)
{
    SetEmptyText(reinterpret_cast<LPCTSTR>(lParam));
    if (GetSafeHwnd())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

LRESULT CFileListCtrl::OnResultsUpdated(WPARAM, LPARAM lParam)
{
    // The text pointer is read after this call, so it has to stay valid while the rows are rebuilt
    // and the selection is published.
    const bool selected = RefreshRows(false, true);
    LPCTSTR text = reinterpret_cast<LPCTSTR>(lParam);
    CString newText(text ? text : L"");
    // The marker text keeps the current message; a null pointer counts as an empty text and clears
    // it.
    if (newText != L"<nochange>" && newText != m_strEmptyText) {
        m_strEmptyText = newText;
        Invalidate();
    }
    return selected;
}

LRESULT CFileListCtrl::OnResultsReset(WPARAM wParam, LPARAM lParam)
{
    return OnListReset(wParam, lParam);
}

LRESULT CFileListCtrl::OnListReset(WPARAM, LPARAM lParam)
{
    // Set before the rows go, so that the redraw at the end of SetRowCount already shows the new
    // text.
    SetEmptyText(reinterpret_cast<LPCTSTR>(lParam));
    SetRowCount(0);
    if (m_columnMgr) {
        // The filter boxes are filled again from their columns, so that what they show agrees with
        // the filter texts the columns hold. Columns without a box are passed over.
        for (int i = 0; i < CBCGPGridCtrl::GetColumnCount(); ++i) {
            INTERNAL_IFC::ICustomListColumn* column = m_columnMgr->GetAt(i);
            CWnd* box = GetFilterBarCtrl(i);
            if (column && box && box->GetSafeHwnd())
                box->SetWindowText(column->GetFilterText());
        }
    }
    // The rows are gone, so the mouse and keyboard state that refers to them is dropped, followed
    // by the document's pending work.
    ResetInteractionState();
    if (m_document)
        m_document->ClearPendingWork(true);
    return 0;
}
