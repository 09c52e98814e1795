#pragma once
// The find bar's small navigation buttons: an arrow image of the toolkit's standard glyphs on a flat face
// with a thin frame, grey when disabled.
#include <afxwin.h>
#include <BCGCBProInc.h>

class CFileViewerFindButton : public CBCGPPopupWndButton {
    DECLARE_DYNAMIC(CFileViewerFindButton)

public:
    CFileViewerFindButton();

    // Empties the text, takes the image for both states and fits the button to the row of the search combo.
    void Setup(int image, const CRect& comboWindowRect);
    // EnableWindow, with the image state to match; redrawn.
    void EnableButton(bool enable);

    int GetEnabledImage() const { return m_enabledImage; }
    int GetImageState() const { return m_imageState; }

protected:
    void OnFillBackground(CDC* pDC, const CRect& rectClient) override;
    void OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState) override;
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;

    int m_enabledImage;
    int m_disabledImage;
    int m_imageState;
};
