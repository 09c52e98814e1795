// The file list grid's two context menus (the shell menu of the selection and the header menu with the column
// options), its commands and the host's messages that are not about rows, cells or input.
#include "FileListCtrl.h"

#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "BaseTranslateMenu.h"
#include "CustomListWnd.h"
#include "FileListDocument.h"
#include "ResultList.h"

// ---- context menus ----

void CFileListCtrl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (point.x == -1 && point.y == -1) {
        PublishSelection();
        m_pListActions->OnContextMenu(pWnd, point);
        return;
    }
    CPoint client = point;
    ScreenToClient(&client);
    if (GetHeaderRect().PtInRect(client)) {
        ShowHeaderMenu(point);
        return;
    }
    if (GetListRect().PtInRect(client)) {
        PublishSelection();
        m_pListActions->OnContextMenu(pWnd, point);
    }
}

void CFileListCtrl::ShowHeaderMenu(CPoint screenPoint)
{
    CBaseTranslateMenu menu;
    if (!menu.LoadMenu(kHeaderMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup)
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CFileListCtrl::OnColumnOptions()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // The columns are saved before the dialog shows them.
    parent->SendMessage(WM_APP_COLUMNS_CHANGED, 0, 0);
    parent->SendMessage(WM_APP_COLUMN_OPTIONS, 0, 0);
}

void CFileListCtrl::NotifyColumnOrderChanged()
{
    CWnd* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return;
    // The list window takes the new positions into its columns before it saves them; a plain save would
    // store the old order.
    if (CCustomListWnd* listWnd = dynamic_cast<CCustomListWnd*>(parent))
        listWnd->StoreColumnOrder();
    else
        parent->SendMessage(WM_APP_COLUMNS_CHANGED);
}

// ---- the host's and the list window's messages ----

LRESULT CFileListCtrl::OnShowFilterBarMessage(WPARAM wParam, LPARAM)
{
    if (m_document)
        m_document->ApplyFilter(wParam != 0);
    ClearSelection();
    ResetInteractionState();
    if (m_document)
        m_document->ClearPendingWork(false);
    RefreshRows(true, true);
    return 0;
}

LRESULT CFileListCtrl::OnRefresh(WPARAM, LPARAM)
{
    OnListReset(0, 0);
    RefreshRows(true, false);
    return 0;
}

LRESULT CFileListCtrl::OnFrameCommand(WPARAM, LPARAM)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(WM_COMMAND, kFrameCommand, 0);
    return 0;
}

LRESULT CFileListCtrl::OnPostViewCommand(WPARAM wParam, LPARAM)
{
    IFileListContainer* container = GetFileListContainer();
    if (!container)
        return 0;
    HWND target = container->GetCommandWindow(wParam);
    if (target && ::IsWindow(target))
        ::PostMessage(target, WM_COMMAND, wParam ? kViewCommandOn : kViewCommandOff, 0);
    return 0;
}

LRESULT CFileListCtrl::OnSelectItemMessage(WPARAM, LPARAM lParam)
{
    const INTERNAL_IFC::IContainerItem* item = reinterpret_cast<const INTERNAL_IFC::IContainerItem*>(lParam);
    IFileListDocument* document = GetFileListDocument();
    if (!item || !document || !document->GetResultList())
        return 0;
    const int row = document->GetResultList()->IndexOfItem(item);
    if (row < 0 || row >= GetRowCount())
        return 0;
    // A multiple selection stays; the item only becomes the focused row.
    if (GetSelectedCount() < 2) {
        SelectRange(row, row);
        PublishSelection();
    }
    SetFocusedItem(row);
    EnsureVisible(row);
    return 0;
}

LRESULT CFileListCtrl::OnSelectAllMessage(WPARAM, LPARAM)
{
    return m_pListActions->SelectAll();
}

LRESULT CFileListCtrl::OnRenameItemMessage(WPARAM, LPARAM)
{
    PublishSelection();
    m_pListActions->BeginRename();
    return 0;
}

LRESULT CFileListCtrl::OnItemsMoved(WPARAM, LPARAM)
{
    if (IFileListDocument* document = GetFileListDocument())
        document->OnSelectionChanged();
    PublishSelection();
    return 0;
}

LRESULT CFileListCtrl::OnCurrentItemsChanged(WPARAM, LPARAM)
{
    PublishSelection();
    return 0;
}

LRESULT CFileListCtrl::OnActivateItem(WPARAM wParam, LPARAM)
{
    const int row = static_cast<int>(wParam);
    if (row < 0 || row >= GetRowCount())
        return 0;
    // The first click of the double click armed click-to-rename on a selected row; opening ends it.
    StopRenameTimer();
    SelectRange(row, row);
    PublishSelection();
    m_pListActions->OpenSelectedItems();
    return 0;
}

// While the shell menu is open its owner-drawn items are the context-menu manager's.
LRESULT CFileListCtrl::OnMenuInitPopup(WPARAM wParam, LPARAM lParam)
{
    return m_pListActions->OnInitMenuPopup(wParam, lParam);
}

LRESULT CFileListCtrl::OnMenuDrawItem(WPARAM wParam, LPARAM lParam)
{
    return m_pListActions->OnDrawItem(wParam, lParam);
}

LRESULT CFileListCtrl::OnMenuMeasureItem(WPARAM wParam, LPARAM lParam)
{
    return m_pListActions->OnMeasureItem(wParam, lParam);
}

LRESULT CFileListCtrl::OnMenuCharMessage(WPARAM wParam, LPARAM lParam)
{
    return m_pListActions->OnMenuChar(LOWORD(wParam), HIWORD(wParam),
                                      CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
}

LRESULT CFileListCtrl::OnCloseMessage(WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, WM_CLOSE, wParam, lParam);
}

// ---- reflected notifications ----

void CFileListCtrl::OnEndLabelEditReflect(NMHDR* header, LRESULT* result)
{
    m_pListActions->OnEndLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(header), result);
}

void CFileListCtrl::OnBeginLabelEditReflect(NMHDR* header, LRESULT* result)
{
    m_pListActions->OnBeginLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(header), result);
}

void CFileListCtrl::OnDoubleClickReflect(NMHDR* header, LRESULT* result)
{
    m_pListActions->OnDoubleClick(header, result);
}

void CFileListCtrl::OnBeginRightDragReflect(NMHDR*, LRESULT* result)
{
    *result = 0;
    m_pListActions->BeginDrag(7);
}

void CFileListCtrl::OnBeginDragReflect(NMHDR*, LRESULT* result)
{
    m_pListActions->BeginDrag((GetKeyState(VK_SHIFT) & 0x8000) ? 6 : 5);
    *result = 0;
}

void CFileListCtrl::OnClickReflect(NMHDR*, LRESULT* result)
{
    PublishSelection();
    *result = 0;
}

void CFileListCtrl::OnLayoutReflect(NMHDR*, LRESULT* result)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_APP_LAYOUT_LIST_WND, 0, 0);
    *result = 0;
}

// ---- commands ----
// Each command first hands a pending selection of the grid to the document: the list actions act on the
// document's selection.

void CFileListCtrl::OnOpenCommand()
{
    if (GetEditControl()) {
        CancelEditLabel();
        return;
    }
    PublishSelection();
    m_pListActions->OpenSelectedItems();
}

void CFileListCtrl::OnCancelCommand()
{
    // Reached only while a name is edited (OnCmdMsg passes Escape on otherwise).
    if (!GetEditControl())
        return;
    m_pListActions->m_bAcceptLabelEdit = false;
    CancelEditLabel();
}

void CFileListCtrl::OnDeleteCommand()
{
    PublishSelection();
    m_pListActions->DeleteSelectedItems();
}

void CFileListCtrl::OnUpdateDeleteCommand(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CFileListCtrl::OnCopyCommand()
{
    if (CEdit* editor = GetEditControl()) {
        editor->SendMessage(WM_COPY);
        return;
    }
    PublishSelection();
    m_pListActions->ExecuteMenuCommand(kShellCopyCommand);
}

void CFileListCtrl::OnShellCommand(UINT id)
{
    int command = 0;
    switch (id) {
    case kShellCommandFirst:
        command = 1;
        break;
    case kShellCommandSecond:
        command = 2;
        break;
    case kShellCommandThird:
        command = 3;
        break;
    default:
        return;
    }
    PublishSelection();
    m_pListActions->ExecuteMenuCommand(command);
}

void CFileListCtrl::OnCutCommand()
{
    PublishSelection();
    m_pListActions->Cut();
}

void CFileListCtrl::OnUpdateCutCommand(CCmdUI* cmdUI)
{
    PublishSelection();
    m_pListActions->OnUpdateCut(cmdUI);
}

void CFileListCtrl::OnRenameCommand()
{
    PublishSelection();
    m_pListActions->BeginRename();
}

void CFileListCtrl::OnUpdateRenameCommand(CCmdUI* cmdUI)
{
    PublishSelection();
    m_pListActions->OnUpdateRename(cmdUI);
}
