// The engine without a window: colours, which addresses may be opened, the cascade, and layout arithmetic.
#include <gtest/gtest.h>
#include <algorithm>
#include "Css.h"
#include "Layout.h"
#include "Paint.h"
#include "Print.h"

using namespace wb;

namespace {

// Checks the engine's results against numbers worked out by hand. Most tests hand markup to Lay,
// which parses it, computes the styles and runs a layout, and then compare boxes, styles, paint
// items or text with what is expected. The colour, address and budget tests skip that path and
// call the engine's functions directly. A Laid owns one page's tree, pictures and layout, so a
// test can look at them for as long as it holds the object. Picture tests write their own bitmaps
// to the temp folder and delete them at the end.
struct Laid {
    std::shared_ptr<Tree> tree;
    Images images;
    // Declared last so that it is destroyed first, while the images it was given a pointer to
    // still exist.
    std::unique_ptr<Layout> layout;
};

// The order is fixed: styles are computed on the parsed tree, and the layout is made from the
// styled tree. The width is that of the page in pixels; tests that expect 600 rely on the default.
std::unique_ptr<Laid> Lay(const std::string& html, int width = 600)
{
    // On the heap because the layout is given the address of the images member. Returning the
    // pointer leaves that address unchanged, which moving a Laid by value would not.
    auto l = std::make_unique<Laid>();
    l->tree = Tree::Parse(html);
    ComputeStyles(l->tree.get());
    l->layout = std::make_unique<Layout>(l->tree, &l->images, L"");
    l->layout->Run(width);
    return l;
}

// Returns a copy of the element's box. An id that is not found gives -1 on every side, so a
// comparison with a real offset fails instead of dereferencing null.
RECT Box(const Laid& l, const wchar_t* id)
{
    Node* n = l.tree->ElementById(id);
    return n ? n->box : RECT{-1, -1, -1, -1};
}

// The right edge is exclusive: a box from 10 to 124 is 114 wide.
int Width(const RECT& r)
{
    return r.right - r.left;
}

} // namespace

TEST(EngineColors, CssColourForms)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        COLORREF color;
    };
    // In the three-digit form each digit is doubled, so a becomes AA. Percentages are taken of 255
    // and rounded: 50% is 127.5, which gives 128. Names match in any letter case, and six hex
    // digits pass without the hash, while five digits with it are refused.
    const Case cases[] = {{L"#1F5FAF", true, RGB(0x1F, 0x5F, 0xAF)},
                          {L"#abc", true, RGB(0xAA, 0xBB, 0xCC)},
                          {L"rgb(10, 20, 30)", true, RGB(10, 20, 30)},
                          {L"rgb(100%, 0%, 50%)", true, RGB(255, 0, 128)},
                          {L"White", true, RGB(255, 255, 255)},
                          {L"navy", true, RGB(0, 0, 128)},
                          {L"ff8000", true, RGB(255, 128, 0)},
                          {L"#12345", false, 0},
                          {L"notacolour", false, 0},
                          {L"", false, 0},
                          {L"rgb(1,2)", false, 0}};
    for (const auto& c : cases) {
        COLORREF color = 0;
        EXPECT_EQ(ParseColor(c.text, &color), c.ok) << c.text;
        // For a refused text only the return value is checked; what happens to the output is left
        // open.
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
}

TEST(EngineAddresses, OnlyLocalFilesAreOpened)
{
    struct Case {
        const wchar_t* address;
        const wchar_t* base;
        const wchar_t* path;
    };
    // The rows with a path in the last column are the ones that resolve. For example,
    // ../pic.png?v=1 against C:\docs\sub loses its query, climbs one folder and becomes
    // C:\docs\pic.png. In file addresses %20 turns into a blank, forward slashes turn into
    // backslashes, and localhost counts as this machine while another host name does not.
    const Case cases[] = {{L"http://127.0.0.1/a.png", L"C:\\docs", L""},
                          {L"https://example.invalid/a.png", L"", L""},
                          {L"//127.0.0.1/a.png", L"C:\\docs", L""},
                          {L"javascript:alert(1)", L"C:\\docs", L""},
                          {L"\\\\server\\share\\a.png", L"", L""},
                          {L"file://server/share/a.png", L"", L""},
                          {L"file:///C:/reports/a%20b.png", L"", L"C:\\reports\\a b.png"},
                          {L"file://localhost/C:/x.png", L"", L"C:\\x.png"},
                          {L"C:/reports/x.png", L"", L"C:\\reports\\x.png"},
                          {L"pic.png", L"C:\\docs", L"C:\\docs\\pic.png"},
                          {L"../pic.png?v=1", L"C:\\docs\\sub", L"C:\\docs\\pic.png"},
                          {L"pic.png", L"", L""},
                          {L"/pic.png", L"C:\\docs", L""},
                          {L"  ", L"C:\\docs", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(LocalPathOf(c.address, c.base), c.path) << c.address;
}

TEST(EngineCascade, WeightOfSheetsHintsAndStyleAttributes)
{
    // The at-rules come first on purpose: the parser has to step over @charset and @import without
    // losing the p rule after them, which the blue of paragraph c proves. The print rule comes
    // last, so with the same weight as the first p rule it would win if it were applied.
    auto l = Lay("<style>@charset 'utf-8'; @import url(http://127.0.0.1/x.css); p { color: blue } #a { color: red } .c "
                 "{ color: green } p.c { color: #010203 }"
                 " div > p { font-weight: bold } h1 { font-size: 20px } @media print { p { color: yellow } }</style>"
                 "<div><p id=a class=c><b id=bb>x</b></p><p id=b style='color: #040506'>y</p></div>"
                 "<p id=c><font color=#070809 id=f>z</font></p><table id=t cellspacing=7><tr><td id=d "
                 "bgcolor=silver>c</td></tr></table>"
                 "<p id=h style='display:none'>hidden</p><h1 id=big>T</h1>");
    // Returns a copy of the style. The id must exist in the markup, because the element is used
    // without a null check.
    auto style = [&](const wchar_t* id) { return l->tree->ElementById(id)->style; };
    // Both .c and p.c also match this paragraph and stand later in the sheet, so order alone would
    // give #010203.
    EXPECT_EQ(style(L"a").color, RGB(255, 0, 0)) << "an id beats classes and tags";
    EXPECT_TRUE(style(L"a").bold) << "a child selector";
    EXPECT_TRUE(style(L"bb").bold);
    EXPECT_EQ(style(L"bb").color, RGB(255, 0, 0)) << "inherited from its paragraph";
    EXPECT_EQ(style(L"b").color, RGB(4, 5, 6)) << "a style attribute beats the sheets";
    // This paragraph is not a child of a div, so the div > p rule must pass it by.
    EXPECT_FALSE(style(L"c").bold);
    EXPECT_EQ(style(L"c").color, RGB(0, 0, 255)) << "print rules do not apply";
    EXPECT_EQ(style(L"f").color, RGB(7, 8, 9));
    EXPECT_EQ(style(L"t").borderSpacing, 7);
    EXPECT_EQ(style(L"big").fontSize, 20) << "the page's sheet outweighs the engine's for the same selector";
    EXPECT_EQ(style(L"d").background, RGB(192, 192, 192));
    // The end position of 1000 lies far past the 13 characters expected, so TextBetween has to
    // stop at the end of the text. Blocks and cells are separated by a line break.
    EXPECT_EQ(l->layout->TextBetween(0, 1000), L"x\r\ny\r\nz\r\nc\r\nT") << "a hidden paragraph has no text";
}

TEST(EngineLayout, BoxModelWidths)
{
    // The zero body margin puts the origin at 0,0, so the offsets below are the elements' own
    // margins.
    auto l =
        Lay("<body style='margin: 0'><div id=d style='margin: 10px; border: 2px solid red; padding: 5px; width: 100px'>"
            "x</div><div id=e style='margin: 0 20px; padding: 4px'>y</div></body>");
    RECT d = Box(*l, L"d"), e = Box(*l, L"e");
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.top, 10);
    // The CSS width covers the content only, while the box includes padding and border: 100 + 10 +
    // 4 = 114. Margins stay outside the box.
    EXPECT_EQ(Width(d), 100 + 2 * 5 + 2 * 2);
    EXPECT_EQ(e.left, 20);
    EXPECT_EQ(Width(e), 600 - 40) << "an auto width fills the containing block";
    EXPECT_EQ(e.top, d.bottom + 10) << "the bottom margin separates the next block";
}

TEST(EngineLayout, LinesBreakAtTheContainersWidth)
{
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    auto l = Lay("<div id=d style='width: 150px'>" + words + "</div><pre id=p>a\n\n  b\tc</pre>");
    RECT d = Box(*l, L"d");
    std::vector<int> tops;
    // Only the div's text is collected, since the pre is not bound to the 150 pixels.
    for (const Item& it : l->layout->Items())
        if (it.kind == Item::Text && it.node->Is(L"div")) {
            EXPECT_LE(it.rc.right, d.right);
            tops.push_back(it.rc.top);
        }
    // Several items can sit on one line and share a top. std::unique removes only neighbouring
    // duplicates, so the sort must come first; what is left is one entry per line.
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    EXPECT_GT(tops.size(), 10u);
    std::wstring text = l->layout->TextBetween(0, int(l->layout->Text().size()));
    // The tab advances to the next multiple of eight columns: two blanks and b fill three, so five
    // blanks follow before c. The blank after word59 in the markup does not appear in the text.
    EXPECT_NE(text.find(L"word58 word59\r\na\r\n\r\n  b     c"), std::wstring::npos)
        << "pre keeps blanks, lines and tab stops";
}

TEST(EngineLayout, TableColumnsAndSpans)
{
    // With no cell padding, the gaps between boxes come from the spacing of 4 alone. The long
    // spanning cell may stretch the columns beyond their given widths, which is why column a is
    // checked for at least 100 and not for exactly 100.
    auto l = Lay("<table id=t cellspacing=4 cellpadding=0><tr><td id=a width=100>a</td><td id=b width=50>b</td></tr>"
                 "<tr><td id=s colspan=2>spanning</td></tr><tr><td id=w colspan=2>"
                 "a long text in a cell that spans both columns and so widens them</td></tr></table>"
                 "<table id=full width='100%'><tr><td id=x>x</td><td id=y>y</td></tr></table>");
    RECT a = Box(*l, L"a"), b = Box(*l, L"b"), s = Box(*l, L"s");
    EXPECT_EQ(s.left, a.left);
    EXPECT_EQ(s.right, b.right) << "a spanning cell covers its columns and the spacing between them";
    EXPECT_EQ(b.left - a.right, 4);
    EXPECT_GE(Width(a), 100);
    // Spacing also applies between the table's edge and its first row.
    EXPECT_EQ(a.top, Box(*l, L"t").top + 4);
    // The body here keeps its default margin of 8 on each side, which leaves 584 of the 600
    // pixels.
    EXPECT_EQ(Width(Box(*l, L"full")), 600 - 16) << "a percentage width of the body's content box";
    RECT x = Box(*l, L"x"), y = Box(*l, L"y");
    EXPECT_EQ(x.top, y.top);
    EXPECT_EQ(x.bottom, y.bottom) << "cells of a row share its height";
}

TEST(EngineLayout, ListsNumberTheirItems)
{
    auto l = Lay("<ol start=3><li>three</li><li>four</li></ol><ul><li>dot</li></ul>");
    // The markers of the numbered items are joined in order, starting from the start attribute.
    // The unordered item adds no marker text; it shows up as a Bullet item instead.
    EXPECT_EQ(l->layout->MarkerText(), L"3.4.");
    int bullets = 0;
    for (const Item& it : l->layout->Items())
        bullets += it.kind == Item::Bullet;
    EXPECT_EQ(bullets, 1);
}

TEST(EngineLayout, VisibleItemsAndHitsOnALongPage)
{
    // Each cell has its own id and text, so the checks below can tell exactly which row was found.
    std::string rows;
    for (int i = 0; i < 2000; ++i)
        rows += "<tr><td id=c" + std::to_string(i) + ">row " + std::to_string(i) + "</td></tr>";
    auto l = Lay("<table>" + rows + "</table>");
    RECT target = Box(*l, L"c1500");
    std::vector<int> visible;
    // Asks for the band of a single row. The results are indices, and they must come back in
    // ascending order.
    l->layout->Visible(target.top, target.bottom, &visible);
    EXPECT_LT(visible.size(), 50u) << "only the rows near the band are looked at";
    EXPECT_TRUE(std::is_sorted(visible.begin(), visible.end())) << "in paint order";
    // Two pixels in from the left edge and halfway down, so the point is clearly within the cell.
    POINT inside = {target.left + 2, (target.top + target.bottom) / 2};
    const Node* hit = l->layout->ElementAt(inside);
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit->Attr(L"id"), L"c1500");
    // A point just left of the cell still maps to the start of that row's text: the height picks
    // the line, and the nearest position on it is taken.
    int position = l->layout->TextPositionAt(POINT{target.left - 1, inside.y});
    EXPECT_EQ(l->layout->Text().substr(position, 8), L"row 1500");
}

TEST(EnginePrint, PageBreaksNeverCutALineOfText)
{
    // Without margins the paragraphs touch, so there are no gaps to cut in and a break has to fall
    // exactly on the edge between two lines.
    std::string lines;
    for (int i = 0; i < 400; ++i)
        lines += "<p style='margin: 0'>line " + std::to_string(i) + "</p>";
    auto l = Lay(lines);
    for (int height : {97, 200, 333}) {
        // The list holds both ends, 0 and the full height, so n entries enclose n - 1 pages. At
        // least three entries means that the text really was split.
        std::vector<int> breaks = PageBreaks(*l->layout, height);
        ASSERT_GE(breaks.size(), 3u);
        EXPECT_EQ(breaks.front(), 0);
        EXPECT_EQ(breaks.back(), l->layout->Height());
        for (size_t i = 1; i < breaks.size(); ++i) {
            EXPECT_GT(breaks[i], breaks[i - 1]);
            EXPECT_LE(breaks[i] - breaks[i - 1], height);
        }
        for (const Item& it : l->layout->Items())
            if (it.kind == Item::Text) {
                for (int cut : breaks) {
                    // Both comparisons are strict, so a cut may touch a line's edge. A line from
                    // 90 to 108 may be cut at 90 or at 108, but not at 97.
                    EXPECT_FALSE(it.rc.top < cut && it.rc.bottom > cut)
                        << "page " << height << " cuts a line at " << cut;
                }
            }
    }
}

namespace {

std::wstring TempFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // The folder from GetTempPathW already ends in a backslash, so the name is simply appended.
    return std::wstring(folder) + name;
}

// A 4x3 BMP of one colour, written by hand.
void WriteBmp(const std::wstring& path, COLORREF color)
{
    // Rows in a BMP are padded to a multiple of four bytes. Four pixels of three bytes make
    // exactly 12, so no padding is written; another width could need it.
    const int w = 4, h = 3, stride = 12;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes, which makes the whole
    // file 54 + 36 = 90 bytes long.
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string pixels;
    // A 24-bit BMP stores blue first, then green, then red: RGB(200, 30, 40) is written as 40, 30,
    // 200.
    for (int i = 0; i < w * h; ++i)
        pixels += {char(GetBValue(color)), char(GetGValue(color)), char(GetRValue(color))};
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(file, &fh, sizeof(fh), &n, nullptr);
    ::WriteFile(file, &ih, sizeof(ih), &n, nullptr);
    ::WriteFile(file, pixels.data(), DWORD(pixels.size()), &n, nullptr);
    ::CloseHandle(file);
}

} // namespace

TEST(EnginePictures, LocalPicturesAreDecodedSizedAndPainted)
{
    std::wstring bmp = TempFile(L"wb-test-picture.bmp");
    WriteBmp(bmp, RGB(200, 30, 40));
    // Turns the Windows path into a file address with forward slashes, the form that LocalPathOf
    // takes apart.
    std::string url = "file:///";
    for (wchar_t c : bmp)
        url += c == L'\\' ? '/' : char(c);
    auto l = Lay("<body style='margin:0; background: white'><img id=a src='" + url + "'><img id=b src='" + url +
                 "' width=40><img id=c src='C:/no/such/file.png' width=10 height=10></body>");
    RECT a = Box(*l, L"a"), b = Box(*l, L"b"), c = Box(*l, L"c");
    EXPECT_EQ(Width(a), 4);
    EXPECT_EQ(a.bottom - a.top, 3) << "the natural size";
    EXPECT_EQ(Width(b), 40);
    // Only the width was given, so the height follows from the natural 4 by 3: 40 * 3 / 4 = 30.
    EXPECT_EQ(b.bottom - b.top, 30) << "the other side keeps the proportions";
    EXPECT_EQ(Width(c), 10) << "a missing picture keeps the size it was given";

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with that would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 100, 50);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept so that it can be selected back before the cleanup, since a bitmap
    // must not be deleted while a context still holds it.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT clip = {0, 0, 100, 50};
    PaintLayout(dc, *l->layout, POINT{0, 0}, clip, 0, 0);
    // Samples the middle of the enlarged picture, away from its edges and the white background.
    COLORREF inside = ::GetPixel(dc, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(inside, RGB(200, 30, 40));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::DeleteFileW(bmp.c_str());
}

TEST(EngineLayout, DeeplyNestedMarkupIsLaidOutWithoutRunningOutOfStack)
{
    std::string html;
    // Nothing is closed, so each tag would nest inside the one before it. Inline and block
    // elements alternate so that both kinds take part in the nesting.
    for (int i = 0; i < 20000; ++i)
        html += i % 2 ? "<div style='margin-left: 1px'>" : "<span>";
    html += "deep text";
    auto l = Lay(html);
    EXPECT_NE(l->layout->Text().find(L"deep text"), std::wstring::npos);
    // One node per tag would give more than 20000, so the tree has to stay far smaller than the
    // markup while the text at the bottom is still kept.
    EXPECT_LT(l->tree->Size(), 1000u);
}

namespace {
// A w x h 32-bit BMP of one colour.
std::wstring WriteBigBmp(const wchar_t* name, int w, int h)
{
    std::wstring path = TempFile(name);
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    // Rows of 32-bit pixels are always a multiple of four bytes, so no padding is counted.
    fh.bfSize = fh.bfOffBits + DWORD(w) * h * 4;
    // Every byte is the same, so neither channel order nor row order matters.
    std::string pixels(size_t(w) * h * 4, '\x7f');
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(file, &fh, sizeof(fh), &n, nullptr);
    ::WriteFile(file, &ih, sizeof(ih), &n, nullptr);
    ::WriteFile(file, pixels.data(), DWORD(pixels.size()), &n, nullptr);
    ::CloseHandle(file);
    return path;
}
} // namespace

TEST(EnginePictures, AllPicturesShareOneMemoryBudget)
{
    const uint64_t picture = 100 * 100 * 4;
    // Room for two and a half pictures, 100000 bytes: two take 80000, and a third would need
    // 120000.
    Images::SetBudgetForTests(2 * picture + picture / 2);
    // The count is shared by all Images objects, so the checks below compare against this starting
    // value, not against zero.
    const uint64_t before = Images::BytesInUse();
    std::wstring a = WriteBigBmp(L"wb-budget-a.bmp", 100, 100), b = WriteBigBmp(L"wb-budget-b.bmp", 100, 100),
                 c = WriteBigBmp(L"wb-budget-c.bmp", 100, 100);
    {
        // On the heap so that it can be released in mid-test while second stays alive.
        auto first = std::make_unique<Images>();
        Images second;
        struct Case {
            Images* images;
            const std::wstring* path;
            bool decoded;
        };
        // The third picture fails although second holds only one itself, because first's picture
        // counts too. The last row loads a again into the object that already has it, which must
        // succeed even though the budget has no room for another copy.
        const Case cases[] = {
            {first.get(), &a, true}, {&second, &b, true}, {&second, &c, false}, {first.get(), &a, true}};
        for (const Case& k : cases) {
            // A failed load gives a negative index, and Size must accept that index and report a
            // width of 0.
            int index = k.images->Load(*k.path);
            EXPECT_EQ(k.decoded, index >= 0) << std::string(k.path->begin(), k.path->end());
            EXPECT_EQ(k.decoded ? 100 : 0, k.images->Size(index).cx);
        }
        EXPECT_EQ(before + 2 * picture, Images::BytesInUse());
        // A document let go gives its share back: the next one decodes what did not fit.
        first.reset();
        // Now second's b and the newly loaded c share the budget, so the total is again two
        // pictures.
        Images third;
        EXPECT_GE(third.Load(c), 0);
        EXPECT_EQ(before + 2 * picture, Images::BytesInUse());
    }
    // By now second and third have gone out of scope as well, and everything they held must have
    // been given back.
    EXPECT_EQ(before, Images::BytesInUse());
    Images::SetBudgetForTests(0);
    for (const std::wstring* p : {&a, &b, &c})
        ::DeleteFileW(p->c_str());
}

TEST(EngineLayout, AbsoluteBoxesSitAtTheirOffsetsAndTakeNoRoom)
{
    // The flow holds one short div only. The absolute boxes stand before, after and inside one
    // another, so each offset shows which box it was counted from.
    auto l = Lay("<body style='margin: 0'>"
                 "<p id=a style='position:absolute;left:7px;top:3px;margin:0'>title</p>"
                 "<div id=flow>in the flow</div>"
                 "<p id=b style='position:absolute;left:120px;top:40px;margin:0;white-space:nowrap'>Files: 12</p>"
                 "<div id=sec style='position:absolute;left:7px;top:90px'>"
                 "<table id=t cellpadding=2 cellspacing=2><tr><td>one</td><td>two</td></tr></table>"
                 "<p id=inner style='position:absolute;left:5px;top:6px;margin:0'>x</p></div>"
                 "<p id=m style='position:absolute;left:300px;top:10px;margin:4px 0 0 6px'>m</p>"
                 "</body>");
    RECT a = Box(*l, L"a"), b = Box(*l, L"b"), flow = Box(*l, L"flow"), sec = Box(*l, L"sec");
    RECT t = Box(*l, L"t"), inner = Box(*l, L"inner"), m = Box(*l, L"m");
    EXPECT_EQ(a.left, 7);
    EXPECT_EQ(a.top, 3);
    EXPECT_EQ(b.left, 120);
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(flow.top, 0) << "absolute boxes take no room in the flow";
    EXPECT_EQ(sec.left, 7);
    EXPECT_EQ(sec.top, 90);
    EXPECT_LT(Width(sec), 300) << "an absolute box with an auto width shrinks to its content";
    EXPECT_EQ(t.left, 7);
    EXPECT_EQ(t.top, 90);
    EXPECT_EQ(inner.left, 7 + 5) << "offsets count from the nearest positioned ancestor";
    EXPECT_EQ(inner.top, 90 + 6);
    // The left margin of 6 is added to 300, and below it the top margin of 4 to 10.
    EXPECT_EQ(m.left, 306) << "margins move the box from its offsets";
    EXPECT_EQ(m.top, 14);
    // Other paragraphs produce text items too, so the id picks out b. The attribute is checked for
    // null before it is read.
    for (const Item& it : l->layout->Items())
        if (it.kind == Item::Text && it.node->Is(L"p") && it.node->Attr(L"id") && *it.node->Attr(L"id") == L"b") {
            EXPECT_EQ(it.rc.left, 120);
            EXPECT_GE(it.rc.top, 40);
        }
    EXPECT_GE(l->layout->Height(), t.bottom) << "the page grows to hold absolute boxes";
    std::wstring text = l->layout->TextBetween(0, int(l->layout->Text().size()));
    // The text follows the order of the markup, not the positions on the page, and each absolute
    // box starts a new line.
    EXPECT_NE(text.find(L"title\r\nin the flow\r\nFiles: 12"), std::wstring::npos) << "texts stay apart";
}

// A point is 1/72 inch, so 9pt at 144 dots per inch is 9 * 144 / 72 = 18 pixels. One inch is eight
// times 9pt, hence the factor of 8 for the height.
TEST(EngineLayout, PointsFollowTheScreensResolution)
{
    struct Case {
        const wchar_t* dpi;
        int pixels;
    } cases[] = {{L"96", 12}, {L"144", 18}, {L"192", 24}};
    // The resolution is set before each layout, so the engine has to read it afresh and not keep
    // the first value. The variable belongs to the whole process and is removed at the end so that
    // it does not affect other tests.
    for (const auto& c : cases) {
        ::SetEnvironmentVariableW(L"PANEKIT_DPI", c.dpi);
        auto l = Lay("<div id=d style='width:9pt;height:1in'>x</div>");
        RECT d = Box(*l, L"d");
        EXPECT_EQ(Width(d), c.pixels) << c.dpi;
        EXPECT_EQ(d.bottom - d.top, c.pixels * 8) << c.dpi;
    }
    ::SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr);
}
