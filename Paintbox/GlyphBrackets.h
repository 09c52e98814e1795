#pragma once
// The structural lines of a hit group, drawn with the pen the group selected: the opening bracket above
// the lines before a hit, the closing bracket under the lines after it, and the separator line. None of
// them has a size.
#include "PaintboxGlyphs.h"

class CGlyphTopExpansion : public INTERNAL_IFC::IGlyph {
public:
    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = CMeasurement(); }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = CMeasurement(); }
};

class CGlyphBottomExpansion : public INTERNAL_IFC::IGlyph {
public:
    explicit CGlyphBottomExpansion(const CMeasurement& topY) : m_topY(topY) {}
    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = CMeasurement(); }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = CMeasurement(); }

private:
    CMeasurement m_topY;
};

class CGlyphDrawSeparatorLine : public INTERNAL_IFC::IGlyph {
public:
    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = CMeasurement(); }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = CMeasurement(); }
};
