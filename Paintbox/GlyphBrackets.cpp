/*
 * Draws the brackets and the separator of a hit group as single strokes. With direction 1 the last
 * measurement is the x where the stroke ends, with direction 2 the y.
 */
#include "GlyphBrackets.h"
#include "PaintboxRenderer.h"

namespace {
const CMeasurement kBracketX(5, CMeasurement::Absolute);
const CMeasurement kBracketEndX(10, CMeasurement::Absolute);
const CMeasurement kAbovePen(-1, CMeasurement::Pen);
} // namespace

void CGlyphTopExpansion::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    // Counted from the start of the composition, while the end follows the pen.
    const CMeasurement top(1, CMeasurement::Composition);
    const CMeasurement pen(0, CMeasurement::Pen);
    renderer->DrawLine(1, &kBracketX, &top, &kBracketEndX);
    renderer->DrawLine(2, &kBracketX, &top, &pen);
}

void CGlyphBottomExpansion::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    renderer->DrawLine(1, &kBracketX, &kAbovePen, &kBracketEndX);
    renderer->DrawLine(2, &kBracketX, &m_topY, &kAbovePen);
}

void CGlyphDrawSeparatorLine::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    const CMeasurement rightEdge(0, CMeasurement::ViewWidth);
    renderer->DrawLine(1, &kBracketX, &kAbovePen, &rightEdge);
}
