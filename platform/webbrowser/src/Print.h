#pragma once
#include "Layout.h"

namespace wb {

// Where pages of this height end: no text line is cut in two unless it is taller than a page.
std::vector<int> PageBreaks(const Layout& layout, int pageHeight);

// A page's printable size in layout pixels, and its device size, for a printer DC.
struct PageGeometry {
    int dpiX, dpiY;
    RECT printable;  // device units
    int widthPx, heightPx;
    int pxPerInch = 96;  // layout pixels an inch
};
PageGeometry GeometryOf(HDC printer);
// The page size used when no printer is installed: US Letter, three-quarter-inch margins, at 96 dpi.
PageGeometry DefaultGeometry();

// Paints page index (from PageBreaks) into dc, scaled from layout pixels to the page's resolution.
void PaintPage(HDC dc, Layout& layout, const std::vector<int>& breaks, int index, const PageGeometry& g);

}  // namespace wb
