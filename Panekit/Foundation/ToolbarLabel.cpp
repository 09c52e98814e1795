#include "ToolbarLabel.h"

IMPLEMENT_SERIAL(CToolbarLabel, CBCGPToolbarButton, 1)

CToolbarLabel::CToolbarLabel() : m_labelFont(true)
{
    m_nID = 0;
    m_bText = TRUE;
    SetImage(-1);
}

void CToolbarLabel::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarButton::CopyFrom(src);
    if (const CToolbarLabel* label = DYNAMIC_DOWNCAST(CToolbarLabel, const_cast<CBCGPToolbarButton*>(&src)))
        m_labelFont = label->m_labelFont;
}

void CToolbarLabel::OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz, BOOL, BOOL, BOOL, BOOL)
{
    // A label stands for no command, so the toolbar's update may disable it: it is still drawn as text.
    const UINT savedStyle = m_nStyle;
    m_nStyle &= ~TBBS_DISABLED;
    CFont* font = m_labelFont ? &globalData.fontBold : &globalData.fontRegular;
    CFont* oldFont = pDC->SelectObject(font);
    CBCGPToolbarButton::OnDraw(pDC, rect, pImages, bHorz, FALSE, FALSE, FALSE, FALSE);
    pDC->SelectObject(oldFont);
    m_nStyle = savedStyle;
}
