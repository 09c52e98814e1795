// A thread that installed the crash handler and crashes leaves a report with the exception code, address,
// module and thread in the report folder; install and uninstall are per thread.
#include <gtest/gtest.h>
#include <fstream>
#include <thread>
#include <vector>
#include "CrashRpt.h"

namespace {
// Cuts the running program's path at its last backslash, so C:\bin\tests.exe gives C:\bin.
// RunProbe looks for CrashProbe.exe in that folder, so the probe has to stand beside the test
// program.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring NewFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"crashrpt-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(GetTickCount());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Runs the probe and gives its exit code (or ~0 when it did not end in time).
DWORD RunProbe(const std::wstring& folder, const wchar_t* mode)
{
    // The program path and the folder are quoted because either may hold spaces. The mode is not
    // quoted, so it must be a single word.
    std::wstring command = L"\"" + ProgramFolder() + L"\\CrashProbe.exe\" \"" + folder + L"\" " + mode;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence the pointer into a string of our own.
    // A failed start returns ~0 - 1, which stays distinct from the ~0 of a timeout.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ~0u - 1;
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::vector<std::wstring> Reports(const std::wstring& folder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\crash-*.txt").c_str(), &data);
    // With no matching file the search has no handle to close, and the empty list means no report
    // was written.
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(folder + L"\\" + data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

// Binary mode keeps the "\r\n" line ends as they are in the file; the check on the thread line
// looks for them.
std::string Read(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(CrashRpt, ACrashOnAnInstalledThreadWritesAReport)
{
    std::wstring folder = NewFolder();
    DWORD code = RunProbe(folder, L"crash");
    // The process ends with the code of the exception that nobody handled, so writing the report
    // must not turn the crash into a normal exit.
    EXPECT_EQ(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), code);
    std::vector<std::wstring> reports = Reports(folder);
    ASSERT_EQ(1u, reports.size());
    std::string report = Read(reports[0]);
    EXPECT_NE(std::string::npos, report.find("Exception code: 0xc0000005")) << report;
    EXPECT_NE(std::string::npos, report.find("Address: 0x")) << report;
    EXPECT_NE(std::string::npos, report.find("CrashProbe.exe")) << report;
    EXPECT_NE(std::string::npos, report.find("Access: write at 0x0000000000000000")) << report;
    // The file name carries the process and thread; the report names the same thread.
    std::string name(reports[0].begin() + reports[0].find_last_of(L'\\') + 1, reports[0].end());
    // "crash-" is six characters long, so the search from 6 passes over its dash. In
    // crash-1234-5678-1.txt the dash is at 10 and the next at 15, which leaves the four characters
    // "5678" as the thread.
    size_t dash = name.find('-', 6);
    std::string thread = name.substr(dash + 1, name.find('-', dash + 1) - dash - 1);
    EXPECT_NE(std::string::npos, report.find("Thread: " + thread + "\r\n")) << report;
}

TEST(CrashRpt, AThreadThatEndsNormallyLeavesNoReport)
{
    std::wstring folder = NewFolder();
    EXPECT_EQ(0u, RunProbe(folder, L"clean"));
    EXPECT_TRUE(Reports(folder).empty());
}

TEST(CrashRpt, InstallAndUninstallArePerThread)
{
    std::wstring folder = NewFolder();
    ASSERT_EQ(0, crSetReportFolder(folder.c_str()));
    EXPECT_EQ(folder, std::wstring(crGetReportFolder()));
    EXPECT_EQ(1, crUninstallFromCurrentThread());
    // Flags of 1 are refused with 2 and leave nothing installed: the next call still succeeds with
    // 0, and the one after it gets 1 because the handler is already there.
    EXPECT_EQ(2, crInstallToCurrentThread2(1));
    EXPECT_EQ(0, crInstallToCurrentThread2(0));
    EXPECT_EQ(1, crInstallToCurrentThread2(0));
    int other = -1;
    // The second thread has installed nothing, so it gets 1 even though this thread is installed.
    // The 0 that follows here shows that its call did not undo this thread's installation.
    std::thread([&] { other = crUninstallFromCurrentThread(); }).join();
    EXPECT_EQ(1, other);
    EXPECT_EQ(0, crUninstallFromCurrentThread());
    EXPECT_EQ(1, crUninstallFromCurrentThread());
}
