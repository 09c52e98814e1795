#pragma once
// A colour-picker button that shows its colour as a plain filled rectangle, flat at rest.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGCBProInc.h>

class CConfigColorButton : public CBCGPColorButton {
    DECLARE_DYNAMIC(CConfigColorButton)

public:
    CConfigColorButton();
    ~CConfigColorButton() override;

    // Sets the colour from code: the next paint shows it.
    void SetButtonColor(COLORREF color)
    {
        SetColor(color);
        DropBrush();
        if (GetSafeHwnd())
            Invalidate();
    }

    void UpdateColor(COLORREF color) override;

protected:
    void OnFillBackground(CDC* pDC, const CRect& rectClient) override;
    void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) override;
    void OnDrawFocusRect(CDC* pDC, const CRect& rectClient) override;
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;
    void DropBrush();

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // The current colour's brush, made on the first paint after a change.
    CBrush* m_brush;
};
