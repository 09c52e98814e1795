#pragma once
// The host application as the reports viewer reaches it: its configuration, its result list document and
// its word-wrap setting. UI thread only.
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "FileListDocument.h"

class IReportViewerApp {
public:
    virtual ~IReportViewerApp() {}
    virtual boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() = 0;
    // The application's result list document; kept alive by the pointer while a report runs.
    virtual void GetItemSource(boost::shared_ptr<IFileListDocument>* source) = 0;
    virtual bool GetWordWrap() = 0;
};

namespace INTERNAL_IFC {
using ::IReportViewerApp;
} // namespace INTERNAL_IFC
