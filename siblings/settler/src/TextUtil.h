#pragma once
// Small text and file helpers shared by Settler's managers.
#include <windows.h>
#include <string>

namespace SETTLER_IMPL {

std::string ToUtf8(const std::wstring& text);
// False when bytes are not valid UTF-8.
bool FromUtf8(const std::string& bytes, std::wstring& text);
// Reads a whole file; false when it cannot be opened or read whole, or is larger than maxBytes
// (error ERROR_FILE_TOO_LARGE).
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error,
                   unsigned long long maxBytes = 256ULL * 1024 * 1024);
// Writes bytes to path through a temporary file beside it, named for this writer alone, that replaces path
// only once it is complete on disk. On failure path is left as it was and the temporary file is removed.
bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, DWORD& error);

// Faults that stand in, for tests, for what a real disk or another process does to one file: the open for
// reading fails with openError, a read stops short, the temporary file cannot be made (createError, as in a
// read-only folder), or a write fails with writeError half way.
struct FileFaults {
    std::wstring path;
    DWORD openError = 0;
    bool shortRead = false;
    DWORD createError = 0;
    DWORD writeError = 0;
};
void SetFileFaults(const FileFaults& faults);
// How a written file reaches the disk: flushed before it replaces the old one (so a crash never leaves a
// file without its bytes), and for how long a target that another program holds is tried again. Tests of
// the store's logic drop the flush, which waits on every other writer of the disk, and shorten the retries
// where a file stays locked on purpose.
struct WritePolicy {
    bool flush = true;
    DWORD replaceRetryMs = 2000;
};
void SetWritePolicy(const WritePolicy& policy);
WritePolicy GetWritePolicy();
// Creates the folder and its missing parents.
bool EnsureFolder(const std::wstring& folder);
std::wstring FormatHex(unsigned long long value, int minDigits = 1);
// Writes a line to the process's log when there is one (the global manager's log manager).
void LogLine(const std::wstring& text);

} // namespace SETTLER_IMPL
