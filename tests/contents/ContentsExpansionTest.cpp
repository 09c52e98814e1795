// Whether an item shows the lines around its hits: the document's default, stored in the item the first time a
// view shows it, and from then on the item's own, through expand-all, collapse-all and new layouts.
#include "ContentsFixture.h"
#include "AppMessages.h"
#include "ContainerItem.h"

using namespace ContentsTest;

namespace {

// -1: property not set.
int64_t StoredExpansion(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto* face = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get());
    INTERNAL_IFC::IItemPropertyCache* cache = face ? face->GetCache() : nullptr;
    int64_t value = -1;
    if (!cache || !cache->GetValue(ITEMPROP_EXPANDED, &value))
        return -1;
    return value;
}

void StoreExpansion(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int64_t value)
{
    auto* face = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get());
    ASSERT_TRUE(face && face->GetCache());
    face->GetCache()->SetValue(ITEMPROP_EXPANDED, &value);
}

struct ExpansionCase {
    bool documentDefault; // IContentViewDocument::IsExpanded when the view is made
    int64_t gammaBefore;  // gamma.txt's stored expansion before any view showed it; -1 none
};

class ContentsExpansionTest : public ContentsFixture, public testing::WithParamInterface<ExpansionCase> {
protected:
    // Every group of the item shows its surrounding lines (1), none does (0), or they differ (-1).
    int GroupsExpanded(const wchar_t* name)
    {
        boost::shared_ptr<CFileGraphic> graphic = Graphic(Find(name));
        EXPECT_TRUE(graphic) << name;
        int state = -2;
        for (int k = 0; graphic && k < graphic->GetLineGraphicCount(); ++k) {
            const int expanded = graphic->GetLineGraphic(k)->GetSurrounding()->IsExpanded() ? 1 : 0;
            state = state == -2 || state == expanded ? expanded : -1;
        }
        return state;
    }
    std::string Describe() const
    {
        return std::string("default ") + (GetParam().documentDefault ? "expanded" : "collapsed") + ", gamma " +
               std::to_string(GetParam().gammaBefore);
    }
};

} // namespace

TEST_P(ContentsExpansionTest, AnItemOpensInTheStateStoredInItAndTheDefaultSeedsNewItems)
{
    const ExpansionCase c = GetParam();
    if (c.gammaBefore >= 0)
        StoreExpansion(Find(L"gamma.txt"), c.gammaBefore);
    MakeView(c.documentDefault);
    EXPECT_EQ(c.documentDefault, m_view->GetExpandedDefault()) << Describe();

    // First shown: the default is stored in each item that had no state of its own and its groups follow it;
    // an item with a stored state opens in that one.
    for (const FileSpec& file : TreeFiles()) {
        const bool own = file.name == std::wstring(L"gamma.txt") && c.gammaBefore >= 0;
        const int64_t expected = own ? c.gammaBefore : (c.documentDefault ? 1 : 0);
        EXPECT_EQ(expected, StoredExpansion(Find(file.name))) << file.name << ", " << Describe();
        EXPECT_EQ(static_cast<int>(expected), GroupsExpanded(file.name)) << file.name << ", " << Describe();
    }

    // One group toggled by its key; collapse-all and expand-all set every item, and each item keeps its state
    // through a new layout (the results shown again).
    ClickLine(Find(L"beta.txt"), 0);
    Key(c.documentDefault ? VK_LEFT : VK_RIGHT);
    EXPECT_EQ(-1, GroupsExpanded(L"beta.txt")) << "only the one group changed, " << Describe();
    m_view->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
    Paint();
    EXPECT_EQ(-1, GroupsExpanded(L"beta.txt")) << "the group's own state lasts, " << Describe();

    m_view->SendMessage(WM_APP_COLLAPSE_ALL, 0, 0);
    Paint();
    EXPECT_FALSE(m_view->GetExpandedDefault());
    for (const FileSpec& file : TreeFiles()) {
        EXPECT_EQ(0, StoredExpansion(Find(file.name))) << file.name << ", " << Describe();
        EXPECT_EQ(0, GroupsExpanded(file.name)) << file.name << ", " << Describe();
    }
    m_view->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
    Paint();
    for (const FileSpec& file : TreeFiles())
        EXPECT_EQ(0, GroupsExpanded(file.name)) << "after a new layout: " << file.name << ", " << Describe();

    // Expand-all takes the document's default: with a collapsed default it expands nothing.
    m_view->SendMessage(WM_APP_EXPAND_ALL, 0, 0);
    Paint();
    for (const FileSpec& file : TreeFiles()) {
        EXPECT_EQ(c.documentDefault ? 1 : 0, StoredExpansion(Find(file.name))) << file.name << ", " << Describe();
        EXPECT_EQ(c.documentDefault ? 1 : 0, GroupsExpanded(file.name)) << file.name << ", " << Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultsAndStoredStates, ContentsExpansionTest,
                         testing::Values(ExpansionCase{false, -1}, ExpansionCase{true, -1}, ExpansionCase{true, 0},
                                         ExpansionCase{false, 1}));

// The default stored in an item outlives the view that stored it: a second view whose document expands opens
// an item the first view showed collapsed as collapsed, and an item it never showed as expanded.
TEST_F(ContentsFixture, AnotherViewOpensAnItemInTheStateTheFirstStored)
{
    const ItemPtr shown = Find(L"alpha.txt"), fresh = Find(L"delta.txt");
    m_contents->own->Assign(std::vector<ItemPtr>{shown});
    MakeView(false);
    EXPECT_EQ(0, StoredExpansion(shown));
    EXPECT_EQ(-1, StoredExpansion(fresh)) << "never shown";
    m_view->DestroyWindow();
    m_view = nullptr;

    m_contents->own->Assign(std::vector<ItemPtr>{shown, fresh});
    MakeView(true);
    EXPECT_EQ(0, StoredExpansion(shown));
    EXPECT_EQ(1, StoredExpansion(fresh));
    ASSERT_TRUE(Graphic(shown) && Graphic(fresh));
    EXPECT_FALSE(Graphic(shown)->GetLineGraphic(0)->GetSurrounding()->IsExpanded());
    EXPECT_TRUE(Graphic(fresh)->GetLineGraphic(0)->GetSurrounding()->IsExpanded());
}
