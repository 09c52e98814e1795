#pragma once
// The host's long action: counting the files under a folder behind the library's progress dialog.
#include <afxwin.h>
#include <cstdint>
#include <string>

namespace HOST {

struct FileCount
{
    HRESULT result = S_OK;  // S_FALSE when the user cancelled
    uint64_t files = 0;
    uint64_t folders = 0;
};

class CRunningTasks;

// Counts the files and folders under folder on a worker thread; the progress dialog shows after a second and
// its Cancel button stops the count. With pngPath, a picture of the dialog is written while it is shown.
// With tasks, the count is listed there while it runs, with its progress text, and can be stopped there.
FileCount CountFiles(CWnd* parent, const std::wstring& folder, const std::wstring& pngPath = std::wstring(),
                     CRunningTasks* tasks = nullptr);

// The menu command: asks for a folder, counts its files and tells the result.
void RunFileCountCommand(CWnd* parent, CRunningTasks* tasks = nullptr);

} // namespace HOST
