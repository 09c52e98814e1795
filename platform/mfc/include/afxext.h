#pragma once
// Extensions over the core window classes: the splitter window.
#include <afxwin.h>

#ifndef SPLS_DYNAMIC_SPLIT
#define SPLS_DYNAMIC_SPLIT 0x0100L
#endif

// A window divided into rows and columns of panes (each pane a child with id IdFromRowCol) with bars
// between them that the user drags; panes in a column share one horizontal scroll bar, panes in a row one
// vertical scroll bar, when the splitter has WS_HSCROLL / WS_VSCROLL.
class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    virtual ~CSplitterWnd();

    // A fixed grid of nRows x nCols panes (at most 16 each); the panes are made with CreateView.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Makes the pane (row, col) from a runtime class; sizeInit becomes the ideal width and height.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    // Current and minimum size; the new ideal and minimum take effect at the next RecalcLayout.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    DWORD GetScrollStyle() const;
    void SetScrollStyle(DWORD dwStyle);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    virtual CWnd* GetActivePane(int* pRow = NULL, int* pCol = NULL);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = NULL);

    // Lays out panes, shared scroll bars and the size box over the client area.
    virtual void RecalcLayout();
    // The client rectangle less the borders and the shared scroll bars.
    void GetInsideRect(CRect& rect) const;
    // Draws the bars and pane borders into pDC; with no DC, invalidates them instead.
    virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

    struct CRowColInfo {
        int nMinSize;     // below this the pane is hidden
        int nIdealSize;   // the size the user (or the owner) asked for
        int nCurSize;     // the size of the last layout
    };
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    // The row/column arithmetic of RecalcLayout: shares nSize between nMax entries with nGap between them.
    static void PASCAL LayoutRowCol(CRowColInfo* pInfoArray, int nMax, int nSize, int nGap);

protected:
    enum HitTestValue {
        noHit = 0,
        vSplitterBox = 1, hSplitterBox = 2, bothSplitterBox = 3,
        vSplitterBar1 = 101, vSplitterBar15 = 115,
        hSplitterBar1 = 201, hSplitterBar15 = 215,
        splitterIntersection1 = 301, splitterIntersection225 = 525
    };

    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);
    virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
    virtual int HitTest(CPoint pt) const;
    virtual void GetHitRect(int ht, CRect& rect);
    // Starts dragging the bar ht; m_ptTrackOffset holds the press point (client coordinates) on entry.
    virtual void StartTracking(int ht);
    virtual void StopTracking(BOOL bAccept);
    // New ideal size of row / column from the tracker's top / left edge in client coordinates.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    void SetSplitCursor(int ht);
    CWnd* GetSizingParent();
    BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
    // Top-left of the pane cell (row, col) in client coordinates, from the current sizes.
    CPoint CellOrigin(int row, int col) const;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
    afx_msg void OnCancelMode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    CRuntimeClass* m_pDynamicViewClass;
    int m_nMaxRows, m_nMaxCols;
    int m_nRows, m_nCols;
    BOOL m_bHasHScroll, m_bHasVScroll;
    CRowColInfo* m_pColInfo;
    CRowColInfo* m_pRowInfo;

    int m_cxSplitter, m_cySplitter;         // size of a splitter bar
    int m_cxBorderShare, m_cyBorderShare;   // space shared between a bar and the panes beside it
    int m_cxSplitterGap, m_cySplitterGap;   // space between two panes
    int m_cxBorder, m_cyBorder;             // border around the panes

    BOOL m_bTracking, m_bTracking2;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker, m_rectTracker2;
    int m_htTrack;
    HWND m_hWndFocusBeforeTracking;

    DECLARE_MESSAGE_MAP()
};
