// The composer: an item with hits of three terms and its context lines laid out and drawn at two DPIs and
// three zoom steps (checked by measured rectangles and pixels), and the shapes of groups, runs, wrapped
// lines, headers and messages.
#include <gtest/gtest.h>
#include "BCGPVisualManager.h"
#include "GlyphBrackets.h"
#include "GlyphExpandButton.h"
#include "GlyphLineComposition.h"
#include "PrintPages.h"
#include "SceneFixture.h"
#include "TextLineGlyphBuilder.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

namespace {
// The pixel checks count exact matches of these three, so each has to differ from the others, from
// the text colour and from the view's background. Otherwise a count of 0 on a line without hits
// would fail.
const COLORREF kAlpha = RGB(255, 255, 0);
const COLORREF kBeta = RGB(0, 255, 255);
const COLORREF kGamma = RGB(255, 0, 255);
// Compared with single pixels below, so it must stay equal to the grey in which the layout draws
// its brackets.
const COLORREF kBracket = RGB(128, 128, 128);

// Sets the DPI variable of the whole process for one scope. The destructor removes the variable
// and does not restore an earlier value, so two of these must not be nested.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { ::SetEnvironmentVariableW(L"PANEKIT_DPI", std::to_wstring(dpi).c_str()); }
    ~ScopedDpi() { ::SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr); }
};

// The scene comes first because the other members are built from it. Members are destroyed in
// reverse order, so the tree and the files go before the scene they were made with.
struct OneItem {
    Scene scene;
    LinePtr hitLine;
    boost::shared_ptr<FakeItem> item;
    std::vector<boost::shared_ptr<CFileGraphic>> files;
    boost::shared_ptr<IComposition> tree;

    // The steps depend on each other: hits refer to terms, the tree needs a finished layout, and
    // line positions can be asked for only after drawing, which records them.
    OneItem(int fontHeight, int width = 700) : scene(width, 400, fontHeight)
    {
        auto alpha = scene.terms->Add(L"alpha", RGB(0, 0, 0), kAlpha);
        auto beta = scene.terms->Add(L"beta", RGB(0, 0, 0), kBeta);
        auto gamma = scene.terms->Add(L"gamma", RGB(0, 0, 0), kGamma);
        //                  0123456789012345678901234567890123
        const CString text = L"the alpha and beta met gamma today";
        hitLine = MakeHitLine(120, text, {{4, 5, alpha}, {14, 4, beta}, {23, 5, gamma}}, 2, 2);
        item = MakeItem(L"notes.txt", {hitLine});
        files = scene.Files({item}, true);
        scene.Layout(true, 122);
        tree = scene.Compose(files);
        scene.Draw(tree);
    }
    // The item has a single hit line, so index 0 is its only group. The reference is good as long
    // as this object lives.
    CLineGraphic& Group() { return *files[0]->GetLineGraphic(0); }
};

struct DpiZoom {
    int dpi;
    int zoom;
};

// The fixture adds nothing of its own and only carries the DPI and zoom to the test body.
class ComposedItem : public ::testing::TestWithParam<DpiZoom> {};
} // namespace

TEST_P(ComposedItem, LinesHitsAndNumbersAreWhereTheyAreMeasured)
{
    // Has to stand before the scene is built, since the fonts and slots are measured while the
    // variable is set.
    ScopedDpi dpi(GetParam().dpi);
    LOGFONTW font{};
    // 12 pixels at 96 DPI become 18 at 144. The minus sign makes GDI take the value as character
    // height rather than cell height. The zoom then adds to the size, so 144 DPI with zoom 8 gives
    // -26.
    font.lfHeight = -::MulDiv(12, GetParam().dpi, 96);
    ApplyContentsFontZoom(font, GetParam().zoom);
    OneItem one(font.lfHeight);
    Scene& scene = one.scene;
    CLineGraphic& group = one.Group();

    // The expected height comes from the layout's own slots and not from fixed numbers, so one
    // check fits all six parameter sets. A line is as high as the tallest of slots 1 to 4, with 2
    // pixels added twice.
    int tallest = 0;
    for (int slot = 1; slot <= 4; ++slot)
        tallest = std::max(tallest, scene.Slot(slot, GLYPH_AXIS_Y));
    const int lineHeight = tallest + 2 + 2;
    // A measured cell height includes the leading above the characters, so it cannot be less than
    // the character height that was asked for.
    EXPECT_GE(tallest, -font.lfHeight);

    // The five lines of the group, top to bottom, each one line apart and starting in the number column.
    std::vector<LinePtr> lines;
    for (int number = 118; number <= 122; ++number)
        lines.push_back(group.FindLine(number));
    // Compares pointers: the group must hand back the very line object that the item was made
    // with, not a copy of it.
    ASSERT_EQ(one.hitLine, lines[2]);
    POINT previous{0, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i]) << i;
        POINT start;
        group.GetOwnLineStartPosition(start, lines[i]);
        EXPECT_EQ(scene.Slot(GLYPH_POS_LINE_START, GLYPH_AXIS_X), start.x) << i;
        EXPECT_EQ(lineHeight, group.GetOwnLineHeight(lines[i])) << i;
        // Successive starts exactly one line height apart mean that there is neither a gap nor an
        // overlap between the lines.
        if (i > 0) {
            EXPECT_EQ(previous.y + lineHeight, start.y) << i;
        }
        previous = start;

        // The number is drawn in its column, the text right of it.
        const int numberLeft = start.x;
        const int textLeft = scene.Slot(GLYPH_POS_TEXT_COLUMN, GLYPH_AXIS_X);
        // The box ends where the text column begins, so pixels of the text cannot be counted for
        // the number. Its height is that of the font without the 4 extra pixels.
        const RECT numberBox{numberLeft, start.y, textLeft, start.y + tallest};
        EXPECT_GT(scene.canvas.Count(numberBox, scene.options.m_textColor), 3) << i;
        const RECT textBox{textLeft, start.y, scene.view.right, start.y + tallest};
        EXPECT_GT(scene.canvas.Count(textBox, scene.options.m_textColor), 10) << i;
        // Only the hit line shows the terms' colours, each term in its own.
        for (COLORREF colour : {kAlpha, kBeta, kGamma}) {
            // A context line must not have even one pixel in a term's colour, while the hit line
            // needs more than ten of each. A hit painted in another term's colour would leave one
            // of the three counts too low.
            int count = scene.canvas.Count(textBox, colour);
            if (i == 2) {
                EXPECT_GT(count, 10) << i;
            } else {
                EXPECT_EQ(0, count) << i;
            }
        }
    }

    // The collapse button left of the lines, the brackets down the left margin in their grey.
    const int buttonRight = scene.Slot(GLYPH_IMAGE_COLLAPSE, GLYPH_AXIS_X) + 1;
    POINT first;
    group.GetOwnLineStartPosition(first, lines[0]);
    POINT last;
    group.GetOwnLineStartPosition(last, lines[4]);
    // The area runs from the left edge past the button and over all five lines. More grey than one
    // line height shows that the brackets extend along several lines and are not just part of the
    // button.
    EXPECT_GT(scene.canvas.Count(RECT{0, first.y, buttonRight + 1, last.y + lineHeight}, kBracket), lineHeight);
    const int width = scene.Slot(GLYPH_PEN_BRACKETS, GLYPH_AXIS_X);
    (void)width;
    EXPECT_EQ(kBracket, scene.canvas.At(5, first.y + lineHeight));
    EXPECT_EQ(kBracket, scene.canvas.At(5, last.y + lineHeight / 2));
}

// The last argument makes names such as 96dpi_zoom1. They must be unique and contain only letters,
// digits and underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(DpiAndZoom, ComposedItem,
                         ::testing::Values(DpiZoom{96, 1}, DpiZoom{96, 4}, DpiZoom{96, 8}, DpiZoom{144, 1},
                                           DpiZoom{144, 4}, DpiZoom{144, 8}),
                         [](const ::testing::TestParamInfo<DpiZoom>& info) {
                             return std::to_string(info.param.dpi) + "dpi_zoom" + std::to_string(info.param.zoom);
                         });

TEST(ComposedItem, LineHeightsGrowWithTheZoomAndTheDpi)
{
    // Filled in loop order: indices 0 to 2 are 96 DPI with zoom 1, 4 and 8, and indices 3 to 5 are
    // 144 DPI with the same zooms.
    std::vector<int> heights;
    for (int dpi : {96, 144}) {
        ScopedDpi scoped(dpi);
        for (int zoom : {1, 4, 8}) {
            LOGFONTW font{};
            font.lfHeight = -::MulDiv(12, dpi, 96);
            ApplyContentsFontZoom(font, zoom);
            OneItem one(font.lfHeight);
            heights.push_back(one.Group().GetOwnLineHeight(one.hitLine));
        }
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    EXPECT_LT(heights[3], heights[4]);
    EXPECT_LT(heights[4], heights[5]);
    // DPIs are compared at equal zoom only. Across zooms the order is not given: 96 DPI with zoom
    // 8 asks for 20 pixels, 144 DPI with zoom 1 only for 19.
    EXPECT_LT(heights[0], heights[3]);
}

// A zero height (the font left unset) becomes the library's normal height before the zoom: not -1, which
// would be one-pixel text.
TEST(ContentsFontZoom, AZeroHeightTakesTheNormalFontHeightFirst)
{
    // The zoom is added to the magnitude and the sign is kept, so -20 with zoom 3 becomes -23 and
    // 12 with zoom 1 becomes 13. Zoom 0 changes nothing.
    struct {
        LONG height;
        int zoom;
        LONG expected;
    } cases[] = {{-12, 1, -13}, {12, 1, 13}, {-20, 3, -23}, {15, 0, 15}};
    for (const auto& c : cases) {
        LOGFONTW font{};
        font.lfHeight = c.height;
        ApplyContentsFontZoom(font, c.zoom);
        EXPECT_EQ(c.expected, font.lfHeight) << c.height;
    }
    LOGFONTW unset{};
    ApplyContentsFontZoom(unset, 1);
    // Without the replacement the zoom alone would give -1 here. A bound is enough to tell the two
    // apart without fixing the library's own height.
    EXPECT_LT(unset.lfHeight, -5);
    EXPECT_GT(std::abs(static_cast<int>(unset.lfHeight)), 5);
}

TEST(ContentsViewComposer, GroupsGetButtonsBracketsAndSeparatorsAsTheirLinesAre)
{
    // The expected counts follow from the inputs. A button appears as soon as there is a context
    // line, even when collapsed. A top bracket needs an expanded group with lines before the hit,
    // a bottom one with lines after it. Separators come in twos, and only when expanded and
    // switched on. An expanded group has 1 + before + after lines, so 0 and 3 give 4; a collapsed
    // one has 1.
    struct {
        const char* name;
        int before, after;
        bool expanded, separators;
        int buttons, tops, bottoms, separatorLines, lines;
    } cases[] = {
        {"NoSurrounding", 0, 0, true, true, 0, 0, 0, 2, 1},
        {"Collapsed", 2, 2, false, true, 1, 0, 0, 0, 1},
        {"ExpandedBeforeOnly", 2, 0, true, false, 1, 1, 0, 0, 3},
        {"ExpandedAfterOnly", 0, 3, true, false, 1, 0, 1, 0, 4},
        {"ExpandedBoth", 1, 1, true, true, 1, 1, 1, 2, 3},
    };
    for (const auto& c : cases) {
        Scene scene(500, 200, -13);
        auto line = MakeHitLine(50, L"one hit line", {}, c.before, c.after);
        auto files = scene.Files({MakeItem(L"a.txt", {line})}, c.expanded);
        scene.Layout(true, 60, 0, c.separators);
        boost::shared_ptr<IComposition> group;
        // The file is composed first, but what is examined is the tree of its single group, so the
        // counts do not take in the file's header.
        files[0]->Compose(group, &scene.site, scene.layout, scene.composer, true);
        auto lineGraphic = files[0]->GetLineGraphic(0);
        ASSERT_TRUE(lineGraphic) << c.name;
        boost::shared_ptr<IComposition> tree;
        lineGraphic->GetComposition(tree, &scene.site, scene.layout, scene.composer);
        EXPECT_EQ(c.buttons, CountOf<CGlyphExpandButton>(tree.get())) << c.name;
        EXPECT_EQ(c.tops, CountOf<CGlyphTopExpansion>(tree.get())) << c.name;
        EXPECT_EQ(c.bottoms, CountOf<CGlyphBottomExpansion>(tree.get())) << c.name;
        EXPECT_EQ(c.separatorLines, CountOf<CGlyphDrawSeparatorLine>(tree.get())) << c.name;
        std::vector<boost::shared_ptr<IGlyph>> children;
        tree->GetGlyphs(children);
        int lines = 0;
        // Only direct children are looked at, so a line composition nested inside another
        // composition would not be counted.
        for (const auto& child : children)
            lines += dynamic_cast<CGlyphLineComposition*>(child.get()) != nullptr;
        EXPECT_EQ(c.lines, lines) << c.name;
        scene.layout->EndLayout();
    }
}

TEST(ContentsViewComposer, RunsFollowTheHitsWithoutEmptyPiecesAndTabsAsBlanks)
{
    Scene scene(2000, 100, -13);
    auto term = scene.terms->Add(L"beta", RGB(0, 0, 0), kBeta);
    // The first run is the line number, here 50. In the first case the hits touch position 0 and
    // the end at 13, where an empty run could slip in. In the second each tab becomes exactly one
    // blank, which keeps the hit at position 2 valid.
    struct {
        const char* name;
        CString text;
        std::vector<HitSpec> hits;
        std::vector<std::wstring> runs;
    } cases[] = {
        {"HitAtBothEnds", L"beta mid beta", {{0, 4, term}, {9, 4, term}}, {L"50", L"beta", L" mid ", L"beta"}},
        {"Tabs", L"a\tbeta\tz", {{2, 4, term}}, {L"50", L"a ", L"beta", L" z"}},
        {"NoHits", L"plain", {}, {L"50", L"plain"}},
    };
    for (const auto& c : cases) {
        auto files = scene.Files({MakeItem(L"a.txt", {MakeHitLine(50, c.text, c.hits, 0, 0)})}, false);
        scene.Layout(false);
        auto tree = scene.GroupTree(*files[0], 0);
        EXPECT_EQ(c.runs, Texts(tree.get())) << c.name;
        scene.layout->EndLayout();
    }
}

TEST(ContentsViewComposer, LongTextsAreCutIntoPiecesOfFiveHundred)
{
    Scene scene(500, 100, -13);
    scene.Layout(false);
    CString text;
    // The letters repeat in a cycle of 26, so a character lost or doubled at a cut shows up when
    // the pieces are joined. There is no blank that could influence where the cuts fall.
    for (int i = 0; i < 1234; ++i)
        text += static_cast<wchar_t>(L'a' + i % 26);
    auto files = scene.Files({MakeItem(L"a.txt", {MakeHitLine(1, text, {}, 0, 0)})}, false);
    auto tree = scene.GroupTree(*files[0], 0);
    auto texts = Texts(tree.get());
    // The line number and three pieces: 1234 is 500 + 500 + 234.
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(500u, texts[1].size());
    EXPECT_EQ(500u, texts[2].size());
    EXPECT_EQ(234u, texts[3].size());
    EXPECT_EQ(std::wstring(text.GetString()), texts[1] + texts[2] + texts[3]);
}

// Wrapped lines never start with blanks, fit the width unless a single character is wider, break inside a
// word longer than the width, and lose no character but the blanks at the breaks.
TEST(ContentsViewComposer, WrappingBreaksAtBlanksWithinTheWidth)
{
    // Narrow on purpose, so that the text needs several lines and its long word does not fit on
    // one.
    Scene scene(260, 400, -13);
    scene.Layout(true);
    const CString text = L"short words come first and then averyveryverylongwordthatcannotfitanywhereatall ends it";
    auto files = scene.Files({MakeItem(L"a.txt", {MakeHitLine(3, text, {}, 0, 0)})}, false);
    auto tree = scene.GroupTree(*files[0], 0);
    auto texts = Texts(tree.get());
    ASSERT_GT(texts.size(), 3u);
    const int available = scene.view.right - scene.Slot(GLYPH_POS_TEXT_COLUMN, GLYPH_AXIS_X);
    std::wstring joined;
    // The width is measured with the font selected at that moment, so the font of the hit line has
    // to be selected before the pieces are measured.
    scene.layout->SelectFont(scene.layout->GetGlyph(GLYPH_FONT_HIT_LINE));
    // Starts at 1 because the first text is the line number. The piece at 1 begins the line and
    // follows no break, so the rule about leading blanks applies from 2 on.
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].empty());
        if (i > 1) {
            EXPECT_NE(L' ', texts[i][0]) << i;
        }
        EXPECT_LE(scene.layout->GetTextWidth(texts[i].c_str()), available) << i;
        joined += texts[i];
    }
    std::wstring expected(text.GetString());
    // Blanks may disappear at the breaks, so they are removed from both sides. Equal remainders
    // prove that the other characters are all there and in order.
    expected.erase(std::remove(expected.begin(), expected.end(), L' '), expected.end());
    joined.erase(std::remove(joined.begin(), joined.end(), L' '), joined.end());
    EXPECT_EQ(expected, joined);
    scene.layout->EndLayout();
}

TEST(ContentsViewComposer, AnEmptyRunAddsAnEmptyTextOnlyWithoutWrapping)
{
    for (bool wrap : {true, false}) {
        Scene scene(300, 100, -13);
        scene.Layout(wrap);
        boost::shared_ptr<IComposition> target;
        (void)PAINTBOX::CreateBlankComposition(&target);
        // The builder is given a pointer to the sink, so the sink is declared first and outlives
        // it.
        CContentsViewComposer::CAddToComposition sink(target, scene.layout);
        CTextLineGlyphBuilder builder(scene.layout, &sink);
        builder.AddRun(CString(), scene.layout->GetGlyph(GLYPH_FONT_HIT_LINE),
                       scene.layout->GetGlyph(GLYPH_POS_TEXT_COLUMN), scene.layout->GetGlyph(GLYPH_POS_WRAP_EDGE));
        // One child is added in either mode. The second, present only without wrapping, is the
        // empty text.
        EXPECT_EQ(wrap ? 1 : 2, target->GetCount()) << wrap;
        scene.layout->EndLayout();
    }
}

TEST(ContentsViewComposer, AShortenedFolderStillHighlightsTheHitsInTheName)
{
    Scene scene(300, 100, -13);
    auto term = scene.terms->Add(L"report", RGB(0, 0, 0), kAlpha);
    auto item = MakeItem(L"final-report.txt", {MakeHitLine(1, L"line", {}, 0, 0)});
    item->m_container.reset(new FakeContainer(L"C:\\a very long folder name\\that goes on and on\\and on\\"));
    // Gives the name its own hit: "report" starts at 6, after "final-", and is 6 long. The header
    // must split the name at these places even though the folder before it is shortened.
    item->m_lines->SetNameLine(MakeLine(-99, L"final-report.txt", {{6, 6, term}}));
    scene.Layout(false, 1, 2);
    boost::shared_ptr<IComposition> header;
    scene.composer->ComposeItem(header, scene.layout, item, true);
    auto texts = Texts(header.get());
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(0u, texts[0].find(L"...")) << std::string(texts[0].begin(), texts[0].end());
    // The searched piece has 7 characters, so finding it at size - 7 means that the text ends with
    // it. The part of the name before the hit shares a run with the shortened folder.
    EXPECT_EQ(texts[0].size() - 7, texts[0].rfind(L"\\final-"));
    EXPECT_EQ(std::wstring::npos, texts[0].find(L"C:\\"));
    EXPECT_EQ(L"report", texts[1]);
    EXPECT_EQ(0u, texts[2].find(L".txt"));
    scene.layout->EndLayout();
}

TEST(ContentsViewComposer, MessageDetailsWithoutAColonStartAtTheLeftMargin)
{
    Scene scene(500, 200, -13);
    scene.Layout(true);
    boost::shared_ptr<IComposition> message;
    // The first detail line has a colon and is split after it into a label and a value. The second
    // has none and must stay in one piece.
    scene.composer->ComposeMessage(message, scene.layout, L"Nothing found", L"Folder: C:\\data\r\nno colon here");
    boost::shared_ptr<IGlyph> origin;
    (void)PAINTBOX::CreatePositioner(&origin, 0, 0, CMeasurement::Absolute);
    boost::shared_ptr<IComposition> root;
    (void)PAINTBOX::CreateBlankComposition(&root);
    // An absolute move to 0, 0 goes in ahead of the message, so the positions checked below do not
    // depend on where the pen was.
    root->Add(origin);
    root->Add(boost::dynamic_pointer_cast<IGlyph>(message));
    scene.Draw(root, false);
    std::vector<boost::shared_ptr<IGlyph>> leaves;
    Leaves(message.get(), leaves);
    std::vector<std::pair<std::wstring, POINT>> placed;
    for (const auto& leaf : leaves) {
        if (auto* text = dynamic_cast<CGlyphText*>(leaf.get())) {
            POINT at;
            // Texts know their position only once they have been drawn, which is why the tree is
            // drawn before its leaves are collected.
            text->GetPosition(at);
            placed.push_back({std::wstring(text->GetText().GetString()), at});
        }
    }
    ASSERT_EQ(4u, placed.size());
    EXPECT_EQ(L"Nothing found", placed[0].first);
    EXPECT_EQ(L"Folder:", placed[1].first);
    EXPECT_EQ(L" C:\\data", placed[2].first);
    EXPECT_EQ(L"no colon here", placed[3].first);
    EXPECT_EQ(2, placed[0].second.x);
    EXPECT_EQ(2, placed[1].second.x);
    EXPECT_EQ(2, placed[3].second.x);
    // The value continues on the line of its label, further right, while the other three texts
    // begin at the margin of 2.
    EXPECT_GT(placed[2].second.x, placed[1].second.x);
    EXPECT_LT(placed[0].second.y, placed[1].second.y);
    EXPECT_EQ(placed[1].second.y, placed[2].second.y);
    EXPECT_LT(placed[2].second.y, placed[3].second.y);
}

TEST(ContentsViewComposer, AHeaderShowsTheFolderOnceThenTheNameAndItsDetails)
{
    Scene scene(900, 100, -13);
    auto item = MakeItem(L"notes.txt", {MakeHitLine(1, L"line", {}, 0, 0)});
    scene.Layout(true);
    boost::shared_ptr<IComposition> header;
    scene.composer->ComposeItem(header, scene.layout, item, true);
    auto texts = Texts(header.get());
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(0u, texts[0].find(L"C:\\data\\reports\\notes.txt   ("));
    // The search starts at 1 to pass over the folder found at 0, so a further match would mean
    // that it is shown twice.
    EXPECT_EQ(std::wstring::npos, texts[0].find(L"C:\\", 1));
    scene.layout->EndLayout();
}

// Pictures of a drawn tree for a person to look at: two expanded items and a collapsed one with a selected
// line, in the light and the dark colours.
TEST(ComposedItem, PicturesInLightAndDarkColours)
{
    for (bool dark : {false, true}) {
        // Set before the scene is made, so that the scene is built under the dark manager.
        if (dark)
            CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
        Scene scene(720, 560, -15, dark);
        scene.terms->Add(L"alpha", RGB(0, 0, 0), kAlpha);
        scene.terms->Add(L"beta", RGB(0, 0, 0), kBeta);
        scene.terms->Add(L"gamma", RGB(255, 255, 255), RGB(160, 0, 160));
        auto items = MakeItems(3, 2, *scene.terms, 11, 2);
        auto files = scene.Files(items, true);
        scene.Layout(true, 200, 0, true);
        // This first tree is not drawn. It is composed before a group is selected, and the second
        // one, built after a new layout, shows the collapsed file and the selected line.
        scene.Compose(files);
        files[2]->SetExpanded(false);
        auto group = files[0]->GetLineGraphic(1);
        group->SelectLine(group->GetLine());
        scene.layout->EndLayout();
        scene.Layout(true, 200, 0, true);
        auto root = scene.Compose(files);
        scene.Draw(root);
        EXPECT_TRUE(scene.canvas.SavePng(dark ? L"paintbox_tree_dark.png" : L"paintbox_tree_light.png"));
        EXPECT_GT(scene.canvas.Count(scene.view, scene.options.m_textColor), 500);
        // The manager is global, so it is put back after each pass. The checks above are EXPECTs,
        // which let the loop go on to this line when they fail; an ASSERT would skip it.
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    }
}
