// The host's shown rows over its found results: a filter gives the found order restricted to the matching
// items (also when the pass is split over threads), letter case folds beyond ASCII, items that arrive while
// filtered, rows found by item after filtering, sorting and removing, and a cancelled pass.
#include <gtest/gtest.h>
#include <algorithm>
#include <boost/make_shared.hpp>
#include "HostDocument.h"
#include "Linecraft.h"
#include "ResultItem.h"
#include "Settler.h"
#include "SyntheticResults.h"

using namespace HOST;
using INTERNAL_RESULT_LIST::ItemPtr;

namespace {

ItemPtr NamedItem(const std::wstring& name, uint64_t size = 1)
{
    static auto folder = boost::make_shared<SEEKWELL::CResultContainer>(L"C:\\Named", false, nullptr);
    SEEKWELL::FoundItem found;
    found.path = L"C:\\Named\\" + name;
    found.size = size;
    found.attributes = FILE_ATTRIBUTE_NORMAL;
    return boost::make_shared<SEEKWELL::CResultItem>(found, folder, nullptr, false);
}

CString NameOf(const ItemPtr& item)
{
    auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    return a ? a->GetName() : CString();
}

// Cancels when asked the n-th time.
class CCancelOnAsking : public INTERNAL_IFC::IWorkProgress {
public:
    explicit CCancelOnAsking(int n) : m_left(n) {}
    bool IsCancelled() override { return --m_left <= 0; }
    void SetProgress(int64_t, int64_t, const wchar_t*) override {}
    void Finish(const wchar_t*) override {}
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return {}; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return {};
    }

private:
    int m_left;
};

// Equal lists of items, or where they first differ.
::testing::AssertionResult SameItems(const std::vector<ItemPtr>& expected, const std::vector<ItemPtr>& actual)
{
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i])
            return ::testing::AssertionFailure() << "row " << i << " differs";
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << actual.size() << " rows, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

class ShownResultListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_document.reset(new CHostDocument(m_config));
        m_document->GetColumn(COLUMN::CT_NAME, &m_name);
        ASSERT_TRUE(m_name);
    }
    std::vector<ItemPtr> Rows()
    {
        std::vector<ItemPtr> rows;
        m_document->GetResultList()->GetItems(&rows);
        return rows;
    }
    // The items that the name column's own filter test keeps, in the given order.
    std::vector<ItemPtr> Kept(const std::vector<ItemPtr>& items)
    {
        std::vector<ItemPtr> kept;
        for (const ItemPtr& item : items)
            if (m_name->MatchesFilter(item))
                kept.push_back(item);
        return kept;
    }
    void Filter(const wchar_t* text)
    {
        m_name->SetFilterText(text);
        ASSERT_EQ(S_OK, m_document->ApplyFilter(true, nullptr));
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> m_name;
};

} // namespace

TEST_F(ShownResultListTest, AFilterKeepsTheFoundOrderRestrictedToTheMatchingItems)
{
    // Results over several of the blocks that the pass checks for a cancel between.
    const std::vector<ItemPtr> items = MakeSyntheticItems(0, 60000);
    m_document->AddItems(items);
    const wchar_t* filters[] = {L"invoice",      L"INVOICE-00",      L"0042",         L".PDF", L"*-00?1*.md",
                                L"report;notes", L"budget-0059999.", L"no such name", L""};
    for (const wchar_t* text : filters) {
        Filter(text);
        const std::vector<ItemPtr> expected = Kept(items);
        EXPECT_TRUE(SameItems(expected, Rows())) << (LPCWSTR)CString(text);
        EXPECT_EQ(60000, m_document->GetUnfilteredCount()) << text;
    }
    // Under a sort the filtered rows are the sorted rows restricted, equal sizes in the order found.
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, false));
    std::vector<ItemPtr> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ItemPtr& a, const ItemPtr& b) {
        return dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(a.get())->GetSize() >
               dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(b.get())->GetSize();
    });
    Filter(L"minutes");
    EXPECT_TRUE(SameItems(Kept(sorted), Rows()));
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
    EXPECT_TRUE(SameItems(Kept(items), Rows())) << "unsorted: the order found, the filter kept";
    Filter(L"");
    EXPECT_TRUE(SameItems(items, Rows()));
}

TEST_F(ShownResultListTest, LetterCaseFoldsBeyondAscii)
{
    const wchar_t* names[] = {L"\u00C4PFEL.txt",
                              L"\u00E4pfel.md",
                              L"apfel.txt",
                              L"\u03A9MEGA.log",
                              L"\u03C9mega.txt",
                              L"\u0414\u041E\u041C.txt",
                              L"\u0434\u043E\u043C.csv",
                              L"Stra\u00DFe.txt",
                              L"\u0130stanbul.txt",
                              L"istanbul.md",
                              L"\u212Aelvin.txt",
                              L"kelvin.md"};
    std::vector<ItemPtr> items;
    for (const wchar_t* n : names)
        items.push_back(NamedItem(n));
    m_document->AddItems(items);
    struct Case {
        const wchar_t* filter;
        std::vector<int> rows;
    } cases[] = {
        {L"\u00E4PFEL", {0, 1}},
        {L"\u00C4pfel", {0, 1}},
        {L"\u03C9MEGA", {3, 4}},
        {L"\u0434\u043E\u043C", {5, 6}},
        {L"\u0414\u041E\u041C.CSV", {6}},
        {L"STRASSE", {}},
        {L"stra\u00DF", {7}},
    };
    for (const Case& c : cases) {
        Filter(c.filter);
        std::vector<ItemPtr> expected;
        for (int row : c.rows)
            expected.push_back(items[size_t(row)]);
        EXPECT_TRUE(SameItems(expected, Rows())) << (LPCWSTR)CString(c.filter);
        EXPECT_TRUE(SameItems(Kept(items), Rows())) << "as the column's own test: " << (LPCWSTR)CString(c.filter);
    }
    // Letters that more than two characters fold to (a dotted capital I, the Kelvin sign): as the column's test.
    for (const wchar_t* filter : {L"istanbul", L"ISTANBUL", L"kelvin", L"KELVIN", L"\u0130stanbul", L"\u212Aelvin"}) {
        Filter(filter);
        EXPECT_FALSE(Rows().empty()) << (LPCWSTR)CString(filter);
        EXPECT_TRUE(SameItems(Kept(items), Rows())) << (LPCWSTR)CString(filter);
    }
}

TEST_F(ShownResultListTest, ItemsArrivingWhileFilteredJoinTheRowsOnlyWhenTheyMatch)
{
    m_document->AddItems({NamedItem(L"plan-a.txt"), NamedItem(L"notes.txt")});
    Filter(L"plan");
    m_document->AddItems({NamedItem(L"draft.txt"), NamedItem(L"plan-b.txt")});
    INTERNAL_RESULT_LIST::IResultList* rows = m_document->GetResultList();
    ASSERT_EQ(2, rows->GetCount());
    EXPECT_EQ(CString(L"plan-a.txt"), NameOf(rows->GetItem(0)));
    EXPECT_EQ(CString(L"plan-b.txt"), NameOf(rows->GetItem(1)));
    EXPECT_EQ(4, m_document->GetUnfilteredCount());
    Filter(L"");
    std::vector<CString> names;
    for (const ItemPtr& item : Rows())
        names.push_back(NameOf(item));
    EXPECT_EQ((std::vector<CString>{L"plan-a.txt", L"notes.txt", L"draft.txt", L"plan-b.txt"}), names)
        << "the filter cleared: every result where it was found";
}

TEST_F(ShownResultListTest, RowsAreFoundByItemAfterFilteringSortingAndRemoving)
{
    const std::vector<ItemPtr> items = MakeSyntheticItems(0, 3000);
    m_document->AddItems(items);
    INTERNAL_RESULT_LIST::IResultList* rows = m_document->GetResultList();
    auto checkEveryRow = [&](const char* when) {
        for (int row = 0; row < rows->GetCount(); ++row)
            ASSERT_EQ(row, rows->IndexOfItem(rows->GetItem(row).get())) << when << ", row " << row;
    };
    Filter(L"report");
    checkEveryRow("filtered");
    const std::vector<ItemPtr> shown = Rows();
    ItemPtr hidden;
    for (const ItemPtr& item : items)
        if (!m_name->MatchesFilter(item)) {
            hidden = item;
            break;
        }
    ASSERT_TRUE(hidden);
    EXPECT_EQ(-1, rows->IndexOf(hidden)) << "a found result that the filter hides has no row";
    EXPECT_FALSE(rows->Contains(hidden));

    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, true));
    checkEveryRow("sorted");
    // A subset's rows come in the subset's order; items without a row are left out.
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> subset = LINECRAFT::CreateResultList(true);
    subset->Add(shown[5]);
    subset->Add(hidden);
    subset->Add(shown[2]);
    std::vector<int> found;
    rows->FindIndices(subset.get(), &found);
    EXPECT_EQ((std::vector<int>{rows->IndexOf(shown[5]), rows->IndexOf(shown[2])}), found);

    // Removing a shown and a hidden result: both leave the results, the rest keep their rows by item. (The
    // document hands the list only the items whose files are gone; the list removes whatever it is given.)
    const ItemPtr gone = rows->GetItem(3);
    rows->RemoveItems({gone, hidden});
    EXPECT_EQ(2998, m_document->GetUnfilteredCount());
    EXPECT_EQ(int(shown.size()) - 1, rows->GetCount());
    EXPECT_EQ(-1, rows->IndexOf(gone));
    checkEveryRow("after removing");
    Filter(L"");
    EXPECT_EQ(2998, rows->GetCount());
    EXPECT_EQ(-1, rows->IndexOf(hidden)) << "a removed result does not come back with the filter cleared";
    checkEveryRow("filter cleared");
}

TEST_F(ShownResultListTest, ACancelledFilterLeavesTheRowsAsTheyWere)
{
    const std::vector<ItemPtr> items = MakeSyntheticItems(0, 50000);
    m_document->AddItems(items);
    Filter(L"invoice");
    const std::vector<ItemPtr> before = Rows();
    m_name->SetFilterText(L"draft");
    CCancelOnAsking cancel(2);
    EXPECT_EQ(S_FALSE, m_document->ApplyFilter(true, &cancel));
    EXPECT_TRUE(SameItems(before, Rows()));
}
