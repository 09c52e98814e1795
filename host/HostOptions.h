#pragma once
// What the host was asked to do on its command line.
#include <string>

namespace HOST {

struct HostOptions {
    std::wstring screenshotFolder;  // --screenshots DIR: the scripted tour
    bool search = false;            // --search DIR given
    std::wstring searchFolder;
    std::wstring names;             // --names PAT
    std::wstring text;              // --text TEXT
    int type = 0;                   // --type N
    bool ignoreCase = false;        // --ignore-case
    bool print = false;             // --print: results to standard output, no window
    long long synthetic = -1;       // --synthetic N: N generated results
};

// False with a message for an unknown or incomplete argument.
bool ParseHostOptions(int argc, wchar_t** argv, HostOptions& options, std::wstring& error);

extern const wchar_t kHostUsage[];

// The demo's settings beside the program (its column set and widths, zoom, window and pane sizes), and the
// name of the copy the screenshot tour runs on in its folder (not the profile's name, so a tour pointed at
// the profile folder leaves the user's settings alone).
extern const wchar_t kDemoConfigPath[];
extern const wchar_t kDemoConfigName[];

} // namespace HOST
