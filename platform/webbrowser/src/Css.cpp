/*
 * Turns style sheet text into indexed rules and computes a style for the nodes of a document tree.
 * Parse cuts the text into blocks and AddRule files each accepted selector under its rightmost
 * part, so that Candidates can fetch a short list per element. ComputeStyles parses the built-in
 * sheet once and the document's own sheet on each call, then ComputeNode walks down from the root.
 * A parent's style must be complete before its children are visited, because they start from it.
 * For one element the layers are inherited values, built-in rules, attribute hints, author rules
 * and the style attribute, each overwriting the earlier ones.
 */
#include "Css.h"
#include <algorithm>
#include <cwctype>
#include "Fonts.h"

namespace wb {
namespace {

// The engine's own sheet: HTML 4's rendering of its elements.
const wchar_t kDefaultSheet[] = LR"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, nav, header, footer, section, article, main, figure, figcaption
  { display: block }
li { display: list-item }
head, script, style, title, meta, link, base, noscript, template, area, map, param, object, embed, iframe
  { display: none }
table { display: table; border-spacing: 2px }
tr { display: table-row }
thead, tbody, tfoot { display: table-row-group }
td, th { display: table-cell; padding: 1px }
caption { display: table-caption; text-align: center }
body { margin: 8px }
h1 { font-size: 2em; margin: .67em 0 }
h2 { font-size: 1.5em; margin: .75em 0 }
h3 { font-size: 1.17em; margin: .83em 0 }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0 }
h5 { font-size: .83em; margin: 1.5em 0 }
h6 { font-size: .75em; margin: 1.67em 0 }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold }
blockquote { margin-left: 40px; margin-right: 40px }
i, cite, em, var, address { font-style: italic }
pre, tt, code, kbd, samp { font-family: monospace }
pre { white-space: pre; margin: 1em 0 }
big { font-size: 1.17em }
small, sub, sup { font-size: .83em }
s, strike, del { text-decoration: line-through }
u, ins, a { text-decoration: underline }
a { color: #0000EE }
hr { border: 1px solid #808080; margin: .5em 0 }
ol, ul, dir, menu, dd { margin-left: 40px }
ol { list-style-type: decimal }
ul ul, ol ul { list-style-type: circle }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0 }
center { text-align: center }
th { text-align: center }
td, th { vertical-align: middle }
nobr { white-space: nowrap }
)";

std::wstring Trim(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && iswspace(s[a])) ++a;
    while (b > a && iswspace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
    return s;
}

// Cuts at the separator only outside parentheses, so "rgb(1,2,3),x" split at commas gives two
// pieces. Empty pieces are kept, and an empty input gives one empty piece, so callers have to skip
// blanks themselves.
std::vector<std::wstring> Split(const std::wstring& s, wchar_t by) {
    std::vector<std::wstring> out;
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] == L'(') ++depth;
        if (i < s.size() && s[i] == L')') --depth;
        // The end of the text closes the last piece whatever the depth, so an unclosed parenthesis
        // puts the remainder into one piece.
        if (i == s.size() || (s[i] == by && depth == 0)) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Values split at blanks outside parentheses.
std::vector<std::wstring> Words(const std::wstring& s) {
    std::vector<std::wstring> out;
    std::wstring cur;
    int depth = 0;
    for (wchar_t c : s) {
        if (c == L'(') ++depth;
        if (c == L')') --depth;
        // A run of blanks yields no empty words, because a word is stored only if it has
        // characters. A blank inside parentheses belongs to its word, which keeps "rgb(1, 2, 3)"
        // whole for ParseColor.
        if (iswspace(c) && depth == 0) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Removes comments together with their content, but of the HTML markers <!-- and --> only the
// markers themselves: the rules that a style element wraps in them must survive.
std::wstring StripComments(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'/' && i + 1 < text.size() && text[i + 1] == L'*') {
            size_t end = text.find(L"*/", i + 2);
            // An unclosed comment swallows the rest of the sheet.
            if (end == std::wstring::npos) break;
            // Stops on the closing slash; the loop's own increment then steps past it. The skips
            // of 3 and 2 below work the same way for markers of 4 and 3 characters.
            i = end + 1;
            continue;
        }
        if (text.compare(i, 4, L"<!--") == 0) {
            i += 3;
            continue;
        }
        if (text.compare(i, 3, L"-->") == 0) {
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Reads one selector part without blanks and adds its weight to the specificity: 1 for a tag, 10
// for a class, pseudo-class or attribute test, 100 for an id. "a.nav:link" adds 1 + 10 + 10 = 21,
// and "*" adds nothing. False means a character it can't read, and AddRule then drops the
// selector.
bool ParseCompound(const std::wstring& text, Compound* c, int* specificity) {
    size_t i = 0;
    auto ident = [&]() {
        size_t start = i;
        while (i < text.size() && (iswalnum(text[i]) || text[i] == L'-' || text[i] == L'_')) ++i;
        return text.substr(start, i - start);
    };
    if (i < text.size() && text[i] == L'*') ++i;
    else if (i < text.size() && iswalpha(text[i])) {
        // Tags are lowered here, while ids and classes below keep their case and are compared
        // exactly.
        c->tag = Lower(ident());
        *specificity += 1;
    }
    while (i < text.size()) {
        wchar_t k = text[i++];
        if (k == L'#') {
            c->id = ident();
            *specificity += 100;
        } else if (k == L'.') {
            c->classes.push_back(ident());
            *specificity += 10;
        } else if (k == L':') {
            // A second colon is skipped, so "::before" is read like ":before".
            if (i < text.size() && text[i] == L':') ++i;
            std::wstring pseudo = Lower(ident());
            *specificity += 10;
            // Link and visited both come down to having an href. Another pseudo-class, such as
            // hover, marks the part as never matching: the selector still parses, but its rule
            // applies to nothing.
            if (pseudo == L"link" || pseudo == L"visited") c->needsHref = true;
            else c->never = true;
        } else if (k == L'[') {
            size_t end = text.find(L']', i);
            // Without a closing bracket the rest of the text counts as the attribute test. Only a
            // bare "href" can be matched; a test such as [type=text] sets never.
            std::wstring inside = Lower(text.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i));
            i = end == std::wstring::npos ? text.size() : end + 1;
            *specificity += 10;
            if (inside == L"href") c->needsHref = true;
            else c->never = true;
        } else return false;
    }
    return true;
}

bool HasClass(const Node* n, const std::wstring& name) {
    const std::wstring* attr = n->Attr(L"class");
    if (!attr) return false;
    for (const auto& w : Words(*attr))
        if (w == name) return true;
    return false;
}

// All conditions of the part must hold on this one node; a part with none of them, such as "*",
// matches whatever it is given.
bool MatchesCompound(const Node* n, const Compound& c) {
    if (c.never) return false;
    if (!c.tag.empty() && n->tag != c.tag) return false;
    if (!c.id.empty()) {
        const std::wstring* id = n->Attr(L"id");
        if (!id || *id != c.id) return false;
    }
    for (const auto& cls : c.classes)
        if (!HasClass(n, cls)) return false;
    if (c.needsHref && !n->Attr(L"href")) return false;
    return true;
}

// Works from right to left: the part at index must match n itself, then the parts before it are
// looked for among the ancestors. The first call passes the last index, so the selector must not
// be empty, which AddRule ensures.
bool Matches(const Node* n, const std::vector<Compound>& sel, int index) {
    if (!MatchesCompound(n, sel[index])) return false;
    if (index == 0) return true;
    // The flag sits on the right-hand part of the pair: for "ul > li" it is set on li.
    bool child = sel[index].child;
    for (const Node* p = n->parent; p; p = p->parent) {
        // A failure further left doesn't end the search. For "div p b", if the nearest p has no
        // div above it, the next p further up is tried.
        if (Matches(p, sel, index - 1)) return true;
        // After ">" only the direct parent counts, so the climb ends after one step.
        if (child) return false;
    }
    return false;
}

// ---- values ----

bool ParseLength(const std::wstring& v, int fontSize, Length* out) {
    std::wstring s = Lower(Trim(v));
    if (s == L"auto") {
        *out = Length();
        return true;
    }
    wchar_t* end = nullptr;
    float number = wcstof(s.c_str(), &end);
    if (end == s.c_str()) return false;
    // What follows the number is the unit. An empty one counts as pixels, which also serves HTML
    // attributes such as width="100".
    std::wstring unit = end;
    out->unit = Length::Px;
    if (unit == L"%") {
        out->unit = Length::Percent;
        out->value = number;
    } else if (unit == L"px" || unit.empty()) out->value = number;
    else if (unit == L"em") out->value = number * fontSize;
    else if (unit == L"ex") out->value = number * fontSize / 2;
    else {
        // Physical units follow the screen's resolution: at 96 pixels per inch, 12pt is 12 * 96 /
        // 72 = 16 pixels.
        float inch = float(ScreenPixelsPerInch());
        if (unit == L"pt") out->value = number * inch / 72;
        else if (unit == L"pc") out->value = number * inch / 6;
        else if (unit == L"in") out->value = number * inch;
        else if (unit == L"cm") out->value = number * inch / 2.54f;
        else if (unit == L"mm") out->value = number * inch / 25.4f;
        else return false;
    }
    return true;
}

// Relative sizes are taken from the parent's size, not the element's own, so applying the same
// declaration twice gives the same result. With a parent of 16, "smaller" gives 13, "larger" 19
// and "2em" 32.
int ParseFontSize(const std::wstring& v, int parentSize) {
    static const struct {
        const wchar_t* name;
        int size;
    } kNamed[] = {{L"xx-small", 9}, {L"x-small", 10}, {L"small", 13},   {L"medium", 16},
                  {L"large", 18},   {L"x-large", 24}, {L"xx-large", 32}};
    std::wstring s = Lower(Trim(v));
    for (const auto& n : kNamed)
        if (s == n.name) return n.size;
    if (s == L"smaller") return parentSize * 5 / 6;
    if (s == L"larger") return parentSize * 6 / 5;
    Length len;
    // A value that can't be read, or "auto", falls back to the parent's size.
    if (!ParseLength(s, parentSize, &len) || len.unit == Length::Auto) return parentSize;
    int size = len.unit == Length::Percent ? int(len.value * parentSize / 100) : int(len.value + 0.5f);
    // Keeps the size within 1 to 400, so that a zero or negative value never reaches the style.
    return std::max(1, std::min(size, 400));
}

// Expands the one to four values of margin or padding, in the order top, right, bottom, left.
// Words after the fourth are ignored.
void SetBox(Length* box, const std::wstring& value, int fontSize) {
    std::vector<std::wstring> w = Words(value);
    // The values are parsed into a local array first, so a single bad one leaves the whole box as
    // it was.
    Length l[4];
    size_t n = std::min<size_t>(w.size(), 4);
    for (size_t i = 0; i < n; ++i)
        if (!ParseLength(w[i], fontSize, &l[i])) return;
    if (n == 0) return;
    if (n == 1) l[1] = l[2] = l[3] = l[0];
    else if (n == 2) {
        // "1px 2px" becomes 1, 2, 1, 2: a missing bottom copies the top and a missing left copies
        // the right.
        l[2] = l[0];
        l[3] = l[1];
    } else if (n == 3) l[3] = l[1];
    for (int i = 0; i < 4; ++i) box[i] = l[i];
}

// Returns -1 for a word that isn't a width in pixels, percentages included. SetBorder relies on
// this to tell widths from colours.
int BorderWidth(const std::wstring& w, int fontSize) {
    std::wstring s = Lower(w);
    if (s == L"thin") return 1;
    if (s == L"medium") return 3;
    if (s == L"thick") return 5;
    Length l;
    return ParseLength(s, fontSize, &l) && l.unit == Length::Px ? int(l.value + 0.5f) : -1;
}

bool IsBorderStyle(const std::wstring& s) {
    static const wchar_t* kStyles[] = {L"none",   L"hidden", L"solid", L"dashed", L"dotted",
                                       L"double", L"groove", L"ridge", L"inset",  L"outset"};
    for (auto k : kStyles)
        if (s == k) return true;
    return false;
}

// border, border-top, ...: width, style and colour in any order.
void SetBorder(Style& st, int side, const std::wstring& value) {
    // These defaults cover omitted parts: the width is 3, as for "medium", and the colour is the
    // text colour set so far. Without a style word the border stays off, so "border: 1px red"
    // gives width 0 while "1px solid red" gives 1.
    int width = 3;
    COLORREF color = st.color;
    bool none = true;
    for (const auto& word : Words(Lower(value))) {
        COLORREF c;
        int w;
        if (IsBorderStyle(word)) none = word == L"none" || word == L"hidden";
        else if ((w = BorderWidth(word, st.fontSize)) >= 0) width = w;
        else if (ParseColor(word, &c)) color = c;
    }
    // A negative side means all four.
    for (int i = 0; i < 4; ++i)
        if (side < 0 || side == i) {
            st.border[i] = none ? 0 : width;
            st.borderColor[i] = color;
        }
}

// Compares only the beginning of what follows from, so "border-top" and "border-top-width" both
// give Top, and "border-width" gives -1. The name must be at least from characters long or substr
// throws; the callers test the prefix first.
int SideIndex(const std::wstring& name, size_t from) {
    std::wstring s = name.substr(from);
    if (s.compare(0, 3, L"top") == 0) return Top;
    if (s.compare(0, 5, L"right") == 0) return Right;
    if (s.compare(0, 6, L"bottom") == 0) return Bottom;
    if (s.compare(0, 4, L"left") == 0) return Left;
    return -1;
}

void ApplyBorderPart(Style& st, const std::wstring& name, const std::wstring& value) {
    // border-(side)?-(width|style|color)
    int side = SideIndex(name, 7);
    // The part is the word after the last hyphen, which works with or without a side:
    // "border-top-width" and "border-width" both give "width".
    std::wstring part = name.substr(name.rfind(L'-') + 1);
    std::vector<std::wstring> w = Words(Lower(value));
    for (int i = 0; i < 4; ++i) {
        if (side >= 0 && side != i) continue;
        const std::wstring& v = side >= 0 || w.empty() ? (w.empty() ? value : w[0])
                                                       : w[std::min<size_t>(i == 0             ? 0
                                                                            : i == 1 || i == 3 ? 1
                                                                                               : 2,
                                                                            w.size() - 1)];
        // The style keeps no line pattern, only widths: none and hidden set the width to 0, and
        // another style word gives a side of width 0 the medium width of 3.
        if (part == L"width") {
            int bw = BorderWidth(v, st.fontSize);
            if (bw >= 0) st.border[i] = bw;
        } else if (part == L"color") ParseColor(v, &st.borderColor[i]);
        else if (part == L"style" && (v == L"none" || v == L"hidden")) st.border[i] = 0;
        else if (part == L"style" && st.border[i] == 0) st.border[i] = 3;
    }
}

// Takes the word in lower case. It also accepts "small-caps" and numeric weights, so
// ApplyFontShorthand must test for those before asking here.
bool IsSizeWord(const std::wstring& l) {
    return iswdigit(l[0]) || l[0] == L'.' || l.find(L"small") != std::wstring::npos ||
           l.find(L"large") != std::wstring::npos || l == L"medium";
}

// font: [style] [weight] size[/line-height] family
void ApplyFontShorthand(Style& st, const Style& parent, const std::wstring& value) {
    // Words are consumed up to and including the size, and what remains is the family. "bold
    // 12px/14px Arial, sans-serif" sets bold and size 12, then hands "Arial, sans-serif" to
    // InternFace.
    std::vector<std::wstring> w = Words(value);
    size_t i = 0;
    for (; i < w.size(); ++i) {
        std::wstring l = Lower(w[i]);
        if (l == L"bold" || l == L"bolder" || l == L"600" || l == L"700" || l == L"800" || l == L"900") st.bold = true;
        else if (l == L"italic" || l == L"oblique") st.italic = true;
        else if (l == L"normal" || l == L"small-caps") continue;
        else if (IsSizeWord(l)) {
            // The line height after the slash is cut off and not used. Without a slash, find gives
            // npos and substr keeps the whole word.
            st.fontSize = ParseFontSize(l.substr(0, l.find(L'/')), parent.fontSize);
            ++i;
            // A word that is neither style, weight nor size also ends the loop, but without the
            // increment, so it becomes the first word of the family.
            break;
        } else break;
    }
    std::wstring family;
    for (; i < w.size(); ++i) family += (family.empty() ? L"" : L" ") + w[i];
    if (!family.empty()) st.face = InternFace(family);
}

// Maps the keywords to the fewer kinds the layout knows: inline-block is treated as inline,
// inline-table as table. An unknown keyword returns keep, so the declaration has no effect.
Display ParseDisplay(const std::wstring& v, Display keep) {
    static const struct {
        const wchar_t* name;
        Display d;
    } kMap[] = {{L"none", Display::None},
                {L"inline", Display::Inline},
                {L"block", Display::Block},
                {L"list-item", Display::ListItem},
                {L"table", Display::Table},
                {L"inline-table", Display::Table},
                {L"table-row-group", Display::RowGroup},
                {L"table-header-group", Display::RowGroup},
                {L"table-footer-group", Display::RowGroup},
                {L"table-row", Display::Row},
                {L"table-cell", Display::Cell},
                {L"table-caption", Display::Caption},
                {L"inline-block", Display::Inline}};
    for (const auto& m : kMap)
        if (v == m.name) return m.d;
    return keep;
}

// Writes one declaration into st. Names outside this chain are ignored without error. Lengths in
// em use st.fontSize, so the element's own font size has to be settled first, which ApplyAll takes
// care of.
void Apply(Style& st, const Style& parent, const std::wstring& name, const std::wstring& rawValue) {
    std::wstring value = Trim(rawValue);
    std::wstring lv = Lower(value);
    if (lv == L"inherit") return;
    if (name == L"color") ParseColor(value, &st.color);
    else if (name == L"background-color") {
        if (lv == L"transparent") st.background = kTransparent;
        else ParseColor(value, &st.background);
    } else if (name == L"background") {
        // Only the colour is picked out of the shorthand; words such as url(...) or no-repeat fail
        // ParseColor and are passed over. A later match wins, so "none #fff" ends up white.
        for (const auto& w : Words(value)) {
            COLORREF c;
            if (Lower(w) == L"transparent" || Lower(w) == L"none") st.background = kTransparent;
            else if (ParseColor(w, &c)) st.background = c;
        }
    } else if (name == L"font-size") st.fontSize = ParseFontSize(value, parent.fontSize);
    else if (name == L"font-weight")
        st.bold = lv == L"bold" || lv == L"bolder" || (iswdigit(lv[0]) && _wtoi(lv.c_str()) >= 600);
    else if (name == L"font-style") st.italic = lv == L"italic" || lv == L"oblique";
    else if (name == L"font-family") st.face = InternFace(value);
    else if (name == L"font") ApplyFontShorthand(st, parent, value);
    else if (name == L"text-decoration") {
        // Both flags are rewritten each time, so "none" clears the underline that the built-in
        // sheet gives to links.
        st.underline = lv.find(L"underline") != std::wstring::npos;
        st.strike = lv.find(L"line-through") != std::wstring::npos;
    } else if (name == L"text-align")
        st.textAlign = lv == L"center" ? Align::Center : lv == L"right" ? Align::Right : Align::Left;
    else if (name == L"vertical-align")
        st.verticalAlign = lv == L"top" ? VAlign::Top : lv == L"bottom" ? VAlign::Bottom : VAlign::Middle;
    else if (name == L"white-space")
        st.whiteSpace = lv == L"pre" || lv == L"pre-wrap" ? WhiteSpace::Pre
                        : lv == L"nowrap"                 ? WhiteSpace::NoWrap
                                                          : WhiteSpace::Normal;
    else if (name == L"display") st.display = ParseDisplay(lv, st.display);
    else if (name == L"list-style-type" || name == L"list-style") {
        for (const auto& w : Words(lv))
            if (w == L"disc" || w == L"circle" || w == L"square" || w == L"decimal" || w == L"none")
                st.listStyle = w == L"disc"      ? ListStyle::Disc
                               : w == L"circle"  ? ListStyle::Circle
                               : w == L"square"  ? ListStyle::Square
                               : w == L"decimal" ? ListStyle::Decimal
                                                 : ListStyle::None;
    } else if (name == L"margin") SetBox(st.margin, value, st.fontSize);
    else if (name == L"padding") SetBox(st.padding, value, st.fontSize);
    else if (name.compare(0, 7, L"margin-") == 0 && SideIndex(name, 7) >= 0)
        ParseLength(value, st.fontSize, &st.margin[SideIndex(name, 7)]);
    else if (name.compare(0, 8, L"padding-") == 0 && SideIndex(name, 8) >= 0)
        ParseLength(value, st.fontSize, &st.padding[SideIndex(name, 8)]);
    else if (name == L"border") SetBorder(st, -1, value);
    else if (name == L"border-collapse") st.borderCollapse = lv == L"collapse";
    else if (name == L"border-spacing") {
        // Only the first of two spacings is used, and a percentage is rejected.
        Length l;
        if (ParseLength(Words(value).empty() ? value : Words(value)[0], st.fontSize, &l) && l.unit == Length::Px)
            st.borderSpacing = int(l.value);
    } else if (name.compare(0, 7, L"border-") == 0) {
        // border-collapse and border-spacing share this prefix and must stay ahead of this branch.
        // A name with neither a side nor a known part, such as border-radius, does nothing.
        int side = SideIndex(name, 7);
        bool isPart = name.find(L"-width") != std::wstring::npos || name.find(L"-style") != std::wstring::npos ||
                      name.find(L"-color") != std::wstring::npos;
        if (isPart) ApplyBorderPart(st, name, value);
        else if (side >= 0) SetBorder(st, side, value);
    } else if (name == L"width") ParseLength(value, st.fontSize, &st.width);
    else if (name == L"height") ParseLength(value, st.fontSize, &st.height);
    else if (name == L"position")
        st.position = lv == L"absolute" || lv == L"fixed" ? Position::Absolute
                      : lv == L"relative"                 ? Position::Relative
                                                          : Position::Static;
    else if (name == L"left") ParseLength(value, st.fontSize, &st.left);
    else if (name == L"top") ParseLength(value, st.fontSize, &st.top);
}

// With a parent size of 16, the h1 rule "font-size: 2em; margin: .67em 0" first sets the size to
// 32 and then the vertical margin to 32 * .67 = 21.44.
void ApplyAll(Style& st, const Style& parent, const std::vector<Declaration>& decls) {
    // font-size first: em lengths of the same block are relative to it.
    for (const auto& d : decls)
        if (d.name == L"font-size" || d.name == L"font") Apply(st, parent, d.name, d.value);
    for (const auto& d : decls)
        if (d.name != L"font-size") Apply(st, parent, d.name, d.value);
}

// ---- presentational attributes ----

int FontSizeFromAttr(const std::wstring& v, int parentSize) {
    static const int kSizes[] = {10, 13, 16, 18, 24, 32, 48};
    std::wstring s = Trim(v);
    if (s.empty()) return parentSize;
    int n = _wtoi(s.c_str() + (s[0] == L'+' || s[0] == L'-' ? 1 : 0));
    int index = s[0] == L'+' ? 3 + n : s[0] == L'-' ? 3 - n : n;
    // Clamped before the lookup so the array is never overrun: "+9" gives 12, which becomes 7.
    index = std::max(1, std::min(index, 7));
    return kSizes[index - 1];
}

// A missing or unreadable attribute leaves the length set by the built-in sheet; the local
// variable keeps a failed parse away from out. The 16 only matters for em and ex.
void PixelLength(const std::wstring* v, Length* out) {
    if (!v) return;
    Length l;
    if (ParseLength(*v, 16, &l)) *out = l;
}

// Translates HTML's presentational attributes into style. It runs after the built-in rules and
// before the author's, so bgcolor beats the default look but loses to a background in the
// document's sheet.
void ApplyHints(Node* n, Style& st, const Style& parent) {
    COLORREF c;
    const std::wstring* a;
    if ((a = n->Attr(L"bgcolor")) && ParseColor(*a, &c)) st.background = c;
    if ((a = n->Attr(L"align"))) {
        std::wstring v = Lower(*a);
        if (n->Is(L"table") || n->Is(L"img"))
            ;  // floats are not laid out; the table stays in the flow
        else
            st.textAlign = v == L"center" || v == L"middle" ? Align::Center
                           : v == L"right"                  ? Align::Right
                                                            : Align::Left;
    }
    if ((a = n->Attr(L"valign"))) {
        std::wstring v = Lower(*a);
        st.verticalAlign = v == L"top" ? VAlign::Top : v == L"bottom" ? VAlign::Bottom : VAlign::Middle;
    }
    // Setting the colour on body is enough for the page, since Inherit hands it down to the
    // descendants.
    if (n->Is(L"body") && (a = n->Attr(L"text")) && ParseColor(*a, &c)) st.color = c;
    // The link colour is an attribute of body but applies to the links, so each link climbs to its
    // nearest body. It replaces the built-in colour of a.
    if (n->Is(L"a") && n->Attr(L"href"))
        for (const Node* p = n->parent; p; p = p->parent)
            if (p->Is(L"body")) {
                if ((a = p->Attr(L"link")) && ParseColor(*a, &c)) st.color = c;
                break;
            }
    if (n->Is(L"font")) {
        if ((a = n->Attr(L"color")) && ParseColor(*a, &c)) st.color = c;
        if ((a = n->Attr(L"size"))) st.fontSize = FontSizeFromAttr(*a, parent.fontSize);
        if ((a = n->Attr(L"face"))) st.face = InternFace(*a);
    }
    if (n->Is(L"td") || n->Is(L"th") || n->Is(L"table") || n->Is(L"img") || n->Is(L"col")) {
        PixelLength(n->Attr(L"width"), &st.width);
        PixelLength(n->Attr(L"height"), &st.height);
    }
    if ((n->Is(L"td") || n->Is(L"th")) && n->Attr(L"nowrap")) st.whiteSpace = WhiteSpace::NoWrap;
    if (n->Is(L"table")) {
        // Replaces the built-in spacing of 2 pixels; cellspacing="0" closes the gaps.
        if ((a = n->Attr(L"cellspacing"))) st.borderSpacing = _wtoi(a->c_str());
        if ((a = n->Attr(L"border"))) {
            // A bare border attribute has an empty value and means 1. The width given here is for
            // the table's outer frame; ApplyCellHints gives the cells their own.
            int w = a->empty() ? 1 : _wtoi(a->c_str());
            for (int i = 0; i < 4; ++i) {
                st.border[i] = w;
                st.borderColor[i] = RGB(128, 128, 128);
            }
        }
    }
    if (n->Is(L"img") && (a = n->Attr(L"border")))
        for (int i = 0; i < 4; ++i) st.border[i] = _wtoi(a->c_str());
    // Set on a list, the marker reaches the items by inheritance; set on an li, it changes that
    // item and its descendants. The value is lowered first, so letters and roman numerals in
    // either case are shown as decimal.
    if (n->Is(L"ul") || n->Is(L"ol") || n->Is(L"li"))
        if ((a = n->Attr(L"type"))) {
            std::wstring v = Lower(*a);
            if (v == L"disc" || v == L"circle" || v == L"square")
                st.listStyle = v == L"disc" ? ListStyle::Disc : v == L"circle" ? ListStyle::Circle : ListStyle::Square;
            else if (v == L"1" || v == L"a" || v == L"i") st.listStyle = ListStyle::Decimal;
        }
}

// Cell hints that come from the table: its border and cellpadding.
void ApplyCellHints(Node* cell, Style& st) {
    // The nearest table counts, so a cell of a nested table takes nothing from the outer one. A
    // cell outside a table is left alone.
    const Node* table = cell->parent;
    while (table && !table->Is(L"table")) table = table->parent;
    if (!table) return;
    const std::wstring* a;
    if ((a = table->Attr(L"cellpadding"))) {
        int p = _wtoi(a->c_str());
        // Replaces the 1 pixel padding of the built-in sheet on all four sides. An author's
        // padding is applied later and still wins.
        for (auto& side : st.padding) {
            side.unit = Length::Px;
            side.value = float(p);
        }
    }
    // The cells get 1 pixel lines whatever the table's border is: border="5" means a frame of 5
    // around cells with borders of 1. An explicit "0" gives them none.
    if ((a = table->Attr(L"border")) && (a->empty() || _wtoi(a->c_str()) > 0))
        for (int i = 0; i < 4; ++i) {
            st.border[i] = 1;
            st.borderColor[i] = RGB(128, 128, 128);
        }
}

// Both sheets for one pass over the tree. Rule pointers collected during the pass point into them,
// so neither may change or go away until it ends.
struct Sheets {
    const StyleSheet& defaults;
    StyleSheet author;
};

// Resets the whole style before copying, so margins, borders, background, size and display start
// from their defaults and nothing remains from an earlier computation on the same node.
void Inherit(Style& st, const Style& parent) {
    st = Style();
    st.color = parent.color;
    st.face = parent.face;
    st.fontSize = parent.fontSize;
    st.bold = parent.bold;
    st.italic = parent.italic;
    st.whiteSpace = parent.whiteSpace;
    // This carries align on a row or a division down to its content.
    st.textAlign = parent.textAlign;
    st.listStyle = parent.listStyle;
    st.borderCollapse = parent.borderCollapse;
    st.borderSpacing = parent.borderSpacing;
    st.verticalAlign = parent.verticalAlign;
    // Decorations are not inherited, but they are drawn through the descendant texts.
    st.underline = parent.underline;
    st.strike = parent.strike;
}

void Matching(const StyleSheet& sheet, const Node* n, std::vector<const Rule*>& scratch,
              std::vector<const Rule*>* out) {
    // The caller's vector is reused from node to node to save allocations; its old content has no
    // meaning.
    scratch.clear();
    sheet.Candidates(n, &scratch);
    // Marks where this sheet's matches begin, because out may already hold those of the built-in
    // sheet.
    size_t first = out->size();
    for (const Rule* r : scratch)
        if (Matches(n, r->selector, int(r->selector.size()) - 1)) out->push_back(r);
    // Only this sheet's rules are ordered: the sheets themselves keep their order of weight.
    std::sort(out->begin() + first, out->end(), [](const Rule* a, const Rule* b) {
        // Rules are applied in this order, so the strongest comes last and wins: "td" (1) goes
        // before ".num" (10). At equal specificity the later rule in the source wins. The order is
        // unique within a sheet, so the unstable sort still gives a fixed result.
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
}

// Names the attributes left out of the cache key. An id, for instance, acts through the rules it
// matches, which are in the key already, so rows that differ only by id can share one style.
bool StyleNeutral(const std::wstring& attr) {
    return attr == L"id" || attr == L"href" || attr == L"name" || attr == L"title" || attr == L"alt" || attr == L"src";
}

// What decides an element's computed style: its tag, the rules it matches, the attributes that give hints,
// the enclosing table (for cell hints) and the style it inherits. Elements with equal keys share the style,
// which spares the cascade for the repeated rows of a long table.
struct StyleKey {
    // The pointers here refer to strings and attributes owned by the node, so the tree must not be
    // altered while keys are in the cache.
    const std::wstring* tag = nullptr;
    std::vector<const Rule*> rules;
    std::vector<const std::pair<std::wstring, std::wstring>*> attrs;
    const Node* table = nullptr;
    // Equal ids stand for equal computed styles of the parent, which saves comparing the styles
    // themselves.
    int parentId = 0;

    bool operator==(const StyleKey& o) const {
        // The tag is compared by text, rules and table by address. The cheapest tests come first,
        // as a lookup may compare against all the entries.
        if (parentId != o.parentId || table != o.table || *tag != *o.tag || rules != o.rules ||
            attrs.size() != o.attrs.size())
            return false;
        // Attributes are compared by name and value in source order. The same attributes in
        // another order count as different, which costs a fresh computation but no wrong result.
        for (size_t i = 0; i < attrs.size(); ++i)
            if (*attrs[i] != *o.attrs[i]) return false;
        return true;
    }
};

struct StyleCache {
    struct Entry {
        StyleKey key;
        const Node* node;
    };
    std::vector<Entry> entries;  // the most recent few, newest last
    size_t next = 0;
    // The last id given out. Counting starts at 1, as 0 belongs to the initial style above the
    // root.
    int ids = 0;

    // Returns the node whose finished style can be copied, or null. The search is linear, which
    // the small fixed size keeps cheap.
    const Node* Find(const StyleKey& key) const {
        for (const auto& e : entries)
            if (e.key == key) return e.node;
        return nullptr;
    }
    void Add(StyleKey key, const Node* node) {
        const size_t kSize = 32;
        if (entries.size() < kSize) entries.push_back({std::move(key), node});
        else {
            // When full, the slots are overwritten in turn: the 33rd entry replaces the first, the
            // 34th the second, so the oldest goes each time.
            entries[next] = {std::move(key), node};
            next = (next + 1) % kSize;
        }
    }
};

const Node* EnclosingTable(const Node* n) {
    for (const Node* p = n->parent; p; p = p->parent)
        if (p->Is(L"table")) return p;
    return nullptr;
}

void ComputeNode(Node* n, const Style& parent, int parentId, const Sheets& sheets, std::vector<const Rule*>& scratch,
                 StyleCache& cache) {
    // Text has no rules of its own: it takes its parent's complete style, forced to inline, and
    // the parent's id. It has no entry in the cache.
    if (n->isText) {
        n->style = parent;
        n->style.display = Display::Inline;
        n->styleId = parentId;
        return;
    }
    StyleKey key;
    key.tag = &n->tag;
    key.parentId = parentId;
    Matching(sheets.defaults, n, scratch, &key.rules);
    // Splits the joint list: rules before this index come from the built-in sheet, the rest from
    // the author's. The hints are applied between the two groups.
    size_t defaults = key.rules.size();
    Matching(sheets.author, n, scratch, &key.rules);
    for (const auto& a : n->attrs)
        if (!StyleNeutral(a.first)) key.attrs.push_back(&a);
    // Only cells depend on their table beyond inheritance, through cellpadding and border, so
    // other elements leave this null and can share styles across tables.
    if (n->Is(L"td") || n->Is(L"th")) key.table = EnclosingTable(n);
    Style& st = n->style;
    if (const Node* same = cache.Find(key)) {
        // The id is copied along with the style, so the children of both nodes have equal parent
        // ids and can hit the cache too.
        st = same->style;
        n->styleId = same->styleId;
    } else {
        Inherit(st, parent);
        for (size_t i = 0; i < defaults; ++i) ApplyAll(st, parent, *key.rules[i]->declarations);
        // The table's hints go before the cell's own attributes, which may override them.
        if (key.table) ApplyCellHints(n, st);
        ApplyHints(n, st, parent);
        for (size_t i = defaults; i < key.rules.size(); ++i) ApplyAll(st, parent, *key.rules[i]->declarations);
        // The style attribute is applied last and so beats the rules of both sheets. Its text is
        // part of the key, since "style" isn't a neutral attribute.
        if (const std::wstring* inline_ = n->Attr(L"style")) ApplyAll(st, parent, ParseDeclarations(*inline_));
        // A freshly computed style gets a new id, and the node is stored only now that its style
        // is complete.
        n->styleId = ++cache.ids;
        cache.Add(std::move(key), n);
    }
    // The recursion is as deep as the tree.
    for (Node* c : n->children) ComputeNode(c, st, n->styleId, sheets, scratch, cache);
}

}  // namespace

// ---- colours ----

bool ParseColor(const std::wstring& text, COLORREF* color) {
    static const struct {
        const wchar_t* name;
        COLORREF c;
    } kNamed[] = {{L"black", RGB(0, 0, 0)},
                  {L"white", RGB(255, 255, 255)},
                  {L"red", RGB(255, 0, 0)},
                  {L"green", RGB(0, 128, 0)},
                  {L"blue", RGB(0, 0, 255)},
                  {L"yellow", RGB(255, 255, 0)},
                  {L"gray", RGB(128, 128, 128)},
                  {L"grey", RGB(128, 128, 128)},
                  {L"silver", RGB(192, 192, 192)},
                  {L"maroon", RGB(128, 0, 0)},
                  {L"purple", RGB(128, 0, 128)},
                  {L"fuchsia", RGB(255, 0, 255)},
                  {L"lime", RGB(0, 255, 0)},
                  {L"olive", RGB(128, 128, 0)},
                  {L"navy", RGB(0, 0, 128)},
                  {L"teal", RGB(0, 128, 128)},
                  {L"aqua", RGB(0, 255, 255)},
                  {L"orange", RGB(255, 165, 0)},
                  {L"darkblue", RGB(0, 0, 139)},
                  {L"darkred", RGB(139, 0, 0)},
                  {L"darkgreen", RGB(0, 100, 0)},
                  {L"lightgray", RGB(211, 211, 211)},
                  {L"lightgrey", RGB(211, 211, 211)},
                  {L"darkgray", RGB(169, 169, 169)},
                  {L"whitesmoke", RGB(245, 245, 245)},
                  {L"gainsboro", RGB(220, 220, 220)},
                  {L"lightyellow", RGB(255, 255, 224)},
                  {L"lightblue", RGB(173, 216, 230)},
                  {L"steelblue", RGB(70, 130, 180)},
                  {L"brown", RGB(165, 42, 42)}};
    // Case and outer blanks don't matter. When the text isn't recognised the result is false and
    // color stays untouched, so callers keep the colour they had.
    std::wstring s = Lower(Trim(text));
    if (s.empty()) return false;
    // Six hex digits are also accepted without the hash, as in bgcolor="ffffff".
    if (s[0] == L'#' || (s.size() == 6 && s.find_first_not_of(L"0123456789abcdef") == std::wstring::npos)) {
        std::wstring hex = s[0] == L'#' ? s.substr(1) : s;
        if (hex.find_first_not_of(L"0123456789abcdef") != std::wstring::npos) return false;
        // Each digit of the short form is doubled: "#f80" becomes ff8800.
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6) return false;
        unsigned long v = wcstoul(hex.c_str(), nullptr, 16);
        *color = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        return true;
    }
    if (s.compare(0, 4, L"rgb(") == 0 && s.back() == L')') {
        // Takes off the 4 characters of "rgb(" and the closing parenthesis: "rgb(1,2,3)" has 10
        // characters, and the 5 from position 4 are "1,2,3".
        std::vector<std::wstring> parts = Split(s.substr(4, s.size() - 5), L',');
        if (parts.size() != 3) return false;
        int v[3];
        for (int i = 0; i < 3; ++i) {
            std::wstring p = Trim(parts[i]);
            double d = wcstod(p.c_str(), nullptr);
            // Percentages are scaled to 255, then rounded and clamped like plain numbers: 50%
            // gives 127.5 and so 128, while 300 gives 255.
            if (!p.empty() && p.back() == L'%') d = d * 255 / 100;
            v[i] = std::max(0, std::min(255, int(d + 0.5)));
        }
        *color = RGB(v[0], v[1], v[2]);
        return true;
    }
    for (const auto& n : kNamed)
        if (s == n.name) {
            *color = n.c;
            return true;
        }
    return false;
}

// Serves both rule blocks and style attributes. A piece without a colon, or with an empty name or
// value, is dropped and the others are kept. A semicolon inside parentheses doesn't end a
// declaration.
std::vector<Declaration> ParseDeclarations(const std::wstring& text) {
    std::vector<Declaration> out;
    for (const auto& part : Split(StripComments(text), L';')) {
        // Only the first colon separates, so a value may contain others, as a URL does.
        size_t colon = part.find(L':');
        if (colon == std::wstring::npos) continue;
        Declaration d{Lower(Trim(part.substr(0, colon))), Trim(part.substr(colon + 1))};
        size_t bang = d.value.find(L"!important");
        // The marker is cut off so that the value can be parsed; it gives the declaration no extra
        // weight.
        if (bang != std::wstring::npos) d.value = Trim(d.value.substr(0, bang));
        if (!d.name.empty() && !d.value.empty()) out.push_back(std::move(d));
    }
    return out;
}

// Makes one rule per selector of the comma list. They share a single declaration block through the
// pointer, but each has its own specificity and order. A selector that can't be handled is skipped
// without affecting its neighbours.
void StyleSheet::AddRule(const std::wstring& selectors, const std::shared_ptr<std::vector<Declaration>>& declarations) {
    for (const auto& one : Split(selectors, L',')) {
        std::wstring sel = Trim(one);
        if (sel.empty()) continue;
        Rule rule;
        rule.declarations = declarations;
        bool ok = true;
        bool child = false;
        // '>' becomes a word of its own so that "a>b" and "a > b" read alike.
        std::wstring spaced;
        for (wchar_t c : sel) spaced += c == L'>' ? std::wstring(L" > ") : std::wstring(1, c);
        for (const auto& word : Words(spaced)) {
            if (word == L">") {
                child = true;
                continue;
            }
            // The sibling combinators aren't supported. Written without blanks, as in "a+b", they
            // stay inside a word and fail in ParseCompound, with the same outcome.
            if (word == L"+" || word == L"~") {
                ok = false;
                break;
            }
            Compound c;
            ok = ParseCompound(word, &c, &rule.specificity);
            if (!ok) break;
            c.child = child;
            // The flag holds for the one part after ">", so in "ul > li b" only li gets it.
            child = false;
            rule.selector.push_back(std::move(c));
        }
        if (!ok || rule.selector.empty()) continue;
        // Numbered only once accepted, so the order follows the source among the rules kept.
        rule.order = m_count++;
        // The rightmost part must match the element itself, so it decides where the rule is filed:
        // by id, else first class, else tag, else in the general list. "ul li.x" goes under class
        // "x". Being filed once, a rule needs no search in the other maps.
        const Compound& key = rule.selector.back();
        if (!key.id.empty()) m_byId[key.id].push_back(std::move(rule));
        else if (!key.classes.empty()) m_byClass[key.classes[0]].push_back(std::move(rule));
        else if (!key.tag.empty()) m_byTag[key.tag].push_back(std::move(rule));
        else m_any.push_back(std::move(rule));
    }
}

void StyleSheet::Parse(const std::wstring& source) {
    std::wstring text = StripComments(source);
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find(L'{', i);
        // Whatever follows the last block has no declarations and is dropped.
        if (open == std::wstring::npos) break;
        // Statements such as @import and @charset end at their semicolon; nothing they name is fetched.
        size_t at = text.find_first_not_of(L" \t\r\n", i);
        size_t semicolon = text.find(L';', i);
        // A missing semicolon is npos, the largest value, so the comparison is then false and the
        // text is read as a block.
        if (at != std::wstring::npos && text[at] == L'@' && semicolon < open) {
            i = semicolon + 1;
            continue;
        }
        std::wstring prelude = Trim(text.substr(i, open - i));
        // The block's end, with nested blocks (at-rules) skipped over.
        size_t close = open + 1;
        int depth = 1;
        // Ends one past the matching brace, hence the 2 taken off below. In "p{a:b}" open is 1 and
        // close ends at 6, so the body has 6 - 1 - 2 = 3 characters.
        for (; close < text.size() && depth > 0; ++close)
            depth += text[close] == L'{' ? 1 : text[close] == L'}' ? -1 : 0;
        std::wstring body = text.substr(open + 1, close - open - 2);
        i = close;
        if (!prelude.empty() && prelude[0] == L'@') {
            // Of the at-rules with a block only @media is read, and only if its condition mentions
            // screen or all; the condition isn't evaluated further. The inner rules go into this
            // same sheet and continue its numbering, so they keep their place in the source order.
            std::wstring rule = Lower(prelude);
            if (rule.compare(0, 6, L"@media") == 0 &&
                (rule.find(L"screen") != std::wstring::npos || rule.find(L"all") != std::wstring::npos))
                Parse(body);
            continue;
        }
        AddRule(prelude, std::make_shared<std::vector<Declaration>>(ParseDeclarations(body)));
    }
}

// Collects the rules whose rightmost part could fit, without testing them fully or sorting them;
// Matching does both. The pointers lead into the sheet's own vectors and are good only until
// another rule is added.
void StyleSheet::Candidates(const Node* n, std::vector<const Rule*>* out) const {
    for (const auto& r : m_any) out->push_back(&r);
    auto add = [out](const std::unordered_map<std::wstring, std::vector<Rule>>& map, const std::wstring& key) {
        auto it = map.find(key);
        if (it != map.end())
            for (const auto& r : it->second) out->push_back(&r);
    };
    add(m_byTag, n->tag);
    if (const std::wstring* id = n->Attr(L"id")) add(m_byId, *id);
    if (const std::wstring* cls = n->Attr(L"class"))
        for (const auto& w : Words(*cls)) add(m_byClass, w);
}

void ComputeStyles(Tree* tree) {
    // The built-in sheet is parsed on the first call and kept for the life of the process, so
    // later documents pay only for their own rules.
    static const StyleSheet* defaults = [] {
        auto* s = new StyleSheet;
        s->Parse(kDefaultSheet);
        return s;
    }();
    Sheets sheets{*defaults, {}};
    sheets.author.Parse(tree->StyleText());
    // Stands in as the parent of the root, so its values are what the page inherits when nothing
    // sets them.
    Style initial;
    initial.display = Display::Block;
    initial.face = InternFace(L"");
    std::vector<const Rule*> scratch;
    // The cache lives for one call only, because its keys point into this tree and these sheets.
    StyleCache cache;
    ComputeNode(tree->Root(), initial, 0, sheets, scratch, cache);
}

}  // namespace wb
