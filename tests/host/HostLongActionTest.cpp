// The host's long action, counting files behind the progress dialog, as a running task: listed in the tasks
// window with its progress text while it runs, and ended by a stop asked of the task as by the dialog's Cancel.
#include <gtest/gtest.h>
#include <afxcmn.h>
#include <afxwin.h>
#include <string>
#include "AppMessages.h"
#include "FileCountCommand.h"
#include "HostTasks.h"
#include "TaskWindows.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

struct CountWatch {
    HOST::CRunningTasks* tasks = nullptr;
    CWnd* window = nullptr; // the tasks window
    std::wstring name, status, rowName;
    bool stopped = false;
};
CountWatch* g_watch = nullptr;

// Runs inside the progress dialog's modal loop: once the count has said how far it is, read the row and stop.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_watch || g_watch->stopped)
        return;
    std::vector<boost::shared_ptr<IRunningTask>> listed;
    if (FAILED(g_watch->tasks->GetTasks(&listed)) || listed.size() != 1)
        return;
    const std::wstring status = (LPCWSTR)listed[0]->GetStatusText();
    if (status.empty())
        return;
    g_watch->name = (LPCWSTR)listed[0]->GetName();
    g_watch->status = status;
    g_watch->window->SendMessageToDescendants(WM_APP_REFRESH);
    if (auto* list = static_cast<CListCtrl*>(g_watch->window->GetWindow(GW_CHILD)))
        g_watch->rowName = (LPCWSTR)list->GetItemText(0, 0);
    listed[0]->Stop();
    g_watch->stopped = true;
}

} // namespace

TEST(HostLongAction, CountingFilesIsARunningTaskThatAStopEnds)
{
    TestSupport::CTestHostWnd host(L"Long action", (HBRUSH)(COLOR_WINDOW + 1));
    HOST::CRunningTasks tasks;
    CountWatch watch;
    watch.tasks = &tasks;
    watch.window = HOST::OpenRunningTasksWindow(&host, &tasks);
    ASSERT_NE(nullptr, watch.window);
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    g_watch = &watch;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, Watch);
    // With a picture asked for, the count waits halfway until the dialog is pictured: the task is seen running.
    const HOST::FileCount count =
        HOST::CountFiles(&host, windows, TestSupport::PngPath(L"HostCountingFiles.png"), &tasks);
    ::KillTimer(nullptr, timer);
    g_watch = nullptr;
    ASSERT_TRUE(watch.stopped) << "the count was listed with its progress";
    EXPECT_EQ(L"Counting files", watch.name);
    EXPECT_EQ(L"Counting files", watch.rowName) << "the tasks window lists it";
    EXPECT_NE(std::wstring::npos, watch.status.find(L" files: ")) << watch.status;
    EXPECT_EQ(S_FALSE, count.result) << "a stop ends the count as a cancel does";
    EXPECT_EQ(0, tasks.GetCount()) << "the ended count leaves the list";
    watch.window->DestroyWindow();
}
