#include "ConfigColorButton.h"
#include "LibraryGlobals.h"

IMPLEMENT_DYNAMIC(CConfigColorButton, CBCGPColorButton)

BEGIN_MESSAGE_MAP(CConfigColorButton, CBCGPColorButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CConfigColorButton::CConfigColorButton() : m_brush(nullptr)
{
    m_nFlatStyle = BUTTONSTYLE_FLAT;
    m_bHighlightChecked = TRUE;
    EnableOtherButton(PANEKIT::GetLanguageText(758), TRUE, TRUE);
}

CConfigColorButton::~CConfigColorButton()
{
    DropBrush();
}

void CConfigColorButton::DropBrush()
{
    delete m_brush;
    m_brush = nullptr;
}

void CConfigColorButton::UpdateColor(COLORREF color)
{
    DropBrush();
    CBCGPColorButton::UpdateColor(color);
}

void CConfigColorButton::OnFillBackground(CDC* pDC, const CRect& rectClient)
{
    CBCGPButton::OnFillBackground(pDC, rectClient);
}

void CConfigColorButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT uiState)
{
    // At rest the button stays flat: no themed frame.
    const bool atRest = !m_bPushed && !m_bHighlighted && !(uiState & ODS_SELECTED) && !m_bChecked;
    if (atRest)
        return;
    CBCGPButton::OnDrawBorder(pDC, rectClient, uiState);
}

void CConfigColorButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient)
{
    CBCGPButton::OnDrawFocusRect(pDC, rectClient);
}

void CConfigColorButton::OnDraw(CDC* pDC, const CRect&, UINT)
{
    if (!m_brush) {
        m_brush = new CBrush;
        m_brush->CreateSolidBrush(GetColor());
    }
    // Two pixels in from the button's edge: the rectangle given is already inside the toolkit's 1-pixel border,
    // and shrinking that by two more would leave three.
    CRect swatch;
    GetClientRect(&swatch);
    swatch.DeflateRect(2, 2);
    pDC->FillRect(&swatch, m_brush);
}

void CConfigColorButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CBCGPButton::OnMouseMove(nFlags, point);
}
