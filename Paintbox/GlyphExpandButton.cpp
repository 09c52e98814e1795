/*
 * Draws an image at an offset from the pen and turns a click into a toggle request to the
 * observer. Draw records the corner where the image landed, and GetRect spans the image's size
 * from that corner, so the rectangle follows the last drawing.
 */
#include "GlyphExpandButton.h"
#include "AppMessages.h"
#include "PaintboxRenderer.h"

CGlyphExpandButton::CGlyphExpandButton(INTERNAL_IFC::IObserver* observer,
                                       const boost::shared_ptr<INTERNAL_IFC::IGlyph>& image,
                                       const CMeasurement& offsetX, const CMeasurement& offsetY)
    : m_observer(observer),
      m_image(image),
      m_offsetX(offsetX),
      m_offsetY(offsetY)
{
}

void CGlyphExpandButton::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    POINT kept;
    renderer->GetPosition(kept);
    renderer->MoveTo(&m_offsetX, &m_offsetY);
    // Read after the move, so it holds the point the offsets led to; before the first Draw it is
    // 0,0.
    renderer->GetPosition(m_drawn);
    if (m_image)
        m_image->Draw(renderer);
    renderer->SetPosition(&kept);
}

CMeasurement& CGlyphExpandButton::GetWidth(CMeasurement& width)
{
    // Cleared first, so a button without an image reports a default size and not the caller's old
    // value.
    width = CMeasurement();
    return m_image ? m_image->GetWidth(width) : width;
}

CMeasurement& CGlyphExpandButton::GetHeight(CMeasurement& height)
{
    height = CMeasurement();
    return m_image ? m_image->GetHeight(height) : height;
}

long CGlyphExpandButton::Notify(void* sender, unsigned int code)
{
    return Notify(sender, code, boost::shared_ptr<INTERNAL_IFC::IUnknownParms>());
}

long CGlyphExpandButton::Notify(void*, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>&)
{
    // The sender goes out as its IGlyph base: with several bases, a void pointer must be cast back
    // to the type it was made from.
    if (code == WM_APP_GLYPH_CLICK && m_observer)
        m_observer->Notify(static_cast<INTERNAL_IFC::IGlyph*>(this), WM_APP_GLYPH_TOGGLE_EXPAND);
    return 0;
}

void CGlyphExpandButton::GetRect(RECT& rect)
{
    CMeasurement width, height;
    GetWidth(width);
    GetHeight(height);
    rect = RECT{m_drawn.x, m_drawn.y, m_drawn.x + width.m_value, m_drawn.y + height.m_value};
}
