#pragma once
// One line of text in the contents view: a wrapper around an inner composition that knows its line id,
// where its first text (the line number) was drawn, and tells its observer of clicks and activations.
#include "GlyphFaces.h"

class CGlyphLineComposition : public CGlyphFace,
                              public CCompositionFace,
                              public INTERNAL_IFC::IObserver,
                              public INTERNAL_IFC::IObserverGraphic {
public:
    // observer (not owned, may be null) receives WM_APP_GOTO_LINE and WM_APP_OPEN_LINE.
    CGlyphLineComposition(int lineId, INTERNAL_IFC::IObserver* observer);

    int GetLineId() const { return m_lineId; }

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int axis) override { return m_innerGlyph->ContributesTo(axis); }

    void Add(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph) override;
    void Invalidate() override { m_inner->Invalidate(); }
    void SetParent(INTERNAL_IFC::IComposition* parent) override { m_inner->SetParent(parent); }
    int GetCount() override { return m_inner->GetCount(); }
    void GetGlyphs(std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>>& glyphs) override
    {
        m_inner->GetGlyphs(glyphs);
    }
    // Where the line's first text was last drawn.
    void GetStartPosition(POINT& position) override { position = m_textPosition; }
    void GetEndPosition(POINT& position) override { m_inner->GetEndPosition(position); }

    long Notify(void* sender, unsigned int code) override;
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;

    // From the line-number text to the line's right edge (its width is an absolute x), one line high.
    void GetRect(RECT& rect) override;

protected:
    CMeasurement& GetGlyphWidth(CMeasurement& width) override { return m_innerGlyph->GetWidth(width); }
    CMeasurement& GetGlyphHeight(CMeasurement& height) override { return m_innerGlyph->GetHeight(height); }
    CMeasurement& GetAdvanceWidth(CMeasurement& width) override { return m_inner->GetWidth(width); }
    CMeasurement& GetAdvanceHeight(CMeasurement& height) override { return m_inner->GetHeight(height); }

private:
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_inner;
    INTERNAL_IFC::IGlyph* m_innerGlyph;
    int m_lineId;
    INTERNAL_IFC::IObserver* m_observer;
    POINT m_textPosition{0, 0};
    boost::shared_ptr<INTERNAL_IFC::IGlyphPosition> m_firstText;
};
