#include "TaskWindows.h"

#include <BCGCBProInc.h>
#include <memory>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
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

template <class MakeList> CWnd* OpenListWindow(CWnd* owner, const wchar_t* title, const MakeList& make)
{
    CListToolWnd* window = new CListToolWnd;
    if (!window->MakeToolWindow(owner, title, CRect(80, 80, 780, 380))) {
        delete window;
        return nullptr;
    }
    window->list = make(window);
    if (!window->list) {
        window->DestroyWindow();
        return nullptr;
    }
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    return window;
}

} // namespace

namespace HOST {

CWnd* OpenRunningTasksWindow(CWnd* owner, IRunningTasksDocument* tasks)
{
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
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // Two searches of their own, so that the main window's results stay as they are.
    struct Search {
        const wchar_t* text;
        int type;
        boost::shared_ptr<CHostDocument> document;
        std::unique_ptr<CSearchSession> session;
    };
    Search searches[] = {{L"zebra crossing", 0, nullptr, nullptr}, {L"lazy\\s+dog", 3, nullptr, nullptr}};
    for (Search& search : searches) {
        search.document = boost::make_shared<CHostDocument>(config);
        search.session.reset(new CSearchSession(search.document, tasks, notices));
        SEEKWELL::SearchOptions options;
        options.locations = windows;
        options.text = search.text;
        options.type = search.type;
        options.ignoreCase = true;
        std::wstring error;
        if (!search.session->Start(options, config, error))
            search.session.reset();
        ::Sleep(20);
    }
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
    for (Search& search : searches)
        if (search.session) {
            search.session->Stop();
            search.session->Wait();
        }
    window = OpenNotificationsWindow(owner, notices.get());
    if (window) {
        HOST::PumpMessagesFor(150);
        saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\notifications" + suffix + L".png") && saved;
        window->DestroyWindow();
    } else {
        saved = false;
    }
    return saved;
}

} // namespace HOST
