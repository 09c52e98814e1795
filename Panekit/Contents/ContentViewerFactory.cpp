// The exported factory of the contents view.
#include "ContentsView.h"
#include <afxpriv.h>

namespace PANEKIT {

CView* CreateContentViewer(CWnd* parent, IContentViewDocument* document, bool initialUpdate)
{
    CRect client(0, 0, 0, 0);
    if (parent && parent->GetSafeHwnd())
        parent->GetClientRect(&client);
    auto* view = static_cast<CContentsView*>(RUNTIME_CLASS(CContentsView)->CreateObject());
    if (!view)
        return nullptr;
    view->SetContentDocument(document);
    const CString windowClass = globalData.RegisterWindowClass(L"ContentViewer");
    CCreateContext context;
    if (!view->Create(windowClass, L"", 0x52000000, CRect(0, 0, client.Width(), client.Height()), parent,
                      AFX_IDW_PANE_FIRST, &context)) {
        // A window that was made and then failed took its view with it (PostNcDestroy); one that never
        // existed leaves the object, which cannot be told apart from here, so it is not touched again.
        return nullptr;
    }
    if (initialUpdate)
        view->SendMessage(WM_INITIALUPDATE, 0, 0);
    return view;
}

} // namespace PANEKIT
