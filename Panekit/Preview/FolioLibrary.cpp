/*
 * Starts and stops the libraries the PDF component needs, once per process, behind one start flag.
 * InitReaderLibrary does the work on its first call and then hands out the same state, while
 * ShutdownReaderLibrary undoes it and clears the flag, so a later call starts afresh. The brush
 * and cursors are built separately, on demand, under a lock of their own.
 */
#include "FolioLibrary.h"
#include <commctrl.h>
#include <ole2.h>
#include <gdiplus.h>
#include "fpdfview.h"

namespace Folio {

const wchar_t kPaneClassName[] = L"FolioDocumentPaneClass";

namespace {
const COLORREF kPaneBackground = 0x484848;

// Guards the start and the shut-down; the state itself has no destructor that calls Windows, so nothing runs
// under the loader lock when the library unloads.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

CLibraryState g_state;
bool g_started = false;
bool g_oleStarted = false;
} // namespace

CLibraryState& InitReaderLibrary()
{
    std::lock_guard<std::mutex> guard(StartLock());
    if (g_started)
        return g_state;
    // S_FALSE, returned when the thread already has OLE, counts as success too and needs its own
    // OleUninitialize, so the flag records SUCCEEDED rather than S_OK.
    g_oleStarted = SUCCEEDED(OleInitialize(nullptr));
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartupInput input;
    // A zero token marks GDI+ as not running, and the shut-down then skips it.
    if (Gdiplus::GdiplusStartup(&g_state.gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        g_state.gdiplusToken = 0;
    FPDF_LIBRARY_CONFIG config = {};
    config.version = 2;
    FPDF_InitLibraryWithConfig(&config);
    g_started = true;
    return g_state;
}

bool IsReaderLibraryStarted()
{
    std::lock_guard<std::mutex> guard(StartLock());
    return g_started;
}

CReaderResources& GetReaderResources()
{
    static CReaderResources resources;
    static std::mutex build;
    std::lock_guard<std::mutex> guard(build);
    // The brush doubles as the built mark: the shut-down nulls it, so the next call builds again.
    // The cursors are shared system cursors and are not destroyed.
    if (!resources.background) {
        resources.background = CreateSolidBrush(kPaneBackground);
        resources.waitCursor = LoadCursorW(nullptr, IDC_WAIT);
        resources.arrowCursor = LoadCursorW(nullptr, IDC_ARROW);
    }
    return resources;
}

void ShutdownReaderLibrary()
{
    {
        std::lock_guard<std::mutex> guard(StartLock());
        if (g_started) {
            if (g_state.gdiplusToken)
                Gdiplus::GdiplusShutdown(g_state.gdiplusToken);
            g_state.gdiplusToken = 0;
            FPDF_DestroyLibrary();
            if (g_state.instance)
                UnregisterClassW(kPaneClassName, g_state.instance);
            g_state.instance = nullptr;
            if (g_oleStarted)
                OleUninitialize();
            g_oleStarted = false;
            g_started = false;
        }
    }
    CReaderResources& resources = GetReaderResources();
    DeleteObject(resources.background);
    resources.background = nullptr;
}

} // namespace Folio
