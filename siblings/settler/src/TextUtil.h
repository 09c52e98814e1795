#pragma once
// Small text and file helpers shared by Settler's managers.
#include <windows.h>
#include <string>

namespace SETTLER_IMPL {

std::string ToUtf8(const std::wstring& text);
// False when bytes are not valid UTF-8.
bool FromUtf8(const std::string& bytes, std::wstring& text);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error);
// Writes bytes to path through a temporary file beside it that replaces path only once it is complete on disk.
// On failure path is left as it was and the temporary file is removed.
bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, DWORD& error);
// Creates the folder and its missing parents.
bool EnsureFolder(const std::wstring& folder);
std::wstring FormatHex(unsigned long long value, int minDigits = 1);
// Writes a line to the process's log when there is one (the global manager's log manager).
void LogLine(const std::wstring& text);

} // namespace SETTLER_IMPL
