/*
 * Adds type-ahead and its own Enter and Esc handling to an editable combo box. OnEditChange
 * selects a matching item while the list is open, and PreTranslateMessage catches both keys before
 * the control sees them. OnEnterOrEscape then closes the list and either restores the typed text
 * or reports the choice to the parent.
 */
#include "AutoSelectionCombo.h"

IMPLEMENT_DYNAMIC(CAutoSelectionCombo, CCustomComboBox)

BEGIN_MESSAGE_MAP(CAutoSelectionCombo, CCustomComboBox)
    ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CAutoSelectionCombo::CAutoSelectionCombo()
{
}

CAutoSelectionCombo::~CAutoSelectionCombo()
{
}

BOOL CAutoSelectionCombo::OnEditChange()
{
    // FALSE here and below lets the parent receive CBN_EDITCHANGE as well.
    if (!SendMessage(CB_GETDROPPEDSTATE))
        return FALSE;
    DWORD selection = (DWORD)SendMessage(CB_GETEDITSEL);
    CString typed;
    GetWindowText(typed);
    // The -1 searches from the first item; the match is by prefix and ignores case.
    int found = (int)SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)typed);
    if (found >= 0) {
        // Selecting the item replaces the edit text; the user's typing stays what they typed.
        SendMessage(CB_SETCURSEL, found);
        SetWindowText(typed);
        SendMessage(CB_SETEDITSEL, 0, selection);
    }
    return FALSE;
}

void CAutoSelectionCombo::OnSize(UINT nType, int cx, int cy)
{
    // CB_GETEDITSEL packs the start in the low word and the end in the high word. Swapping them
    // turns 2 to 5 into 5 to 2, the same characters selected from the other side.
    DWORD selection = (DWORD)SendMessage(CB_GETEDITSEL);
    CCustomComboBox::OnSize(nType, cx, cy);
    // The caret ends at the start of the selection.
    SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(HIWORD(selection), LOWORD(selection)));
}

BOOL CAutoSelectionCombo::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        // Any key that arrives while Esc is held counts as Esc, except Enter itself, which the
        // call below passes on as Enter.
        bool escape = pMsg->wParam == VK_ESCAPE || GetKeyState(VK_ESCAPE) < 0;
        bool enter = pMsg->wParam == VK_RETURN || GetKeyState(VK_RETURN) < 0;
        if (escape || enter)
            return OnEnterOrEscape(pMsg, escape && pMsg->wParam != VK_RETURN);
    }
    return CCustomComboBox::PreTranslateMessage(pMsg);
}

BOOL CAutoSelectionCombo::OnEnterOrEscape(MSG* pMsg, bool escape)
{
    bool dropped = SendMessage(CB_GETDROPPEDSTATE) != 0;
    if (!dropped) {
        if (escape)
            return CCustomComboBox::PreTranslateMessage(pMsg);
        return SendReturnKey(pMsg, false);
    }
    DWORD selection = (DWORD)SendMessage(CB_GETEDITSEL);
    CString typed;
    GetWindowText(typed);
    // Esc uses -1, which clears the selection and the edit text with it; that is why the text and
    // its selection were saved above.
    int index = escape ? -1 : (int)SendMessage(CB_GETCURSEL);
    SendMessage(CB_SETCURSEL, index);
    SendMessage(CB_SHOWDROPDOWN, FALSE);
    if (index == -1) {
        SetWindowText(typed);
        SendMessage(CB_SETEDITSEL, 0, selection);
        if (escape)
            return TRUE;
        return SendReturnKey(pMsg, true);
    }
    SendMessage(CB_SETCURSEL, index);
    // Selecting by message raises no CBN_SELCHANGE, so the parent is told by hand.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)m_hWnd);
    return TRUE;
}

BOOL CAutoSelectionCombo::SendReturnKey(MSG* pMsg, bool wasDropped)
{
    LRESULT handled = 0;
    if (CWnd* parent = GetParent())
        handled = parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_RETURNKEY), (LPARAM)m_hWnd);
    // An Enter that closed the list ends here even if the parent ignored it; otherwise it could go
    // on to press the dialog's default button.
    if (handled != 0 || wasDropped)
        return TRUE;
    return CCustomComboBox::PreTranslateMessage(pMsg);
}
