// CBCGPComboBox: owner-draw hooks, indents, prompt, auto-completion and the edit part as a CBCGPEdit.
#include "BCGPInternal.h"

// Adds theme painting, a prompt, item indents and completion while typing to the standard combo
// box. The edit child, where there is one, is attached to m_wndEdit; m_pEdit is set once that has
// worked and cleared in OnDestroy. OnPaint lets the control draw itself and then covers the frame
// and drop button, while field and list colours go through ThemeBrush. Typing runs from
// OnEditUpdate to OnAutoComplete, with m_bInAutoComplete shutting out notices caused by the text
// that completion sets.
IMPLEMENT_DYNAMIC(CBCGPComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CBCGPComboBox, CComboBox)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_CONTROL_REFLECT_EX(CBN_EDITUPDATE, OnEditUpdate)
    ON_WM_CTLCOLOR()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CBCGPComboBox::CBCGPComboBox()
    : m_bVisualManagerStyle(TRUE), m_pEdit(NULL), m_clrPrompt((COLORREF)-1), m_bAutoComplete(FALSE),
      m_bInAutoComplete(FALSE), m_nTextMargin(2), m_nLastTextLength(0) {}

CBCGPComboBox::~CBCGPComboBox() {}

CBCGPEdit* CBCGPComboBox::GetEditCtrl() { return &m_wndEdit; }

// Called from PreSubclassWindow, for a combo that already exists with its children, and from
// OnCreate, for one whose children appear only during creation. The m_pEdit test makes the second
// call do nothing. A drop-down list has no edit child, so m_pEdit stays null there.
void CBCGPComboBox::SubclassEditCtrl() {
    if (!m_hWnd || m_pEdit != NULL) return;
    HWND hEdit = NULL;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (_wcsicmp(cls, L"Edit") == 0) {
            hEdit = h;
            break;
        }
    }
    if (!hEdit) return;
    CBCGPEdit* pEdit = GetEditCtrl();
    // MFC allows one permanent object per window handle, so an edit that already belongs to
    // another object is left alone.
    if (pEdit && pEdit->GetSafeHwnd() == NULL && CWnd::FromHandlePermanent(hEdit) == NULL) {
        if (pEdit->SubclassWindow(hEdit)) m_pEdit = pEdit;
    } else if (pEdit && pEdit->GetSafeHwnd() == hEdit) {
        m_pEdit = pEdit;
    }
    // Hands on a prompt that was set before the edit was attached.
    if (m_pEdit && !m_strPrompt.IsEmpty()) m_pEdit->SetPrompt(m_strPrompt, m_clrPrompt);
}

void CBCGPComboBox::PreSubclassWindow() {
    CComboBox::PreSubclassWindow();
    SubclassEditCtrl();
}

int CBCGPComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    SubclassEditCtrl();
    return 0;
}

void CBCGPComboBox::OnDestroy() {
    // The edit still exists at this point, as a parent gets WM_DESTROY before its children. It is
    // released only if the handle map still ties it to this object.
    if (m_pEdit && m_pEdit->GetSafeHwnd() && CWnd::FromHandlePermanent(m_pEdit->GetSafeHwnd()) == m_pEdit)
        m_pEdit->UnsubclassWindow();
    m_pEdit = NULL;
    CComboBox::OnDestroy();
}

void CBCGPComboBox::OnLButtonDown(UINT nFlags, CPoint point) { CComboBox::OnLButtonDown(nFlags, point); }

BOOL CBCGPComboBox::PreTranslateMessage(MSG* pMsg) { return CComboBox::PreTranslateMessage(pMsg); }

// With an attached edit the prompt is the edit's to show; otherwise OnPaint or DrawItem draws the
// stored text. A null prompt clears it.
void CBCGPComboBox::SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText, BOOL bRedraw) {
    m_strPrompt = lpszPrompt ? lpszPrompt : _T("");
    m_clrPrompt = clrText;
    if (m_pEdit && m_pEdit->GetSafeHwnd()) m_pEdit->SetPrompt(m_strPrompt, clrText, bRedraw);
    else if (bRedraw && GetSafeHwnd()) Invalidate();
}

// Indents are kept by item position. Zero or less removes the entry, and GetItemIndent answers 0
// for a missing one.
void CBCGPComboBox::SetItemIndent(int nIndex, int nIndent) {
    if (nIndent > 0) m_mapIndents[nIndex] = nIndent;
    else m_mapIndents.erase(nIndex);
    if (GetSafeHwnd()) Invalidate();
}

int CBCGPComboBox::GetItemIndent(int nIndex) const {
    auto it = m_mapIndents.find(nIndex);
    return it == m_mapIndents.end() ? 0 : it->second;
}

// The theme still fills the background of a disabled combo; only its text colour is overruled.
COLORREF CBCGPComboBox::OnFillLbItem(CDC* pDC, int nIndex, CRect rect, BOOL bIsHighlihted, BOOL bIsSelected) {
    COLORREF clr = bcgp::VM()->OnFillListBoxItem(pDC, this, nIndex, rect, bIsHighlihted, bIsSelected);
    return IsWindowEnabled() ? clr : globalData.clrGrayedText;
}

int CBCGPComboBox::CalcRowHeight() {
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    // The text is centred vertically, so the 4 extra pixels end up around it: a font height of 16
    // gives a row of 20.
    return tm.tmHeight + 4;
}

// The height field is unsigned, so a value below 1 must not reach it.
void CBCGPComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = (UINT)std::max(1, CalcRowHeight()); }

void CBCGPComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect = lpDIS->rcItem;
    // An item id of (UINT)-1 means that nothing is selected. As an int it is -1, which leads to
    // the prompt branch below.
    int nIndex = (int)lpDIS->itemID;
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    BOOL bEditPart = (lpDIS->itemState & ODS_COMBOBOXEDIT) != 0;
    // The closed combo shows its item as selected only while it has the focus.
    if (bEditPart && ::GetFocus() != m_hWnd) bSelected = FALSE;
    BOOL bHighlight = bSelected;
    int saved = ::SaveDC(lpDIS->hDC);
    COLORREF clrText = OnFillLbItem(pDC, nIndex, rect, bHighlight, bSelected);
    ::SetBkMode(lpDIS->hDC, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(lpDIS->hDC, bcgp::WindowFont(m_hWnd));
    if (nIndex >= 0) {
        int len = (int)::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0);
        // CB_GETLBTEXT writes a terminator too, hence the extra character. An error length of -1
        // becomes an empty string.
        std::wstring text(std::max(0, len) + 1, L'\0');
        if (len > 0) ::SendMessageW(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)&text[0]);
        CRect rt = rect;
        rt.DeflateRect(m_nTextMargin, 0);
        // The indent applies in the list only; in the closed field the text keeps to the normal
        // margin.
        if (!bEditPart) rt.left += GetItemIndent(nIndex);
        ::SetTextColor(lpDIS->hDC, clrText);
        ::DrawTextW(lpDIS->hDC, text.c_str(), -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else if (!m_strPrompt.IsEmpty() && bEditPart) {
        CRect rt = rect;
        rt.DeflateRect(m_nTextMargin, 0);
        ::SetTextColor(lpDIS->hDC, m_clrPrompt != (COLORREF)-1 ? m_clrPrompt : globalData.clrGrayedText);
        ::DrawTextW(lpDIS->hDC, m_strPrompt, -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((lpDIS->itemState & ODS_FOCUS) && !(lpDIS->itemState & ODS_NOFOCUSRECT)) ::DrawFocusRect(lpDIS->hDC, &rect);
    ::SelectObject(lpDIS->hDC, oldFont);
    ::RestoreDC(lpDIS->hDC, saved);
}

// Finds the first item that starts with the typed text, ignoring case, and selects the part the
// user did not type. With "be" typed and an item "Berlin", the field shows "Berlin" with "rlin"
// selected, so the next key replaces the proposal. Returns the item's index, or -1 when nothing
// was typed or found.
int CBCGPComboBox::OnAutoComplete(const CString& strText) {
    if (strText.IsEmpty()) return -1;
    int idx = (int)::SendMessageW(m_hWnd, CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)strText);
    if (idx < 0) return -1;
    int len = (int)::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, idx, 0);
    std::wstring text(std::max(0, len) + 1, L'\0');
    ::SendMessageW(m_hWnd, CB_GETLBTEXT, idx, (LPARAM)&text[0]);
    ::SendMessageW(m_hWnd, CB_SETCURSEL, idx, 0);
    ::SetWindowTextW(m_hWnd, text.c_str());
    ::SendMessageW(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(strText.GetLength(), -1));
    return idx;
}

// Returns FALSE on every path so that the parent also gets the notice.
BOOL CBCGPComboBox::OnEditUpdate() {
    if (!m_bAutoComplete || m_bInAutoComplete) return FALSE;
    int len = ::GetWindowTextLengthW(m_hWnd);
    std::wstring text((size_t)len + 1, L'\0');
    ::GetWindowTextW(m_hWnd, &text[0], len + 1);
    text.resize((size_t)len);
    // Only typing completes; deleting leaves the text as the user made it.
    if (len > m_nLastTextLength) {
        DWORD sel = (DWORD)::SendMessageW(m_hWnd, CB_GETEDITSEL, 0, 0);
        // The high word is the end of the selection. Completing while the caret is inside the text
        // would disturb an edit in the middle.
        if ((int)HIWORD(sel) == len) {
            m_bInAutoComplete = TRUE;
            OnAutoComplete(CString(text.c_str()));
            m_bInAutoComplete = FALSE;
        }
    }
    // Keeps the typed length, not the completed one. After "Be" is completed to "Berlin" this
    // holds 2, so typing "r" gives 3 and completes again, while deleting the proposal gives 2 and
    // does not. Storing 6 would make that "r" look like a deletion.
    m_nLastTextLength = len;
    return FALSE;
}

HBRUSH CBCGPComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!m_bVisualManagerStyle) return hbr;
    // The attached edit has already answered by reflection, and its brush is kept.
    if (m_pEdit && pWnd && pWnd->GetSafeHwnd() == m_pEdit->GetSafeHwnd() && hbr) return hbr;
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) return ThemeBrush(pDC);
    return hbr;
}

// The brush stays in a member because the control uses it after the message returns. Its colour is
// compared on every call, so a new theme or a change between enabled and disabled replaces it
// without a separate notice.
HBRUSH CBCGPComboBox::ThemeBrush(CDC* pDC) {
    CBCGPVisualManager* vm = bcgp::VM();
    COLORREF back = vm->GetEditBackColor(!IsWindowEnabled());
    if (!m_brBack.GetSafeHandle()) m_brBack.CreateSolidBrush(back);
    else {
        LOGBRUSH lb = {};
        ::GetObjectW(m_brBack.GetSafeHandle(), sizeof(lb), &lb);
        if (lb.lbColor != back) {
            m_brBack.DeleteObject();
            m_brBack.CreateSolidBrush(back);
        }
    }
    ::SetBkColor(pDC->GetSafeHdc(), back);
    ::SetTextColor(pDC->GetSafeHdc(), vm->GetEditTextColor(!IsWindowEnabled()));
    return (HBRUSH)m_brBack.GetSafeHandle();
}

// A null brush leaves the colours to the parent.
HBRUSH CBCGPComboBox::CtlColor(CDC* pDC, UINT) { return m_bVisualManagerStyle ? ThemeBrush(pDC) : NULL; }

void CBCGPComboBox::OnPaint() {
    // The control paints first and validates its update region, so everything after this draws
    // over it through GetDC instead of BeginPaint.
    Default();
    DWORD style = GetStyle();
    // The low two bits hold the combo type as one value (1 simple, 2 drop-down, 3 drop-down list),
    // so they are compared as a number and not tested singly.
    if (m_bVisualManagerStyle && (style & 3) != CBS_SIMPLE) {
        // The frame and the drop button in the theme's look.
        HDC hdcFrame = ::GetDC(m_hWnd);
        CDC* pDC = CDC::FromHandle(hdcFrame);
        CRect rc;
        GetClientRect(&rc);
        CBCGPVisualManager* vm = bcgp::VM();
        // In a drop-down combo the edit child holds the focus, not the combo window.
        BOOL bFocus = ::GetFocus() == m_hWnd || (m_pEdit && ::GetFocus() == m_pEdit->GetSafeHwnd());
        vm->OnDrawEditBorder(pDC, rc, bFocus, FALSE);
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        bcgp::FrameColor(hdcFrame, inner, vm->GetEditBackColor(!IsWindowEnabled()));
        // As wide as a system scroll bar and inside the one-pixel frame: with a right edge of 120
        // and a width of 17 it spans 102 to 119.
        CRect btn(rc.right - 1 - ::GetSystemMetrics(SM_CXVSCROLL), rc.top + 1, rc.right - 1, rc.bottom - 1);
        // The control leaves a ring in the system window colour around the item; it takes the theme's.
        if ((style & 3) == CBS_DROPDOWNLIST) {
            CRect ring(rc.left + 2, rc.top + 2, btn.left, rc.bottom - 2);
            bcgp::FrameColor(hdcFrame, ring, vm->GetEditBackColor(!IsWindowEnabled()));
        } else {
            // Around the edit field of a drop-down combo too: all between the frame and the field.
            COMBOBOXINFO info = {sizeof(info)};
            if (::GetComboBoxInfo(m_hWnd, &info) && info.hwndItem) {
                CRect field;
                ::GetWindowRect(info.hwndItem, &field);
                ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&field), 2);
                CRect around(rc.left + 2, rc.top + 2, btn.left, rc.bottom - 2);
                // Cutting the field out of the region keeps the fill off the text that the edit
                // has drawn.
                HRGN ring = ::CreateRectRgnIndirect(&around);
                HRGN hole = ::CreateRectRgnIndirect(&field);
                ::CombineRgn(ring, ring, hole, RGN_DIFF);
                HBRUSH brush = ::CreateSolidBrush(vm->GetEditBackColor(!IsWindowEnabled()));
                ::FillRgn(hdcFrame, ring, brush);
                ::DeleteObject(brush);
                ::DeleteObject(hole);
                ::DeleteObject(ring);
            }
        }
        BOOL bDropped = (BOOL)::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0);
        vm->OnDrawComboDropButton(pDC, btn, !IsWindowEnabled(), bDropped, FALSE);
        ::ReleaseDC(m_hWnd, hdcFrame);
    }
    BOOL bOwnerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    // The other kinds show the prompt elsewhere: owner-drawn combos in DrawItem, those with a
    // field through the edit.
    if (m_strPrompt.IsEmpty() || bOwnerDraw || (style & 3) != CBS_DROPDOWNLIST) return;
    if (::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0) >= 0) return;
    HDC hdc = ::GetDC(m_hWnd);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(4, 2);
    rc.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    HGDIOBJ old = ::SelectObject(hdc, bcgp::WindowFont(m_hWnd));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, m_clrPrompt != (COLORREF)-1 ? m_clrPrompt : globalData.clrGrayedText);
    ::DrawTextW(hdc, m_strPrompt, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
}
