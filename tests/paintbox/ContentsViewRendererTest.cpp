// The renderer: measurements resolved against their bases, the vertical clip band with inclusive bounds
// (also when the DC is scrolled), text clipped to its width, lines drawn where they resolve, and fonts and
// pens selected back when their composition ends.
#include <gtest/gtest.h>
#include "ContentsViewRenderer.h"
#include "GlyphComposition.h"
#include "PaintboxFixture.h"

using PaintboxFixture::MemoryCanvas;
namespace {
const auto A = CMeasurement::Absolute;
const auto P = CMeasurement::Pen;
const COLORREF kInk = RGB(0, 0, 0);
const COLORREF kPaper = RGB(255, 255, 255);

struct Pen {
    CPen pen;
    explicit Pen(COLORREF colour) { pen.CreatePen(PS_SOLID, 1, colour); }
};
} // namespace

TEST(ContentsViewRenderer, WithoutAClipBandViewMeasurementsResolveToTheirValue)
{
    MemoryCanvas canvas(20, 20);
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &noBand);
    EXPECT_EQ(10, renderer.Resolve(CMeasurement(10, CMeasurement::ViewWidth), GLYPH_AXIS_X));
    EXPECT_EQ(10, renderer.Resolve(CMeasurement(10, CMeasurement::ViewHeight), GLYPH_AXIS_Y));
    EXPECT_TRUE(renderer.InBand(-100000, -99990));
}

// The view (0, 0, 500, 300) scrolled down by 1000 is the band 1000..1300.
TEST(ContentsViewRenderer, TheBandFollowsTheViewportOriginWithInclusiveBounds)
{
    MemoryCanvas canvas(20, 20);
    ::SetViewportOrgEx(canvas.DC()->GetSafeHdc(), 0, -1000, nullptr);
    CContentsViewRenderer renderer;
    const RECT view{0, 0, 500, 300};
    renderer.Begin(canvas.DC(), nullptr, &view);
    struct {
        int top, bottom;
        bool drawn;
    } cases[] = {{990, 1005, true}, {1301, 1316, false}, {900, 1400, true},
                 {985, 1000, true}, {1300, 1310, true},  {0, 50, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.drawn, renderer.InBand(c.top, c.bottom)) << c.top << ".." << c.bottom;
    EXPECT_EQ(500, renderer.Resolve(CMeasurement(0, CMeasurement::ViewWidth), GLYPH_AXIS_Y));
    EXPECT_EQ(300, renderer.Resolve(CMeasurement(0, CMeasurement::ViewHeight), GLYPH_AXIS_X));
}

TEST(ContentsViewRenderer, ACompositionOutsideTheBandIsNotVisibleAndThePenMovesToItsEnd)
{
    MemoryCanvas canvas(20, 20);
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &noBand);
    CGlyphComposition composition;
    boost::shared_ptr<INTERNAL_IFC::IGlyph> down;
    (void)PAINTBOX::CreatePositioner(&down, 0, 50, P);
    composition.Add(down);
    POINT origin{0, 0};
    renderer.SetPosition(&origin);
    composition.Draw(&renderer);

    const RECT band{0, 1000, 500, 1300};
    renderer.Begin(canvas.DC(), nullptr, &band);
    renderer.SetPosition(&origin);
    EXPECT_FALSE(renderer.IsVisible(&composition));
    POINT pen;
    renderer.GetPosition(pen);
    EXPECT_EQ(50, pen.y);
}

// Width {37, Pen} at x 100 clips to 100..137 and leaves the pen at 137; {37, Absolute} clips the same and
// leaves it at 37.
TEST(ContentsViewRenderer, TextIsClippedToItsWidthAndThePenTakesTheResolvedWidth)
{
    struct {
        CMeasurement width;
        int penAfter;
    } cases[] = {{{37, P}, 137}, {{37, A}, 37}};
    for (const auto& c : cases) {
        MemoryCanvas canvas(300, 40);
        CContentsViewRenderer renderer;
        const RECT noBand{-1, -1, -1, -1};
        renderer.Begin(canvas.DC(), nullptr, &noBand);
        renderer.PushComposition();
        CFont font;
        font.CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
        TEXTMETRICW metrics{};
        metrics.tmHeight = 24;
        renderer.SelectFont(&font, kInk, RGB(255, 255, 0), &metrics);
        POINT pen{100, 5};
        renderer.SetPosition(&pen);
        renderer.DrawText(L"WWWWWWWWWWWWWWWW", &c.width);
        renderer.PopComposition();
        POINT after;
        renderer.GetPosition(after);
        EXPECT_EQ(c.penAfter, after.x);
        EXPECT_EQ(5, after.y);
        EXPECT_EQ(0, canvas.Count(RECT{0, 0, 100, 40}, kInk));
        EXPECT_EQ(0, canvas.Count(RECT{137, 0, 300, 40}, kInk));
        EXPECT_EQ(0, canvas.Count(RECT{137, 0, 300, 40}, RGB(255, 255, 0)));
        EXPECT_GT(canvas.Count(RECT{100, 5, 137, 29}, kInk), 20);
        EXPECT_GT(canvas.Count(RECT{100, 5, 137, 29}, RGB(255, 255, 0)), 20);
        EXPECT_EQ(0, canvas.Count(RECT{100, 29, 137, 40}, RGB(255, 255, 0)));
    }
}

// Direction 1 from x {5, Absolute}, y {-1, Pen} to {0, ViewWidth} at pen y 40 in a 500-wide view: from
// (5, 39) to (500, 39); another direction draws a point-length line.
TEST(ContentsViewRenderer, LinesAreDrawnWhereTheyResolve)
{
    MemoryCanvas canvas(520, 60);
    CContentsViewRenderer renderer;
    const RECT view{0, 0, 500, 60};
    renderer.Begin(canvas.DC(), nullptr, &view);
    renderer.PushComposition();
    Pen pen(kInk);
    renderer.SelectPen(&pen.pen);
    POINT at{0, 40};
    renderer.SetPosition(&at);
    const CMeasurement x(5, A), y(-1, P), right(0, CMeasurement::ViewWidth), down(10, P);
    renderer.DrawLine(1, &x, &y, &right);
    renderer.PopComposition();
    EXPECT_EQ(kPaper, canvas.At(4, 39));
    EXPECT_EQ(kInk, canvas.At(5, 39));
    EXPECT_EQ(kInk, canvas.At(499, 39));
    EXPECT_EQ(kPaper, canvas.At(500, 39));
    EXPECT_EQ(kPaper, canvas.At(100, 40));
    POINT penAfter;
    renderer.GetPosition(penAfter);
    EXPECT_EQ(40, penAfter.y);

    MemoryCanvas vertical(40, 80);
    renderer.Begin(vertical.DC(), nullptr, &view);
    renderer.PushComposition();
    renderer.SelectPen(&pen.pen);
    renderer.SetPosition(&at);
    renderer.DrawLine(2, &x, &y, &down);
    renderer.DrawLine(7, &right, &right, &right);
    renderer.PopComposition();
    EXPECT_EQ(kInk, vertical.At(5, 39));
    EXPECT_EQ(kInk, vertical.At(5, 49));
    EXPECT_EQ(kPaper, vertical.At(5, 50));
    EXPECT_EQ(kPaper, vertical.At(5, 38));
}

TEST(ContentsViewRenderer, PoppingACompositionSelectsBackWhatWasSelectedBeforeIt)
{
    MemoryCanvas canvas(20, 20);
    CDC* dc = canvas.DC();
    CFont outer, a, b;
    outer.CreatePointFont(90, L"Tahoma");
    a.CreatePointFont(120, L"Tahoma");
    b.CreatePointFont(140, L"Tahoma");
    Pen outerPen(kInk), innerPen(RGB(255, 0, 0));
    HGDIOBJ original = ::SelectObject(dc->GetSafeHdc(), outer.GetSafeHandle());
    HGDIOBJ originalPen = ::SelectObject(dc->GetSafeHdc(), outerPen.pen.GetSafeHandle());
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(dc, nullptr, &noBand);
    renderer.PushComposition();
    renderer.SelectFont(&a, kInk, kPaper, nullptr);
    renderer.PushComposition();
    renderer.SelectFont(&b, kInk, kPaper, nullptr);
    renderer.SelectFont(&a, kInk, kPaper, nullptr);
    renderer.SelectPen(&innerPen.pen);
    EXPECT_EQ(a.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
    renderer.PopComposition();
    EXPECT_EQ(a.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
    EXPECT_EQ(outerPen.pen.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_PEN));
    renderer.PopComposition();
    EXPECT_EQ(outer.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
    ::SelectObject(dc->GetSafeHdc(), original);
    ::SelectObject(dc->GetSafeHdc(), originalPen);
}

TEST(ContentsViewRenderer, AFocusRectangleNeedsTheWindowToHaveTheFocus)
{
    MemoryCanvas canvas(40, 40);
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &noBand);
    const RECT rect{5, 5, 30, 30};
    renderer.DrawFocusRect(&rect);
    EXPECT_EQ(0, 40 * 40 - canvas.Count(RECT{0, 0, 40, 40}, kPaper));
}

// With a clip band the fonts, pens and colours of compositions outside it may reach the DC late, but every
// text in the band is drawn in its own font and colours, and the DC holds the font and pen it had before
// the drawing, with the last colours, once the outermost composition is popped.
TEST(ContentsViewRenderer, TextInTheBandTakesItsOwnFontAndColoursAfterCompositionsOutsideIt)
{
    MemoryCanvas canvas(60, 40);
    CDC* dc = canvas.DC();
    CFont outer, small, big;
    outer.CreatePointFont(90, L"Tahoma");
    small.CreatePointFont(80, L"Tahoma");
    big.CreatePointFont(200, L"Tahoma");
    Pen outerPen(kInk), red(RGB(255, 0, 0));
    HGDIOBJ original = ::SelectObject(dc->GetSafeHdc(), outer.GetSafeHandle());
    HGDIOBJ originalPen = ::SelectObject(dc->GetSafeHdc(), outerPen.pen.GetSafeHandle());
    TEXTMETRICW metrics{};
    metrics.tmHeight = 12;
    const COLORREF blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    CContentsViewRenderer renderer;
    const RECT band{0, 0, 60, 40};
    renderer.Begin(dc, nullptr, &band);
    renderer.PushComposition();
    renderer.SelectFont(&small, blue, green, &metrics);
    // Below the band: a composition of another font, colours and pen, and a line, none of them drawn.
    POINT below{0, 500};
    renderer.SetPosition(&below);
    renderer.PushComposition();
    renderer.SelectFont(&big, kInk, RGB(255, 0, 0), &metrics);
    renderer.SelectPen(&red.pen);
    const CMeasurement x(0, A), y(0, P), end(50, A), width(60, A);
    renderer.DrawLine(1, &x, &y, &end);
    renderer.DrawText(L"hidden", &width);
    renderer.PopComposition();
    // In the band: the outer composition's font on its background, and a line in the DC's own pen.
    POINT top{0, 0};
    renderer.SetPosition(&top);
    renderer.SelectFont(&small, blue, green, &metrics);
    renderer.DrawText(L"W", &width);
    const CMeasurement lineY(30, A);
    renderer.DrawLine(1, &x, &lineY, &end);
    renderer.PopComposition();
    EXPECT_EQ(0, canvas.Count(RECT{0, 0, 60, 12}, RGB(255, 0, 0)));
    EXPECT_GT(canvas.Count(RECT{0, 0, 60, 12}, green), 0);
    EXPECT_GT(canvas.Count(RECT{0, 0, 60, 12}, blue), 0);
    EXPECT_EQ(kInk, canvas.At(20, 30));
    EXPECT_EQ(outer.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
    EXPECT_EQ(outerPen.pen.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_PEN));
    EXPECT_EQ(blue, ::GetTextColor(dc->GetSafeHdc()));
    EXPECT_EQ(green, ::GetBkColor(dc->GetSafeHdc()));
    ::SelectObject(dc->GetSafeHdc(), original);
    ::SelectObject(dc->GetSafeHdc(), originalPen);
}
