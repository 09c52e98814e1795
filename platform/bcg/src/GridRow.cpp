// Grid rows: the cells of one row, its place in the grid and its double click.
#include "GridInternal.h"

// Keeps the cells of one grid row in column order and owns them, so they are deleted with the row.
// Redrawing, painting and the selection test go through the list control in m_pWndList, and do
// nothing or answer FALSE while it is NULL.
IMPLEMENT_DYNCREATE(CBCGPGridRow, CObject)

CBCGPGridRow::CBCGPGridRow(int nColumnsNum, DWORD_PTR dwData, int nHeight)
    : m_dwData(dwData), m_nHeight(nHeight), m_nIdRow(-1), m_pWndList(NULL), m_Rect(0, 0, 0, 0) {
    for (int i = 0; i < nColumnsNum; ++i) AddItem(new CBCGPGridItem());
}

CBCGPGridRow::~CBCGPGridRow() {
    for (CBCGPGridItem* p : m_arrRowItems) delete p;
}

CBCGPGridItem* CBCGPGridRow::GetItem(int nColumn) const {
    return nColumn >= 0 && nColumn < (int)m_arrRowItems.size() ? m_arrRowItems[nColumn] : NULL;
}

// Takes ownership. The next free index becomes the column id, so the third cell added gets id 2.
void CBCGPGridRow::AddItem(CBCGPGridItem* pItem) {
    ASSERT(pItem);
    pItem->m_pGridRow = this;
    pItem->m_nIdColumn = (int)m_arrRowItems.size();
    m_arrRowItems.push_back(pItem);
}

BOOL CBCGPGridRow::ReplaceItem(int nColumn, CBCGPGridItem* pItem, BOOL bRedraw) {
    // Tested before the old cell is deleted: on FALSE the row is unchanged and pItem still belongs
    // to the caller.
    if (nColumn < 0 || nColumn >= (int)m_arrRowItems.size() || !pItem) return FALSE;
    delete m_arrRowItems[nColumn];
    pItem->m_pGridRow = this;
    pItem->m_nIdColumn = nColumn;
    m_arrRowItems[nColumn] = pItem;
    if (bRedraw) Redraw();
    return TRUE;
}

// FALSE asks for less than a full row: one range that touches it is enough.
BOOL CBCGPGridRow::IsSelected() const { return m_pWndList && m_pWndList->IsRowSelected(m_nIdRow, FALSE); }

BOOL CBCGPGridRow::IsInPlaceEditing() const {
    for (CBCGPGridItem* p : m_arrRowItems)
        if (p->m_bInPlaceEdit) return TRUE;
    return FALSE;
}

CWnd* CBCGPGridRow::GetInPlaceWnd() const {
    for (CBCGPGridItem* p : m_arrRowItems)
        if (p->m_bInPlaceEdit) return p->m_pWndInPlace;
    return NULL;
}

void CBCGPGridRow::Redraw() {
    if (m_pWndList && m_pWndList->GetSafeHwnd() && !m_Rect.IsRectEmpty()) {
        m_pWndList->InvalidateRect(m_Rect, FALSE);
        // Paints at once instead of waiting for the next paint message.
        if (!m_pWndList->IsNoUpdateWindow()) m_pWndList->UpdateWindow();
    }
}

BOOL CBCGPGridRow::OnDblClick(CPoint) { return FALSE; }

void CBCGPGridRow::OnDrawItems(CDC* pDC, CRect rect) {
    if (m_pWndList) m_pWndList->OnDrawRow(pDC, this, rect);
}
