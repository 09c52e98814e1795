// The file list grid to accessibility clients: a list whose rows are simple list items (child id row + 1).
#include "FileListCtrl.h"

#include "BCGPGlobals.h"

HRESULT CFileListCtrl::get_accChildCount(long* pcountChildren)
{
    return CBCGPGridCtrl::get_accChildCount(pcountChildren);
}
HRESULT CFileListCtrl::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return CBCGPGridCtrl::get_accChild(varChild, ppdispChild);
}
HRESULT CFileListCtrl::get_accName(VARIANT varChild, BSTR* pszName)
{
    return CBCGPGridCtrl::get_accName(varChild, pszName);
}
HRESULT CFileListCtrl::get_accValue(VARIANT varChild, BSTR* pszValue)
{
    return CBCGPGridCtrl::get_accValue(varChild, pszValue);
}
HRESULT CFileListCtrl::get_accDescription(VARIANT varChild, BSTR* p)
{
    return CBCGPGridCtrl::get_accDescription(varChild, p);
}
HRESULT CFileListCtrl::get_accRole(VARIANT varChild, VARIANT* p)
{
    return CBCGPGridCtrl::get_accRole(varChild, p);
}
HRESULT CFileListCtrl::get_accState(VARIANT varChild, VARIANT* p)
{
    return CBCGPGridCtrl::get_accState(varChild, p);
}
HRESULT CFileListCtrl::get_accHelp(VARIANT, BSTR*)
{
    return S_FALSE;
}
HRESULT CFileListCtrl::get_accHelpTopic(BSTR*, VARIANT, long*)
{
    return S_FALSE;
}
HRESULT CFileListCtrl::get_accKeyboardShortcut(VARIANT, BSTR*)
{
    return S_FALSE;
}
HRESULT CFileListCtrl::get_accFocus(VARIANT* p)
{
    return CBCGPGridCtrl::get_accFocus(p);
}
HRESULT CFileListCtrl::get_accSelection(VARIANT* p)
{
    return CBCGPGridCtrl::get_accSelection(p);
}
HRESULT CFileListCtrl::get_accDefaultAction(VARIANT v, BSTR* p)
{
    return CBCGPGridCtrl::get_accDefaultAction(v, p);
}
HRESULT CFileListCtrl::accSelect(long f, VARIANT v)
{
    return CBCGPGridCtrl::accSelect(f, v);
}
HRESULT CFileListCtrl::accLocation(long* l, long* t, long* w, long* h, VARIANT v)
{
    return CBCGPGridCtrl::accLocation(l, t, w, h, v);
}
HRESULT CFileListCtrl::accHitTest(long x, long y, VARIANT* p)
{
    return CBCGPGridCtrl::accHitTest(x, y, p);
}
HRESULT CFileListCtrl::accDoDefaultAction(VARIANT v)
{
    return CBCGPGridCtrl::accDoDefaultAction(v);
}

void CFileListCtrl::AnnounceFocusRow(int row)
{
    if (row < 0 || row == m_nLastAccFocusRow || !GetSafeHwnd())
        return;
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), OBJID_CLIENT, row + 1);
    m_nLastAccFocusRow = row;
}
