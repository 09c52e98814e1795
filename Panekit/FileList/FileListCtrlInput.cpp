// The file list's input and selection: the list interface, keyboard, mouse, renaming and filter boxes.
// The plainest working forms for now: the toolkit's own handling and row selection.
#include "FileListCtrl.h"
#include "BaseFileListCtrl.h"
#include <algorithm>

// ---- INTERNAL_IFC::IFileListCtrl ----

int CFileListCtrl::GetSelectedCount()
{
    NormalizeSelectionList();
    int count = 0;
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CBCGPGridRange range;
        if (GetSelection(i, range))
            count += range.m_nBottomRow - range.m_nTopRow + 1;
    }
    return count;
}

int CFileListCtrl::GetItemCount()
{
    return GetRowCount();
}

int CFileListCtrl::FindItem(const LVFINDINFOW* find)
{
    return m_document && find ? m_document->FindItem(0, find) : -1;
}

int CFileListCtrl::GetNextItem(int start)
{
    NormalizeSelectionList();
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CBCGPGridRange range;
        if (!GetSelection(i, range))
            continue;
        if (range.m_nTopRow > start)
            return range.m_nTopRow;
        if (range.m_nBottomRow > start)
            return start + 1;
    }
    return -1;
}

CEdit* CFileListCtrl::GetEditControl()
{
    return NULL;
}

CEdit* CFileListCtrl::EditLabel(int)
{
    return NULL;
}

void CFileListCtrl::CancelEditLabel()
{
    EndEditItem(FALSE);
}

int CFileListCtrl::HitTest(LVHITTESTINFO* hit)
{
    if (!hit)
        return -1;
    CBCGPGridRow* row = CBCGPGridCtrl::HitTest(CPoint(hit->pt));
    return row ? row->GetRowId() : -1;
}

int CFileListCtrl::GetSelectionMark()
{
    return GetCurSelItemID().m_nRow;
}

bool CFileListCtrl::GetItemPosition(int row)
{
    return GetRow(row) != NULL;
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
    return m_document ? m_document->GetListDocument() : NULL;
}

IFileListContainer* CFileListCtrl::GetFileListContainer()
{
    return m_document ? m_document->GetListContainer() : NULL;
}

bool CFileListCtrl::RemoveItem(INTERNAL_IFC::IContainerItem*)
{
    if (GetRowCount() > 0)
        SetRowCount(GetRowCount() - 1);
    return true;
}

void CFileListCtrl::GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row)
{
    if (item)
        *item = GetRowItem(row);
}

void CFileListCtrl::SelectAll()
{
    CBCGPGridCtrl::SelectAll(TRUE);
    m_bSelectionChanged = true;
    PublishSelection();
}

void CFileListCtrl::SelectItem(int row)
{
    SetCurSel(CBCGPGridItemID(row, -1), SM_SINGLE_SEL_GROUP | SM_ROW, TRUE);
}

void CFileListCtrl::SetFocusedItem(int row)
{
    if (row == GetCurSelItemID().m_nRow)
        return;
    int old = GetCurSelItemID().m_nRow;
    m_idActive = CBCGPGridItemID(row, -1);
    RedrawRow(old);
    RedrawRow(row);
    AnnounceFocusRow(row);
}

void CFileListCtrl::ClearSelection()
{
    SetCurSel(CBCGPGridItemID(), SM_NONE, TRUE);
}

int CFileListCtrl::GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items)
{
    if (GetSelectedCount() == 0 || !GetFileListDocument())
        return (int)items.size();
    items.clear();
    INTERNAL_RESULT_LIST::IResultList* list = GetFileListDocument()->GetResultList();
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CBCGPGridRange range;
        if (!GetSelection(i, range))
            continue;
        for (int row = range.m_nTopRow; row <= range.m_nBottomRow; ++row) {
            boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
            if (list && list->GetItemAt(row, &item) && item)
                items.push_back(item.get());
        }
    }
    return (int)items.size();
}

int CFileListCtrl::GetFirstSelected()
{
    NormalizeSelectionList();
    CBCGPGridRange range;
    return GetSelectionCount() > 0 && GetSelection(0, range) ? range.m_nTopRow : -1;
}

// ---- operations ----

void CFileListCtrl::PublishSelection()
{
    if (m_bInPublish || !m_bSelectionChanged)
        return;
    m_bInPublish = true;
    m_nSelectedCount = -1;
    if (m_pListActions) {
        m_pListActions->m_bSelectionChanged = true;
        m_pListActions->NotifySelectionChange();
    }
    m_bSelectionChanged = false;
    m_bInPublish = false;
}

void CFileListCtrl::SelectRange(int first, int last)
{
    SetCurSel(CBCGPGridItemID(std::min(first, last), -1), SM_SINGLE_SEL_GROUP | SM_ROW, FALSE);
    SetCurSel(CBCGPGridItemID(std::max(first, last), -1), SM_CONTINUE_SEL_GROUP | SM_ROW, TRUE);
}

int CFileListCtrl::GetAnchorRow()
{
    if (m_nAnchorRow < 0)
        m_nAnchorRow = GetCurSelItemID().m_nRow >= 0 ? GetCurSelItemID().m_nRow : -1;
    if (m_nAnchorRow < 0 && GetRowCount() > 0)
        m_nAnchorRow = 0;
    return m_nAnchorRow;
}

void CFileListCtrl::MoveFocus(int row)
{
    if (GetRowCount() <= 0)
        return;
    row = std::max(0, std::min(row, GetRowCount() - 1));
    SelectItem(row);
    EnsureVisible(row);
    PublishSelection();
}

bool CFileListCtrl::OnNavigationKey(UINT)
{
    return false;
}

void CFileListCtrl::TypeAhead(const CString&)
{
}

CEdit* CFileListCtrl::BeginEditName(CBCGPGridRow*)
{
    return NULL;
}

int CFileListCtrl::GetMarqueeTarget(CPoint, int* step, int* speed)
{
    if (step)
        *step = 0;
    if (speed)
        *speed = 0;
    return -1;
}

int CFileListCtrl::GetPressRow()
{
    return m_nButtonDownRow;
}

void CFileListCtrl::UpdateMarquee(CPoint)
{
}

void CFileListCtrl::DrawMarquee(CDC*, CPoint)
{
}

void CFileListCtrl::ResetInteractionState()
{
    m_bMarquee = false;
    m_nButtonDownRow = -1;
    m_nRenameRow = -1;
    m_nAnchorRow = -1;
}

// ---- overridables ----

BOOL CFileListCtrl::SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode, BOOL bRedraw)
{
    std::vector<CBCGPGridRange> before = m_lstSel;
    BOOL result = CBCGPGridCtrl::SetCurSel(idItem, dwSelMode, bRedraw);
    if (m_lstSel != before)
        m_bSelectionChanged = true;
    AnnounceFocusRow(GetCurSelItemID().m_nRow);
    return result;
}

BOOL CFileListCtrl::EndEditItem(BOOL bUpdateData)
{
    return CBCGPGridCtrl::EndEditItem(bUpdateData);
}

BOOL CFileListCtrl::ValidateItemData(CBCGPGridRow* pRow)
{
    return CBCGPGridCtrl::ValidateItemData(pRow);
}

BOOL CFileListCtrl::CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    return CBCGPGridCtrl::CanEndInplaceEditOnChar(nChar, nRepCnt, nFlags);
}

void CFileListCtrl::OnScaleChanged()
{
    CBCGPGridCtrl::OnScaleChanged();
}

CWnd* CFileListCtrl::CreateFilterBarCtrl(int nColumn)
{
    return CBCGPGridCtrl::CreateFilterBarCtrl(nColumn);
}

void CFileListCtrl::OnFilterTextChanged(int nColumn, const CString& strNewFilter)
{
    CBCGPGridCtrl::OnFilterTextChanged(nColumn, strNewFilter);
}

void CFileListCtrl::OnUpdateFilterBarFont()
{
    CBCGPGridCtrl::OnUpdateFilterBarFont();
}

BOOL CFileListCtrl::IsExternalSelectionActive() const
{
    return m_bMarquee;
}

BOOL CFileListCtrl::IsSelectionBorderActive() const
{
    return FALSE;
}

BOOL CFileListCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CBCGPGridCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CFileListCtrl::ShowFilterBar(bool show, bool)
{
    bool previous = IsFilterBarEnabled() != FALSE;
    if (previous != show)
        EnableFilterBar(show);
    return previous;
}

// ---- messages ----

void CFileListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CBCGPGridCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    m_bSelectionChanged = true;
    PublishSelection();
}

void CFileListCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CBCGPGridCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CFileListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnLButtonDown(nFlags, point);
    PublishSelection();
}

void CFileListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnLButtonUp(nFlags, point);
    PublishSelection();
}

void CFileListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnRButtonDown(nFlags, point);
}

void CFileListCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnRButtonUp(nFlags, point);
}

void CFileListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CBCGPGridCtrl::OnMouseMove(nFlags, point);
}

void CFileListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    m_nLastAccFocusRow = -1;
    PostMessage(WM_APP_DEFERRED_FOCUS);
    CBCGPGridCtrl::OnSetFocus(pOldWnd);
}

void CFileListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CBCGPGridCtrl::OnKillFocus(pNewWnd);
}

int CFileListCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CBCGPGridCtrl::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CFileListCtrl::OnCaptureChanged(CWnd* pWnd)
{
    CBCGPGridCtrl::OnCaptureChanged(pWnd);
}

void CFileListCtrl::OnCancelMode()
{
    CBCGPGridCtrl::OnCancelMode();
}

void CFileListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    CBCGPGridCtrl::OnTimer(nIDEvent);
}

LRESULT CFileListCtrl::OnDeferredUpdate(WPARAM, LPARAM)
{
    PublishSelection();
    return 0;
}

LRESULT CFileListCtrl::OnDeferredFocus(WPARAM, LPARAM)
{
    m_bFocusArrived = true;
    return 0;
}

LRESULT CFileListCtrl::OnDeferredSelectRow(WPARAM wParam, LPARAM)
{
    EditLabel((int)wParam);
    return 0;
}
