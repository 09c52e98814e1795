#pragma once
// The library's exports that the host calls.
class CDynLinkLibrary;

namespace PANEKIT {
// Puts the library's resources and classes in MFC's chain: creates the CDynLinkLibrary into *dynLinkLibrary
// when that is still null (a later call changes nothing there) and sets the library's BCG options.
// Call once on the UI thread before any window of the library is made.
void InitializeUILib(CDynLinkLibrary** dynLinkLibrary);
} // namespace PANEKIT

// The progress dialog, the confirmation, the application image list and the font manager.
#include <boost/shared_ptr.hpp>
#include "ConfirmAction.h"
#include "WorkProgressDialog.h"
class CDialog;
class CWnd;
class CFontMgr;
namespace INTERNAL_IFC {
class IAppImageList;
}

namespace PANEKIT {
// A new progress dialog (not yet created) under parent; IWorkProgressDialog by dynamic_cast. The caller deletes it.
CDialog* CreateProgressDialog(CWnd* parent);
// The library-wide image strip for the screen DPI; made on the first call.
[[nodiscard]] long GetAppImageList(boost::shared_ptr<INTERNAL_IFC::IAppImageList>* out);
// Replaces the library-wide font manager by one made from the current system menu font.
boost::shared_ptr<CFontMgr> SetupFontMgr();
boost::shared_ptr<CFontMgr> GetFontMgr();
} // namespace PANEKIT
