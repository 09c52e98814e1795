// Compositions: how they add up their children, cache and invalidate sizes, skip drawing outside the clip
// band, pass clicks to the observers whose rectangles hold them, and find lines by id and by point.
#include <gtest/gtest.h>
#include <boost/weak_ptr.hpp>
#include "ContentsViewRenderer.h"
#include "AppMessages.h"
#include "GlyphComposition.h"
#include "GlyphExpandButton.h"
#include "GlyphLineComposition.h"
#include "GlyphPositioner.h"
#include "GlyphText.h"
#include "PaintboxFixture.h"

using namespace INTERNAL_IFC;
using PaintboxFixture::MemoryCanvas;

namespace {
// The base of a measurement decides where a move ends. Absolute counts from 0, Composition from
// the start of the surrounding composition and Pen from the current position: with the pen at 100,
// a width of 37 ends at 37 for Absolute and at 137 for Pen.
const auto A = CMeasurement::Absolute;
const auto C = CMeasurement::Composition;
const auto P = CMeasurement::Pen;

// A glyph of a fixed size that records where it was drawn.
class SizedGlyph : public IGlyph {
public:
    // With contributes false the glyph still has a size, but a composition must leave it out when
    // it adds up its children.
    SizedGlyph(CMeasurement width, CMeasurement height, bool contributes = true)
        : m_width(width),
          m_height(height),
          m_contributes(contributes)
    {
    }
    void Draw(IRenderer* renderer) override
    {
        // The position is read before the move, so m_at is the corner where the glyph begins. The
        // move then takes the pen on by the glyph's own size, as the next glyph expects.
        ++m_draws;
        renderer->GetPosition(m_at);
        renderer->MoveTo(&m_width, &m_height);
    }
    bool ContributesTo(int) override { return m_contributes; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = m_width; }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = m_height; }

    CMeasurement m_width, m_height;
    bool m_contributes;
    // A count that stays the same across a Draw of the parent shows that the parent was skipped.
    // m_at stays at -1, -1 until the first draw.
    int m_draws = 0;
    POINT m_at{-1, -1};
};

boost::shared_ptr<IGlyph> Sized(int w, CMeasurement::Relativity wr, int h, CMeasurement::Relativity hr)
{
    return boost::shared_ptr<IGlyph>(new SizedGlyph(CMeasurement(w, wr), CMeasurement(h, hr)));
}

boost::shared_ptr<CGlyphComposition> NewComposition()
{
    return boost::shared_ptr<CGlyphComposition>(new CGlyphComposition);
}

// The parameter type matters here. The same composition answers GetWidth differently as an
// IComposition, where it tells how far the pen advances, and as an IGlyph, where it tells how wide
// it is. ExtentX below asks the second question, so exchanging the two parameter types would
// exchange the results.
CMeasurement AdvanceX(IComposition& c)
{
    CMeasurement m;
    return c.GetWidth(m);
}
CMeasurement AdvanceY(IComposition& c)
{
    CMeasurement m;
    return c.GetHeight(m);
}
CMeasurement ExtentX(IGlyph& g)
{
    CMeasurement m;
    return g.GetWidth(m);
}
CMeasurement ExtentY(IGlyph& g)
{
    CMeasurement m;
    return g.GetHeight(m);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct SizeCase {
    const char* name;
    std::vector<std::pair<int, CMeasurement::Relativity>> widths;
    CMeasurement advance;
    CMeasurement extent;
};

class CompositionWidths : public ::testing::TestWithParam<SizeCase> {};
} // namespace

// Stands outside the unnamed namespace because gtest finds it through the namespace of its
// argument. Failures then print value and base instead of raw bytes.
void PrintTo(const CMeasurement& m, std::ostream* out)
{
    *out << "{" << m.m_value << ", " << static_cast<int>(m.m_relativity) << "}";
}

TEST_P(CompositionWidths, AdvanceAndExtent)
{
    auto composition = NewComposition();
    for (const auto& width : GetParam().widths)
        composition->Add(Sized(width.first, width.second, 0, P));
    EXPECT_EQ(GetParam().advance, AdvanceX(*composition));
    EXPECT_EQ(GetParam().extent, ExtentX(*composition));
}

// In the last case the pen goes to 40, back to 7 from the composition's start and on to 10, so the
// advance is 10 and the extent stays 40. With pen-relative children alone the advance is given
// from the composition's start and the extent from the pen; an absolute child makes both absolute.
INSTANTIATE_TEST_SUITE_P(
    Children, CompositionWidths,
    ::testing::Values(SizeCase{"Empty", {}, {0, C}, {0, P}},
                      SizeCase{"AbsoluteThenText", {{100, A}, {30, P}}, {130, A}, {130, A}},
                      SizeCase{"TwoTexts", {{30, P}, {20, P}}, {50, C}, {50, P}},
                      // View-relative children do not count when sizes are added up.
                      SizeCase{"ViewWidthIgnored", {{30, P}, {500, CMeasurement::ViewWidth}, {5, P}}, {35, C}, {35, P}},
                      // The extent is the widest running value; the advance where the pen ends.
                      SizeCase{"BackToTheLeft", {{200, A}, {10, A}, {5, P}}, {15, A}, {200, A}},
                      SizeCase{"CompositionRelativeReset", {{40, P}, {7, C}, {3, P}}, {10, C}, {40, P}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(GlyphComposition, AGlyphThatDoesNotCountIsLeftOutOfTheSums)
{
    // Heights of 10 and 4 make 14; the 50 of the middle glyph must not show up in either sum.
    auto composition = NewComposition();
    composition->Add(Sized(0, P, 10, P));
    composition->Add(boost::shared_ptr<IGlyph>(new SizedGlyph({50, P}, {50, P}, false)));
    composition->Add(Sized(0, P, 4, P));
    EXPECT_EQ(CMeasurement(14, C), AdvanceY(*composition));
    EXPECT_EQ(CMeasurement(14, P), ExtentY(*composition));
}

TEST(GlyphComposition, AddingBelowATreeClearsTheCachedSizesAllTheWayUp)
{
    auto root = NewComposition();
    auto group = NewComposition();
    auto line = boost::shared_ptr<CGlyphLineComposition>(new CGlyphLineComposition(7, nullptr));
    line->Add(Sized(0, P, 10, P));
    group->Add(line);
    root->Add(group);
    // This call also fills the caches, without which the rest would prove nothing. The glyph added
    // afterwards goes in two levels below the root, so group and root must both drop their 10 and
    // arrive at 15.
    EXPECT_EQ(10, AdvanceY(*root).m_value);
    line->Add(Sized(0, P, 5, P));
    EXPECT_EQ(15, AdvanceY(*group).m_value);
    EXPECT_EQ(15, AdvanceY(*root).m_value);
}

TEST(GlyphComposition, AnEmptyCompositionStillRecordsWhereItWasDrawn)
{
    MemoryCanvas canvas(50, 50);
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &noBand);
    auto composition = NewComposition();
    POINT pen{3, 4};
    renderer.SetPosition(&pen);
    composition->Draw(&renderer);
    POINT start, end;
    composition->GetStartPosition(start);
    composition->GetEndPosition(end);
    EXPECT_EQ(3, start.x);
    EXPECT_EQ(4, start.y);
    EXPECT_EQ(3, end.x);
    EXPECT_EQ(4, end.y);
}

// A composition drawn once and then outside the band is skipped, the pen going on from its end; drawn from
// a new pen position it is drawn in full again.
TEST(GlyphComposition, OutsideTheBandItIsSkippedAndThePenContinuesFromItsEnd)
{
    MemoryCanvas canvas(100, 100);
    CContentsViewRenderer renderer;
    auto composition = NewComposition();
    auto child = boost::shared_ptr<SizedGlyph>(new SizedGlyph({0, P}, {50, P}));
    composition->Add(child);

    // A band of four times -1 stands for no clipping. This first draw records that the composition
    // reaches from 0 to 50, which the skipping below depends on.
    const RECT everything{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &everything);
    POINT origin{0, 0};
    renderer.SetPosition(&origin);
    composition->Draw(&renderer);
    ASSERT_EQ(1, child->m_draws);

    // The recorded 0 to 50 lies wholly above 1000, so the child must not be drawn a second time,
    // yet the pen has to end at 50 as if it had been.
    const RECT band{0, 1000, 500, 1300};
    renderer.Begin(canvas.DC(), nullptr, &band);
    renderer.SetPosition(&origin);
    composition->Draw(&renderer);
    EXPECT_EQ(1, child->m_draws);
    POINT pen;
    renderer.GetPosition(pen);
    EXPECT_EQ(50, pen.y);

    // From 990 the height of 50 reaches 1040 and so enters the band, which is why the recorded
    // position from before must not be used to skip it.
    POINT moved{0, 990};
    renderer.SetPosition(&moved);
    composition->Draw(&renderer);
    EXPECT_EQ(2, child->m_draws);
    EXPECT_EQ(990, child->m_at.y);
}

namespace {
// Each call adds to codes, but lines grows only when the parameter carries a line, so the two
// vectors need not be equally long. Returning 0 reports the message as handled.
class RecordingObserver : public IObserver {
public:
    long Notify(void*, unsigned int code) override
    {
        codes.push_back(code);
        return 0;
    }
    long Notify(void*, unsigned int code, const boost::shared_ptr<IUnknownParms>& parms) override
    {
        codes.push_back(code);
        if (auto* line = dynamic_cast<CNotifyLine*>(parms.get()))
            lines.push_back(line->m_line);
        return 0;
    }
    std::vector<unsigned> codes;
    std::vector<int> lines;
};

// Two lines of text, 20 pixels apart, each starting with its number at x 10, and an expand button.
struct ClickTree {
    // Declared first so that it is destroyed last: the button and the lines are given its plain
    // address and do not keep it alive.
    RecordingObserver observer;
    boost::shared_ptr<CGlyphComposition> root = NewComposition();
    MemoryCanvas canvas{300, 100};
    CContentsViewRenderer renderer;

    ClickTree()
    {
        auto image = Sized(9, P, 9, P);
        // The 9 by 9 image at 1, 2 covers about x 1 to 10 and y 2 to 11. It does not push the
        // lines down; the first of them still starts at y 0.
        root->Add(boost::shared_ptr<IGlyph>(new CGlyphExpandButton(&observer, image, {1, A}, {2, C})));
        for (int id : {4, 5}) {
            auto line = boost::shared_ptr<CGlyphLineComposition>(new CGlyphLineComposition(id, &observer));
            line->Add(Sized(10, A, 0, P));
            line->Add(boost::shared_ptr<IGlyph>(new CGlyphText(L"4", 8)));
            line->Add(Sized(200, A, 0, P));
            line->Add(Sized(0, P, 20, P));
            root->Add(line);
        }
        const RECT noBand{-1, -1, -1, -1};
        renderer.Begin(canvas.DC(), nullptr, &noBand);
        POINT origin{0, 0};
        renderer.SetPosition(&origin);
        // Clicks are tested against the rectangles recorded while drawing, so the tree has to be
        // drawn before Click is used.
        root->Draw(&renderer);
    }
    // Returns 0 when a glyph took the click and 1 when no rectangle held the point.
    long Click(int x, int y)
    {
        boost::shared_ptr<IUnknownParms> point(new CNotifyPoint(POINT{x, y}));
        return root->Notify(nullptr, WM_APP_GLYPH_CLICK, point);
    }
};
} // namespace

TEST(GlyphComposition, ClicksReachOnlyTheRectangleThatHoldsThem)
{
    ClickTree tree;
    EXPECT_EQ(1, tree.Click(250, 5));
    EXPECT_TRUE(tree.observer.codes.empty());

    EXPECT_EQ(0, tree.Click(50, 25));
    ASSERT_EQ(1u, tree.observer.codes.size());
    EXPECT_EQ(static_cast<unsigned>(WM_APP_GOTO_LINE), tree.observer.codes[0]);
    EXPECT_EQ(std::vector<int>{5}, tree.observer.lines);

    tree.observer.codes.clear();
    EXPECT_EQ(0, tree.Click(3, 5));
    EXPECT_EQ(std::vector<unsigned>{WM_APP_GLYPH_TOGGLE_EXPAND}, tree.observer.codes);
}

TEST(GlyphComposition, ActivatingALineAsksToOpenIt)
{
    ClickTree tree;
    boost::shared_ptr<IUnknownParms> point(new CNotifyPoint(POINT{50, 5}));
    // The same point would go to the line on a click; activating it sends the open code instead,
    // with the line's id 4.
    EXPECT_EQ(0, tree.root->Notify(nullptr, WM_APP_ACTIVATE_ITEM, point));
    EXPECT_EQ(std::vector<unsigned>{WM_APP_OPEN_LINE}, tree.observer.codes);
    EXPECT_EQ(std::vector<int>{4}, tree.observer.lines);
}

TEST(GlyphComposition, LinesAreFoundByIdAndByTheYOfAPoint)
{
    ClickTree tree;
    EXPECT_NE(nullptr, tree.root->FindLine(5));
    EXPECT_EQ(nullptr, tree.root->FindLine(6));
    struct {
        int y;
        int line;
    } cases[] = {{-1, -1}, {0, 4},  {19, 4}, {20, 4} /* the boundary belongs to the first */,
                 {21, 5},  {40, 5}, {41, -1}};
    for (const auto& c : cases) {
        POINT point{50, c.y};
        EXPECT_EQ(c.line, tree.root->LineFromPoint(&point)) << "y " << c.y;
    }
}

TEST(GlyphComposition, APenRelativePositionerAtTheOriginDoesNotMoveThePen)
{
    boost::shared_ptr<IGlyph> positioner;
    ASSERT_EQ(0, PAINTBOX::CreatePositioner(&positioner, 0, 0, CMeasurement::Pen));
    MemoryCanvas canvas(10, 10);
    CContentsViewRenderer renderer;
    const RECT noBand{-1, -1, -1, -1};
    renderer.Begin(canvas.DC(), nullptr, &noBand);
    // A start away from 0, 0 tells the two kinds of move apart: an absolute positioner with the
    // same values would take the pen to the origin.
    POINT pen{7, 9};
    renderer.SetPosition(&pen);
    positioner->Draw(&renderer);
    POINT after;
    renderer.GetPosition(after);
    EXPECT_EQ(7, after.x);
    EXPECT_EQ(9, after.y);
}

TEST(PaintboxFactories, AHeldObjectIsReplacedAndReleased)
{
    boost::shared_ptr<IComposition> composition;
    ASSERT_EQ(0, PAINTBOX::CreateBlankComposition(&composition));
    // A weak pointer does not keep the object alive, so once the second call has replaced it,
    // expired shows that the factory let go of the old composition and no other owner remained.
    boost::weak_ptr<IComposition> first = composition;
    ASSERT_EQ(0, PAINTBOX::CreateBlankComposition(&composition));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(0, composition->GetCount());

    boost::shared_ptr<IRenderer> renderer;
    boost::shared_ptr<ILayoutMgr> screen, print;
    boost::shared_ptr<IContentsViewComposer> composer;
    EXPECT_EQ(0, PAINTBOX::CreateContentsViewRenderer(&renderer));
    EXPECT_EQ(0, PAINTBOX::CreateContentsViewLayoutMgr(&screen));
    EXPECT_EQ(0, PAINTBOX::CreateContentsViewPrintLayoutMgr(&print));
    EXPECT_EQ(0, PAINTBOX::CreateContentsViewComposer(&composer));
    EXPECT_TRUE(renderer && screen && print && composer);
    // Screen and print layout must be two objects, so that laying out a printed page cannot change
    // the state of the view.
    EXPECT_NE(screen.get(), print.get());
}
