/*
 * Draw passes both measurements to MoveTo and paints nothing itself.
 */
#include "GlyphPositioner.h"
#include "PaintboxRenderer.h"

void CGlyphPositioner::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    renderer->MoveTo(&m_x, &m_y);
}
