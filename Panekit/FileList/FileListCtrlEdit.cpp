// Renaming in place in the name cell (Tab moves on to the next row), the filter boxes and the zoom.
#include "FileListCtrl.h"
#include <algorithm>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "CustomListColumnMgr.h"
#include "CustomListFilterEditBox.h"
#include "FileListDoc.h"
#include "LibraryGlobals.h"

namespace {

// Milliseconds given to SetTimer. The wait starts over with each change in a box, so the filter
// runs this long after the last keystroke, not the first.
const UINT kFilterPeriod = 300;
// Box ids run upwards from here by column: column 2 gets 3082 + 2 = 3084.
const UINT kFilterBoxFirstId = 3082;
const int kFilterPromptText = 532;
const COLORREF kFilterHighlightBack = RGB(160, 210, 255);
const COLORREF kFilterHighlightText = RGB(0, 0, 0);

// The part of a file name before its extension; the whole name when it has none or starts with its only dot.
int NameStemLength(const CString& name)
{
    // The last dot counts: "report.txt" gives 6 and "a.tar.gz" gives 5, while ".profile" has its
    // dot at 0 and gives its full length, 8.
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? dot : name.GetLength();
}

} // namespace

// Opens the in-place editor on the name cell of a row. The result is null when there is no row or
// name column, when the toolkit refuses the edit, or when its editor is not a CEdit.
CEdit* CFileListCtrl::BeginEditName(CBCGPGridRow* row)
{
    const int nameColumn = m_columnMgr ? m_columnMgr->IndexOfId(COLUMN::CT_NAME) : -1;
    if (!row || nameColumn < 0)
        return nullptr;
    // EditItem below is handed only the row, so the name column is made the active cell first.
    m_idActive = CBCGPGridItemID(row->GetRowId(), nameColumn);
    CBCGPGridItem* cell = row->GetItem(nameColumn);
    if (cell) {
        CRect border = cell->GetRect();
        border.InflateRect(1, 1);
        SetSelectionBorderRect(border);
    }
    if (!EditItem(row))
        return nullptr;
    CEdit* editor = GetEditControl();
    if (!editor)
        return nullptr;
    CString text;
    editor->GetWindowText(text);
    // Only the stem is selected, so typing replaces the name and leaves the extension. TRUE keeps
    // SetSel from scrolling; the next line brings the caret into view.
    editor->SetSel(0, NameStemLength(text), TRUE);
    editor->SendMessage(EM_SCROLLCARET, 0, 0);
    return editor;
}

// The rename itself happens here, while the edit is ending. FALSE rejects the text, and
// EndEditItem then neither selects a row nor moves on. A cancelled edit returns before any rename,
// because CancelEditLabel has set its reason beforehand.
BOOL CFileListCtrl::ValidateItemData(CBCGPGridRow* row)
{
    CEdit* editor = GetEditControl();
    if (!row || !editor || (GetEndEditReason() & EndEdit_Cancel))
        return TRUE;
    CString text;
    editor->GetWindowText(text);
    if (text.IsEmpty()) {
        // Nothing typed: the name stays as it was.
        CBCGPGridItem* cell = GetEditedItem();
        if (cell)
            editor->SetWindowText(cell->GetLabel());
        return TRUE;
    }
    CString finalName;
    if (FAILED(m_pListActions->RenameItem(row->GetRowId(), text, &finalName)))
        return FALSE;
    // The rename can end with a name other than the one typed. The editor takes it over before the
    // edit goes on to finish, so both agree.
    if (!finalName.IsEmpty() && finalName != text)
        editor->SetWindowText(finalName);
    return TRUE;
}

// Ends the edit through the toolkit, then selects the row or, after Tab, moves the edit to a
// neighbouring row. A call that arrives while the toolkit is still ending the edit gets FALSE and
// does nothing.
BOOL CFileListCtrl::EndEditItem(BOOL bUpdateData)
{
    if (m_bInEndEdit)
        return FALSE;
    m_bInEndEdit = true;
    // The row, the editor and the reason are read before the base call, as the edit they describe
    // is gone afterwards.
    const int row = FocusedRow();
    const bool hadEditor = GetEditedItem() != nullptr;
    const DWORD reason = GetEndEditReason();
    const bool tab = (reason & EndEdit_Tab) != 0;
    const bool shift = (reason & EndEdit_Shift) != 0 || (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const BOOL ended = CBCGPGridCtrl::EndEditItem(bUpdateData);
    if (ended && hadEditor && !GetEditedItem() && row >= 0) {
        if (tab && GetRowCount() > 0) {
            const int last = GetRowCount() - 1;
            // Wraps at both ends: with 5 rows, Tab on row 4 goes to row 0 and Shift+Tab on row 0
            // goes to row 4.
            const int next = shift ? (row == 0 ? last : row - 1) : (row >= last ? 0 : row + 1);
            EnsureVisible(next);
            // Posted rather than called, so the next edit starts only after this one has unwound
            // and m_bInEndEdit is false again.
            PostMessage(WM_APP_DEFERRED_SELECT_ROW, next, 0);
        } else {
            SelectItem(row);
        }
    }
    m_bInEndEdit = false;
    return ended;
}

// Second half of the Tab step: wParam carries the row, and EditLabel selects it, scrolls it in and
// opens its editor.
LRESULT CFileListCtrl::OnDeferredSelectRow(WPARAM wParam, LPARAM)
{
    EditLabel(static_cast<int>(wParam));
    return 0;
}

// Tab has to end the edit as a character too, or EndEditItem would get no chance to move to the
// next row.
BOOL CFileListCtrl::CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    return nChar == VK_TAB || CBCGPGridCtrl::CanEndInplaceEditOnChar(nChar, nRepCnt, nFlags);
}

BOOL CFileListCtrl::IsExternalSelectionActive() const
{
    return m_bMarquee;
}

// A border needs both a row and a column. SetFocusedItem stores column -1, so a merely focused row
// has none; BeginEditName sets the name column and gets one.
BOOL CFileListCtrl::IsSelectionBorderActive() const
{
    const CBCGPGridItemID focused = GetCurSelItemID();
    return focused.m_nRow >= 0 && focused.m_nColumn >= 0;
}

BOOL CFileListCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Escape cancels a rename here; otherwise it belongs to the windows above.
    if (nID == IDCANCEL && nCode == CN_COMMAND && !GetEditedItem())
        return FALSE;
    return CBCGPGridCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The parent is told by a posted message, so it reacts after the grid has finished its own
// rescaling.
void CFileListCtrl::OnScaleChanged()
{
    CBCGPGridCtrl::OnScaleChanged();
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(WM_APP_LIST_SCALE_CHANGED, 0, 0);
}

// ---- filter boxes ----------------------------------------------------------------------------------------

bool CFileListCtrl::ShowFilterBar(bool show, bool focus)
{
    // The earlier state is the return value, so a caller can put it back later.
    const bool previous = IsFilterBarEnabled() != FALSE;
    if (show != previous)
        EnableFilterBar(show, PANEKIT::GetLanguageText(kFilterPromptText, L"<no language>"));
    if (show) {
        // -1 leaves no filter column focused. With focus wanted, the keyboard goes to the first
        // box, but only if that box is visible.
        SetFocusedFilterColumn(focus ? 0 : -1);
        CWnd* first = GetFilterBarCtrl(0);
        if (focus && first && first->IsWindowVisible())
            first->SetFocus();
    }
    UpdateFilterBoxColors();
    return previous;
}

CWnd* CFileListCtrl::CreateFilterBarCtrl(int nColumn)
{
    CCustomListFilterEditBox* box = new CCustomListFilterEditBox(this, nColumn);
    box->m_highlightBack = kFilterHighlightBack;
    box->m_highlightText = kFilterHighlightText;
    // Until Create succeeds nothing else holds the box, so a failure deletes it here.
    if (!box->Create(CRect(0, 0, 0, 0), this, kFilterBoxFirstId + nColumn)) {
        delete box;
        return nullptr;
    }
    ApplyFilterBoxMargins(box);
    INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->GetAt(nColumn) : nullptr;
    // The column keeps the filter text (OnFilterTextChanged stores it there), so a box that is
    // created anew shows its column's filter again.
    if (column)
        box->SetFilterText(column->GetFilterText());
    return box;
}

void CFileListCtrl::ApplyFilterBoxMargins(CWnd* box)
{
    // Only what the editor's own margin lacks is added: 6 scaled less 2 gives 4. The floor of 0
    // matters because the message packs each margin into an unsigned word, where -1 would become
    // 65535.
    const int margin = std::max(0, ScaleDpi(GetTextMargin()) - GetEditLeftMargin());
    box->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
}

// Stores the text in the column at once but leaves the rows alone; OnFilterTimer applies it.
void CFileListCtrl::OnFilterTextChanged(int nColumn, const CString& strNewFilter)
{
    CBCGPGridCtrl::OnFilterTextChanged(nColumn, strNewFilter);
    INTERNAL_IFC::ICustomListColumn* column = m_columnMgr ? m_columnMgr->GetAt(nColumn) : nullptr;
    if (column)
        column->SetFilterText(strNewFilter);
    // Every change starts the wait again, so the filter runs once typing pauses.
    if (m_nFilterTimer)
        KillTimer(FilterTimerId);
    m_nFilterTimer = SetTimer(FilterTimerId, kFilterPeriod, nullptr);
}

void CFileListCtrl::OnUpdateFilterBarFont()
{
    // The boxes' parent is the grid: they take its font at its current scale.
    CFont* font = GetFont();
    for (int c = 0; c < GetColumnCount(); ++c) {
        CWnd* box = GetFilterBarCtrl(c);
        // A column may have no box, or one that is not an edit control; such columns are skipped.
        if (!box || !box->GetSafeHwnd() || !box->IsKindOf(RUNTIME_CLASS(CEdit)))
            continue;
        if (font)
            box->SendMessage(WM_SETFONT, (WPARAM)font->GetSafeHandle(), TRUE);
        ApplyFilterBoxMargins(box);
    }
}

void CFileListCtrl::UpdateFilterBoxColors()
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        CCustomListFilterEditBox* box = dynamic_cast<CCustomListFilterEditBox*>(GetFilterBarCtrl(c));
        if (box)
            box->UpdateFilterColors();
    }
}

// Works as a one-shot: without KillTimer the filter would run again every 300 ms.
void CFileListCtrl::OnFilterTimer()
{
    if (m_nFilterTimer)
        KillTimer(FilterTimerId);
    m_nFilterTimer = 0;
    if (!m_document)
        return;
    m_document->ApplyFilter(true);
    // Selection, anchor and pressed row are kept as row numbers. After filtering, the same number
    // can mean another item, so they are dropped before the rows are shown again.
    ClearSelection();
    ResetInteractionState();
    m_document->ClearPendingWork(false);
    RefreshRows(true, true);
}

// Timers other than the grid's own three belong to the toolkit and must reach the base class.
void CFileListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case AutoScrollTimerId:
        OnAutoScrollTimer();
        return;
    case RenameTimerId:
        OnRenameTimer();
        return;
    case FilterTimerId:
        OnFilterTimer();
        return;
    default:
        CBCGPGridCtrl::OnTimer(nIDEvent);
    }
}
