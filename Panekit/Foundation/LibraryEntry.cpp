#include <afxwin.h>
#include <afxext.h>
#include <BCGCBProInc.h>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "FolioLibrary.h"
#include "LibraryStartup.h"
#include "Panekit.h"
#include "PreviewToolbarButton.h"
#include "ToolbarLabel.h"
#include "Settler.h"

namespace {
// Set at process attach, ended at process detach; InitializeUILib builds the CDynLinkLibrary over it.
AFX_EXTENSION_MODULE g_extensionModule = {};
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        if (!AfxInitExtensionModule(g_extensionModule, instance))
            return FALSE;
        break;
    case DLL_PROCESS_DETACH:
        AfxTermExtensionModule(g_extensionModule, FALSE);
        break;
    default:
        break;
    }
    return TRUE;
}

namespace PANEKIT {

void InitializeUILib(CDynLinkLibrary** dynLinkLibrary)
{
    if (dynLinkLibrary && *dynLinkLibrary == nullptr) {
        // A failed allocation leaves the host's pointer null; the options below are still set.
        try {
            *dynLinkLibrary = new CDynLinkLibrary(g_extensionModule, FALSE);
        } catch (CException* e) {
            e->Delete();
        } catch (const std::bad_alloc&) {
        }
    }
    CBCGPToolBar::UseDefaultResourceHandle(FALSE);
    // Settings that cannot be saved are told to the user in the application's message box.
    SETTLER::SetConfigFailureSink(boost::make_shared<CDisplayMsgBox>());
    // The second option, CBCGPGridCtrl::m_bUseSystemFont = FALSE, is set here once the grid joins the toolkit.
}

void TerminateUILib()
{
    Folio::ShutdownReaderLibrary();
}

void RegisterLoadTimeClasses()
{
    AfxClassInit(RUNTIME_CLASS(CToolbarLabel));
    AfxClassInit(RUNTIME_CLASS(CPreviewToolbarButton));
}

void UnregisterLoadTimeClasses()
{
    AfxClassTerm(RUNTIME_CLASS(CPreviewToolbarButton));
    AfxClassTerm(RUNTIME_CLASS(CToolbarLabel));
}

} // namespace PANEKIT
