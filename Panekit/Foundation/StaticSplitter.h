#pragma once
// A splitter whose panes have fixed sizes: the user cannot drag its bars; the owner sizes the panes with
// SetRowInfo / SetColumnInfo and RecalcLayout. The first row never gets less than its ideal height: in a
// lower window the bottom of the layout is clipped instead. Deleting the object destroys its window.
#include "SplitterWndExSafe.h"

class CStaticSplitter : public CSplitterWndExSafe {
    DECLARE_DYNAMIC(CStaticSplitter)

public:
    CStaticSplitter();
    ~CStaticSplitter() override;

    void RecalcLayout() override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
