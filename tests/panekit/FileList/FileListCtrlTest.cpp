// The file list grid over the host's document: cells through the virtual-mode callback, the filler column,
// columns inserted and removed before it, widths written back to the columns, rows rebuilt with the
// selection and the focus kept, sorting from the header, values from the column worker, the empty-list text.
#include <gtest/gtest.h>
#include "FileListGridFixture.h"

#include "AppMessages.h"
#include "ColumnWorkThread.h"
#include "FileListColumnLocation.h"
#include "FileListColumnName.h"
#include "Linecraft.h"
#include "SearchSession.h"
#include "TestTree.h"
#include <atlconv.h>
#include <atomic>
#include <functional>

using namespace GridFixture;

namespace {

// Presses and releases the left button at a client point of the grid, with the given keys held.
void ClickAt(CFileListCtrl* grid, CPoint point, std::initializer_list<BYTE> keys = {})
{
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE saved[256];
    memcpy(saved, state, sizeof(state));
    WPARAM flags = 0;
    for (BYTE key : keys) {
        state[key] |= 0x80;
        if (key == VK_SHIFT)
            flags |= MK_SHIFT;
        if (key == VK_CONTROL)
            flags |= MK_CONTROL;
    }
    ::SetKeyboardState(state);
    grid->SendMessage(WM_LBUTTONDOWN, flags | MK_LBUTTON, MAKELPARAM(point.x, point.y));
    grid->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
    ::SetKeyboardState(saved);
    TestSupport::PumpFor(0);
}

// The middle of a column's header part.
CPoint HeaderPoint(CFileListCtrl* grid, int column)
{
    CRect rect;
    EXPECT_TRUE(grid->GetColumnRect(column, rect));
    CRect header = grid->GetHeaderRect();
    return CPoint(rect.left + 10, header.CenterPoint().y);
}

std::vector<uint64_t> SizesOfRows(CListFixture& list, int count)
{
    std::vector<uint64_t> sizes;
    for (int i = 0; i < count; ++i) {
        auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Rows()->GetItem(i).get());
        sizes.push_back(attributes ? attributes->GetSize() : 0);
    }
    return sizes;
}

} // namespace

TEST(FileListCtrl, CellsComeFromTheDocumentThroughTheCallbackAndTheFillerStaysEmpty)
{
    CListFixture list(SyntheticResults(200));
    ASSERT_TRUE(list.created);
    CFileListCtrl* grid = list.grid;
    EXPECT_EQ(200, grid->GetRowCount());
    EXPECT_EQ(200, grid->GetItemCount());
    // The host's six columns, then the filler, which is the last grid column.
    EXPECT_EQ(7, grid->GetColumnCount());
    EXPECT_EQ(6, grid->GetFillerColumn());
    EXPECT_EQ((DWORD_PTR)CFileListCtrl::FillerColumnType, grid->GetColumnData(6));
    EXPECT_TRUE(grid->IsColumnAutoWidth(6));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((DWORD_PTR)list.columns->GetAt(i)->GetType(), grid->GetColumnData(i)) << i;

    HOST::SyntheticRow first = HOST::MakeSyntheticRow(0);
    EXPECT_EQ(first.name, list.CellText(0, COLUMN::CT_NAME));
    EXPECT_NE(std::wstring::npos, list.CellText(0, COLUMN::CT_LOCATION).find(first.folder.substr(3)));
    EXPECT_FALSE(list.CellText(0, COLUMN::CT_SIZE).empty());
    EXPECT_FALSE(list.CellText(0, COLUMN::CT_MODIFIED).empty());
    EXPECT_EQ(std::to_wstring(first.hits), list.CellText(0, COLUMN::CT_HITS));
    CBCGPGridItem* filler = grid->GetRow(0)->GetItem(6);
    ASSERT_NE(nullptr, filler);
    EXPECT_TRUE(filler->GetValue().vt == VT_EMPTY || CString(filler->GetValue().bstrVal).IsEmpty());

    // The cell classes of the name and location columns; the name cell has an image and the item as data.
    CBCGPGridRow* row = grid->GetRow(0);
    EXPECT_TRUE(row->IsKindOf(RUNTIME_CLASS(CFileListRow)));
    CBCGPGridItem* name = row->GetItem(list.GridColumnOf(COLUMN::CT_NAME));
    EXPECT_TRUE(name->IsKindOf(RUNTIME_CLASS(CFileListColumnName)));
    EXPECT_TRUE(row->GetItem(list.GridColumnOf(COLUMN::CT_LOCATION))->IsKindOf(RUNTIME_CLASS(CFileListColumnLocation)));
    EXPECT_GE(name->GetImage(), 0);
    EXPECT_EQ((DWORD_PTR)list.Rows()->GetItem(0).get(), name->GetData());
    // Size and hits are right-aligned, as their columns say.
    EXPECT_EQ(HDF_RIGHT, grid->GetColumnAlign(list.GridColumnOf(COLUMN::CT_SIZE)));
    EXPECT_EQ(HDF_LEFT, grid->GetColumnAlign(list.GridColumnOf(COLUMN::CT_NAME)));
    // New results with nothing selected: row 0 became selected.
    EXPECT_EQ(std::vector<int>{0}, list.SelectedRows());
}

TEST(FileListCtrl, LongCellTextsAreCutTo1023Characters)
{
    struct Case {
        int length;
        int shown;
        bool cut;
    } cases[] = {{1022, 1022, false}, {1023, 1023, false}, {1024, 1023, true}, {5000, 1023, true}};
    std::vector<ItemPtr> items;
    for (const Case& c : cases) {
        SEEKWELL::FoundItem found;
        found.path = L"C:\\Long\\" + std::wstring(c.length, L'n');
        items.push_back(boost::make_shared<SEEKWELL::CResultItem>(
            found, boost::make_shared<SEEKWELL::CResultContainer>(L"C:\\Long", false, nullptr), nullptr, false));
    }
    CListFixture list(items);
    for (size_t i = 0; i < items.size(); ++i) {
        CString text = list.grid->GetCellText(items[i], list.GridColumnOf(COLUMN::CT_NAME));
        EXPECT_EQ(cases[i].shown, text.GetLength()) << cases[i].length;
        EXPECT_EQ(cases[i].cut, text.Right(3) == L"...") << cases[i].length;
        EXPECT_EQ(cases[i].shown - (cases[i].cut ? 3 : 0), text.SpanIncluding(L"n").GetLength()) << cases[i].length;
    }
    // A column index without a column gives the empty text.
    EXPECT_TRUE(list.grid->GetCellText(items[0], 42).IsEmpty());
}

TEST(FileListCtrl, IndentIsReadOnceAndOutOfRangeValuesBecomeOne)
{
    struct Case {
        int value;
        int indent;
    } cases[] = {{0, 0}, {3, 3}, {50, 50}, {51, 1}, {-1, 1}, {100000, 1}};
    for (const Case& c : cases) {
        CListFixture list(
            SyntheticResults(3), CRect(0, 0, 400, 200), nullptr,
            [&c](INTERNAL_IFC::IConfigDataMgr* config) { config->SetInt(L"Options", L"IndentFileList", c.value); });
        EXPECT_EQ(c.indent, list.grid->GetIndent()) << c.value;
    }
    CListFixture list(SyntheticResults(3));
    EXPECT_EQ(1, list.grid->GetIndent());
}

TEST(FileListCtrl, ColumnsInsertedGoBeforeTheFillerAndRemovedOnesMoveItDown)
{
    CListFixture list(SyntheticResults(20));
    CFileListCtrl* grid = list.grid;
    ColumnTest::ColumnPtr extra = ColumnTest::MakeColumn((COLUMN::ColumnType)7, L"Extra", 7);
    ColumnTest::ColumnPtr second = ColumnTest::MakeColumn((COLUMN::ColumnType)8, L"Second", 8);

    // At the end means before the filler.
    EXPECT_EQ(6, grid->InsertColumn(second.get(), grid->GetFillerColumn()));
    EXPECT_EQ(7, grid->GetFillerColumn());
    EXPECT_EQ(2, grid->InsertColumn(extra.get(), 2));
    EXPECT_EQ(8, grid->GetFillerColumn());
    EXPECT_EQ(9, grid->GetColumnCount());
    EXPECT_EQ(L"Extra", grid->GetColumnName(2));
    EXPECT_EQ(7u, grid->GetColumnData(2));

    grid->DeleteColumn(extra.get());
    EXPECT_EQ(7, grid->GetFillerColumn());
    EXPECT_EQ(8, grid->GetColumnCount());
    grid->DeleteColumn(extra.get()); // no longer shown: nothing happens
    EXPECT_EQ(8, grid->GetColumnCount());
    EXPECT_EQ(7, grid->GetFillerColumn());
    grid->DeleteColumn(second.get());
    EXPECT_EQ(6, grid->GetFillerColumn());
    EXPECT_EQ((DWORD_PTR)CFileListCtrl::FillerColumnType, grid->GetColumnData(6));

    // Position -1 is the end of the columns, which is before the filler: the filler stays the last column.
    EXPECT_EQ(6, grid->InsertColumn(extra.get(), -1));
    EXPECT_EQ(7, grid->GetFillerColumn());
    EXPECT_EQ(8, grid->GetColumnCount());
    EXPECT_EQ(7u, grid->GetColumnData(6));
    EXPECT_EQ((DWORD_PTR)CFileListCtrl::FillerColumnType, grid->GetColumnData(7));
    grid->DeleteColumn(extra.get());
    EXPECT_EQ(6, grid->GetFillerColumn());

    // The filler itself goes too; then -1 is the very end.
    grid->DeleteColumn(list.filler.get());
    EXPECT_EQ(6, grid->GetColumnCount());
    EXPECT_EQ(-1, grid->GetFillerColumn());
    EXPECT_EQ(6, grid->InsertColumn(extra.get(), -1));
    EXPECT_EQ(7, grid->GetColumnCount());
}

// The host holds the selection; removing a column (the column options, the header menu) leaves it as it was,
// in the grid and in the host.
TEST(FileListCtrl, RemovingAColumnKeepsTheSelection)
{
    CListFixture list(SyntheticResults(30));
    CFileListCtrl* grid = list.grid;
    grid->SelectRange(2, 4);
    grid->SetCurSel(CBCGPGridItemID(8, -1), CBCGPGridCtrl::SM_ADD_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid->PublishSelection();
    ASSERT_EQ(4, list.host->GetSelectedCount());

    // As the list window applies a column taken out of the active ones.
    const int columns = grid->GetColumnCount();
    list.columns->GetAt(list.GridColumnOf(COLUMN::CT_SIZE))->SetActive(false);
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector added, removed;
    list.columns->Refresh(&added, &removed);
    ASSERT_EQ(1u, removed.size());
    grid->DeleteColumn(removed[0].get());
    ASSERT_EQ(columns - 1, grid->GetColumnCount());
    EXPECT_EQ((std::vector<int>{2, 3, 4, 8}), list.SelectedRows());
    EXPECT_EQ(4, grid->GetSelectedCount());
    EXPECT_TRUE(grid->IsRowSelected(3, TRUE)) << "still whole rows";
    EXPECT_EQ(4, list.host->GetSelectedCount());
    list.Pump();
    TestSupport::SaveWindowPng(grid->GetSafeHwnd(), TestSupport::PngPath(L"FileListColumnRemoved.png"));
}

TEST(FileListCtrl, WidthsChosenInTheHeaderAreWrittenBackUnscaled)
{
    CListFixture list(SyntheticResults(50));
    CFileListCtrl* grid = list.grid;
    const int size = list.GridColumnOf(COLUMN::CT_SIZE);
    INTERNAL_IFC::ICustomListColumn* column = list.columns->GetAt(size);

    ASSERT_TRUE(grid->SetHeaderItemWidth(size, 150));
    EXPECT_EQ(150, column->GetWidth());
    ASSERT_TRUE(grid->SetScale(2.0));
    ASSERT_TRUE(grid->SetHeaderItemWidth(size, 301));
    EXPECT_EQ(151, column->GetWidth()); // rounded up
    ASSERT_TRUE(grid->SetScale(1.0));

    // A divider double click measures every row's full value; the width is cached in the column and stored.
    const int name = list.GridColumnOf(COLUMN::CT_NAME);
    INTERNAL_IFC::ICustomListColumn* nameColumn = list.columns->GetAt(name);
    grid->OnHeaderDividerDblClick(name);
    const int measured = grid->GetColumnWidth(name);
    EXPECT_EQ(measured, nameColumn->GetWidth());
    EXPECT_EQ(measured, nameColumn->GetAutoWidth());
    CClientDC dc(grid);
    HGDIOBJ old = dc.SelectObject(grid->GetFont()->GetSafeHandle());
    int widest = 0;
    for (int i = 0; i < 50; ++i)
        widest = std::max(widest, (int)dc.GetTextExtent(list.NameOf(i).c_str()).cx);
    ::SelectObject(dc.GetSafeHdc(), old);
    EXPECT_GT(measured, widest);
    EXPECT_FALSE(grid->IsColumnAutoWidth(name));
    // A row-count change forgets the cached widths.
    list.host->AddItems(SyntheticResults(5, 1000));
    grid->SendMessage(WM_APP_ROWS_CHANGED);
    EXPECT_EQ(55, grid->GetRowCount());
    EXPECT_EQ(-1, nameColumn->GetAutoWidth());
}

TEST(FileListCtrl, NewResultsKeepTheSelectionAsRangesAndTheFocus)
{
    CListFixture list(SyntheticResults(100));
    CFileListCtrl* grid = list.grid;
    grid->SelectRange(3, 5);
    grid->SetCurSel(CBCGPGridItemID(9, -1), CBCGPGridCtrl::SM_ADD_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid->SetFocusedItem(4);
    grid->PublishSelection();
    ASSERT_EQ(4, list.host->GetSelectedCount());

    // New results arrive at the end: the grid grows, selection and focus stay.
    list.host->AddItems(SyntheticResults(50, 100));
    EXPECT_EQ(0, grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, (LPARAM)L"<nochange>"));
    EXPECT_EQ(150, grid->GetRowCount());
    EXPECT_EQ((std::vector<int>{3, 4, 5, 9}), list.SelectedRows());
    EXPECT_EQ(2, grid->GetSelectionCount()); // one range for 3-5, one for 9
    EXPECT_EQ(4, grid->GetSelectionMark());

    // A forced rebuild scrolled down keeps the scroll position too.
    grid->EnsureVisible(120);
    const int offset = grid->GetVertScrollOffset();
    ASSERT_GT(offset, 0);
    EXPECT_FALSE(grid->RefreshRows(true, true));
    EXPECT_EQ(offset, grid->GetVertScrollOffset());
    EXPECT_EQ((std::vector<int>{3, 4, 5, 9}), list.SelectedRows());
    EXPECT_EQ(4, grid->GetSelectionMark());
}

// After the rows are rebuilt from the host's selection, the selected count is that of the rows selected now,
// not the one counted before the rebuild.
TEST(FileListCtrl, SelectedCountFollowsTheRowsRebuiltFromTheHostsSelection)
{
    const struct {
        const char* name;
        std::function<void(CListFixture&)> rebuild;
    } cases[] = {
        {"new results",
         [](CListFixture& list) {
             list.host->AddItems(SyntheticResults(5, 100));
             list.grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, (LPARAM)L"<nochange>");
         }},
        {"forced refresh", [](CListFixture& list) { list.grid->RefreshRows(true, false); }},
        {"rows changed",
         [](CListFixture& list) {
             list.host->AddItems(SyntheticResults(3, 200));
             list.grid->SendMessage(WM_APP_ROWS_CHANGED);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CListFixture list(SyntheticResults(40));
        CFileListCtrl* grid = list.grid;
        grid->SelectItem(7);
        grid->PublishSelection();
        ASSERT_EQ(1, grid->GetSelectedCount());
        std::vector<INTERNAL_IFC::IContainerItem*> chosen;
        for (int row : {2, 3, 4, 11})
            chosen.push_back(list.Rows()->GetItem(row).get());
        list.host->SetSelectedItems(chosen);
        c.rebuild(list);
        EXPECT_EQ((std::vector<int>{2, 3, 4, 11}), list.SelectedRows());
        EXPECT_EQ(4, grid->GetSelectedCount());
    }
}

// The list window restores a scroll position by the difference through ScrollBy: the grid moves by it.
TEST(FileListCtrl, ScrollByMovesTheRowsAndColumnsByTheDistance)
{
    CListFixture list(SyntheticResults(3000));
    CFileListCtrl* grid = list.grid;
    grid->SetColumnWidth(list.GridColumnOf(COLUMN::CT_NAME), 1500);
    grid->AdjustLayout();
    const int h = grid->GetRowHeight();
    const struct {
        CPoint distance;
        int top, left;
    } steps[] = {{{0, 10 * h}, 10 * h, 0}, {{40, 2000 * h}, 2010 * h, 40}, {{-15, -2006 * h}, 4 * h, 25}};
    for (const auto& s : steps) {
        grid->ScrollBy(s.distance);
        EXPECT_EQ(s.top, grid->GetVertScrollOffset()) << s.distance.y;
        EXPECT_EQ(s.top, grid->GetScrollPos(SB_VERT));
        EXPECT_EQ(s.left, grid->GetHorzScrollOffset()) << s.distance.x;
    }
}

TEST(FileListCtrl, HeaderClicksSortShiftClickSortsByTheOtherColumnAndCtrlClickTurnsSortingOff)
{
    CListFixture list(SyntheticResults(300));
    CFileListCtrl* grid = list.grid;
    const int size = list.GridColumnOf(COLUMN::CT_SIZE);
    const int name = list.GridColumnOf(COLUMN::CT_NAME);

    // The first click uses the column's own first direction (descending for sizes).
    ClickAt(grid, HeaderPoint(grid, size));
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    grid->GetSortOrder(&order);
    ASSERT_TRUE(order);
    EXPECT_EQ(COLUMN::CT_SIZE, order->GetColumnType());
    EXPECT_FALSE(order->IsAscending());
    std::vector<uint64_t> sizes = SizesOfRows(list, 300);
    EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));
    EXPECT_EQ(-1, grid->GetColumnSortState(size));
    EXPECT_EQ(1, grid->GetSortColumnCount());
    // The rows show the new order.
    grid->EnsureVisible(0);
    list.Pump();
    EXPECT_EQ(list.NameOf(0), list.CellText(0, COLUMN::CT_NAME));

    // Again: the direction turns.
    ClickAt(grid, HeaderPoint(grid, size));
    grid->GetSortOrder(&order);
    EXPECT_TRUE(order->IsAscending());
    sizes = SizesOfRows(list, 300);
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_EQ(1, grid->GetColumnSortState(size));

    // Shift+click on another column: the document has one order, by that column; one mark in the header.
    ClickAt(grid, HeaderPoint(grid, name), {VK_SHIFT});
    grid->GetSortOrder(&order);
    EXPECT_EQ(COLUMN::CT_NAME, order->GetColumnType());
    EXPECT_TRUE(order->IsAscending());
    EXPECT_EQ(1, grid->GetSortColumnCount());
    EXPECT_EQ(1, grid->GetColumnSortState(name));
    EXPECT_EQ(0, grid->GetColumnSortState(size));
    grid->EnsureVisible(0);
    list.Pump();
    EXPECT_EQ(list.NameOf(0), list.CellText(0, COLUMN::CT_NAME));

    // Ctrl+click on the sorted column: unsorted, no marks, the rows as found.
    ClickAt(grid, HeaderPoint(grid, name), {VK_CONTROL});
    grid->GetSortOrder(&order);
    EXPECT_EQ(COLUMN::CT_NONE, order->GetColumnType());
    EXPECT_EQ(0, grid->GetSortColumnCount());
    EXPECT_EQ(HOST::MakeSyntheticRow(0).name, list.NameOf(0));
    // Ctrl+click on a column without a mark sorts by it.
    ClickAt(grid, HeaderPoint(grid, size), {VK_CONTROL});
    grid->GetSortOrder(&order);
    EXPECT_EQ(COLUMN::CT_SIZE, order->GetColumnType());

    // The filler's header does not sort.
    ClickAt(grid, HeaderPoint(grid, grid->GetFillerColumn()));
    grid->GetSortOrder(&order);
    EXPECT_EQ(COLUMN::CT_SIZE, order->GetColumnType());
}

namespace {

// A host whose sort preparation is cancelled by the user.
class CCancelledSortHost : public HOST::CHostDocument {
public:
    using HOST::CHostDocument::CHostDocument;
    HRESULT PrepareSort(COLUMN::ColumnType, INTERNAL_IFC::IWorkProgress*) override { return S_FALSE; }
};

} // namespace

TEST(FileListCtrl, ACancelledSortLeavesTheListUnsortedWithoutMarks)
{
    CListFixture list(
        SyntheticResults(100), CRect(0, 0, 620, 440),
        [](const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) { return new CCancelledSortHost(config); });
    CFileListCtrl* grid = list.grid;
    grid->SetSortColumn(list.GridColumnOf(COLUMN::CT_NAME), TRUE);
    CBCGPGridRow* before = grid->GetRow(0);
    ASSERT_NE(nullptr, before);
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    grid->SortByColumn(&order, COLUMN::CT_SIZE);
    ASSERT_TRUE(order);
    EXPECT_EQ(COLUMN::CT_NONE, order->GetColumnType());
    EXPECT_EQ(0, grid->GetSortColumnCount());
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> held;
    grid->GetSortOrder(&held);
    EXPECT_EQ(COLUMN::CT_NONE, held->GetColumnType());
    EXPECT_EQ(100, grid->GetRowCount());
    EXPECT_EQ(std::vector<int>{0}, list.SelectedRows());
}

TEST(FileListCtrl, AfterASortTheFirstSelectedItemIsInView)
{
    CListFixture list(SyntheticResults(2000));
    CFileListCtrl* grid = list.grid;
    ItemPtr chosen = list.Rows()->GetItem(0);
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    grid->SortByColumn(&order, COLUMN::CT_SIZE);
    const int row = list.Rows()->IndexOf(chosen);
    ASSERT_GT(row, grid->GetPageRows());
    EXPECT_EQ(std::vector<int>{row}, list.SelectedRows());
    const int first = grid->GetFirstVisibleRow();
    EXPECT_LE(first, row);
    EXPECT_LT(row, first + grid->GetPageRows() + 1);
}

namespace {

// A host whose hit counts are slow: "..." at first, the count once the worker computed it.
class CSlowHitsHost : public HOST::CHostDocument {
public:
    using HOST::CHostDocument::CHostDocument;
    bool IsValueReady(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr&, int) override
    {
        return column->GetType() != COLUMN::CT_HITS;
    }
    HRESULT GetCellData(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind, CString* text,
                        INTERNAL_IFC::IRunningStatus* status) override
    {
        if (column->GetType() == COLUMN::CT_HITS && kind == 1) {
            *text = L"...";
            return S_OK;
        }
        return HOST::CHostDocument::GetCellData(column, item, kind, text, status);
    }
};

} // namespace

TEST(FileListCtrl, SlowValuesFromTheWorkerReachTheVisibleCells)
{
    CListFixture list(
        SyntheticResults(500), CRect(0, 0, 620, 440),
        [](const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) { return new CSlowHitsHost(config); });
    CFileListCtrl* grid = list.grid;
    const int pageRows = grid->GetPageRows();
    ASSERT_GT(pageRows, 5);
    // Drawn first with the quick value; the worker's values arrive through WM_APP_COLUMN_VALUES_READY.
    auto allFull = [&] {
        for (int i = 0; i < pageRows; ++i) {
            if (list.CellText(i, COLUMN::CT_HITS) != std::to_wstring(HOST::MakeSyntheticRow(i).hits))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(TestSupport::PumpUntil(allFull, 10000));
    // The rows out of view were never asked for.
    EXPECT_EQ(nullptr, grid->GetRow(pageRows + 50));
}

namespace {

// The slow host over rows of its own, where one item may stand on two rows.
class COwnRowsHost : public CSlowHitsHost {
public:
    COwnRowsHost(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const std::vector<ItemPtr>& items)
        : CSlowHitsHost(config),
          rows(LINECRAFT::CreateResultList(false))
    {
        rows->AddItems(items);
    }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return rows.get(); }
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> rows;
};

} // namespace

// Worker values find their rows also when an item stands on two rows; a value for an item that has no row
// changes nothing.
TEST(FileListCtrl, WorkerValuesFindTheirRowsAndSkipItemsWithoutOne)
{
    std::vector<ItemPtr> items = SyntheticResults(30);
    items[12] = items[5];
    CListFixture list({}, CRect(0, 0, 620, 440), [&](const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) {
        return new COwnRowsHost(config, items);
    });
    CFileListCtrl* grid = list.grid;
    ASSERT_EQ(30, grid->GetRowCount());
    ASSERT_GT(grid->GetPageRows(), 13);
    auto hits = [](int i) { return std::to_wstring(HOST::MakeSyntheticRow(i).hits); };
    auto othersFull = [&] {
        for (int i = 0; i < 14; ++i)
            if (i != 12 && list.CellText(i, COLUMN::CT_HITS) != hits(i))
                return false;
        return true;
    };
    ASSERT_TRUE(TestSupport::PumpUntil(othersFull, 10000));

    // A value for an item on no row.
    const int column = list.GridColumnOf(COLUMN::CT_HITS);
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> hitsColumn;
    list.columns->GetAt(column)->GetSharedPtr(&hitsColumn);
    ItemPtr stranger = SyntheticResults(1, 500)[0];
    std::atomic<bool> computed{false};
    list.doc->GetWorker()->AddColumnCheck(stranger, hitsColumn, grid->GetSafeHwnd(),
                                          [&computed](const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>&,
                                                      const ItemPtr&, CString* text,
                                                      INTERNAL_IFC::IRunningStatus*) -> long {
                                              *text = L"999";
                                              computed = true;
                                              return S_OK;
                                          });
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return computed.load(); }, 5000));
    TestSupport::PumpFor(2 * CColumnWorkThread::kPostInterval);
    EXPECT_TRUE(othersFull());
    for (int i = 0; i < 14; ++i)
        EXPECT_NE(L"999", list.CellText(i, COLUMN::CT_HITS)) << i;
}

TEST(FileListCtrl, TheEmptyListShowsItsTextCentredAndNoChangeKeepsIt)
{
    CListFixture list({});
    CFileListCtrl* grid = list.grid;
    EXPECT_EQ(0, grid->GetRowCount());
    grid->SendMessage(WM_APP_SET_EMPTY_TEXT, 0, (LPARAM)L"No files were found");
    EXPECT_EQ(L"No files were found", grid->GetEmptyText());
    grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, (LPARAM)L"<nochange>");
    EXPECT_EQ(L"No files were found", grid->GetEmptyText());
    grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, (LPARAM)L"Searching...");
    EXPECT_EQ(L"Searching...", grid->GetEmptyText());
    grid->SendMessage(WM_APP_SET_EMPTY_TEXT, 0, (LPARAM)L"No files were found");
    list.Pump();

    TestSupport::Image image = TestSupport::CaptureWindow(grid->GetSafeHwnd());
    TestSupport::SavePng(image, TestSupport::PngPath(L"FileListEmptyText.png"));
    // Text pixels lie in the middle third, just below the header, and nowhere near the left or right edge.
    CRect rows = grid->GetListRect();
    const COLORREF back = grid->GetBkColor();
    auto inked = [&](int left, int right) {
        int count = 0;
        for (int y = rows.top; y < rows.top + 40; ++y)
            for (int x = left; x < right; ++x)
                if (image.At(x, y) != back)
                    ++count;
        return count;
    };
    const int third = rows.Width() / 3;
    EXPECT_GT(inked(third, 2 * third), 20);
    EXPECT_EQ(0, inked(0, 40));
    EXPECT_EQ(0, inked(rows.Width() - 40, rows.Width()));

    // A list reset clears the text when none is given.
    grid->SendMessage(WM_APP_LIST_RESET, 0, 0);
    EXPECT_TRUE(grid->GetEmptyText().IsEmpty());
}

namespace {

// Copies every file under from into the tree at the relative folder to (archives and binaries too).
void CopySamples(const std::wstring& from, TESTTREE::CTempTree& tree, const std::wstring& to)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != L"long")
                CopySamples(from + L"\\" + name, tree, to + L"\\" + name);
            continue;
        }
        tree.Folder(to);
        std::wstring target = tree.Root() + L"\\" + to + L"\\" + name;
        ::CopyFileW((from + L"\\" + name).c_str(), target.c_str(), FALSE);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

std::wstring SamplesFolder()
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\samples";
}

} // namespace

TEST(FileListCtrl, ScreenshotOfRealResultsSortedByFolder)
{
    // The samples copied into thirty project folders, searched for their contents as the host searches.
    TESTTREE::CTempTree tree(L"filelist-shot");
    const wchar_t* projects[] = {L"atlas", L"beacon", L"cobalt", L"delta", L"ember", L"falcon"};
    for (int i = 0; i < 30; ++i)
        CopySamples(SamplesFolder(), tree, std::wstring(projects[i % 6]) + L"\\release-" + std::to_wstring(i / 6 + 1));

    CListFixture list({}, CRect(0, 0, 1060, 560));
    list.window.SetWindowPos(nullptr, 0, 0, 1080, 600, SWP_NOMOVE | SWP_NOZORDER);
    CFileListCtrl* grid = list.grid;
    HOST::CSearchSession session(list.host);
    SEEKWELL::SearchOptions options;
    options.locations = tree.Root();
    options.text = L"e";
    options.ignoreCase = true;
    std::wstring error;
    ASSERT_TRUE(session.Start(options, list.config, error)) << std::string(CW2A(error.c_str()));
    session.Wait();
    grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
    ASSERT_GT(grid->GetRowCount(), 200);

    // Sorted by folder, each folder's files together; the rows of the second release of a project in view.
    ClickAt(grid, HeaderPoint(grid, list.GridColumnOf(COLUMN::CT_LOCATION)));
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    grid->GetSortOrder(&order);
    ASSERT_EQ(COLUMN::CT_LOCATION, order->GetColumnType());
    EXPECT_EQ(1, grid->GetColumnSortState(list.GridColumnOf(COLUMN::CT_LOCATION)));
    grid->EnsureVisible(grid->GetRowCount() - 1);
    grid->EnsureVisible(14);
    grid->SelectRange(17, 19);
    // The shell's icons come from the column worker.
    TestSupport::PumpFor(1500);
    list.Pump();
    EXPECT_TRUE(
        TestSupport::SaveWindowPng(list.window.GetSafeHwnd(), TestSupport::PngPath(L"FileListRealResults.png")));
    INTERNAL_IFC::ICustomListColumn* location = list.columns->FindById(COLUMN::CT_LOCATION);
    for (int row = 1; row < grid->GetRowCount(); ++row)
        ASSERT_LE(location->CompareItems(list.Rows()->GetItem(row - 1), list.Rows()->GetItem(row)), 0) << row;
}
