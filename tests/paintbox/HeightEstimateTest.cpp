// An item's height found without composing it: while no line wraps it is the height of the tree the composer
// makes, for every shape of hit lines, expansion, note and layout option.
#include <gtest/gtest.h>
#include "SceneFixture.h"
#include "LibraryGlobals.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

namespace {
struct EstimateCase {
    const char* name;
    // (before, after) surrounding lines of each hit line.
    std::vector<std::pair<int, int>> lines;
    // The item's expansion; -1 leaves it unset (collapsed).
    int expanded;
    // A line whose own expansion is the opposite of the item's (-1: none).
    int ownState;
    bool withLines;
    bool searched;
    bool complete;
    int truncate;
    bool separators;
    int fontHeight;
};
} // namespace

TEST(HeightEstimate, WithoutWrappingTheEstimateIsTheComposedHeight)
{
    const std::vector<EstimateCase> cases = {
        {"expanded", {{2, 2}, {2, 2}, {2, 2}}, 1, -1, true, true, true, 0, false, -13},
        {"collapsed", {{2, 2}, {2, 2}, {2, 2}}, 0, -1, true, true, true, 0, false, -13},
        {"unset", {{2, 2}, {1, 1}}, -1, -1, true, true, true, 0, false, -13},
        {"before and after only", {{2, 0}, {0, 2}, {0, 0}}, 1, -1, true, true, true, 0, false, -13},
        {"one line of its own", {{2, 2}, {2, 2}, {2, 2}}, 0, 1, true, true, true, 0, false, -13},
        {"one line collapsed", {{2, 2}, {2, 2}, {2, 2}}, 1, 2, true, true, true, 0, false, -13},
        {"no hit lines", {}, 1, -1, true, true, true, 0, false, -13},
        {"not searched", {}, 1, -1, true, false, true, 0, false, -13},
        {"incomplete", {{1, 1}, {1, 1}}, 1, -1, true, true, false, 0, false, -13},
        {"names only", {{2, 2}}, 1, -1, false, true, true, 0, false, -13},
        {"truncated header", {{2, 2}}, 1, -1, true, true, true, 2, false, -13},
        {"separators", {{2, 2}, {0, 0}}, 1, -1, true, true, true, 0, true, -13},
        {"zoomed", {{3, 3}, {2, 2}}, 1, -1, true, true, true, 0, false, -27},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(700, 600, c.fontHeight);
        scene.terms->Add(L"alpha", RGB(0, 0, 0), RGB(255, 255, 0));
        std::vector<LinePtr> lines;
        int number = 10;
        for (const auto& shape : c.lines) {
            lines.push_back(MakeHitLine(number, L"an alpha line with a long tail of words that would wrap if it could",
                                        {HitSpec{3, 5, scene.terms->m_terms[0]}}, shape.first, shape.second));
            number += 10;
        }
        if (c.ownState >= 0)
            lines[static_cast<size_t>(c.ownState)]->GetSurrounding()->SetExpanded(c.expanded != 1);
        auto item = MakeItem(L"a file with a rather long name.txt", lines);
        item->m_searched = c.searched;
        item->m_lines->SetComplete(c.complete);
        if (c.expanded >= 0) {
            const int64_t value = c.expanded;
            item->GetCache()->SetValue(ITEMPROP_EXPANDED, &value);
        }
        scene.Layout(false, 100, c.truncate, c.separators);
        const CFileGraphic::HeightUnits units = CFileGraphic::GetHeightUnits(*scene.layout);
        // Taken before composing: composing seeds the lines' expansion.
        const int estimate = CFileGraphic::EstimateHeight(item, units, c.withLines, false);
        CFileGraphic file(item);
        boost::shared_ptr<IComposition> tree;
        file.Compose(tree, &scene.site, scene.layout, scene.composer, c.withLines);
        scene.layout->EndLayout();
        EXPECT_EQ(GlyphSize(*boost::dynamic_pointer_cast<IGlyph>(tree), GLYPH_AXIS_Y).m_value, estimate);
        EXPECT_GT(estimate, 0);
    }
}

// With word wrap a long line takes more than one line: the estimate is what the item takes unwrapped, and less
// than the composed height.
TEST(HeightEstimate, WrappedLinesAreTallerThanTheEstimate)
{
    Scene scene(160, 600, -13);
    auto item = MakeItem(L"wrapped.txt",
                         {MakeHitLine(5, L"a line of many words that cannot fit in so narrow a view", {}, 1, 1)});
    const int64_t expanded = 1;
    item->GetCache()->SetValue(ITEMPROP_EXPANDED, &expanded);
    scene.Layout(true, 100);
    const int estimate = CFileGraphic::EstimateHeight(item, CFileGraphic::GetHeightUnits(*scene.layout), true, true);
    CFileGraphic file(item);
    boost::shared_ptr<IComposition> tree;
    file.Compose(tree, &scene.site, scene.layout, scene.composer, true);
    scene.layout->EndLayout();
    EXPECT_LT(estimate, GlyphSize(*boost::dynamic_pointer_cast<IGlyph>(tree), GLYPH_AXIS_Y).m_value);
}
