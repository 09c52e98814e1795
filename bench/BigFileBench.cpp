// One text file of 3 GB (a repeated line, the searched word only at its very end) searched for contents:
// found, with the process's peak memory. The file is written once into a temporary folder and removed.
#include "FileSearch.h"
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <string>

namespace {
// The peak covers the process's whole life and never falls, so it includes whatever was used
// before the search.
double PeakMb()
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof(c);
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return double(c.PeakWorkingSetSize) / (1024.0 * 1024.0);
}
double NowMb()
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof(c);
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return double(c.WorkingSetSize) / (1024.0 * 1024.0);
}
} // namespace

int wmain()
{
    // Widened before the shift, because 3 << 30 does not fit a 32-bit int.
    const uint64_t kSize = uint64_t(3) << 30;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps runs at the same time out of each other's folder.
    std::wstring folder = std::wstring(temp) + L"pk-bigfile-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file = folder + L"\\big.log";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    const std::string line = "2026-12-28 04:00:00 INFO the service answered the request in 12 ms\r\n";
    std::string chunk;
    // Whole lines only, so no line is split between two writes: 61,680 lines of 68 bytes make
    // 4,194,240 bytes.
    while (chunk.size() + line.size() <= (size_t(4) << 20))
        chunk += line;
    const std::string tail = "the end: zebrafinch\r\n";
    DWORD start = GetTickCount();
    uint64_t written = 0;
    bool ok = true;
    // Room for the tail is kept in the condition. It lets 768 chunks through, and with the 21
    // bytes of the tail the file has 3,221,176,341 bytes, just under kSize.
    while (ok && written + chunk.size() + tail.size() <= kSize) {
        DWORD n = 0;
        // A short write stops the loop just as a failed one does.
        ok = WriteFile(h, chunk.data(), DWORD(chunk.size()), &n, nullptr) && n == chunk.size();
        written += n;
    }
    DWORD n = 0;
    ok = ok && WriteFile(h, tail.data(), DWORD(tail.size()), &n, nullptr);
    written += n;
    CloseHandle(h);
    printf("written %.2f GB in %.1f s\n", double(written) / double(1u << 30), (GetTickCount() - start) / 1000.0);
    // Taken after the writing, so the line printed below sets the search's peak against a process
    // that has already done that work.
    double before = NowMb();

    SEEKWELL::SearchOptions o;
    o.locations = folder;
    o.text = L"zebrafinch";
    SEEKWELL::CFileSearch search;
    std::wstring error;
    bool found = false;
    // If the writing or Prepare failed, the search is skipped; found stays false, and the run
    // still cleans up before it returns 1.
    if (ok && search.Prepare(o, error)) {
        start = GetTickCount();
        search.Run([&](const SEEKWELL::FoundItem&) { found = true; });
        DWORD ms = GetTickCount() - start;
        printf("searched %.2f GB in %.1f s (%.0f MB/s), found: %s, errors: %llu\n",
               double(search.Counts().bytes.load()) / double(1u << 30), ms / 1000.0,
               double(search.Counts().bytes.load()) / 1048576.0 / (ms ? ms / 1000.0 : 1.0), found ? "yes" : "no",
               (unsigned long long)search.Counts().errors.load());
    }
    double peak = PeakMb();
    printf("working set before the search %.1f MB, peak %.1f MB\n", before, peak);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    // The RESULT line comes only after this check, so a search that missed the word cannot report
    // a low peak.
    if (!found) {
        fprintf(stderr, "the word at the end of the file was not found\n");
        return 1;
    }
    printf("RESULT search.peak_mb_3gb_file %.1f MB\n", peak);
    return 0;
}
