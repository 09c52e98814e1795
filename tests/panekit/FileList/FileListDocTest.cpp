// The file list document over a host's results: cells by kind, items by row, finding rows by text, sort and
// filter behind the progress dialog (also cancelled half way, and over a million synthetic rows).
#include <gtest/gtest.h>
#include <afxwin.h>
#include <commctrl.h>
#include <memory>
#include "DialogTestUtil.h"
#include "FileListDoc.h"
#include "FileListTestUtil.h"
#include "ResultFixture.h"
#include "TestSupport.h"

using namespace ResultFixture;
using FileListTest::CColumn;
using FileListTest::CRowSource;
using TestSupport::ModalDriver;

namespace {

// The document is given raw pointers to the host and the row source, so both must outlive it. The
// destructor body runs before the members are destroyed, which deletes the document while the two
// still exist.
struct CDocFixture
{
    CDocFixture() : doc(new CFileListDoc) { doc->SetHost(&host, nullptr, &rows); }
    ~CDocFixture() { delete doc; }
    // Reads the host's rows rather than the document's, since that is where a sort or filter
    // leaves its result. Each row must be a CItem, as the cast is not checked.
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        for (const ItemPtr& item : host.Rows())
            names.push_back(dynamic_cast<CItem*>(item.get())->name);
        return names;
    }
    CHostDocument host;
    CRowSource rows;
    CFileListDoc* doc;
};

// Builds one item per pair of name and size, in the given order and all in the same folder, so row
// numbers in a test match positions in its list.
std::vector<ItemPtr> NamedItems(const std::vector<std::pair<const wchar_t*, uint64_t>>& names,
                                const boost::shared_ptr<CContainer>& folder)
{
    std::vector<ItemPtr> items;
    for (const auto& entry : names)
        items.push_back(boost::make_shared<CItem>(folder, entry.first, entry.second));
    return items;
}

TEST(FileListDoc, CellKindsOtherThanTheThreeAreNotAnswered)
{
    CDocFixture f;
    auto column = boost::make_shared<CColumn>(COLUMN::CT_NAME);
    auto item = boost::make_shared<CItem>(boost::make_shared<CContainer>(L"C:\\", L"C:\\"), L"a");
    for (int kind : {0, 4, -1})
    {
        // The marker text shows that a refused kind leaves the caller's string alone instead of
        // clearing it.
        CString text = L"untouched";
        EXPECT_EQ(S_FALSE, f.doc->GetCellData(column.get(), item, kind, &text, nullptr)) << kind;
        EXPECT_EQ(L"untouched", text);
    }
    EXPECT_TRUE(f.rows.Calls().empty());

    // One string serves both calls, so the second check also shows that the full text replaces the
    // quick one.
    CString text;
    EXPECT_EQ(S_OK, f.doc->GetCellData(column.get(), item, 1, &text, nullptr));
    EXPECT_EQ(L"quick", text);
    EXPECT_EQ(S_OK, f.doc->GetCellData(column.get(), item, 2, &text, nullptr));
    EXPECT_EQ(L"full:1", text);
}

TEST(FileListDoc, ItemsByRowAndRowsByText)
{
    CDocFixture f;
    auto root = boost::make_shared<CContainer>(L"", L"");
    f.host.SetItems(NamedItems({{L"abcd", 0}, {L"x", 0}, {L"abc", 0}, {L"ABCe", 0}}, root));
    ItemPtr item;
    EXPECT_EQ(f.host.Rows()[2], f.doc->GetItem(item, 2));
    // Four rows make 3 the last valid index; 4 and -1 lie just outside on either side and give an
    // empty pointer, not an error.
    EXPECT_FALSE(f.doc->GetItem(item, 4));
    EXPECT_FALSE(f.doc->GetItem(item, -1));

    // The start row is itself examined: a prefix search from 0 finds "abcd" at 0, and one from 1
    // passes "x" and finds "abc" at 2. The whole-name search from 0 passes "abcd", which only
    // begins with the text.
    struct Case
    {
        UINT flags;
        int start;
        int expected;
    } cases[] = {
        {LVFI_STRING, 0, 2},                      // whole name, any case
        {LVFI_STRING, 3, -1},                     // not found after the start without wrap
        {LVFI_STRING | LVFI_WRAP, 3, 2},          // found again from the top
        {LVFI_PARTIAL, 0, 0},                     // a prefix
        {LVFI_PARTIAL, 1, 2},
        {LVFI_SUBSTRING, 3, 3},                   // also a prefix: "ABCe"
        {0, 0, -1},                               // no test, no search
    };
    for (const Case& c : cases)
    {
        LVFINDINFO find = {};
        find.flags = c.flags;
        find.psz = L"ABC";
        EXPECT_EQ(c.expected, f.doc->FindItem(c.start, &find)) << c.flags << " from " << c.start;
    }
    // Here the item's address is the search key and the text pointer stays null, so a match can
    // come only from comparing pointers.
    LVFINDINFO byItem = {};
    byItem.flags = LVFI_PARAM;
    byItem.lParam = reinterpret_cast<LPARAM>(f.host.Rows()[1].get());
    EXPECT_EQ(1, f.doc->FindItem(0, &byItem));
}

struct SortCase
{
    COLUMN::ColumnType type;
    bool ascending;
    std::vector<const wchar_t*> expected;
};

TEST(FileListDoc, SortsByNameSizeAndLocation)
{
    CDocFixture f;
    auto b = boost::make_shared<CContainer>(L"C:\\b\\", L"C:\\b\\");
    auto a = boost::make_shared<CContainer>(L"C:\\a\\", L"C:\\a\\");
    std::vector<ItemPtr> items = {boost::make_shared<CItem>(b, L"delta", 30), boost::make_shared<CItem>(a, L"Alpha", 10),
                                  boost::make_shared<CItem>(b, L"charlie", 5), boost::make_shared<CItem>(a, L"bravo", 40)};
    // Sizes 5, 10, 30, 40 give charlie, Alpha, delta, bravo. Rows in the same folder keep the
    // order they had before the sort, so delta stays ahead of charlie under b. CT_NONE gives the
    // order in which the items were set.
    const SortCase cases[] = {
        {COLUMN::CT_NAME, true, {L"Alpha", L"bravo", L"charlie", L"delta"}},
        {COLUMN::CT_NAME, false, {L"delta", L"charlie", L"bravo", L"Alpha"}},
        {COLUMN::CT_SIZE, true, {L"charlie", L"Alpha", L"delta", L"bravo"}},
        {COLUMN::CT_LOCATION, true, {L"Alpha", L"bravo", L"delta", L"charlie"}},
        {COLUMN::CT_NONE, true, {L"delta", L"Alpha", L"charlie", L"bravo"}},
    };
    for (const SortCase& c : cases)
    {
        // Each case starts from the original order because ties depend on it: after the size sort
        // charlie stands before delta, and the location sort would then keep them that way round.
        f.host.SetItems(items);
        ModalDriver driver(500);
        EXPECT_EQ(S_OK, f.doc->SortWithProgress(c.type, c.ascending));
        std::vector<CString> names = f.Names();
        // Stops here on a wrong count, because the loop below indexes the expected names by row.
        ASSERT_EQ(c.expected.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(CString(c.expected[i]), names[i]) << "type " << c.type << " row " << i;
        ASSERT_TRUE(f.host.sortOrder);
        EXPECT_EQ(c.type, f.host.sortOrder->GetColumnType());
        EXPECT_EQ(c.ascending, f.host.sortOrder->IsAscending());
        EXPECT_EQ(0u, driver.UnexpectedCount());
    }
}

TEST(FileListDoc, FilterKeepsTheMatchingRowsAndTurnsOff)
{
    CDocFixture f;
    auto folder = boost::make_shared<CContainer>(L"C:\\", L"C:\\");
    f.host.SetItems(NamedItems({{L"report.txt", 1}, {L"notes.md", 2}, {L"Old Report.doc", 3}}, folder));
    // Matches anywhere in the name and in any case, so "Old Report.doc" stays as well, and the
    // remaining rows keep their order.
    f.host.filterText = L"REPORT";
    ModalDriver driver(500);
    EXPECT_EQ(S_OK, f.doc->ApplyFilter(true));
    EXPECT_EQ((std::vector<CString>{L"report.txt", L"Old Report.doc"}), f.Names());
    // The filter text is still set; the false argument alone brings "notes.md" back.
    EXPECT_EQ(S_OK, f.doc->ApplyFilter(false));
    EXPECT_EQ(3u, f.Names().size());
}

// The host's step is slowed so that the progress dialog shows; its Cancel button stops the step half way.
TEST(FileListDoc, CancelledSortAndFilterLeaveTheRowsAsTheyWere)
{
    CDocFixture f;
    std::vector<ItemPtr> items = SyntheticItems(4000);
    f.host.SetItems(items);
    f.host.onCompare = [] { Sleep(1); };
    for (int step = 0; step < 2; ++step)
    {
        // A copy of the pointers, so the later comparison demands the same items in the same
        // order, not just equal names.
        std::vector<ItemPtr> before = f.host.Rows();
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        // The first pass sorts and the second filters. The lambda runs only in the second, so the
        // filter text is not set while the sort is being cancelled.
        HRESULT hr = step == 0 ? f.doc->SortWithProgress(COLUMN::CT_NAME, true) : [&] {
            f.host.filterText = L"_a";
            return f.doc->ApplyFilter(true);
        }();
        // Cancelling gives S_FALSE, which SUCCEEDED also accepts; a caller has to compare with
        // S_OK to know that the rows changed.
        EXPECT_EQ(S_FALSE, hr) << step;
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_TRUE(before == f.host.Rows()) << step;
    }
    // The host was asked to prepare the sort, but never to apply it.
    EXPECT_EQ(1, f.host.prepareCount);
    EXPECT_FALSE(f.host.sortOrder);
}

TEST(FileListDoc, FailedFilterIsReportedToTheLog)
{
    // The host's error code must come back to the caller unchanged and also leave a record in the
    // log.
    class CFailingHost : public CHostDocument
    {
    public:
        HRESULT ApplyFilter(bool, INTERNAL_IFC::IWorkProgress*) override { return E_ACCESSDENIED; }
    } host;
    DialogTest::CLogCapture log;
    std::unique_ptr<CFileListDoc> doc(new CFileListDoc);
    doc->SetHost(&host, nullptr, nullptr);
    ModalDriver driver(500);
    EXPECT_EQ(E_ACCESSDENIED, doc->ApplyFilter(true));
    // Other errors may be logged too, so one record with this context is enough.
    bool named = false;
    for (const CCP_Exception& record : log->Errors())
        named = named || record.m_context == L"Applying filter to doc";
    EXPECT_TRUE(named);
}

TEST(FileListDoc, AMillionSyntheticRows)
{
    CDocFixture f;
    f.host.SetItems(SyntheticItems(1000000));
    ModalDriver driver(2000);
    driver.ExpectDialog([](const TestSupport::SeenWindow&) {}); // a slow machine may show the dialog
    ASSERT_EQ(S_OK, f.doc->SortWithProgress(COLUMN::CT_NAME, true));
    std::vector<CString> names = f.Names();
    ASSERT_EQ(1000000u, names.size());
    // Comparing neighbours is enough to prove the whole order, and the assertion ends the test at
    // the first wrong pair instead of reporting up to a million.
    for (size_t i = 1; i < names.size(); ++i)
        ASSERT_LE(names[i - 1].CompareNoCase(names[i]), 0) << i;

    // Starts from the rows already sorted by name; equal sizes may stand in any order here, as
    // only the sizes are compared.
    ASSERT_EQ(S_OK, f.doc->SortWithProgress(COLUMN::CT_SIZE, false));
    std::vector<ItemPtr> rows = f.host.Rows();
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_GE(dynamic_cast<CItem*>(rows[i - 1].get())->size, dynamic_cast<CItem*>(rows[i].get())->size) << i;

    f.host.filterText = L"_q";
    ASSERT_EQ(S_OK, f.doc->ApplyFilter(true));
    names = f.Names();
    // The bounds are 25000 and 50000, both excluded, so a filter that keeps everything or nothing
    // fails before the names are looked at.
    EXPECT_GT(names.size(), 1000000u / 40);
    EXPECT_LT(names.size(), 1000000u / 20);
    for (const CString& name : names)
        ASSERT_GE(name.Find(L"_q"), 0);

    // Row numbers count the filtered rows: the last valid index is now the number of matches less
    // one, not 999999.
    ItemPtr last;
    EXPECT_EQ(f.host.Rows().back(), f.doc->GetItem(last, static_cast<int>(names.size()) - 1));
}

} // namespace
