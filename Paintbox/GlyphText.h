/*
 * Holds a string with the width its maker measured, and remembers where it was last drawn.
 */
#pragma once
// A piece of text with its measured width; drawing advances the pen by that width.
#include <afx.h>
#include "PaintboxGlyphs.h"

class CGlyphText : public INTERNAL_IFC::IGlyph, public INTERNAL_IFC::IGlyphPosition {
public:
    CGlyphText(const CString& text, int width) : m_text(text), m_width(width, CMeasurement::Pen) {}

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    // Text counts on the x axis only, in keeping with the default height that GetHeight returns.
    bool ContributesTo(int axis) override { return axis == GLYPH_AXIS_X; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = m_width; }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = CMeasurement(); }
    void GetPosition(POINT& position) override { position = m_position; }

    const CString& GetText() const { return m_text; }

private:
    CString m_text;
    CMeasurement m_width;
    // Stays 0,0 until the first Draw.
    POINT m_position{0, 0};
};
