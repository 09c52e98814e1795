#pragma once
// Layout of a styled tree into a display list of boxes, text runs and pictures, indexed by bands of y so that
// painting and hit tests touch only what lies in the rows asked for.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Dom.h"
#include "Fonts.h"
#include "Images.h"

namespace wb {

struct Item {
    enum Kind : uint8_t { Fill, Text, Image, Bullet, Marker };
    Kind kind = Fill;
    ListStyle bullet = ListStyle::Disc;
    int font = 0;
    RECT rc = {0, 0, 0, 0};
    COLORREF color = 0;
    COLORREF back = kTransparent;  // a text run's inline background
    const Node* node = nullptr;    // the element a hit on this item lands on
    int offset = 0;                // Text: range in Layout::Text(); Marker: range in the marker texts
    int length = 0;
    int image = -1;
    int ascent = 0;
};

class Layout {
public:
    Layout(std::shared_ptr<Tree> tree, Images* images, std::wstring baseFolder);

    // Lays the tree out for a viewport this wide; the styles must have been computed.
    void Run(int viewportWidth);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ViewportWidth() const { return m_viewport; }
    COLORREF Canvas() const { return m_canvas; }
    const std::vector<Item>& Items() const { return m_items; }
    const std::wstring& Text() const { return m_text; }
    const std::wstring& MarkerText() const { return m_markers; }
    FontSet& Fonts() { return m_fonts; }
    Images& Pictures() { return *m_images; }
    const std::shared_ptr<Tree>& GetTree() const { return m_tree; }

    // Indices of the items that may cross rows [top, bottom), in paint order.
    void Visible(int top, int bottom, std::vector<int>* out) const;
    // The innermost element at a point of the document; the body when nothing else is there.
    const Node* ElementAt(POINT p) const;
    // The text position nearest to a point (for selections), in Text() offsets.
    int TextPositionAt(POINT p);
    // The selected text between two positions, with line breaks between blocks and tabs between cells.
    std::wstring TextBetween(int from, int to) const;

    // Called by the layout steps (LayoutFlow.cpp, LayoutTable.cpp).
    int Emit(const Item& item);
    Item& At(int index) { return m_items[index]; }
    int Count() const { return int(m_items.size()); }
    std::wstring& TextBuffer() { return m_text; }
    std::wstring& MarkerBuffer() { return m_markers; }
    int ImageFor(const Node* img);

private:
    void Index();
    void InlineBoxes();

    std::shared_ptr<Tree> m_tree;
    Images* m_images;
    std::wstring m_base;
    FontSet m_fonts;
    std::vector<Item> m_items;
    std::wstring m_text;
    std::wstring m_markers;
    std::vector<std::vector<int>> m_bands;
    int m_width = 0;
    int m_height = 0;
    int m_viewport = 0;
    COLORREF m_canvas = RGB(255, 255, 255);
};

const int kBandHeight = 256;

}  // namespace wb
