// Line and file graphics: the line graphics built in parallel with their expansion default, selection and
// expansion changes that recompose only the groups they touch, moving the selection line by line, clicks
// through the drawn tree, and the notes under an item.
#include <gtest/gtest.h>
#include "SceneFixture.h"
#include "AppMessages.h"
#include "LibraryGlobals.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

namespace {
// Three items of three groups each, every group with two lines before and after its hit line.
struct ThreeItems {
    // The view is 2000 high, which leaves room to draw all nine groups; clicks and hit tests rely
    // on positions that drawing has set.
    Scene scene{700, 2000, -13};
    std::vector<boost::shared_ptr<FakeItem>> items;
    std::vector<boost::shared_ptr<CFileGraphic>> files;
    boost::shared_ptr<IComposition> root;

    explicit ThreeItems(bool expanded = true)
    {
        scene.terms->Add(L"alpha", RGB(0, 0, 0), RGB(255, 255, 0));
        items = MakeItems(3, 3, *scene.terms, 7, 2);
        files = scene.Files(items, expanded);
        Paint();
    }
    // Runs the whole cycle in its required order: the layout supplies the fonts and positions
    // composing needs, and drawing gives the composed glyphs their places. Call it again after a
    // change of selection or expansion, before comparing trees or using points.
    void Paint()
    {
        scene.Layout(true, 200);
        root = scene.Compose(files);
        scene.Draw(root, false);
    }
    // The tree of every group, in order.
    std::vector<IComposition*> Trees()
    {
        std::vector<IComposition*> trees;
        for (const auto& file : files) {
            for (int i = 0; i < file->GetLineGraphicCount(); ++i) {
                boost::shared_ptr<IComposition> tree;
                file->GetLineGraphic(i)->GetComposition(tree, &scene.site, scene.layout, scene.composer);
                trees.push_back(tree.get());
            }
        }
        return trees;
    }
    CLineGraphic& Group(int file, int index) { return *files[file]->GetLineGraphic(index); }
};

// Returns the flat indices at which the two snapshots differ. Both must cover the same groups,
// since the second is indexed by the length of the first.
std::vector<int> Changed(const std::vector<IComposition*>& before, const std::vector<IComposition*>& after)
{
    std::vector<int> changed;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            changed.push_back(static_cast<int>(i));
    }
    return changed;
}
} // namespace

TEST(FileGraphic, LineGraphicsAreBuiltOncePerHitLineWithTheItemsExpansion)
{
    for (bool expanded : {true, false}) {
        ThreeItems three(expanded);
        for (const auto& file : three.files) {
            ASSERT_EQ(3, file->GetLineGraphicCount());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(expanded, file->GetLineGraphic(i)->GetSurrounding()->IsExpanded());
        }
        // An index outside the range, on either side, gives an empty pointer.
        EXPECT_FALSE(three.files[0]->GetLineGraphic(-1));
        EXPECT_FALSE(three.files[0]->GetLineGraphic(3));
        // The graphic object must outlive a repaint, because later tests hold references to groups
        // across Paint.
        auto kept = three.files[0]->GetLineGraphic(1);
        three.Paint();
        EXPECT_EQ(kept, three.files[0]->GetLineGraphic(1));
    }
}

// Clicking one group's button toggles only that group: only its tree is composed again.
TEST(FileGraphic, ExpandingOneGroupRecomposesOnlyThatGroup)
{
    ThreeItems three;
    auto before = three.Trees();
    RECT button{};
    // Entry 4 is the middle group of the middle file. Its leaves are searched for the one that
    // observes clicks, and its drawn rectangle is stored; the others leave the rectangle as it
    // was.
    for (const auto& leaf : [&] {
             std::vector<boost::shared_ptr<IGlyph>> leaves;
             Leaves(before[4], leaves);
             return leaves;
         }()) {
        if (auto* graphic = dynamic_cast<IObserverGraphic*>(leaf.get()))
            graphic->GetRect(button);
    }
    // The rectangle began as all zeros, so this stops the test when no button was found or it was
    // not drawn, before a click is sent to a meaningless point.
    ASSERT_GT(button.bottom, button.top);
    boost::shared_ptr<IUnknownParms> click(
        new CNotifyPoint(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    // The click enters at the root, so it also tests that the tree passes it down to the right
    // group by position. Zero is the answer for a handled click.
    EXPECT_EQ(0, boost::dynamic_pointer_cast<IObserver>(three.root)->Notify(nullptr, WM_APP_GLYPH_CLICK, click));
    EXPECT_FALSE(three.Group(1, 1).GetSurrounding()->IsExpanded());
    EXPECT_TRUE(three.Group(1, 0).GetSurrounding()->IsExpanded());
    // One collapsed group does not take the header away; collapsing the whole item does, as a
    // later test shows.
    EXPECT_TRUE(three.files[1]->HasHeader());
    three.Paint();
    EXPECT_EQ(std::vector<int>{4}, Changed(before, three.Trees()));
}

// Selecting a line recomposes its group and the group that loses the selection; the others keep theirs.
TEST(FileGraphic, SelectionRecomposesOnlyTheGroupsItMovesBetween)
{
    ThreeItems three;
    auto first = three.Trees();
    auto& a = three.Group(0, 1);
    a.SelectLine(a.GetLine());
    EXPECT_EQ(three.items[0], three.scene.site.m_selectedItem);
    EXPECT_EQ(a.GetLine(), three.scene.site.m_selectedLine);
    EXPECT_TRUE(a.GetLine()->IsSelected());
    three.Paint();
    auto second = three.Trees();
    EXPECT_EQ(std::vector<int>{1}, Changed(first, second));

    auto& b = three.Group(2, 0);
    // The line after the hit line is one of the group's context lines, so the selection lands on a
    // line that is not the hit line itself.
    auto context = b.FindLine(b.GetLine()->GetLineNumber() + 1);
    ASSERT_TRUE(context);
    b.SelectLine(context);
    // Nothing here deselects the first group directly. Selecting in another file has to clear both
    // the line's own mark and the mark on its surroundings.
    EXPECT_FALSE(a.GetLine()->IsSelected());
    EXPECT_FALSE(a.GetSurrounding()->IsSelected());
    EXPECT_TRUE(b.GetSurrounding()->IsSelected());
    three.Paint();
    // Entry 1 lost the selection and entry 6, which is 2 * 3 + 0, gained it.
    EXPECT_EQ((std::vector<int>{1, 6}), Changed(second, three.Trees()));

    // The same line again changes no group but still updates the view.
    const int focusChanges = three.scene.site.m_focusChanges;
    auto third = three.Trees();
    b.SelectLine(context);
    three.Paint();
    EXPECT_TRUE(Changed(third, three.Trees()).empty());
    EXPECT_EQ(focusChanges + 1, three.scene.site.m_focusChanges);
}

TEST(FileGraphic, SettingTheItemsExpansionSetsEveryGroupAndTheDefault)
{
    ThreeItems three;
    three.files[1]->SetExpanded(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(three.Group(1, i).GetSurrounding()->IsExpanded());
        EXPECT_TRUE(three.Group(0, i).GetSurrounding()->IsExpanded());
    }
    // Starts at a value that is neither state, so the 0 read below must have come from the item's
    // cache.
    int64_t value = -1;
    EXPECT_TRUE(three.items[1]->m_cache.GetValue(ITEMPROP_EXPANDED, &value));
    EXPECT_EQ(0, value);
    EXPECT_FALSE(three.files[1]->HasHeader());
    EXPECT_TRUE(three.files[0]->HasHeader());
}

// Display order in an expanded group: the lines before, the hit line, the lines after; a collapsed group
// has only its hit line; from the last line of the last group the selection clears.
TEST(FileGraphic, TheSelectionMovesLineByLineAcrossGroups)
{
    ThreeItems three;
    three.files[0]->GetLineGraphic(1)->GetSurrounding()->SetExpanded(false);
    CFileGraphic& file = *three.files[0];
    std::vector<int> numbers;
    // With nothing selected the first call starts at the first line of the file. The empty result
    // after the last line ends the loop and also leaves the selection cleared, so the backward
    // walk can start from the other end.
    while (auto group = file.SelectNextLine())
        numbers.push_back(group->GetSelectedLine()->GetLineNumber());
    // Five lines for each expanded group, from two before the hit line to two after, and one for
    // the collapsed group in the middle: 5 + 1 + 5 = 11.
    std::vector<int> expected;
    for (int g = 0; g < 3; ++g) {
        int hit = file.GetLineGraphic(g)->GetLineNumber();
        if (g == 1) {
            expected.push_back(hit);
            continue;
        }
        for (int n = hit - 2; n <= hit + 2; ++n)
            expected.push_back(n);
    }
    EXPECT_EQ(expected, numbers);
    EXPECT_FALSE(file.GetSelectedLineGraphic());

    std::vector<int> backwards;
    while (auto group = file.SelectPreviousLine())
        backwards.push_back(group->GetSelectedLine()->GetLineNumber());
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, backwards);
}

TEST(FileGraphic, APointOnTheHitLineAnswersItAndOnAContextLineNothing)
{
    ThreeItems three;
    auto& group = three.Group(0, 0);
    POINT hit;
    // The position is that of the line as drawn by the fixture's first Paint. The few pixels added
    // below move the point off the corner and inside the line.
    group.GetOwnLineStartPosition(hit, group.GetLine());
    EXPECT_EQ(group.GetLine(), three.files[0]->LineFromPoint(POINT{hit.x + 5, hit.y + 3}));
    POINT context;
    group.GetOwnLineStartPosition(context, group.FindLine(group.GetLineNumber() - 1));
    EXPECT_FALSE(three.files[0]->LineFromPoint(POINT{context.x + 5, context.y + 3}));
}

// A click on a context line selects it; activating a line posts the open request to the view window.
TEST(FileGraphic, ClicksSelectLinesAndActivationAsksTheViewToOpen)
{
    ThreeItems three;
    // A real window is needed because the request is posted to a window handle. It is created
    // without the visible style and so is not shown.
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"view", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    three.scene.site.m_window = &window;
    auto& group = three.Group(1, 2);
    auto context = group.FindLine(group.GetLineNumber() + 2);
    POINT at;
    group.GetOwnLineStartPosition(at, context);
    auto observer = boost::dynamic_pointer_cast<IObserver>(three.root);
    // The point lies on the last context line, and the same parameters serve for both the click
    // and the activation.
    boost::shared_ptr<IUnknownParms> click(new CNotifyPoint(POINT{at.x + 4, at.y + 4}));
    EXPECT_EQ(0, observer->Notify(nullptr, WM_APP_GLYPH_CLICK, click));
    EXPECT_EQ(context, three.scene.site.m_selectedLine);
    EXPECT_EQ(three.items[1], three.scene.site.m_selectedItem);

    EXPECT_EQ(0, observer->Notify(nullptr, WM_APP_ACTIVATE_ITEM, click));
    MSG message{};
    // The message is posted, not sent, so it waits in the thread's queue. The filter lets no other
    // message through, and removing it keeps it from reaching a later test.
    EXPECT_TRUE(::PeekMessageW(&message, window.GetSafeHwnd(), WM_APP_OPEN_LINE, WM_APP_OPEN_LINE, PM_REMOVE));
    window.DestroyWindow();
}

TEST(FileGraphic, AnItemWithoutLinesGetsItsHeaderAndTheNoteOfAnIncompleteSearch)
{
    // Wrapping is on, so the view is made very wide to keep the note in one piece; the counts
    // below expect one text for the header and one for the note.
    Scene scene(3000, 200, -13);
    auto item = MakeItem(L"empty.txt", {});
    item->m_lines->SetComplete(false);
    auto files = scene.Files({item}, true);
    scene.Layout(true);
    boost::shared_ptr<IComposition> tree;
    files[0]->Compose(tree, &scene.site, scene.layout, scene.composer, true);
    auto texts = Texts(tree.get());
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(std::wstring(PANEKIT::GetLanguageText(370, L"<no language>")), texts.back());
    EXPECT_EQ(0, files[0]->GetLineGraphicCount());

    item->m_lines->SetComplete(true);
    // Composing again reads the item's state afresh: once the lines are complete the note
    // disappears and the header alone remains.
    files[0]->Compose(tree, &scene.site, scene.layout, scene.composer, true);
    EXPECT_EQ(1u, Texts(tree.get()).size());
    // The lines are still marked complete here, so the other note depends on the searched flag
    // alone.
    item->m_searched = false;
    files[0]->Compose(tree, &scene.site, scene.layout, scene.composer, true);
    EXPECT_EQ(std::wstring(PANEKIT::GetLanguageText(154, L"<no language>")), Texts(tree.get()).back());
    scene.layout->EndLayout();
}
