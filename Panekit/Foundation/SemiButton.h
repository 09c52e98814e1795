#pragma once
// A flat button whose frame shows only when it is hot, pressed or checked. With a check-box style it is a
// toggle that looks like a push button and stays pressed while checked.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGCBProInc.h>

class CSemiButton : public CBCGPButton {
    DECLARE_DYNCREATE(CSemiButton)

public:
    CSemiButton();

    CSize SizeToContent(BOOL bCalcOnly = FALSE) override;
    void DoDrawItem(CDC* pDCPaint, CRect rectClient, UINT itemState) override;

    // Whether the button would be drawn without its frame in this owner-draw state.
    bool IsAtRest(UINT itemState) const;
};
