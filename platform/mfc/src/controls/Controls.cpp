// The standard Windows controls: creation, owner-draw reflection, text helpers.
#include <afxwin.h>
#include <mutex>
#include "controls/Internal.h"

// Creates the basic Windows controls by their class names, reads text out of them, and hands
// messages that the parent received back to the control's own virtual methods. Each Create passes
// its window class to CWnd::Create. For combo and list boxes, OnChildNotify offers a message to
// the shared owner-item helper first and falls back to CWnd for what remains. A registration
// helper for the common controls is here too; it remembers under a lock which classes are done, so
// it can be called before each creation.
void AfxCtlInitCommonControls(DWORD dwIcc) {
    static std::mutex s_lock;
    static DWORD s_done = 0;
    std::lock_guard<std::mutex> guard(s_lock);
    // Returns early when all the requested bits are done. If one of two is missing, the whole
    // request is sent again, which does no harm.
    if ((s_done & dwIcc) == dwIcc) return;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwIcc};
    // Bits are recorded on success alone, so a failed registration is tried again on the next
    // call.
    if (::InitCommonControlsEx(&icc)) s_done |= dwIcc;
}

namespace {
// The text of a list or combo box item: its length by lenMsg, then the text by textMsg; empty on err.
void ReadItemText(HWND hWnd, UINT lenMsg, UINT textMsg, int err, int nIndex, CString& rString) {
    // The length leaves out the terminator, hence the len + 1 below. An invalid index gives err,
    // which must not be used as a size.
    int len = (int)::SendMessage(hWnd, lenMsg, nIndex, 0);
    if (len == err) {
        rString.Empty();
        return;
    }
    int n = (int)::SendMessage(hWnd, textMsg, nIndex, (LPARAM)rString.GetBuffer(len + 1));
    // The first length may be larger than the real text, so the count from the second message sets
    // the final length. An error becomes 0, because ReleaseBuffer takes -1 as a request to search
    // for the terminator.
    rString.ReleaseBuffer(n == err ? 0 : n);
}
}  // namespace

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

// ---- CStatic ----------------------------------------------------------------------------------------------
CStatic::~CStatic() { DestroyWindow(); }

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

AFX_CTL_IMPLEMENT_DRAWITEM(CStatic)

// ---- CButton ----------------------------------------------------------------------------------------------
CButton::~CButton() { DestroyWindow(); }

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

AFX_CTL_IMPLEMENT_DRAWITEM(CButton)

// ---- CEdit ------------------------------------------------------------------------------------------------
CEdit::~CEdit() { DestroyWindow(); }

// An edit control starts without text, so NULL goes in the place of the caption.
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("EDIT"), NULL, dwStyle, rect, pParentWnd, nID);
}

// Copies one line and returns its length in characters. The size is capped before it is cut to a
// WORD: 70000 would otherwise wrap to 4464.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    if (lpszBuffer == NULL || nMaxLength < 1) return 0;
    // EM_GETLINE reads the buffer size from its first WORD.
    *reinterpret_cast<WORD*>(lpszBuffer) = (WORD)std::min(nMaxLength, 0xFFFF);
    int n = (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
    // EM_GETLINE adds no terminator. One is written when there is room, but a line that fills the
    // buffer has none, so callers must go by the returned count. A line number past the end gives
    // 0 and an empty string.
    if (n < nMaxLength) lpszBuffer[n] = 0;
    return n;
}

// ---- CComboBox ----------------------------------------------------------------------------------------------
CComboBox::~CComboBox() { DestroyWindow(); }

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("COMBOBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    ReadItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_ERR, nIndex, rString);
}

AFX_CTL_IMPLEMENT_OWNER_ITEMS(CComboBox)

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (AfxCtlReflectOwnerItems(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CListBox -------------------------------------------------------------------------------------------
CListBox::~CListBox() { DestroyWindow(); }

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("LISTBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

// The control packs its answer into one value: the item index in the low word, and in the high
// word whether the point lies outside the client area. The point is in client coordinates.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    DWORD dw = (DWORD)::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    ReadItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, LB_ERR, nIndex, rString);
}

AFX_CTL_IMPLEMENT_OWNER_ITEMS(CListBox)
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
// -1 asks the list box to do its default action for the key. An override may return -2 when it has
// handled the key, or an item index to apply the default action to that item.
int CListBox::CharToItem(UINT, UINT) { return -1; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Owner-draw messages are settled first, so what follows has to deal with just the two
    // keyboard messages.
    if (AfxCtlReflectOwnerItems(this, message, lParam, pResult)) return TRUE;
    if (message != WM_VKEYTOITEM && message != WM_CHARTOITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The low word is the key or character and the high word is the caret position.
    LRESULT result = message == WM_VKEYTOITEM ? VKeyToItem(LOWORD(wParam), HIWORD(wParam))
                                              : CharToItem(LOWORD(wParam), HIWORD(wParam));
    // The caller may pass no place for the result. TRUE is still returned, so the message counts
    // as handled.
    if (pResult) *pResult = result;
    return TRUE;
}

// ---- CScrollBar -----------------------------------------------------------------------------------------
CScrollBar::~CScrollBar() { DestroyWindow(); }

// A scroll bar shows no text, so the caption is NULL.
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(_T("SCROLLBAR"), NULL, dwStyle, rect, pParentWnd, nID);
}
