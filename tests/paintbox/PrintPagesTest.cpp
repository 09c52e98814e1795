// Printing: the trees of 40 items flattened onto the pages of a memory DC that stands for a printer give
// the lines of the screen tree in the same order, none lost and none twice; pages always advance past a
// glyph taller than a page, a zero-height glyph one pixel past a page stays on it, and brackets and
// buttons are drawn against their own group on the page.
#include <gtest/gtest.h>
#include "ContentsViewPrintLayoutMgr.h"
#include "GlyphBrackets.h"
#include "GlyphPositioner.h"
#include "PrintPages.h"
#include "SceneFixture.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

namespace {
// Records every text drawn and where.
class RecordingRenderer : public CContentsViewRenderer {
public:
    void DrawText(const CString& text, const CMeasurement* width) override
    {
        POINT pen;
        GetPosition(pen);
        texts.push_back(std::wstring(text.GetString()));
        at.push_back(pen);
        CContentsViewRenderer::DrawText(text, width);
    }
    std::vector<std::wstring> texts;
    std::vector<POINT> at;
};

// A positioner that moves the pen down by height, or a glyph of no height (a font, a bracket).
boost::shared_ptr<IGlyph> Down(int height)
{
    return boost::shared_ptr<IGlyph>(
        new CGlyphPositioner(CMeasurement(0, CMeasurement::Pen), CMeasurement(height, CMeasurement::Pen)));
}
boost::shared_ptr<IGlyph> Flat()
{
    return boost::shared_ptr<IGlyph>(new CGlyphTopExpansion);
}
boost::shared_ptr<IGlyph> Closing()
{
    return boost::shared_ptr<IGlyph>(new CGlyphBottomExpansion(CMeasurement(0, CMeasurement::Composition)));
}

CPrintPages PagesOf(const std::vector<boost::shared_ptr<IGlyph>>& glyphs)
{
    boost::shared_ptr<IComposition> tree;
    (void)PAINTBOX::CreateBlankComposition(&tree);
    for (const auto& glyph : glyphs)
        tree->Add(glyph);
    CPrintPages pages;
    pages.Flatten(tree);
    return pages;
}

std::vector<CPrintPages::Range> Pages(const std::vector<boost::shared_ptr<IGlyph>>& glyphs, int height)
{
    return PagesOf(glyphs).Paginate(height);
}

// The print pass of the contents view over a DC: the print layout manager, the items' trees flattened.
struct PrintJob {
    boost::shared_ptr<ILayoutMgr> layout;
    std::vector<boost::shared_ptr<CFileGraphic>> files;
    CPrintPages pages;

    PrintJob(Scene& scene, CDC* printer, const RECT& printRect, const std::vector<boost::shared_ptr<FakeItem>>& items)
    {
        (void)PAINTBOX::CreateContentsViewPrintLayoutMgr(&layout);
        boost::shared_ptr<ISearchTermMgr> manager = scene.terms;
        auto options = scene.options;
        layout->Layout(printer, nullptr, &printRect, true, false, -1, 0, &options, &manager);
        for (const auto& item : items) {
            files.push_back(boost::shared_ptr<CFileGraphic>(new CFileGraphic(item)));
            boost::shared_ptr<IComposition> tree;
            files.back()->Compose(tree, &scene.site, layout, scene.composer, true);
            pages.Flatten(tree);
        }
    }
};
} // namespace

TEST(PrintPages, APageHoldsWhatReachesOnePixelPastItsHeight)
{
    struct {
        const char* name;
        std::vector<int> heights; // -1: a glyph of no height, -2: a closing bracket
        std::vector<size_t> pageStarts;
    } cases[] = {
        {"ExactlyFillsHeightPlusOne", {50, 51}, {0}},
        {"OnePixelMoreMovesTheCrossingGlyph", {50, 52}, {0, 1}},
        {"TallGlyphAloneOnItsPage", {10, 10, 5000, 10, 10}, {0, 2, 3}},
        {"TallGlyphFirst", {5000, 10}, {0, 1}},
        {"TallGlyphsInARow", {5000, 5000, 5000}, {0, 1, 2}},
        {"ZeroHeightOnePixelPastStaysOnItsPage", {50, 51, -1}, {0}},
        {"ZeroHeightsAtTheEndStay", {50, 51, -1, -1, -1}, {0}},
        {"ZeroHeightBeforeALineGoesWithTheLine", {50, 51, -1, 20}, {0, 2}},
        {"ClosingBracketOnePixelPastStays", {50, 51, -2, -1, 20}, {0, 3}},
        {"TextsGoWithTheirLineFeed", {50, 40, -1, -1, 20}, {0, 2}},
        {"ZeroHeightBeforeATallGlyphStays", {50, 51, -1, 5000}, {0, 3}},
        {"Empty", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<boost::shared_ptr<IGlyph>> glyphs;
        for (int height : c.heights)
            glyphs.push_back(height == -1 ? Flat() : height == -2 ? Closing() : Down(height));
        auto pages = Pages(glyphs, 100);
        std::vector<size_t> starts;
        size_t next = 0;
        for (const auto& page : pages) {
            EXPECT_EQ(next, page.first) << c.name;
            EXPECT_LT(page.first, page.second) << c.name;
            starts.push_back(page.first);
            next = page.second;
        }
        EXPECT_EQ(c.heights.size(), next) << c.name;
        EXPECT_EQ(c.pageStarts, starts) << c.name;
    }
}

TEST(PrintPages, APageCompositionStartsAtTheTopOfThePrintableArea)
{
    auto pages = PagesOf({Down(50), Down(50), Down(50)});
    const RECT rect{20, 30, 220, 130};
    ASSERT_EQ(2, pages.CountPages(100));
    auto second = pages.GetPageComposition(rect, 2);
    EXPECT_EQ(2, second->GetCount());
    EXPECT_EQ(1, pages.GetPageComposition(rect, 3)->GetCount());
    MemoryCanvas canvas(10, 10);
    CContentsViewRenderer renderer;
    pages.DrawPage(&renderer, canvas.DC(), nullptr, rect, 2);
    POINT pen;
    renderer.GetPosition(pen);
    EXPECT_EQ(30 + 50, pen.y);
}

TEST(PrintPages, FortyItemsPrintTheScreensLinesInOrderNoneLostNoneTwice)
{
    Scene scene(3000, 200, -13);
    scene.terms->Add(L"alpha", RGB(0, 0, 0), RGB(255, 255, 0));
    scene.terms->Add(L"omega", RGB(255, 255, 255), RGB(0, 0, 160));
    auto items = MakeItems(40, 3, *scene.terms, 40, 1);

    // The screen tree, drawn whole.
    RecordingRenderer screen;
    auto files = scene.Files(items, true);
    scene.Layout(true, 999);
    auto root = scene.Compose(files);
    const RECT noBand{-1, -1, -1, -1};
    screen.Begin(scene.canvas.DC(), nullptr, &noBand);
    POINT origin{0, 0};
    screen.SetPosition(&origin);
    boost::dynamic_pointer_cast<IGlyph>(root)->Draw(&screen);
    scene.layout->EndLayout();
    ASSERT_GT(screen.texts.size(), 40u * 10u);

    // The pages of the printer.
    MemoryCanvas printer(3000, 900);
    const RECT printRect{40, 40, 2960, 860};
    PrintJob job(scene, printer.DC(), printRect, items);
    const int pageCount = job.pages.CountPages(printRect.bottom - printRect.top);
    ASSERT_GT(pageCount, 3);
    RecordingRenderer paper;
    int tallest = 0;
    for (int slot = 1; slot <= 4; ++slot)
        tallest = std::max(tallest, GlyphSize(*job.layout->GetGlyph(slot), GLYPH_AXIS_Y).m_value);
    for (int page = 1; page <= pageCount; ++page) {
        const size_t before = paper.texts.size();
        job.pages.DrawPage(&paper, printer.DC(), nullptr, printRect, page);
        ASSERT_GT(paper.texts.size(), before) << "page " << page;
        for (size_t i = before; i < paper.texts.size(); ++i) {
            EXPECT_GE(paper.at[i].y, printRect.top) << "page " << page;
            EXPECT_LE(paper.at[i].y + tallest, printRect.bottom) << "page " << page;
        }
    }
    job.layout->EndLayout();
    EXPECT_EQ(screen.texts, paper.texts);
}

// The brackets of a group lower on the page start at that group, not at the top of the page.
TEST(PrintPages, BracketsAndButtonsAreDrawnAgainstTheirOwnGroup)
{
    Scene scene(800, 200, -13);
    std::vector<boost::shared_ptr<FakeItem>> items;
    for (int i = 0; i < 2; ++i) {
        CString name;
        name.Format(L"item%d.txt", i);
        items.push_back(MakeItem(name, {MakeHitLine(40 + i * 100, L"the hit line", {}, 2, 2)}));
    }
    scene.Files(items, true);
    MemoryCanvas printer(800, 700);
    const RECT printRect{30, 30, 770, 670};
    PrintJob job(scene, printer.DC(), printRect, items);
    ASSERT_EQ(1, job.pages.CountPages(printRect.bottom - printRect.top));
    RecordingRenderer renderer;
    job.pages.DrawPage(&renderer, printer.DC(), nullptr, printRect, 1);
    job.layout->EndLayout();
    printer.SavePng(L"paintbox_print_page.png");

    auto y = [&](const std::wstring& text) {
        for (size_t i = 0; i < renderer.texts.size(); ++i) {
            if (renderer.texts[i] == text)
                return static_cast<int>(renderer.at[i].y);
        }
        ADD_FAILURE() << "not drawn: " << std::string(text.begin(), text.end());
        return 0;
    };
    const COLORREF grey = RGB(128, 128, 128);
    const int firstBefore = y(L"context line 138 before");
    const int hit = y(L"140");
    const int lastAfter = y(L"context line 142 after");
    int headerY = 0;
    for (size_t i = 0; i < renderer.texts.size(); ++i) {
        if (renderer.texts[i].find(L"item1.txt") != std::wstring::npos)
            headerY = renderer.at[i].y;
    }
    ASSERT_GT(headerY, printRect.top);
    // The second group's opening bracket runs down its own lines before, its closing bracket along its lines
    // after; nothing of them is drawn beside the header above them.
    EXPECT_EQ(grey, printer.At(5, (firstBefore + hit) / 2));
    EXPECT_EQ(grey, printer.At(5, lastAfter + 3));
    for (int row = headerY; row < firstBefore - 2; ++row)
        EXPECT_NE(grey, printer.At(5, row)) << row;
    // The second group's expand button beside its hit line.
    int buttonPixels = 0;
    for (int row = hit; row < hit + 12; ++row) {
        for (int x = 1; x < 10; ++x)
            buttonPixels += printer.At(x, row) != RGB(255, 255, 255);
    }
    EXPECT_GT(buttonPixels, 8);
}
