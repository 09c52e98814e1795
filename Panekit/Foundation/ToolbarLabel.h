#pragma once
// A toolbar button that only shows its text: a caption on a toolbar, never greyed.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGCBProInc.h>

class CToolbarLabel : public CBCGPToolbarButton {
    DECLARE_SERIAL(CToolbarLabel)

public:
    CToolbarLabel();

    void CopyFrom(const CBCGPToolbarButton& src) override;
    void OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;

    // Set: the toolkit's bold font; clear: its regular font.
    bool m_labelFont;
};
