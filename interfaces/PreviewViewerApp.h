#pragma once
// The host application as the preview pane reaches it: the search terms and find history of the PDF
// preview, its notices, and the object that takes the preview colours when they load. UI thread only.
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "LoadComboReg.h"
#include "SearchTerms.h"

// Takes the configuration whenever the preview loads its colours.
class IPreviewColorTarget {
public:
    virtual ~IPreviewColorTarget() {}
    virtual void ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) = 0;
};

class IPreviewViewerApp {
public:
    virtual ~IPreviewViewerApp() {}
    virtual boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() = 0;
    // The stored history of the PDF find bar's search combo.
    virtual boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() = 0;
    // A code of the viewer's notices (as IFileViewerApp::Notify).
    virtual void NotifyApp(int code) = 0;
    // Null when the host has no target; owned by the host.
    virtual IPreviewColorTarget* GetColorTarget() = 0;
};

namespace INTERNAL_IFC {
using ::IPreviewColorTarget;
using ::IPreviewViewerApp;
} // namespace INTERNAL_IFC
