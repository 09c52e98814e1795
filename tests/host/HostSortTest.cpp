// The host's sort over a million results: by each column, both ways, the same order as a plain stable sort with
// the column's own comparison (ties, letter case, digits by value, archive entries and equal folder texts of
// different folders among them); the second click that only turns the order round; cancelled sorts that leave
// the rows as they were; an order prepared for rows that changed before it was applied.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>
#include <thread>
#include <boost/make_shared.hpp>
#include "HostDocument.h"
#include "Linecraft.h"
#include "ResultItem.h"
#include "Settler.h"

using namespace HOST;
using INTERNAL_RESULT_LIST::ItemPtr;

namespace {

// Results with many equal keys in every column, made from a fixed seed.
std::vector<ItemPtr> MixedItems(size_t count, uint64_t seed)
{
    static const wchar_t* words[] = {L"Report",     L"report", L"REPORT", L"notes", L"Notes", L"\u00C4rger",
                                     L"\u00E4rger", L"draft",  L"x",      L"",      L"budget"};
    static const wchar_t* gaps[] = {L"", L"-", L"_", L" ", L"."};
    static const wchar_t* kinds[] = {L".txt", L".TXT", L".md", L".cpp", L"", L".log"};
    std::mt19937_64 random(seed);
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainer>> folders, archives;
    for (int f = 0; f < 3000; ++f) {
        // Folders whose texts differ in letter case only compare equal.
        wchar_t text[64];
        swprintf(text, 64, L"C:\\Data\\%ls\\%u", words[random() % 11], unsigned(random() % 700));
        folders.push_back(boost::make_shared<SEEKWELL::CResultContainer>(text, false, nullptr));
    }
    for (int a = 0; a < 50; ++a) {
        wchar_t text[64];
        swprintf(text, 64, L"C:\\Data\\%ls\\pack%u.zip", words[random() % 11], unsigned(a % 20));
        archives.push_back(boost::make_shared<SEEKWELL::CResultContainer>(text, true, nullptr));
    }
    std::vector<ItemPtr> items;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Numbers of any width, leading zeros among them.
        wchar_t number[16];
        swprintf(number, 16, L"%0*u", int(random() % 5), unsigned(random() % 3000));
        std::wstring name = std::wstring(words[random() % 11]) + gaps[random() % 5] + number + kinds[random() % 6];
        SEEKWELL::FoundItem found;
        boost::shared_ptr<INTERNAL_IFC::IContainer> container;
        if (random() % 50 == 0) {
            container = archives[random() % archives.size()];
            found.path = (LPCWSTR)container->GetLocationText();
            found.entry = (random() % 2 ? L"in\\Sub\\" : L"IN\\sub\\") + name;
        } else {
            container = folders[random() % folders.size()];
            found.path = std::wstring((LPCWSTR)container->GetLocationText()) + L"\\" + name;
        }
        found.size = random() % 5000;
        const uint64_t when = random() % 10 == 0 ? 0 : 132223104000000000ull + (random() % 40000) * 10000000ull;
        found.modified.dwLowDateTime = DWORD(when);
        found.modified.dwHighDateTime = DWORD(when >> 32);
        found.attributes = FILE_ATTRIBUTE_NORMAL;
        found.hits = random() % 20;
        items.push_back(boost::make_shared<SEEKWELL::CResultItem>(found, container, nullptr, random() % 3 != 0));
    }
    return items;
}

::testing::AssertionResult SameItems(const std::vector<ItemPtr>& expected, const std::vector<ItemPtr>& actual)
{
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i])
            return ::testing::AssertionFailure() << "row " << i << " differs";
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << actual.size() << " rows, expected " << expected.size();
    return ::testing::AssertionSuccess();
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

class HostSortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_document.reset(new CHostDocument(m_config));
    }
    std::vector<ItemPtr> Rows()
    {
        std::vector<ItemPtr> rows;
        m_document->GetResultList()->GetItems(&rows);
        return rows;
    }
    // As the grid sorts: the preparation (an action behind the progress dialog), then the order.
    HRESULT SortAsTheGridDoes(COLUMN::ColumnType type, bool ascending, INTERNAL_IFC::IWorkProgress* progress = nullptr)
    {
        const HRESULT hr = m_document->PrepareSort(type, progress);
        m_document->Sort(LINECRAFT::CreateSortOrder(hr == S_OK ? type : COLUMN::CT_NONE, ascending));
        return hr;
    }
    // The plain stable sort of the rows with the column's comparison.
    std::vector<ItemPtr> StableSorted(std::vector<ItemPtr> rows, COLUMN::ColumnType type, bool ascending)
    {
        boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> column;
        m_document->GetColumn(type, &column);
        std::stable_sort(rows.begin(), rows.end(), [&](const ItemPtr& a, const ItemPtr& b) {
            const int c = column->CompareItems(a, b);
            return ascending ? c < 0 : c > 0;
        });
        return rows;
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<CHostDocument> m_document;
};

} // namespace

TEST_F(HostSortTest, EachColumnOrdersAMillionRowsBothWaysAsAStableSortWithItsComparison)
{
    const std::vector<ItemPtr> items = MixedItems(1000000, 35);
    m_document->AddItems(items);
    struct Case {
        COLUMN::ColumnType type;
        bool ascending;
        std::vector<ItemPtr> expected;
    };
    std::vector<Case> cases;
    for (COLUMN::ColumnType type :
         {COLUMN::CT_NAME, COLUMN::CT_LOCATION, COLUMN::CT_SIZE, COLUMN::CT_MODIFIED, COLUMN::CT_HITS})
        for (bool ascending : {true, false})
            cases.push_back(Case{type, ascending, {}});
    // The plain sorts take a while each: side by side.
    std::vector<std::thread> oracles;
    for (Case& c : cases)
        oracles.emplace_back([&, pc = &c] { pc->expected = StableSorted(items, pc->type, pc->ascending); });
    for (std::thread& t : oracles)
        t.join();

    for (size_t i = 0; i < cases.size(); i += 2) {
        const Case& up = cases[i];
        const Case& down = cases[i + 1];
        SCOPED_TRACE(testing::Message() << "column " << int(up.type));
        // Each way from the order found.
        m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        ASSERT_TRUE(SameItems(items, Rows()));
        EXPECT_EQ(S_OK, SortAsTheGridDoes(up.type, true));
        EXPECT_TRUE(SameItems(up.expected, Rows())) << "ascending";
        m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        EXPECT_EQ(S_OK, SortAsTheGridDoes(down.type, false));
        EXPECT_TRUE(SameItems(down.expected, Rows())) << "descending";
        // The second click turns the order round without sorting again: a progress that would cancel any work
        // is not even asked.
        CCancelOnAsking cancelAtOnce(1);
        EXPECT_EQ(S_OK, SortAsTheGridDoes(up.type, true, &cancelAtOnce));
        EXPECT_TRUE(SameItems(up.expected, Rows())) << "turned round to ascending";
        EXPECT_EQ(S_OK, SortAsTheGridDoes(up.type, false, &cancelAtOnce));
        EXPECT_TRUE(SameItems(down.expected, Rows())) << "turned round to descending";
        // Sorted directly, without a preparation (as after a filter).
        m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        m_document->Sort(LINECRAFT::CreateSortOrder(up.type, false));
        EXPECT_TRUE(SameItems(down.expected, Rows())) << "sorted without a preparation";
    }
}

TEST_F(HostSortTest, EqualRowsKeepThePresentOrderAndTextColumnsSortAsTheirTexts)
{
    const std::vector<ItemPtr> items = MixedItems(20000, 7);
    m_document->AddItems(items);
    struct Case {
        COLUMN::ColumnType before, type;
        bool ascending;
    } cases[] = {
        {COLUMN::CT_SIZE, COLUMN::CT_NAME, true},     {COLUMN::CT_HITS, COLUMN::CT_LOCATION, false},
        {COLUMN::CT_NAME, COLUMN::CT_SIZE, false},    {COLUMN::CT_LOCATION, COLUMN::CT_MODIFIED, true},
        {COLUMN::CT_NONE, COLUMN::CT_TYPE, true},     {COLUMN::CT_SIZE, COLUMN::CT_TYPE, false},
        {COLUMN::CT_MODIFIED, COLUMN::CT_HITS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "by " << int(c.type) << " after " << int(c.before));
        m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
        if (c.before != COLUMN::CT_NONE)
            SortAsTheGridDoes(c.before, true);
        const std::vector<ItemPtr> expected = StableSorted(Rows(), c.type, c.ascending);
        EXPECT_EQ(S_OK, SortAsTheGridDoes(c.type, c.ascending));
        EXPECT_TRUE(SameItems(expected, Rows()));
    }
}

TEST_F(HostSortTest, ACancelledSortLeavesTheRowsAsTheyWere)
{
    m_document->AddItems(MixedItems(100000, 11));
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, false));
    const std::vector<ItemPtr> sorted = Rows();
    for (COLUMN::ColumnType type : {COLUMN::CT_NAME, COLUMN::CT_LOCATION, COLUMN::CT_MODIFIED, COLUMN::CT_TYPE}) {
        for (int asked : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "column " << int(type) << ", cancelled when asked " << asked);
            CCancelOnAsking cancel(asked);
            // The list then asks for the unsorted order: the rows stay as they were all the same.
            if (SortAsTheGridDoes(type, true, &cancel) == S_OK) {
                // Done before it was asked again: sorted by size once more, from the order found.
                m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
                m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, false));
                continue;
            }
            EXPECT_TRUE(SameItems(sorted, Rows()));
            boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
            m_document->GetSortOrder(&order);
            ASSERT_TRUE(order);
            EXPECT_FALSE(order->IsSorted());
            // Sorting by size again really sorts (the rows are not known to be in that order any more).
            m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, false));
            EXPECT_TRUE(SameItems(sorted, Rows()));
        }
    }
    // Asked for the unsorted order without a cancel: the rows as found.
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NONE, true));
    std::vector<ItemPtr> found = Rows();
    EXPECT_FALSE(SameItems(sorted, found));
    EXPECT_TRUE(SameItems(StableSorted(found, COLUMN::CT_SIZE, false), sorted));
}

TEST_F(HostSortTest, AnOrderPreparedForRowsThatChangedSinceIsMadeAgain)
{
    const std::vector<ItemPtr> items = MixedItems(30000, 5);
    m_document->AddItems(std::vector<ItemPtr>(items.begin(), items.begin() + 20000));
    ASSERT_EQ(S_OK, m_document->PrepareSort(COLUMN::CT_NAME, nullptr));
    // Results arrive between the preparation and the order.
    m_document->AddItems(std::vector<ItemPtr>(items.begin() + 20000, items.end()));
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, true));
    EXPECT_TRUE(SameItems(StableSorted(items, COLUMN::CT_NAME, true), Rows()));
    // New rows after a sort join at the end; the second click then sorts them in too.
    const std::vector<ItemPtr> more = MixedItems(500, 6);
    m_document->AddItems(more);
    std::vector<ItemPtr> all = items;
    all.insert(all.end(), more.begin(), more.end());
    ASSERT_EQ(S_OK, m_document->PrepareSort(COLUMN::CT_NAME, nullptr));
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, false));
    EXPECT_TRUE(SameItems(StableSorted(all, COLUMN::CT_NAME, false), Rows()));
}
