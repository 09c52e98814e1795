// Print preview of a view, and whether the machine has a printer at all.
#include "BCGPInternal.h"
#include <winspool.h>
#include <string>
#include <vector>

#ifndef ID_FILE_PRINT_PREVIEW
#define ID_FILE_PRINT_PREVIEW 0xE109
#endif
#ifndef ID_FILE_PRINT
#define ID_FILE_PRINT 0xE107
#endif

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
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : NULL;
    if (hwnd == NULL) return FALSE;
    if (!BCGPIsPrinterAvailable()) {
        BCGPMessageBox(::GetAncestor(hwnd, GA_ROOT),
                       _T("No printer is installed. Install a printer to print or to see a print preview."),
                       _T("Print Preview"), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // The view's own preview command when it has one, else its print command.
    UINT nCmd = pWnd->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, NULL, NULL) ? 0 : ID_FILE_PRINT;
    if (nCmd != 0) ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(nCmd, 0), 0);
    return TRUE;
}
