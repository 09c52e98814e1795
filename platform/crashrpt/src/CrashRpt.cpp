/*
 * Writes a text report when a thread that opted in meets an unhandled exception, then ends the
 * process. One filter serves the whole process and is set by the first install; a thread-local
 * flag decides whether a thread's crash is reported or passed to the filter that was there before.
 * The folder and the filter setup change under g_lock, while the crash path reads the folder
 * without it, so a lock held at that moment cannot stall the report.
 */
#include "CrashRpt.h"
#include <cwchar>

namespace {
// Read while a thread is crashing, so kept in fixed storage.
wchar_t g_folder[MAX_PATH * 2];
CRITICAL_SECTION g_lock;
// Exists for its initialiser, which prepares g_lock during static initialisation, before the
// functions below enter it.
[[maybe_unused]] bool g_lockReady = [] { InitializeCriticalSection(&g_lock); return true; }();
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
bool g_filterSet = false;
thread_local bool t_installed = false;

void EnsureFolder(const wchar_t* folder)
{
    wchar_t partial[MAX_PATH * 2];
    size_t length = wcslen(folder);
    for (size_t i = 0; i <= length && i < MAX_PATH * 2 - 1; ++i) {
        // Creates one level at a time, as CreateDirectoryW makes just the last one: C:\Logs\Run
        // stops at index 7 for C:\Logs and at 11 for the whole path. The test i > 2 passes over
        // the root's backslash. A level that exists makes the call fail, which is ignored.
        if (i == length || ((folder[i] == L'\\' || folder[i] == L'/') && i > 2)) {
            wcsncpy(partial, folder, i);
            partial[i] = L'\0';
            CreateDirectoryW(partial, nullptr);
        }
    }
}

// Until the program names the folder (the library gives the profile's log folder from Settler), reports go to
// the temporary folder.
void DefaultFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    swprintf(g_folder, MAX_PATH * 2, L"%lsVantrel crash reports", base);
}

void Append(HANDLE file, const wchar_t* text)
{
    char bytes[2048];
    // With -1 as length the size counts the terminating null, which stays out of the file; so 1
    // means empty text and 0 a failed conversion.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof(bytes), nullptr, nullptr);
    DWORD written = 0;
    if (size > 1)
        WriteFile(file, bytes, size - 1, &written, nullptr);
}

void WriteReport(EXCEPTION_POINTERS* info)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t path[MAX_PATH * 3];
    swprintf(path, MAX_PATH * 3, L"%ls\\crash-%lu-%lu-%04u%02u%02u-%02u%02u%02u.txt", g_folder,
             GetCurrentProcessId(), GetCurrentThreadId(), now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    void* address = record->ExceptionAddress;
    wchar_t module[MAX_PATH] = L"(unknown)";
    HMODULE handle = nullptr;
    unsigned long long offset = 0;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &handle) &&
        GetModuleFileNameW(handle, module, MAX_PATH)) {
        // A module handle is its load address, so the offset is the same wherever the module was
        // loaded: 0x7ff612341234 in a module at 0x7ff612340000 gives 0x1234.
        offset = reinterpret_cast<ULONG_PTR>(address) - reinterpret_cast<ULONG_PTR>(handle);
    }
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    wchar_t text[4096];
    swprintf(text, 4096,
             L"Crash report\r\n"
             L"Time: %04u-%02u-%02u %02u:%02u:%02u\r\n"
             L"Program: %ls\r\n"
             L"Process: %lu\r\n"
             L"Thread: %lu\r\n"
             L"Exception code: 0x%08lx\r\n"
             L"Address: 0x%016llx\r\n"
             L"Module: %ls\r\n"
             L"Offset in module: 0x%llx\r\n",
             now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, program, GetCurrentProcessId(),
             GetCurrentThreadId(), static_cast<unsigned long>(record->ExceptionCode),
             static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(address)), module, offset);
    Append(file, text);
    // For an access violation Windows supplies the kind of access and the address touched, which
    // is not the instruction address reported above.
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        swprintf(text, 4096, L"Access: %ls at 0x%016llx\r\n",
                 record->ExceptionInformation[0] == 0 ? L"read" : record->ExceptionInformation[0] == 1 ? L"write" : L"execute",
                 static_cast<unsigned long long>(record->ExceptionInformation[1]));
        Append(file, text);
    }
    FlushFileBuffers(file);
    CloseHandle(file);
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info)
{
    if (!t_installed)
        return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
    WriteReport(info);
    // As the real reporter does after its report: the process ends here, with the exception's code.
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
// The filter must not outlive this module's code: when the reporter unloads, the earlier filter comes back.
struct CFilterRestore
{
    ~CFilterRestore()
    {
        if (!g_filterSet)
            return;
        // Windows tells the current filter only while replacing it. If another one was set since,
        // it is put back.
        LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(g_previousFilter);
        if (current != CrashFilter)
            SetUnhandledExceptionFilter(current);
    }
} g_filterRestore;
} // namespace

int crSetReportFolder(LPCWSTR folder)
{
    if (!folder || !*folder || wcslen(folder) >= MAX_PATH * 2)
        return 1;
    EnterCriticalSection(&g_lock);
    wcscpy(g_folder, folder);
    EnsureFolder(g_folder);
    LeaveCriticalSection(&g_lock);
    return 0;
}

// Returns the shared buffer itself, so a later crSetReportFolder changes the text behind the
// pointer.
LPCWSTR crGetReportFolder()
{
    EnterCriticalSection(&g_lock);
    if (!g_folder[0])
        DefaultFolder();
    LeaveCriticalSection(&g_lock);
    return g_folder;
}

int crInstallToCurrentThread2(DWORD dwFlags)
{
    if (dwFlags != 0)
        return 2;
    if (t_installed)
        return 1;
    EnterCriticalSection(&g_lock);
    if (!g_folder[0])
        DefaultFolder();
    EnsureFolder(g_folder);
    if (!g_filterSet) {
        // Done once: a second call would return CrashFilter as the earlier filter, and a crash on
        // a thread without the flag would then recurse.
        g_previousFilter = SetUnhandledExceptionFilter(CrashFilter);
        g_filterSet = true;
    }
    LeaveCriticalSection(&g_lock);
    t_installed = true;
    return 0;
}

int crUninstallFromCurrentThread()
{
    if (!t_installed)
        return 1;
    // Only the flag goes; the filter stays for other threads and hands this thread's crashes on.
    t_installed = false;
    return 0;
}
