// The list window over a grid that records what it gets: the host's private messages reach the grid, resets
// re-apply columns, sort mark and filter-row state, zoom steps are stored, the filter button toggles the filter
// row, the column options dialog applies its columns only after OK, and column drags while the window applies
// columns rewrite no positions.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPVisualManager.h>
#include "ColumnFixture.h"
#include "CustomListWnd.h"
#include "FileListDocument.h"
#include "ListWndFakeGrid.h"
#include "SemiButton.h"
#include "Settler.h"
#include "TestHost.h"
#include "TestSupport.h"

using namespace ColumnTest;
using ListWndTest::CFakeListGrid;
using ListWndTest::CSortOrder;
using TestSupport::ModalDriver;

namespace {

// The column options test ticks rows through this id, so it has to equal the id of the list view
// in that dialog.
const int IDC_COLUMN_OPTIONS_LIST = 3044;

// Gives the list window two separate blank stores, so a test can tell where something was written:
// the filter-row flag and the zoom step go to config, the columns are saved to listConfig.
class CTestContainer : public IFileListContainer {
public:
    CTestContainer()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        EXPECT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(listConfig));
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return config; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() override { return listConfig; }
    HWND GetMenuOwner(HWND suggested) override { return suggested; }
    bool CanModifyItems(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>&) override { return true; }
    HWND GetCommandWindow(WPARAM) override { return nullptr; }
    // Empties the caller's pointer, so it finds no search whatever it held before.
    void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search) override { search->reset(); }
    void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>&) override {}

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> listConfig;
};

// SetUp makes the list window without a grid, and a test calls Attach itself. That leaves room to
// preset the sort order, the filter-row state or the stored zoom, which are taken over while
// attaching.
class CListWndFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetForegroundWindow();
        // As the host's document does: a column is active while it is to be shown.
        columnMgr = boost::make_shared<CCustomListColumnMgr>([this](CCustomListColumnMgr::ColumnVector* out) {
            // This runs at each refresh of the manager, so a test shows a column by setting
            // visible alone; active follows at the next refresh.
            for (const auto& column : all)
                column->active = column->visible;
            // The columns go out in the order of the vector, where Hits stands before In Folder.
            // Their positions (3 and 2) decide the display order, so the two orders must not be
            // mixed up. The manager works on the same column objects, which is why tests can read
            // changed positions and saves from this vector.
            out->assign(all.begin(), all.end());
        });
        columnMgr->Refresh(nullptr, nullptr);
        // The object deletes itself when its window is destroyed, so nothing here deletes it.
        list = new CCustomListWnd;
        ASSERT_TRUE(list->Create(&host, columnMgr, &container));
    }
    void TearDown() override
    {
        // The list was given the address of the container, so its window goes while the fixture's
        // members still exist. A test may have destroyed the window already.
        if (list->GetSafeHwnd())
            list->DestroyWindow();
    }
    // The grid made under the list window and attached, as the factory does.
    void Attach()
    {
        // The grid answers for the document's state, so its fields are filled before
        // AttachListCtrl, which reads them. Changing the fixture's sortOrder or documentFilterBar
        // after this has no effect; later changes go to the grid's own fields.
        grid = new CFakeListGrid(columnMgr.get());
        grid->config = container.listConfig;
        grid->sortOrder = sortOrder;
        grid->documentFilterBar = documentFilterBar;
        ASSERT_TRUE(grid->Make(list));
        ASSERT_TRUE(list->AttachListCtrl(grid));
        // Handles messages still queued after attaching, before a test looks at the result.
        TestSupport::PumpFor(30);
    }
    HWND FilterButton() { return list->GetFilterButton()->GetSafeHwnd(); }
    // A few plain rows (name, size, folder), for the pictures.
    void AddRows()
    {
        const wchar_t* rows[][3] = {{L"report.txt", L"12 KB", L"C:\\samples\\docs"},
                                    {L"notes.md", L"3 KB", L"C:\\samples"},
                                    {L"budget.csv", L"48 KB", L"C:\\samples\\data"}};
        for (const auto& texts : rows) {
            CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
            for (int column = 0; column < 3; ++column)
                row->GetItem(column)->SetValue(_variant_t(texts[column]), FALSE);
            grid->AddRow(row, FALSE);
        }
        // The rows were added without a layout each, so this one pass places them all.
        grid->AdjustLayout();
    }
    // Pixels of the button as the screen shows it after the grid alone repainted, that differ from its top left
    // pixel (its image).
    int ButtonInkAfterGridPaint()
    {
        TestSupport::PumpFor(30);
        // RDW_UPDATENOW paints before the call returns, so the capture below shows the outcome of
        // this very paint.
        grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::GdiFlush();
        CRect rect;
        ::GetWindowRect(FilterButton(), &rect);
        // The screen is read instead of the button's own window, since only there would the grid's
        // header show if it covered the button. The rectangle is in screen coordinates to match.
        HDC screen = ::GetDC(nullptr);
        const TestSupport::Image image = TestSupport::CaptureDc(screen, rect);
        ::ReleaseDC(nullptr, screen);
        int ink = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!TestSupport::ColorNear(image.At(x, y), image.At(0, 0), 40))
                    ++ink;
        return ink;
    }
    void ClickFilterButton()
    {
        ::SendMessageW(FilterButton(), BM_CLICK, 0, 0);
        // The click also leads to a deferred focus change, which needs the message loop to run
        // before a test checks the focus.
        TestSupport::PumpFor(50);
    }
    double Scale() { return grid->GetScale(); }
    // The default is no step a test stores, so reading 12345 back means that nothing was written.
    int StoredZoom() { return container.config->GetInt(L"Window Settings", L"FileListFontZoom", 12345); }

    TestSupport::CTestHostWnd host{L"List window", ::GetSysColorBrush(COLOR_WINDOW)};
    // Name, Size and In Folder are shown (in that order of positions); Hits is available.
    std::vector<ColumnPtr> all = {MakeColumn(COLUMN::CT_NAME, L"Name", 0), MakeColumn(COLUMN::CT_SIZE, L"Size", 1),
                                  MakeColumn(COLUMN::CT_HITS, L"Hits", 3, false, false),
                                  MakeColumn(COLUMN::CT_LOCATION, L"In Folder", 2)};
    boost::shared_ptr<CCustomListColumnMgr> columnMgr;
    CTestContainer container;
    // Empty means unsorted. Set this and documentFilterBar before Attach, which copies both into
    // the grid.
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> sortOrder;
    bool documentFilterBar = false;
    CCustomListWnd* list = nullptr;
    CFakeListGrid* grid = nullptr;
};

} // namespace

TEST_F(CListWndFixture, CreatedAsAChildWithItsFilterButton)
{
    EXPECT_EQ(1000, list->GetDlgCtrlID());
    // The upper half is WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS and WS_CLIPCHILDREN (0x40 + 0x10 +
    // 0x04 + 0x02 = 0x56), so a border, a caption or scroll bars would fail here. The lower half
    // is masked out.
    EXPECT_EQ(0x56000000u, list->GetStyle() & 0xFFFF0000u);
    EXPECT_TRUE(list->GetExStyle() & WS_EX_COMPOSITED);
    EXPECT_EQ(L"FileListWnd", TestSupport::WindowText(list->GetSafeHwnd()));
    wchar_t className[64] = {};
    ::GetClassNameW(list->GetSafeHwnd(), className, 64);
    EXPECT_EQ(std::wstring(L"FileListWnd"), className);
    CRect hostClient, listRect;
    host.GetClientRect(&hostClient);
    list->GetClientRect(&listRect);
    EXPECT_EQ(hostClient.Size(), listRect.Size());

    ASSERT_NE(nullptr, list->GetFilterButton());
    EXPECT_EQ(3059, ::GetDlgCtrlID(FilterButton()));
    EXPECT_EQ(CString(L"Show or hide the filter row"), list->GetFilterButton()->GetTooltip());
    EXPECT_TRUE(list->GetFilterButton()->HasImage());
    EXPECT_TRUE(list->GetFilterButton()->IsCheckBox() ||
                (::GetWindowLongW(FilterButton(), GWL_STYLE) & BS_AUTOCHECKBOX));
}

TEST_F(CListWndFixture, BeforeAGridIsAttachedResetsAnswerOneAndNothingIsForwarded)
{
    // The resets and the layout message are handled by the window itself and answer 1 even with no
    // grid. A message that would only be passed on answers 0.
    EXPECT_EQ(1, list->SendMessage(WM_APP_LIST_RESET, 1, 0));
    EXPECT_EQ(1, list->SendMessage(WM_APP_RESULTS_RESET, 0, 0));
    EXPECT_EQ(1, list->SendMessage(WM_APP_LAYOUT_LIST_WND));
    EXPECT_EQ(0, list->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0));
    POINT position = {5, 5};
    EXPECT_FALSE(list->GetScrollPosition(&position));
    // Zoom commands without a grid do nothing and write nothing.
    list->SendMessage(WM_COMMAND, CCustomListWnd::kZoomInCommand, 0);
    EXPECT_EQ(12345, StoredZoom());
}

TEST_F(CListWndFixture, AttachAddsTheFillerLastAndShowsTheColumnsInPositionOrder)
{
    // A descending sort shows as the mark -1 in the grid, an ascending one as 1.
    sortOrder = boost::make_shared<CSortOrder>(COLUMN::CT_SIZE, false);
    documentFilterBar = true;
    Attach();
    EXPECT_EQ((std::vector<DWORD_PTR>{COLUMN::CT_NAME, COLUMN::CT_SIZE, COLUMN::CT_LOCATION, COLUMN::CT_FILLER}),
              grid->ColumnTypesInDisplayOrder());
    // The filler is the last grid column.
    EXPECT_EQ(static_cast<DWORD_PTR>(COLUMN::CT_FILLER), grid->GetColumnData(grid->GetColumnCount() - 1));
    EXPECT_EQ(-1, grid->GetColumnSortState(columnMgr->IndexOfId(COLUMN::CT_SIZE)));
    // The document's filter-row state, without moving the focus.
    ASSERT_FALSE(grid->filterBarCalls.empty());
    // The last call counts, as attaching may set the filter row more than once.
    EXPECT_TRUE(grid->filterBarCalls.back().show);
    EXPECT_FALSE(grid->filterBarCalls.back().focus);
    EXPECT_TRUE(list->IsFilterBarVisible());
    // Nothing was written: the state came from the document.
    EXPECT_FALSE(container.config->GetBool(L"Options", L"ShowFileListFilter", false));
    // The grid fills the window; the button sits in its top right corner as high as the header.
    CRect client, gridRect, button;
    list->GetClientRect(&client);
    grid->GetWindowRect(&gridRect);
    list->ScreenToClient(&gridRect);
    EXPECT_EQ(client, gridRect);
    ::GetWindowRect(FilterButton(), &button);
    list->ScreenToClient(&button);
    // The button lies over the right end of the grid's header, so its place and height follow the
    // window's right edge and the header.
    EXPECT_EQ(client.right, button.right);
    EXPECT_EQ(0, button.top);
    EXPECT_EQ(grid->GetHeaderHeight(), button.Height());
    EXPECT_GE(button.Width(), 16);
    // The grid's header does not paint over the button.
    EXPECT_GT(ButtonInkAfterGridPaint(), 150);
    // The check mark follows the document's state although nobody clicked.
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(FilterButton(), BM_GETCHECK, 0, 0));
    // The next window below the button is the grid. The two are overlapping siblings, so the
    // button has to stay above the grid or the header could cover it.
    EXPECT_EQ(grid->GetSafeHwnd(), ::GetWindow(FilterButton(), GW_HWNDNEXT));
}

// A list window whose object is deleted when its window goes (or never came).
class CCountedListWnd : public CCustomListWnd {
public:
    // Keeps only the address of the caller's counter, which must outlive the window because the
    // destructor writes to it.
    explicit CCountedListWnd(int* deleted) : deleted(deleted) {}
    ~CCountedListWnd() override { ++*deleted; }
    int* deleted;
};

TEST_F(CListWndFixture, AWindowThatCannotBeMadeReportsFalseAndTheObjectIsGone)
{
    int deleted = 0;
    // A child window without a parent cannot be made.
    auto* orphan = new CCountedListWnd(&deleted);
    // The failed Create has already deleted the object, so the pointer must not be used or deleted
    // afterwards.
    EXPECT_FALSE(orphan->Create(nullptr, columnMgr, &container));
    EXPECT_EQ(1, deleted);
    // A made window deletes its object when it is destroyed.
    auto* made = new CCountedListWnd(&deleted);
    ASSERT_TRUE(made->Create(&host, columnMgr, &container));
    made->DestroyWindow();
    // One deletion from the orphan and one from this window; a second delete of either object
    // would make it more.
    EXPECT_EQ(2, deleted);
}

TEST_F(CListWndFixture, AGridWithoutTheListInterfacesIsRefused)
{
    // A plain CWnd does not delete itself with its window. The refused window stays with the
    // caller, so the test destroys and deletes it.
    auto* plain = new CWnd;
    ASSERT_TRUE(plain->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), list, 34001));
    EXPECT_FALSE(list->AttachListCtrl(plain));
    plain->DestroyWindow();
    delete plain;
}

// The forwarded range is WM_APP + 100 to WM_APP + 249, both ends included, so the cases sit on
// each border and just outside it.
TEST_F(CListWndFixture, PrivateMessagesInTheRangeReachTheGridWithTheirResult)
{
    Attach();
    struct Case {
        UINT message;
        bool forwarded;
    };
    const Case cases[] = {
        {WM_APP + 99, false}, {WM_APP + 100, true},  {WM_APP_RESULTS_UPDATED, true}, {WM_APP_ROWS_CHANGED, true},
        {WM_APP + 249, true}, {WM_APP + 250, false}, {WM_APP + 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        grid->messages.clear();
        const LRESULT result = list->SendMessage(c.message, 17, 42);
        const auto got = grid->Received(c.message);
        if (c.forwarded) {
            ASSERT_EQ(1u, got.size());
            EXPECT_EQ(17u, got[0].wParam);
            EXPECT_EQ(42, got[0].lParam);
            // The fake grid answers 7000 plus the message's offset: WM_APP + 100 gives 7100 and
            // WM_APP + 249 gives 7249. Such a value can only come from the grid, which proves that
            // its result is handed back.
            EXPECT_EQ(static_cast<LRESULT>(7000 + (c.message - WM_APP)), result);
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(0, result);
        }
    }
    // Messages the window handles itself are not forwarded again.
    grid->messages.clear();
    EXPECT_EQ(1, list->SendMessage(WM_APP_LAYOUT_LIST_WND));
    EXPECT_EQ(1, list->SendMessage(WM_APP_COLUMNS_CHANGED));
    EXPECT_TRUE(grid->messages.empty());
    // The settings message is passed on with its arguments and answered 1.
    EXPECT_EQ(1, list->SendMessage(WM_APP_SETTINGS_CHANGED, 3, 4));
    ASSERT_EQ(1u, grid->Received(WM_APP_SETTINGS_CHANGED).size());
    EXPECT_EQ(3u, grid->Received(WM_APP_SETTINGS_CHANGED)[0].wParam);
}

TEST_F(CListWndFixture, CommandsRoutedToTheWindowReachTheGrid)
{
    Attach();
    // With no handler info given, OnCmdMsg runs the command instead of only looking for its
    // handler, hence the count of 1 below. An id that nobody handles comes back FALSE.
    EXPECT_TRUE(list->OnCmdMsg(CFakeListGrid::kGridCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(1, grid->gridCommands);
    EXPECT_FALSE(list->OnCmdMsg(32991, CN_COMMAND, nullptr, nullptr));
}

TEST_F(CListWndFixture, ResetsTakeTheDocumentsStateAndReachTheGrid)
{
    Attach();
    // Both messages run on the same attached grid. The filter-row state is flipped each time, so
    // one pass shows the row and the other hides it. Hits stays visible in the second pass, which
    // therefore also checks that a repeated reset adds no column twice.
    for (UINT message : {static_cast<UINT>(WM_APP_LIST_RESET), static_cast<UINT>(WM_APP_RESULTS_RESET)}) {
        SCOPED_TRACE(message);
        grid->messages.clear();
        grid->filterBarCalls.clear();
        grid->documentFilterBar = !grid->documentFilterBar;
        grid->sortOrder = boost::make_shared<CSortOrder>(COLUMN::CT_NAME, true);
        all[2]->visible = true; // Hits is shown from now on
        EXPECT_EQ(1, list->SendMessage(message, 5, 6));
        const auto got = grid->Received(message);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(5u, got[0].wParam);
        EXPECT_EQ(6, got[0].lParam);
        ASSERT_EQ(1u, grid->filterBarCalls.size());
        EXPECT_EQ(grid->documentFilterBar, grid->filterBarCalls[0].show);
        EXPECT_FALSE(grid->filterBarCalls[0].focus);
        EXPECT_EQ(grid->documentFilterBar, list->IsFilterBarVisible());
        EXPECT_EQ(1, grid->GetColumnSortState(columnMgr->IndexOfId(COLUMN::CT_NAME)));
        // Hits has position 3 and comes after In Folder, but still before the filler, which was in
        // the grid first.
        EXPECT_EQ((std::vector<DWORD_PTR>{COLUMN::CT_NAME, COLUMN::CT_SIZE, COLUMN::CT_LOCATION, COLUMN::CT_HITS,
                                          COLUMN::CT_FILLER}),
                  grid->ColumnTypesInDisplayOrder());
    }
    // Without a sort order every mark goes.
    grid->sortOrder.reset();
    // Compared as a difference, since earlier resets may have cleared marks too.
    const int cleared = grid->clearedSortMarks;
    list->SendMessage(WM_APP_LIST_RESET);
    EXPECT_EQ(cleared + 1, grid->clearedSortMarks);
    EXPECT_FALSE(container.config->GetBool(L"Options", L"ShowFileListFilter", false));
}

TEST_F(CListWndFixture, ZoomStepsAndTheStoredStep)
{
    Attach();
    // A fresh list: step 1.
    EXPECT_DOUBLE_EQ(1.1, Scale());
    list->SendMessage(WM_COMMAND, CCustomListWnd::kZoomOutCommand, 0);
    // A step is a tenth of the scale around 1.0: step 1 is 1.1, step 0 is 1.0 and step -1 is 0.9.
    EXPECT_DOUBLE_EQ(1.0, Scale());
    list->SendMessage(WM_COMMAND, CCustomListWnd::kZoomOutCommand, 0);
    EXPECT_DOUBLE_EQ(0.9, Scale());
    list->SendMessage(WM_COMMAND, CCustomListWnd::kZoomInCommand, 0);
    EXPECT_DOUBLE_EQ(1.0, Scale());
    // Each scale change of the grid (Ctrl+wheel, a command) is stored as a step.
    struct Case {
        double scale;
        int step;
    };
    // The step is (scale - 1) * 10, so 0.8 gives -2 and 2.5 gives 15. Step 0 must be stored like
    // the others and not be taken for "nothing stored".
    for (const Case& c : {Case{1.3, 3}, Case{0.8, -2}, Case{1.0, 0}, Case{2.5, 15}}) {
        SCOPED_TRACE(c.scale);
        grid->SetScale(c.scale);
        // The stored value may follow the scale change later, so messages are pumped for up to two
        // seconds.
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return StoredZoom() == c.step; }, 2000));
    }
}

TEST_F(CListWndFixture, CtrlWheelZoomsAndASettingChangeReadsTheStoredStep)
{
    Attach();
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(50, 50));
    EXPECT_DOUBLE_EQ(1.2, Scale());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return StoredZoom() == 2; }, 2000));
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), MAKELPARAM(50, 50));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return StoredZoom() == 1; }, 2000));
    // Another window stored a step: a setting change takes it.
    container.config->SetInt(L"Window Settings", L"FileListFontZoom", 4);
    list->SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_DOUBLE_EQ(1.4, Scale());
}

TEST_F(CListWndFixture, AStoredZoomIsAppliedOnAttach)
{
    // Must be stored before Attach, which reads it: 1 - 3 * 0.1 = 0.7 replaces the scale of 1.1
    // that a fresh list gets.
    container.config->SetInt(L"Window Settings", L"FileListFontZoom", -3);
    Attach();
    EXPECT_DOUBLE_EQ(0.7, Scale());
    // The library font reaches the grid.
    EXPECT_NE(0, grid->SendMessage(WM_GETFONT));
}

TEST(CustomListWndZoom, StepsAndScales)
{
    EXPECT_EQ(1, CCustomListWnd::ZoomStepOf(1.1));
    EXPECT_EQ(3, CCustomListWnd::ZoomStepOf(1.3));
    EXPECT_EQ(-2, CCustomListWnd::ZoomStepOf(0.8));
    // Half steps go away from zero: 1.05 is half a step up and gives 1, 0.95 is half a step down
    // and gives -1. Cutting off the fraction would give 0 for both.
    EXPECT_EQ(1, CCustomListWnd::ZoomStepOf(1.05));
    EXPECT_EQ(-1, CCustomListWnd::ZoomStepOf(0.95));
    EXPECT_DOUBLE_EQ(0.7, CCustomListWnd::ScaleOfZoomStep(-3));
    EXPECT_DOUBLE_EQ(1.1, CCustomListWnd::ScaleOfZoomStep(1));
}

TEST_F(CListWndFixture, TheFilterButtonShowsAndHidesTheFilterRow)
{
    Attach();
    AddRows();
    ASSERT_FALSE(list->IsFilterBarVisible());
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"ListWndFilterHidden.png"));
    // Drops what attaching recorded, so the counts below belong to the click alone.
    grid->messages.clear();
    grid->filterBarCalls.clear();

    ClickFilterButton();
    EXPECT_TRUE(list->IsFilterBarVisible());
    // The default is the opposite of the expected value here and in the check after hiding, so
    // both pass only if the click wrote the option.
    EXPECT_TRUE(container.config->GetBool(L"Options", L"ShowFileListFilter", false));
    ASSERT_EQ(1u, grid->filterBarCalls.size());
    EXPECT_TRUE(grid->filterBarCalls[0].show);
    // Unlike a state taken from the document, a click also asks for the focus, so that the user
    // can type at once.
    EXPECT_TRUE(grid->filterBarCalls[0].focus);
    const auto shown = grid->Received(WM_APP_SHOW_FILTER_BAR);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(1u, shown[0].wParam);
    EXPECT_EQ(0, shown[0].lParam);
    // The first filter box keeps the focus after the deferred focus.
    ASSERT_NE(nullptr, grid->GetFilterBarCtrl(0));
    EXPECT_EQ(grid->GetFilterBarCtrl(0)->GetSafeHwnd(), ::GetFocus());
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(FilterButton(), BM_GETCHECK, 0, 0));
    for (const wchar_t* c = L"re"; *c; ++c)
        grid->GetFilterBarCtrl(0)->SendMessage(WM_CHAR, *c, 1);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"ListWndFilterShown.png"));

    grid->messages.clear();
    ClickFilterButton();
    EXPECT_FALSE(list->IsFilterBarVisible());
    EXPECT_FALSE(container.config->GetBool(L"Options", L"ShowFileListFilter", true));
    const auto hidden = grid->Received(WM_APP_SHOW_FILTER_BAR);
    ASSERT_EQ(1u, hidden.size());
    EXPECT_EQ(0u, hidden[0].wParam);
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(FilterButton(), BM_GETCHECK, 0, 0));
}

// Showing the row and telling the grid are two steps: ShowFilterBar changes and stores the state,
// and the grid gets its message only with WM_APP_APPLY_FILTER_BAR. The focus goes to the grid
// here, not to a filter box as after a click.
TEST_F(CListWndFixture, ShowFilterBarStoresTheStateAndApplyingItTellsTheGrid)
{
    Attach();
    grid->messages.clear();
    list->ShowFilterBar(true);
    EXPECT_TRUE(list->IsFilterBarVisible());
    EXPECT_TRUE(container.config->GetBool(L"Options", L"ShowFileListFilter", false));
    EXPECT_EQ(grid->GetSafeHwnd(), ::GetFocus());
    EXPECT_TRUE(grid->Received(WM_APP_SHOW_FILTER_BAR).empty());
    EXPECT_EQ(1, list->SendMessage(WM_APP_APPLY_FILTER_BAR));
    ASSERT_EQ(1u, grid->Received(WM_APP_SHOW_FILTER_BAR).size());
    EXPECT_EQ(1u, grid->Received(WM_APP_SHOW_FILTER_BAR)[0].wParam);
    // The button's check mark is read only after queued messages have been handled.
    TestSupport::PumpFor(20);
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(FilterButton(), BM_GETCHECK, 0, 0));
}

TEST_F(CListWndFixture, ColumnOptionsCancelChangesNothingAndOkAddsColumnsBeforeTheFiller)
{
    Attach();
    const std::vector<DWORD_PTR> before = grid->ColumnTypesInDisplayOrder();
    ModalDriver cancel;
    // The dialog is modal, so the SendMessage below returns only once it has closed. What is to be
    // done in it must therefore be registered beforehand.
    cancel.ExpectDialog([](const TestSupport::SeenWindow& window) {
        // Row 3 is Hits, as the dialog lists the columns by position: Name, Size, In Folder, Hits.
        // Ticking it before Cancel catches a dialog that changes the columns straight away.
        ListView_SetCheckState(::GetDlgItem(window.hwnd, IDC_COLUMN_OPTIONS_LIST), 3, TRUE);
        ModalDriver::Press(IDCANCEL)(window);
    });
    grid->messages.clear();
    // The answer tells how the dialog ended: 0 for Cancel, 1 for OK.
    EXPECT_EQ(0, list->SendMessage(WM_APP_COLUMN_OPTIONS));
    ASSERT_TRUE(cancel.WaitAllHandled(10000));
    TestSupport::PumpFor(50);
    EXPECT_EQ(before, grid->ColumnTypesInDisplayOrder());
    EXPECT_TRUE(grid->Received(WM_APP_COLUMNS_CHANGED).empty());

    // Hits (listed last, after In Folder) is ticked.
    ModalDriver ok;
    ok.ExpectDialog([](const TestSupport::SeenWindow& window) {
        ListView_SetCheckState(::GetDlgItem(window.hwnd, IDC_COLUMN_OPTIONS_LIST), 3, TRUE);
        ModalDriver::Press(IDOK)(window);
    });
    EXPECT_EQ(1, list->SendMessage(WM_APP_COLUMN_OPTIONS));
    ASSERT_TRUE(ok.WaitAllHandled(10000));
    // The grid may hear of the new columns only after the dialog's message has returned, so the
    // test pumps until it does.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return !grid->Received(WM_APP_COLUMNS_CHANGED).empty(); }, 2000));
    EXPECT_EQ((std::vector<DWORD_PTR>{COLUMN::CT_NAME, COLUMN::CT_SIZE, COLUMN::CT_LOCATION, COLUMN::CT_HITS,
                                      COLUMN::CT_FILLER}),
              grid->ColumnTypesInDisplayOrder());
    // Checked by grid index as well as by display order: the new column has to be inserted in
    // front of the filler, not just shown there.
    EXPECT_EQ(static_cast<DWORD_PTR>(COLUMN::CT_FILLER), grid->GetColumnData(grid->GetColumnCount() - 1));
    EXPECT_EQ(0u, grid->Received(WM_APP_COLUMNS_CHANGED)[0].wParam);
}

TEST_F(CListWndFixture, ColumnDragsWhileColumnsAreAppliedAreIgnored)
{
    Attach();
    std::vector<int> positions;
    // Copied by value, because the window works on the same column objects and would change the
    // numbers to compare with.
    for (const auto& column : all)
        positions.push_back(column->position);
    // The grid reports a drag while the window inserts the newly shown column.
    all[2]->visible = true;
    // Inserting a column can look like a drag to the window. If it took such a report for the
    // user's, it would rewrite and save positions while the columns are only half in place.
    grid->dragWhileInserting = true;
    list->SendMessage(WM_APP_LIST_RESET);
    grid->dragWhileInserting = false;
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(positions[i], all[i]->position) << i;
    for (const auto& column : all)
        EXPECT_TRUE(column->savedTo.empty());

    // A drag of the user's: Name goes behind the filler; positions skip the filler and are saved.
    grid->UserDragsFirstColumnToTheEnd();
    // The display order is now Size, In Folder, Hits, filler, Name. Counting from 0, the filler
    // uses up 3 without storing it, so Name gets 4.
    EXPECT_EQ(4, all[0]->position); // Name, after the filler's place
    EXPECT_EQ(0, all[1]->position); // Size
    EXPECT_EQ(1, all[3]->position); // In Folder
    EXPECT_EQ(2, all[2]->position); // Hits
    ASSERT_FALSE(all[0]->savedTo.empty());
    EXPECT_EQ(container.listConfig.get(), all[0]->savedTo.back());
}

TEST_F(CListWndFixture, SortAndColumnMessagesGoToTheDocumentAndTheColumns)
{
    Attach();
    // The window does not sort; it passes the column's type on as a request, which the fake grid
    // records.
    EXPECT_EQ(1, list->SendMessage(WM_APP_SORT_BY_COLUMN, COLUMN::CT_SIZE));
    ASSERT_EQ(1u, grid->sortRequests.size());
    EXPECT_EQ(COLUMN::CT_SIZE, grid->sortRequests[0]);
    EXPECT_EQ(1, list->SendMessage(WM_APP_COLUMNS_CHANGED));
    // Every column is saved, the hidden Hits included, and into the list's own store.
    for (const auto& column : all)
        EXPECT_EQ(container.listConfig.get(), column->savedTo.back());
}

TEST_F(CListWndFixture, ScrollPositionIsRestoredByTheDifference)
{
    Attach();
    // Starting from -1 shows that both values are really filled in.
    POINT position = {-1, -1};
    ASSERT_TRUE(list->GetScrollPosition(&position));
    EXPECT_EQ(grid->GetScrollPos(SB_HORZ), position.x);
    EXPECT_EQ(grid->GetScrollPos(SB_VERT), position.y);
    // The target is absolute, but the grid is scrolled by the difference to where it stands. Going
    // from x to x + 30 and from y to y + 200 must give a single scroll of (30, 200).
    list->SetScrollPosition(CPoint(position.x + 30, position.y + 200));
    ASSERT_EQ(1u, grid->scrolls.size());
    EXPECT_EQ(CPoint(30, 200), grid->scrolls[0]);
}

TEST_F(CListWndFixture, FocusAndDeferredFocus)
{
    Attach();
    list->SetFocus();
    EXPECT_EQ(grid->GetSafeHwnd(), ::GetFocus());
    // Moves the focus out of the list first, so that only the deferred message can bring it to the
    // button.
    host.SetFocus();
    // The window to focus travels as a handle in lParam.
    EXPECT_EQ(1, list->SendMessage(WM_APP_DEFERRED_FOCUS, 0, reinterpret_cast<LPARAM>(FilterButton())));
    EXPECT_EQ(FilterButton(), ::GetFocus());
    // Coming back from a child of its own, the focus returns to that child.
    ::SendMessageW(list->GetSafeHwnd(), WM_SETFOCUS, reinterpret_cast<WPARAM>(FilterButton()), 0);
    // WM_SETFOCUS names the window that lost the focus in wParam. Without the check for a child of
    // its own, the list would hand the focus to the grid, as it does above.
    EXPECT_EQ(FilterButton(), ::GetFocus());
}

TEST_F(CListWndFixture, ChildBackgroundsAreErasedWithTheThemeBrush)
{
    Attach();
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 40);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept to be selected back before the cleanup, because a bitmap still
    // selected into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all40 = {0, 0, 40, 40};
    ::FillRect(dc, &all40, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The bitmap was filled with black first, so a pixel in the theme's colour can only come from
    // this message.
    EXPECT_EQ(TRUE, list->SendMessage(BCGM_ONERASECHILDCONTROLBACKGROUND, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(FilterButton())));
    LOGBRUSH brush = {};
    ::GetObjectW(CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr).GetSafeHandle(), sizeof(brush), &brush);
    EXPECT_TRUE(TestSupport::ColorNear(brush.lbColor, ::GetPixel(dc, 2, 2)));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    // The window reports its background as erased even without a DC: it paints nothing itself,
    // since the grid fills its client area.
    EXPECT_EQ(TRUE, list->SendMessage(WM_ERASEBKGND, 0, 0));
}
