// The filter bar: one edit box per column under the header.
#include "GridInternal.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CBCGPGridFilterEdit, CBCGPEdit)

BEGIN_MESSAGE_MAP(CBCGPGridFilterEdit, CBCGPEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CBCGPGridFilterEdit::CBCGPGridFilterEdit(CBCGPGridCtrl* pGrid, int nColumn) : m_pGrid(pGrid), m_nColumn(nColumn) {}

BOOL CBCGPGridFilterEdit::OnChange() {
    // The edit's own EN_CHANGE is reflected here, so a text change reaches the grid at once. FALSE
    // lets the notification go on to the parent as well.
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        CString text;
        GetWindowText(text);
        m_pGrid->OnFilterTextChanged(m_nColumn, text);
    }
    return FALSE;
}

// Without the arrow keys a dialog would use Down to move between controls, and OnKeyDown would not
// see it.
UINT CBCGPGridFilterEdit::OnGetDlgCode() { return (UINT)Default() | DLGC_WANTARROWS; }

void CBCGPGridFilterEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Down arrow goes from the filter box to the rows.
    if (nChar == VK_DOWN && m_pGrid) {
        m_pGrid->SetFocus();
        return;
    }
    CBCGPEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- the grid's side -------------------------------------------------------------------------------------

void CBCGPGridCtrl::EnableFilterBar(BOOL bEnable, LPCTSTR lpszPrompt, COLORREF clrBackground, COLORREF clrText) {
    // Prompt and colours are stored first because CreateFilterBarCtrl reads them. Calling this
    // again with TRUE rebuilds the boxes with the new settings.
    m_strFilterPrompt = lpszPrompt ? lpszPrompt : _T("");
    m_clrFilterBack = clrBackground;
    m_clrFilterText = clrText;
    if (!bEnable) {
        // Switching the bar off removes the boxes but leaves the filter texts in the columns, so
        // they return when it is switched on again.
        if (m_bFilterBar) {
            DestroyFilterBar();
            m_bFilterBar = FALSE;
            AdjustLayout();
        }
        return;
    }
    DestroyFilterBar();
    m_bFilterBar = TRUE;
    // The boxes need the grid's window as their parent; before it exists just the flag and the
    // settings are kept.
    if (GetSafeHwnd()) {
        for (int c = 0; c < GetColumnCount(); ++c) m_arrColumns[c].pFilterCtrl = CreateFilterBarCtrl(c);
        OnUpdateFilterBarFont();
    }
    AdjustLayout();
}

CWnd* CBCGPGridCtrl::CreateFilterBarCtrl(int nColumn) {
    CBCGPGridFilterEdit* pEdit = new CBCGPGridFilterEdit(this, nColumn);
    // The box starts with an empty rectangle and gets its place from RepositionFilterBar. Its id
    // follows the column index: column 3 has 0xE103.
    if (!pEdit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                       0xE100 + nColumn)) {
        delete pEdit;
        return NULL;
    }
    pEdit->EnableSearchMode(TRUE, m_strFilterPrompt, (COLORREF)-1, FALSE, FALSE);
    if (m_clrFilterBack != (COLORREF)-1 || m_clrFilterText != (COLORREF)-1) {
        CBCGPEditColors colors;
        colors.m_clrBackground = m_clrFilterBack;
        colors.m_clrText = m_clrFilterText;
        pEdit->SetColorTheme(colors, FALSE);
    }
    // This restores the text kept in the column. The change can come back through OnChange, which
    // then stores the same string.
    pEdit->SetWindowText(GetFilterText(nColumn));
    return pEdit;
}

void CBCGPGridCtrl::DestroyFilterBar() {
    for (Column& c : m_arrColumns) {
        CWnd* pWnd = c.pFilterCtrl;
        // The column forgets the box before it is destroyed, so GetFilterBarCtrl cannot hand out a
        // dying window. Unlike the in-place editor, the box is deleted here.
        c.pFilterCtrl = NULL;
        if (!pWnd) continue;
        if (pWnd->GetSafeHwnd()) pWnd->DestroyWindow();
        delete pWnd;
    }
}

CWnd* CBCGPGridCtrl::GetFilterBarCtrl(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].pFilterCtrl : NULL;
}

CString CBCGPGridCtrl::GetFilterText(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].strFilter : CString();
}

void CBCGPGridCtrl::OnFilterTextChanged(int nColumn, const CString& strNewFilter) {
    // The text is kept in the column and not in the box, which lets it outlive a rebuild of the
    // bar. Nothing is done to the rows here.
    if (nColumn >= 0 && nColumn < GetColumnCount()) m_arrColumns[nColumn].strFilter = strNewFilter;
}

void CBCGPGridCtrl::OnUpdateFilterBarFont() {
    HFONT hFont = (HFONT)GetFont()->GetSafeHandle();
    int margin = std::max(0, ScaleDpi(GetTextMargin()) - GetEditLeftMargin());
    for (Column& c : m_arrColumns) {
        if (!c.pFilterCtrl || !c.pFilterCtrl->GetSafeHwnd()) continue;
        c.pFilterCtrl->SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
        // EM_SETMARGINS has a meaning for edit controls alone, and the column holds a plain CWnd
        // pointer.
        if (c.pFilterCtrl->IsKindOf(RUNTIME_CLASS(CEdit)))
            c.pFilterCtrl->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    }
}

void CBCGPGridCtrl::RepositionFilterBar() {
    if (!m_bFilterBar) return;
    // Boxes follow the display order and the horizontal scroll. A column without a box still
    // advances x, or the boxes after it would shift left.
    int x = m_rectList.left - m_nHorzScrollOffset;
    int pad = ScaleDpi(2);
    for (int idx : m_arrOrder) {
        int w = ColumnPixelWidth(idx);
        CWnd* pWnd = m_arrColumns[idx].pFilterCtrl;
        if (pWnd && pWnd->GetSafeHwnd()) {
            CRect rc(x + pad / 2, m_rectFilterBar.top + pad, x + w - pad / 2, m_rectFilterBar.bottom - pad);
            // With a pad of 2, a column 60 wide gets a box of 58, while one 5 wide leaves 3, not
            // more than 4, and its box is hidden. A box scrolled partly out of the list stays
            // shown.
            BOOL bShow = rc.Width() > pad * 2 && rc.right > m_rectList.left && rc.left < m_rectList.right;
            pWnd->SetWindowPos(NULL, rc.left, rc.top, std::max(0, (int)rc.Width()), rc.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        }
        x += w;
    }
}
