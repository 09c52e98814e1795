// The exported factory of the summary pane.
#include <BCGCBProInc.h>
#include <afxpriv.h>
#include <memory>
#include "Panekit.h"
#include "SummaryCtrl.h"

namespace PANEKIT {

CWnd* CreateSummaryCtrl(CWnd* parent, IContentViewDocument* contents, ISearchStatsDocument* statistics,
                        bool initialUpdate)
{
    CRect client(0, 0, 0, 0);
    if (parent && parent->GetSafeHwnd())
        parent->GetClientRect(&client);
    std::unique_ptr<CSummaryCtrl> control(new CSummaryCtrl());
    CCreateContext context;
    const CString windowClass = globalData.RegisterWindowClass(L"SummaryCtrl");
    if (!control->Create(windowClass, L"", 0x50000001, CRect(0, 0, client.Width() - 1, client.Height() - 1), parent, 1,
                         &context))
        return nullptr;
    // From here the window owns the control: it deletes itself when its window goes.
    CSummaryCtrl* made = control.release();
    // A contents viewer that could not be made was reported; the control still stands and shows nothing.
    static_cast<void>(made->OnCreateClient(nullptr, &context, contents, statistics));
    if (initialUpdate) {
        made->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        made->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return made;
}

} // namespace PANEKIT
