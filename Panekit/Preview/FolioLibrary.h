#pragma once
// The process-wide state of the PDF page component: OLE, common controls, GDI+ and the PDF engine, started on
// first use and shut down by the library's termination step (never from DllMain or an exit handler, where the
// loader lock is held).
#include <windows.h>
#include <mutex>

namespace Folio {

// The pane's window class, registered once per process for the module in CLibraryState::instance.
extern const wchar_t kPaneClassName[];

struct CLibraryState {
    HINSTANCE instance = nullptr; // set when the pane window class is registered; unregistered at shut-down
    ULONG_PTR gdiplusToken = 0;
};

struct CReaderResources {
    std::mutex mutex; // serialises every engine call on a document, page or text page; not recursive
    HBRUSH background = nullptr;
    HCURSOR waitCursor = nullptr;
    HCURSOR arrowCursor = nullptr;
};

// Starts everything on the first call (thread-safe); later calls return the same state.
CLibraryState& InitReaderLibrary();
// Built on first use (thread-safe).
CReaderResources& GetReaderResources();
// True between the first InitReaderLibrary and ShutdownReaderLibrary.
bool IsReaderLibraryStarted();
// Shuts down what InitReaderLibrary started and frees the reader resources; nothing when nothing was started.
// Call on the thread that started it, before the library unloads. A later use starts everything again.
void ShutdownReaderLibrary();

} // namespace Folio
