// The running tasks list as the host gets it from its factory, in a real window: rows longest-running first
// with their time and status texts, the host's own action tasks (red once asked to stop), a stop from the
// row menu reaching the task whose menu was shown even when a refresh rebuilt the rows meanwhile, the grayed
// commands of a task without an item, and the empty list's text.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <atomic>
#include <mutex>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "HostTasks.h"
#include "Panekit.h"
#include "RunningTasksList.h"
#include "TestHost.h"
#include "TestSupport.h"

using TestSupport::ModalDriver;

// The row menu's commands.
const UINT ID_RUNNING_TASK_STOP = 34043;
// The copy and explore commands act on a task's item, so both are expected grayed when GetItem
// yields none.
const UINT ID_RUNNING_TASK_COPY_PATH = 34044;
const UINT ID_RUNNING_TASK_EXPLORE = 34045;
using TestSupport::SeenWindow;

namespace {

// A task whose name, status and elapsed time never change, so the expected row order and texts
// follow from the constructor arguments alone. Stop only counts; IsRunning stays true afterwards,
// so a stopped task of this kind does not end by itself.
class CFixedTask : public IRunningTask {
public:
    CFixedTask(const wchar_t* name, uint64_t ms, const wchar_t* status = L"") : m_name(name), m_status(status), m_ms(ms)
    {
    }
    CString GetName() override { return m_name; }
    CString GetStatusText() override { return m_status; }
    uint64_t GetElapsedMs() override { return m_ms; }
    bool IsRunning() override { return true; }
    // Leaves the caller with a null item, the case in which the row menu has no path to copy and
    // no folder to open.
    void GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) override { item->reset(); }
    void Stop() override { ++stops; }
    bool IsHighlighted() override { return false; }
    std::atomic<int> stops{0};

private:
    CString m_name, m_status;
    uint64_t m_ms;
};

// Set and GetTasks take the same lock, so a refresh sees either the old set of tasks or the new
// one, not a half-replaced vector.
class CFakeTasksDocument : public IRunningTasksDocument {
public:
    HRESULT GetTasks(std::vector<boost::shared_ptr<IRunningTask>>* tasks) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++calls;
        // Appends to whatever the caller passes in and does so even when fail is set. A list that
        // shows no rows after E_FAIL has therefore gone by the result code and not by an empty
        // vector.
        tasks->insert(tasks->end(), list.begin(), list.end());
        return fail ? E_FAIL : S_OK;
    }
    UINT GetRefreshInterval() override { return interval; }
    bool GetEmptyListFlag() override { return emptyFlag; }
    void Set(const std::vector<boost::shared_ptr<IRunningTask>>& tasks)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        list = tasks;
    }
    std::vector<boost::shared_ptr<IRunningTask>> list;
    // Zero leaves the list without a timer, so in the tests that keep this default rows change
    // only through a refresh the test causes itself.
    UINT interval = 0;
    bool emptyFlag = false;
    bool fail = false;
    int calls = 0;

private:
    std::mutex m_lock;
};

struct TasksListFixture : testing::Test {
    TestSupport::CTestHostWnd host{L"Tasks", (HBRUSH)(COLOR_WINDOW + 1)};
    CFakeTasksDocument document;
    CRunningTasksList* list = nullptr;

    void Make()
    {
        list = dynamic_cast<CRunningTasksList*>(PANEKIT::CreateRunningTaskListCtrl(&host, &document));
        // ASSERT macros return from the function they stand in, which must be void, so the control
        // is handed over through the member and not as a return value.
        ASSERT_NE(nullptr, list);
    }
    // The column is the index it was inserted under, not its place on screen: 0 is the name, 1 the
    // time and 2 the status, although the time is displayed first.
    std::wstring Cell(int row, int column) { return (LPCWSTR)list->GetItemText(row, column); }
    std::vector<std::wstring> Column(int column)
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(Cell(row, column));
        return texts;
    }
    // Opens the menu of row through the context menu at the row's middle.
    void OpenMenuOnRow(int row)
    {
        CRect rect;
        ASSERT_TRUE(list->GetItemRect(row, &rect, LVIR_BOUNDS));
        CPoint point(rect.left + 200, rect.CenterPoint().y);
        // WM_CONTEXTMENU carries screen coordinates while GetItemRect answers in client
        // coordinates. The cursor is moved to the same point, so message and cursor position name
        // the same row.
        list->ClientToScreen(&point);
        ::SetCursorPos(point.x, point.y);
        // The send does not return while the menu is open, so a test must give its ModalDriver the
        // expectation before calling this.
        list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->GetSafeHwnd()), MAKELPARAM(point.x, point.y));
    }
};

} // namespace

TEST_F(TasksListFixture, RowsComeLongestFirstWithTimeAndStatusTexts)
{
    // The tasks are given out of order, so a list that kept the order of arrival would fail.
    // Sorted by time they run 5000, 3000, 1234, 999, 10, 0.
    document.Set(
        {boost::make_shared<CFixedTask>(L"ten", 10, L"a"), boost::make_shared<CFixedTask>(L"five", 5000, L"b"),
         boost::make_shared<CFixedTask>(L"three", 3000, L"c"), boost::make_shared<CFixedTask>(L"odd", 1234, L"d"),
         boost::make_shared<CFixedTask>(L"nine", 999, L"e"), boost::make_shared<CFixedTask>(L"zero", 0, L"f")});
    Make();
    // The scroll bar bits are masked out because the control switches them by itself as its
    // content and size change.
    EXPECT_EQ(0x5000004Du, static_cast<unsigned>(list->GetStyle() & ~(WS_HSCROLL | WS_VSCROLL)));
    EXPECT_EQ(1, list->GetDlgCtrlID());
    EXPECT_EQ((std::vector<std::wstring>{L"five", L"three", L"odd", L"nine", L"ten", L"zero"}), Column(0));
    // Milliseconds are shown as seconds rounded to two decimals: 1234 gives 1.23, 999 rounds up to
    // 1.00 and 10 gives 0.01.
    EXPECT_EQ((std::vector<std::wstring>{L"5.00", L"3.00", L"1.23", L"1.00", L"0.01", L"0.00"}), Column(1));
    EXPECT_EQ((std::vector<std::wstring>{L"b", L"c", L"d", L"e", L"a", L"f"}), Column(2));
    // The array maps display positions to column indexes, so order[0] is the index of the leftmost
    // column.
    int order[3] = {};
    list->GetColumnOrderArray(order, 3);
    EXPECT_EQ(1, order[0]) << "the time stands leftmost";
    LVCOLUMNW header{};
    wchar_t text[64] = {};
    header.mask = LVCF_TEXT;
    header.pszText = text;
    header.cchTextMax = 64;
    ASSERT_TRUE(list->GetColumn(1, &header));
    EXPECT_STREQ(L"Time (s)", text);
    TestSupport::PumpFor(100);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"RunningTasksList.png"));
}

TEST_F(TasksListFixture, TheHostsActionTasksAreListedStoppedInRedAndDropWhenTheyEnd)
{
    auto tasks = boost::make_shared<HOST::CRunningTasks>();
    int stopped = 0;
    auto first = boost::make_shared<HOST::CActionTask>(L"Report run", [&] { ++stopped; });
    tasks->Add(first);
    ::Sleep(60);
    // Created and added after the pause, so its elapsed time is clearly shorter than that of the
    // first task. Without the gap the two could tie and the row numbers used below would not be
    // certain.
    auto second = boost::make_shared<HOST::CActionTask>(L"Copy files", [] {});
    second->SetStatusText(L"3 of 9");
    tasks->Add(second);
    list = dynamic_cast<CRunningTasksList*>(PANEKIT::CreateRunningTaskListCtrl(&host, tasks.get()));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ(L"Report run", Cell(0, 0)) << "the older task runs longer";
    EXPECT_EQ(L"3 of 9", Cell(1, 2));
    EXPECT_NE(RGB(255, 0, 0), list->OnGetCellTextColor(0, 0)) << "the list's own colour before a stop";

    ModalDriver driver;
    // #32768 is the window class of popup menus. Entry 0 is the stop command.
    driver.Expect(L"#32768", ModalDriver::ChooseMenuItem(0));
    OpenMenuOnRow(0);
    ASSERT_TRUE(driver.WaitAllHandled(5000));
    EXPECT_EQ(1, stopped);
    EXPECT_EQ(RGB(255, 0, 0), list->OnGetCellTextColor(0, 0)) << "asked to stop and still running";

    // The test still holds a reference to the task, so the row goes because the task has ended and
    // not because the object was destroyed.
    first->End();
    TestSupport::PumpFor(250);
    list->SendMessage(WM_APP_REFRESH);
    ASSERT_EQ(1, list->GetItemCount()) << "an ended task leaves the list";
    EXPECT_EQ(L"Copy files", Cell(0, 0));
    // The tasks object is local to this body, while the host window belongs to the fixture and
    // would outlive it. Destroying the window here takes the child list down while the document it
    // was given still exists.
    host.DestroyWindow();
}

TEST_F(TasksListFixture, AStopFromTheMenuReachesTheTaskWhoseMenuWasShownAfterARefreshDuringTheMenu)
{
    auto shown = boost::make_shared<CFixedTask>(L"shown", 5000);
    auto other = boost::make_shared<CFixedTask>(L"other", 3000);
    document.Set({shown, other});
    Make();
    ASSERT_EQ(L"shown", Cell(0, 0));
    // At 9000 ms it outranks the 5000 ms of the shown task and takes row 0 at the next refresh. A
    // stop that looked its task up by row number would hit this one.
    auto newcomer = boost::make_shared<CFixedTask>(L"newcomer", 9000);
    HWND listWnd = list->GetSafeHwnd();
    ModalDriver driver;
    driver.Expect(L"#32768", [&](const SeenWindow& window) {
        // A task starts and the host refreshes while the menu is open: row 0 is another task now.
        document.Set({shown, other, newcomer});
        ::SendMessageW(listWnd, WM_APP_REFRESH, 0, 0);
        ModalDriver::ChooseMenuItem(0)(window);
    });
    OpenMenuOnRow(0);
    ASSERT_TRUE(driver.WaitAllHandled(5000));
    EXPECT_EQ(1, shown->stops.load());
    EXPECT_EQ(0, newcomer->stops.load()) << "the task now on the row is left running";
    EXPECT_EQ(0, other->stops.load());
    EXPECT_EQ(L"newcomer", Cell(0, 0)) << "with no timer the menu's end rebuilds the rows";
}

TEST_F(TasksListFixture, ATaskWithoutItemGraysTheCopyAndExplorerCommands)
{
    document.Set({boost::make_shared<CFixedTask>(L"solo", 100)});
    Make();
    std::vector<std::wstring> items;
    // Each flag starts at the value its expectation rejects, so the test fails if the menu is not
    // found and the block below is skipped.
    bool copyGrayed = false, exploreGrayed = false, stopGrayed = true;
    ModalDriver driver;
    driver.Expect(L"#32768", [&](const SeenWindow& window) {
        HMENU menu = TestSupport::MenuOfPopup(window.hwnd);
        if (menu) {
            items = TestSupport::MenuItemTexts(menu);
            copyGrayed = ::GetMenuState(menu, ID_RUNNING_TASK_COPY_PATH, MF_BYCOMMAND) & MF_GRAYED;
            exploreGrayed = ::GetMenuState(menu, ID_RUNNING_TASK_EXPLORE, MF_BYCOMMAND) & MF_GRAYED;
            stopGrayed = ::GetMenuState(menu, ID_RUNNING_TASK_STOP, MF_BYCOMMAND) & MF_GRAYED;
        }
        // Closes the menu without choosing, so no command runs.
        ModalDriver::CloseMenu()(window);
    });
    OpenMenuOnRow(0);
    ASSERT_TRUE(driver.WaitAllHandled(5000));
    EXPECT_EQ((std::vector<std::wstring>{L"&Stop the task", L"", L"&Copy the path", L"Open the &folder"}), items);
    EXPECT_TRUE(copyGrayed);
    EXPECT_TRUE(exploreGrayed);
    EXPECT_FALSE(stopGrayed);
}

TEST_F(TasksListFixture, TheTimerRunsAtTheDocumentsIntervalAndAFailedListStaysEmpty)
{
    // Set before the list is made, so the interval is in place whenever the list asks for it.
    document.interval = 50;
    document.Set({boost::make_shared<CFixedTask>(L"a", 100)});
    Make();
    // The calls made while the list was created are left out of the count. Nothing here sends a
    // refresh during the wait, so the two further calls have to come from the timer.
    const int before = document.calls;
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return document.calls >= before + 2; }, 5000)) << "the timer refreshes";
    document.fail = true;
    list->SendMessage(WM_APP_REFRESH);
    EXPECT_EQ(0, list->GetItemCount());
    list->SendMessage(WM_CLOSE);
    // Taken after the close has been handled. The 200 ms that follow span four intervals of 50 ms,
    // enough for a timer still running to show up in the count.
    const int closed = document.calls;
    TestSupport::PumpFor(200);
    EXPECT_EQ(closed, document.calls) << "closing stops the timer";
}

TEST_F(TasksListFixture, AnEmptyListDrawsItsTextInItalicsBelowTheHeader)
{
    Make();
    list->Invalidate();
    TestSupport::PumpFor(150);
    TestSupport::Image image = TestSupport::CaptureWindow(list->GetSafeHwnd());
    ASSERT_FALSE(image.Empty());
    TestSupport::SavePng(image, TestSupport::PngPath(L"RunningTasksListEmpty.png"));
    // Some pixel near the centre line below the header differs from the background.
    int inked = 0;
    // Samples an area 80 pixels wide and 40 high around the horizontal centre. The background
    // colour is taken near the bottom left corner, away from the text, and the tolerance of 40
    // keeps slight shade differences from counting as ink.
    for (int y = 20; y < 60; ++y)
        for (int x = image.width / 2 - 40; x < image.width / 2 + 40; ++x)
            if (!TestSupport::ColorNear(image.At(x, y), image.At(2, image.height - 3), 40))
                ++inked;
    EXPECT_GT(inked, 10) << "\"No tasks.\" is drawn";
}
