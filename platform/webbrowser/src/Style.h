#pragma once
// The computed style of a node: the CSS 2.1 properties the engine lays out and paints.
#include <windows.h>
#include <cstdint>

namespace wb {

const COLORREF kTransparent = 0xFFFFFFFF;

enum class Display : uint8_t { None, Inline, Block, ListItem, Table, RowGroup, Row, Cell, Caption };
enum class WhiteSpace : uint8_t { Normal, Pre, NoWrap };
enum class Align : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Middle, Top, Bottom };
enum class ListStyle : uint8_t { Disc, Circle, Square, Decimal, None };
// Static boxes flow; absolute ones are placed at left/top of their containing block and take no room in it.
enum class Position : uint8_t { Static, Relative, Absolute };

// A length as written: auto, pixels, or a percentage of the containing block's width.
struct Length {
    enum Unit : uint8_t { Auto, Px, Percent } unit = Auto;
    float value = 0;
    int Resolve(int base, int fallback = 0) const {
        return unit == Px ? int(value) : unit == Percent ? int(value * base / 100) : fallback;
    }
};

struct Style {
    Display display = Display::Inline;
    WhiteSpace whiteSpace = WhiteSpace::Normal;
    Align textAlign = Align::Left;
    VAlign verticalAlign = VAlign::Middle;
    ListStyle listStyle = ListStyle::Disc;
    Position position = Position::Static;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool borderCollapse = false;
    uint8_t face = 0;   // index into the font faces of the engine (FontFaces)
    int fontSize = 16;  // pixels
    COLORREF color = RGB(0, 0, 0);
    COLORREF background = kTransparent;
    Length margin[4];  // top, right, bottom, left
    Length padding[4];
    int border[4] = {0, 0, 0, 0};
    COLORREF borderColor[4] = {kTransparent, kTransparent, kTransparent, kTransparent};
    Length width;
    Length height;
    Length left;  // offsets of a positioned box
    Length top;
    int borderSpacing = 2;
};

enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Pixels of the screen per inch: points and the other physical units are that many pixels an inch, so a
// font given in points has the size the rest of the desktop gives it. PANEKIT_DPI stands in for the
// screen's resolution, as it does for the library.
int ScreenPixelsPerInch();

}  // namespace wb
