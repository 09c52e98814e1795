#pragma once
// The two faces between the preview host view and the controllers that show one file inside it (PDF, shell
// preview handler, image, HTML page). The view chooses a controller per item and keeps it only when Load
// answers S_OK; every call runs on the UI thread.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "ContainerItem.h"
#include "FileListDocument.h"
#include "PreviewViewerApp.h"
#include "TextLines.h"

namespace INTERNAL_IFC {

class IPreviewController {
public:
    // Releases the controller's windows and documents.
    virtual ~IPreviewController() {}
    // Whether a preview is loaded now; the host view never asks.
    virtual bool IsLoaded() = 0;
    // Stops showing the current file; saveState asks the controller to keep its view state first.
    virtual HRESULT Unload(bool saveState) = 0;
    // Hides what is shown, before the next item loads.
    virtual HRESULT Hide() = 0;
    // Shows path (the file of item) in the host's client area. Only S_OK means shown.
    virtual HRESULT Load(const boost::shared_ptr<IContainerItem>& item, const CString& path) = 0;
    virtual HRESULT SetFocus() = 0;
    // Fits the preview to the host view's client rectangle.
    virtual HRESULT Resize(const RECT& client) = 0;
    // 1: the host's default processing validates the area (the controller's windows paint themselves);
    // 0: the controller painted the host window itself.
    virtual int Paint() = 0;
    // Whether the host must give the item's hit source before Load.
    virtual bool WantsHits() = 0;
    // 0: focus is not passed on; 1: SetFocus inside WM_SETFOCUS; 2: deferred through WM_APP_DEFERRED_FOCUS.
    virtual int GetFocusMode() = 0;
};

// Implemented by the preview host view and handed to each controller it makes; the view outlives them.
class IPreviewHost {
public:
    virtual ~IPreviewHost() {}
    virtual boost::shared_ptr<IContainerItem> GetItem() = 0;
    // The parent of the controller's windows and the target of its painting.
    virtual CWnd* GetWnd() = 0;
    virtual boost::shared_ptr<ITextLineList> GetHits() = 0;
    // Opens the current item's file through the container and gives its hit source.
    virtual HRESULT OpenItemFile(boost::shared_ptr<ITextLineList>* hits) = 0;
    // Empty when the view has no container.
    virtual boost::shared_ptr<IConfigDataMgr> GetConfigDataMgr() = 0;
    virtual IPreviewViewerApp* GetViewerApp() = 0;
    virtual IFileListDocument* GetFileListDocument() = 0;
    virtual IFileListContainer* GetFileListContainer() = 0;
};

} // namespace INTERNAL_IFC
