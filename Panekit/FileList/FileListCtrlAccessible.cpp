// The file list grid to accessibility clients: one list whose rows are simple list items, child id row + 1.
#include "FileListCtrl.h"

#include <algorithm>

#include "BCGPGlobals.h"
#include "BaseFileListCtrl.h"
#include "resultitemwrapper.h"

namespace {

// Child ids are taken as VT_I4, where 0 is the list itself and n is row n - 1; a variant of
// another type fails this test.
bool IsLong(const VARIANT& v)
{
    return v.vt == VT_I4;
}

// A BSTR copy of the text for an out argument; E_OUTOFMEMORY when it cannot be made.
HRESULT GiveText(const CString& text, BSTR* out)
{
    *out = ::SysAllocStringLen(text.GetString(), text.GetLength());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// Only rows count as children, so the valid child ids run from 1 to this count; the list itself is
// id 0.
HRESULT CFileListCtrl::get_accChildCount(long* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetRowCount();
    return S_OK;
}

HRESULT CFileListCtrl::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (!ppdispChild)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    // S_FALSE with a null pointer tells the client that the child has no object of its own and
    // must be asked about through this object by its id.
    return IsLong(varChild) ? S_FALSE : E_INVALIDARG;
}

HRESULT CFileListCtrl::get_accName(VARIANT varChild, BSTR* pszName)
{
    if (!IsLong(varChild) || !pszName)
        return E_INVALIDARG;
    *pszName = nullptr;
    const long child = varChild.lVal;
    if (child == 0)
        return GiveText(L"File List View", pszName);
    // Ids are one-based while rows are zero-based: with 3 rows, ids 1 to 3 are valid and id 3
    // reads row 2.
    if (child < 1 || child > GetRowCount())
        return S_FALSE;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = GetRowItem(child - 1);
    if (!item)
        return S_FALSE;
    CResultItemWrapper wrapper(item);
    CString name = wrapper.GetDisplayName();
    // A row without a display name is reported as having no name, and the out pointer stays null.
    if (name.IsEmpty())
        return S_FALSE;
    return GiveText(name, pszName);
}

HRESULT CFileListCtrl::get_accValue(VARIANT varChild, BSTR* pszValue)
{
    if (pszValue)
        *pszValue = nullptr;
    return IsLong(varChild) ? S_FALSE : E_INVALIDARG;
}

// Builds the description from the values of the active columns, in the order the column manager
// gives them. The name column is left out because get_accName already reports it.
HRESULT CFileListCtrl::get_accDescription(VARIANT varChild, BSTR* pszDescription)
{
    if (!IsLong(varChild))
        return E_INVALIDARG;
    if (pszDescription)
        *pszDescription = nullptr;
    const long child = varChild.lVal;
    if (child < 1 || child > GetRowCount())
        return S_FALSE;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = GetRowItem(child - 1);
    if (!item || !m_columnMgr || !m_document)
        return S_FALSE;
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector columns;
    m_columnMgr->GetActiveColumns(&columns);
    CString description;
    for (const auto& column : columns) {
        if (!column || column->GetType() == COLUMN::CT_NAME)
            continue;
        CString value;
        // Failed and empty values are skipped before the separator is added, so "12 KB", an empty
        // value and "Text" give "12 KB, Text" without a doubled comma.
        if (FAILED(m_document->GetCellData(column.get(), item, 2, &value, nullptr)) || value.IsEmpty())
            continue;
        if (!description.IsEmpty())
            description += L", ";
        description += value;
    }
    if (description.IsEmpty() || !pszDescription)
        return description.IsEmpty() ? S_FALSE : E_INVALIDARG;
    return GiveText(description, pszDescription);
}

HRESULT CFileListCtrl::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (!pvarRole)
        return E_INVALIDARG;
    if (!IsLong(varChild))
        return varChild.lVal == 0 ? S_OK : E_INVALIDARG;
    if (varChild.lVal < 0)
        return S_OK;
    pvarRole->vt = VT_I4;
    pvarRole->lVal = varChild.lVal == 0 ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
    return S_OK;
}

HRESULT CFileListCtrl::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    if (!pvarState)
        return E_INVALIDARG;
    const long child = varChild.lVal;
    if (IsLong(varChild) && child == 0) {
        // The list itself has no state flags set; the row tests below apply to child ids from 1
        // up.
        pvarState->vt = VT_I4;
        pvarState->lVal = 0;
        return S_OK;
    }
    if (child < 1 || child > GetRowCount())
        return S_FALSE;
    const int row = child - 1;
    long state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // A row is on screen when it overlaps the rows area vertically.
    const CRect list = GetListRect();
    const int height = GetRowHeight();
    // Row positions are computed from the scroll offset, so rows outside the view get one too.
    // With the list top at 20, a row height of 18 and an offset of 90, row 10 starts at 20 + 180 -
    // 90 = 110 and ends at 128.
    const int top = list.top + row * height - GetVertScrollOffset();
    const int bottom = top + height;
    if (!(bottom >= list.top && top < list.bottom))
        state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    // Selected and focused are tested separately, since the focused row can be unselected and
    // several rows can be selected at once.
    if (IsRowSelected(row, FALSE))
        state |= STATE_SYSTEM_SELECTED;
    if (row == GetSelectionMark())
        state |= STATE_SYSTEM_FOCUSED;
    pvarState->vt = VT_I4;
    pvarState->lVal = state;
    return S_OK;
}

HRESULT CFileListCtrl::get_accHelp(VARIANT, BSTR* pszHelp)
{
    if (pszHelp)
        *pszHelp = nullptr;
    return S_FALSE;
}

HRESULT CFileListCtrl::get_accHelpTopic(BSTR* pszHelpFile, VARIANT, long*)
{
    if (pszHelpFile)
        *pszHelpFile = nullptr;
    return S_FALSE;
}

HRESULT CFileListCtrl::get_accKeyboardShortcut(VARIANT, BSTR* pszKeyboardShortcut)
{
    if (pszKeyboardShortcut)
        *pszKeyboardShortcut = nullptr;
    return S_FALSE;
}

HRESULT CFileListCtrl::get_accFocus(VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_INVALIDARG;
    return DISP_E_MEMBERNOTFOUND;
}

// Answers only while the grid itself has the keyboard focus; focus in a child window, such as an
// edit box, does not count. The answer is a single id taken from the selection mark: mark 4 gives
// id 5, and no mark gives 0.
HRESULT CFileListCtrl::get_accSelection(VARIANT* pvarChildren)
{
    if (!pvarChildren)
        return E_INVALIDARG;
    if (::GetFocus() != GetSafeHwnd())
        return DISP_E_MEMBERNOTFOUND;
    const int focused = GetSelectionMark();
    pvarChildren->vt = VT_I4;
    pvarChildren->lVal = focused >= 0 ? focused + 1 : 0;
    return S_OK;
}

HRESULT CFileListCtrl::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (!IsLong(varChild) || varChild.lVal < 1 || varChild.lVal > GetRowCount())
        return S_FALSE;
    if (!pszDefaultAction)
        return E_INVALIDARG;
    return GiveText(L"Double Click", pszDefaultAction);
}

HRESULT CFileListCtrl::accSelect(long, VARIANT varChild)
{
    if (!IsLong(varChild))
        return E_INVALIDARG;
    const long child = varChild.lVal;
    // Selecting the list itself is accepted and changes nothing.
    if (child == 0)
        return S_OK;
    if (child < 0 || child > GetRowCount())
        return S_FALSE;
    SelectRow(child - 1, TRUE);
    return S_OK;
}

HRESULT CFileListCtrl::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight || !IsLong(varChild))
        return E_INVALIDARG;
    const long child = varChild.lVal;
    CRect rect;
    // The window rectangle is already in screen coordinates, while a row's rectangle is built in
    // client coordinates and has to be converted.
    if (child == 0)
        GetWindowRect(&rect);
    else if (child >= 1 && child <= GetRowCount()) {
        const CRect list = GetListRect();
        const int top = list.top + (child - 1) * GetRowHeight() - GetVertScrollOffset();
        // The row is as wide as the wider of the list area and all columns together, so with 900
        // pixels of columns in a 600 pixel list the rectangle is 900 wide.
        rect.SetRect(list.left, top, list.left + std::max(list.Width(), GetTotalColumnsWidth()), top + GetRowHeight());
        ClientToScreen(&rect);
    } else
        return S_OK;
    *pxLeft = rect.left;
    *pyTop = rect.top;
    *pcxWidth = rect.Width();
    *pcyHeight = rect.Height();
    return S_OK;
}

HRESULT CFileListCtrl::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_INVALIDARG;
    CPoint point(xLeft, yTop);
    ScreenToClient(&point);
    // The row header belongs to the row beside it.
    const CRect rowHeader = GetRowHeaderRect();
    if (!rowHeader.IsRectEmpty() && rowHeader.PtInRect(point))
        point.x += rowHeader.Width();
    const int row = HitTestRow(point);
    pvarChild->vt = VT_I4;
    // A point that hits no row is answered with 0, the list itself.
    pvarChild->lVal = row >= 0 ? row + 1 : 0;
    return S_OK;
}

HRESULT CFileListCtrl::accDoDefaultAction(VARIANT varChild)
{
    if (!IsLong(varChild) || varChild.lVal < 1 || varChild.lVal > GetRowCount())
        return S_FALSE;
    // The row must be selected before OpenSelectedItems runs, because that call takes no row and
    // works from the selection.
    if (m_pListActions && m_pListActions->m_pList)
        m_pListActions->m_pList->SelectItem(varChild.lVal - 1);
    else
        SelectItem(varChild.lVal - 1);
    if (m_pListActions)
        m_pListActions->OpenSelectedItems();
    return S_OK;
}

void CFileListCtrl::AnnounceFocusRow(int row)
{
    // A negative row returns before the remembered row is touched, so announcing the same row
    // again afterwards still sends nothing.
    if (!globalData.IsAccessibilitySupport() || row < 0 || row == m_nLastAccFocusRow || !GetSafeHwnd())
        return;
    // The event carries row + 1, the same child id the accessibility methods above accept, so a
    // client can ask about the row directly.
    globalData.NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), OBJID_CLIENT, row + 1);
    m_nLastAccFocusRow = row;
}
