/*
 * Guards translated format strings by comparing what they ask of the argument list with what the
 * English text asks. FormatSpecifiers reduces a format to its list of conversions, dropping flags,
 * literal widths and precisions. GetLanguageFormat compares two such lists and falls back to
 * English on a difference.
 */
#include "LanguageText.h"
#include <cwchar>
#include <mutex>
#include <set>
#include "Logging.h"

namespace PANEKIT {

namespace {
bool IsFlag(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0';
}

// The length prefixes of the Windows rules: h, hh, l, ll, w, L, I, I32, I64, j, z, t.
const wchar_t* ReadLength(const wchar_t* p, std::wstring& length)
{
    // The first match wins, so longer prefixes must precede their own beginnings: with "I" first,
    // "%I64d" would give "I6" instead of "I64d".
    static const wchar_t* const prefixes[] = {L"I64", L"I32", L"hh", L"ll", L"h", L"l", L"w", L"L", L"I", L"j", L"z", L"t"};
    for (const wchar_t* prefix : prefixes) {
        size_t n = wcslen(prefix);
        if (wcsncmp(p, prefix, n) == 0) {
            length = prefix;
            return p + n;
        }
    }
    return p;
}

// Width or precision: digits, or "*" that takes an argument.
const wchar_t* ReadCount(const wchar_t* p, std::vector<std::wstring>& out)
{
    if (*p == L'*') {
        out.push_back(L"*");
        return p + 1;
    }
    while (*p >= L'0' && *p <= L'9')
        ++p;
    return p;
}
} // namespace

std::vector<std::wstring> FormatSpecifiers(const wchar_t* format)
{
    std::vector<std::wstring> out;
    for (const wchar_t* p = format; p && *p; ++p) {
        if (*p != L'%')
            continue;
        if (p[1] == L'%') {
            ++p;
            continue;
        }
        const wchar_t* q = p + 1;
        while (IsFlag(*q))
            ++q;
        // A "*" enters the list before its conversion, as it takes its argument first: "%*.*f"
        // gives {"*", "*", "f"}.
        q = ReadCount(q, out);
        if (*q == L'.')
            q = ReadCount(q + 1, out);
        std::wstring length;
        q = ReadLength(q, length);
        if (!*q) {
            out.push_back(L"?");
            break;
        }
        out.push_back(length + *q);
        // q stands on the conversion character; the loop's own step moves past it.
        p = q;
    }
    return out;
}

const wchar_t* GetLanguageFormat(int number, const wchar_t* english)
{
    const wchar_t* translated = GetLanguageText(number, english);
    // GetLanguageText hands back the english pointer itself as its fallback, so equal pointers
    // need no parsing.
    if (translated == english || FormatSpecifiers(translated) == FormatSpecifiers(english))
        return translated;
    static std::mutex mutex;
    static std::set<int> logged;
    bool first;
    {
        // The lock covers only the shared set and is released before the log is written.
        std::lock_guard<std::mutex> lock(mutex);
        first = logged.insert(number).second;
    }
    if (first)
        LogMessage(CString(L"Language text ") + std::to_wstring(number).c_str() +
                   L" asks for other format arguments than the English text; the English text is used");
    return english;
}

} // namespace PANEKIT
