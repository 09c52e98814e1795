// Result list columns: cell texts of each type, ordering, filters and settings kept through the configuration.
#include <gtest/gtest.h>
#include "Seekwell.h"
#include "Settler.h"
#include "TestTree.h"
#include <map>

namespace {
using namespace INTERNAL_IFC;

// Searches the contents under root for "x" and returns the results by file name. The results are
// read straight after Search returns, with no waiting. Names have to be unique in the tree,
// because a later item replaces an earlier one of the same name.
std::map<CString, boost::shared_ptr<IContainerItem>> SearchItems(const std::wstring& root)
{
    boost::shared_ptr<ISearchParms> parms;
    SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false);
    parms->SetSearchText(L"x");
    boost::shared_ptr<IResultMgr> mgr;
    SEEKWELL::CreateResultMgr(nullptr, &mgr);
    mgr->Initialize(parms, true, 0);
    boost::shared_ptr<ILocationList> locations;
    ODDMENTS::CreateLocationList(&locations, false);
    locations->Parse(root.c_str());
    mgr->SetLocations(locations);
    mgr->Search(nullptr);
    std::vector<boost::shared_ptr<IContainerItem>> items;
    mgr->GetResults(&items);
    std::map<CString, boost::shared_ptr<IContainerItem>> byName;
    for (const auto& i : items)
        byName[dynamic_cast<IContainerItemAttributes*>(i.get())->GetName()] = i;
    return byName;
}
} // namespace

TEST(CustomListColumn, CellTextsOrderAndFilters)
{
    TESTTREE::CTempTree tree(L"columns");
    // The size and the hits of one file both come from these 3000 letters: 3000 / 1024 is 2.93,
    // shown as "3 KB", and each letter is a hit, shown with a group separator as "3,000".
    tree.Write(L"file10.txt", std::string(3000, 'x'));
    tree.Write(L"file9.txt", "x x x");
    // For an entry, the location is the archive's path followed by the folders inside it, with the
    // slashes of the zip name turned into backslashes.
    tree.Write(L"z\\pack.zip", TESTTREE::MakeZip({{"in/deep/e.md", "x"}}));
    auto items = SearchItems(tree.Root());
    ASSERT_EQ(3u, items.size());
    // Columns made without a configuration, a new one for each check, so no filter or setting
    // carries over from one check to the next.
    auto column = [](COLUMN::ColumnType t) { return SEEKWELL::CreateCustomListColumn(nullptr, t, false); };
    struct Case { COLUMN::ColumnType type; const wchar_t* item; std::wstring text; };
    const Case cases[] = {
        {COLUMN::CT_NAME, L"file9.txt", L"file9.txt"},
        {COLUMN::CT_LOCATION, L"file9.txt", tree.Root()},
        {COLUMN::CT_LOCATION, L"e.md", tree.Root() + L"\\z\\pack.zip\\in\\deep"},
        {COLUMN::CT_SIZE, L"file10.txt", L"3 KB"},
        {COLUMN::CT_HITS, L"file9.txt", L"3"},
        {COLUMN::CT_HITS, L"file10.txt", L"3,000"},
        {COLUMN::CT_FILLER, L"file9.txt", L""},
    };
    for (const Case& c : cases) {
        CString text;
        EXPECT_EQ(S_OK, column(c.type)->GetCellText(items[c.item], &text));
        EXPECT_EQ(CString(c.text.c_str()), text) << int(c.type) << " " << c.item;
    }
    // The text depends on the clock and the user's locale, so it is only required not to be empty.
    CString modified;
    column(COLUMN::CT_MODIFIED)->GetCellText(items[L"file9.txt"], &modified);
    EXPECT_FALSE(modified.IsEmpty());
    // As plain text "file10" would come before "file9", because "1" is less than "9"; by value 9
    // comes before 10.
    EXPECT_LT(column(COLUMN::CT_NAME)->CompareItems(items[L"file9.txt"], items[L"file10.txt"]), 0) << "digits by value";
    EXPECT_GT(column(COLUMN::CT_SIZE)->CompareItems(items[L"file10.txt"], items[L"file9.txt"]), 0);
    // e.md has one hit and file9.txt has three.
    EXPECT_LT(column(COLUMN::CT_HITS)->CompareItems(items[L"e.md"], items[L"file9.txt"]), 0);
    auto name = column(COLUMN::CT_NAME);
    // A filter without wildcards ignores case and need not cover the whole name: FILE1 fits
    // file10.txt but not file9.txt. With an asterisk it is taken as a pattern.
    name->SetFilterText(L"FILE1");
    EXPECT_TRUE(name->MatchesFilter(items[L"file10.txt"]));
    EXPECT_FALSE(name->MatchesFilter(items[L"file9.txt"]));
    name->SetFilterText(L"*.md");
    EXPECT_TRUE(name->MatchesFilter(items[L"e.md"]));
    EXPECT_EQ(1, column(COLUMN::CT_SIZE)->GetAlignment());
    // A type that does not exist gives an empty pointer, so a caller has to test the result.
    EXPECT_FALSE(SEEKWELL::CreateCustomListColumn(nullptr, COLUMN::ColumnType(42), false));
}

TEST(CustomListColumn, SettingsAreKeptThroughTheConfiguration)
{
    boost::shared_ptr<IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    auto size = SEEKWELL::CreateCustomListColumn(config, COLUMN::CT_SIZE, true);
    // Nothing is stored yet in the blank configuration, so the column starts at its default width.
    EXPECT_EQ(size->GetDefaultWidth(), size->GetWidth());
    size->SetWidth(123);
    size->SetPosition(4);
    size->SetVisible(false);
    size->SetSortAscending(true);
    // The setters change only this object as far as the test relies on them; the values are
    // expected in the configuration after this call.
    size->SaveSettings(config);
    // A second object of the same type, built from the same configuration, shows that the values
    // come from there and not from the first object.
    auto again = SEEKWELL::CreateCustomListColumn(config, COLUMN::CT_SIZE, true);
    EXPECT_EQ(123, again->GetWidth());
    EXPECT_EQ(4, again->GetPosition());
    EXPECT_FALSE(again->IsVisible());
    EXPECT_TRUE(again->GetSortAscending());
    // The stored direction is a choice of the user and must leave the column type's default as it
    // was.
    EXPECT_FALSE(again->GetSortAscendingDefault());
    auto other = SEEKWELL::CreateCustomListColumn(config, COLUMN::CT_NAME, true);
    EXPECT_EQ(other->GetDefaultWidth(), other->GetWidth()) << "each column has its own keys";
    boost::shared_ptr<ICustomListColumn> self;
    again->GetSharedPtr(&self);
    // Compares the addresses held: the object has to hand out itself, not a copy.
    EXPECT_EQ(again, self);
}
