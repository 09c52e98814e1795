#pragma once
// The result list window: a plain container that holds the file list grid over its whole client area and a
// small toggle button in its top right corner that shows or hides the grid's filter row. It applies the column
// set, order and sort mark to the grid, keeps the filter-row state and the zoom in the host's configuration
// and routes the host's messages and commands to the grid.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "CustomListColumnMgr.h"
#include "CustomListMgr.h"

namespace INTERNAL_IFC {

// The host's view of the list window that PANEKIT::CreateFileListCtrl returns (a dynamic cast of the window).
class ICustomListWnd {
public:
    virtual ~ICustomListWnd() {}
    // The grid's horizontal (x) and vertical (y) scroll positions; false while the window has no grid.
    virtual bool GetScrollPosition(POINT* position) = 0;
    // Scrolls the grid to the position that GetScrollPosition gave.
    virtual void SetScrollPosition(const POINT& position) = 0;
    virtual bool IsFilterBarVisible() = 0;
    // Shows or hides the filter row; the keyboard focus goes to the list.
    virtual void ShowFilterBar(bool show) = 0;
    // The list's column manager (borrowed).
    virtual ICustomListColumnMgr* GetColumnMgr() = 0;
    // Runs the column options dialog; true after OK (the list then shows the new columns).
    virtual bool ShowColumnOptions() = 0;
};

} // namespace INTERNAL_IFC

class CBCGPGridCtrl;
class CFontMgr;
class CSemiButton;
class IFileListContainer;

class CCustomListWnd : public CBCGPWnd, public INTERNAL_IFC::ICustomListWnd {
    DECLARE_DYNAMIC(CCustomListWnd)

public:
    // Control ids of the window and its filter button; the zoom commands that the host routes to it.
    enum { kWindowId = 1000, kFilterButtonId = 3059, kZoomInCommand = 32952, kZoomOutCommand = 32953 };

    CCustomListWnd();
    ~CCustomListWnd() override;

    // Makes the window over parent's client area, and its filter button; false when either cannot be made.
    // Like every list window the object deletes itself when its window goes: after a false answer with no
    // window made the object is already gone; with a window but no button, DestroyWindow deletes it.
    virtual bool Create(CWnd* parent, const boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr>& columnMgr,
                        IFileListContainer* container);
    // Called by the grid after the user dragged a column to a new place.
    virtual void StoreColumnOrder();
    // Takes the grid (a child of this window): filler column, columns, sort mark, zoom, font and filter-row
    // state. False when the grid lacks the list interfaces.
    bool AttachListCtrl(CWnd* grid);

    // INTERNAL_IFC::ICustomListWnd
    bool GetScrollPosition(POINT* position) override;
    void SetScrollPosition(const POINT& position) override;
    bool IsFilterBarVisible() override { return m_filterBarShown; }
    void ShowFilterBar(bool show) override;
    INTERNAL_IFC::ICustomListColumnMgr* GetColumnMgr() override { return m_columnMgr.get(); }
    bool ShowColumnOptions() override;

    // The zoom step of a grid scale (scale 1.1 is step 1), and the scale of a step.
    static int ZoomStepOf(double scale);
    static double ScaleOfZoomStep(int step);

    // The window's own commands first, then the grid's (the host's edit and list commands).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CWnd* GetListCtrl() const { return m_grid; }
    CSemiButton* GetFilterButton() const { return m_filterButton; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

    bool CreateFilterButton();
    CBCGPGridCtrl* ToolkitGrid() const;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> HostConfig() const;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> ListConfig() const;
    void RecalcLayout();
    void FitColumnsToWidth(int width);
    void ApplyColumns();
    void SyncSortIndicator();
    void TakeDocumentFilterBarState();
    LRESULT ForwardReset(UINT message, WPARAM wParam, LPARAM lParam);
    void SetFilterBarVisible(bool show);
    int CurrentZoomStep() const;
    void SetZoomStep(int step);
    void LoadZoomAndFont();
    void StoreZoomStep();
    void SaveColumns();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnLayoutListWnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnApplyFilterBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColumnsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSortByColumn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListReset(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeferredFocus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColumnOptions(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListScaleChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResultsReset(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnFilterButton();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg LRESULT OnEraseChildBackground(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr> m_columnMgr;
    CWnd* m_grid;
    INTERNAL_IFC::ICustomListCtrl* m_listCtrl;
    INTERNAL_IFC::ICustomListMgr* m_listMgr;
    IFileListContainer* m_container;
    CSemiButton* m_filterButton;
    SIZE m_filterButtonSize;
    bool m_filterBarShown;
    bool m_applyingColumns;
    // The widths the columns were fitted to while none had a width of the user's: refitted at the next
    // size for as long as they are the same.
    std::vector<int> m_fittedWidths;
    boost::shared_ptr<CFontMgr> m_fontMgr;
    // The library's list font, in a face that has the letters of file names in other scripts.
    CFont m_listFont;
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> m_fillerColumn;
};
