/*
 * Draws the items of a layout that fall inside a clip rectangle onto a device context. The clip is
 * first filled with the canvas colour; then the layout names the items in that vertical band, and
 * each is moved from document to device coordinates and drawn according to its kind. Items are
 * painted in the order the layout returns them, so a later one covers an earlier one. Text colour
 * and font stay changed from item to item, so the text branches set their own before drawing.
 */
#include "Paint.h"
#include <algorithm>

namespace wb {
namespace {

// An opaque text call with no characters fills the rectangle with the background colour, which
// needs no brush and works in transparent mode too. The DC keeps the new background colour.
void FillColor(HDC dc, const RECT& r, COLORREF color) {
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

RECT Moved(const RECT& r, POINT scroll) {
    return RECT{r.left - scroll.x, r.top - scroll.y, r.right - scroll.x, r.bottom - scroll.y};
}

void DrawBullet(HDC dc, const Item& it, const RECT& r) {
    HBRUSH brush = ::CreateSolidBrush(it.color);
    HPEN pen = ::CreatePen(PS_SOLID, 1, it.color);
    // A circle is hollow, so it takes the stock null brush. The old brush and pen go back into the
    // DC before the new ones are deleted, because a selected object must not be deleted.
    HGDIOBJ oldBrush = ::SelectObject(dc, it.bullet == ListStyle::Circle ? ::GetStockObject(NULL_BRUSH) : brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    if (it.bullet == ListStyle::Square) ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    else ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void DrawRun(HDC dc, Layout& L, const Item& it, const RECT& r, int selFrom, int selTo) {
    const wchar_t* text = L.Text().c_str() + it.offset;
    Font& font = L.Fonts()[it.font];
    ::SelectObject(dc, font.Handle());
    if (it.back != kTransparent) FillColor(dc, r, it.back);
    // The selection is in offsets of the whole text and is cut down to this run: a run at offset
    // 100 of length 10 with selection 104 to 120 gives from 4, to 10. A selection that misses the
    // run gives from >= to, and the run is drawn plain.
    int from = std::max(selFrom - it.offset, 0), to = std::min(selTo - it.offset, it.length);
    ::SetTextColor(dc, it.color);
    if (from >= to) {
        ::ExtTextOutW(dc, r.left, r.top, 0, nullptr, text, it.length, nullptr);
        return;
    }
    int x1 = r.left + font.Width(text, from);
    int x2 = x1 + font.Width(text + from, to - from);
    if (from > 0) ::ExtTextOutW(dc, r.left, r.top, 0, nullptr, text, from, nullptr);
    RECT sel = {x1, r.top, x2, r.bottom};
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    ::ExtTextOutW(dc, x1, r.top, ETO_OPAQUE, &sel, text + from, to - from, nullptr);
    ::SetTextColor(dc, it.color);
    if (to < it.length) ::ExtTextOutW(dc, x2, r.top, 0, nullptr, text + to, it.length - to, nullptr);
}

}  // namespace

void PaintLayout(HDC dc, Layout& L, POINT scroll, const RECT& clip, int selFrom, int selTo) {
    FillColor(dc, clip, L.Canvas());
    std::vector<int> visible;
    L.Visible(clip.top + scroll.y, clip.bottom + scroll.y, &visible);
    int mode = ::SetBkMode(dc, TRANSPARENT);
    // Selecting a stock font here yields the caller's font, which is put back at the end; that
    // also takes the layout's fonts out of the DC.
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const auto& items = L.Items();
    for (int index : visible) {
        const Item& it = items[index];
        RECT r = Moved(it.rc, scroll);
        // The layout was asked for a vertical band alone, so items left or right of the clip are
        // dropped here.
        if (r.right <= clip.left || r.left >= clip.right) continue;
        switch (it.kind) {
        case Item::Fill:
            if (it.color != kTransparent) FillColor(dc, r, it.color);
            break;
        case Item::Text:
            DrawRun(dc, L, it, r, selFrom, selTo);
            break;
        case Item::Marker:
            ::SelectObject(dc, L.Fonts()[it.font].Handle());
            ::SetTextColor(dc, it.color);
            ::ExtTextOutW(dc, r.left, r.top, 0, nullptr, L.MarkerText().c_str() + it.offset, it.length, nullptr);
            break;
        case Item::Bullet:
            DrawBullet(dc, it, r);
            break;
        case Item::Image:
            if (it.image >= 0) L.Pictures().Draw(dc, it.image, r);
            else {
                // A picture that cannot be shown keeps its place as a frame.
                HBRUSH frame = ::CreateSolidBrush(RGB(160, 160, 160));
                ::FrameRect(dc, &r, frame);
                ::DeleteObject(frame);
            }
            break;
        }
    }
    ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, mode);
}

}  // namespace wb
