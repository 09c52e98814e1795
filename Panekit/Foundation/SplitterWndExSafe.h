#pragma once
// The base of the library's splitter windows: it never erases its background (its panes and bars cover it)
// and ignores horizontal scroll messages that do not come from one of its scroll-bar controls.
#include <afxwin.h>
#include <afxext.h>
#include <BCGCBProInc.h>
#include <BCGPViews.h>

class CSplitterWndExSafe : public CBCGPSplitterWnd {
    DECLARE_DYNAMIC(CSplitterWndExSafe)

protected:
    explicit CSplitterWndExSafe(BOOL useNativeLook);

public:
    ~CSplitterWndExSafe() override;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
