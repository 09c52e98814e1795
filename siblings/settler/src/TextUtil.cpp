/*
 * Converts text between UTF-16 and UTF-8, reads and writes whole files, creates folders and passes
 * lines to the process's log. A write fills a temporary file beside the target, flushes it if the
 * policy says so and renames it over the target, trying again while another program holds that.
 * The test faults and the write policy are shared by the whole process; both are copied out under
 * one mutex, so no file work runs while it is held.
 */
#include "TextUtil.h"
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include "Settler.h"

namespace SETTLER_IMPL {

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only measures. With flags 0 an unpaired surrogate is replaced by U+FFFD and
    // does not fail the conversion.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

bool FromUtf8(const std::string& bytes, std::wstring& text)
{
    text.clear();
    if (bytes.empty())
        return true;
    // MB_ERR_INVALID_CHARS makes the measuring call return 0 on invalid bytes, where it would
    // otherwise replace them; text is then left empty.
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0)
        return false;
    text.resize(size);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
    return true;
}

namespace {
std::mutex g_faultsMutex;
FileFaults g_faults;
WritePolicy g_policy;

// Compares the path as text, ignoring case, so another spelling of the same file (a relative path,
// say) gets no faults.
FileFaults FaultsFor(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(g_faultsMutex);
    return !g_faults.path.empty() && _wcsicmp(g_faults.path.c_str(), path.c_str()) == 0 ? g_faults : FileFaults();
}

// "name.cfg" -> "name.cfg.<process>-<thread>-<n>.tmp": two writers never share a temporary file.
std::wstring TemporaryNameFor(const std::wstring& path)
{
    static std::atomic<unsigned> counter{0};
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId()) +
           L"-" + std::to_wstring(++counter) + L".tmp";
}

// Another writer's rename, a reader or a virus scanner can hold the target for a moment: retries for at most
// two seconds (several writers on a loaded machine can keep it busy longer than a few short tries), then the error.
bool ReplaceWith(const std::wstring& temp, const std::wstring& path, DWORD retryMs, DWORD& error)
{
    const ULONGLONG deadline = GetTickCount64() + retryMs;
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms. The deadline is checked after a failed
    // try, so even with retryMs 0 the rename is tried once.
    for (DWORD wait = 1;; wait = std::min<DWORD>(wait * 2, 50)) {
        if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        error = GetLastError();
        // Only these two errors can pass by themselves; any other ends the loop at once.
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount64() >= deadline)
            return false;
        Sleep(wait);
    }
}

bool WriteAll(HANDLE file, const std::string& bytes, DWORD injectedError, DWORD& error)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (injectedError && done >= bytes.size() / 2) {
            error = injectedError;
            return false;
        }
        // Cuts the chunk so that it ends at the half: of 10 bytes, 5 are written and the next
        // round fails with the injected error.
        if (injectedError)
            chunk = static_cast<DWORD>(std::max<size_t>(1, std::min<size_t>(chunk, bytes.size() / 2 - done)));
        // Cleared first, so that a write that succeeds with no bytes written is reported as
        // ERROR_DISK_FULL and not with a stale code.
        SetLastError(0);
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
            return false;
        }
        done += written;
    }
    return true;
}
} // namespace

void SetFileFaults(const FileFaults& faults)
{
    std::lock_guard<std::mutex> lock(g_faultsMutex);
    g_faults = faults;
}

void SetWritePolicy(const WritePolicy& policy)
{
    std::lock_guard<std::mutex> lock(g_faultsMutex);
    g_policy = policy;
}

WritePolicy GetWritePolicy()
{
    std::lock_guard<std::mutex> lock(g_faultsMutex);
    return g_policy;
}

// The size is taken once, after the open: bytes added later are not read, and a file that shrinks
// meanwhile fails with ERROR_HANDLE_EOF. On failure bytes is empty, so a partly read file is never
// handed out.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error, unsigned long long maxBytes)
{
    bytes.clear();
    FileFaults faults = FaultsFor(path);
    if (faults.openError) {
        error = faults.openError;
        return false;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    bool ok = true;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = GetLastError();
        ok = false;
    } else if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        error = ERROR_FILE_TOO_LARGE;
        ok = false;
    } else {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        // With shortRead a 10-byte file gives 5 bytes; the next chunk is then 0, which ends the
        // loop as an early end of file.
        size_t wanted = faults.shortRead ? bytes.size() / 2 : bytes.size();
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD read = 0;
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(wanted - done, 1 << 20));
            if (chunk == 0 || !ReadFile(file, &bytes[done], chunk, &read, nullptr) || read == 0) {
                error = chunk == 0 || read == 0 ? ERROR_HANDLE_EOF : GetLastError();
                ok = false;
            }
            done += read;
        }
    }
    CloseHandle(file);
    if (!ok)
        bytes.clear();
    return ok;
}

bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, DWORD& error)
{
    std::wstring temp = TemporaryNameFor(path);
    FileFaults faults = FaultsFor(path);
    if (faults.createError) {
        error = faults.createError;
        return false;
    }
    // CREATE_NEW fails if the name is already taken, and share mode 0 keeps other programs out
    // until the handle is closed.
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    const WritePolicy policy = GetWritePolicy();
    bool ok = WriteAll(file, bytes, faults.writeError, error);
    if (ok && policy.flush && !FlushFileBuffers(file)) {
        error = GetLastError();
        ok = false;
    }
    // Must come before the rename: the handle shares nothing, so the file cannot be moved while it
    // is open.
    CloseHandle(file);
    if (ok && !ReplaceWith(temp, path, policy.replaceRetryMs, error))
        ok = false;
    // The cause is already stored in error, so this call cannot overwrite it by changing the last
    // error.
    if (!ok)
        DeleteFileW(temp.c_str());
    return ok;
}

bool EnsureFolder(const std::wstring& folder)
{
    if (folder.empty())
        return false;
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    size_t slash = folder.find_last_of(L"\\/");
    // Ends the recursion at the drive: "C:\a\b" has its last slash at 4 and first ensures "C:\a",
    // whose slash at 2 goes no further. The parent's result is ignored, since the creation below
    // fails if the parent is missing.
    if (slash != std::wstring::npos && slash > 2)
        EnsureFolder(folder.substr(0, slash));
    // Another thread or process may have made the folder since the check above; that counts as
    // success.
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring FormatHex(unsigned long long value, int minDigits)
{
    wchar_t buffer[32];
    // The width pads with zeros but never cuts: 0x1F with 4 digits gives "001f", 0x12345 gives
    // "12345".
    swprintf(buffer, 32, L"%0*llx", minDigits, value);
    return buffer;
}

void LogLine(const std::wstring& text)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    if (!global)
        return;
    boost::shared_ptr<INTERNAL_IFC::ILogMgr> logMgr =
        boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG));
    if (!logMgr)
        return;
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = logMgr->GetLog();
    if (writer)
        writer->WriteLine(text);
}

} // namespace SETTLER_IMPL
