#pragma once
// IGlyph and IComposition both have GetWidth and GetHeight with the same signatures but different
// meanings (a glyph's extent against a composition's pen advance). A class that is both takes these faces,
// which give each operation its own name to override.
#include "PaintboxGlyphs.h"

class CGlyphFace : public INTERNAL_IFC::IGlyph {
public:
    CMeasurement& GetWidth(CMeasurement& width) override { return GetGlyphWidth(width); }
    CMeasurement& GetHeight(CMeasurement& height) override { return GetGlyphHeight(height); }

protected:
    virtual CMeasurement& GetGlyphWidth(CMeasurement& width) = 0;
    virtual CMeasurement& GetGlyphHeight(CMeasurement& height) = 0;
};

class CCompositionFace : public INTERNAL_IFC::IComposition {
public:
    CMeasurement& GetWidth(CMeasurement& width) override { return GetAdvanceWidth(width); }
    CMeasurement& GetHeight(CMeasurement& height) override { return GetAdvanceHeight(height); }

protected:
    virtual CMeasurement& GetAdvanceWidth(CMeasurement& width) = 0;
    virtual CMeasurement& GetAdvanceHeight(CMeasurement& height) = 0;
};

// The measurement of a glyph on an axis (GLYPH_AXIS_X or GLYPH_AXIS_Y).
inline CMeasurement GlyphSize(INTERNAL_IFC::IGlyph& glyph, int axis)
{
    CMeasurement size;
    return axis == GLYPH_AXIS_X ? glyph.GetWidth(size) : glyph.GetHeight(size);
}
