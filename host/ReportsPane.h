#pragma once
// The host's reports window (View > Reports): a tool window holding the library's reports control over the
// host's results and search. It follows new searches, their end and the list's selection; each report run is
// a running task while it runs and leaves a notice when it ends.
#include <afxwin.h>
#include <string>
#include "ReportViewerApp.h"
#include "SessionSearch.h"

class CReportsCtrl;

namespace HOST {

class CRunningTasks;
class CNotificationDoc;

// A shown tool window owned by owner; it deletes itself when closed. An open one is brought to the front
// instead of a second. Null on failure. tasks and notices may be null.
CWnd* OpenReportsWindow(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                        CRunningTasks* tasks, CNotificationDoc* notices);
// The open window's control; null while it is closed.
CReportsCtrl* OpenReportsControl();
// Sends message (WM_APP_RESULTS_RESET, WM_APP_RESULTS_UPDATED, WM_APP_CURRENT_ITEMS_CHANGED...) to the open
// window's control.
void NotifyReportsWindow(unsigned int message);

// The tour's pictures over the shown results, in each theme (the owner's commands lightCommand and
// darkCommand switch it): the host with a text report (reports-text), an HTML report (reports-html) and the
// options dialog (report-options). False when a picture failed.
bool TakeReportsScreenshots(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                            const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand);
// The tour's pictures of a long run (over many shown results): the reports window's progress
// (reports-progress) and, while two searches run beside it, the running tasks list with the report listed
// (running-tasks-report). The run is stopped afterwards.
bool TakeLongReportScreenshots(CWnd* owner, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                               const boost::shared_ptr<CRunningTasks>& tasks,
                               const boost::shared_ptr<CNotificationDoc>& notices,
                               const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand);

} // namespace HOST
