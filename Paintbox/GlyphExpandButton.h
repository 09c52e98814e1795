#pragma once
// The button beside a hit line that shows or hides its surrounding lines: an image drawn at an offset,
// which keeps the pen where it was.
#include "PaintboxGlyphs.h"

class CGlyphExpandButton : public INTERNAL_IFC::IGlyph,
                           public INTERNAL_IFC::IObserver,
                           public INTERNAL_IFC::IObserverGraphic {
public:
    // observer (not owned, may be null) gets WM_APP_GLYPH_TOGGLE_EXPAND on a click.
    CGlyphExpandButton(INTERNAL_IFC::IObserver* observer, const boost::shared_ptr<INTERNAL_IFC::IGlyph>& image,
                       const CMeasurement& offsetX, const CMeasurement& offsetY);

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int axis) override { return m_image && m_image->ContributesTo(axis); }
    CMeasurement& GetWidth(CMeasurement& width) override;
    CMeasurement& GetHeight(CMeasurement& height) override;

    long Notify(void* sender, unsigned int code) override;
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;
    void GetRect(RECT& rect) override;

    const CMeasurement& GetOffsetY() const { return m_offsetY; }
    const boost::shared_ptr<INTERNAL_IFC::IGlyph>& GetImage() const { return m_image; }

private:
    INTERNAL_IFC::IObserver* m_observer;
    boost::shared_ptr<INTERNAL_IFC::IGlyph> m_image;
    CMeasurement m_offsetX;
    CMeasurement m_offsetY;
    POINT m_drawn{0, 0};
};
