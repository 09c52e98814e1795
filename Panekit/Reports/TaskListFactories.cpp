/*
 * Builds a list control inside a host window in a fixed order: check the parent, create the window
 * over its client area, then bind it to the document with Initialize. A failure on the way gives
 * null and leaves no object behind.
 */
#include "TaskListFactories.h"

#include "NotificationListCtrl.h"
#include "RunningTasksList.h"

namespace {

const UINT kListId = 1;
const DWORD kRunningTasksStyle =
    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

const DWORD kNotificationsStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

CRect ParentArea(CWnd* parent)
{
    // Starts empty, so a failed GetClientRect gives a 0 by 0 list, not one of random size.
    CRect area(0, 0, 0, 0);
    parent->GetClientRect(&area);
    return CRect(0, 0, area.Width(), area.Height());
}

} // namespace

namespace PANEKIT {

CBCGPListCtrl* CreateRunningTaskListCtrl(CWnd* parent, IRunningTasksDocument* document)
{
    if (!parent || !parent->GetSafeHwnd())
        return nullptr;
    CRunningTasksList* list = new CRunningTasksList;
    if (!list->CreateEx(WS_EX_CLIENTEDGE, kRunningTasksStyle, ParentArea(parent), parent, kListId)) {
        // Deleted by hand because the list takes charge of its own deletion only in Initialize,
        // which has not run yet.
        delete list;
        return nullptr;
    }
    list->Initialize(document);
    return list;
}

CBCGPListCtrl* CreateNotificationListCtrl(CWnd* parent, INTERNAL_IFC::INotificationDoc* document)
{
    if (!parent || !parent->GetSafeHwnd())
        return nullptr;
    CNotificationListCtrl* list = new CNotificationListCtrl;
    if (!list->CreateEx(WS_EX_CLIENTEDGE, kNotificationsStyle, ParentArea(parent), parent, kListId)) {
        delete list;
        return nullptr;
    }
    list->Initialize(document);
    return list;
}

} // namespace PANEKIT
