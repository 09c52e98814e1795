#pragma once
// A draggable splitter that tells an owner window, with WM_APP_SPLITTER_MOVED (sent, wParam and lParam 0),
// each time the left button is released on it, so that the owner can read back and store the pane sizes.
// Owners set the notify window right after CreateStatic, then create the views.
#include "SplitterWndExSafe.h"

class CSplitterSizeWnd : public CSplitterWndExSafe {
    DECLARE_DYNAMIC(CSplitterSizeWnd)

public:
    CSplitterSizeWnd();
    ~CSplitterSizeWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST) override;
    BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;

    // Gets the notices; null: none are sent. Not owned.
    CWnd* m_pNotifyWnd;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
