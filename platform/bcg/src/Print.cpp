// Print preview of a view, and whether the machine has a printer at all.
#include "BCGPInternal.h"
#include <afxpriv.h>
#include <winspool.h>
#include <string>
#include <vector>


BOOL BCGPIsPrinterAvailable() {
    DWORD cch = 0;
    ::GetDefaultPrinterW(NULL, &cch);
    if (cch > 0) {
        std::wstring name(cch, L'\0');
        if (::GetDefaultPrinterW(&name[0], &cch) && name[0] != 0) return TRUE;
    }
    DWORD needed = 0, returned = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 4, NULL, 0, &needed, &returned);
    if (needed == 0) return FALSE;
    std::vector<BYTE> buf(needed);
    if (!::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 4, buf.data(), needed, &needed, &returned))
        return FALSE;
    return returned > 0;
}

BOOL BCGPPrintPreview(CView* pView) {
    // A view is a window through single inheritance (CView : CWnd).
    CWnd* pWnd = reinterpret_cast<CWnd*>(pView);
    // A view outside any frame (a pane of a plain window) is previewed in a frame of the preview's own.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return FALSE;
    // Always a preview, never a print: the view's preparation picks the printer (or says there is none).
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (pView->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, pView, RUNTIME_CLASS(CPreviewView), pState)) return TRUE;
    delete pState;
    return FALSE;
}
