#pragma once
// The crash reporter, per thread: a thread that installed the handler and then crashes leaves a report
// (exception code, address, module, thread) in the report folder, and the process ends with the exception code.
#include <windows.h>

// Installs the handler for the calling thread; flags must be 0. Returns 0 on success, 1 when this thread
// already has it installed, 2 for unknown flags.
int crInstallToCurrentThread2(DWORD dwFlags);
// Removes the calling thread's handler. Returns 0 on success, 1 when it was not installed.
int crUninstallFromCurrentThread();
// Sets the folder for reports (the library sets the profile's log folder; until then the temporary folder +
// "Vantrel crash reports"); created when missing. Returns 0 on success.
int crSetReportFolder(LPCWSTR folder);
// Where the next report goes (the folder, created at the first install).
LPCWSTR crGetReportFolder();
