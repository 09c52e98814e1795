// The grid's keyboard: row navigation with the selection rules of a list view, type-ahead on the shown
// names, Tab to the neighbouring panes and Delete.
#include "FileListCtrl.h"
#include <algorithm>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "CustomListColumnMgr.h"
#include "FileListDoc.h"

namespace {

bool KeyHeld(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}

// Type-ahead keys further apart than this start a new prefix.
const ULONGLONG kTypeAheadPause = 500;

} // namespace

void CFileListCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!GetEditControl() && GetRowCount() > 0 && OnNavigationKey(nChar))
        return;
    if (!m_pListActions->m_pList->GetEditControl()) {
        m_pListActions->NotifySelectionChange();
        if (nChar == VK_TAB) {
            CWnd* frame = GetParentFrame();
            if (frame)
                frame->SendMessage(KeyHeld(VK_SHIFT) ? WM_APP_FOCUS_PREV_PANE : WM_APP_FOCUS_NEXT_PANE, 0, 0);
        } else if (nChar == VK_DELETE) {
            m_pListActions->DeleteSelectedItems();
        }
    }
    PostMessage(WM_APP_DEFERRED_UPDATE, 0, 0);
}

// Enter is the list's open command, as IDOK; the toolkit would start its own in-place edit of the cell.
void CFileListCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN) {
        SendMessage(WM_COMMAND, IDOK, 0);
        return;
    }
    CBCGPGridCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CFileListCtrl::OnKeyUp(UINT, UINT, UINT)
{
    Default();
    if (!GetEditControl())
        m_pListActions->NotifySelectionChange();
}

bool CFileListCtrl::OnNavigationKey(UINT key)
{
    const int focused = std::max(0, FocusedRow());
    const int first = std::max(0, GetFirstVisibleRow());
    const int page = GetPageRows();
    switch (key) {
    case VK_SPACE:
        if (KeyHeld(VK_CONTROL))
            ToggleRowSelection(focused);
        else
            SelectItem(focused);
        PublishSelection();
        return true;
    case VK_PRIOR:
        MoveFocus(focused <= first ? first - page : first);
        return true;
    case VK_NEXT: {
        const int lastVisible = first + page - 1;
        MoveFocus(focused >= lastVisible ? focused + page : lastVisible);
        return true;
    }
    case VK_END:
        MoveFocus(GetRowCount() - 1);
        return true;
    case VK_HOME:
        MoveFocus(0);
        return true;
    case VK_UP:
        MoveFocus(focused - 1);
        return true;
    case VK_DOWN:
        MoveFocus(focused + 1);
        return true;
    case VK_TAB:
        return false;
    default:
        break;
    }
    BYTE state[256] = {};
    if (!::GetKeyboardState(state))
        return false;
    WCHAR buffer[10] = {};
    const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const int count = ::ToUnicodeEx(key, scan, state, buffer, 10, 0, ::GetKeyboardLayout(0));
    // Keys such as Enter, Escape or Delete may give a control character: they are no part of a name.
    if (count <= 0 || buffer[0] < L' ' || buffer[0] == 0x7F)
        return false;
    TypeAhead(CString(buffer, count));
    return true;
}

void CFileListCtrl::MoveFocus(int row)
{
    if (GetRowCount() > 0) {
        row = std::max(0, std::min(row, GetRowCount() - 1));
        if (!KeyHeld(VK_SHIFT)) {
            m_nAnchorRow = row;
            if (!KeyHeld(VK_CONTROL))
                SelectItem(row);
        } else {
            SelectRange(GetAnchorRow(), row);
        }
        SetFocusedItem(row);
        EnsureVisible(row);
    }
    PublishSelection();
}

// The text of the name column for an item: what the user sees and types.
CString CFileListCtrl::ShownName(INTERNAL_IFC::ICustomListColumn* nameColumn,
                                 const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    CString text;
    if (m_document && nameColumn && item)
        m_document->GetCellData(nameColumn, item, 2, &text, nullptr);
    return text;
}

void CFileListCtrl::TypeAhead(const CString& typed)
{
    INTERNAL_IFC::ICustomListColumn* nameColumn = m_columnMgr ? m_columnMgr->FindById(COLUMN::CT_NAME) : nullptr;
    IFileListDocument* document = GetFileListDocument();
    if (!nameColumn || !document)
        return;
    const ULONGLONG now = ::GetTickCount64();
    if (now - m_nTypeAheadTime > kTypeAheadPause)
        m_strTypeAhead.Empty();
    const int focused = FocusedRow();
    int start = 0;
    if (m_strTypeAhead.IsEmpty() || m_strTypeAhead.CompareNoCase(typed) == 0) {
        m_strTypeAhead = typed;
        start = focused >= 0 ? focused + 1 : 0;
    } else {
        m_strTypeAhead += typed;
        start = focused >= 0 ? focused : 0;
    }
    if (start >= GetRowCount())
        start = 0;
    // Compared with the name the name column shows, not the item's full display path.
    CString prefix = m_strTypeAhead;
    prefix.MakeLower();
    const int row =
        document->GetResultList()->Find(start, true, [&](const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) {
            CString name = ShownName(nameColumn, item);
            name.MakeLower();
            return name.Left(prefix.GetLength()) == prefix;
        });
    if (row >= 0) {
        const int firstBefore = GetFirstVisibleRow();
        EnsureVisible(row);
        SelectItem(row);
        PostMessage(WM_APP_DEFERRED_UPDATE, 0, 0);
        if (GetFirstVisibleRow() != firstBefore)
            Invalidate();
    }
    m_nTypeAheadTime = now;
}
