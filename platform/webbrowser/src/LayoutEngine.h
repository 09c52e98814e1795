#pragma once
// The layout steps: block flow with line boxes, and tables.
#include "Layout.h"

namespace wb {

struct MinMax {
    int min = 0;
    int max = 0;
};

// A content box being filled: lines of inline content and blocks, top to bottom.
struct Flow {
    int x = 0;
    int width = 0;
    int y = 0;
    int pendingMargin = 0;
    Align align = Align::Left;
    // The line being built: its items wait for the line's baseline.
    std::vector<int> line;
    int lineX = 0;
    int lineAscent = 0;
    int lineDescent = 0;
    bool spaceBefore = false;  // a collapsed blank waits before the next word
    int runItem = -1;          // the text run that the next word of the same text extends
    const Node* runNode = nullptr;
    // A list item's marker waits for its first line.
    int marker = -1;
};

class Engine {
public:
    explicit Engine(Layout& layout) : L(layout) {}

    void Children(Flow& f, const Node* n, COLORREF inlineBack);
    void Block(Flow& f, const Node* n);
    void FinishLine(Flow& f, bool forced = false);
    void Table(Flow& f, const Node* table, int marginLeft, int marginRight);
    MinMax Intrinsic(const Node* n);
    void EnsureBreak();
    void Shift(int from, int to, int dy);

private:
    // Lays out an absolutely positioned box at its offsets; the flow f only gives its static position.
    void Absolute(Flow& f, const Node* n);
    void Inline(Flow& f, const Node* n, COLORREF inlineBack);
    void Text(Flow& f, const Node* textNode, COLORREF inlineBack);
    void PreText(Flow& f, const Node* textNode, COLORREF inlineBack);
    void Word(Flow& f, const Node* textNode, const wchar_t* word, int length, bool wrap, COLORREF back);
    void Atom(Flow& f, Item item, int ascent, int descent);
    void PlaceMarker(Flow& f);
    int MakeMarker(const Node* li, int fontIndex);
    void IntrinsicInline(const Node* n, MinMax& mm, int& line);
    int BoxEmit(const Node* n, std::vector<int>* borders);
    void BoxPatch(const Node* n, int fill, const std::vector<int>& borders, const RECT& r);

public:
    Layout& L;

private:
    // The padding box of the nearest positioned ancestor (the page at first): what absolute offsets count from.
    POINT m_origin = {0, 0};
    int m_containerWidth = 0;
    // The absolute box being laid out in its own flow.
    const Node* m_placing = nullptr;
    friend class Layout;
};

inline bool IsAbsolute(const Node* n) {
    return !n->isText && n->style.position == Position::Absolute && n->style.display != Display::None;
}

// A table's widths from its columns.
MinMax TableIntrinsic(Engine& e, const Node* table);

inline int HorizontalExtra(const Style& s, int base) {
    return s.padding[Left].Resolve(base) + s.padding[Right].Resolve(base) + s.border[Left] + s.border[Right];
}

inline bool IsBlockLevel(const Node* n) {
    if (n->isText) return false;
    Display d = n->style.display;
    return d == Display::Block || d == Display::ListItem || d == Display::Table || d == Display::Caption ||
           d == Display::RowGroup || d == Display::Row || d == Display::Cell;
}

}  // namespace wb
