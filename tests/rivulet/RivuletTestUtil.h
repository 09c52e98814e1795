#pragma once
// Files and folders of one test run, under a folder of the run's own that the program removes at its end.
#include <string>
#include "Rivulet.h"

namespace RivuletTest {

// The run's folder; also the user's temporary folder of the run (TMP and TEMP point to it).
const std::wstring& RunFolder();
// A new folder under the run's folder.
std::wstring NewFolder(const wchar_t* name);
// Writes bytes to a new file through plain Win32 calls (not through the code under test).
void WriteFile(const std::wstring& path, const std::string& bytes);
// Removes a folder and everything in it, at any path length.
void RemoveTree(const std::wstring& path);
// Bytes 0..size-1 of a fixed pattern.
std::string Pattern(size_t size);

} // namespace RivuletTest
