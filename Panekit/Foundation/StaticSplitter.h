#pragma once
// The library's splitters over the toolkit splitter: CStaticSplitter has panes that only the owner sizes;
// CSplitterSizeWnd is draggable and tells its notify window when the user releases the mouse on it.
#include <afxext.h>
#include <BCGCBProInc.h>

// The shared base: no background erase (the panes cover it), horizontal scrolling only from its own bars.
class CSplitterWndExSafe : public CBCGPSplitterWnd {
    DECLARE_DYNAMIC(CSplitterWndExSafe)

public:
    CSplitterWndExSafe() : CBCGPSplitterWnd(FALSE) {}

protected:
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};

class CStaticSplitter : public CSplitterWndExSafe {
    DECLARE_DYNAMIC(CStaticSplitter)

public:
    // Row 0 never gets less than its ideal height: a lower window clips the rows below.
    void RecalcLayout() override;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
    DECLARE_MESSAGE_MAP()
};

class CSplitterSizeWnd : public CSplitterWndExSafe {
    DECLARE_DYNAMIC(CSplitterSizeWnd)

public:
    // Receives WM_APP_SPLITTER_MOVED (sent) after every left-button release on the splitter; null: none.
    CWnd* m_notifyWnd = nullptr;

protected:
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
