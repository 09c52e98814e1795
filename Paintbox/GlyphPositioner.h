#pragma once
// Moves the pen to a point; its size is that point.
#include "PaintboxGlyphs.h"

class CGlyphPositioner : public INTERNAL_IFC::IGlyph {
public:
    CGlyphPositioner(const CMeasurement& x, const CMeasurement& y) : m_x(x), m_y(y) {}

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return true; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = m_x; }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = m_y; }

private:
    CMeasurement m_x;
    CMeasurement m_y;
};
