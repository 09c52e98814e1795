#pragma once
// The host's factories of the running tasks list and the notification list.
#include <afxwin.h>

class CBCGPListCtrl;
class IRunningTasksDocument;
namespace INTERNAL_IFC {
class INotificationDoc;
}

namespace PANEKIT {
// Each list fills parent's client area (control id 1) and is bound to the host's document, which the host
// keeps alive while the window lives; null when the window cannot be made. The list deletes itself with
// its window.
CBCGPListCtrl* CreateRunningTaskListCtrl(CWnd* parent, IRunningTasksDocument* document);
CBCGPListCtrl* CreateNotificationListCtrl(CWnd* parent, INTERNAL_IFC::INotificationDoc* document);
} // namespace PANEKIT
