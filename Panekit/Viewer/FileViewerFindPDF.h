#pragma once
// The find bar of the PDF preview: the text find bar without the file controls, with zoom buttons and the
// page text that the PDF view writes.
#include "FileViewerFind.h"
#include "SemiButton.h"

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

    CSemiButton m_zoomIn;
    CSemiButton m_zoomOut;
    CBCGPStatic m_pageText;
    CSeparator m_pageSeparator;
};
