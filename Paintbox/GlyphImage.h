#pragma once
// The expand and collapse images: one image of the screen layout manager's strip, or a bitmap resource of
// the library for printing. Images never move the pen and do not count in sizes.
#include <afxwin.h>
#include "PaintboxGlyphs.h"

class CBCGPToolBarImages;

class CGlyphToolbarImage : public INTERNAL_IFC::IGlyph {
public:
    // Takes the strip's image size as it is now; strip is not owned.
    CGlyphToolbarImage(CBCGPToolBarImages* strip, int index);

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = m_width; }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = m_height; }

private:
    CBCGPToolBarImages* m_strip;
    CMeasurement m_width;
    CMeasurement m_height;
    int m_index;
};

class CGlyphBitmap : public INTERNAL_IFC::IGlyph {
public:
    // Loads the bitmap resource from the module that holds it; an id that is not found leaves it empty.
    explicit CGlyphBitmap(UINT resourceId);

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = m_width; }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = m_height; }

private:
    CBitmap m_bitmap;
    BITMAP m_description;
    SIZE m_size{0, 0};
    CMeasurement m_width;
    CMeasurement m_height;
    UINT m_resourceId;
};
