/*
 * Passes children, drawing and sizes on to an inner composition and adds what makes it a line: an
 * id and a text position. A click or an activation reaches the observer as a go-to or open request
 * carrying that id.
 */
#include "GlyphLineComposition.h"
#include "AppMessages.h"
#include "GlyphComposition.h"

CGlyphLineComposition::CGlyphLineComposition(int lineId, INTERNAL_IFC::IObserver* observer)
    : m_lineId(lineId),
      m_observer(observer)
{
    auto inner = boost::shared_ptr<CGlyphComposition>(new CGlyphComposition);
    m_inner = inner;
    // The same object seen through its other base; the raw pointer stays valid because m_inner
    // owns it.
    m_innerGlyph = inner.get();
}

void CGlyphLineComposition::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    m_innerGlyph->Draw(renderer);
    // Asked after the children are drawn, since the text learns its position only then.
    if (m_firstText)
        m_firstText->GetPosition(m_textPosition);
}

void CGlyphLineComposition::Add(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph)
{
    m_inner->Add(glyph);
    // The first child that can report a position is kept; later ones do not replace it.
    if (!m_firstText)
        m_firstText = boost::dynamic_pointer_cast<INTERNAL_IFC::IGlyphPosition>(glyph);
}

long CGlyphLineComposition::Notify(void* sender, unsigned int code)
{
    return Notify(sender, code, boost::shared_ptr<INTERNAL_IFC::IUnknownParms>());
}

long CGlyphLineComposition::Notify(void*, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>&)
{
    if (!m_observer)
        return 0;
    unsigned int forward = 0;
    if (code == WM_APP_GLYPH_CLICK)
        forward = WM_APP_GOTO_LINE;
    else if (code == WM_APP_ACTIVATE_ITEM)
        forward = WM_APP_OPEN_LINE;
    if (forward) {
        boost::shared_ptr<INTERNAL_IFC::IUnknownParms> line(new CNotifyLine(m_lineId));
        m_observer->Notify(static_cast<INTERNAL_IFC::IGlyph*>(this), forward, line);
    }
    return 0;
}

void CGlyphLineComposition::GetRect(RECT& rect)
{
    CMeasurement width, height;
    GetGlyphWidth(width);
    GetGlyphHeight(height);
    // The right edge is the width itself: text at 10,40 with width 300 and height 15 gives
    // 10,40,300,55.
    rect = RECT{m_textPosition.x, m_textPosition.y, width.m_value, m_textPosition.y + height.m_value};
}
