// CrashProbe <report folder> <mode>: a worker thread installs the crash handler and then, by mode,
// crashes ("crash"), or uninstalls and ends normally ("clean").
#include <windows.h>
#include <string>
#include "CrashRpt.h"

namespace {
std::wstring g_mode;

DWORD WINAPI Worker(LPVOID)
{
    if (crInstallToCurrentThread2(0) != 0)
        return 10;
    if (g_mode == L"crash") {
        volatile int* nowhere = nullptr;
        *nowhere = 42;
    }
    return crUninstallFromCurrentThread() == 0 ? 0 : 11;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    if (crSetReportFolder(argv[1]) != 0)
        return 3;
    g_mode = argv[2];
    HANDLE thread = CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr);
    WaitForSingleObject(thread, 30000);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return static_cast<int>(code);
}
