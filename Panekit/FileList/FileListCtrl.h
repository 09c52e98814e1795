#pragma once
// The result file list: a virtual toolkit grid with one row per result of the host's result list and one
// column per active custom list column. Cells are fetched only when drawn; icons and slow values arrive from
// the document's column worker. UI thread only.
#include <afxwin.h>
#include <commctrl.h>
#include <oleacc.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <afxcmn.h>
#include "BCGCBProInc.h"
#include "AppMessages.h"
#include "ColumnType.h"
#include "CustomListColumn.h"
#include "CustomListColumnMgr.h"
#include "CustomListMgr.h"
#include "FileListDoc.h"
#include "SortOrder.h"
// The list interface lives in interfaces/ under the same file name as this header.
#include "../../interfaces/FileListCtrl.h"

class CBaseFileListCtrl;
class CResultItemWrapper;

// A row of the file list; a double click outside in-place editing activates its item.
class CFileListRow : public CBCGPGridRow {
    DECLARE_DYNCREATE(CFileListRow)
public:
    CFileListRow(int nColumnsNum = 0, DWORD_PTR dwData = 0, int nHeight = -1);

    BOOL OnDblClick(CPoint point) override;
};

class CFileListCtrl : public CBCGPGridCtrl,
                      public INTERNAL_IFC::ICustomListMgr,
                      public INTERNAL_IFC::ICustomListCtrl,
                      public INTERNAL_IFC::IFileListCtrl {
    DECLARE_DYNAMIC(CFileListCtrl)

public:
    enum {
        AutoScrollTimerId = 1,
        RenameTimerId = 2,
        FilterTimerId = 3,
    };
    // The type kept as column data of the column that takes the space left at the right.
    static const int FillerColumnType = 99;

    CFileListCtrl();
    ~CFileListCtrl() override;

    using CBCGPGridCtrl::Create;
    virtual BOOL Create(const boost::shared_ptr<CFileListDoc>& document,
                        const boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr>& columnMgr, const RECT& rect,
                        CWnd* parent, UINT id);

    // The virtual-mode callback: fills one cell's record from the document; lParam is the grid.
    static BOOL CALLBACK GridCallback(BCGPGRID_DISPINFO* info, LPARAM lParam);

    // ---- rows, cells, columns ----
    // A cell's text, cut to 1023 characters.
    CString GetCellText(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int column);
    // Takes the row count from the result list; selects row 0 when asked and nothing is selected.
    bool RefreshRows(bool force, bool selectFirst);
    void UpdateRowCount(bool force);
    // Rebuilds the virtual rows and restores the document's selection and the scroll position.
    void SetRowCount(int count);
    void RestoreVerticalOffset(int offset);
    // Sorts the document by the column type (-1: unsorted) behind the progress dialog.
    void Sort(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order, COLUMN::ColumnType type, bool ascending);
    void GetFirstSelectedItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item);
    int MeasureColumnText(CDC* dc, INTERNAL_IFC::ICustomListColumn* column,
                          const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    void DrawEmptyText(CDC* dc);
    CString GetEmptyText() const { return m_strEmptyText; }
    int GetFillerColumn() const { return m_nFillerColumn; }
    int GetIndent() const { return m_nIndent; }
    int GetLocationAlignment() const { return m_nLocationAlign; }
    const boost::shared_ptr<CFileListDoc>& GetDocument() const { return m_document; }
    CBaseFileListCtrl* GetListActions() const { return m_pListActions; }

    // ---- INTERNAL_IFC::ICustomListMgr ----
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns) override;
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override;
    void SortByColumn(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order, COLUMN::ColumnType type) override;
    bool IsFilterBarVisible() override;
    void GetConfig(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config) override;

    // ---- INTERNAL_IFC::ICustomListCtrl ----
    int InsertColumn(INTERNAL_IFC::ICustomListColumn* column, int position) override;
    void DeleteColumn(INTERNAL_IFC::ICustomListColumn* column) override;
    int GetColumnCount() override;
    bool ShowFilterBar(bool show, bool focus) override;
    void ScrollBy(CPoint distance) override;
    void ClearSortColumns() override;
    using CBCGPGridCtrl::DeleteColumn;
    using CBCGPGridCtrl::InsertColumn;

    // ---- INTERNAL_IFC::IFileListCtrl ----
    int GetSelectedCount() override;
    int GetItemCount() override;
    int FindItem(const LVFINDINFOW* find) override;
    int GetNextItem(int start) override;
    CEdit* GetEditControl() override;
    CEdit* EditLabel(int row) override;
    void CancelEditLabel() override;
    int HitTest(LVHITTESTINFO* hit) override;
    int GetSelectionMark() override;
    bool GetItemPosition(int row) override;
    bool GetItemRect(int row, RECT* rect) override;
    CWnd* GetWnd() override;
    IFileListDocument* GetFileListDocument() override;
    IFileListContainer* GetFileListContainer() override;
    bool RemoveItem(INTERNAL_IFC::IContainerItem* item) override;
    void GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row) override;
    void SelectAll() override;
    void SelectItem(int row) override;
    void SetFocusedItem(int row) override;
    void ClearSelection() override;
    int GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items) override;
    int GetFirstSelected() override;
    using CBCGPGridCtrl::ClearSelection;
    using CBCGPGridCtrl::HitTest;
    using CBCGPGridCtrl::SelectAll;

    // ---- input and selection ----
    // Hands a pending selection change to the document.
    void PublishSelection();
    // The rows from the lower to the higher become the only selection, as one range.
    void SelectRange(int first, int last);
    int GetAnchorRow();
    void MoveFocus(int row);
    bool OnNavigationKey(UINT key);
    void TypeAhead(const CString& typed);
    CEdit* BeginEditName(CBCGPGridRow* row);
    // The row under the point during a marquee, with the scroll step and speed it asks for.
    int GetMarqueeTarget(CPoint point, int* step, int* speed);
    int GetPressRow();
    void UpdateMarquee(CPoint point);
    void DrawMarquee(CDC* dc, CPoint point);
    // Ends a marquee, stops the rename timer and forgets the press (a reset of the list or filter).
    void ResetInteractionState();

    // ---- overridables: selection, editing, filter boxes, scale ----
    BOOL SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode = SM_SINGLE_SEL_GROUP, BOOL bRedraw = TRUE) override;
    BOOL EndEditItem(BOOL bUpdateData = TRUE) override;
    BOOL ValidateItemData(CBCGPGridRow* pRow) override;
    BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnScaleChanged() override;
    CWnd* CreateFilterBarCtrl(int nColumn) override;
    void OnFilterTextChanged(int nColumn, const CString& strNewFilter) override;
    void OnUpdateFilterBarFont() override;
    BOOL IsExternalSelectionActive() const override;
    BOOL IsSelectionBorderActive() const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- overridables: rows, cells, columns, look ----
    using CBCGPGridCtrl::CreateRow;
    CBCGPGridRow* CreateRow() override;
    void OnDraw(CDC* pDC) override;
    void OnDrawList(CDC* pDC) override;
    CRect OnGetHeaderRect(CDC* pDC, const CRect& rectClient) override;
    void DrawHeaderPart(CDC* pDC, const CBCGPGridHeaderParams& params) override;
    void DoColumnHeaderClick(int nColumn, CPoint point) override;
    using CBCGPGridCtrl::Sort;
    void Sort(int nColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE) override;
    void ToggleSortColumn(int nColumn) override;
    int GetColumnAutoWidth(int nColumn) override;
    void OnHeaderDividerDblClick(int nColumn) override;
    BOOL SetHeaderItemWidth(int nColumn, int nWidth) override;
    void OnColumnWidthChanged(int nColumn) override;
    void OnColumnsOrderChanged() override;
    int GetRowLeftOffset() const override;
    CRect OnGetSelectionRect() override;
    void OnAfterVScroll(int nOldOffset) override;
    void OnPosSizeVertScrollBar(const CRect& rect) override;
    void OnColorThemeChanged() override;
    // Under the icon list's lock: the column worker adds and replaces its images on its own thread.
    void DrawImage(CDC* pDC, int iImage, int x, int y) override;

    // ---- accessibility ----
    HRESULT get_accChildCount(long* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) override;
    HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
    HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override;
    HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    HRESULT get_accFocus(VARIANT* pvarChild) override;
    HRESULT get_accSelection(VARIANT* pvarChildren) override;
    HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT accSelect(long flagsSelect, VARIANT varChild) override;
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
    HRESULT accDoDefaultAction(VARIANT varChild) override;
    // Tells accessibility clients that the row is now the focused one (once per change of row).
    void AnnounceFocusRow(int row);

protected:
    void PostNcDestroy() override;

    // The item of a row from the document; null when the row has none.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetRowItem(int row);
    // The configured indent, limited to 0 ... 50 (anything else becomes 1).
    static int LimitIndent(int value);
    // Makes the item's row the focused row (no selection change); nothing when the item has no row.
    void FocusItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);

    // input helpers
    void MarkSelectionChanged();
    int FocusedRow() const;
    void ToggleRowSelection(int row);
    void AddRowSelection(int row);
    // The name the name column shows for the item (what type-ahead matches).
    CString ShownName(INTERNAL_IFC::ICustomListColumn* nameColumn,
                      const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    void BeginPress(CPoint point);
    bool IsOutsideCellText(CBCGPGridItem* cell, CPoint point);
    int RowTop(int row) const;
    CPoint FirstRowCorner() const;
    void StopAutoScroll();
    void StopRenameTimer();
    bool IsRenameArmed();
    void EndMarquee();
    void OnRenameTimer();
    void OnAutoScrollTimer();
    void OnFilterTimer();
    bool HasFocusWithin() const;
    void ApplyFilterBoxMargins(CWnd* box);
    void UpdateFilterBoxColors();
    int ReadLocationAlignment();
    void SetEmptyText(LPCTSTR text);

    // rows, cells, columns, worker values, empty text
    afx_msg LRESULT OnColumnValuesReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetEmptyText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResultsUpdated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResultsReset(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListReset(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRowsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColumnsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToggleLocationAlign(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);

    // input, focus, timers
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnDeferredUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeferredFocus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeferredSelectRow(WPARAM wParam, LPARAM lParam);
#include "FileListCtrlCommands.h"
    DECLARE_MESSAGE_MAP()

    // A selected row that was clicked again; the rename timer acts on it (-1: none).
    int m_nRenameRow;
    // Set once WM_APP_DEFERRED_FOCUS arrives after the grid got the focus; a click that only brings the
    // focus does not arm renaming.
    bool m_bFocusArrived;
    UINT_PTR m_nAutoScrollTimer;
    UINT_PTR m_nRenameTimer;
    bool m_bClickOnSelectedRow;
    bool m_bDragStarted;
    int m_nAnchorRow;
    // A rubber-band selection is in progress.
    bool m_bMarquee;
    int m_nButtonDownRow;
    bool m_bHeaderPress;
    bool m_bInEndEdit;
    bool m_bInPublish;
    // -1: not counted since the selection last changed.
    int m_nSelectedCount;
    // The selection changed and the document has not been told yet.
    bool m_bSelectionChanged;
    CString m_strTypeAhead;
    ULONGLONG m_nTypeAheadTime;
    UINT_PTR m_nFilterTimer;
    // "RightAlignLocation" as last read (-1 until then).
    int m_nLocationAlign;
    POINT m_ptLastMouse;
    POINT m_ptButtonDown;
    POINT m_ptFirstRowAtPress;
    RECT* m_pMarqueeRect;
    int m_nFillerColumn;
    int m_nDragCX;
    int m_nDragCY;
    int m_nIndent;
    CString m_strEmptyText;
    CBaseFileListCtrl* m_pListActions;
    boost::shared_ptr<CFileListDoc> m_document;
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr> m_columnMgr;
    CWnd* m_pParent;
    // The row last announced as focused to accessibility clients (-1: announce the next one).
    int m_nLastAccFocusRow;

    // While SetRowCount rebuilds the rows, column-width notifications do not lay the grid out.
    bool m_bRowReset;
};
