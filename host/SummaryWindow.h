#pragma once
// The host's summary window (View > Summary): a tool window holding the library's summary pane over the
// host's results and the current search's statistics. It shows the results' matching lines while a search
// runs and the search's summary once it has ended.
#include <afxwin.h>
#include <string>
#include <boost/shared_ptr.hpp>

namespace HOST {

class CHostDocument;
class CSearchSession;

// A shown tool window owned by owner; it deletes itself when closed. An open one is brought to the front
// instead of a second. Null on failure.
CWnd* OpenSummaryWindow(CWnd* owner, const boost::shared_ptr<CHostDocument>& document, CSearchSession* session);
// Sends message (WM_APP_STATS_CHANGED, WM_APP_RESULTS_RESET...) to the open summary window's pane.
void NotifySummaryWindow(unsigned int message);
// Opens the window, saves a picture of it in each theme into folder (summary.png, summary-dark.png) and
// closes it; false when a picture failed. The owner's commands lightCommand and darkCommand switch the theme.
bool TakeSummaryScreenshots(CWnd* owner, const boost::shared_ptr<CHostDocument>& document, CSearchSession* session,
                            const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand);

} // namespace HOST
