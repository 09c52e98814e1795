// CBCGPListCtrl and CBCGPHeaderCtrl over the comctl32 list view and header.
#include "BCGPInternal.h"
#include <vector>

// ---- CBCGPHeaderCtrl -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CBCGPHeaderCtrl, CHeaderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBCGPHeaderCtrl::CBCGPHeaderCtrl() : m_bMultipleSort(FALSE) {}

// Only the dark theme is painted here; in other themes the control erases itself. Returning TRUE
// reports the background as done, so nothing is erased over the fill.
BOOL CBCGPHeaderCtrl::OnEraseBkgnd(CDC* pDC) {
    CBCGPVisualManager* vm = bcgp::VM();
    if (!vm->IsDarkTheme()) return CHeaderCtrl::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    vm->OnFillHeaderItem(pDC, rc, FALSE, FALSE);
    return TRUE;
}

// Called once per drawing stage. In the dark theme, prepaint fills the whole header and asks for
// the item and postpaint stages, each item is then drawn completely here, and postpaint covers
// what lies beyond the items. In other themes the default result leaves all drawing to the
// control.
void CBCGPHeaderCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMCUSTOMDRAW* cd = (NMCUSTOMDRAW*)pNMHDR;
    CBCGPVisualManager* vm = bcgp::VM();
    *pResult = CDRF_DODEFAULT;
    if (!vm->IsDarkTheme()) return;
    CDC* pDC = CDC::FromHandle(cd->hdc);
    if (cd->dwDrawStage == CDDS_PREPAINT) {
        CRect rc;
        GetClientRect(&rc);
        vm->OnFillHeaderItem(pDC, rc, FALSE, FALSE);
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return;
    }
    if (cd->dwDrawStage == CDDS_POSTPAINT) {
        // The part right of the last column.
        int n = (int)::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0);
        // The largest right edge is searched for, since reordered columns can put an item other
        // than the last index at the far right.
        int right = 0;
        for (int i = 0; i < n; ++i) {
            RECT ri = {};
            if (::SendMessageW(m_hWnd, HDM_GETITEMRECT, i, (LPARAM)&ri)) right = std::max(right, (int)ri.right);
        }
        CRect rc;
        GetClientRect(&rc);
        rc.left = right;
        if (!rc.IsRectEmpty()) vm->OnFillHeaderItem(pDC, rc, FALSE, FALSE);
        return;
    }
    if (cd->dwDrawStage != CDDS_ITEMPREPAINT) return;
    int item = (int)cd->dwItemSpec;
    CRect rect = cd->rc;
    vm->OnFillHeaderItem(pDC, rect, (cd->uItemState & CDIS_SELECTED) != 0, (cd->uItemState & CDIS_HOT) != 0);
    // If the item cannot be read, the text stays empty and the format stays 0, which draws as left
    // aligned without an arrow.
    wchar_t text[260] = {};
    HDITEMW hdi = {};
    hdi.mask = HDI_TEXT | HDI_FORMAT;
    hdi.pszText = text;
    hdi.cchTextMax = 259;
    ::SendMessageW(m_hWnd, HDM_GETITEMW, item, (LPARAM)&hdi);
    CRect rt = rect;
    rt.DeflateRect(6, 0);
    BOOL bSort = (hdi.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    // Keeps the text clear of the arrow. For an item whose right edge is 100, the text ends at 100
    // - 6 - 14 = 80 and the arrow box spans 84 to 96.
    if (bSort) rt.right -= 14;
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) fmt |= DT_RIGHT;
    else if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) fmt |= DT_CENTER;
    ::SetBkMode(cd->hdc, TRANSPARENT);
    ::SetTextColor(cd->hdc, vm->GetHeaderTextColor());
    HGDIOBJ old = ::SelectObject(cd->hdc, bcgp::WindowFont(m_hWnd));
    ::DrawTextW(cd->hdc, text, -1, &rt, fmt);
    ::SelectObject(cd->hdc, old);
    if (bSort) {
        CRect ra(rect.right - 16, rect.top, rect.right - 4, rect.bottom);
        CBCGPMenuImages::Draw(pDC, (hdi.fmt & HDF_SORTUP) ? CBCGPMenuImages::IdArrowUp : CBCGPMenuImages::IdArrowDown, ra,
                              CBCGPMenuImages::ImageTheme);
    }
    *pResult = CDRF_SKIPDEFAULT;
}

// Copies the column states into the header items' own sort flags. OnCustomDraw reads those flags
// for the dark theme and the control uses them for its own drawing, so every change to the map
// must be followed by this call.
void CBCGPHeaderCtrl::ApplyMarks() {
    if (!GetSafeHwnd()) return;
    int n = (int)::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        HDITEMW hdi = {};
        hdi.mask = HDI_FORMAT;
        ::SendMessageW(m_hWnd, HDM_GETITEMW, i, (LPARAM)&hdi);
        int fmt = hdi.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        int st = GetColumnState(i);
        if (st > 0) fmt |= HDF_SORTUP;
        else if (st < 0) fmt |= HDF_SORTDOWN;
        // Writing only a changed format spares the header needless updates.
        if (fmt != hdi.fmt) {
            hdi.fmt = fmt;
            ::SendMessageW(m_hWnd, HDM_SETITEMW, i, (LPARAM)&hdi);
        }
    }
}

// A new sort replaces the old ones unless bAdd is set and multiple sorting is on. A negative
// column adds no entry, so without bAdd it simply clears the marks.
void CBCGPHeaderCtrl::SetSortColumn(int iColumn, BOOL bAscending, BOOL bAdd) {
    if (!bAdd || !m_bMultipleSort) m_mapColumnsStatus.clear();
    if (iColumn >= 0) m_mapColumnsStatus[iColumn] = bAscending ? 1 : -1;
    ApplyMarks();
}

void CBCGPHeaderCtrl::RemoveSortColumn(int iColumn) {
    m_mapColumnsStatus.erase(iColumn);
    ApplyMarks();
}

void CBCGPHeaderCtrl::RemoveAllSortColumns() {
    m_mapColumnsStatus.clear();
    ApplyMarks();
}

// Reports the first entry of the map, or -1 when no column is sorted; GetColumnState answers for a
// particular column.
int CBCGPHeaderCtrl::GetSortColumn() const { return m_mapColumnsStatus.empty() ? -1 : m_mapColumnsStatus.begin()->first; }

BOOL CBCGPHeaderCtrl::IsAscending() const { return m_mapColumnsStatus.empty() || m_mapColumnsStatus.begin()->second > 0; }

// 1 means ascending, -1 descending and 0 not sorted; ApplyMarks relies on the sign.
int CBCGPHeaderCtrl::GetColumnState(int iColumn) const {
    auto it = m_mapColumnsStatus.find(iColumn);
    return it == m_mapColumnsStatus.end() ? 0 : it->second;
}

// ---- CBCGPListCtrl ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CBCGPListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
END_MESSAGE_MAP()

CBCGPListCtrl::CBCGPListCtrl()
    : m_bMarkSortedColumn(FALSE), m_bOptimizedErase(FALSE), m_clrSortedColumn((COLORREF)-1), m_hOldFont(NULL),
      m_iSortedColumn(-1), m_bAscending(TRUE) {}

CBCGPListCtrl::~CBCGPListCtrl() {}

// Runs from both PreSubclassWindow and OnCreate, so it must bear being called twice. The header is
// attached at whichever call first finds it.
void CBCGPListCtrl::InitList() {
    HWND hHeader = (HWND)::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0);
    // A header window that already has a permanent CWnd, ours or another, must not be subclassed
    // again, because MFC allows one such object per window handle.
    if (hHeader && !m_wndHeader.GetSafeHwnd() && CWnd::FromHandlePermanent(hHeader) == NULL)
        m_wndHeader.SubclassWindow(hHeader);
    ApplyThemeColors();
}

// Pushes the theme's colours into the control and records the theme generation they belong to. The
// painting handlers compare that number to notice that the colours are out of date.
void CBCGPListCtrl::ApplyThemeColors() {
    if (!m_hWnd) return;
    CBCGPVisualManager* vm = bcgp::VM();
    ::SendMessageW(m_hWnd, LVM_SETBKCOLOR, 0, vm->GetWindowColor());
    ::SendMessageW(m_hWnd, LVM_SETTEXTBKCOLOR, 0, vm->GetWindowColor());
    ::SendMessageW(m_hWnd, LVM_SETTEXTCOLOR, 0, vm->GetWindowTextColor());
    m_clrSortedColumn = vm->GetSortedColumnBackColor();
    m_nThemeGeneration = CBCGPVisualManager::GetThemeGeneration();
}

void CBCGPListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    InitList();
}

// Covers lists created in code, where the header may not exist yet when PreSubclassWindow runs. A
// list attached to an existing window gets no WM_CREATE and depends on PreSubclassWindow alone.
int CBCGPListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    InitList();
    return 0;
}

// Detaches the header while its window still exists, and only if m_wndHeader is still the object
// MFC has on record for that handle.
void CBCGPListCtrl::OnDestroy() {
    if (m_wndHeader.GetSafeHwnd() && CWnd::FromHandlePermanent(m_wndHeader.GetSafeHwnd()) == &m_wndHeader)
        m_wndHeader.UnsubclassWindow();
    CListCtrl::OnDestroy();
}

LRESULT CBCGPListCtrl::OnChangeVisualManager(WPARAM, LPARAM) {
    ApplyThemeColors();
    // RDW_ALLCHILDREN takes the header along and RDW_FRAME the border, neither of which a plain
    // Invalidate would repaint.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return 0;
}

void CBCGPListCtrl::EnableMarkSortedColumn(BOOL bMark, BOOL bRedraw) {
    m_bMarkSortedColumn = bMark;
    if (bRedraw && GetSafeHwnd()) Invalidate();
}

// The list keeps its own copy of the latest column for cell colouring, while the header keeps the
// full set for the arrows. The rows need repainting only when the sorted column is tinted.
void CBCGPListCtrl::SetSortColumn(int iColumn, BOOL bAscending, BOOL bAdd) {
    m_iSortedColumn = iColumn;
    m_bAscending = bAscending;
    if (m_wndHeader.GetSafeHwnd()) m_wndHeader.SetSortColumn(iColumn, bAscending, bAdd);
    if (GetSafeHwnd() && m_bMarkSortedColumn) Invalidate();
}

void CBCGPListCtrl::RemoveSortColumn(int iColumn) {
    if (m_iSortedColumn == iColumn) m_iSortedColumn = -1;
    if (m_wndHeader.GetSafeHwnd()) m_wndHeader.RemoveSortColumn(iColumn);
    if (GetSafeHwnd()) Invalidate();
}

namespace {
// Text beyond 1023 characters is cut off, so Sort does not see differences past that point.
CString ItemText(HWND hList, int item, int sub) {
    wchar_t buf[1024] = {};
    LVITEMW lv = {};
    lv.iSubItem = sub;
    lv.pszText = buf;
    lv.cchTextMax = 1024;
    ::SendMessageW(hList, LVM_GETITEMTEXTW, item, (LPARAM)&lv);
    return CString(buf);
}
LPARAM ItemData(HWND hList, int item) {
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    ::SendMessageW(hList, LVM_GETITEMW, 0, (LPARAM)&lv);
    return lv.lParam;
}
void SetItemDataRaw(HWND hList, int item, LPARAM data) {
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = data;
    ::SendMessageW(hList, LVM_SETITEMW, 0, (LPARAM)&lv);
}
} // namespace

// Lives on the stack of Sort for the length of one sort. Both vectors are indexed by a row's
// position before sorting.
struct CBCGPListCtrl::SortContext {
    CBCGPListCtrl* list;
    int column;
    BOOL ascending;
    std::vector<LPARAM> data;
    std::vector<CString> texts;
    // Original positions of the pair being compared, set by CompareRows for OnCompareItems; -1
    // until the first comparison.
    int i1 = -1, i2 = -1;
};

// The list view passes the rows' item data, which Sort has replaced by original row numbers. They
// are turned back into the real item data before OnCompareItems is called, so an override sees the
// values the rows normally carry. Descending order just negates the result.
int CALLBACK CBCGPListCtrl::CompareRows(LPARAM l1, LPARAM l2, LPARAM ctx) {
    SortContext* sc = (SortContext*)ctx;
    sc->i1 = (int)l1;
    sc->i2 = (int)l2;
    int r = sc->list->OnCompareItems(sc->data[(size_t)l1], sc->data[(size_t)l2], sc->column);
    return sc->ascending ? r : -r;
}

// Default comparison, by text and ignoring case. It takes the rows from m_pSort and not from its
// arguments, so outside a running Sort it returns 0.
int CBCGPListCtrl::OnCompareItems(LPARAM, LPARAM, int) {
    // The texts of the two rows being compared, taken before the sort began.
    if (!m_pSort || m_pSort->i1 < 0 || m_pSort->i2 < 0) return 0;
    return m_pSort->texts[(size_t)m_pSort->i1].CompareNoCase(m_pSort->texts[(size_t)m_pSort->i2]);
}

// Marks the column, swaps each row's item data for its index, sorts, then puts the data back.
// While the rows are being compared, reading item data from the control yields an index, so
// comparisons must use the values passed to them. With fewer than two rows only the mark changes.
void CBCGPListCtrl::Sort(int iColumn, BOOL bAscending, BOOL bAdd) {
    SetSortColumn(iColumn, bAscending, bAdd);
    int n = (int)::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0);
    if (n < 2) return;
    SortContext sc;
    sc.list = this;
    sc.column = iColumn;
    sc.ascending = bAscending;
    // Each row carries its original index while the rows are compared; its own data comes back afterwards.
    for (int i = 0; i < n; ++i) {
        sc.data.push_back(ItemData(m_hWnd, i));
        sc.texts.push_back(ItemText(m_hWnd, i, iColumn));
        SetItemDataRaw(m_hWnd, i, i);
    }
    m_pSort = &sc;
    ::SendMessageW(m_hWnd, LVM_SORTITEMS, (WPARAM)&sc, (LPARAM)CompareRows);
    m_pSort = NULL;
    // Each row still holds its old index, which leads back to its data. If rows with data 70, 50
    // and 60 end up in the order 1, 2, 0, they get 50, 60 and 70.
    for (int i = 0; i < n; ++i) SetItemDataRaw(m_hWnd, i, sc.data[(size_t)ItemData(m_hWnd, i)]);
}

COLORREF CBCGPListCtrl::OnGetCellTextColor(int, int) {
    return (COLORREF)::SendMessageW(m_hWnd, LVM_GETTEXTCOLOR, 0, 0);
}

// The tint applies only when marking is on and the theme supplied a colour; other cells use the
// list's text background.
COLORREF CBCGPListCtrl::OnGetCellBkColor(int, int nColum) {
    if (m_bMarkSortedColumn && nColum == m_iSortedColumn && m_clrSortedColumn != (COLORREF)-1) return m_clrSortedColumn;
    return (COLORREF)::SendMessageW(m_hWnd, LVM_GETTEXTBKCOLOR, 0, 0);
}

// NULL keeps the font already selected. An override that returns a font keeps ownership of it, as
// OnCustomDraw only selects it.
HFONT CBCGPListCtrl::OnGetCellFont(int, int, DWORD) { return NULL; }

// Each stage asks for the next finer one, from list to row to cell, and the OnGetCell methods are
// consulted at cell level. Without those requests they would not be called.
void CBCGPListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVCUSTOMDRAW* cd = (NMLVCUSTOMDRAW*)pNMHDR;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Catches a theme change that this list was not told about by message; the repaint brings
        // areas already drawn into line.
        if (m_nThemeGeneration != CBCGPVisualManager::GetThemeGeneration()) {
            ApplyThemeColors();
            Invalidate();
        }
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int row = (int)cd->nmcd.dwItemSpec, col = cd->iSubItem;
        COLORREF text = OnGetCellTextColor(row, col);
        COLORREF back = OnGetCellBkColor(row, col);
        // A value of -1 leaves the colour already in the structure.
        if (text != (COLORREF)-1) cd->clrText = text;
        if (back != (COLORREF)-1) cd->clrTextBk = back;
        HFONT font = OnGetCellFont(row, col, (DWORD)cd->nmcd.lItemlParam);
        *pResult = CDRF_NEWFONT;
        if (font) {
            // The previous font is kept until the cell's postpaint stage, which is requested only
            // when a font was swapped.
            m_hOldFont = (HFONT)::SelectObject(cd->nmcd.hdc, font);
            *pResult |= CDRF_NOTIFYPOSTPAINT;
        }
        break;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        if (m_hOldFont) {
            ::SelectObject(cd->nmcd.hdc, m_hOldFont);
            m_hOldFont = NULL;
        }
        *pResult = CDRF_DODEFAULT;
        break;
    default:
        *pResult = CDRF_DODEFAULT;
        break;
    }
}

// The optimized erase fills only what neither the rows nor the header will paint, which reduces
// flicker. It needs report view, where rows form one solid block; other views and an empty list
// take the default path.
BOOL CBCGPListCtrl::OnEraseBkgnd(CDC* pDC) {
    if (m_nThemeGeneration != CBCGPVisualManager::GetThemeGeneration()) ApplyThemeColors();
    int count = (int)::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0);
    if (!m_bOptimizedErase || count == 0 || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return CListCtrl::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    HRGN rgn = ::CreateRectRgnIndirect(&rc);
    int top = (int)::SendMessageW(m_hWnd, LVM_GETTOPINDEX, 0, 0);
    int per = (int)::SendMessageW(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0);
    // One row past the full page takes in a partly visible last row. With 100 items, top 10 and 20
    // per page, it is row 30; with 25 items it stops at 24.
    int last = std::min(count - 1, top + per);
    RECT r1 = {LVIR_BOUNDS, 0, 0, 0}, r2 = {LVIR_BOUNDS, 0, 0, 0};
    if (::SendMessageW(m_hWnd, LVM_GETITEMRECT, top, (LPARAM)&r1) &&
        ::SendMessageW(m_hWnd, LVM_GETITEMRECT, last, (LPARAM)&r2)) {
        // Joins the top edge of the first visible row to the bottom edge of the last, giving one
        // rectangle for all rows between them.
        RECT items = {r1.left, r1.top, r1.right, r2.bottom};
        HRGN ri = ::CreateRectRgnIndirect(&items);
        ::CombineRgn(rgn, rgn, ri, RGN_DIFF);
        ::DeleteObject(ri);
    }
    if (m_wndHeader.GetSafeHwnd() && m_wndHeader.IsWindowVisible()) {
        CRect rh;
        m_wndHeader.GetWindowRect(&rh);
        ScreenToClient(&rh);
        HRGN rr = ::CreateRectRgnIndirect(&rh);
        ::CombineRgn(rgn, rgn, rr, RGN_DIFF);
        ::DeleteObject(rr);
    }
    HBRUSH br = ::CreateSolidBrush((COLORREF)::SendMessageW(m_hWnd, LVM_GETBKCOLOR, 0, 0));
    ::FillRgn(pDC->GetSafeHdc(), rgn, br);
    ::DeleteObject(br);
    ::DeleteObject(rgn);
    return TRUE;
}
