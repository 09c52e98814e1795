#pragma once
// "--search DIR ... --print": the search run from a script, without a window.
#include "HostOptions.h"
#include "FileSearch.h"

namespace HOST {

// The search options of a command line.
SEEKWELL::SearchOptions SearchOptionsOf(const HostOptions& options);
// Runs the search and writes the full path of each result, one a line (UTF-8), to standard output, and
// each file or entry that could not be searched, with its reason, to standard error (so does a refused
// search's reason). Returns the exit code as grep does: 0 when something was found, 1 when nothing was,
// 2 when the search was refused or anything could not be read.
int PrintSearchResults(const HostOptions& options);
// The same into texts, for the tests.
int RunPrintedSearch(const HostOptions& options, std::wstring& out, std::wstring& err);
// A name as one line of output: control characters and line separators become <U+XXXX>, which no
// Windows file name can hold ("<" is not allowed in one).
std::wstring EscapeControls(const std::wstring& text);
// Writes text as UTF-8 to standard output or standard error.
void WriteStd(DWORD which, const std::wstring& text);

} // namespace HOST
