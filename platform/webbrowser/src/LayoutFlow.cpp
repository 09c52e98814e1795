/*
 * Turns a styled tree into a flat list of placed items plus one text buffer, and answers painting,
 * hit and selection queries on them. Run starts Block on the root; blocks walk their children, and
 * words and pictures gather in the Flow's open line until FinishLine sets their height on the
 * page. Boxes are emitted before their content, so that list order is paint order, and get their
 * rectangles afterwards. Last, inline boxes are united from their runs and items are sorted into
 * bands, which the queries need.
 */
#include <algorithm>
#include <cstdint>
#include <cwctype>
#include "LayoutEngine.h"

namespace wb {

// ---- line boxes ----

void Engine::FinishLine(Flow& f, bool forced) {
    // An empty line takes no height unless a br or a preformatted newline forces it. The waiting
    // blank is dropped, so white space between blocks leaves no trace.
    if (f.line.empty() && !forced) {
        f.spaceBefore = false;
        return;
    }
    int shift = 0;
    if (!f.line.empty() && f.align != Align::Left) {
        int right = L.At(f.line.back()).rc.right - f.x;
        // Content ending at 60 in a width of 100 leaves 40, so centring shifts it by 20 and right
        // alignment by 40. A line that overflows has no slack and stays at the left.
        int slack = std::max(0, f.width - right);
        shift = f.align == Align::Center ? slack / 2 : slack;
    }
    // The tallest ascent fixes the baseline and the items hang from it: with ascents of 12 and 20,
    // the first starts 8 pixels below the second.
    int baseline = f.y + f.lineAscent;
    for (int index : f.line) {
        Item& it = L.At(index);
        int h = it.rc.bottom - it.rc.top;
        it.rc.top = baseline - it.ascent;
        it.rc.bottom = it.rc.top + h;
        it.rc.left += shift;
        it.rc.right += shift;
    }
    // Must come before f.y moves on, since the marker is set against this line's baseline.
    if (f.marker >= 0) PlaceMarker(f);
    f.y += f.lineAscent + f.lineDescent;
    f.line.clear();
    f.lineX = 0;
    f.lineAscent = f.lineDescent = 0;
    f.spaceBefore = false;
    // A run's rectangle covers a single line, so the next word has to open a new run.
    f.runItem = -1;
    f.runNode = nullptr;
}

void Engine::PlaceMarker(Flow& f) {
    Item& m = L.At(f.marker);
    int w = m.rc.right - m.rc.left, h = m.rc.bottom - m.rc.top;
    // Without a text line the marker's own ascent gives the baseline.
    int baseline = f.y + (f.lineAscent ? f.lineAscent : m.ascent);
    m.rc.right = f.x - 6;
    m.rc.left = m.rc.right - w;
    // A bullet has no glyph to stand on the baseline, so its lower edge is put half an ascent
    // above it, near the middle of the letters.
    if (m.kind == Item::Bullet) m.rc.top = baseline - m.ascent / 2 - h;
    else m.rc.top = baseline - m.ascent;
    m.rc.bottom = m.rc.top + h;
    f.marker = -1;
}

void Engine::Atom(Flow& f, Item item, int ascent, int descent) {
    int width = item.rc.right - item.rc.left;
    item.rc.left = f.x + f.lineX;
    item.rc.right = item.rc.left + width;
    item.ascent = ascent;
    // Only the height matters here; FinishLine moves the item once the line's baseline is known.
    item.rc.top = 0;
    item.rc.bottom = ascent + descent;
    f.line.push_back(L.Emit(item));
    f.lineX += width;
    f.lineAscent = std::max(f.lineAscent, ascent);
    f.lineDescent = std::max(f.lineDescent, descent);
}

// Places one unbreakable word, by extending the current run or opening a new one. Runs address the
// text buffer by offset, so each character added to the buffer must either be counted in a run's
// length or lie between runs.
void Engine::Word(Flow& f, const Node* t, const wchar_t* word, int length, bool wrap, COLORREF back) {
    const Style& s = t->style;
    int fi = L.Fonts().Get(s);
    Font& font = L.Fonts()[fi];
    int width = font.Width(word, length);
    int space = f.spaceBefore && !f.line.empty() ? font.Width(L" ", 1) : 0;
    std::wstring& text = L.TextBuffer();
    // With a width of 100, a line at 80, a blank of 4 and a word of 20, the sum of 104 wraps. A
    // word wider than the whole line is still placed when the line is empty, so it overflows
    // instead of wrapping again.
    if (wrap && !f.line.empty() && f.lineX + space + width > f.width) {
        FinishLine(f);
        // The line break stands in the text as one blank that belongs to no run, so copied words
        // do not run together.
        text += L' ';
        space = 0;
    } else if (f.spaceBefore && f.line.empty() && !text.empty() && text.back() != L' ' && text.back() != L'\n' &&
               text.back() != L'\t')
        text += L' ';
    f.spaceBefore = false;
    // A run can grow only if it ends exactly where the buffer ends. After a break or another
    // node's text, its offset and length would cover characters that are not its own.
    if (f.runItem >= 0 && f.runNode == t && L.At(f.runItem).offset + L.At(f.runItem).length == int(text.size())) {
        Item& run = L.At(f.runItem);
        if (space) {
            text += L' ';
            ++run.length;
        }
        text.append(word, length);
        run.length += length;
        // Only the right edge grows: the same text node means the same font, whose ascent and
        // descent the line already counts.
        run.rc.right += space + width;
        f.lineX += space + width;
        return;
    }
    if (space) {
        text += L' ';
        f.lineX += space;
    }
    Item it;
    it.kind = Item::Text;
    it.font = fi;
    it.color = s.color;
    it.back = back;
    it.node = t->parent;
    it.offset = int(text.size());
    it.length = length;
    it.rc.right = width;
    text.append(word, length);
    Atom(f, it, font.Ascent(), font.Descent());
    f.runItem = f.line.back();
    f.runNode = t;
}

void Engine::Text(Flow& f, const Node* t, COLORREF back) {
    const std::wstring& s = t->text;
    bool wrap = t->style.whiteSpace == WhiteSpace::Normal;
    size_t i = 0, n = s.size();
    while (i < n) {
        // A no-break space (0xA0) counts as part of the word, so it neither collapses nor allows a
        // break.
        if (iswspace(s[i]) && s[i] != 0xA0) {
            // Blanks collapse into a flag that outlives this node, so blanks on both sides of a
            // tag still make one. Word decides whether it takes any room.
            f.spaceBefore = true;
            while (i < n && iswspace(s[i]) && s[i] != 0xA0) ++i;
            continue;
        }
        size_t start = i;
        while (i < n && !(iswspace(s[i]) && s[i] != 0xA0)) ++i;
        Word(f, t, s.c_str() + start, int(i - start), wrap, back);
    }
}

void Engine::PreText(Flow& f, const Node* t, COLORREF back) {
    const std::wstring& s = t->text;
    size_t i = 0;
    std::wstring segment;
    // Runs one step past the end so that a last segment without a newline is placed too.
    while (i <= s.size()) {
        if (i == s.size() || s[i] == L'\n') {
            if (!segment.empty()) {
                // Blanks are literal here and sit in the segment, so a collapsed one waiting from
                // earlier text must not be added.
                f.spaceBefore = false;
                Word(f, t, segment.c_str(), int(segment.size()), false, back);
                f.runItem = -1;
            }
            segment.clear();
            if (i < s.size()) {
                // A blank source line has no words to give it height, so it takes the font's.
                if (f.line.empty()) {
                    Font& font = L.Fonts()[L.Fonts().Get(t->style)];
                    f.lineAscent = font.Ascent();
                    f.lineDescent = font.Descent();
                }
                FinishLine(f, true);
                L.TextBuffer() += L"\r\n";
            }
            ++i;
            continue;
        }
        if (s[i] == L'\t') {
            // Tabs stop every eight columns of the line.
            size_t column = segment.size();
            // A segment of 3 characters gets 5 blanks and one of 8 gets 8 more, so a tab adds at
            // least one column.
            segment.append(8 - column % 8, L' ');
        } else if (s[i] != L'\r') segment += s[i];
        ++i;
    }
}

// ---- inline content ----

void Engine::Inline(Flow& f, const Node* n, COLORREF back) {
    if (n->isText) {
        if (n->style.whiteSpace == WhiteSpace::Pre) PreText(f, n, back);
        else Text(f, n, back);
        return;
    }
    if (n->style.display == Display::None) return;
    if (n->Is(L"br")) {
        // After text a br only ends the line; on an empty line it makes a blank one of the font's
        // height.
        if (f.line.empty()) {
            Font& font = L.Fonts()[L.Fonts().Get(n->style)];
            f.lineAscent = font.Ascent();
            f.lineDescent = font.Descent();
        }
        FinishLine(f, true);
        L.TextBuffer() += L"\r\n";
        return;
    }
    if (n->Is(L"img")) {
        int index = L.ImageFor(n);
        SIZE natural = L.Pictures().Size(index);
        const Style& s = n->style;
        int w = s.width.Resolve(f.width, -1), h = s.height.Resolve(f.width, -1);
        // A single given side keeps the proportions: a 200 by 100 picture with width 50 gets
        // height 25. If the natural size is unknown, the given side is used for both, and with no
        // side given the picture is 0 by 0.
        if (w < 0 && h < 0) {
            w = natural.cx;
            h = natural.cy;
        } else if (w < 0) w = natural.cy ? natural.cx * h / natural.cy : h;
        else if (h < 0) h = natural.cx ? natural.cy * w / natural.cx : w;
        if (f.spaceBefore && !f.line.empty()) f.lineX += L.Fonts()[L.Fonts().Get(s)].Width(L" ", 1);
        f.spaceBefore = false;
        if (s.whiteSpace == WhiteSpace::Normal && !f.line.empty() && f.lineX + w > f.width) FinishLine(f);
        Item it;
        it.kind = Item::Image;
        it.image = index;
        it.node = n;
        it.color = s.color;
        it.rc.right = w;
        // The picture stands on the baseline with its whole height above it.
        Atom(f, it, h, 0);
        // The picture now lies between the words, so later text must not extend the run before it.
        f.runItem = -1;
        return;
    }
    // Inline elements emit no box of their own, so their background travels down to the text runs;
    // the nearest element that sets one wins.
    COLORREF own = n->style.background != kTransparent ? n->style.background : back;
    Children(f, n, own);
}

void Engine::Children(Flow& f, const Node* n, COLORREF back) {
    for (const Node* c : n->children) {
        // Asked first, because an absolute box would otherwise also pass as a block or as inline
        // content.
        if (IsAbsolute(c)) Absolute(f, c);
        else if (IsBlockLevel(c)) Block(f, c);
        else Inline(f, c, back);
    }
}

// ---- blocks ----

void Engine::EnsureBreak() {
    std::wstring& text = L.TextBuffer();
    while (!text.empty() && text.back() == L' ') text.pop_back();
    // Adds nothing at the start of the text or after a break or tab, so nested blocks that end
    // together give one line break.
    if (!text.empty() && text.back() != L'\n' && text.back() != L'\t') text += L"\r\n";
}

// Emits a block's background and borders before its content so that they paint beneath it. Their
// rectangles stay empty until BoxPatch, because the height is known only after the content is laid
// out.
int Engine::BoxEmit(const Node* n, std::vector<int>* borders) {
    const Style& s = n->style;
    int fill = -1;
    if (s.background != kTransparent) {
        Item it;
        it.kind = Item::Fill;
        it.color = s.background;
        it.node = n;
        fill = L.Emit(it);
    }
    for (int side = 0; side < 4; ++side)
        if (s.border[side] > 0 && s.borderColor[side] != kTransparent) {
            Item it;
            it.kind = Item::Fill;
            it.color = s.borderColor[side];
            it.node = n;
            // Carries the side's number to BoxPatch, which reads it and sets it back to 0; a fill
            // has no ascent of its own.
            it.ascent = side;
            borders->push_back(L.Emit(it));
        }
    if (fill < 0 && borders->empty()) {
        // A box without paint still answers hits.
        Item it;
        it.kind = Item::Fill;
        it.color = kTransparent;
        it.node = n;
        fill = L.Emit(it);
    }
    return fill;
}

void Engine::BoxPatch(const Node* n, int fill, const std::vector<int>& borders, const RECT& r) {
    const Style& s = n->style;
    // An index of -1 means that only borders were emitted.
    if (fill >= 0) L.At(fill).rc = r;
    for (int index : borders) {
        Item& it = L.At(index);
        // Each border is a strip cut from the outer rectangle: a box from 10 to 110 with a left
        // border of 2 gets the strip 10 to 12.
        RECT b = r;
        switch (it.ascent) {
        case Top:
            b.bottom = b.top + s.border[Top];
            break;
        case Bottom:
            b.top = b.bottom - s.border[Bottom];
            break;
        case Left:
            b.right = b.left + s.border[Left];
            break;
        default:
            b.left = b.right - s.border[Right];
            break;
        }
        it.rc = b;
        it.ascent = 0;
    }
    // The element's geometry getters read this box.
    const_cast<Node*>(n)->box = r;
}

int Engine::MakeMarker(const Node* li, int fontIndex) {
    const Style& s = li->style;
    Font& font = L.Fonts()[fontIndex];
    Item it;
    it.node = li;
    it.color = s.color;
    it.font = fontIndex;
    it.bullet = s.listStyle;
    it.ascent = font.Ascent();
    if (s.listStyle == ListStyle::Decimal) {
        int number = 1;
        const Node* list = li->parent;
        if (list) {
            if (const std::wstring* start = list->Attr(L"start")) number = _wtoi(start->c_str());
            // Counts the list items before this one: a list with start 5 and two earlier items
            // gives "7.". Text nodes and other elements do not count.
            for (const Node* c : list->children) {
                if (c == li) break;
                if (!c->isText && c->style.display == Display::ListItem) ++number;
            }
        }
        std::wstring label = std::to_wstring(number) + L".";
        it.kind = Item::Marker;
        // Labels have their own buffer, so item numbers never enter selected or copied text.
        it.offset = int(L.MarkerBuffer().size());
        it.length = int(label.size());
        L.MarkerBuffer() += label;
        it.rc = {0, 0, font.Width(label.c_str(), label.size()), font.Height()};
    } else {
        // A third of the font size, but at least 4: size 16 gives 5 and size 9 gives 4.
        int size = std::max(4, s.fontSize / 3);
        it.kind = Item::Bullet;
        it.rc = {0, 0, size, size};
    }
    return L.Emit(it);
}

void Engine::Absolute(Flow& f, const Node* n) {
    const Style& s = n->style;
    int base = m_containerWidth;
    int ml = s.margin[Left].Resolve(base), mr = s.margin[Right].Resolve(base);
    // An automatic offset keeps the box where the flow stands now; a given one counts from the
    // positioned ancestor's padding box. The flow f is not moved on, so the content after it
    // ignores the box.
    int x = s.left.unit == Length::Auto ? f.x + f.lineX : int(m_origin.x) + s.left.Resolve(base);
    int y = s.top.unit == Length::Auto ? f.y : int(m_origin.y) + s.top.Resolve(base);
    int outer;
    if (s.width.unit != Length::Auto) outer = s.width.Resolve(base) + HorizontalExtra(s, base);
    else {
        // Shrink to fit: as wide as the content wants, no wider than the room right of the box.
        MinMax mm = Intrinsic(n);
        int extra = HorizontalExtra(s, base);
        int room = std::max(0, int(m_origin.x) + base - x - ml - mr - extra);
        // With a minimum of 50 and a maximum of 300, a room of 200 gives 200, a room of 20 gives
        // 50 and a room of 400 gives 300.
        outer = std::min(std::max(mm.min, room), mm.max) + extra;
    }
    Flow placed;
    placed.x = x;
    placed.y = y;
    placed.width = outer + ml + mr;
    placed.align = f.align;
    const Node* outerPlacing = m_placing;
    // Block sends an absolute box here, so m_placing tells it that this one is already in its own
    // flow; without it the two would call each other forever. The old value is restored because
    // absolute boxes can nest.
    m_placing = n;
    Block(placed, n);
    m_placing = outerPlacing;
}

void Engine::Block(Flow& f, const Node* n) {
    const Style& s = n->style;
    if (s.display == Display::None) return;
    if (s.position == Position::Absolute && n != m_placing && n->parent) {
        Absolute(f, n);
        return;
    }
    // Inline content before the block ends its line first, so the block starts below it.
    FinishLine(f);
    EnsureBreak();
    int base = f.width;
    int mt = s.margin[Top].Resolve(base), mb = s.margin[Bottom].Resolve(base);
    int ml = s.margin[Left].Resolve(base), mr = s.margin[Right].Resolve(base);
    if (s.display == Display::Table) {
        f.y += std::max(f.pendingMargin, mt);
        f.pendingMargin = 0;
        Table(f, n, ml, mr);
        f.pendingMargin = mb;
        EnsureBreak();
        return;
    }
    // Neighbouring margins overlap instead of adding up: a pending 20 and a top margin of 12 give
    // 20, not 32.
    int top = f.y + std::max(f.pendingMargin, mt);
    // A given width means the content alone: 100 with 10 of padding and a border of 1 on both
    // sides makes 122. An automatic width fills the parent less the margins.
    int outer = s.width.unit != Length::Auto ? s.width.Resolve(base) + HorizontalExtra(s, base) : base - ml - mr;
    int left = f.x + ml;
    std::vector<int> borders;
    int fill = BoxEmit(n, &borders);
    Flow inner;
    inner.x = left + s.border[Left] + s.padding[Left].Resolve(base);
    inner.width = std::max(0, outer - HorizontalExtra(s, base));
    inner.y = top + s.border[Top] + s.padding[Top].Resolve(base);
    inner.align = s.textAlign;
    // A waiting marker moves down into the first block inside a list item, so its bullet sits
    // beside the first line of a nested paragraph. Clearing f.marker keeps it from being placed
    // twice.
    inner.marker = f.marker;
    f.marker = -1;
    if (s.display == Display::ListItem && s.listStyle != ListStyle::None)
        inner.marker = MakeMarker(n, L.Fonts().Get(s));
    int contentTop = inner.y;
    POINT outerOrigin = m_origin;
    int outerContainer = m_containerWidth;
    if (s.position != Position::Static) {
        // Absolute descendants count from the inside of this border. The old values return after
        // the children, so following siblings are not affected.
        m_origin = POINT{left + s.border[Left], top + s.border[Top]};
        m_containerWidth = std::max(0, outer - s.border[Left] - s.border[Right]);
    }
    Children(inner, n, kTransparent);
    m_origin = outerOrigin;
    m_containerWidth = outerContainer;
    FinishLine(inner);
    // No line took the marker, as in an empty list item, so it is placed here and the box is made
    // at least one line high.
    if (inner.marker >= 0) {
        Font& font = L.Fonts()[L.At(inner.marker).font];
        inner.lineAscent = font.Ascent();
        PlaceMarker(inner);
        inner.y = std::max(inner.y, contentTop + font.Height());
    }
    // The last child's bottom margin stays inside this box and does not pass through to the
    // parent.
    int contentHeight = inner.y - contentTop + inner.pendingMargin;
    // A given height is a minimum, so taller content makes the box grow.
    if (s.height.unit == Length::Px) contentHeight = std::max(contentHeight, s.height.Resolve(base));
    int bottom = contentTop + contentHeight + s.padding[Bottom].Resolve(base) + s.border[Bottom];
    BoxPatch(n, fill, borders, RECT{left, top, left + outer, bottom});
    f.y = bottom;
    f.pendingMargin = mb;
    EnsureBreak();
}

// ---- intrinsic widths, for table columns ----

void Engine::IntrinsicInline(const Node* n, MinMax& mm, int& line) {
    for (const Node* c : n->children) {
        if (IsAbsolute(c)) continue;  // takes no room in its parent
        if (c->isText) {
            Font& font = L.Fonts()[L.Fonts().Get(c->style)];
            const std::wstring& s = c->text;
            if (c->style.whiteSpace != WhiteSpace::Normal) {
                size_t start = 0;
                while (start <= s.size()) {
                    size_t nl = s.find(L'\n', start);
                    size_t end = nl == std::wstring::npos ? s.size() : nl;
                    line += font.Width(s.c_str() + start, end - start);
                    // This text does not wrap, so its full line counts as the minimum as well.
                    mm.min = std::max(mm.min, line);
                    mm.max = std::max(mm.max, line);
                    if (nl == std::wstring::npos) break;
                    line = 0;
                    start = nl + 1;
                }
                continue;
            }
            int space = font.Width(L" ", 1);
            size_t i = 0;
            while (i < s.size()) {
                if (iswspace(s[i]) && s[i] != 0xA0) {
                    // A blank at the start of a line takes no room. One at the end raises the
                    // maximum only if something follows, since mm.max is updated at words and
                    // pictures.
                    if (line > 0) line += space;
                    while (i < s.size() && iswspace(s[i]) && s[i] != 0xA0) ++i;
                    continue;
                }
                size_t start = i;
                while (i < s.size() && !(iswspace(s[i]) && s[i] != 0xA0)) ++i;
                int w = font.Width(s.c_str() + start, i - start);
                line += w;
                mm.min = std::max(mm.min, w);
                mm.max = std::max(mm.max, line);
            }
            continue;
        }
        if (c->style.display == Display::None) continue;
        if (c->Is(L"br")) {
            line = 0;
            continue;
        }
        if (c->Is(L"img")) {
            int w = c->style.width.unit == Length::Px ? c->style.width.Resolve(0) : L.Pictures().Size(L.ImageFor(c)).cx;
            line += w;
            mm.min = std::max(mm.min, w);
            mm.max = std::max(mm.max, line);
            continue;
        }
        if (IsBlockLevel(c)) {
            line = 0;
            MinMax inner = Intrinsic(c);
            const Style& s = c->style;
            // The parent's width is not known yet, so these lengths are resolved against 0.
            int extra = HorizontalExtra(s, 0) + s.margin[Left].Resolve(0) + s.margin[Right].Resolve(0);
            mm.min = std::max(mm.min, inner.min + extra);
            mm.max = std::max(mm.max, inner.max + extra);
            continue;
        }
        IntrinsicInline(c, mm, line);
    }
}

MinMax Engine::Intrinsic(const Node* n) {
    MinMax mm;
    if (n->style.display == Display::Table) {
        return TableIntrinsic(*this, n);
    }
    int line = 0;
    IntrinsicInline(n, mm, line);
    // A pixel width fixes both values but cannot go below the content: 100 with a word of 130
    // gives 130.
    if (n->style.width.unit == Length::Px) mm.min = mm.max = std::max(mm.min, n->style.width.Resolve(0));
    return mm;
}

void Engine::Shift(int from, int to, int dy) {
    for (int i = from; i < to; ++i) {
        Item& it = L.At(i);
        it.rc.top += dy;
        it.rc.bottom += dy;
    }
}

// ---- the layout ----

Layout::Layout(std::shared_ptr<Tree> tree, Images* images, std::wstring baseFolder)
    : m_tree(std::move(tree)), m_images(images), m_base(std::move(baseFolder)) {}

// The list may move in memory as it grows, so a reference from At must not be used after another
// Emit; callers keep the index.
int Layout::Emit(const Item& item) {
    m_items.push_back(item);
    return int(m_items.size() - 1);
}

int Layout::ImageFor(const Node* img) {
    const std::wstring* src = img->Attr(L"src");
    // An address that names no local file gives an empty path, for which Load returns -1 just as
    // for a missing src.
    return src ? m_images->Load(LocalPathOf(*src, m_base)) : -1;
}

void Layout::Run(int viewportWidth) {
    // Starting from empty lists lets the same object be run again for another width. The fonts are
    // kept, as they do not depend on it.
    m_items.clear();
    m_items.reserve(m_tree->Size());
    m_text.clear();
    m_markers.clear();
    m_viewport = viewportWidth;
    Node* root = m_tree->Root();
    Node* body = m_tree->Body();
    m_canvas = root->style.background != kTransparent   ? root->style.background
               : body->style.background != kTransparent ? body->style.background
                                                        : RGB(255, 255, 255);
    Engine engine(*this);
    engine.m_containerWidth = std::max(0, viewportWidth);
    Flow f;
    f.width = std::max(0, viewportWidth);
    f.align = root->style.textAlign;
    engine.Block(f, root);
    engine.FinishLine(f);
    m_height = std::max(f.y + f.pendingMargin, 0);
    m_width = viewportWidth;
    // Absolute boxes and long words can reach beyond the flow, so the page grows to cover them.
    for (const Item& it : m_items) {
        m_width = std::max<int>(m_width, it.rc.right);
        m_height = std::max<int>(m_height, it.rc.bottom);
    }
    InlineBoxes();
    // The page's own background covers the whole canvas, not only the html box.
    if (!m_items.empty() && m_items[0].node == root) m_items[0].color = kTransparent;
    Index();
}

namespace {
void ClearInlineBoxes(Node* n) {
    // InlineBoxes reads an empty box as not yet set, so boxes of an earlier run must be cleared
    // first. Block boxes are left alone because BoxPatch has just written them.
    if (!n->isText && n->style.display == Display::Inline) n->box = RECT{0, 0, 0, 0};
    for (Node* c : n->children) ClearInlineBoxes(c);
}
}  // namespace

// An inline element's box is the union of its runs, which are placed only when their lines end.
void Layout::InlineBoxes() {
    ClearInlineBoxes(m_tree->Root());
    for (const Item& it : m_items) {
        if (it.kind != Item::Text && it.kind != Item::Image) continue;
        // Each run or picture widens its inline ancestors up to the nearest element that is not
        // inline.
        for (Node* n = const_cast<Node*>(it.node); n && !n->isText && n->style.display == Display::Inline;
             n = n->parent) {
            if (n->box.right <= n->box.left) n->box = it.rc;
            else ::UnionRect(&n->box, &n->box, &it.rc);
        }
    }
}

void Layout::Index() {
    // A height of 600 gives three bands: 600 / 256 is 2, plus one for the part that remains.
    m_bands.assign(m_height / kBandHeight + 1, {});
    for (int i = 0; i < int(m_items.size()); ++i) {
        const RECT& r = m_items[i].rc;
        if (r.bottom <= r.top ||
            (m_items[i].kind == Item::Fill && m_items[i].color == kTransparent && r.right <= r.left))
            continue;
        int first = std::max<int>(0, r.top / kBandHeight);
        // The bottom row is not part of an item, so one that ends at 256 lies in band 0 only.
        int last = std::min<int>(int(m_bands.size()) - 1, (r.bottom - 1) / kBandHeight);
        for (int b = first; b <= last; ++b) m_bands[b].push_back(i);
    }
}

void Layout::Visible(int top, int bottom, std::vector<int>* out) const {
    out->clear();
    if (m_bands.empty() || bottom <= top) return;
    int first = std::max(0, top / kBandHeight);
    int last = std::min<int>(int(m_bands.size()) - 1, std::max(0, (bottom - 1) / kBandHeight));
    for (int b = first; b <= last; ++b)
        for (int i : m_bands[b]) {
            const RECT& r = m_items[i].rc;
            if (r.bottom > top && r.top < bottom) out->push_back(i);
        }
    // An item that spans bands is found once in each, so duplicates are removed and sorting brings
    // back paint order. A single band is already in order, because Index adds rising numbers.
    if (last > first) {
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }
}

const Node* Layout::ElementAt(POINT p) const {
    std::vector<int> items;
    Visible(p.y, p.y + 1, &items);
    // Walks backwards because the item painted last lies on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Item& item = m_items[*it];
        if (item.node && ::PtInRect(&item.rc, p)) return item.node;
    }
    return m_tree->Body();
}

int Layout::TextPositionAt(POINT p) {
    std::vector<int> items;
    int best = -1;
    int64_t bestDistance = INT64_MAX;
    // Widens the search by a band above and below until a text run turns up, at most 1024 rows
    // away.
    for (int reach = 0; reach <= 4 && best < 0; ++reach) {
        Visible(p.y - reach * kBandHeight, p.y + 1 + reach * kBandHeight, &items);
        for (int i : items) {
            const Item& it = m_items[i];
            if (it.kind != Item::Text) continue;
            int64_t dy = p.y < it.rc.top ? it.rc.top - p.y : p.y >= it.rc.bottom ? p.y - it.rc.bottom + 1 : 0;
            int64_t dx = p.x < it.rc.left ? it.rc.left - p.x : p.x >= it.rc.right ? p.x - it.rc.right + 1 : 0;
            // Rows weigh far more than columns: a run 500 pixels aside on the same row scores 500,
            // one a single row off at least 1000000. A point beside a line therefore picks that
            // line.
            int64_t d = dy * 1000000 + dx;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    // With no text near, a point above the page means the start and any other the end.
    if (best < 0) return p.y < 0 ? 0 : int(m_text.size());
    const Item& it = m_items[best];
    if (p.y < it.rc.top || (p.y < it.rc.bottom && p.x <= it.rc.left)) return it.offset;
    if (p.y >= it.rc.bottom || p.x >= it.rc.right) return it.offset + it.length;
    std::vector<int> prefix;
    m_fonts[it.font].Prefixes(m_text.c_str() + it.offset, it.length, &prefix);
    int x = p.x - it.rc.left;
    int previous = 0;
    for (int i = 0; i < it.length; ++i) {
        // The boundary is the middle of each character: with two characters 10 wide, x = 4 falls
        // before the first, x = 12 between them and x = 15 after the second.
        if (x < (previous + prefix[i]) / 2) return it.offset + i;
        previous = prefix[i];
    }
    return it.offset + it.length;
}

std::wstring Layout::TextBetween(int from, int to) const {
    from = std::max(0, std::min(from, int(m_text.size())));
    to = std::max(0, std::min(to, int(m_text.size())));
    // A selection dragged backwards gives its ends in reverse order.
    if (from > to) std::swap(from, to);
    std::wstring s = m_text.substr(from, to - from);
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ' || s.back() == L'\t'))
        s.pop_back();
    // Only line breaks are cut at the front, so the indent of a preformatted first line is kept.
    size_t lead = 0;
    while (lead < s.size() && (s[lead] == L'\r' || s[lead] == L'\n')) ++lead;
    return s.substr(lead);
}

}  // namespace wb
