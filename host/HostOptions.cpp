/*
 * Reads the command line in one pass into the caller's HostOptions. Switches that take a value
 * consume the argument after them, and numbers go through ParseNumber. The first bad argument ends
 * the pass with a message, leaving the options read so far filled in.
 */
#include "HostOptions.h"
#include <cwchar>

namespace HOST {

const wchar_t kHostUsage[] =
    L"Usage: VantrelHost [--screenshots DIR]\n"
    L"       VantrelHost --search DIR [--names PAT] [--text TEXT] [--type N] [--ignore-case] [--print]\n"
    L"       VantrelHost --synthetic N";

const wchar_t kDemoConfigPath[] = L"\\config\\demo.cfg";
const wchar_t kDemoConfigName[] = L"demo.cfg";

namespace {
bool ParseNumber(const std::wstring& text, long long& value)
{
    // On an empty text wcstoll stops at the terminator and gives 0, which the test below would
    // accept as a number.
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    value = wcstoll(text.c_str(), &end, 10);
    // The whole text has to be digits: "12x" stops at the x and is refused, and so is "-1".
    return end && *end == 0 && value >= 0;
}
} // namespace

bool ParseHostOptions(int argc, wchar_t** argv, HostOptions& o, std::wstring& error)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // Takes the next argument whatever it looks like, and moves i onto it so that the loop
        // goes on after the value.
        auto value = [&](std::wstring& out) {
            if (i + 1 >= argc) {
                error = arg + L" needs a value.";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::wstring v;
        long long n = 0;
        if (arg == L"--screenshots") {
            if (!value(o.screenshotFolder))
                return false;
        } else if (arg.compare(0, 14, L"--screenshots=") == 0) {
            o.screenshotFolder = arg.substr(14);
        } else if (arg == L"--search") {
            if (!value(o.searchFolder))
                return false;
            o.search = true;
        } else if (arg == L"--names") {
            if (!value(o.names))
                return false;
        } else if (arg == L"--text") {
            if (!value(o.text))
                return false;
        } else if (arg == L"--type") {
            if (!value(v) || !ParseNumber(v, n) || n > 1000) {
                error = L"--type needs an expression type number.";
                return false;
            }
            o.type = int(n);
        } else if (arg == L"--ignore-case") {
            o.ignoreCase = true;
        } else if (arg == L"--print") {
            o.print = true;
        } else if (arg == L"--synthetic") {
            if (!value(v) || !ParseNumber(v, n)) {
                error = L"--synthetic needs a number of results.";
                return false;
            }
            o.synthetic = n;
        } else {
            error = L"Unknown argument: " + arg;
            return false;
        }
    }
    // Checked after the loop, so that --print may stand before --search.
    if (o.print && !o.search) {
        error = L"--print needs --search DIR.";
        return false;
    }
    return true;
}

} // namespace HOST
