/*
 * Paints the button through the base class with some state fields swapped for the length of one
 * call. Both overrides save the fields they change, call CBCGPButton and put them back, so code
 * outside the call keeps seeing the real values.
 */
#include "SemiButton.h"

IMPLEMENT_DYNCREATE(CSemiButton, CBCGPButton)

CSemiButton::CSemiButton()
{
    m_nFlatStyle = BUTTONSTYLE_FLAT;
    m_bHighlightChecked = TRUE;
}

bool CSemiButton::IsAtRest(UINT itemState) const
{
    return !m_bPushed && !m_bHighlighted && !(itemState & ODS_SELECTED) && !m_bChecked;
}

CSize CSemiButton::SizeToContent(BOOL bCalcOnly)
{
    // Sized as a push button even with a check-box style.
    const BOOL checkLook = m_bCheckButton;
    m_bCheckButton = FALSE;
    CSize size = CBCGPButton::SizeToContent(bCalcOnly);
    m_bCheckButton = checkLook;
    return size;
}

void CSemiButton::DoDrawItem(CDC* pDCPaint, CRect rectClient, UINT itemState)
{
    const BOOL pushed = m_bPushed, inside = m_bClickiedInside, hot = m_bHighlighted, checkLook = m_bCheckButton;
    const int flatStyle = m_nFlatStyle;
    // At rest: flat, no frame; otherwise the frame is drawn.
    m_nFlatStyle = IsAtRest(itemState) ? BUTTONSTYLE_FLAT : BUTTONSTYLE_SEMIFLAT;
    // A checked button borrows the pressed and hot flags, so the base class paints it held down
    // although nobody is pressing it.
    if (m_bChecked) {
        m_bPushed = TRUE;
        m_bClickiedInside = TRUE;
        m_bHighlighted = TRUE;
    }
    m_bCheckButton = FALSE;
    CBCGPButton::DoDrawItem(pDCPaint, rectClient, itemState);
    m_bPushed = pushed;
    m_bClickiedInside = inside;
    m_bHighlighted = hot;
    m_bCheckButton = checkLook;
    m_nFlatStyle = flatStyle;
}
