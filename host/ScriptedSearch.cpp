/*
 * Runs a search to its end on the calling thread and turns the outcome into output text, error
 * text and an exit code. RunPrintedSearch builds the texts and writes nothing; PrintSearchResults
 * sends them to the standard handles through WriteStd. Paths and read errors pass through
 * EscapeControls, so one entry stays one line.
 */
#include "ScriptedSearch.h"
#include "SearchSession.h"
#include <algorithm>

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
    // The first call only measures. The length is given, so no terminating zero is counted or
    // written.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::wstring EscapeControls(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Covers both control ranges, DEL and the two Unicode separators; a line feed in a name
        // comes out as <U+000A>.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
            wchar_t code[16];
            swprintf(code, 16, L"<U+%04X>", unsigned(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

int RunPrintedSearch(const HostOptions& options, std::wstring& out, std::wstring& err)
{
    std::vector<SEEKWELL::FoundItem> results;
    std::vector<std::wstring> errors;
    uint64_t errorCount = 0;
    std::wstring error;
    if (!RunSearchToEnd(SearchOptionsOf(options), results, error, &errors, &errorCount)) {
        err += error + L"\r\n";
        return 2;
    }
    for (const SEEKWELL::FoundItem& item : results)
        out += EscapeControls(item.DisplayPath()) + L"\r\n";
    for (const std::wstring& e : errors)
        err += EscapeControls(e) + L"\r\n";
    // The list may hold fewer texts than were counted: 5 counted and 3 listed adds "... and 2
    // more".
    if (errorCount > errors.size())
        err += L"... and " + std::to_wstring(errorCount - errors.size()) + L" more that could not be read\r\n";
    // Checked before the results, so a search that found files but could not read one still
    // returns 2.
    if (errorCount > 0)
        return 2;
    return results.empty() ? 1 : 0;
}

int PrintSearchResults(const HostOptions& options)
{
    std::wstring out, err;
    int code = RunPrintedSearch(options, out, err);
    for (size_t at = 0, end = 0; at < out.size(); at = end) {
        // If a low half stands at 65536, the piece ends at 65535 and the whole pair opens the next
        // one.
        end = std::min(out.size(), at + 65536);
        // A piece never ends between the halves of a surrogate pair.
        if (end < out.size() && out[end] >= 0xDC00 && out[end] <= 0xDFFF)
            --end;
        WriteStd(STD_OUTPUT_HANDLE, out.substr(at, end - at));
    }
    WriteStd(STD_ERROR_HANDLE, err);
    return code;
}

} // namespace HOST
