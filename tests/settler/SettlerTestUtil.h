#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace SettlerTest {
// Points VANTREL_PROFILE_DIR at a new empty folder under the temporary folder.
void UseFreshProfileFolder();
std::wstring ProfileFolder();
// A new empty folder under the temporary folder.
std::wstring MakeTempFolder(const wchar_t* tag);
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
std::wstring Utf8ToWide(const std::string& bytes);
// The lines of a UTF-8 text file, without their line ends.
std::vector<std::wstring> ReadLines(const std::wstring& path);
} // namespace SettlerTest
