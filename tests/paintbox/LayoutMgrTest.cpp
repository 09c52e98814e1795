// The layout managers: the glyph table and its positioners on the screen and on paper, the image strip
// chosen for the text height, the search-term fonts, and measuring without a device context.
#include <gtest/gtest.h>
#include "BCGPVisualManager.h"
#include "ContentsViewLayoutMgr.h"
#include "ContentsViewPrintLayoutMgr.h"
#include "GlyphFaces.h"
#include "GlyphFont.h"
#include "PaintboxFixture.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

namespace {
// Reads a slot's horizontal value. For a font or image glyph that is a width, for a positioner it
// is an x coordinate or edge, which is why the tests can compare both through the same call. The
// slot must be filled: the glyph is dereferenced without a check, and some slots, 0 and 17 among
// them, are empty in the screen table.
int X(ILayoutMgr& layout, int slot)
{
    return GlyphSize(*layout.GetGlyph(slot), GLYPH_AXIS_X).m_value;
}
// The vertical counterpart of X, with the same need for a filled slot. For a font glyph the value
// is a line height, and for the gap and line-feed positioners it is a distance.
int Y(ILayoutMgr& layout, int slot)
{
    return GlyphSize(*layout.GetGlyph(slot), GLYPH_AXIS_Y).m_value;
}

// Sets PANEKIT_DPI for the life of the object.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { ::SetEnvironmentVariableW(L"PANEKIT_DPI", std::to_wstring(dpi).c_str()); }
    // Passing null deletes the variable instead of putting back an earlier value, so two of these
    // objects must not overlap: the inner one would end the setting of the outer one.
    ~ScopedDpi() { ::SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr); }
};

// A printer's resolution over a memory DC, the way a printer DC answers it.
class PrinterLayout : public CContentsViewPrintLayoutMgr {
public:
    explicit PrinterLayout(int dpi) : m_dpi(dpi) {}
    // Overrides the resolution alone. Any other capability is still answered by the base class, so
    // fonts and positioners are computed for m_dpi while drawing and measuring go to an ordinary
    // memory DC.
    int GetDeviceCaps(int index) override
    {
        return index == LOGPIXELSY || index == LOGPIXELSX ? m_dpi : CContentsViewPrintLayoutMgr::GetDeviceCaps(index);
    }
    // Pixels per inch, answered for both axes.
    int m_dpi;
};
} // namespace

TEST(ContentsViewLayoutMgr, TheStripFollowsTheDigitHeight)
{
    // The icon is the digit height less a margin that grows with the DPI: 18 - 5 = 13 at 96 dpi,
    // but 27 - 8 = 19 at 144. The strip is one at least as large as the icon, so 17 no longer fits
    // 16 and takes 24, while an icon of exactly 24 stays with the 24 strip.
    struct {
        int digits, dpi, icon, strip;
        UINT resource;
    } cases[] = {{18, 96, 13, 16, 9503}, {22, 96, 17, 24, 9504}, {40, 96, 35, 48, 9506},
                 {29, 96, 24, 24, 9504}, {3, 96, -1, 16, 9503},  {27, 144, 19, 24, 9504}};
    for (const auto& c : cases) {
        int icon = CContentsViewLayoutMgr::IconSizeFor(c.digits, c.dpi);
        // Digits no taller than the margin would give a size of zero or less. The row with 3
        // digits expects -1 in the table, and the result is held at 1, which still selects the 16
        // strip.
        EXPECT_EQ(c.icon < 1 ? 1 : c.icon, icon) << c.digits;
        UINT resource = 0;
        EXPECT_EQ(c.strip, CContentsViewLayoutMgr::StripSizeFor(icon, &resource)) << c.digits;
        EXPECT_EQ(c.resource, resource) << c.digits;
    }
}

TEST(ContentsViewLayoutMgr, PositionersFollowWrapTruncationAndTheLineNumber)
{
    // The wrap edge is the view's right side, 400, when wrapping and -1 when not. The header edge
    // follows a second condition: it is also 400 when the header is truncated without wrapping,
    // and 0 when neither applies.
    struct {
        bool wrap;
        int truncation;
        int wrapEdge, headerEdge;
    } cases[] = {{false, 0, -1, 0}, {false, 2, -1, 400}, {true, 0, 400, 400}};
    MemoryCanvas canvas(10, 10);
    const auto options = MakeOptions(-13);
    for (const auto& c : cases) {
        CContentsViewLayoutMgr layout;
        const RECT view{0, 0, 400, 300};
        layout.Layout(canvas.DC(), nullptr, &view, c.wrap, false, 7, c.truncation, &options, nullptr);
        EXPECT_EQ(c.wrapEdge, X(layout, GLYPH_POS_WRAP_EDGE));
        EXPECT_EQ(c.headerEdge, X(layout, GLYPH_POS_HEADER_EDGE));
        EXPECT_EQ(2, X(layout, GLYPH_POS_HEADER_START));
        EXPECT_EQ(2, Y(layout, GLYPH_POS_HEADER_START));
        // Lines start to the right of the expand button, with 3 pixels added to the image's width.
        EXPECT_EQ(3 + X(layout, GLYPH_IMAGE_EXPAND), X(layout, GLYPH_POS_LINE_START));
        // GetTextWidth measures with the selected font, so the line-number font has to be selected
        // first or the expected column would be computed from another font.
        layout.SelectFont(layout.GetGlyph(GLYPH_FONT_LINE_NUMBER));
        // The column is as wide as the line number passed to Layout followed by five zeros: 7 is
        // measured as 700000.
        EXPECT_EQ(layout.GetTextWidth(L"700000"), X(layout, GLYPH_POS_TEXT_COLUMN));
        int tallest = 0;
        for (int slot = 1; slot <= 4; ++slot)
            tallest = std::max(tallest, Y(layout, slot));
        // The line feed must clear the tallest of the four text fonts, since one line can mix
        // them. The 2 added is the same amount as the gap checked next.
        EXPECT_EQ(tallest + 2, Y(layout, GLYPH_POS_LINE_FEED));
        EXPECT_EQ(2, Y(layout, GLYPH_POS_GAP));
        layout.EndLayout();
    }
    CContentsViewLayoutMgr layout;
    // A view that doesn't start at zero shows that the column is a position and not just a width:
    // the left side, 10, is added to the width of 1234 followed by five zeros.
    const RECT view{10, 0, 400, 300};
    layout.Layout(canvas.DC(), nullptr, &view, false, false, 1234, 0, &options, nullptr);
    layout.SelectFont(layout.GetGlyph(GLYPH_FONT_LINE_NUMBER));
    EXPECT_EQ(10 + layout.GetTextWidth(L"123400000"), X(layout, GLYPH_POS_TEXT_COLUMN));
    layout.EndLayout();
}

TEST(ContentsViewLayoutMgr, FontsAreSharedAndSelectedForMeasuring)
{
    MemoryCanvas canvas(10, 10);
    auto options = MakeOptions(-15);
    // Both options are set explicitly so that the weight and underline checked below can only come
    // from them, not from the fixture's defaults.
    options.m_hitBold = false;
    options.m_hitUnderline = true;
    CContentsViewLayoutMgr layout;
    const RECT view{0, 0, 400, 300};
    layout.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, nullptr);
    // On the screen slots 1, 3 and 4 hold one and the same glyph. Comparing the pointers proves
    // the sharing, which equal font attributes would not.
    EXPECT_EQ(layout.GetGlyph(1), layout.GetGlyph(3));
    EXPECT_EQ(layout.GetGlyph(1), layout.GetGlyph(4));
    for (int slot : {0, 17, 19, 29})
        EXPECT_FALSE(layout.GetGlyph(slot)) << slot;
    auto* hit = dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_HIT).get());
    ASSERT_TRUE(hit);
    EXPECT_EQ(FW_NORMAL, hit->GetLogFont().lfWeight);
    EXPECT_TRUE(hit->GetLogFont().lfUnderline);
    auto* header = dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_HEADER).get());
    EXPECT_EQ(FW_BOLD, header->GetLogFont().lfWeight);
    EXPECT_TRUE(dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_WRAPPED).get())->GetLogFont().lfItalic);

    // Measured with the font Layout left selected. The header font is bold, so the same text must
    // come out wider once SelectFont has switched to it.
    const int normal = layout.GetTextWidth(L"measured text");
    layout.SelectFont(layout.GetGlyph(GLYPH_FONT_HEADER));
    EXPECT_GT(layout.GetTextWidth(L"measured text"), normal);
    layout.EndLayout();
    // The header font was the last one selected. After EndLayout the device context must hold
    // another font, because GDI can't properly delete a font while it is selected into a context.
    HGDIOBJ after = ::GetCurrentObject(canvas.DC()->GetSafeHdc(), OBJ_FONT);
    EXPECT_NE(dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_HEADER).get())->GetFont()->GetSafeHandle(), after);

    // No Layout call has been made on this one, so there is no context to measure with, and the
    // text still gets a width of 50 instead of a failure.
    CContentsViewLayoutMgr unprepared;
    EXPECT_EQ(50, unprepared.GetTextWidth(L"no device context yet"));
}

TEST(ContentsViewLayoutMgr, SearchTermsGetFontsInTheirColours)
{
    MemoryCanvas canvas(10, 10);
    auto terms = boost::shared_ptr<FakeTermMgr>(new FakeTermMgr);
    terms->Add(L"one", RGB(0, 0, 0), RGB(255, 255, 0));
    terms->Add(L"two", RGB(0, 0, 0), RGB(255, 255, 0));
    terms->Add(L"three", RGB(255, 255, 255), RGB(0, 0, 255));
    // Repeats the name of the first term with other colours. The check further down expects yellow
    // for this name, so the first entry wins and the green one is not used for it.
    terms->Add(L"one", RGB(9, 9, 9), RGB(0, 255, 0));
    // Layout takes the address of a pointer to the interface, so the fake needs a variable of that
    // exact type; the address of the derived pointer would not convert.
    boost::shared_ptr<ISearchTermMgr> manager = terms;
    const RECT view{0, 0, 400, 300};
    auto options = MakeOptions(-13);

    CContentsViewLayoutMgr coloured;
    coloured.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, &manager);
    // Terms of equal colours share one glyph, so the lookup is by name but the font is made per
    // colour pair.
    EXPECT_EQ(coloured.FindGlyph(L"one"), coloured.FindGlyph(L"two"));
    EXPECT_NE(coloured.FindGlyph(L"one"), coloured.FindGlyph(L"three"));
    auto* three = dynamic_cast<CGlyphFont*>(coloured.FindGlyph(L"three").get());
    ASSERT_TRUE(three);
    EXPECT_EQ(RGB(0, 0, 255), three->GetBackColor());
    EXPECT_EQ(RGB(255, 255, 0), dynamic_cast<CGlyphFont*>(coloured.FindGlyph(L"one").get())->GetBackColor());
    // The lookup is case-sensitive: the name must be spelled as the term was added.
    EXPECT_FALSE(coloured.FindGlyph(L"One"));
    coloured.EndLayout();

    // With keyword colours off the names can still be found, but they all lead to the general hit
    // font, so callers need no separate path for this option.
    options.m_keywordColors = false;
    CContentsViewLayoutMgr plain;
    plain.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, &manager);
    for (const wchar_t* name : {L"one", L"two", L"three"})
        EXPECT_EQ(plain.GetGlyph(GLYPH_FONT_HIT), plain.FindGlyph(name)) << name;
    plain.EndLayout();
}

// The light theme answers "none" for its selection colours, so the system's are used; the dark theme
// gives its own.
TEST(ContentsViewLayoutMgr, TheSelectionFontTakesTheThemeOrTheSystemColours)
{
    MemoryCanvas canvas(10, 10);
    const RECT view{0, 0, 400, 300};
    const auto options = MakeOptions(-13);
    CContentsViewLayoutMgr light;
    light.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, nullptr);
    auto* selected = dynamic_cast<CGlyphFont*>(light.GetGlyph(GLYPH_FONT_SELECTED).get());
    ASSERT_TRUE(selected);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), selected->GetBackColor());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), selected->GetTextColor());
    light.EndLayout();

    // The visual manager is global to the process. A new layout manager is made after the switch
    // because the selection font takes its colours when the table is laid out.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    CContentsViewLayoutMgr dark;
    dark.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, nullptr);
    selected = dynamic_cast<CGlyphFont*>(dark.GetGlyph(GLYPH_FONT_SELECTED).get());
    EXPECT_EQ(CBCGPVisualManager::GetInstance()->GetHighlightFillColor(FALSE), selected->GetBackColor());
    dark.EndLayout();
    // Puts the default theme back so that tests run later in the same process don't see the dark
    // one.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

TEST(ContentsViewLayoutMgr, ThePenWidthFollowsTheScreenDpi)
{
    // The widths fit one pixel at 96 dpi, scaled and rounded to the nearest whole: 120 / 96 is
    // 1.25 and stays 1, while 144 / 96 is 1.5 and becomes 2.
    struct {
        int dpi, width;
    } cases[] = {{96, 1}, {120, 1}, {144, 2}};
    MemoryCanvas canvas(10, 10);
    const RECT view{0, 0, 400, 300};
    const auto options = MakeOptions(-13);
    for (const auto& c : cases) {
        // Declared ahead of the layout manager, so the DPI is in force before the manager is built
        // and until it has been destroyed; each pass then starts with the variable removed.
        ScopedDpi dpi(c.dpi);
        CContentsViewLayoutMgr layout;
        layout.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, nullptr);
        auto* pen = dynamic_cast<CGlyphPen*>(layout.GetGlyph(GLYPH_PEN_BRACKETS).get());
        ASSERT_TRUE(pen);
        EXPECT_EQ(c.width, pen->GetLogPen().lopnWidth.x) << c.dpi;
        EXPECT_EQ(RGB(128, 128, 128), pen->GetLogPen().lopnColor);
        // The expand image is square and sized to the digits.
        EXPECT_GT(X(layout, GLYPH_IMAGE_EXPAND), 0) << c.dpi;
        EXPECT_EQ(X(layout, GLYPH_IMAGE_EXPAND), Y(layout, GLYPH_IMAGE_COLLAPSE)) << c.dpi;
        layout.EndLayout();
    }
}

// At 600 dpi the gap is 20 pixels, the line feed the tallest font plus 20, and the line numbers take 15
// average character widths; text is scaled to print at its screen size.
TEST(ContentsViewPrintLayoutMgr, PositionersAtSixHundredDpi)
{
    MemoryCanvas canvas(10, 10);
    const RECT page{300, 300, 4800, 6300};
    const auto options = MakeOptions(-13);
    PrinterLayout layout(600);
    // The page's left and right, 300 and 4800, take the part of the view's sides: the positions
    // checked below are page coordinates, with the margin already in them.
    layout.Layout(canvas.DC(), nullptr, &page, true, false, -1, 0, &options, nullptr);
    EXPECT_EQ(20, Y(layout, GLYPH_POS_GAP));
    int tallest = 0;
    for (int slot = 1; slot <= 4; ++slot)
        tallest = std::max(tallest, Y(layout, slot));
    EXPECT_EQ(tallest + 20, Y(layout, GLYPH_POS_LINE_FEED));
    EXPECT_EQ(300 + 15 * X(layout, GLYPH_FONT_LINE_NUMBER), X(layout, GLYPH_POS_TEXT_COLUMN));
    EXPECT_EQ(300, X(layout, GLYPH_POS_HEADER_START));
    EXPECT_EQ(4800, X(layout, GLYPH_POS_HEADER_EDGE));
    EXPECT_EQ(4800, X(layout, GLYPH_POS_WRAP_EDGE));
    auto* base = dynamic_cast<CGlyphFont*>(layout.GetGlyph(1).get());
    ASSERT_TRUE(base);
    HDC screen = ::GetDC(nullptr);
    const int screenDpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // The font height is converted from screen pixels to printer pixels. On a 96 dpi screen -13
    // becomes -13 * 600 / 96 = -81.25, rounded to -81. The sign has to survive, since a negative
    // height asks for the character height and a positive one for the cell height.
    EXPECT_EQ(::MulDiv(-13, 600, screenDpi), base->GetLogFont().lfHeight);
    // Unlike on the screen, slots 1 and 3 are different glyphs on paper.
    EXPECT_NE(layout.GetGlyph(1), layout.GetGlyph(3));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), base->GetBackColor());
    auto* hit = dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_HIT).get());
    EXPECT_EQ(FW_BOLD, hit->GetLogFont().lfWeight);
    EXPECT_TRUE(hit->GetLogFont().lfUnderline);
    // The print images are the 9 x 9 bitmaps.
    EXPECT_EQ(9, X(layout, GLYPH_IMAGE_EXPAND));
    EXPECT_EQ(9, Y(layout, GLYPH_IMAGE_COLLAPSE));
    layout.EndLayout();
}

// A new layout manager of the same font, DPI and icon size takes the fonts and the strip the last one made;
// a zoom, another DPI or other colours give fonts and strips made for them, never a stale one.
TEST(ContentsViewLayoutMgr, FontsAndTheStripAreSharedOnlyWhileWhatMadeThemIsTheSame)
{
    MemoryCanvas canvas(10, 10);
    const RECT view{0, 0, 400, 300};
    // What is kept of a layout manager after it is gone. The font and strip pointers serve for
    // comparing addresses and must not be dereferenced, which is why the sizes and the colour are
    // copied out as values.
    struct Made {
        CFont* font;
        int fontHeight;
        COLORREF text;
        CBCGPToolBarImages* strip;
        int imageSize;
    };
    auto make = [&](const CContentsViewOptions& options) {
        CContentsViewLayoutMgr layout;
        layout.Layout(canvas.DC(), nullptr, &view, true, false, 1, 0, &options, nullptr);
        auto* font = dynamic_cast<CGlyphFont*>(layout.GetGlyph(GLYPH_FONT_SURROUNDING).get());
        Made made{font->GetFont(), font->GetMetrics().tmHeight, font->GetTextColor(), layout.GetStrip().get(),
                  X(layout, GLYPH_IMAGE_EXPAND)};
        // Reads the height back from the GDI object itself, not from the wrapper's own record, so
        // a cached font handed out for the wrong size would be caught here.
        LOGFONTW selected{};
        ::GetObjectW(font->GetFont()->GetSafeHandle(), sizeof(selected), &selected);
        EXPECT_EQ(options.m_font.lfHeight, selected.lfHeight);
        layout.EndLayout();
        return made;
    };
    // Each layout manager is gone before the next is made, as when the view resets its layout.
    const Made first = make(MakeOptions(-13));
    const Made again = make(MakeOptions(-13));
    EXPECT_EQ(first.font, again.font);
    EXPECT_EQ(first.strip, again.strip);

    const Made zoomed = make(MakeOptions(-40));
    EXPECT_NE(first.font, zoomed.font);
    EXPECT_GT(zoomed.fontHeight, first.fontHeight);
    EXPECT_NE(first.strip, zoomed.strip);
    EXPECT_GT(zoomed.imageSize, first.imageSize);

    // The icon size also follows the DPI at the same digit height.
    {
        ScopedDpi dpi(192);
        // A higher DPI takes a larger margin off the same digit height, so the image gets smaller,
        // not larger.
        const Made scaled = make(MakeOptions(-40));
        EXPECT_NE(zoomed.strip, scaled.strip);
        EXPECT_LT(scaled.imageSize, zoomed.imageSize);
    }

    // The height is the same as in the first run and the colours alone differ, so a cache that
    // ignored colours would return the first run's text colour.
    auto dark = MakeOptions(-13, true);
    const Made coloured = make(dark);
    EXPECT_EQ(dark.m_textColor, coloured.text);
    EXPECT_NE(first.text, coloured.text);
    // Fonts no layout manager holds any more are dropped once the cache is trimmed.
    CGlyphFont::TrimSharedFonts();
    // Zero can be reached because make destroys its layout manager before returning; one still
    // alive here would keep its fonts in the count.
    EXPECT_EQ(0u, CGlyphFont::SharedFontCount());
}

TEST(ContentsViewLayoutMgr, MeasuringFromTheFontsAdvancesGivesWhatGdiGives)
{
    // Letters the advances cover, texts beyond them (Greek, Japanese, a tab, a surrogate pair), in every
    // measuring font of the screen table.
    const wchar_t* texts[] = {L"plain words",
                              L"Hello, World! 0123456789",
                              L"iiiiWWWW",
                              L"äöüßÀÉÎ õç",
                              L"ǅǄǆ ȀȁȂ",
                              L"Ελληνικά",
                              L"日本語のテキスト",
                              L"a\tb",
                              L"x\xD83D\xDE00y",
                              L"",
                              L" "};
    PaintboxFixture::MemoryCanvas canvas(400, 200);
    RECT view{0, 0, 400, 200};
    CContentsViewOptions options = PaintboxFixture::MakeOptions(-13);
    boost::shared_ptr<ILayoutMgr> layout;
    (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
    layout->Layout(canvas.DC(), nullptr, &view, true, false, 100, 0, &options, nullptr);
    // FitCount is called through the base class, as the layout is held by its interface.
    auto* base = dynamic_cast<CLayoutMgrBase*>(layout.get());
    ASSERT_NE(base, nullptr);
    for (int slot : {GLYPH_FONT_SURROUNDING, GLYPH_FONT_HIT, GLYPH_FONT_HIT_LINE, GLYPH_FONT_HEADER}) {
        auto glyph = layout->GetGlyph(slot);
        auto* font = dynamic_cast<CGlyphFont*>(glyph.get());
        ASSERT_NE(font, nullptr) << slot;
        layout->SelectFont(glyph);
        HDC dc = canvas.DC()->m_hAttribDC;
        for (const wchar_t* text : texts) {
            // Counts UTF-16 units, the unit GDI expects: the text with the surrogate pair has
            // length 4 although it shows three characters.
            const int length = static_cast<int>(wcslen(text));
            SIZE direct{0, 0}, measured{0, 0};
            // The reference values come from plain GDI calls with the font selected by hand. The
            // previous font is put back straight afterwards, and SelectFont is called again so
            // that the manager measures from its own selection.
            HGDIOBJ old = ::SelectObject(dc, font->GetFont()->GetSafeHandle());
            ::GetTextExtentPoint32W(dc, text, length, &direct);
            ::SelectObject(dc, old);
            layout->SelectFont(glyph);
            ASSERT_TRUE(layout->GetTextExtent(text, length, &measured));
            EXPECT_EQ(measured.cx, direct.cx) << slot << " " << testing::PrintToString(std::wstring(text));
            EXPECT_EQ(measured.cy, direct.cy) << slot;
            // What fits in half the width, as GDI counts it.
            const int half = direct.cx / 2;
            // Receives the number of leading units whose total width stays within half. This is
            // the count word wrapping depends on, so being one off would break lines in a
            // different place than GDI would.
            int gdiFit = 0;
            SIZE ignored{0, 0};
            old = ::SelectObject(dc, font->GetFont()->GetSafeHandle());
            ::GetTextExtentExPointW(dc, text, length, half, &gdiFit, nullptr, &ignored);
            ::SelectObject(dc, old);
            layout->SelectFont(glyph);
            std::vector<int> extents;
            EXPECT_EQ(base->FitCount(text, length, half, &extents), gdiFit)
                << slot << " " << testing::PrintToString(std::wstring(text));
        }
    }
    layout->EndLayout();
}
