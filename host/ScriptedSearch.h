#pragma once
// "--search DIR ... --print": the search run from a script, without a window.
#include "HostOptions.h"
#include "FileSearch.h"

namespace HOST {

// The search options of a command line.
SEEKWELL::SearchOptions SearchOptionsOf(const HostOptions& options);
// Runs the search and writes the full path of each result, one a line (UTF-8), to standard output;
// a refused search's reason goes to standard error. Returns the process exit code (0, or 2 when refused).
int PrintSearchResults(const HostOptions& options);
// Writes text as UTF-8 to standard output or standard error.
void WriteStd(DWORD which, const std::wstring& text);

} // namespace HOST
