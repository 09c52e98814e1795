// The exported factory of the preview window.
#include "Panekit.h"
#include "PreviewListWnd.h"

namespace PANEKIT {

CWnd* CreatePreviewListCtrl(CWnd* parent, IPreviewViewerApp* app, IFileListDocument* document,
                            IFileListContainer* container)
{
    CPreviewListWnd* window = new CPreviewListWnd(4);
    if (window->Create(parent, app, document, container))
        return window;
    // A failed create leaves nothing: the window (which deletes its object) or else the object.
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    else
        delete window;
    return nullptr;
}

} // namespace PANEKIT
