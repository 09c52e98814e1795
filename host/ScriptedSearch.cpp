#include "ScriptedSearch.h"
#include "SearchSession.h"

namespace HOST {

SEEKWELL::SearchOptions SearchOptionsOf(const HostOptions& o)
{
    SEEKWELL::SearchOptions s;
    s.locations = o.searchFolder;
    s.names = o.names;
    s.text = o.text;
    s.type = o.type;
    s.ignoreCase = o.ignoreCase;
    return s;
}

void WriteStd(DWORD which, const std::wstring& text)
{
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        // A program of the GUI subsystem started from a console has no handles of its own.
        if (AttachConsole(ATTACH_PARENT_PROCESS))
            h = GetStdHandle(which);
        if (h == nullptr || h == INVALID_HANDLE_VALUE)
            return;
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

int PrintSearchResults(const HostOptions& options)
{
    std::vector<SEEKWELL::FoundItem> results;
    std::wstring error;
    if (!RunSearchToEnd(SearchOptionsOf(options), results, error)) {
        WriteStd(STD_ERROR_HANDLE, error + L"\r\n");
        return 2;
    }
    std::wstring out;
    for (const SEEKWELL::FoundItem& item : results) {
        out += item.DisplayPath();
        out += L"\r\n";
        if (out.size() > 65536) {
            WriteStd(STD_OUTPUT_HANDLE, out);
            out.clear();
        }
    }
    WriteStd(STD_OUTPUT_HANDLE, out);
    return 0;
}

} // namespace HOST
