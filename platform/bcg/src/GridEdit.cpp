// In-place editing of a cell: the editor, how an edit ends and what is taken from it.
#include "GridInternal.h"
#include <algorithm>

// The editor over a cell. It tells the grid when Enter, Escape or Tab end the edit and when it loses
// the focus, and deletes itself when its window goes.
class CBCGPGridInplaceEdit : public CEdit {
public:
    explicit CBCGPGridInplaceEdit(CBCGPGridCtrl* pGrid) : m_pGrid(pGrid) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Asking for all keys keeps a dialog that hosts the grid from taking Enter, Escape and
            // Tab for its own navigation.
            return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            // These presses are swallowed here; the edit ends on the WM_CHAR that follows them.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) return 0;
            break;
        case WM_CHAR:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) {
                // When the grid refuses the key it is still eaten below, so a refused Tab neither
                // ends the edit nor reaches the edit control.
                if (m_pGrid->CanEndInplaceEditOnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam))) {
                    DWORD reason = wParam == VK_RETURN   ? EndEdit_Return
                                   : wParam == VK_ESCAPE ? EndEdit_Cancel
                                                         : EndEdit_Tab;
                    if (wParam == VK_TAB && (::GetKeyState(VK_SHIFT) & 0x8000)) reason |= EndEdit_Shift;
                    // Ending the edit destroys the window, and PostNcDestroy then deletes this
                    // object, so the grid pointer is held on the stack.
                    CBCGPGridCtrl* pGrid = m_pGrid;
                    pGrid->SetEndEditReason(reason);
                    // The editor may be gone after this call: nothing of it is touched afterwards.
                    pGrid->EndEditItem(reason != EndEdit_Cancel);
                }
                return 0;
            }
            break;
        case WM_KILLFOCUS: {
            LRESULT lr = CEdit::WindowProc(message, wParam, lParam);
            HWND hNew = (HWND)wParam;
            // A focus change ends the edit unless the focus goes to the editor itself or to the
            // grid, whose mouse handlers end the edit themselves. The m_bInEndEdit test keeps the
            // focus loss caused by destroying the editor from starting a second end.
            if (hNew != m_hWnd && m_pGrid->GetEditedItem() && !m_pGrid->m_bInEndEdit && hNew != m_pGrid->m_hWnd) {
                // A reason set earlier is kept; losing the focus counts as the reason when there
                // is none yet.
                if (m_pGrid->GetEndEditReason() == EndEdit_NoReason) m_pGrid->SetEndEditReason(EndEdit_KillFocus);
                m_pGrid->EndEditItem(TRUE);
            }
            return lr;
        }
        default:
            break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

    CBCGPGridCtrl* m_pGrid;
};

// ---- the cell's side -------------------------------------------------------------------------------------

CWnd* CBCGPGridItem::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    // TRUE tells OnEdit to fill the new window with the cell's label.
    bDefaultFormat = TRUE;
    if (!pGrid) return NULL;
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    int align = pGrid->GetColumnAlign(m_nIdColumn);
    if (align == HDF_RIGHT) style |= ES_RIGHT;
    else if (align == HDF_CENTER) style |= ES_CENTER;
    CBCGPGridInplaceEdit* pEdit = new CBCGPGridInplaceEdit(pGrid);
    if (!pEdit->Create(style, rectEdit, pGrid, 0xE0F0)) {
        delete pEdit;
        return NULL;
    }
    return pEdit;
}

BOOL CBCGPGridItem::OnEdit(LPPOINT) {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    // An empty rectangle means there is no place for an editor, which is why EditItem scrolls and
    // lays out the cells before it calls this. Up to the point where the window exists a failure
    // leaves the item's state unchanged.
    if (!pGrid || !m_bAllowEdit || m_Rect.IsRectEmpty()) return FALSE;
    CRect rect = m_Rect;
    // The hierarchy indent belongs to the column shown first, which is the front of m_arrOrder and
    // not necessarily column 0.
    if (pGrid->m_arrOrder.size() && pGrid->m_arrOrder.front() == m_nIdColumn)
        rect.left += pGrid->GetHierarchyLevelOffset() + pGrid->GetExtraHierarchyOffset() + pGrid->GetRowLeftOffset();
    if (m_iImage >= 0 && pGrid->GetImageList())
        rect.left += pGrid->GetImageSize().cx + pGrid->ScaleDpi(pGrid->GetImageMargin());
    rect.left += pGrid->GetEditLeftMargin();
    rect.right -= pGrid->GetEditRightMargin();
    rect.top += 1;
    rect.bottom -= 1;
    BOOL bDefaultFormat = TRUE;
    CWnd* pWnd = CreateInPlaceEdit(rect, bDefaultFormat);
    if (!pWnd) return FALSE;
    m_pWndInPlace = pWnd;
    m_bInPlaceEdit = TRUE;
    pWnd->SendMessage(WM_SETFONT, (WPARAM)pGrid->GetFont()->GetSafeHandle(), FALSE);
    // The rectangle is already inset by the edit margin, so the editor adds just the rest of the
    // text margin. With a scaled text margin of 6 and an edit margin of 2 the inner margin is 4; a
    // negative rest becomes 0.
    int margin = pGrid->ScaleDpi(pGrid->GetTextMargin()) - pGrid->GetEditLeftMargin();
    pWnd->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                      MAKELPARAM(std::max(0, margin), std::max(0, margin)));
    if (bDefaultFormat) pWnd->SetWindowText(GetLabel());
    pWnd->SetFocus();
    if (m_bSelectOnEdit) pWnd->SendMessage(EM_SETSEL, 0, -1);
    return TRUE;
}

BOOL CBCGPGridItem::OnUpdateValue() {
    if (!m_pWndInPlace) return FALSE;
    CString text;
    m_pWndInPlace->GetWindowText(text);
    // Text equal to the label leaves the value alone, so opening and closing an editor does not
    // turn a number into a string. Changed text is stored as a string, and the cached label is
    // marked stale.
    if (text != GetLabel()) {
        m_varValue = _variant_t((LPCWSTR)text);
        m_bLabelValid = FALSE;
        m_bIsChanged = TRUE;
    }
    return TRUE;
}

BOOL CBCGPGridItem::OnEndEdit() {
    m_bInPlaceEdit = FALSE;
    CWnd* pWnd = m_pWndInPlace;
    // The pointer is cleared before the window is destroyed, so messages sent during the
    // destruction find no editor on the item.
    m_pWndInPlace = NULL;
    if (pWnd && pWnd->GetSafeHwnd()) pWnd->DestroyWindow();  // the editor deletes itself
    else delete pWnd;
    return TRUE;
}

// ---- the grid's side -------------------------------------------------------------------------------------

BOOL CBCGPGridCtrl::EditItem(CBCGPGridRow* pRow, LPPOINT lptClick) {
    if (!pRow || m_bReadOnly || !GetSafeHwnd()) return FALSE;
    // An edit already open is ended first and its text taken. If validation rejects that text, the
    // old editor stays and the new edit does not start.
    if (m_pEditItem && !EndEditItem(TRUE)) return FALSE;
    // The column is the clicked one if the point hits one, else the active cell's if it lies in
    // this row, else the first one shown.
    int col = m_idActive.m_nRow == pRow->GetRowId() ? m_idActive.m_nColumn : -1;
    if (lptClick) {
        int hit = HitTestColumn(*lptClick);
        if (hit >= 0) col = hit;
    }
    if (col < 0 && !m_arrOrder.empty()) col = m_arrOrder.front();
    CBCGPGridItem* pItem = pRow->GetItem(col);
    if (!pItem || !pItem->m_bAllowEdit) return FALSE;
    // Scrolling and layout come first because OnEdit places the editor by the cell's rectangle.
    EnsureVisible(pRow->GetRowId(), col);
    ReposItems();
    // A Cancel left over from the previous edit would make EndEditItem discard the text of this
    // one.
    m_dwEndEditReason = EndEdit_NoReason;
    if (!pItem->OnEdit(lptClick)) return FALSE;
    m_pEditItem = pItem;
    pRow->Redraw();
    return TRUE;
}

BOOL CBCGPGridCtrl::EndEditItem(BOOL bUpdateData) {
    // FALSE here means that there is no edit or that one is already being ended.
    if (!m_pEditItem || m_bInEndEdit) return FALSE;
    m_bInEndEdit = TRUE;
    CBCGPGridItem* pItem = m_pEditItem;
    CBCGPGridRow* pRow = pItem->GetParentRow();
    // A Cancel reason wins over the caller's wish to save.
    if (bUpdateData && (m_dwEndEditReason & EndEdit_Cancel)) bUpdateData = FALSE;
    if (bUpdateData) {
        // Validation runs before OnUpdateValue, so at this point the cell holds its old value and
        // the typed text is still in the editor.
        if (!ValidateItemData(pRow)) {
            // The editor stays open with what was typed.
            m_bInEndEdit = FALSE;
            m_dwEndEditReason = EndEdit_NoReason;
            if (pItem->m_pWndInPlace && ::GetFocus() != pItem->m_pWndInPlace->m_hWnd) pItem->m_pWndInPlace->SetFocus();
            return FALSE;
        }
        pItem->OnUpdateValue();
    }
    // The focus has to be read while the editor exists. The grid takes it back just when the
    // editor had it, so an edit ended by a click in another window does not pull the focus away
    // from there.
    BOOL bHadFocus = pItem->m_pWndInPlace && ::GetFocus() == pItem->m_pWndInPlace->m_hWnd;
    // With no edited item set, the editor's WM_KILLFOCUS during its destruction does nothing.
    m_pEditItem = NULL;
    pItem->OnEndEdit();
    if (bHadFocus) SetFocus();
    m_bInEndEdit = FALSE;
    if (pRow) pRow->Redraw();
    return TRUE;
}

// Returning FALSE makes EndEditItem keep the editor open; this version accepts whatever was typed.
BOOL CBCGPGridCtrl::ValidateItemData(CBCGPGridRow*) { return TRUE; }

BOOL CBCGPGridCtrl::CanEndInplaceEditOnChar(UINT nChar, UINT, UINT) { return nChar == VK_RETURN || nChar == VK_ESCAPE; }

// The editor takes the cell's colours, so that it sits on the grid in either theme.
HBRUSH CBCGPGridCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (!m_pEditItem || !pWnd || pWnd != m_pEditItem->m_pWndInPlace || nCtlColor != CTLCOLOR_EDIT)
        return CBCGPWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    // The brush is made again when the background colour changes and is otherwise reused. It stays
    // owned by the grid, since the window that receives it goes on painting with it after this
    // call.
    if (m_clrEditBrush != m_clrBack || !m_brEdit.GetSafeHandle()) {
        m_brEdit.DeleteObject();
        m_brEdit.CreateSolidBrush(m_clrBack);
        m_clrEditBrush = m_clrBack;
    }
    pDC->SetTextColor(m_clrText);
    pDC->SetBkColor(m_clrBack);
    return (HBRUSH)m_brEdit.GetSafeHandle();
}
