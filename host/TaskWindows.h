#pragma once
// The host's windows over its running tasks and its notices: a tool window holding the library's list.
#include <afxwin.h>
#include <string>

class IRunningTasksDocument;
namespace INTERNAL_IFC {
class INotificationDoc;
}

namespace HOST {
// A shown tool window owned by owner with the tasks list; it deletes itself when closed. Null on failure.
CWnd* OpenRunningTasksWindow(CWnd* owner, IRunningTasksDocument* tasks);
CWnd* OpenNotificationsWindow(CWnd* owner, INTERNAL_IFC::INotificationDoc* notices);
// Opens both windows, saves a picture of each into folder and closes them; false when a picture failed.
bool TakeTaskWindowScreenshots(CWnd* owner, IRunningTasksDocument* tasks, INTERNAL_IFC::INotificationDoc* notices,
                               const std::wstring& folder);
} // namespace HOST
