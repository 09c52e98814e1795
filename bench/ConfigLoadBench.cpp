// Reading a 100 MB configuration file: the peak memory the load adds, as a multiple of the file's size,
// and the time it takes.
#include <windows.h>
#include <psapi.h>
#include <chrono>
#include <cstdio>
#include <string>
#include "ConfigStore.h"

namespace {
// Decimal megabytes, and a lower bound: WriteFile stops at the end of the section that reaches it.
const size_t kFileBytes = 100u * 1000 * 1000;

// The peak is the highest value since the process started, not since some earlier call.
size_t ResidentBytes(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

// Sections of text values, binary values (a font, a column layout) and numbers, written a section at a time.
bool WriteFile(const std::wstring& path, size_t& written)
{
    // The global CreateFileW and ::WriteFile do the work; this function hides the API's name
    // inside the namespace, hence the "::" on the calls below.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string chunk = "VantrelConfig 1\n";
    size_t entries = 0;
    written = 0;
    // The size is checked once per section. A section of 200 keys is about 57 kB, so the file
    // overshoots by less than that, and the chunk never holds more than one section.
    for (int section = 0; written < kFileBytes; ++section) {
        chunk += "[Section " + std::to_string(section) + "]\n";
        for (int key = 0; key < 200; ++key, ++entries) {
            chunk += "key" + std::to_string(key);
            // The key's number decides the kind of value: key0 is text, key1 binary and key2 a
            // number, written as "key2=i:2000", which main reads back.
            switch (key % 3) {
            case 0: chunk += "=s:" + std::string(400, 'a' + key % 26) + "\\000a second line"; break;
            case 1: chunk += "=x:" + std::string(400, 'f'); break;
            default: chunk += "=i:" + std::to_string(key * 1000); break;
            }
            chunk += '\n';
        }
        DWORD done = 0;
        ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr);
        written += chunk.size();
        chunk.clear();
    }
    // The closing line carries the number of entries written, 200 for each section.
    chunk = "end " + std::to_string(entries) + "\n";
    DWORD done = 0;
    ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr);
    written += chunk.size();
    CloseHandle(file);
    return true;
}
} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"ConfigLoadBench-" + std::to_wstring(GetCurrentProcessId()) + L".cfg";
    size_t fileBytes = 0;
    if (!WriteFile(path, fileBytes)) {
        std::printf("could not write the file\n");
        return 1;
    }
    // Read before the store exists, so the difference from the peak is what the load added.
    // Writing the file a section at a time keeps that phase from raising the peak by the file's
    // size.
    size_t before = ResidentBytes(false);
    auto start = std::chrono::steady_clock::now();
    SETTLER_IMPL::CConfigStore store(path);
    store.Load();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t peak = ResidentBytes(true);
    // The store is still alive here, so this figure includes what it keeps after loading.
    size_t after = ResidentBytes(false);
    // The default of 0 differs from the expected 2 * 1000, so a missing key counts as a failed
    // load and the program returns 1.
    bool whole = store.GetInt(L"Section 0", L"key2", 0) == 2000;
    DeleteFileW(path.c_str());
    std::printf("file %.1f MB, read whole: %s, load %.2f s (%.0f MB/s)\n", fileBytes / 1e6, whole ? "yes" : "no",
                seconds, fileBytes / 1e6 / seconds);
    std::printf("resident before %.1f MB, peak during the load %.1f MB, after %.1f MB\n", before / 1e6, peak / 1e6,
                after / 1e6);
    // A rise of 200 MB over a 100 MB file would print 2.00.
    std::printf("RESULT config.load_peak_x %.2f x\n", static_cast<double>(peak - before) / fileBytes);
    std::printf("RESULT config.load_mb_s %.0f MB/s\n", fileBytes / 1e6 / seconds);
    return whole ? 0 : 1;
}
