// CListCtrl and CHeaderCtrl over the list-view and header controls.
#include <afxcmn.h>
#include "controls/Internal.h"

// Turns method calls on list-view and header controls into window messages, packing arguments into
// the structures those messages expect. Convenience overloads fill an LVITEM or LVCOLUMN and pass
// it to the overload that takes the structure. Handles that come back are wrapped in one of two
// ways: existing image lists and child windows go through FromHandle, while newly created drag
// images get a wrapper that owns them. Selection is walked with a POSITION that encodes an item
// index.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {
// The new wrapper is attached, so it owns the list: the caller must delete it, and deleting it
// destroys the images. FromHandle would give a temporary wrapper that never frees them.
CImageList* NewImageListOver(HIMAGELIST h) {
    if (h == NULL) return NULL;
    CImageList* p = new CImageList();
    p->Attach(h);
    return p;
}
} // namespace

// ---- CListCtrl ------------------------------------------------------------------------------------------
CListCtrl::~CListCtrl() { DestroyWindow(); }

// Create adds WS_CHILD and goes on to CreateEx, which registers the list-view classes before
// making the window; without that registration the class name might be unknown.
AFX_CTL_IMPLEMENT_CREATE(CListCtrl, ICC_LISTVIEW_CLASSES, WC_LISTVIEW)

CImageList* CListCtrl::GetImageList(int nImageList) const {
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, nImageList, 0));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    HIMAGELIST hOld = (HIMAGELIST)::SendMessage(m_hWnd, LVM_SETIMAGELIST, nImageListType,
                                                (LPARAM)pImageList->GetSafeHandle());
    // The result is the list that was replaced, or NULL if there was none. It is only a borrowed
    // wrapper, so it should not be kept for long.
    return CImageList::FromHandle(hOld);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    return SetItem(nItem, nSubItem, nMask, lpszItem, nImage, nState, nStateMask, lParam, 0);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam, int nIndent) {
    LVITEM lvi = {};
    // The mask decides which of the fields below the control reads. The shorter overload's indent
    // of 0, for example, changes nothing unless LVIF_INDENT is set.
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    lvi.iIndent = nIndent;
    return SetItem(&lvi);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    return SetItem(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = nItem;
    // A return of 0 can mean either a failed lookup or a stored value of 0.
    return GetItem(&lvi) ? (DWORD_PTR)lvi.lParam : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM lvi = {};
    // Only the bits in nMask change. LVM_SETITEMSTATE takes the item from its wParam and needs no
    // lvi.mask, and an index of -1 applies the state to all items.
    lvi.stateMask = nMask;
    lvi.state = nState;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    if (lpszText == NULL || nLen < 1) return 0;
    LVITEM lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = lpszText;
    // Emptied beforehand so the caller has a valid string even if the control copies nothing.
    lpszText[0] = 0;
    return (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The control reports only how much it copied: grow until the text is shorter than the buffer.
    CString str;
    for (int nLen = 256;; nLen *= 2) {
        LVITEM lvi = {};
        lvi.iSubItem = nSubItem;
        lvi.cchTextMax = nLen;
        lvi.pszText = str.GetBuffer(nLen);
        lvi.pszText[0] = 0;
        int nRes = (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
        // A result of nLen - 1 may mean truncation. For a text of 300 characters the first pass
        // returns 255, which is not below 255, so the buffer doubles to 512; then 300 is below 511
        // and the loop ends. The cap of 1 << 20 stops the growth, so at most 1048575 characters
        // are returned.
        if (nRes < nLen - 1 || nLen >= (1 << 20)) {
            str.ReleaseBuffer(std::min(std::max(nRes, 0), nLen - 1));
            break;
        }
        // Drops the partial text, since the next pass fetches it again from the start.
        str.ReleaseBuffer(0);
    }
    return str;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.pszText = (LPTSTR)lpszText;
    return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMTEXT, nItem, (LPARAM)&lvi);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // The position is the item index plus one, so item 0 becomes 1 and the -1 of a failed search
    // becomes 0, the NULL that ends a selection loop.
    return (POSITION)(DWORD_PTR)(1 + GetNextItem(-1, LVNI_SELECTED));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int nItem = (int)(DWORD_PTR)pos - 1;
    // The next match is looked up before returning. With pos 4 this returns item 3, and pos moves
    // to the first selected item after 3, or to NULL.
    pos = (POSITION)(DWORD_PTR)(1 + GetNextItem(nItem, LVNI_SELECTED));
    return nItem;
}

BOOL CListCtrl::GetCheck(int nItem) const {
    UINT nState = GetItemState(nItem, LVIS_STATEIMAGEMASK);
    // The state image index sits in bits 12 to 15, with 1 for unchecked and 2 for checked. A state
    // of 0x2000 shifts down to 2 and yields 1; 0x1000 yields 0.
    return (BOOL)((nState >> 12) - 1);
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM lvi = {};
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.state = nState;
    lvi.stateMask = nStateMask;
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    return InsertItem(&lvi);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (lpRect == NULL) return FALSE;
    // LVM_GETITEMRECT reads the wanted portion from left, then overwrites the whole rectangle with
    // the answer.
    lpRect->left = (LONG)nCode;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // The rectangle carries input here too: top holds the subitem index and left the area code
    // until the control replaces them with coordinates.
    ref.top = iSubItem;
    ref.left = nArea;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, iItem, (LPARAM)(LPRECT)ref);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    int nRes = (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, (LPARAM)&hti);
    // The flags are given even when no item was hit and the result is -1, so the caller can tell
    // where the point fell.
    if (pFlags) *pFlags = hti.flags;
    return nRes;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN col = {};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.pszText = (LPTSTR)lpszColumnHeading;
    col.fmt = nFormat;
    // -1 means not given, as 0 is a valid width. Leaving the mask bit off makes the control ignore
    // the field.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const {
    // With -1 the count comes from the header, and piArray must then have room for one int per
    // column.
    if (iCount == -1) {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        if (pHeader == NULL) return FALSE;
        iCount = pHeader->GetItemCount();
    }
    if (iCount < 0 || piArray == NULL) return FALSE;
    return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMNORDERARRAY, iCount, (LPARAM)piArray);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND h = (HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0);
    return h ? (CHeaderCtrl*)CWnd::FromHandle(h) : NULL;
}

CToolTipCtrl* CListCtrl::GetToolTips() const {
    HWND h = (HWND)::SendMessage(m_hWnd, LVM_GETTOOLTIPS, 0, 0);
    return h ? (CToolTipCtrl*)CWnd::FromHandle(h) : NULL;
}

CToolTipCtrl* CListCtrl::SetToolTips(CToolTipCtrl* pWndTip) {
    HWND h = (HWND)::SendMessage(m_hWnd, LVM_SETTOOLTIPS, (WPARAM)(pWndTip ? pWndTip->m_hWnd : NULL), 0);
    return h ? (CToolTipCtrl*)CWnd::FromHandle(h) : NULL;
}

CEdit* CListCtrl::EditLabel(int nItem) {
    // The edit control lives only while the label is being edited, so its wrapper must not be kept
    // afterwards.
    HWND h = (HWND)::SendMessage(m_hWnd, LVM_EDITLABEL, nItem, 0);
    return h ? (CEdit*)CWnd::FromHandle(h) : NULL;
}

CEdit* CListCtrl::GetEditControl() const {
    HWND h = (HWND)::SendMessage(m_hWnd, LVM_GETEDITCONTROL, 0, 0);
    return h ? (CEdit*)CWnd::FromHandle(h) : NULL;
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint) {
    POINT pt = {};
    // The message needs somewhere to write the image's position, so a local point stands in when
    // the caller passes none.
    HIMAGELIST h = (HIMAGELIST)::SendMessage(m_hWnd, LVM_CREATEDRAGIMAGE, nItem, (LPARAM)(lpPoint ? lpPoint : &pt));
    return NewImageListOver(h);
}

// A WM_DRAWITEM reflected from the parent ends in DrawItem, which is empty here; an owner-drawn
// subclass overrides it.
AFX_CTL_IMPLEMENT_DRAWITEM(CListCtrl)

// ---- CHeaderCtrl ----------------------------------------------------------------------------------------
CHeaderCtrl::~CHeaderCtrl() { DestroyWindow(); }

AFX_CTL_IMPLEMENT_CREATE(CHeaderCtrl, ICC_LISTVIEW_CLASSES, WC_HEADER)

BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
    if (iCount == -1) iCount = GetItemCount();
    if (iCount < 0 || piArray == NULL) return FALSE;
    return (BOOL)::SendMessage(m_hWnd, HDM_GETORDERARRAY, iCount, (LPARAM)piArray);
}

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
    return CImageList::FromHandle(
        (HIMAGELIST)::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle()));
}

CImageList* CHeaderCtrl::GetImageList() const {
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0));
}

CImageList* CHeaderCtrl::CreateDragImage(int nIndex) {
    // As with the list's drag image, the caller owns the returned wrapper and must delete it.
    return NewImageListOver((HIMAGELIST)::SendMessage(m_hWnd, HDM_CREATEDRAGIMAGE, nIndex, 0));
}

AFX_CTL_IMPLEMENT_DRAWITEM(CHeaderCtrl)
