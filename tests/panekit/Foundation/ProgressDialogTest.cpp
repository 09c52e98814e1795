// The action runner: the action on its own thread, the dialog only after the first second, progress and
// cancellation through the dialog, the results of each outcome and the log lines of each run.
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <stdexcept>
#include "ActionProgressDlg.h"
#include "CrashRpt.h"
#include "Settler.h"
#include "DialogTestUtil.h"
#include "TestSupport.h"
#include "res/resource.h"

using DialogTest::CLogCapture;
using TestSupport::ItemText;
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;
using TestSupport::WaitUntil;

namespace {
const long kStlError = static_cast<long>(0x80040604);

// Reports half the work, then runs until cancelled (at most 20 s) and goes on briefly after the cancel.
long HalfWayUntilCancelled(INTERNAL_IFC::IWorkProgress* progress)
{
    progress->SetProgress(50, 100, L"Half way");
    for (int i = 0; i < 2000 && !progress->IsCancelled(); ++i)
        Sleep(10);
    Sleep(300);
    return E_FAIL;
}

struct CRunner
{
    CRunner() : dialog(PANEKIT::CreateProgressDialog(nullptr)), runner(dynamic_cast<IWorkProgressDialog*>(dialog.get()))
    {
    }
    std::unique_ptr<CDialog> dialog;
    IWorkProgressDialog* runner;
};

// What the driver saw of the dialog while the long action ran.
struct CSeenProgress
{
    std::wstring status;
    int position = -1;
    bool marquee = false;
    std::wstring title;
    std::wstring cancelText;
    bool cancelEnabled = true;
    std::wstring statusAfterCancel;
};

ModalDriver::Action WatchThenCancel(CSeenProgress* seen, const wchar_t* pngName)
{
    return [seen, pngName](const SeenWindow& window) {
        HWND dialog = window.hwnd;
        WaitUntil([&] { return ItemText(dialog, IDC_ACTION_PROGRESS_STATUS).find(L"Half way") != std::wstring::npos; },
                  10000);
        HWND bar = GetDlgItem(dialog, IDC_ACTION_PROGRESS_BAR);
        seen->status = ItemText(dialog, IDC_ACTION_PROGRESS_STATUS);
        seen->position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
        seen->marquee = (GetWindowLongW(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
        seen->title = window.caption;
        if (pngName)
            TestSupport::SaveWindowPng(dialog, TestSupport::PngPath(pngName));
        ModalDriver::Press(IDCANCEL)(window);
        WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)); }, 10000);
        seen->cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
        seen->cancelText = ItemText(dialog, IDCANCEL);
        seen->statusAfterCancel = ItemText(dialog, IDC_ACTION_PROGRESS_STATUS);
    };
}
} // namespace

TEST(ProgressDialog, ShortActionFinishesWithoutADialog)
{
    CLogCapture log;
    CRunner run;
    ASSERT_NE(nullptr, run.runner);
    EXPECT_FALSE(run.runner->IsCancelled());
    ModalDriver driver(500);
    driver.ExpectDialog([](const SeenWindow&) {});
    bool ran = false;
    HRESULT hr = run.runner->DoAction(L"Quick", true, [&](INTERNAL_IFC::IWorkProgress*) {
        ran = true;
        return S_OK;
    });
    EXPECT_EQ(S_OK, hr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(0u, driver.HandledCount());
    EXPECT_EQ((std::vector<std::wstring>{L"Quick: Starting action", L"Quick: Action finished (0x0)"}),
              log->LinesStartingWith(L"Quick:"));
}

TEST(ProgressDialog, LongActionShowsProgressAndIsCancelledByItsButton)
{
    CLogCapture log;
    CRunner run;
    ModalDriver driver;
    CSeenProgress seen;
    driver.ExpectDialog(WatchThenCancel(&seen, L"ProgressDialogMidAction.png"));
    HRESULT hr = run.runner->DoAction(L"Counting files", true, HalfWayUntilCancelled);

    // Cancelled wins over the action's own failure code.
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_TRUE(run.runner->IsCancelled());
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_NE(std::wstring::npos, seen.status.find(L"Half way"));
    EXPECT_EQ(50, seen.position);
    EXPECT_FALSE(seen.marquee);
    EXPECT_EQ(L"Action: Counting files", seen.title);
    EXPECT_FALSE(seen.cancelEnabled);
    EXPECT_EQ(PANEKIT::GetLanguageText(356, L"?"), seen.cancelText);
    EXPECT_EQ(PANEKIT::GetLanguageText(357, L"?"), seen.statusAfterCancel);
    EXPECT_EQ((std::vector<std::wstring>{L"Counting files: Starting action", L"Counting files: Action cancelled"}),
              log->LinesStartingWith(L"Counting files:"));
}

TEST(ProgressDialog, IndeterminateBarStaysAMarquee)
{
    CRunner run;
    run.runner->SetIndeterminate(true);
    ModalDriver driver;
    CSeenProgress seen;
    driver.ExpectDialog(WatchThenCancel(&seen, nullptr));
    EXPECT_EQ(S_FALSE, run.runner->DoAction(L"Marquee", true, HalfWayUntilCancelled));
    EXPECT_TRUE(seen.marquee);
}

TEST(ProgressDialog, WithoutFirstWaitTheDialogClosesItselfWhenTheActionEnds)
{
    CRunner run;
    ModalDriver driver(2000);
    HRESULT hr = run.runner->DoAction(L"Shown at once", false, [](INTERNAL_IFC::IWorkProgress* progress) {
        progress->SetProgress(1, 2, L"Working");
        Sleep(200);
        return S_OK;
    });
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(0u, driver.UnexpectedCount());
}

// Each failing outcome: its result, the closing log line and an error entry in the log, never a message box.
struct FailureCase
{
    const wchar_t* name;
    std::function<long(INTERNAL_IFC::IWorkProgress*)> action;
    long expected;
};

class ProgressDialogFailure : public testing::TestWithParam<int>
{
};

std::vector<FailureCase> FailureCases()
{
    return {
        {L"Returns E_FAIL", [](INTERNAL_IFC::IWorkProgress*) { return static_cast<long>(E_FAIL); }, E_FAIL},
        {L"Returns E_ACCESSDENIED", [](INTERNAL_IFC::IWorkProgress*) { return static_cast<long>(E_ACCESSDENIED); },
         E_ACCESSDENIED},
        {L"Throws", [](INTERNAL_IFC::IWorkProgress*) -> long { throw std::runtime_error("no more files"); }, kStlError},
        {L"Empty", std::function<long(INTERNAL_IFC::IWorkProgress*)>(), kStlError},
    };
}

TEST_P(ProgressDialogFailure, GivesTheCodeAndLogsIt)
{
    FailureCase failure = FailureCases()[GetParam()];
    CLogCapture log;
    CRunner run;
    ModalDriver driver(500);
    EXPECT_EQ(failure.expected, run.runner->DoAction(failure.name, true, failure.action));
    EXPECT_EQ(0u, driver.UnexpectedCount());

    CString closing;
    closing.Format(L"%s: Action finished (0x%x)", failure.name, static_cast<unsigned>(failure.expected));
    std::wstring name = failure.name;
    EXPECT_EQ((std::vector<std::wstring>{name + L": Starting action", closing.GetString()}),
              log->LinesStartingWith(name + L":"));
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(failure.expected, log->Errors().back().m_hr);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ProgressDialogFailure, testing::Range(0, 4));

TEST(ProgressDialog, FailedActionNamesTheStepInTheLog)
{
    CLogCapture log;
    CRunner run;
    run.runner->DoAction(L"Step", true, [](INTERNAL_IFC::IWorkProgress*) { return static_cast<long>(E_FAIL); });
    ASSERT_EQ(1u, log->Errors().size());
    EXPECT_EQ(L"Executing action", log->Errors()[0].m_context);
}

// A runner whose dialog cannot be shown: the exception comes after the worker has started.
class CThrowingProgressDlg : public CActionProgressDlg
{
public:
    explicit CThrowingProgressDlg(CWnd* parent = nullptr) : CActionProgressDlg(parent) {}
    INT_PTR DoModal() override { throw std::runtime_error("the window could not be made"); }
};

// Regression: a failure after the worker started used to let DoAction return while the action still ran
// and used the caller's data. DoAction must return only after the worker has ended, whatever failed.
TEST(ProgressDialog, FailureAfterTheWorkerStartedWaitsForTheWorker)
{
    CLogCapture log;
    CThrowingProgressDlg dialog;
    std::atomic<bool> ended{false};
    HRESULT hr = dialog.DoAction(L"Interrupted", false, [&](INTERNAL_IFC::IWorkProgress* progress) {
        // Runs until told to stop (at most 20 s), then takes a while to finish.
        for (int i = 0; i < 2000 && !progress->IsCancelled(); ++i)
            Sleep(10);
        Sleep(200);
        ended = true;
        return S_OK;
    });
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(kStlError, hr);
    CString closing;
    closing.Format(L"Interrupted: Action error (0x%x)", static_cast<unsigned>(kStlError));
    EXPECT_EQ((std::vector<std::wstring>{L"Interrupted: Starting action", closing.GetString()}),
              log->LinesStartingWith(L"Interrupted:"));
}

TEST(ProgressDialog, EachRunHasAFreshProgress)
{
    CRunner run;
    ModalDriver driver;
    CSeenProgress seen;
    driver.ExpectDialog(WatchThenCancel(&seen, nullptr));
    EXPECT_EQ(S_FALSE, run.runner->DoAction(L"First", true, HalfWayUntilCancelled));
    EXPECT_TRUE(run.runner->IsCancelled());
    EXPECT_EQ(S_OK, run.runner->DoAction(L"Second", true, [](INTERNAL_IFC::IWorkProgress*) { return S_OK; }));
    EXPECT_FALSE(run.runner->IsCancelled());
}

TEST(ProgressDialog, CapturedRunGivesTheMouseBackAfterwards)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(&parent));
    IWorkProgressDialog* runner = dynamic_cast<IWorkProgressDialog*>(dialog.get());
    ModalDriver driver;
    CSeenProgress seen;
    driver.ExpectDialog(WatchThenCancel(&seen, nullptr));
    EXPECT_EQ(S_FALSE, runner->DoActionCaptured(L"Captured", true, HalfWayUntilCancelled));
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    dialog.reset();
    parent.DestroyWindow();
}

// Regression: a captured run whose modal loop threw kept the mouse captured by its parent.
TEST(ProgressDialog, ACapturedRunWhoseDialogFailsStillGivesTheMouseBack)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    {
        CThrowingProgressDlg dialog(&parent);
        HRESULT hr = dialog.DoActionCaptured(L"Captured failing", false, [](INTERNAL_IFC::IWorkProgress* progress) {
            for (int i = 0; i < 2000 && !progress->IsCancelled(); ++i)
                Sleep(10);
            return S_OK;
        });
        EXPECT_EQ(kStlError, hr);
    }
    EXPECT_EQ(nullptr, ::GetCapture());
    parent.DestroyWindow();
}

// Regression: DoAction called again on the same dialog while its run was under way (from the dialog's own
// modal loop) replaced the running action's progress and worker. The second call must be refused at once.
TEST(ProgressDialog, ASecondRunWhileOneIsUnderWayIsRefused)
{
    static CRunner* s_run = nullptr;
    static HRESULT s_nested = S_OK;
    static bool s_nestedRan = false;
    CRunner run;
    s_run = &run;
    s_nested = S_OK;
    s_nestedRan = false;
    ModalDriver driver;
    CSeenProgress seen;
    driver.ExpectDialog(WatchThenCancel(&seen, nullptr));
    // Fires on this thread once the dialog's modal loop pumps messages.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        s_nested = s_run->runner->DoAction(L"Nested", true, [](INTERNAL_IFC::IWorkProgress*) {
            s_nestedRan = true;
            return S_OK;
        });
    });
    ASSERT_NE(0u, timer);
    EXPECT_EQ(S_FALSE, run.runner->DoAction(L"Outer", true, HalfWayUntilCancelled));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_BUSY), s_nested);
    EXPECT_FALSE(s_nestedRan);
    EXPECT_NE(std::wstring::npos, seen.status.find(L"Half way"));
}

// The controls stand in the template in the order cancel button, bar, status text: the tab order.
TEST(ProgressDialog, ControlsStandInTheTemplatesOrder)
{
    CRunner run;
    ASSERT_TRUE(run.dialog->Create(IDD_ACTION_PROGRESS, nullptr));
    std::vector<int> ids;
    for (HWND child = ::GetWindow(run.dialog->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ids.push_back(::GetDlgCtrlID(child));
    EXPECT_EQ((std::vector<int>{IDCANCEL, IDC_ACTION_PROGRESS_BAR, IDC_ACTION_PROGRESS_STATUS}), ids);
    run.dialog->DestroyWindow();
}

// A worker's crash report goes to the profile's log folder as Settler names it.
TEST(ProgressDialog, CrashReportsGoToSettlersLogFolder)
{
    CRunner run;
    EXPECT_EQ(S_OK, run.runner->DoAction(L"Quick", true, [](INTERNAL_IFC::IWorkProgress*) { return S_OK; }));
    std::wstring folder;
    ASSERT_EQ(S_OK, SETTLER::GetLogFolder(folder));
    EXPECT_EQ(folder, std::wstring(crGetReportFolder()));
}
