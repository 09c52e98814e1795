#include "TaskWindows.h"

#include <BCGCBProInc.h>
#include "Panekit.h"
#include "PngFile.h"

namespace {

class CListToolWnd : public CWnd {
public:
    bool Make(CWnd* owner, const wchar_t* title)
    {
        CRect area(80, 80, 780, 380);
        return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), title,
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, area, owner, 0) != FALSE;
    }
    CWnd* list = nullptr;

protected:
    void PostNcDestroy() override { delete this; }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        if (list && list->GetSafeHwnd())
            list->MoveWindow(0, 0, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListToolWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

template <class MakeList> CWnd* OpenListWindow(CWnd* owner, const wchar_t* title, const MakeList& make)
{
    CListToolWnd* window = new CListToolWnd;
    if (!window->Make(owner, title)) {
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

void Pump(DWORD ms)
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    MSG msg;
    while (::GetTickCount64() < end) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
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

bool TakeTaskWindowScreenshots(CWnd* owner, IRunningTasksDocument* tasks, INTERNAL_IFC::INotificationDoc* notices,
                               const std::wstring& folder)
{
    bool saved = true;
    struct Shot {
        CWnd* window;
        const wchar_t* name;
    };
    const Shot shots[] = {{OpenRunningTasksWindow(owner, tasks), L"\\running-tasks.png"},
                          {OpenNotificationsWindow(owner, notices), L"\\notifications.png"}};
    for (const Shot& shot : shots) {
        if (!shot.window) {
            saved = false;
            continue;
        }
        Pump(150);
        saved = SaveWindowAsPng(shot.window->GetSafeHwnd(), folder + shot.name) && saved;
        shot.window->DestroyWindow();
    }
    return saved;
}

} // namespace HOST
