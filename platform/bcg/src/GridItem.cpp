// Grid cells, cell addresses and ranges.
#include "GridInternal.h"

// Holds a grid cell's value and turns it into text and pixels, together with the range tests and
// text helpers the grid uses. A cell reaches its grid through m_pGridRow, and without a row it
// acts as a detached value that is neither selected nor redrawn. A new value marks the cached
// label as stale, and the next GetLabel formats it again. During a paint the grid calls the fill,
// icon, value and border methods in that order, and the icon step narrows the rectangle left for
// the text.
IMPLEMENT_DYNCREATE(CBCGPGridItem, CObject)

// ---- ranges ----------------------------------------------------------------------------------------------

void CBCGPGridRange::Normalize() {
    if (m_nTopRow > m_nBottomRow) std::swap(m_nTopRow, m_nBottomRow);
    if (m_nLeftColumn > m_nRightColumn) std::swap(m_nLeftColumn, m_nRightColumn);
}

// Works on a range that was never normalized: rows 5 to 2 contain row 3, because the ends are
// ordered here in locals.
BOOL CBCGPGridRange::IsRowInRange(int nRow) const {
    int top = std::min(m_nTopRow, m_nBottomRow), bottom = std::max(m_nTopRow, m_nBottomRow);
    return nRow >= top && nRow <= bottom;
}

BOOL CBCGPGridRange::IsInRange(int nRow, int nColumn) const {
    if (!IsRowInRange(nRow)) return FALSE;
    int left = std::min(m_nLeftColumn, m_nRightColumn), right = std::max(m_nLeftColumn, m_nRightColumn);
    // A range of whole rows (column -1) covers every column.
    if (left < 0) return TRUE;
    return nColumn >= left && nColumn <= right;
}

// ---- helpers ---------------------------------------------------------------------------------------------

namespace bcgp {
CString VariantToText(const VARIANT& var) {
    if (var.vt == VT_EMPTY || var.vt == VT_NULL) return CString();
    if (var.vt == VT_BSTR) return CString(var.bstrVal ? var.bstrVal : L"");
    VARIANT tmp;
    ::VariantInit(&tmp);
    CString str;
    // A value that can't be converted gives an empty string rather than an error.
    if (SUCCEEDED(::VariantChangeType(&tmp, const_cast<VARIANT*>(&var), 0, VT_BSTR)) && tmp.bstrVal) str = tmp.bstrVal;
    ::VariantClear(&tmp);
    return str;
}

int TextWidth(HDC hdc, const CString& str) {
    SIZE size = {};
    ::GetTextExtentPoint32W(hdc, str, str.GetLength(), &size);
    return size.cx;
}
}  // namespace bcgp

// ---- cells -----------------------------------------------------------------------------------------------

CBCGPGridItem::CBCGPGridItem() : CBCGPGridItem(_variant_t()) {}

CBCGPGridItem::CBCGPGridItem(const _variant_t& varValue, DWORD_PTR dwData)
    : m_bAllowEdit(TRUE),
      m_bEnabled(TRUE),
      m_bSelectOnEdit(TRUE),
      m_bValueIsTruncated(FALSE),
      m_bIsChanged(FALSE),
      m_varValue(varValue),
      m_bLabelValid(FALSE),
      m_iImage(-1),
      m_dwData(dwData),
      m_pGridRow(NULL),
      m_nIdColumn(-1),
      m_Rect(0, 0, 0, 0),
      m_bInPlaceEdit(FALSE),
      m_pWndInPlace(NULL) {}

CBCGPGridItem::~CBCGPGridItem() {
    // The cell owns its in-place window. The window is destroyed while its C++ object still
    // exists, since that object receives the closing messages.
    if (m_pWndInPlace) {
        m_pWndInPlace->DestroyWindow();
        delete m_pWndInPlace;
        m_pWndInPlace = NULL;
    }
}

CBCGPGridCtrl* CBCGPGridItem::GetOwnerList() const { return m_pGridRow ? m_pGridRow->m_pWndList : NULL; }

CBCGPGridItemID CBCGPGridItem::GetGridItemID() const {
    return CBCGPGridItemID(m_pGridRow ? m_pGridRow->m_nIdRow : -1, m_nIdColumn);
}

BOOL CBCGPGridItem::IsSelected() const {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    return pGrid && pGrid->IsItemSelected(GetGridItemID());
}

void CBCGPGridItem::SetValue(const _variant_t& varValue, BOOL bRedraw) {
    m_varValue = varValue;
    m_bLabelValid = FALSE;
    if (bRedraw) Redraw();
}

void CBCGPGridItem::AttachValue(VARIANT& var) {
    m_varValue.Clear();
    // Going through a plain VARIANT reference copies the bits and skips the deep copy of
    // _variant_t's own assignment. The old value must therefore be cleared first, and var reset
    // afterwards so that the same string isn't freed twice.
    VARIANT& mine = m_varValue;
    mine = var;  // the record's value moves into the cell
    ::VariantInit(&var);
    m_bLabelValid = FALSE;
}

void CBCGPGridItem::SetImage(int iImage, BOOL bRedraw) {
    if (m_iImage == iImage) return;
    m_iImage = iImage;
    if (bRedraw) Redraw();
}

void CBCGPGridItem::Redraw() {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    // ReposItems empties the rectangle of cells that leave the view, so a cell scrolled away stops
    // here.
    if (!pGrid || !pGrid->GetSafeHwnd() || m_Rect.IsRectEmpty()) return;
    pGrid->InvalidateRect(m_Rect, FALSE);
    if (!pGrid->IsNoUpdateWindow()) pGrid->UpdateWindow();
}

CString CBCGPGridItem::FormatItem() { return bcgp::VariantToText(m_varValue); }

CString CBCGPGridItem::GetLabel() {
    if (!m_bLabelValid) {
        m_strLabel = FormatItem();
        m_bLabelValid = TRUE;
    }
    return m_strLabel;
}

void CBCGPGridItem::OnDrawIcon(CDC* pDC, CRect& rect) {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    if (m_iImage < 0 || !pGrid || !pGrid->GetImageList()) return;
    CSize size = pGrid->GetImageSize();
    // Centres the image, with an odd spare pixel going above it: 15 in a height of 20 leaves 3
    // above and 2 below.
    int y = (rect.top + rect.bottom - size.cy + 1) / 2;
    pGrid->DrawImage(pDC, m_iImage, rect.left, y);
    rect.left += size.cx + pGrid->ScaleDpi(pGrid->GetImageMargin());
}

// Returns TRUE when the text doesn't fit, which DrawCell stores in m_bValueIsTruncated. A
// non-empty label in a cell with no room left counts as truncated though nothing is drawn.
BOOL CBCGPGridItem::OnDrawValue(CDC* pDC, CRect rect) {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    const CString& label = GetLabel();
    int margin = pGrid ? pGrid->ScaleDpi(pGrid->GetTextMargin()) : 4;
    rect.DeflateRect(margin, 0);
    m_bValueIsTruncated = FALSE;
    if (label.IsEmpty() || rect.Width() <= 0) return m_bValueIsTruncated = !label.IsEmpty();
    HDC hdc = pDC->GetSafeHdc();
    int align = pGrid ? pGrid->GetColumnAlign(m_nIdColumn) : HDF_LEFT;
    SIZE size = {};
    ::GetTextExtentPoint32W(hdc, label, label.GetLength(), &size);
    if (size.cx <= rect.Width()) {
        // The usual case: one measured run drawn at its place, clipped to the cell.
        int x = align == HDF_RIGHT    ? rect.right - size.cx
                : align == HDF_CENTER ? rect.left + (rect.Width() - size.cx) / 2
                                      : rect.left;
        int y = rect.top + (rect.Height() - size.cy) / 2;
        ::ExtTextOutW(hdc, x, y, ETO_CLIPPED, &rect, label, label.GetLength(), NULL);
        return FALSE;
    }
    // Text too wide for the cell goes through DrawText, which can end it with an ellipsis.
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (align == HDF_RIGHT) fmt |= DT_RIGHT;
    else if (align == HDF_CENTER) fmt |= DT_CENTER;
    ::DrawTextW(hdc, label, label.GetLength(), &rect, fmt);
    return m_bValueIsTruncated = TRUE;
}

// DrawCell clears m_bCellFillKept before this call and reads it after, so an override that paints
// its own fill leaves the flag alone by not calling the base.
void CBCGPGridItem::OnFillBackground(CDC*, CRect) {
    // Nothing over the grid's own fill: the grid may draw the icon as a copy blended over that colour.
    if (CBCGPGridCtrl* pGrid = GetOwnerList()) pGrid->m_bCellFillKept = TRUE;
}

void CBCGPGridItem::OnDrawBorders(CDC* pDC, CRect rect) {
    CBCGPGridCtrl* pGrid = GetOwnerList();
    if (!pGrid || !pGrid->IsGridLinesEnabled()) return;
    // The line takes the cell's own last pixel column, so the fill of the cell to its right
    // doesn't cover it.
    bcgp::LineColor(pDC->GetSafeHdc(), rect.right - 1, rect.top, rect.right - 1, rect.bottom, pGrid->m_clrLine);
}

BOOL CBCGPGridItem::OnClickValue(UINT, CPoint) { return FALSE; }

BOOL CBCGPGridItem::OnDblClick(CPoint) { return FALSE; }
