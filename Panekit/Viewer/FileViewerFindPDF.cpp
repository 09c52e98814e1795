/*
 * Extends the base find bar with two zoom buttons, a page text and a separator. DoDataExchange
 * binds the members to the dialog's controls, and OnInitialUpdate gives them their layout and
 * first glyphs. A click goes to the document as a zoom step of +1 or -1 and does nothing while
 * there is no document.
 */
#include "FileViewerFindPDF.h"
#include "AppImageList.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CFileViewerFindPDF, CFileViewerFind)

void CFindZoomButton::SetGlyph(int image)
{
    // Glyph and generation are stored before the lookup, so a failed lookup is not repeated at
    // every draw but waits for the next theme change.
    m_glyph = image;
    m_themeGeneration = CBCGPVisualManager::GetThemeGeneration();
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> images;
    if (SUCCEEDED(PANEKIT::GetAppImageList(&images)) && images)
        images->SetButtonImage(this, image);
}

void CFindZoomButton::DoDrawItem(CDC* pDCPaint, CRect rectClient, UINT itemState)
{
    // The theme is told to top-level windows only: the button finds out when it next draws.
    if (m_glyph >= 0 && m_themeGeneration != CBCGPVisualManager::GetThemeGeneration())
        SetGlyph(m_glyph);
    CSemiButton::DoDrawItem(pDCPaint, rectClient, itemState);
}

BEGIN_MESSAGE_MAP(CFileViewerFindPDF, CFileViewerFind)
    ON_BN_CLICKED(IDC_FIND_ZOOM_IN, OnZoomIn)
    ON_BN_CLICKED(IDC_FIND_ZOOM_OUT, OnZoomOut)
END_MESSAGE_MAP()

CFileViewerFindPDF::CFileViewerFindPDF(UINT templateId) : CFileViewerFind(templateId)
{
}

void CFileViewerFindPDF::DoDataExchange(CDataExchange* pDX)
{
    CFileViewerFind::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_ZOOM_IN, m_zoomIn);
    DDX_Control(pDX, IDC_FIND_ZOOM_OUT, m_zoomOut);
    DDX_Control(pDX, IDC_FIND_PAGE, m_pageText);
    DDX_Control(pDX, IDC_FIND_PAGE_SEPARATOR, m_pageSeparator);
}

void CFileViewerFindPDF::OnInitialUpdate()
{
    CFileViewerFind::OnInitialUpdate();
    const UINT movers[] = {IDC_FIND_ZOOM_IN, IDC_FIND_ZOOM_OUT, IDC_FIND_PAGE_SEPARATOR};
    for (UINT id : movers)
        AddControl(id, Geometry::MakeConstraint(L"X[0.5]"), this);
    AddControl(IDC_FIND_PAGE, Geometry::MakeConstraint(L"X[0.5]+CX[0.5]"), this);
    // Until this call the glyph is -1, which keeps DoDrawItem from asking for an image.
    m_zoomIn.SetGlyph(34);
    m_zoomOut.SetGlyph(35);
    m_pageText.SetWindowText(L"");
}

void CFileViewerFindPDF::OnZoomIn()
{
    if (Doc())
        Doc()->Zoom(+1);
}

void CFileViewerFindPDF::OnZoomOut()
{
    if (Doc())
        Doc()->Zoom(-1);
}
