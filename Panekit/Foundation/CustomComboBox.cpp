/*
 * Keeps three records beside the combo's own items: the owned entries, the indexes of grey items
 * and the last accepted selection. Adding goes through AddFormattedString, which strips the
 * markers from the text and turns them into an indent and a grey mark. WindowProc watches the
 * messages that remove items and updates the records before the control acts. Selection handlers
 * use the grey marks to turn a choice back, and the drawing code uses them for the text colour.
 */
#include "CustomComboBox.h"
#include <algorithm>
#include "ScreenDpi.h"

IMPLEMENT_DYNAMIC(CCustomComboBox, CBCGPComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBox, CBCGPComboBox)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Width of one indent step in pixels at 96 dpi.
const int kIndentStep = 25;
}

CCustomComboBox::CCustomComboBox() : m_bDrawEditFromEntry(false), m_bAllowGreyItems(false), m_lastSelection(-1)
{
}

CCustomComboBox::~CCustomComboBox()
{
}

int CCustomComboBox::AddEntry(const CString& text, CCustomDataEntry* entry)
{
    // Ownership is taken before the string is added, so the entry has an owner whatever the
    // control answers. The item data holds only the bare address. A null entry also takes a slot
    // in m_entries and is counted by GetEntryCount.
    boost::shared_ptr<CCustomDataEntry> owned(entry);
    m_entries.push_back(owned);
    int index = AddFormattedString(text);
    if (index >= 0)
        SendMessage(CB_SETITEMDATA, index, (LPARAM)entry);
    return index;
}

int CCustomComboBox::AddFormattedString(const CString& text)
{
    CString shown;
    int indent = 0;
    bool grey = false;
    // Markers are removed wherever they stand in the text, not only at its start. While grey items
    // are not allowed, an exclamation mark is ordinary text and stays visible.
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t ch = text[i];
        if (ch == L'\t')
            ++indent;
        else if (ch == L'!' && m_bAllowGreyItems)
            grey = true;
        else
            shown += ch;
    }
    int index = (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCWSTR)shown);
    if (index < 0)
        return index;
    // Two tabs give 2 * 25 = 50 pixels at 96 dpi and 75 at 144 dpi.
    if (indent > 0)
        SetItemIndent(index, MulDiv(indent * kIndentStep, PANEKIT::GetScreenDpiX(), 96));
    if (grey)
        m_greyItems.push_back(index);
    return index;
}

CCustomComboBox::CCustomDataEntry* CCustomComboBox::GetEntryAt(int index)
{
    // The range is checked first, so -1 for "no selection" can be passed in and gives null.
    if (index < 0 || index >= (int)SendMessage(CB_GETCOUNT))
        return nullptr;
    LRESULT data = SendMessage(CB_GETITEMDATA, index);
    if (data == CB_ERR)
        return nullptr;
    return reinterpret_cast<CCustomDataEntry*>(data);
}

bool CCustomComboBox::IsGreyItem(int index) const
{
    return std::find(m_greyItems.begin(), m_greyItems.end(), index) != m_greyItems.end();
}

// Removing items must take their grey marks, indents and entries with them, or a combo refilled on every
// drop-down would keep every entry it ever had and grey items by stale indexes.
LRESULT CCustomComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The records are updated before the base class handles the message, because the count, the
    // indents and the item data can be read only while the items still exist. An index outside the
    // list deletes nothing, so it must not touch the records either.
    if (message == CB_RESETCONTENT && GetSafeHwnd())
        ForgetAllItems();
    else if (message == CB_DELETESTRING && GetSafeHwnd() && (int)wParam >= 0 &&
             (int)wParam < (int)::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0))
        ForgetItem((int)wParam);
    return CBCGPComboBox::WindowProc(message, wParam, lParam);
}

void CCustomComboBox::ForgetAllItems()
{
    // Indents are set back one by one while the old count is still known. Clearing m_entries
    // destroys the entries that nobody else holds.
    int count = (int)::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        SetItemIndent(i, 0);
    m_greyItems.clear();
    m_entries.clear();
    m_lastSelection = -1;
}

void CCustomComboBox::ForgetItem(int index)
{
    // Each item from the deleted one on takes the indent of its follower, and the last gets 0.
    // Indents 0, 25, 50 become 25, 50, 0 when item 0 goes.
    int count = (int)::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0);
    for (int i = index; i < count; ++i)
        SetItemIndent(i, i + 1 < count ? GetItemIndent(i + 1) : 0);
    // Grey marks are indexes, so those behind the deleted item move down by one: marks 1 and 3
    // become 1 and 2 when item 2 goes.
    std::vector<int> grey;
    for (int g : m_greyItems) {
        if (g != index)
            grey.push_back(g > index ? g - 1 : g);
    }
    m_greyItems.swap(grey);
    // The item data is used here only as an address to look for in m_entries. A value that matches
    // no entry removes nothing.
    LRESULT data = ::SendMessageW(m_hWnd, CB_GETITEMDATA, index, 0);
    if (data != CB_ERR && data != 0) {
        CCustomDataEntry* entry = reinterpret_cast<CCustomDataEntry*>(data);
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(),
                           [entry](const boost::shared_ptr<CCustomDataEntry>& e) { return e.get() == entry; }),
            m_entries.end());
    }
    if (m_lastSelection == index)
        m_lastSelection = -1;
    else if (m_lastSelection > index)
        --m_lastSelection;
}

BOOL CCustomComboBox::OnDropDown()
{
    // Remembers the selection before the user can change it, as the item to return to after a grey
    // choice. FALSE lets the parent receive the notification too.
    m_lastSelection = (int)SendMessage(CB_GETCURSEL);
    return FALSE;
}

BOOL CCustomComboBox::OnSelChange()
{
    int selection = (int)SendMessage(CB_GETCURSEL);
    // A grey choice is replaced by the last accepted one, and -1 leaves the combo without a
    // selection. CB_SETCURSEL raises no CBN_SELCHANGE, so this does not call itself.
    if (m_bAllowGreyItems && selection >= 0 && IsGreyItem(selection))
        SendMessage(CB_SETCURSEL, m_lastSelection);
    m_lastSelection = (int)SendMessage(CB_GETCURSEL);
    return FALSE;
}

BOOL CCustomComboBox::OnEditChange()
{
    return FALSE;
}

int CCustomComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CBCGPComboBox::OnCreate(lpCreateStruct);
}

void CCustomComboBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CBCGPComboBox::OnLButtonDown(nFlags, point);
}

BOOL CCustomComboBox::PreTranslateMessage(MSG* pMsg)
{
    // Acts only while the list is open. The parent is told how the choice ended before the list
    // closes, and TRUE keeps the key from reaching the dialog, where Enter or Esc could close it.
    if (pMsg->message == WM_KEYDOWN && SendMessage(CB_GETDROPPEDSTATE)) {
        bool enter = pMsg->wParam == VK_RETURN || GetKeyState(VK_RETURN) < 0;
        bool escape = pMsg->wParam == VK_ESCAPE || GetKeyState(VK_ESCAPE) < 0;
        if (enter || escape) {
            CWnd* parent = GetParent();
            if (parent)
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), enter ? CBN_SELENDOK : CBN_SELENDCANCEL),
                                    (LPARAM)m_hWnd);
            SendMessage(CB_SHOWDROPDOWN, FALSE);
            return TRUE;
        }
    }
    return CBCGPComboBox::PreTranslateMessage(pMsg);
}

void CCustomComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    int index = (int)lpDIS->itemID;
    // List rows, an empty selection and combos without m_bDrawEditFromEntry are left to the base
    // class.
    if (index < 0 || !(lpDIS->itemState & ODS_COMBOBOXEDIT) || !m_bDrawEditFromEntry) {
        CBCGPComboBox::DrawItem(lpDIS);
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    int saved = pDC->SaveDC();
    CRect rect = lpDIS->rcItem;
    // Fills the background and yields the text colour, grey included, through the same override
    // that serves the list rows. A result of -1 means the device context keeps its present colour.
    COLORREF color = OnFillLbItem(pDC, index, rect, FALSE, (lpDIS->itemState & ODS_SELECTED) != 0);
    if (color != (COLORREF)-1)
        pDC->SetTextColor(color);
    pDC->SetBkMode(TRANSPARENT);
    CString text;
    if (CCustomDataEntry* entry = GetEntryAt(index))
        text = entry->GetText();
    else
        GetLBText(index, text);
    rect.DeflateRect(GetTextMargin(), 0);
    ::SelectObject(lpDIS->hDC, (HFONT)SendMessage(WM_GETFONT));
    pDC->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->RestoreDC(saved);
}

COLORREF CCustomComboBox::OnFillLbItem(CDC* pDC, int nIndex, CRect rect, BOOL bIsHighlihted, BOOL bIsSelected)
{
    COLORREF color = CBCGPComboBox::OnFillLbItem(pDC, nIndex, rect, bIsHighlihted, bIsSelected);
    if (nIndex >= 0 && m_bAllowGreyItems && IsGreyItem(nIndex))
        return globalData.clrGrayedText;
    return color;
}

int CCustomComboBox::OnAutoComplete(const CString& strText)
{
    // An item found by typing becomes the accepted selection, so a later grey choice returns to
    // it.
    m_lastSelection = CBCGPComboBox::OnAutoComplete(strText);
    return m_lastSelection;
}

int CCustomComboBox::CalcRowHeight()
{
    return CBCGPComboBox::CalcRowHeight() - 2;
}
