#pragma once
// Small helpers the report dialogs share: their language texts, a control's text, and the message box that
// shows their errors.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include "DisplayErr.h"

namespace PANEKIT {

// Text number of dialog from the library's language; "<no language>" without one, empty when it has none.
CString DialogText(UINT dialog, int number);
// The window's text; empty for a missing or destroyed window.
CString WindowText(CWnd* wnd);
// A sink that shows an error report in a message box.
boost::shared_ptr<IDisplayErr> MessageBoxSink();

} // namespace PANEKIT
