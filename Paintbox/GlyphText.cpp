/*
 * Draw notes the pen position before DrawText moves it on.
 */
#include "GlyphText.h"
#include "PaintboxRenderer.h"

void CGlyphText::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    renderer->GetPosition(m_position);
    renderer->DrawText(m_text, &m_width);
}
