#pragma once
// The host's windows over its running tasks and its notices: a tool window holding the library's list.
#include <afxwin.h>
#include <memory>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>

class IRunningTasksDocument;
namespace INTERNAL_IFC {
class INotificationDoc;
class IConfigDataMgr;
} // namespace INTERNAL_IFC

namespace HOST {
class CRunningTasks;
class CNotificationDoc;
class CHostDocument;
class CSearchSession;

// For the screenshot run: two contents searches of the Windows folder with documents of their own (so that the
// main window's results stay as they are), listed among tasks. Stop ends them; each leaves a notice.
class CTourSearches {
public:
    CTourSearches(const boost::shared_ptr<CRunningTasks>& tasks, const boost::shared_ptr<CNotificationDoc>& notices,
                  const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config);
    ~CTourSearches();
    void Stop();

private:
    std::vector<boost::shared_ptr<CHostDocument>> m_documents;
    std::vector<std::unique_ptr<CSearchSession>> m_sessions;
};

// A shown tool window owned by owner with the tasks list; it deletes itself when closed. Null on failure.
CWnd* OpenRunningTasksWindow(CWnd* owner, IRunningTasksDocument* tasks);
CWnd* OpenNotificationsWindow(CWnd* owner, INTERNAL_IFC::INotificationDoc* notices);
// For the screenshot run: starts two contents searches of the Windows folder listed among tasks, pictures the
// tasks window while they run, stops them (each leaves a notice) and pictures the notifications window.
// The pictures are named running-tasks and notifications, with suffix; false when one failed.
bool TakeTaskWindowScreenshots(CWnd* owner, const boost::shared_ptr<CRunningTasks>& tasks,
                               const boost::shared_ptr<CNotificationDoc>& notices,
                               const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               const std::wstring& folder, const std::wstring& suffix);
} // namespace HOST
