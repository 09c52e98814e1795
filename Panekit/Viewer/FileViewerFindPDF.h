#pragma once
// The find bar of the PDF preview: the text find bar without the file controls, with zoom buttons and the
// page text that the PDF view writes.
#include "FileViewerFind.h"
#include "SemiButton.h"

// A zoom button of the bar: its lens is set again from the image list when the theme changes, so that the
// dark theme shows the glyph lightened.
class CFindZoomButton : public CSemiButton {
public:
    void SetGlyph(int image);
    void DoDrawItem(CDC* pDCPaint, CRect rectClient, UINT itemState) override;

private:
    int m_glyph = -1;
    UINT m_themeGeneration = 0;
};

class CFileViewerFindPDF : public CFileViewerFind {
    DECLARE_DYNCREATE(CFileViewerFindPDF)

public:
    enum { IDD = 3569 };

    explicit CFileViewerFindPDF(UINT templateId = IDD);

    bool HasFileNavigation() override { return false; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;

    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    DECLARE_MESSAGE_MAP()

    CFindZoomButton m_zoomIn;
    CFindZoomButton m_zoomOut;
    CBCGPStatic m_pageText;
    CSeparator m_pageSeparator;
};
