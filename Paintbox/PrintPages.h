#pragma once
// The printed pages of the contents view: the leaf glyphs of the print trees in drawing order, cut into
// pages of a printable height, and each page as a composition to draw.
//
// Pages always advance: a page holds at least one glyph (a glyph taller than the page is placed alone and
// clipped), and a page that would hold only glyphs of no height (a closing bracket that starts one pixel
// past the page) is not opened: they stay on the page they follow. A line's texts, which have no height of
// their own, go with the line feed that follows them, so no line is cut at the bottom of a page. The brackets and buttons whose y is
// relative to their own composition are drawn against where that composition began on the page.
#include <utility>
#include <vector>
#include "PaintboxRenderer.h"

class CPrintPages {
public:
    // A page: entries [first, last) of the list.
    typedef std::pair<size_t, size_t> Range;

    void Clear();
    // Appends the leaves of tree: a child composition is flattened in place.
    void Flatten(const boost::shared_ptr<INTERNAL_IFC::IComposition>& tree);
    size_t GetCount() const { return m_entries.size(); }
    const boost::shared_ptr<INTERNAL_IFC::IGlyph>& GetGlyph(size_t index) const { return m_entries[index].glyph; }

    // The pages for a printable height; none for an empty list.
    std::vector<Range> Paginate(int height) const;
    int CountPages(int height) const { return static_cast<int>(Paginate(height).size()); }
    // Page n (from 1) for the printable rectangle: a positioner to its top, then the page's glyphs.
    boost::shared_ptr<INTERNAL_IFC::IComposition> GetPageComposition(const RECT& printRect, int page) const;
    // Draws page n with no clip band on the renderer, clipped to the printable rectangle's height.
    void DrawPage(INTERNAL_IFC::IRenderer* renderer, CDC* dc, CWnd* wnd, const RECT& printRect, int page) const;

private:
    struct Entry {
        boost::shared_ptr<INTERNAL_IFC::IGlyph> glyph;
        // The entry at which the glyph's own composition began.
        size_t origin;
        // Whether the glyph draws relative to its composition's origin.
        bool anchored;
        // Whether it draws above the pen (a closing bracket, a separator).
        bool closing;
        int height;
    };

    void Flatten(INTERNAL_IFC::IComposition* composition);
    // Sum of the heights of the entries before index.
    int RunningBefore(size_t index) const { return m_running[index]; }

    std::vector<Entry> m_entries;
    std::vector<int> m_running{0};
};

// The contents font zoom: a zoom step added to the font height's magnitude (the sign kept). A height of 0
// (the font left unset) first becomes the library's normal font height, so that it does not turn into
// one-pixel text.
void ApplyContentsFontZoom(LOGFONTW& font, int zoom);
