#pragma once
#include "Layout.h"

namespace wb {

// Paints the part of the layout that shows in clip (device coordinates of dc, where the document's
// origin lies at -scroll). Text in [selFrom, selTo) is drawn selected.
void PaintLayout(HDC dc, Layout& layout, POINT scroll, const RECT& clip, int selFrom, int selTo);

}  // namespace wb
