// The list actions' in-place rename: whether it may start, and the rename of the item when it ends.
#include "BaseFileListCtrl.h"

#include <algorithm>

#include "AppMessages.h"
#include "resultitemwrapper.h"

namespace {

// Characters that no file name may hold.
const wchar_t kInvalidNameCharacters[] = L"\\/*<>:\"?|";

} // namespace

bool CBaseFileListCtrl::IsFirstSelectedModifiable()
{
    IFileListDocument* document = Document();
    INTERNAL_RESULT_LIST::IResultList* selected = document ? document->GetSelectedResultList() : nullptr;
    if (!selected)
        return false;
    ItemPtr item;
    if (selected->GetItemByIndex(0, &item) < 0 || !item)
        return false;
    return CResultItemWrapper(item).IsModifiable();
}

void CBaseFileListCtrl::BeginRename()
{
    if (m_pList->GetSelectedCount() == 1 && IsFirstSelectedModifiable())
        m_pList->EditLabel(m_pList->GetFirstSelected());
}

void CBaseFileListCtrl::OnUpdateRename(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_pList->GetSelectedCount() == 1 && IsFirstSelectedModifiable());
}

void CBaseFileListCtrl::OnBeginLabelEdit(NMLVDISPINFOW* info, LRESULT* result)
{
    *result = TRUE;
    // The list publishes its pending selection first, so that the document names the item being renamed.
    if (HWND window = ListHwnd())
        ::PostMessageW(window, WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
    const int row = info ? info->item.iItem : -1;
    if (row < 0)
        return;
    ItemPtr item;
    GetResultItem(&item, row);
    if (!item)
        return;
    *result = CResultItemWrapper(item).IsModifiable() ? FALSE : TRUE;
    m_bAcceptLabelEdit = true;
}

void CBaseFileListCtrl::OnEndLabelEdit(NMLVDISPINFOW* info, LRESULT* result)
{
    *result = 0;
    if (!m_bAcceptLabelEdit || !info || !info->item.pszText || info->item.iItem < 0)
        return;
    const CString typed(info->item.pszText);
    CString finalName;
    if (FAILED(RenameItem(info->item.iItem, typed, &finalName)))
        return;
    // The container may have adjusted the name; the label shows what the item is called now.
    if (!finalName.IsEmpty() && finalName != typed && info->item.cchTextMax > 0) {
        const int length = std::min(finalName.GetLength(), info->item.cchTextMax - 1);
        wmemcpy(info->item.pszText, finalName, length);
        info->item.pszText[length] = L'\0';
    }
    *result = TRUE;
}

HRESULT CBaseFileListCtrl::RenameItem(int row, const CString& newName, CString* finalName)
{
    HWND focus = ::GetFocus();
    HRESULT hr = S_OK;
    if (newName.IsEmpty())
        hr = S_OK;
    else if (newName.FindOneOf(kInvalidNameCharacters) >= 0)
        hr = E_FAIL;
    else {
        ItemPtr item;
        GetResultItem(&item, row);
        if (item) {
            hr = CResultItemWrapper(item).Rename(newName, finalName);
            if (SUCCEEDED(hr)) {
                // The item's name changed: the document hears of the selection again.
                m_bSelectionChanged = true;
                NotifySelectionChange();
            }
        }
    }
    if (focus && ::GetFocus() != focus && ::IsWindow(focus))
        ::SetFocus(focus);
    return hr;
}
