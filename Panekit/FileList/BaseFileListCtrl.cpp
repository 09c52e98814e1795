// The list actions; filled in step by step, the rest reports E_NOTIMPL and changes nothing.
#include "BaseFileListCtrl.h"
CBaseFileListCtrl::CBaseFileListCtrl(INTERNAL_IFC::IFileListCtrl* list)
    : m_bSelectionChanged(false), m_pList(list), m_bAcceptLabelEdit(true)
{
}

CBaseFileListCtrl::~CBaseFileListCtrl() {}

HRESULT CBaseFileListCtrl::GetTokenList(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>*,
                                        INTERNAL_IFC::IItemTokenList*)
{
    return E_NOTIMPL;
}

void CBaseFileListCtrl::NotifySelectionChange()
{
    if (m_pList->GetSelectedCount() < 0 || !m_bSelectionChanged)
        return;
    std::vector<INTERNAL_IFC::IContainerItem*> items;
    m_pList->GetSelectedItems(items);
    if (INTERNAL_IFC::IFileListDocument* document = m_pList->GetFileListDocument())
        document->SetSelectedItems(items);
    m_bSelectionChanged = false;
}

HRESULT CBaseFileListCtrl::OpenSelectedItems() { return E_NOTIMPL; }
void CBaseFileListCtrl::OnDoubleClick(NMHDR*, LRESULT* result) { *result = 0; }
void CBaseFileListCtrl::OnContextMenu(CWnd*, CPoint) {}
void CBaseFileListCtrl::ShowContextMenu(CPoint) {}
HRESULT CBaseFileListCtrl::ExecuteMenuCommand(int) { return E_NOTIMPL; }
LRESULT CBaseFileListCtrl::OnInitMenuPopup(WPARAM, LPARAM) { return 0; }
LRESULT CBaseFileListCtrl::OnDrawItem(WPARAM, LPARAM) { return 0; }
LRESULT CBaseFileListCtrl::OnMeasureItem(WPARAM, LPARAM) { return 0; }
LRESULT CBaseFileListCtrl::OnMenuChar(UINT, UINT, CMenu*) { return 0; }
void CBaseFileListCtrl::BeginDrag(DWORD) {}
LRESULT CBaseFileListCtrl::SelectAll() { return 1; }
void CBaseFileListCtrl::GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row)
{
    m_pList->GetResultItem(item, row);
}
void CBaseFileListCtrl::DeleteSelectedItems() {}
void CBaseFileListCtrl::DeleteItems(bool) {}
HRESULT CBaseFileListCtrl::CollectDeletePaths(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>&,
                                              bool, std::vector<CString>*)
{
    return E_NOTIMPL;
}
HRESULT CBaseFileListCtrl::DeletePermanently(std::vector<CString>&, LONG*, INTERNAL_IFC::IWorkProgress*)
{
    return E_NOTIMPL;
}
void CBaseFileListCtrl::CollectFolderTree(const CString&, std::vector<CString>*, INTERNAL_IFC::IWorkProgress*) {}
void CBaseFileListCtrl::Cut() {}
void CBaseFileListCtrl::OnUpdateCut(CCmdUI*) {}
void CBaseFileListCtrl::BeginRename() {}
void CBaseFileListCtrl::OnUpdateRename(CCmdUI*) {}
void CBaseFileListCtrl::OnBeginLabelEdit(NMLVDISPINFOW*, LRESULT* result) { *result = TRUE; }
void CBaseFileListCtrl::OnEndLabelEdit(NMLVDISPINFOW*, LRESULT* result) { *result = 0; }
HRESULT CBaseFileListCtrl::RenameItem(int, const CString&, CString*) { return E_NOTIMPL; }
