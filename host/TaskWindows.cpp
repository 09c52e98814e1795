/*
 * Opens tool windows around a list control of the library and pictures them for the screenshot
 * run. Both windows come from one template, which takes a function that makes the list.
 * CTourSearches supplies live content: its searches run while the tasks window is pictured and are
 * stopped before the notifications window is opened.
 */
#include "TaskWindows.h"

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
#include "ToolWindow.h"
#include "SearchSession.h"

namespace {

class CListToolWnd : public HOST::CToolWindow {
public:
    CWnd* list = nullptr;

protected:
    HWND FillingChild() const override { return list ? list->GetSafeHwnd() : nullptr; }
};

// make gets the new window as the list's parent and returns the list or null. It runs while the
// window is still hidden, and its result goes into the member list, through which OnSize finds the
// child to stretch.
template <class MakeList> CWnd* OpenListWindow(CWnd* owner, const wchar_t* title, const MakeList& make)
{
    CListToolWnd* window = new CListToolWnd;
    if (!window->MakeToolWindow(owner, title, CRect(80, 80, 780, 380))) {
        delete window;
        return nullptr;
    }
    window->list = make(window);
    if (!window->list) {
        // This deletes the object too, through CToolWindow::PostNcDestroy.
        window->DestroyWindow();
        return nullptr;
    }
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    return window;
}

} // namespace

namespace HOST {

CTourSearches::CTourSearches(const boost::shared_ptr<CRunningTasks>& tasks,
                             const boost::shared_ptr<CNotificationDoc>& notices,
                             const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
{
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const struct {
        const wchar_t* text;
        int type;
    } searches[] = {{L"zebra crossing", 0}, {L"lazy\\s+dog", 3}};
    for (const auto& search : searches) {
        m_documents.push_back(boost::make_shared<CHostDocument>(config));
        std::unique_ptr<CSearchSession> session(new CSearchSession(m_documents.back(), tasks, notices));
        SEEKWELL::SearchOptions options;
        options.locations = windows;
        options.text = search.text;
        options.type = search.type;
        options.ignoreCase = true;
        std::wstring error;
        // Only started sessions are kept, so Stop has no idle one to wait for; a session that did
        // not start goes at the end of its round.
        if (session->Start(options, config, error))
            m_sessions.push_back(std::move(session));
        ::Sleep(20);
    }
}

// The members go in reverse order after this, so the sessions are destroyed before the documents
// they were given.
CTourSearches::~CTourSearches()
{
    Stop();
}

void CTourSearches::Stop()
{
    // The sessions stay in the vector, so after an explicit Stop the destructor stops and waits
    // for them again; both calls must bear being repeated.
    for (const std::unique_ptr<CSearchSession>& session : m_sessions) {
        session->Stop();
        session->Wait();
    }
}

CWnd* OpenRunningTasksWindow(CWnd* owner, IRunningTasksDocument* tasks)
{
    // tasks is handed on as a bare pointer and nothing here keeps it alive for the list.
    return OpenListWindow(owner, L"Running tasks",
                          [tasks](CWnd* parent) { return PANEKIT::CreateRunningTaskListCtrl(parent, tasks); });
}

CWnd* OpenNotificationsWindow(CWnd* owner, INTERNAL_IFC::INotificationDoc* notices)
{
    return OpenListWindow(owner, L"Notifications",
                          [notices](CWnd* parent) { return PANEKIT::CreateNotificationListCtrl(parent, notices); });
}

bool TakeTaskWindowScreenshots(CWnd* owner, const boost::shared_ptr<CRunningTasks>& tasks,
                               const boost::shared_ptr<CNotificationDoc>& notices,
                               const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               const std::wstring& folder, const std::wstring& suffix)
{
    // Started before the window opens, so that it has running tasks to list.
    CTourSearches searches(tasks, notices, config);
    bool saved = true;
    CWnd* window = OpenRunningTasksWindow(owner, tasks.get());
    if (window) {
        // The first refresh lists them at once; a moment more lets their times and counts move on, short enough
        // that a warm disk has not ended both searches.
        HOST::PumpMessagesFor(100);
        window->SendMessageToDescendants(WM_APP_REFRESH);
        HOST::PumpMessagesFor(50);
        saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\running-tasks" + suffix + L".png");
        window->DestroyWindow();
    } else {
        saved = false;
    }
    // Stopped between the two pictures: Stop waits for the searches to end, so their notices can
    // be in the second one.
    searches.Stop();
    window = OpenNotificationsWindow(owner, notices.get());
    if (window) {
        HOST::PumpMessagesFor(150);
        // Saved before saved is looked at, so this picture is made even when the first one failed.
        saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\notifications" + suffix + L".png") && saved;
        window->DestroyWindow();
    } else {
        saved = false;
    }
    return saved;
}

} // namespace HOST
