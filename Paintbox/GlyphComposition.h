#pragma once
// A glyph that holds an ordered list of child glyphs, draws them in order and caches its sizes. Built once
// (children are only added), drawn many times; a composition drawn before from the same pen position is
// skipped as a whole while it lies outside the renderer's clip band.
#include <vector>
#include "GlyphFaces.h"

class CGlyphComposition : public CGlyphFace,
                          public CCompositionFace,
                          public INTERNAL_IFC::IMultiLineComposition,
                          public INTERNAL_IFC::IObserver {
public:
    CGlyphComposition() = default;

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return true; }

    void Add(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph) override;
    void Invalidate() override;
    void SetParent(INTERNAL_IFC::IComposition* parent) override { m_parent = parent; }
    int GetCount() override { return static_cast<int>(m_children.size()); }
    void GetGlyphs(std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>>& glyphs) override;
    void GetStartPosition(POINT& position) override { position = m_start; }
    void GetEndPosition(POINT& position) override { position = m_end; }

    INTERNAL_IFC::IComposition* FindLine(int id) override;
    int LineFromPoint(const POINT* point) override;

    long Notify(void* sender, unsigned int code) override;
    // Every observer child is told; one with a click rectangle only when the point lies in it.
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;

protected:
    CMeasurement& GetGlyphWidth(CMeasurement& width) override;
    CMeasurement& GetGlyphHeight(CMeasurement& height) override;
    CMeasurement& GetAdvanceWidth(CMeasurement& width) override;
    CMeasurement& GetAdvanceHeight(CMeasurement& height) override;

private:
    struct Cached {
        bool valid = false;
        CMeasurement value;
    };

    // Makes the three sizes when one of them is not known.
    void Measure();
    // Carries a valid advance on over one more child.
    static void Append(Cached& cache, INTERNAL_IFC::IGlyph& child, int axis);

    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> m_children;
    Cached m_height;
    Cached m_width;
    Cached m_extent;
    // The running width after the last child, kept with the extent.
    CMeasurement m_running;
    POINT m_start{-1, -1};
    POINT m_end{-1, -1};
    INTERNAL_IFC::IComposition* m_parent = nullptr;
    std::vector<boost::shared_ptr<INTERNAL_IFC::IObserver>> m_observers;
};
