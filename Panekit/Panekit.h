#pragma once
// The library's exports that the host calls.
class CDynLinkLibrary;

namespace PANEKIT {
// Puts the library's resources and classes in MFC's chain: creates the CDynLinkLibrary into *dynLinkLibrary
// when that is still null (a later call changes nothing there) and sets the library's BCG options.
// Call once on the UI thread before any window of the library is made.
void InitializeUILib(CDynLinkLibrary** dynLinkLibrary);
// The library's termination step: shuts down what its components started on first use (the PDF page
// component's OLE, GDI+ and PDF engine). Call on the UI thread before the library is freed; DllMain cannot,
// since it runs under the loader lock. A later use starts them again.
void TerminateUILib();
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

// The list edit box, the multiple-folders dialog and the expression editor.
#include <afxwin.h>
namespace INTERNAL_IFC {
class ILocationList;
class ILoadComboReg;
class IConfigDataMgr;
} // namespace INTERNAL_IFC
class IExpressionComboHost;

namespace PANEKIT {
// A list edit box under parent at rect (parent client coordinates), its label set; null when it cannot be made.
CWnd* CreateEditBox(CWnd* parent, const CRect& rect, const CString& label, unsigned int id);
// Edits the list's folder lists and ";" lists; the new list after OK, an empty pointer after Cancel.
boost::shared_ptr<INTERNAL_IFC::ILocationList> OpenMultiFolderDialog(
    const boost::shared_ptr<INTERNAL_IFC::ILocationList>& list,
    const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& history, CWnd* parent);
// Edits an expression as a list of lines or a file reference; after OK the type (expression and preset name
// written back), -1 otherwise with both texts unchanged.
int OpenExpressionEditorDialog(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               IExpressionComboHost* host, CString* expression, CString* second, CWnd* parent);
} // namespace PANEKIT

// The result file list: the list window with its grid, and the list frame.
#include "FileListFactories.h"
// The file viewer: the viewer control under a host window, and the viewer in a frame of its own.
class IFileViewerApp;
class IFileListDocument;
class IFileListContainer;
class CFrameWnd;

namespace PANEKIT {
// The viewer control over the parent's client area; null (and nothing left behind) when it cannot be made.
// With all three interfaces and an application that cannot change its file itself, it opens no item until
// the host says so.
CWnd* CreateFileViewerCtrl(CWnd* parent, IFileViewerApp* application, IFileListDocument* listDocument,
                           IFileListContainer* listContainer, bool initialUpdate);
// The same without list document, container or initial update.
CWnd* CreateFileViewerCtrl(CWnd* parent, IFileViewerApp* application);
// The viewer in a frame of its own, a shown child of parent; null when it cannot be made.
CFrameWnd* CreateFileViewerFrame(CWnd* parent, IFileViewerApp* application);
} // namespace PANEKIT

// Paintbox: the glyph model, the contents view's composer, renderer and layout managers.
#include "PaintboxFactories.h"
// The running tasks list and the notification list.
#include "TaskListFactories.h"

// The contents view: the matching lines of the results with their surrounding lines.
#include "ContentsViewIfc.h"

// The summary pane: the contents viewer or the summary page of the search, as the host's statistics want.
class IContentViewDocument;
class ISearchStatsDocument;
namespace PANEKIT {
// The summary control over the parent's client area (id 1); null when its window cannot be made.
CWnd* CreateSummaryCtrl(CWnd* parent, IContentViewDocument* contents, ISearchStatsDocument* statistics,
                        bool initialUpdate);
} // namespace PANEKIT

// The preview pane: the size toolbar over the selected result's preview or the selected results' thumbnails.
class IPreviewViewerApp;
namespace PANEKIT {
// The preview window over the parent's client area (id 34004); it deletes itself with its window. Null, with
// nothing left under the parent, when it cannot be made.
CWnd* CreatePreviewListCtrl(CWnd* parent, IPreviewViewerApp* app, IFileListDocument* document,
                            IFileListContainer* container);
} // namespace PANEKIT

// The reports viewer: a report of the host's results made, shown as text or HTML, saved, copied and previewed.
class IReportViewerApp;
namespace INTERNAL_IFC {
class ISearchSession;
}
namespace PANEKIT {
// The reports control over the parent's client area (id 1); null when its window cannot be made. The host
// keeps application and session alive while the control exists.
CWnd* CreateReportsCtrl(CWnd* parent, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                        bool initialUpdate);
} // namespace PANEKIT
