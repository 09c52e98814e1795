/*
 * Keeps at most one reports window open and turns a run seen in its document into a running task
 * and, at its end, a notice. OpenReportsWindow makes the window or brings the open one forward,
 * and s_open leads the other functions to its control. A timer compares the document's progress
 * object with the one remembered, so tasks start and end by polling. The picture functions drive
 * the same window by its form and commands, and pump messages between steps because painting and
 * the timer need the thread's queue. The task list and notices are plain pointers that must
 * outlive the window.
 */
#include "ReportsPane.h"

#include <afxpriv.h>
#include <BCGCBProInc.h>
#include <memory>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "HostDocument.h"
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "Panekit.h"
#include "PngFile.h"
#include "PumpMessages.h"
#include "ReportsContainerView.h"
#include "ReportsCtrl.h"
#include "ReportsDoc.h"
#include "ReportsSelection.h"
#include "SearchSession.h"
#include "TaskWindows.h"
#include "ToolWindow.h"

namespace {

const UINT_PTR kWatchTimer = 1;
// How far a task's status may lag behind the run, and how often the toolbar asks its states.
const UINT kWatchMs = 100;

// Ties the control's life to the window and watches the document's runs. A run is being watched
// exactly while m_task is set; m_run and m_taskName belong to that task.
class CReportsToolWnd : public HOST::CToolWindow {
public:
    CReportsToolWnd(HOST::CRunningTasks* tasks, HOST::CNotificationDoc* notices) : m_tasks(tasks), m_notices(notices) {}
    bool Make(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session)
    {
        if (!MakeToolWindow(owner, L"Reports", CRect(140, 90, 900, 620)))
            return false;
        // The control is a child of this window, so a failure here leaves a window that the caller
        // has to destroy.
        m_control = dynamic_cast<CReportsCtrl*>(PANEKIT::CreateReportsCtrl(this, application, session, true));
        if (!m_control)
            return false;
        SetTimer(kWatchTimer, kWatchMs, nullptr);
        return true;
    }
    CReportsCtrl* Control() const { return m_control; }
    // Set by OpenReportsWindow once Make has succeeded and cleared in PostNcDestroy, so a window
    // that failed halfway is never found through it.
    static CReportsToolWnd* s_open;

protected:
    // Null before Make has its control and again once OnDestroy has run.
    HWND FillingChild() const override { return m_control ? m_control->GetSafeHwnd() : nullptr; }
    void PostNcDestroy() override
    {
        // A window destroyed after a failed Make was never registered and must not clear the
        // entry.
        if (s_open == this)
            s_open = nullptr;
        CToolWindow::PostNcDestroy();
    }
    afx_msg void OnDestroy()
    {
        // The timer stops first, so no later tick starts a task for a window that is going.
        KillTimer(kWatchTimer);
        // A run still watched at this point would otherwise stay in the task list with nobody left
        // to remove it. Without one the call does nothing.
        EndTask(L"Stopped");
        // The control's window goes with this one and deletes its object itself.
        m_control = nullptr;
        CToolWindow::OnDestroy();
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        if (id != kWatchTimer) {
            CToolWindow::OnTimer(id);
            return;
        }
        // An owned tool window is not among the main window's descendants: its toolbar asks its states here.
        SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        WatchRun();
    }
    DECLARE_MESSAGE_MAP()

private:
    // A run of the document is a task from its start until its end was shown.
    void WatchRun()
    {
        CReportsDoc* doc = m_control ? m_control->GetReportsDocument() : nullptr;
        if (!doc)
            return;
        // A reference into the document: it shows whichever run is current at this tick, not the
        // one being watched.
        const boost::shared_ptr<CActionProgress>& progress = doc->GetProgress();
        // Ends the watched task when its run is over or when another has taken its place. In the
        // second case the block below starts a task for the new run in the same tick.
        if (m_task && (m_run != progress || !doc->IsRunning())) {
            // Read before EndTask, which lets go of m_run.
            const bool cancelled = m_run && m_run->IsCancelled();
            EndTask(cancelled ? L"Stopped" : (doc->GetRunResult() == S_OK ? L"Finished" : L"Failed"));
        }
        if (!m_task && progress && doc->IsRunning()) {
            m_run = progress;
            const CString name =
                L"Report \"" + (doc->m_reportInUse ? doc->m_reportInUse->GetName() : CString()) + L"\"";
            // The callback needs its own shared pointer; capturing the reference would tie it to
            // the document's member.
            boost::shared_ptr<CActionProgress> run = progress;
            m_task.reset(new HOST::CActionTask(name, [run] { run->Cancel(); }));
            m_task->SetStatusText(L"Making the report");
            // Kept for the notice, because another report may be chosen in the document by the
            // time this one ends.
            m_taskName = name;
            if (m_tasks)
                m_tasks->Add(m_task);
        }
        if (m_task && m_run) {
            CString text;
            // Gives the percentage and fills in the step's text. With 40 and no text the task
            // reads "Making the report (40 %)".
            const int percent = m_run->GetStatus(&text);
            CString status;
            status.Format(L"%s (%d %%)", text.IsEmpty() ? L"Making the report" : text.GetString(), percent);
            m_task->SetStatusText(status);
        }
    }
    // Closes the watched task and leaves its notice. The status is compared as text, so callers
    // pass exactly Finished, Stopped or Failed: the first two have their own sentence and Failed
    // takes the remaining one.
    void EndTask(const wchar_t* status)
    {
        // Makes a second call harmless, as when the window closes after the run's end was already
        // shown.
        if (!m_task)
            return;
        m_task->End();
        if (m_tasks)
            m_tasks->Remove(m_task.get());
        if (m_notices) {
            const CString what =
                wcscmp(status, L"Finished") == 0
                    ? L"The report was made."
                    : (wcscmp(status, L"Stopped") == 0 ? L"The report was stopped before it was complete."
                                                       : L"The report could not be made.");
            // Only a failure is filed under 4; a finished and a stopped run both go under 1.
            m_notices->AddNotice(wcscmp(status, L"Failed") == 0 ? 4 : 1, m_taskName, status, what);
        }
        // Cleared last, since the lines above still use the task. From here the next tick may take
        // up a new run.
        m_task.reset();
        m_run.reset();
    }

    HOST::CRunningTasks* m_tasks;
    HOST::CNotificationDoc* m_notices;
    CReportsCtrl* m_control = nullptr;
    boost::shared_ptr<HOST::CActionTask> m_task;
    boost::shared_ptr<CActionProgress> m_run;
    CString m_taskName;
};

CReportsToolWnd* CReportsToolWnd::s_open = nullptr;

BEGIN_MESSAGE_MAP(CReportsToolWnd, HOST::CToolWindow)
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Chooses report, style and format in the form of the open window, as the user's picks would, and waits a
// bounded while for the run's end to be shown.
bool ChooseReport(CReportsCtrl* control, int reportId, int styleId, int formatId, DWORD waitMs)
{
    CReportsSelection* form = control ? control->GetSelectionForm() : nullptr;
    CReportsDoc* doc = control ? control->GetReportsDocument() : nullptr;
    if (!form || !doc)
        return false;
    CCustomComboBox& reports = form->GetReportCombo();
    // Items are matched by the report's id, not by their place in the list; an item without a
    // report is passed over.
    for (int i = 0; i < reports.GetCount(); ++i) {
        auto* report = static_cast<IReport*>(reports.GetItemDataPtr(i));
        if (report && report->GetId() == reportId) {
            // SetCurSel sends no selection change to the form, so the style and format lists are
            // filled by hand for the new report.
            reports.SetCurSel(i);
            form->FillStyleFormatList(report, styleId, formatId);
            break;
        }
    }
    // The form reads the choice of items too, so the first entry is set before the selection is
    // applied.
    form->GetItemsCombo().SetCurSel(0);
    if (FAILED(form->ApplySelection()))
        return false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms. A waitMs of 0 skips the loop and returns while the run goes on. True tells that
    // the selection was applied, even if the wait ran out.
    const DWORD start = ::GetTickCount();
    while (waitMs && doc->IsRunning() && ::GetTickCount() - start < waitMs)
        HOST::PumpMessagesFor(50);
    return true;
}

void SwitchTheme(CWnd* owner, unsigned int command)
{
    // Sent, not posted, so the command has been handled before the pause that lets the windows
    // repaint.
    owner->SendMessage(WM_COMMAND, command, 0);
    HOST::PumpMessagesFor(300);
}

bool PictureWindow(CWnd* window, const std::wstring& path)
{
    // RDW_UPDATENOW paints the window and its children before the call returns; the pumping after
    // it serves what they have posted to themselves.
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HOST::PumpMessagesFor(100);
    return HOST::SaveWindowAsPng(window->GetSafeHwnd(), path);
}

// The options dialog is modal: a thread timer pictures it from inside its loop and cancels it.
std::wstring g_dialogPicture;
bool g_dialogSaved = false;
void CALLBACK PictureOptionsDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    // Found by the system's dialog class and its title. While it is not up yet the timer stays
    // alive and looks again at the next tick.
    HWND dialog = ::FindWindowW(L"#32770", L"Report Options");
    if (!dialog)
        return;
    ::KillTimer(nullptr, id);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Saved while the dialog still stands: the cancel is only posted and takes effect after this
    // callback has returned.
    g_dialogSaved = HOST::SaveWindowAsPng(dialog, g_dialogPicture);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

namespace HOST {

CWnd* OpenReportsWindow(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                        CRunningTasks* tasks, CNotificationDoc* notices)
{
    // The arguments of this call are not used for an open window, which keeps the application,
    // session, tasks and notices it was made with.
    if (CReportsToolWnd* open = CReportsToolWnd::s_open) {
        open->ShowWindow(SW_SHOWNORMAL);
        open->SetForegroundWindow();
        return open;
    }
    auto* window = new CReportsToolWnd(tasks, notices);
    if (!window->Make(owner, application, session)) {
        // With a window handle, destroying the window also deletes the object; without one no
        // message would ever do so, and it is deleted directly.
        if (window->GetSafeHwnd())
            window->DestroyWindow();
        else
            delete window;
        return nullptr;
    }
    // Registered before the refresh below, so code reached from it already finds the window.
    CReportsToolWnd::s_open = window;
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    // The report chosen last, of the results shown now.
    window->Control()->SendMessage(WM_APP_REFRESH, 0, 0);
    return window;
}

CReportsCtrl* OpenReportsControl()
{
    // Also null while the window is being destroyed: OnDestroy drops the control before
    // PostNcDestroy clears s_open.
    return CReportsToolWnd::s_open ? CReportsToolWnd::s_open->Control() : nullptr;
}

void NotifyReportsWindow(unsigned int message)
{
    // The message is sent, so the control has handled it when this returns.
    if (CReportsCtrl* control = OpenReportsControl())
        if (control->GetSafeHwnd())
            control->SendMessage(message, 0, 0);
}

bool TakeReportsScreenshots(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                            const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand)
{
    // No task list or notices are passed, so a window made here leaves no traces of the tour's
    // runs in them.
    CWnd* window = OpenReportsWindow(owner, application, session, nullptr, nullptr);
    CReportsCtrl* control = OpenReportsControl();
    if (!window || !control)
        return false;
    bool saved = true;
    for (bool dark : {false, true}) {
        SwitchTheme(owner, dark ? darkCommand : lightCommand);
        // The light round writes names such as reports-text.png, the dark one
        // reports-text-dark.png.
        const std::wstring suffix = dark ? L"-dark.png" : L".png";
        // The files with their matching lines as text, then the list of files as a page.
        saved = ChooseReport(control, 2, 1, IReportFormat::FORMAT_TEXT, 10000) && saved;
        saved = PictureWindow(window, folder + L"\\reports-text" + suffix) && saved;
        saved = ChooseReport(control, 1, 1, IReportFormat::FORMAT_HTML, 10000) && saved;
        saved = PictureWindow(window, folder + L"\\reports-html" + suffix) && saved;
        g_dialogPicture = folder + L"\\report-options" + suffix;
        // Reset each round, so that a dialog that never appeared cannot count with the light
        // round's success.
        g_dialogSaved = false;
        // A timer without a window gets its id from the system, which is why the returned value is
        // needed to stop it.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, PictureOptionsDialog);
        // Returns when the modal dialog has closed, which the timer's callback brings about.
        control->SendMessage(WM_COMMAND, ID_REPORT_OPTIONS, 0);
        ::KillTimer(nullptr, timer);
        // The callback has no other way to hand back its result than this global.
        saved = g_dialogSaved && saved;
    }
    SwitchTheme(owner, lightCommand);
    window->DestroyWindow();
    HOST::PumpMessagesFor(100);
    return saved;
}

bool TakeLongReportScreenshots(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                               const boost::shared_ptr<CRunningTasks>& tasks,
                               const boost::shared_ptr<CNotificationDoc>& notices,
                               const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand)
{
    // Tasks and notices are passed here because the run has to show up in the running tasks list.
    CWnd* window = OpenReportsWindow(owner, application, session, tasks.get(), notices.get());
    CReportsCtrl* control = OpenReportsControl();
    if (!window || !control)
        return false;
    bool saved = true;
    for (bool dark : {false, true}) {
        SwitchTheme(owner, dark ? darkCommand : lightCommand);
        const std::wstring suffix = dark ? L"-dark.png" : L".png";
        // The list of files over every shown result: long enough that its progress is seen.
        saved = ChooseReport(control, 1, 1, IReportFormat::FORMAT_TEXT, 0) && saved;
        // Long enough for several of the window's 100 ms ticks, which enter the run as a task and
        // give it a percentage.
        HOST::PumpMessagesFor(400);
        saved = PictureWindow(window, folder + L"\\reports-progress" + suffix) && saved;
        // Two searches of their own beside the run.
        CTourSearches searches(tasks, notices, config);
        CWnd* list = OpenRunningTasksWindow(owner, tasks.get());
        if (list) {
            HOST::PumpMessagesFor(100);
            // Makes the list show the tasks as they stand now, before it is pictured.
            list->SendMessageToDescendants(WM_APP_REFRESH);
            HOST::PumpMessagesFor(50);
            saved = SaveWindowAsPng(list->GetSafeHwnd(), folder + L"\\running-tasks-report" + suffix) && saved;
            list->DestroyWindow();
        } else {
            saved = false;
        }
        // The two searches are over before the report is stopped and the next round starts its
        // own.
        searches.Stop();
        // Stopped as the progress view's Cancel stops it; its end is shown before the next round.
        if (CReportsDoc* doc = control->GetReportsDocument()) {
            doc->OnStop();
            // Waits up to 15 seconds, pumping, so the next round meets an idle document and the
            // timer can close this round's task.
            const DWORD start = ::GetTickCount();
            while (doc->IsRunning() && ::GetTickCount() - start < 15000)
                HOST::PumpMessagesFor(50);
        }
    }
    SwitchTheme(owner, lightCommand);
    // The window closes while the caller's shared pointers still hold the tasks and notices that
    // its OnDestroy uses.
    window->DestroyWindow();
    HOST::PumpMessagesFor(100);
    return saved;
}

} // namespace HOST
