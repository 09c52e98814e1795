#pragma once
// The toolkit's grid: a custom-drawn window of rows and columns with a header, sort marks, a filter bar,
// selection ranges, in-place editing and a virtual mode in which only the visible rows exist as objects.
#include "BCGPDialog.h"
#include "BCGPControls.h"
#include <comutil.h>
#include <map>
#include <vector>

class CBCGPGridCtrl;
class CBCGPGridRow;

// A cell address; a row id with column -1 stands for the whole row; both -1 for nothing.
struct CBCGPGridItemID {
    CBCGPGridItemID(int nRow = -1, int nColumn = -1) : m_nRow(nRow), m_nColumn(nColumn) {}
    BOOL IsNull() const { return m_nRow < 0 && m_nColumn < 0; }
    BOOL IsRow() const { return m_nRow >= 0 && m_nColumn < 0; }
    BOOL IsColumn() const { return m_nRow < 0 && m_nColumn >= 0; }
    void SetNull() { m_nRow = m_nColumn = -1; }
    bool operator==(const CBCGPGridItemID& o) const { return m_nRow == o.m_nRow && m_nColumn == o.m_nColumn; }
    bool operator!=(const CBCGPGridItemID& o) const { return !(*this == o); }
    int m_nRow;
    int m_nColumn;
};

// A rectangular block of cells, in row numbers and column indices (not display positions).
struct CBCGPGridRange {
    CBCGPGridRange() : m_nTopRow(-1), m_nLeftColumn(-1), m_nBottomRow(-1), m_nRightColumn(-1) {}
    CBCGPGridRange(int nTopRow, int nLeftColumn, int nBottomRow, int nRightColumn)
        : m_nTopRow(nTopRow), m_nLeftColumn(nLeftColumn), m_nBottomRow(nBottomRow), m_nRightColumn(nRightColumn) {}
    CBCGPGridRange(const CBCGPGridItemID& a, const CBCGPGridItemID& b)
        : m_nTopRow(a.m_nRow), m_nLeftColumn(a.m_nColumn), m_nBottomRow(b.m_nRow), m_nRightColumn(b.m_nColumn) {}
    // Puts the corners in order: top <= bottom, left <= right.
    void Normalize();
    BOOL IsEmpty() const { return m_nTopRow < 0 && m_nBottomRow < 0; }
    BOOL IsInRange(int nRow, int nColumn) const;
    BOOL IsInRange(const CBCGPGridItemID& id) const { return IsInRange(id.m_nRow, id.m_nColumn); }
    BOOL IsRowInRange(int nRow) const;
    bool operator==(const CBCGPGridRange& o) const {
        return m_nTopRow == o.m_nTopRow && m_nLeftColumn == o.m_nLeftColumn && m_nBottomRow == o.m_nBottomRow &&
               m_nRightColumn == o.m_nRightColumn;
    }
    bool operator!=(const CBCGPGridRange& o) const { return !(*this == o); }
    int m_nTopRow;
    int m_nLeftColumn;
    int m_nBottomRow;
    int m_nRightColumn;
};

// The record the virtual-mode callback fills for one cell. The grid clears varValue after use.
struct BCGPGRID_ITEM {
    int nRow;
    int nCol;
    VARIANT varValue;
    int iImage;
    DWORD_PTR dwData;
};
struct BCGPGRID_DISPINFO {
    BCGPGRID_ITEM item;
};
// Answers one cell of a virtual grid; lParam is the value given to EnableVirtualMode.
typedef BOOL(CALLBACK* BCGPGRID_CALLBACK)(BCGPGRID_DISPINFO* pdi, LPARAM lParam);

// Header options (EnableHeader).
#define BCGP_GRID_HEADER_MOVE_ITEMS 0x0001  // columns are reordered by dragging their headers
#define BCGP_GRID_HEADER_HIDE_ITEMS 0x0002  // a header dragged out of the header hides its column
#define BCGP_GRID_HEADER_SORT 0x0004        // a header click sorts by its column

// Reasons an in-place edit ended (GetEndEditReason); Tab with Shift carries both bits.
enum {
    EndEdit_NoReason = 0x0000,
    EndEdit_Cancel = 0x0001,
    EndEdit_Return = 0x0002,
    EndEdit_Tab = 0x0004,
    EndEdit_Shift = 0x0008,
    EndEdit_KillFocus = 0x0010,
    EndEdit_MouseClick = 0x0020,
    EndEdit_Layout = 0x0040,
};

// ---- cells -----------------------------------------------------------------------------------------------

class CBCGPGridItem : public CObject {
    DECLARE_DYNCREATE(CBCGPGridItem)
    friend class CBCGPGridCtrl;
    friend class CBCGPGridRow;

public:
    CBCGPGridItem();
    explicit CBCGPGridItem(const _variant_t& varValue, DWORD_PTR dwData = 0);
    ~CBCGPGridItem() override;

    const _variant_t& GetValue() const { return m_varValue; }
    virtual void SetValue(const _variant_t& varValue, BOOL bRedraw = TRUE);
    // Takes the value without a copy (virtual rows fill their cells this way).
    void AttachValue(VARIANT& var);
    int GetImage() const { return m_iImage; }
    void SetImage(int iImage, BOOL bRedraw = TRUE);
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR dwData) { m_dwData = dwData; }

    CBCGPGridRow* GetParentRow() const { return m_pGridRow; }
    CBCGPGridCtrl* GetOwnerList() const;
    int GetColumnId() const { return m_nIdColumn; }
    CBCGPGridItemID GetGridItemID() const;
    // The cell's rectangle in client coordinates as last laid out.
    CRect GetRect() const { return m_Rect; }
    BOOL IsSelected() const;
    BOOL IsValueTruncated() const { return m_bValueIsTruncated; }
    BOOL IsInPlaceEditing() const { return m_bInPlaceEdit; }
    CWnd* GetInPlaceWnd() const { return m_pWndInPlace; }
    void Redraw();

    // The text shown for the value (the label), made by FormatItem when the value changed.
    virtual CString GetLabel();
    virtual CString FormatItem();
    // Puts a label of the cell's own (a shortened form, say) in place of the formatted value until the
    // value changes.
    void SetLabel(const CString& strLabel) {
        m_strLabel = strLabel;
        m_bLabelValid = TRUE;
    }

    // Drawing. OnDrawIcon draws the image at the left of rect and moves rect's left edge past it.
    virtual void OnDrawIcon(CDC* pDC, CRect& rect);
    // Draws the label into rect; answers (and keeps in m_bValueIsTruncated) whether it did not fit.
    virtual BOOL OnDrawValue(CDC* pDC, CRect rect);
    // A background of the cell's own over the grid's fill. The base draws none and tells the grid so; an
    // override that paints does not call it, and the grid then blends the icon over what was painted.
    virtual void OnFillBackground(CDC* pDC, CRect rect);
    virtual void OnDrawBorders(CDC* pDC, CRect rect);

    // In-place editing: OnEdit opens the editor (FALSE when the cell cannot be edited), OnUpdateValue
    // takes the editor's text as the value, OnEndEdit closes the editor.
    virtual BOOL OnEdit(LPPOINT lptClick);
    virtual CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat);
    virtual BOOL OnUpdateValue();
    virtual BOOL OnEndEdit();
    virtual BOOL OnClickValue(UINT uiMsg, CPoint point);
    virtual BOOL OnDblClick(CPoint point);

    BOOL m_bAllowEdit;         // the cell may be edited in place
    BOOL m_bEnabled;           // drawn in the grey text colour when off
    BOOL m_bSelectOnEdit;      // the editor opens with its whole text selected
    BOOL m_bValueIsTruncated;  // the last OnDrawValue could not show the whole label
    BOOL m_bIsChanged;         // set when an edit changed the value

protected:
    _variant_t m_varValue;
    CString m_strLabel;
    BOOL m_bLabelValid;
    int m_iImage;
    DWORD_PTR m_dwData;
    CBCGPGridRow* m_pGridRow;
    int m_nIdColumn;
    CRect m_Rect;
    BOOL m_bInPlaceEdit;
    CWnd* m_pWndInPlace;
};

// ---- rows ------------------------------------------------------------------------------------------------

class CBCGPGridRow : public CObject {
    DECLARE_DYNCREATE(CBCGPGridRow)
    friend class CBCGPGridCtrl;
    friend class CBCGPGridItem;

public:
    CBCGPGridRow(int nColumnsNum = 0, DWORD_PTR dwData = 0, int nHeight = -1);
    ~CBCGPGridRow() override;

    int GetItemCount() const { return (int)m_arrRowItems.size(); }
    CBCGPGridItem* GetItem(int nColumn) const;
    // Adds a cell at the end (the row owns it).
    void AddItem(CBCGPGridItem* pItem);
    BOOL ReplaceItem(int nColumn, CBCGPGridItem* pItem, BOOL bRedraw = FALSE);
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR dwData) { m_dwData = dwData; }
    int GetRowId() const { return m_nIdRow; }
    CBCGPGridCtrl* GetOwnerList() const { return m_pWndList; }
    // The row's rectangle in client coordinates as last laid out (empty when it is not in view).
    CRect GetRect() const { return m_Rect; }
    int GetHeight() const { return m_nHeight; }
    BOOL IsSelected() const;
    BOOL IsInPlaceEditing() const;
    CWnd* GetInPlaceWnd() const;
    void Redraw();
    // Whether the row still has to be given its rectangle (virtual rows made after the last layout).
    BOOL HasPosition() const { return !m_Rect.IsRectEmpty(); }

    // A double click on the row; TRUE when handled (the grid then does nothing more).
    virtual BOOL OnDblClick(CPoint point);
    virtual void OnDrawItems(CDC* pDC, CRect rect);

protected:
    std::vector<CBCGPGridItem*> m_arrRowItems;
    DWORD_PTR m_dwData;
    int m_nHeight;
    int m_nIdRow;
    CBCGPGridCtrl* m_pWndList;
    CRect m_Rect;
};

// ---- the filter bar's edit -------------------------------------------------------------------------------

class CBCGPGridFilterEdit : public CBCGPEdit {
    DECLARE_DYNAMIC(CBCGPGridFilterEdit)
public:
    CBCGPGridFilterEdit(CBCGPGridCtrl* pGrid, int nColumn);
    CBCGPGridCtrl* GetGrid() const { return m_pGrid; }
    int GetColumn() const { return m_nColumn; }

protected:
    // EN_CHANGE: the grid hears the new text (OnFilterTextChanged). FALSE lets the parent see it too.
    afx_msg BOOL OnChange();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

    CBCGPGridCtrl* m_pGrid;
    int m_nColumn;
};

// How a header part is drawn (DrawHeaderPart).
struct CBCGPGridHeaderParams {
    enum HeaderItemState { Normal = 0, Neutral = 1, Hot = 2, Pressed = 3 };
    int m_nColumn = -1;  // column index; -1 for the part right of the last column
    CRect m_rect;
    HeaderItemState m_itemState = Normal;
    int m_nSortState = 0;  // 1 ascending, -1 descending, 0 none
    int m_nSortRank = 0;   // 1-based place among several sort columns, 0 when single
};

// ---- the grid --------------------------------------------------------------------------------------------

class CBCGPGridCtrl : public CBCGPWnd {
    DECLARE_DYNCREATE(CBCGPGridCtrl)
    friend class CBCGPGridItem;
    friend class CBCGPGridRow;
    friend class CBCGPGridFilterEdit;
    friend class CBCGPGridInplaceEdit;

public:
    // Selection modes of SetCurSel (bits).
    enum {
        SM_NONE = 0x00,                // only the focused cell moves
        SM_SINGLE_SEL_GROUP = 0x01,    // the selection becomes the one range at the cell
        SM_CONTINUE_SEL_GROUP = 0x02,  // the last range is stretched from its anchor to the cell
        SM_ADD_SEL_GROUP = 0x04,       // a new range at the cell is added
        SM_ROW = 0x08,                 // ranges span whole rows
        SM_INVERT_SEL = 0x10,          // the cell's (row's) selection is toggled
    };

    CBCGPGridCtrl();
    ~CBCGPGridCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Grids take the system's message font when on (the default), else the toolkit's regular font.
    static BOOL m_bUseSystemFont;

    // ---- look ----
    // Colours from the visual manager: cells, header, selection and groups.
    void SetVisualManagerColorTheme(BOOL bSet = TRUE, BOOL bRedraw = TRUE, BOOL bHeader = TRUE, BOOL bSelection = TRUE);
    BOOL IsVisualManagerColorTheme() const { return m_bVisualManagerTheme; }
    // Custom colours; (COLORREF)-1 keeps the theme's.
    void SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground = (COLORREF)-1,
                         COLORREF clrGroupText = (COLORREF)-1, COLORREF clrLeftOffset = (COLORREF)-1,
                         COLORREF clrLine = (COLORREF)-1);
    void GetCustomColors(COLORREF& clrBackground, COLORREF& clrText, COLORREF& clrGroupBackground,
                         COLORREF& clrGroupText, COLORREF& clrLeftOffset, COLORREF& clrLine) const;
    COLORREF GetBkColor() const;
    COLORREF GetTextColor() const;
    void EnableAlternateRows(BOOL bEnable = TRUE) { m_bAlternateRows = bEnable; }
    BOOL IsAlternateRows() const { return m_bAlternateRows; }
    void EnableGridLines(BOOL bEnable = TRUE) { m_bGridLines = bEnable; }
    BOOL IsGridLinesEnabled() const { return m_bGridLines; }
    void EnableMarkSortedColumn(BOOL bMark = TRUE) { m_bMarkSortedColumn = bMark; }
    void SetImageList(CImageList* pImages);
    CImageList* GetImageList() const { return m_pImages; }
    CSize GetImageSize() const { return m_sizeImage; }
    // Draws an image of the image list at (x, y) from copies kept per image: in a cell that the grid filled
    // with a plain colour, a copy blended over that colour once and then copied; elsewhere a premultiplied
    // copy, alpha blended. The image list's own drawing of 32-bit images costs many times more.
    virtual void DrawImage(CDC* pDC, int iImage, int x, int y);
    // Forgets the kept copies of an image (-1: of every image), after the image list changed it.
    void DropImageCache(int iImage = -1);
    // Margins in pixels at 96 DPI; the grid scales them to the screen.
    int GetTextMargin() const { return 4; }
    int GetImageMargin() const { return 3; }
    // A length at 96 DPI in the grid's screen pixels (the DPI is read when the window is made).
    int ScaleDpi(int n) const { return ::MulDiv(n, m_nDpi, 96); }
    // Space an in-place editor leaves inside its cell, left and right (screen pixels).
    int GetEditLeftMargin() const { return 1; }
    int GetEditRightMargin() const { return 1; }
    // The font cells are drawn with: WM_SETFONT's font, else the default font; scaled with the grid.
    CFont* GetFont();
    HFONT GetDefaultFont() const;
    int GetRowHeight() const { return m_nRowHeight; }
    int GetHeaderHeight() const { return m_rectHeader.Height(); }
    void EnableHeader(BOOL bEnable = TRUE, DWORD dwFlags = BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
    DWORD GetHeaderFlags() const { return m_dwHeaderFlags; }
    void EnableRowHeader(BOOL bEnable = TRUE, int nWidth = 20);
    // Focus moves to the clicked cell but whole rows are selected.
    void SetWholeRowSel(BOOL bWholeRow = TRUE) { m_bWholeRowSel = bWholeRow; }
    BOOL IsWholeRowSel() const { return m_bWholeRowSel; }
    void SetSingleSel(BOOL bSingle = TRUE) { m_bSingleSel = bSingle; }
    BOOL IsSingleSel() const { return m_bSingleSel; }
    // In-place editing is allowed only while the grid is not read-only.
    void SetReadOnly(BOOL bReadOnly = TRUE) { m_bReadOnly = bReadOnly; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void EnableDragSelection(BOOL bEnable = TRUE) { m_bDragSelection = bEnable; }
    void EnableInvertSelOnCtrl(BOOL bEnable = TRUE) { m_bInvertSelOnCtrl = bEnable; }
    void EnableTooltips(BOOL bEnable = TRUE) { m_bValueTips = bEnable; }

    // Theme: the colours follow the visual manager (BCGM_CHANGEVISUALMANAGER calls this).
    virtual void OnColorThemeChanged();

    // ---- virtual mode and rows ----
    void EnableVirtualMode(BCGPGRID_CALLBACK pCallback, LPARAM lParam = 0);
    BOOL IsVirtualMode() const { return m_bVirtualMode; }
    // The number of virtual rows; rows are made only when they come into view.
    void SetVirtualRows(int nRowsNum);
    int GetVirtualRowCount() const { return m_nVirtualRows; }
    // A new row object: the form without arguments has no cells, data 0 and the current row height.
    virtual CBCGPGridRow* CreateRow();
    virtual CBCGPGridRow* CreateRow(int nColumns);
    // A cell of a new row in column nColumn (the column's cell class).
    virtual CBCGPGridItem* CreateItem(int nRow, int nColumn);
    int AddRow(CBCGPGridRow* pRow, BOOL bRecalcLayout = TRUE);
    BOOL RemoveRow(int nPos, BOOL bRedraw = TRUE);
    void RemoveAll();
    // The row object for a row number: non-virtual rows always; virtual rows only while they are in view.
    CBCGPGridRow* GetRow(int nPos) const;
    int GetRowCount(BOOL bIncludeHidden = FALSE) const;
    // Hands cfor the callback the cell's record and fills pItem (virtual mode).
    virtual BOOL OnGetVirtualCell(CBCGPGridItem* pItem, int nRow, int nColumn);

    // ---- columns ----
    int InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage = -1, BOOL bHideNameWithImage = TRUE);
    BOOL DeleteColumn(int nColumn);
    void DeleteAllColumns();
    int GetColumnCount() const { return (int)m_arrColumns.size(); }
    CString GetColumnName(int nColumn) const;
    void SetColumnName(int nColumn, LPCTSTR lpszName);
    int GetColumnWidth(int nColumn) const;
    BOOL SetColumnWidth(int nColumn, int nWidth);
    // HDF_LEFT, HDF_RIGHT or HDF_CENTER; header and cells follow it.
    BOOL SetColumnAlign(int nColumn, int nAlign);
    int GetColumnAlign(int nColumn) const;
    BOOL SetColumnData(int nColumn, DWORD_PTR dwData);
    DWORD_PTR GetColumnData(int nColumn) const;
    // The class of the cells made for a column (a CBCGPGridItem class; NULL: CBCGPGridItem).
    BOOL SetColumnItemRTC(int nColumn, CRuntimeClass* pRTC);
    CRuntimeClass* GetColumnItemRTC(int nColumn) const;
    // Automatic width: the column is as wide as GetColumnAutoWidth says; the last such column also takes
    // the space left at the right of the rows area.
    BOOL SetColumnAutoWidth(int nColumn, BOOL bAutoWidth = TRUE);
    BOOL IsColumnAutoWidth(int nColumn) const;
    virtual int GetColumnAutoWidth(int nColumn);
    // Set while the grid measures a column for a divider double click (its exact width is wanted).
    BOOL IsMeasuringAutoWidth() const { return m_bMeasuringAutoWidth; }
    // Sets a column's width (screen pixels at the current scale) as a user's resize does.
    virtual BOOL SetHeaderItemWidth(int nColumn, int nWidth);
    virtual void OnHeaderDividerDblClick(int nColumn);
    virtual void OnColumnWidthChanged(int nColumn);
    // Display order: piArray[position] = column index.
    BOOL SetColumnOrderArray(int iCount, LPINT piArray);
    int GetColumnOrderArray(LPINT piArray, int iCount) const;
    virtual void OnColumnsOrderChanged();
    int GetTotalColumnsWidth() const;

    // ---- sorting and the header ----
    void EnableMultipleSort(BOOL bEnable = TRUE) { m_bMultipleSort = bEnable; }
    BOOL IsMultipleSort() const { return m_bMultipleSort; }
    void SetSortColumn(int nColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
    void RemoveSortColumn(int nColumn);
    void RemoveAllSortColumns();
    int GetSortColumn() const;
    // 1 ascending, -1 descending, 0 not sorted.
    int GetColumnSortState(int nColumn) const;
    int GetSortColumnCount() const { return (int)m_arrSort.size(); }
    // The sort request of a header click: the default marks the column (rows are not reordered).
    virtual void Sort(int nColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
    // A header click on a column with BCGP_GRID_HEADER_SORT: reverses a sorted column, else sorts it
    // ascending; Shift with multiple sort adds the column.
    virtual void ToggleSortColumn(int nColumn);
    virtual void DoColumnHeaderClick(int nColumn, CPoint point);
    virtual CRect OnGetHeaderRect(CDC* pDC, const CRect& rectClient);
    virtual void DrawHeaderPart(CDC* pDC, const CBCGPGridHeaderParams& params);
    virtual void OnDrawHeader(CDC* pDC);

    // ---- painting and layout ----
    virtual void OnDraw(CDC* pDC);
    virtual void OnDrawList(CDC* pDC);
    virtual void OnDrawRow(CDC* pDC, CBCGPGridRow* pRow, const CRect& rect);
    virtual void OnFillBackground(CDC* pDC, CRect rect);
    // Offsets of the first cell's text in each row: hierarchy levels, then the grid's own indent.
    virtual int GetHierarchyLevelOffset() const { return 0; }
    virtual int GetExtraHierarchyOffset() const { return 0; }
    virtual int GetRowLeftOffset() const { return 0; }
    // The frame drawn around the selected range (empty: none).
    virtual CRect OnGetSelectionRect();
    // Puts the selection frame around rect (client coordinates) until the selection changes.
    void SetSelectionBorderRect(const CRect& rect);
    virtual BOOL OnHitTestSelectionBorder(CPoint point);
    // Asked after a selection-border hit: TRUE lets the press start moving the selection.
    virtual BOOL IsSelectionBorderActive() const { return FALSE; }
    // TRUE while a derived class runs its own mouse selection: the grid's drag selection holds back.
    virtual BOOL IsExternalSelectionActive() const { return FALSE; }
    virtual void AdjustLayout();
    // Gives every row in view its rectangle (and makes virtual rows for the visible range).
    void ReposItems();
    // Drops the virtual rows kept for the view; they are made again on the next layout.
    void SetRebuildTerminalItems() { m_bRebuildTerminalItems = TRUE; }
    // While on, the grid invalidates but does not paint at once (UpdateWindow); returns the previous state.
    BOOL SetNoUpdateWindow(BOOL bNoUpdate) {
        BOOL b = m_bNoUpdateWindow;
        m_bNoUpdateWindow = bNoUpdate;
        return b;
    }
    BOOL IsNoUpdateWindow() const { return m_bNoUpdateWindow; }
    void RedrawRow(int nRow);
    CRect GetListRect() const { return m_rectList; }
    CRect GetHeaderRect() const { return m_rectHeader; }
    CRect GetRowHeaderRect() const { return m_rectRowHeader; }
    CRect GetFilterBarRect() const { return m_rectFilterBar; }
    // Where a column's cells lie horizontally (client coordinates, scrolled); FALSE for no such column.
    BOOL GetColumnRect(int nColumn, CRect& rect) const;

    // ---- scrolling and scale ----
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetVertScrollOffset() const { return m_nVertScrollOffset; }
    int GetHorzScrollOffset() const { return m_nHorzScrollOffset; }
    // Scrolls to a pixel offset (limited to the range; whole rows when scrolling by rows).
    void SetVertScrollOffset(int nOffset);
    void SetHorzScrollOffset(int nOffset);
    void SetScrollByRows(BOOL bByRows = TRUE) { m_bScrollByRows = bByRows; }
    BOOL IsScrollByRows() const { return m_bScrollByRows; }
    virtual void OnAfterVScroll(int nOldOffset);
    virtual void OnAfterHScroll(int nOldOffset);
    // Places the vertical scroll bar (rect: right edge of the rows area, header to bottom).
    virtual void OnPosSizeVertScrollBar(const CRect& rect);
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    void SetScalingRange(double dblMin, double dblMax);
    void GetScalingRange(double& dblMin, double& dblMax) const {
        dblMin = m_dblScaleMin;
        dblMax = m_dblScaleMax;
    }
    // Zoom of fonts, rows and columns; limited to the scaling range; FALSE when unchanged.
    BOOL SetScale(double dblScale, BOOL bRedraw = TRUE, CPoint ptCenter = CPoint(0, 0));
    double GetScale() const { return m_dblScale; }
    virtual void OnScaleChanged();

    // ---- selection and hit tests ----
    virtual BOOL SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode = SM_SINGLE_SEL_GROUP, BOOL bRedraw = TRUE);
    CBCGPGridItemID GetCurSelItemID() const { return m_idActive; }
    CBCGPGridRow* GetCurSel() const;
    int GetSelectionCount() const { return (int)m_lstSel.size(); }
    BOOL GetSelection(int nIndex, CBCGPGridRange& range) const;
    // Sorts the ranges by their top row and merges rows that several ranges cover.
    void NormalizeSelectionList();
    BOOL IsRowSelected(int nRow, BOOL bAllItemsSelected = TRUE) const;
    BOOL IsItemSelected(const CBCGPGridItemID& id) const;
    void SelectRow(int nRow, BOOL bRedraw = TRUE);
    void SelectAll(BOOL bRedraw = TRUE);
    void ClearSelection(BOOL bRedraw = TRUE);
    // The row under the point (NULL: none); pID gets the cell address, ppItem the cell.
    CBCGPGridRow* HitTest(CPoint point, CBCGPGridItemID* pID = NULL, CBCGPGridItem** ppItem = NULL);
    int HitTestRow(CPoint point) const;
    int HitTestColumn(CPoint point) const;
    // The column whose header is under the point, -1 for none; pbDivider: on its right divider.
    int HitTestHeader(CPoint point, BOOL* pbDivider = NULL) const;
    BOOL EnsureVisible(int nRow, int nColumn = -1);
    BOOL EnsureVisible(CBCGPGridRow* pRow);
    int GetFirstVisibleRow() const;
    int GetPageRows() const;

    // ---- in-place editing ----
    virtual BOOL EditItem(CBCGPGridRow* pRow, LPPOINT lptClick = NULL);
    virtual BOOL EndEditItem(BOOL bUpdateData = TRUE);
    // Asked before an accepted edit is taken; FALSE keeps the editor open.
    virtual BOOL ValidateItemData(CBCGPGridRow* pRow);
    // Whether a character typed in the editor ends the edit (Enter and Escape do by default).
    virtual BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DWORD GetEndEditReason() const { return m_dwEndEditReason; }
    void SetEndEditReason(DWORD dwReason) { m_dwEndEditReason = dwReason; }
    CBCGPGridItem* GetEditedItem() const { return m_pEditItem; }

    // ---- filter bar ----
    void EnableFilterBar(BOOL bEnable = TRUE, LPCTSTR lpszPrompt = NULL, COLORREF clrBackground = (COLORREF)-1,
                         COLORREF clrText = (COLORREF)-1);
    BOOL IsFilterBarEnabled() const { return m_bFilterBar; }
    CString GetFilterBarPrompt() const { return m_strFilterPrompt; }
    CWnd* GetFilterBarCtrl(int nColumn) const;
    // The filter box that gets the focus when the grid does (-1: none).
    void SetFocusedFilterColumn(int nColumn) { m_nFocusedFilter = nColumn; }
    int GetFocusedFilterColumn() const { return m_nFocusedFilter; }
    CString GetFilterText(int nColumn) const;
    virtual CWnd* CreateFilterBarCtrl(int nColumn);
    virtual void OnFilterTextChanged(int nColumn, const CString& strNewFilter);
    virtual void OnUpdateFilterBarFont();

    // The text the tooltip shows for the cell under the point ("" when its value is not cut off).
    CString GetValueTipText(CPoint point);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    struct Column {
        CString strName;
        int nBaseWidth = 0;  // width at scale 1
        int nAlign = HDF_LEFT;
        DWORD_PTR dwData = 0;
        int iImage = -1;
        CRuntimeClass* pItemRTC = NULL;
        BOOL bAutoWidth = FALSE;
        int nAutoWidth = 0;  // laid-out width of an automatic column
        CString strFilter;
        CWnd* pFilterCtrl = NULL;
    };

    void PostNcDestroy() override;
    void InitGrid();
    void UpdateFonts();
    void UpdateColors();
    void UpdateScrollBars();
    // Moves the bars' thumbs once the input queue is empty (see the handler).
    void ScheduleScrollBarUpdate();
    void RecalcColumns();
    int ColumnPixelWidth(int nColumn) const;
    int DisplayPosOf(int nColumn) const;
    void MaterializeVisibleRows();
    CBCGPGridRow* MakeVirtualRow(int nRow);
    void FreeVirtualRows();
    void PlaceRow(CBCGPGridRow* pRow, int nRow);
    void InvalidateSelection(const std::vector<CBCGPGridRange>& before);
    void DrawCell(CDC* pDC, CBCGPGridRow* pRow, CBCGPGridItem* pItem, const CRect& rectCell, BOOL bSelected,
                  BOOL bFirst);
    void DrawFocusRect(CDC* pDC);
    // The strip slot of an image's copy over a background (CLR_NONE: premultiplied), made when missing; -1
    // when it cannot be made.
    int ImageSlot(int iImage, COLORREF clrBack);
    int NewImageSlot();
    // Frees the copies blended over a background (the colours changed); the premultiplied ones stay.
    void DropBlendedImages();
    // The grid or its in-place editor has the focus: selected cells take the focused colours.
    BOOL HasFocusForSelection() const;
    void DrawDragMarker(CDC* pDC);
    void ScrollRowsBy(int nDelta);
    void RepositionFilterBar();
    void DestroyFilterBar();
    void UpdateValueTip(CPoint point);
    void HideValueTip();
    void MoveFocusBy(int nRows, int nColumns, BOOL bShift, BOOL bCtrl);
    void MoveFocusTo(int nRow, int nColumn, BOOL bShift, BOOL bCtrl);
    DWORD SelModeFromKeys(BOOL bShift, BOOL bCtrl) const;
    void StartHeaderTrack(CPoint point);
    void TrackHeader(CPoint point);
    void EndHeaderTrack(CPoint point, BOOL bCancel);
    void SelectByDrag(CPoint point);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnSysColorChange();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateScrollBars(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Columns: m_arrColumns by index; m_arrOrder[display position] = index.
    std::vector<Column> m_arrColumns;
    std::vector<int> m_arrOrder;
    // Sort marks: (column, ascending) in the order they were added.
    std::vector<std::pair<int, BOOL>> m_arrSort;
    BOOL m_bMultipleSort;

    // Rows: non-virtual rows in m_arrRows; virtual rows in view in m_mapVirtualRows (row number -> row).
    std::vector<CBCGPGridRow*> m_arrRows;
    std::map<int, CBCGPGridRow*> m_mapVirtualRows;
    BOOL m_bVirtualMode;
    BCGPGRID_CALLBACK m_pfnCallback;
    LPARAM m_lParamCallback;
    int m_nVirtualRows;
    BOOL m_bRebuildTerminalItems;

    // Selection: ranges in the order made; the last one is the one Shift stretches from m_idAnchor.
    std::vector<CBCGPGridRange> m_lstSel;
    CBCGPGridItemID m_idActive;
    CBCGPGridItemID m_idAnchor;
    CRect m_rectSelBorder;
    BOOL m_bSelBorderSet;

    // Layout (client coordinates).
    CRect m_rectClient, m_rectHeader, m_rectFilterBar, m_rectList, m_rectRowHeader;
    int m_nRowHeight;
    int m_nBaseRowHeight;
    int m_nVertScrollOffset;
    int m_nHorzScrollOffset;
    int m_nVertScrollTotal;
    int m_nHorzScrollTotal;
    BOOL m_bScrollByRows;
    CScrollBar m_wndScrollVert;
    CScrollBar m_wndScrollHorz;
    BOOL m_bNoUpdateWindow;
    BOOL m_bBarUpdatePosted = FALSE;
    BOOL m_bInAdjustLayout;
    BOOL m_bMeasuringAutoWidth;
    int m_nDpi;

    // Look.
    BOOL m_bVisualManagerTheme;
    BOOL m_bVMHeader, m_bVMSelection;
    COLORREF m_clrCustomBack, m_clrCustomText, m_clrCustomGroupBack, m_clrCustomGroupText, m_clrCustomLeftOffset,
        m_clrCustomLine;
    COLORREF m_clrBack, m_clrText, m_clrLine, m_clrSelBack, m_clrSelText, m_clrSelBackNoFocus, m_clrSelTextNoFocus,
        m_clrSortedColumn, m_clrAltRow, m_clrGrayText, m_clrHeaderText;
    UINT m_nThemeGeneration;
    BOOL m_bAlternateRows, m_bGridLines, m_bMarkSortedColumn, m_bWholeRowSel, m_bSingleSel, m_bReadOnly,
        m_bDragSelection, m_bInvertSelOnCtrl, m_bValueTips;
    BOOL m_bHeader;
    DWORD m_dwHeaderFlags;
    BOOL m_bRowHeader;
    int m_nRowHeaderWidth;
    HFONT m_hFont;       // WM_SETFONT's font (not owned)
    CFont m_fontScaled;  // the font at the current scale
    CImageList* m_pImages;
    CSize m_sizeImage;
    // Copies of the images of m_hCachedImages, one slot each in a strip (a 32-bit DIB section, one image
    // under the other) kept selected in m_hImageDC: by (image, CLR_NONE) the premultiplied copy, by
    // (image, colour) a copy blended over that colour.
    std::map<std::pair<int, COLORREF>, int> m_mapImageSlots;
    std::vector<int> m_arrFreeImageSlots;
    int m_nImageSlots = 0, m_nImageSlotsUsed = 0;
    HBITMAP m_hImageStrip = NULL;
    DWORD* m_pImageStripBits = NULL;
    HIMAGELIST m_hCachedImages = NULL;
    HDC m_hImageDC = NULL;
    HGDIOBJ m_hImageDCBitmap = NULL;
    // While a cell is drawn: the colour the grid filled it with, CLR_NONE when the cell drew its own
    // background (or outside a cell), and the cell's rectangle.
    COLORREF m_clrImageBack = CLR_NONE;
    CRect m_rectImageCell;
    BOOL m_bCellFillKept = FALSE;
    double m_dblScale, m_dblScaleMin, m_dblScaleMax;

    // Mouse state.
    enum TrackMode { TrackNone, TrackHeaderPress, TrackHeaderMove, TrackHeaderResize, TrackSelect };
    TrackMode m_track;
    int m_nTrackColumn;
    int m_nTrackStartWidth;
    CPoint m_ptTrackStart;
    CPoint m_ptTrackNow;
    int m_nDropPos;
    int m_nHotHeader;

    // Editing.
    CBCGPGridItem* m_pEditItem;
    DWORD m_dwEndEditReason;
    BOOL m_bInEndEdit;

    // Filter bar.
    BOOL m_bFilterBar;
    CString m_strFilterPrompt;
    COLORREF m_clrFilterBack, m_clrFilterText;
    int m_nFocusedFilter;

    // Full-value tooltip.
    CToolTipCtrl m_wndValueTip;
    CBCGPGridItemID m_idTip;
    CString m_strTip;

    // Paint buffer, kept between paints.
    CBitmap m_bmpBuffer;
    CSize m_sizeBuffer;
    CBrush m_brEdit;
    COLORREF m_clrEditBrush = (COLORREF)-1;
    // While the rows are drawn: 1 when the grid has the focus, 0 when not; -1 outside a paint.
    int m_nFocusInPaint = -1;
    // Rows given a rectangle by the last ReposItems (non-virtual rows leaving the view lose it).
    int m_nPlacedFirst, m_nPlacedLast;
};
