#pragma once
// The highlights of the PDF page component: their colours, their rectangles and the provider that delivers them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Folio {

// Highlight kinds crossing the provider interface: 3 the result's own hits, 4 the find bar's, 1 both together.
enum : int { kHighlightBoth = 1, kHighlightPrimary = 3, kHighlightSecondary = 4 };

// Shared between the rectangles of one hit source.
struct CHighlightColor {
    CHighlightColor(uint32_t fill, uint32_t outline) : fill(fill), outline(outline) {}
    uint32_t fill;    // COLORREF
    uint32_t outline; // COLORREF
};

// One highlighted area in page view space: points of the page as displayed (after its rotation), origin at
// its top-left corner, y downwards.
struct CHighlightRect {
    CHighlightRect(uint32_t page, double left, double top, double right, double bottom, std::wstring text,
                   uint32_t index, std::shared_ptr<CHighlightColor> color)
        : left(left),
          top(top),
          right(right),
          bottom(bottom),
          color(std::move(color)),
          text(std::move(text)),
          index(index),
          page(page)
    {
    }
    double left;
    double top;
    double right;
    double bottom;
    std::shared_ptr<CHighlightColor> color;
    std::wstring text;
    uint32_t index;
    uint32_t page;
};

typedef std::vector<std::shared_ptr<CHighlightRect>> HighlightList;

// Delivers a page's raw highlights of one kind; called with the library mutex held, so it must not call back
// into the component's locking operations.
struct IHighlightDocument {
    virtual ~IHighlightDocument() = default;
    virtual long GetHighlights(int page, int kind, HighlightList* out) = 0;
};

} // namespace Folio
