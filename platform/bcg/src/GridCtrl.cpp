// The grid window: creation, columns, rows and virtual mode, fonts, colours, theme and scale.
#include "GridInternal.h"
#include <algorithm>
#include <cmath>

// Builds the grid window and keeps its state: columns, rows, fonts, colours, scale and sort marks.
// Setters store a value, refresh what derives from it (UpdateColors for colours, UpdateFonts for
// the row height) and then call AdjustLayout or invalidate. Rows live either in m_arrRows, owned
// by the grid, or in virtual mode in m_mapVirtualRows, a cache filled cell by cell through the
// callback. Column indices are positions in m_arrColumns; m_arrOrder maps screen positions to
// them, so inserting or deleting a column has to renumber the order, the sort list, the selection
// and the cells together.
IMPLEMENT_DYNCREATE(CBCGPGridCtrl, CBCGPWnd)

BOOL CBCGPGridCtrl::m_bUseSystemFont = TRUE;

// Posted by a grid to itself after a scroll: its scroll bars follow the rows once the queue is empty.
static UINT s_msgUpdateScrollBars = ::RegisterWindowMessageW(L"BCGPGrid.UpdateScrollBars");

// Registered messages get their numbers at run time, so those entries refer to variables and
// cannot use ON_MESSAGE with a constant.
BEGIN_MESSAGE_MAP(CBCGPGridCtrl, CBCGPWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, OnChangeVisualManager)
    ON_REGISTERED_MESSAGE(s_msgUpdateScrollBars, OnUpdateScrollBars)
END_MESSAGE_MAP()

CBCGPGridCtrl::CBCGPGridCtrl()
    : m_bMultipleSort(FALSE),
      m_bVirtualMode(FALSE),
      m_pfnCallback(NULL),
      m_lParamCallback(0),
      m_nVirtualRows(0),
      m_bRebuildTerminalItems(FALSE),
      m_bSelBorderSet(FALSE),
      m_nRowHeight(18),
      m_nBaseRowHeight(18),
      m_nVertScrollOffset(0),
      m_nHorzScrollOffset(0),
      m_nVertScrollTotal(0),
      m_nHorzScrollTotal(0),
      m_bScrollByRows(TRUE),
      m_bNoUpdateWindow(FALSE),
      m_bInAdjustLayout(FALSE),
      m_bMeasuringAutoWidth(FALSE),
      m_nDpi(96),
      m_bVisualManagerTheme(FALSE),
      m_bVMHeader(FALSE),
      m_bVMSelection(FALSE),
      m_clrCustomBack((COLORREF)-1),
      m_clrCustomText((COLORREF)-1),
      m_clrCustomGroupBack((COLORREF)-1),
      m_clrCustomGroupText((COLORREF)-1),
      m_clrCustomLeftOffset((COLORREF)-1),
      m_clrCustomLine((COLORREF)-1),
      m_nThemeGeneration(0),
      m_bAlternateRows(FALSE),
      m_bGridLines(FALSE),
      m_bMarkSortedColumn(FALSE),
      m_bWholeRowSel(FALSE),
      m_bSingleSel(FALSE),
      m_bReadOnly(FALSE),
      m_bDragSelection(TRUE),
      m_bInvertSelOnCtrl(TRUE),
      m_bValueTips(TRUE),
      m_bHeader(TRUE),
      m_dwHeaderFlags(BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT),
      m_bRowHeader(FALSE),
      m_nRowHeaderWidth(0),
      m_hFont(NULL),
      m_pImages(NULL),
      m_sizeImage(0, 0),
      m_dblScale(1.0),
      m_dblScaleMin(0.5),
      m_dblScaleMax(4.0),
      m_track(TrackNone),
      m_nTrackColumn(-1),
      m_nTrackStartWidth(0),
      m_nDropPos(-1),
      m_nHotHeader(-1),
      m_pEditItem(NULL),
      m_dwEndEditReason(EndEdit_NoReason),
      m_bInEndEdit(FALSE),
      m_bFilterBar(FALSE),
      m_clrFilterBack((COLORREF)-1),
      m_clrFilterText((COLORREF)-1),
      m_nFocusedFilter(-1),
      m_sizeBuffer(0, 0),
      m_nPlacedFirst(-1),
      m_nPlacedLast(-1) {
    // Colours are resolved before any window exists, so GetBkColor and GetTextColor return real
    // values as soon as the object is constructed. The custom colours are still -1 here, which
    // means "not set".
    UpdateColors();
}

// The window is destroyed while this class is still whole, so OnDestroy and PostNcDestroy above
// the base class still run. RemoveAll then finds the rows already gone and the handle empty, and
// skips the layout; for a grid that never had a window it does the freeing itself.
CBCGPGridCtrl::~CBCGPGridCtrl() {
    if (GetSafeHwnd()) DestroyWindow();
    RemoveAll();
    DropImageCache();
}

BOOL CBCGPGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    CString cls = globalData.RegisterWindowClass(_T("BCGPGridCtrl"));
    return CWnd::Create(cls, _T(""), dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

int CBCGPGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CBCGPWnd::OnCreate(lpCreateStruct) == -1) return -1;
    InitGrid();
    return 0;
}

// The DPI comes first because the fonts and margins are scaled by it, and the layout comes last
// because it needs the row height from UpdateFonts. The scroll bars start with an empty rectangle
// and without WS_VISIBLE.
void CBCGPGridCtrl::InitGrid() {
    m_nDpi = globalData.GetDPI();
    EnableActiveAccessibility();
    m_wndScrollVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, 1);
    m_wndScrollHorz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, 2);
    // The full-value tip is a tracking tooltip, shown and moved by the grid itself.
    if (m_wndValueTip.Create(this, TTS_NOPREFIX)) {
        TOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        // TTF_TRACK leaves showing and hiding to the grid, TTF_ABSOLUTE puts the tip exactly where
        // the grid says, and TTF_TRANSPARENT passes mouse messages on the tip to the window below.
        // Without TTF_IDISHWND, uId is a plain number, so later messages must name the tool with
        // the same hwnd and uId 1.
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
        ti.hwnd = m_hWnd;
        ti.uId = 1;
        ti.lpszText = const_cast<LPWSTR>(L"");
        ::SendMessageW(m_wndValueTip.m_hWnd, TTM_ADDTOOLW, 0, (LPARAM)&ti);
        ::SendMessageW(m_wndValueTip.m_hWnd, TTM_SETMAXTIPWIDTH, 0, 800);
    }
    UpdateFonts();
    UpdateColors();
    AdjustLayout();
}

// WM_DESTROY reaches the parent before its children are destroyed, so the cell editor, filter
// controls and tip are closed here while their windows still exist.
void CBCGPGridCtrl::OnDestroy() {
    EndEditItem(FALSE);
    DestroyFilterBar();
    HideValueTip();
    CBCGPWnd::OnDestroy();
}

void CBCGPGridCtrl::PostNcDestroy() {
    // The rows go with the window; the object itself stays for its owner (a derived grid may delete it).
    RemoveAll();
    // The bitmap and its recorded size are reset together, so the size never describes a bitmap
    // that is gone. The grid object can outlive its window.
    m_bmpBuffer.DeleteObject();
    m_sizeBuffer = CSize(0, 0);
    CBCGPWnd::PostNcDestroy();
}

// ---- look ------------------------------------------------------------------------------------------------

void CBCGPGridCtrl::SetVisualManagerColorTheme(BOOL bSet, BOOL bRedraw, BOOL bHeader, BOOL bSelection) {
    // The header and selection flags only count together with bSet: turning the theme off clears
    // both, whatever the caller passes for them.
    m_bVisualManagerTheme = bSet;
    m_bVMHeader = bSet && bHeader;
    m_bVMSelection = bSet && bSelection;
    UpdateColors();
    if (bRedraw && GetSafeHwnd()) Invalidate();
}

// Passing -1 for a colour removes the custom value, and UpdateColors falls back to the theme or
// system colour for it.
void CBCGPGridCtrl::SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground,
                                    COLORREF clrGroupText, COLORREF clrLeftOffset, COLORREF clrLine) {
    m_clrCustomBack = clrBackground;
    m_clrCustomText = clrText;
    m_clrCustomGroupBack = clrGroupBackground;
    m_clrCustomGroupText = clrGroupText;
    m_clrCustomLeftOffset = clrLeftOffset;
    m_clrCustomLine = clrLine;
    UpdateColors();
    if (GetSafeHwnd()) Invalidate();
}

void CBCGPGridCtrl::GetCustomColors(COLORREF& clrBackground, COLORREF& clrText, COLORREF& clrGroupBackground,
                                    COLORREF& clrGroupText, COLORREF& clrLeftOffset, COLORREF& clrLine) const {
    clrBackground = m_clrCustomBack;
    clrText = m_clrCustomText;
    clrGroupBackground = m_clrCustomGroupBack;
    clrGroupText = m_clrCustomGroupText;
    clrLeftOffset = m_clrCustomLeftOffset;
    clrLine = m_clrCustomLine;
}

COLORREF CBCGPGridCtrl::GetBkColor() const { return m_clrBack; }
COLORREF CBCGPGridCtrl::GetTextColor() const { return m_clrText; }

// Each main colour is chosen in the order custom value, visual manager, system colour. The line,
// alternate row and unthemed sorted column colours are mixed from the background and text just
// chosen, so those two must be resolved first. For example, a custom background with no custom
// line colour still changes the grid lines.
void CBCGPGridCtrl::UpdateColors() {
    CBCGPVisualManager* vm = bcgp::VM();
    m_nThemeGeneration = CBCGPVisualManager::GetThemeGeneration();
    BOOL vmt = m_bVisualManagerTheme;
    m_clrBack = m_clrCustomBack != (COLORREF)-1 ? m_clrCustomBack
                : vmt                           ? vm->GetWindowColor()
                                                : ::GetSysColor(COLOR_WINDOW);
    m_clrText = m_clrCustomText != (COLORREF)-1 ? m_clrCustomText
                : vmt                           ? vm->GetWindowTextColor()
                                                : ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrLine =
        m_clrCustomLine != (COLORREF)-1 ? m_clrCustomLine : CBCGPDrawManager::MixColors(m_clrText, m_clrBack, 0.15);
    // The selection has two colour pairs, one for a grid with the focus and one without. All four
    // come from the same source, so text and fill belong together.
    if (m_bVMSelection) {
        m_clrSelBack = vm->GetHighlightFillColor(TRUE);
        m_clrSelText = vm->GetHighlightTextColor(TRUE);
        m_clrSelBackNoFocus = vm->GetHighlightFillColor(FALSE);
        m_clrSelTextNoFocus = vm->GetHighlightTextColor(FALSE);
    } else {
        m_clrSelBack = ::GetSysColor(COLOR_HIGHLIGHT);
        m_clrSelText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        m_clrSelBackNoFocus = ::GetSysColor(COLOR_BTNFACE);
        m_clrSelTextNoFocus = ::GetSysColor(COLOR_BTNTEXT);
    }
    m_clrSortedColumn =
        vmt ? vm->GetSortedColumnBackColor() : CBCGPDrawManager::MixColors(m_clrBack, RGB(0, 0, 0), 0.96);
    m_clrAltRow = CBCGPDrawManager::MixColors(m_clrBack, m_clrText, 0.95);
    m_clrGrayText = vmt ? globalData.clrGrayedText : ::GetSysColor(COLOR_GRAYTEXT);
    m_clrHeaderText = m_bVMHeader ? vm->GetHeaderTextColor() : ::GetSysColor(COLOR_BTNTEXT);
    // Icons blended over the old colours are not drawn again.
    DropBlendedImages();
}

void CBCGPGridCtrl::OnColorThemeChanged() {
    UpdateColors();
    // The filter controls are windows of their own and hold their own colours, so they are told
    // directly before everything is redrawn. Columns without a live control are skipped.
    for (Column& c : m_arrColumns)
        if (c.pFilterCtrl && c.pFilterCtrl->GetSafeHwnd()) c.pFilterCtrl->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
    if (GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CBCGPGridCtrl::OnChangeVisualManager(WPARAM, LPARAM) {
    OnColorThemeChanged();
    return 0;
}

void CBCGPGridCtrl::OnSysColorChange() {
    CBCGPWnd::OnSysColorChange();
    OnColorThemeChanged();
}

// The DPI is read again before UpdateFonts, which scales the cell padding by it, and the layout
// follows because the row height may have changed.
void CBCGPGridCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CBCGPWnd::OnSettingChange(uFlags, lpszSection);
    m_nDpi = globalData.GetDPI();
    UpdateFonts();
    AdjustLayout();
}

// The cache is dropped before the pointer changes, because its pictures come from the old list.
// Only the pointer is stored, so the caller must keep the list alive while the grid uses it. NULL
// gives an image size of 0 x 0, and UpdateFonts then sets the row height from the text alone.
void CBCGPGridCtrl::SetImageList(CImageList* pImages) {
    DropImageCache();
    m_pImages = pImages;
    m_sizeImage = CSize(0, 0);
    if (pImages && pImages->GetSafeHandle()) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(pImages->GetSafeHandle(), &cx, &cy);
        m_sizeImage = CSize(cx, cy);
    }
    UpdateFonts();
    AdjustLayout();
}

void CBCGPGridCtrl::EnableHeader(BOOL bEnable, DWORD dwFlags) {
    m_bHeader = bEnable;
    m_dwHeaderFlags = dwFlags;
    AdjustLayout();
}

void CBCGPGridCtrl::EnableRowHeader(BOOL bEnable, int nWidth) {
    m_bRowHeader = bEnable;
    m_nRowHeaderWidth = bEnable ? nWidth : 0;
    AdjustLayout();
}

// ---- fonts -----------------------------------------------------------------------------------------------

HFONT CBCGPGridCtrl::GetDefaultFont() const {
    // The switch is static, so it applies to all grids in the process. The message font is created
    // on first use and then shared by them; callers must not delete the returned handle.
    if (!m_bUseSystemFont) return (HFONT)globalData.fontRegular.GetSafeHandle();
    static HFONT s_hMessageFont = NULL;
    if (!s_hMessageFont) {
        NONCLIENTMETRICSW ncm = {};
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        s_hMessageFont = ::CreateFontIndirectW(&ncm.lfMessageFont);
    }
    return s_hMessageFont;
}

// Returns the scaled font used for measuring text. The unscaled handle is only a fallback for the
// time before UpdateFonts has run.
CFont* CBCGPGridCtrl::GetFont() {
    if (m_fontScaled.GetSafeHandle()) return &m_fontScaled;
    return CFont::FromHandle(m_hFont ? m_hFont : GetDefaultFont());
}

// Derives the scaled font and both row heights from the base font, the scale and the image size.
// It runs after a change to any of these and works without a window, since it measures on the
// screen DC.
void CBCGPGridCtrl::UpdateFonts() {
    HFONT hBase = m_hFont ? m_hFont : GetDefaultFont();
    LOGFONTW lf = {};
    ::GetObjectW(hBase, sizeof(lf), &lf);
    // A height of 0 asks GDI for its default size, and multiplying it by the scale would leave it
    // 0, so a real height is put in first. Negative heights mean character height, and the sign
    // survives the scaling: -12 at scale 1.5 becomes -18.
    if (lf.lfHeight == 0) lf.lfHeight = -ScaleDpi(11);
    lf.lfHeight = (LONG)std::lround(lf.lfHeight * m_dblScale);
    // The old GDI font has to go first, because a CFont can hold only one handle at a time.
    m_fontScaled.DeleteObject();
    m_fontScaled.CreateFontIndirect(&lf);

    HDC hdc = ::GetDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, m_fontScaled.GetSafeHandle());
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(NULL, hdc);
    m_nBaseRowHeight = tm.tmHeight + 2 * ScaleDpi(3);
    // The row fits the taller of text and image. With a text height of 15 and ScaleDpi leaving 3
    // and 1 unchanged, the text needs 15 + 6 = 21; a 24 pixel image needs 26, so the row becomes
    // 26 high.
    m_nRowHeight = std::max(m_nBaseRowHeight, (int)m_sizeImage.cy + 2 * ScaleDpi(1));
    if (GetSafeHwnd()) OnUpdateFilterBarFont();
}

LRESULT CBCGPGridCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // Only the handle is kept, as is usual for WM_SETFONT: the sender still owns the font and must
    // keep it alive. A zero handle brings back the default font.
    m_hFont = (HFONT)wParam;
    UpdateFonts();
    SetRebuildTerminalItems();
    AdjustLayout();
    if (lParam) Invalidate();
    return 0;
}

// Answers with the handle last set through WM_SETFONT, not the scaled copy, so a sender gets back
// its own font. The result is NULL while the default font is in use.
LRESULT CBCGPGridCtrl::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_hFont; }

// ---- scale -----------------------------------------------------------------------------------------------

void CBCGPGridCtrl::SetScalingRange(double dblMin, double dblMax) {
    if (dblMin <= 0 || dblMax < dblMin) return;
    m_dblScaleMin = dblMin;
    m_dblScaleMax = dblMax;
    SetScale(m_dblScale);
}

BOOL CBCGPGridCtrl::SetScale(double dblScale, BOOL bRedraw, CPoint ptCenter) {
    dblScale = std::min(std::max(dblScale, m_dblScaleMin), m_dblScaleMax);
    // Returns FALSE when the clamped scale equals the current one, for example when zooming in
    // further at the maximum, so no fonts are rebuilt and OnScaleChanged is not called.
    if (std::fabs(dblScale - m_dblScale) < 1e-6) return FALSE;
    // The row at the centre point (the first visible row for (0, 0)) keeps its place on the screen.
    int anchorY = ptCenter.y > m_rectList.top ? ptCenter.y - m_rectList.top : 0;
    // The anchor row must be found with the old row height, before UpdateFonts changes it. With
    // height 20, offset 100 and a point 30 below the list top, the row is (100 + 30) / 20 = 6. If
    // the height becomes 40, the new offset is 6 * 40 - 30 = 210, which puts the top of row 6 at
    // 240 - 210 = 30, at the point.
    int anchorRow = m_nRowHeight > 0 ? (m_nVertScrollOffset + anchorY) / m_nRowHeight : 0;
    m_dblScale = dblScale;
    UpdateFonts();
    SetRebuildTerminalItems();
    m_nVertScrollOffset = std::max(0, anchorRow * m_nRowHeight - anchorY);
    AdjustLayout();
    OnScaleChanged();
    if (bRedraw && GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
}

void CBCGPGridCtrl::OnScaleChanged() {}

// ---- virtual mode and rows -------------------------------------------------------------------------------

void CBCGPGridCtrl::EnableVirtualMode(BCGPGRID_CALLBACK pCallback, LPARAM lParam) {
    RemoveAll();
    m_bVirtualMode = pCallback != NULL;
    m_pfnCallback = pCallback;
    m_lParamCallback = lParam;
}

// Also the way to make the grid ask for its data again, since all cached rows are dropped even if
// the count is unchanged. The selection is cleared, but the active cell and the anchor survive
// while their row still exists: with 40 rows, an active row 39 stays and 40 is reset. Negative
// counts become 0.
void CBCGPGridCtrl::SetVirtualRows(int nRowsNum) {
    if (!m_bVirtualMode) return;
    EndEditItem(FALSE);
    FreeVirtualRows();
    m_nVirtualRows = std::max(0, nRowsNum);
    m_lstSel.clear();
    if (m_idActive.m_nRow >= m_nVirtualRows) m_idActive.SetNull();
    if (m_idAnchor.m_nRow >= m_nVirtualRows) m_idAnchor.SetNull();
    AdjustLayout();
}

CBCGPGridRow* CBCGPGridCtrl::CreateRow() { return new CBCGPGridRow(0, 0, m_nRowHeight); }

CBCGPGridRow* CBCGPGridCtrl::CreateRow(int nColumns) {
    CBCGPGridRow* pRow = CreateRow();
    pRow->m_pWndList = this;
    // The row has no index yet, so CreateItem gets -1; AddRow assigns the index later. Until
    // AddRow succeeds, the row belongs to the caller.
    for (int i = 0; i < nColumns; ++i) pRow->AddItem(CreateItem(-1, i));
    return pRow;
}

// A column may name its own cell class. CreateObject can return NULL, and the class may not derive
// from CBCGPGridItem; in both cases the cast gives NULL, the object is deleted (which does nothing
// for NULL) and a plain item is made. The caller therefore always gets a usable cell.
CBCGPGridItem* CBCGPGridCtrl::CreateItem(int, int nColumn) {
    CRuntimeClass* pRTC = GetColumnItemRTC(nColumn);
    if (pRTC && pRTC != RUNTIME_CLASS(CBCGPGridItem)) {
        CObject* pObj = pRTC->CreateObject();
        if (CBCGPGridItem* pItem = dynamic_cast<CBCGPGridItem*>(pObj)) return pItem;
        delete pObj;
    }
    return new CBCGPGridItem();
}

// On success the grid owns the row and deletes it in RemoveRow or RemoveAll. On -1, for a NULL row
// or in virtual mode, ownership stays with the caller. With bRecalcLayout FALSE many rows can be
// added cheaply, but a later AdjustLayout is needed.
int CBCGPGridCtrl::AddRow(CBCGPGridRow* pRow, BOOL bRecalcLayout) {
    if (!pRow || m_bVirtualMode) return -1;
    pRow->m_pWndList = this;
    // The index equals the size before push_back, so m_nIdRow matches the position in m_arrRows;
    // RemoveRow keeps this true by renumbering.
    pRow->m_nIdRow = (int)m_arrRows.size();
    pRow->m_nHeight = m_nRowHeight;
    // Rows made before their columns get the missing cells.
    while (pRow->GetItemCount() < GetColumnCount()) pRow->AddItem(CreateItem(pRow->m_nIdRow, pRow->GetItemCount()));
    m_arrRows.push_back(pRow);
    if (bRecalcLayout) AdjustLayout();
    return pRow->m_nIdRow;
}

BOOL CBCGPGridCtrl::RemoveRow(int nPos, BOOL bRedraw) {
    if (m_bVirtualMode || nPos < 0 || nPos >= (int)m_arrRows.size()) return FALSE;
    // Editing ends before the row is deleted, because m_pEditItem points to a cell inside it.
    if (m_pEditItem && m_pEditItem->m_pGridRow == m_arrRows[nPos]) EndEditItem(FALSE);
    delete m_arrRows[nPos];
    m_arrRows.erase(m_arrRows.begin() + nPos);
    for (int i = nPos; i < (int)m_arrRows.size(); ++i) m_arrRows[i]->m_nIdRow = i;
    // Selection ranges and the placed range hold row numbers, which no longer name the same rows
    // after the renumbering, so they are dropped.
    m_lstSel.clear();
    m_nPlacedFirst = m_nPlacedLast = -1;
    if (m_idActive.m_nRow >= (int)m_arrRows.size()) m_idActive.SetNull();
    AdjustLayout();
    if (bRedraw && GetSafeHwnd()) Invalidate();
    return TRUE;
}

// Frees the rows of both modes but leaves the mode and callback as they are, so a virtual grid
// only needs a new SetVirtualRows. Editing ends first, while the edited cell still exists. A
// second call finds nothing left to free.
void CBCGPGridCtrl::RemoveAll() {
    if (m_pEditItem) EndEditItem(FALSE);
    for (CBCGPGridRow* p : m_arrRows) delete p;
    m_arrRows.clear();
    FreeVirtualRows();
    m_nVirtualRows = 0;
    m_lstSel.clear();
    m_idActive.SetNull();
    m_idAnchor.SetNull();
    m_nPlacedFirst = m_nPlacedLast = -1;
    m_nVertScrollOffset = 0;
    if (GetSafeHwnd()) AdjustLayout();
}

void CBCGPGridCtrl::FreeVirtualRows() {
    if (m_pEditItem && m_bVirtualMode) EndEditItem(FALSE);
    for (auto& kv : m_mapVirtualRows) delete kv.second;
    m_mapVirtualRows.clear();
    // With no cached rows left there is nothing to rebuild, so a pending rebuild request is
    // cancelled.
    m_bRebuildTerminalItems = FALSE;
}

// In virtual mode this finds only rows already made and does not create them, so NULL can also
// mean that a row within the count is not cached. Callers must check the result.
CBCGPGridRow* CBCGPGridCtrl::GetRow(int nPos) const {
    if (m_bVirtualMode) {
        auto it = m_mapVirtualRows.find(nPos);
        return it == m_mapVirtualRows.end() ? NULL : it->second;
    }
    return nPos >= 0 && nPos < (int)m_arrRows.size() ? m_arrRows[nPos] : NULL;
}

int CBCGPGridCtrl::GetRowCount(BOOL) const { return m_bVirtualMode ? m_nVirtualRows : (int)m_arrRows.size(); }

// Asks the callback for one cell and hands the answer to the item. The structure starts with an
// empty variant and image -1, so a callback that fills in nothing yields a cell without value or
// image. The item takes the data even when the callback returns FALSE; the result is just passed
// on.
BOOL CBCGPGridCtrl::OnGetVirtualCell(CBCGPGridItem* pItem, int nRow, int nColumn) {
    if (!m_pfnCallback) return FALSE;
    BCGPGRID_DISPINFO di = {};
    di.item.nRow = nRow;
    di.item.nCol = nColumn;
    ::VariantInit(&di.item.varValue);
    di.item.iImage = -1;
    BOOL bOk = FALSE;
    // If the callback throws, a value it had already stored is released here, since the item has
    // not received it yet. The exception then goes on to the caller.
    try {
        bOk = m_pfnCallback(&di, m_lParamCallback);
    } catch (...) {
        ::VariantClear(&di.item.varValue);
        throw;
    }
    pItem->AttachValue(di.item.varValue);
    pItem->m_iImage = di.item.iImage;
    pItem->m_dwData = di.item.dwData;
    return bOk;
}

// Must be called only for a row that is not cached, because the map entry is overwritten without
// deleting an earlier row.
CBCGPGridRow* CBCGPGridCtrl::MakeVirtualRow(int nRow) {
    CBCGPGridRow* pRow = CreateRow();
    pRow->m_pWndList = this;
    pRow->m_nIdRow = nRow;
    pRow->m_nHeight = m_nRowHeight;
    // The row enters the map before its cells are filled. If the callback throws halfway, the map
    // still owns the row and FreeVirtualRows deletes it, though it has fewer cells than there are
    // columns.
    m_mapVirtualRows[nRow] = pRow;
    for (int c = 0; c < GetColumnCount(); ++c) {
        CBCGPGridItem* pItem = CreateItem(nRow, c);
        pRow->AddItem(pItem);
        OnGetVirtualCell(pItem, nRow, c);
    }
    return pRow;
}

// ---- columns ---------------------------------------------------------------------------------------------

int CBCGPGridCtrl::InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage, BOOL) {
    EndEditItem(FALSE);
    int n = GetColumnCount();
    // A position outside 0 to n appends the column, and the position really used is returned.
    if (nPos < 0 || nPos > n) nPos = n;
    Column c;
    c.strName = lpszColumn ? lpszColumn : _T("");
    c.nBaseWidth = std::max(0, nWidth);
    c.iImage = iImage;
    // The filter bar has one control for each column, so it is taken down before the indices move
    // and set up again afterwards with the same prompt and colours.
    BOOL bFilter = m_bFilterBar;
    if (bFilter) DestroyFilterBar();
    m_arrColumns.insert(m_arrColumns.begin() + nPos, c);
    // Indices at or after nPos move up; the new column is shown just before the column it was inserted
    // before (at the end when it was inserted last).
    for (int& idx : m_arrOrder)
        if (idx >= nPos) ++idx;
    // The old column at nPos now has index nPos + 1. With the order 2, 0, 1 and an insert at 1,
    // the shift gives 3, 0, 2 and the new column goes before the 2: 3, 0, 1, 2. When nPos is the
    // end, no such index exists, find returns end() and the column is appended.
    auto before = std::find(m_arrOrder.begin(), m_arrOrder.end(), nPos + 1);
    m_arrOrder.insert(before, nPos);
    // Ranges of whole rows take the new column in too.
    for (CBCGPGridRange& r : m_lstSel)
        if (r.m_nLeftColumn <= 0 && r.m_nRightColumn == n - 1) r.m_nRightColumn = n;
    for (auto& s : m_arrSort)
        if (s.first >= nPos) ++s.first;
    // Existing rows get a new cell at the same index, and the cells are renumbered so that
    // m_nIdColumn matches the position. In virtual mode m_arrRows is empty; cached rows are left
    // to the rebuild requested below.
    for (CBCGPGridRow* pRow : m_arrRows) {
        CBCGPGridItem* pItem = CreateItem(pRow->m_nIdRow, nPos);
        pItem->m_pGridRow = pRow;
        pRow->m_arrRowItems.insert(pRow->m_arrRowItems.begin() + nPos, pItem);
        for (int i = 0; i < pRow->GetItemCount(); ++i) pRow->m_arrRowItems[i]->m_nIdColumn = i;
    }
    SetRebuildTerminalItems();
    if (bFilter) EnableFilterBar(TRUE, m_strFilterPrompt, m_clrFilterBack, m_clrFilterText);
    AdjustLayout();
    return nPos;
}

BOOL CBCGPGridCtrl::DeleteColumn(int nColumn) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
    // The old count is kept because a range counts as whole rows only if it reached the last
    // column before the deletion.
    const int nOld = GetColumnCount();
    EndEditItem(FALSE);
    BOOL bFilter = m_bFilterBar;
    if (bFilter) DestroyFilterBar();
    m_arrColumns.erase(m_arrColumns.begin() + nColumn);
    // The deleted index is removed before the higher ones move down; otherwise its neighbour would
    // take the same number and be removed too. Deleting column 0 from the order 2, 0, 1 leaves 2,
    // 1 and then 1, 0.
    m_arrOrder.erase(std::remove(m_arrOrder.begin(), m_arrOrder.end(), nColumn), m_arrOrder.end());
    for (int& idx : m_arrOrder)
        if (idx > nColumn) --idx;
    // The sort list follows the same rule: remove the entry first, then shift the higher indices.
    RemoveSortColumn(nColumn);
    for (auto& s : m_arrSort)
        if (s.first > nColumn) --s.first;
    for (CBCGPGridRow* pRow : m_arrRows) {
        if (nColumn < pRow->GetItemCount()) {
            delete pRow->m_arrRowItems[nColumn];
            pRow->m_arrRowItems.erase(pRow->m_arrRowItems.begin() + nColumn);
        }
        for (int i = 0; i < pRow->GetItemCount(); ++i) pRow->m_arrRowItems[i]->m_nIdColumn = i;
    }
    if (m_idActive.m_nColumn >= GetColumnCount()) m_idActive.m_nColumn = GetColumnCount() - 1;
    // Ranges of whole rows stay selected without the column (as they take in an inserted one); ranges of
    // cells are dropped.
    std::vector<CBCGPGridRange> kept;
    for (CBCGPGridRange r : m_lstSel) {
        if (r.m_nLeftColumn > 0 || r.m_nRightColumn != nOld - 1) continue;
        // When the last column goes, the range becomes -1 to -1 and keeps only its rows.
        // InsertColumn accepts a left edge of -1 too, so such a range counts as whole rows again
        // once a column is added.
        r.m_nLeftColumn = GetColumnCount() ? 0 : -1;
        r.m_nRightColumn = GetColumnCount() - 1;
        kept.push_back(r);
    }
    m_lstSel.swap(kept);
    SetRebuildTerminalItems();
    if (bFilter) EnableFilterBar(TRUE, m_strFilterPrompt, m_clrFilterBack, m_clrFilterText);
    AdjustLayout();
    return TRUE;
}

// Deleting from the end means no remaining column has to be renumbered.
void CBCGPGridCtrl::DeleteAllColumns() {
    while (GetColumnCount() > 0) DeleteColumn(GetColumnCount() - 1);
}

CString CBCGPGridCtrl::GetColumnName(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].strName : CString();
}

void CBCGPGridCtrl::SetColumnName(int nColumn, LPCTSTR lpszName) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return;
    m_arrColumns[nColumn].strName = lpszName;
    if (GetSafeHwnd()) InvalidateRect(m_rectHeader, FALSE);
}

// Auto width columns hold their width in pixels; the others hold it at scale 1.0 and are
// multiplied here. The index is not checked, so callers must pass a valid one.
int CBCGPGridCtrl::ColumnPixelWidth(int nColumn) const {
    const Column& c = m_arrColumns[nColumn];
    if (c.bAutoWidth) return c.nAutoWidth;
    return (int)std::lround(c.nBaseWidth * m_dblScale);
}

int CBCGPGridCtrl::GetColumnWidth(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? ColumnPixelWidth(nColumn) : -1;
}

BOOL CBCGPGridCtrl::SetColumnWidth(int nColumn, int nWidth) {
    if (nColumn < 0 || nColumn >= GetColumnCount() || nWidth < 0) return FALSE;
    // The caller gives pixels at the current scale. At 1.5, 150 is stored as 100 and read back as
    // 150, but 151 is stored as 101 and read back as 152, so rounding can move the width by a
    // pixel.
    m_arrColumns[nColumn].nBaseWidth = (int)std::lround(nWidth / m_dblScale);
    AdjustLayout();
    return TRUE;
}

// Unlike SetColumnWidth, this also calls OnColumnWidthChanged, and only after the width has been
// accepted.
BOOL CBCGPGridCtrl::SetHeaderItemWidth(int nColumn, int nWidth) {
    if (!SetColumnWidth(nColumn, nWidth)) return FALSE;
    OnColumnWidthChanged(nColumn);
    return TRUE;
}

void CBCGPGridCtrl::OnColumnWidthChanged(int) {}

BOOL CBCGPGridCtrl::SetColumnAlign(int nColumn, int nAlign) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
    m_arrColumns[nColumn].nAlign = nAlign;
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

int CBCGPGridCtrl::GetColumnAlign(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].nAlign : HDF_LEFT;
}

BOOL CBCGPGridCtrl::SetColumnData(int nColumn, DWORD_PTR dwData) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
    m_arrColumns[nColumn].dwData = dwData;
    return TRUE;
}

DWORD_PTR CBCGPGridCtrl::GetColumnData(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].dwData : 0;
}

BOOL CBCGPGridCtrl::SetColumnItemRTC(int nColumn, CRuntimeClass* pRTC) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
    m_arrColumns[nColumn].pItemRTC = pRTC;
    SetRebuildTerminalItems();
    return TRUE;
}

CRuntimeClass* CBCGPGridCtrl::GetColumnItemRTC(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() ? m_arrColumns[nColumn].pItemRTC : NULL;
}

BOOL CBCGPGridCtrl::SetColumnAutoWidth(int nColumn, BOOL bAutoWidth) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
    Column& c = m_arrColumns[nColumn];
    if (c.bAutoWidth == bAutoWidth) return TRUE;
    // The automatic width starts from the present width, so the column does not jump before the
    // layout assigns a new one. It has to be read before the flag is set, because ColumnPixelWidth
    // would return the old nAutoWidth afterwards. nBaseWidth is untouched and applies again when
    // auto width is turned off.
    if (bAutoWidth) c.nAutoWidth = ColumnPixelWidth(nColumn);
    c.bAutoWidth = bAutoWidth;
    if (!m_bMeasuringAutoWidth) AdjustLayout();
    return TRUE;
}

BOOL CBCGPGridCtrl::IsColumnAutoWidth(int nColumn) const {
    return nColumn >= 0 && nColumn < GetColumnCount() && m_arrColumns[nColumn].bAutoWidth;
}

// Needs a window, since it measures with the grid's own DC and scaled font. The header text with
// its margin and extra room is the minimum, and the widest measured cell can only enlarge it.
int CBCGPGridCtrl::GetColumnAutoWidth(int nColumn) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return 0;
    // The header text and the rows that exist now (in virtual mode: the rows in view).
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    int margin = 2 * ScaleDpi(GetTextMargin());
    int width = bcgp::TextWidth(dc.GetSafeHdc(), m_arrColumns[nColumn].strName) + margin + ScaleDpi(16);
    auto measure = [&](CBCGPGridRow* pRow) {
        CBCGPGridItem* pItem = pRow->GetItem(nColumn);
        if (!pItem) return;
        int w = bcgp::TextWidth(dc.GetSafeHdc(), pItem->GetLabel()) + margin;
        if (pItem->GetImage() >= 0) w += m_sizeImage.cx + ScaleDpi(GetImageMargin());
        width = std::max(width, w);
    };
    // Ordinary grids measure only the rows last placed, so the cost does not grow with the row
    // count. With no rows placed, the range is 0 to -1 and only the header counts.
    if (m_bVirtualMode)
        for (auto& kv : m_mapVirtualRows) measure(kv.second);
    else
        for (int r = std::max(0, m_nPlacedFirst); r <= m_nPlacedLast && r < (int)m_arrRows.size(); ++r)
            measure(m_arrRows[r]);
    dc.SelectObject(pOld);
    return width;
}

void CBCGPGridCtrl::OnHeaderDividerDblClick(int nColumn) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return;
    // While this flag is set, SetColumnAutoWidth changes a column without starting a layout, so
    // measuring does not move the columns. The layout comes once, from SetHeaderItemWidth.
    m_bMeasuringAutoWidth = TRUE;
    int width = GetColumnAutoWidth(nColumn);
    m_bMeasuringAutoWidth = FALSE;
    SetHeaderItemWidth(nColumn, width);
}

BOOL CBCGPGridCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
    if (iCount != GetColumnCount() || !piArray) return FALSE;
    std::vector<int> order(piArray, piArray + iCount);
    // A sorted copy must read 0, 1, 2 and so on, which proves that each column occurs exactly
    // once. The order 2, 0, 1 passes, while 0, 0, 2 fails at the second place. A rejected array
    // leaves the old order untouched.
    std::vector<int> check(order);
    std::sort(check.begin(), check.end());
    for (int i = 0; i < iCount; ++i)
        if (check[i] != i) return FALSE;
    m_arrOrder = order;
    AdjustLayout();
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

// Copies at most iCount entries and returns how many were written, which may be fewer than the
// number of columns.
int CBCGPGridCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const {
    int n = std::min(iCount, (int)m_arrOrder.size());
    for (int i = 0; i < n; ++i) piArray[i] = m_arrOrder[i];
    return n;
}

void CBCGPGridCtrl::OnColumnsOrderChanged() {}

int CBCGPGridCtrl::DisplayPosOf(int nColumn) const {
    for (int i = 0; i < (int)m_arrOrder.size(); ++i)
        if (m_arrOrder[i] == nColumn) return i;
    return -1;
}

// Auto width columns are left out, so this is the width taken by the fixed columns alone, in
// pixels at the current scale.
int CBCGPGridCtrl::GetTotalColumnsWidth() const {
    int total = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
        if (!m_arrColumns[i].bAutoWidth) total += ColumnPixelWidth(i);
    return total;
}

// Adds up the widths in display order, not index order. With the order 2, 0, 1 and widths 50, 60
// and 70 for columns 0 to 2, column 0 starts 70 pixels from the left edge of the list, less the
// horizontal scroll. The rectangle is not clipped and may lie outside the view.
BOOL CBCGPGridCtrl::GetColumnRect(int nColumn, CRect& rect) const {
    int pos = DisplayPosOf(nColumn);
    if (pos < 0) return FALSE;
    int x = m_rectList.left - m_nHorzScrollOffset;
    for (int i = 0; i < pos; ++i) x += ColumnPixelWidth(m_arrOrder[i]);
    rect = CRect(x, m_rectList.top, x + ColumnPixelWidth(nColumn), m_rectList.bottom);
    return TRUE;
}

// ---- sorting ---------------------------------------------------------------------------------------------

void CBCGPGridCtrl::SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) {
    if (nColumn < 0 || nColumn >= GetColumnCount()) return;
    if (!bAdd || !m_bMultipleSort) m_arrSort.clear();
    auto it = std::find_if(m_arrSort.begin(), m_arrSort.end(),
                           [&](const std::pair<int, BOOL>& s) { return s.first == nColumn; });
    if (it != m_arrSort.end()) it->second = bAscending;
    else m_arrSort.push_back({nColumn, bAscending});
    if (GetSafeHwnd()) Invalidate();
}

void CBCGPGridCtrl::RemoveSortColumn(int nColumn) {
    m_arrSort.erase(std::remove_if(m_arrSort.begin(), m_arrSort.end(),
                                   [&](const std::pair<int, BOOL>& s) { return s.first == nColumn; }),
                    m_arrSort.end());
    if (GetSafeHwnd()) InvalidateRect(m_rectHeader, FALSE);
}

void CBCGPGridCtrl::RemoveAllSortColumns() {
    m_arrSort.clear();
    if (GetSafeHwnd()) Invalidate();
}

int CBCGPGridCtrl::GetSortColumn() const { return m_arrSort.empty() ? -1 : m_arrSort.front().first; }

int CBCGPGridCtrl::GetColumnSortState(int nColumn) const {
    for (auto& s : m_arrSort)
        if (s.first == nColumn) return s.second ? 1 : -1;
    return 0;
}

// Only records the sort column and direction; the rows keep their order here.
void CBCGPGridCtrl::Sort(int nColumn, BOOL bAscending, BOOL bAdd) { SetSortColumn(nColumn, bAscending, bAdd); }

void CBCGPGridCtrl::ToggleSortColumn(int nColumn) {
    if (!(m_dwHeaderFlags & BCGP_GRID_HEADER_SORT)) return;
    int state = GetColumnSortState(nColumn);
    BOOL bAdd = m_bMultipleSort && (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // An unsorted column becomes ascending, a descending one ascending, and an ascending one
    // descending. Shift keeps the other sort columns, but only when multiple sorting is on.
    Sort(nColumn, state == 0 ? TRUE : state < 0, bAdd);
}

void CBCGPGridCtrl::DoColumnHeaderClick(int nColumn, CPoint) {
    if (nColumn >= 0 && nColumn < GetColumnCount()) ToggleSortColumn(nColumn);
}

// ---- commands --------------------------------------------------------------------------------------------

BOOL CBCGPGridCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // While a cell is edited, the edit commands act on its editor.
    if (m_pEditItem && m_pEditItem->m_pWndInPlace && nCode == CN_COMMAND && pExtra == NULL) {
        UINT msg = nID == ID_EDIT_COPY    ? WM_COPY
                   : nID == ID_EDIT_CUT   ? WM_CUT
                   : nID == ID_EDIT_PASTE ? WM_PASTE
                   : nID == ID_EDIT_UNDO  ? WM_UNDO
                                          : 0;
        if (msg) {
            // MFC passes a handler info pointer when it only asks whether a command has a handler.
            // The answer is still TRUE then, but nothing may be sent, or the mere question would
            // cut or paste text.
            if (pHandlerInfo == NULL) m_pEditItem->m_pWndInPlace->SendMessage(msg);
            return TRUE;
        }
    }
    return CBCGPWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CBCGPGridCtrl::PreTranslateMessage(MSG* pMsg) { return CBCGPWnd::PreTranslateMessage(pMsg); }

// At most one update message is in the queue at a time, so repeated scrolls share it. If posting
// fails, the bars are updated at once and the flag stays clear.
void CBCGPGridCtrl::ScheduleScrollBarUpdate() {
    if (m_bBarUpdatePosted || !GetSafeHwnd()) return;
    m_bBarUpdatePosted = PostMessage(s_msgUpdateScrollBars);
    if (!m_bBarUpdatePosted) UpdateScrollBars();
}

// Drawing a scroll bar costs about as much as a page of rows under Wine, and a window's update paints its
// children too; a run of scrolls (a held key, the wheel) moves the thumb once, when the run is over.
LRESULT CBCGPGridCtrl::OnUpdateScrollBars(WPARAM, LPARAM) {
    // The flag is cleared before the update, so a scroll caused by the update itself can post a
    // new message.
    m_bBarUpdatePosted = FALSE;
    UpdateScrollBars();
    return 0;
}
