#pragma once
// The host's report command: a report of the shown results made through the library's reports document and
// saved where the user says (the reports windows themselves are not in the host yet).
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "FileListDocument.h"
#include "SessionSearch.h"

namespace HOST {

class CRunningTasks;
class CNotificationDoc;

// Makes the report last chosen (the list of files at first) of document's results behind the progress
// dialog, then offers the save dialog. Refused with a message while a search runs. The run is listed in tasks
// while it runs (stopping it there cancels it) and leaves a notice in notices when it ends; both may be null.
void RunSaveReportCommand(CWnd* parent, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                          const boost::shared_ptr<IFileListDocument>& document, INTERNAL_IFC::ISearchSession* session,
                          CRunningTasks* tasks = nullptr, CNotificationDoc* notices = nullptr);

} // namespace HOST
