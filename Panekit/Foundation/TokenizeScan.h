#pragma once
// The splitting core of TokenizeString over plain wide-character ranges, so it can be tested and
// measured without a window or a CString.
#include <cstddef>
#include <cwchar>
#include <string_view>
#include <vector>

namespace TokenizeScan {

// Position of the first occurrence of sep in text at or after from, or text.size().
inline size_t FindSeparator(std::wstring_view text, std::wstring_view sep, size_t from)
{
    const size_t n = text.size(), m = sep.size();
    const wchar_t first = sep[0];
    while (from + m <= n) {
        const wchar_t* hit = std::wmemchr(text.data() + from, first, n - m + 1 - from);
        if (!hit)
            return n;
        from = static_cast<size_t>(hit - text.data());
        if (m == 1 || std::wmemcmp(hit + 1, sep.data() + 1, m - 1) == 0)
            return from;
        ++from;
    }
    return n;
}

// Non-overlapping occurrences of sep in text, from left to right.
inline size_t CountSeparators(std::wstring_view text, std::wstring_view sep)
{
    // One character: a plain count, which the compiler turns into a vector loop.
    if (sep.size() == 1) {
        size_t count = 0;
        const wchar_t c = sep[0];
        for (wchar_t t : text)
            count += t == c;
        return count;
    }
    size_t count = 0;
    for (size_t pos = FindSeparator(text, sep, 0); pos < text.size(); pos = FindSeparator(text, sep, pos + sep.size()))
        ++count;
    return count;
}

// Calls emit(const wchar_t* begin, size_t length) for every piece of text between occurrences of sep
// (n occurrences give n + 1 pieces, empty ones included). sep must not be empty.
template <class Emit>
void SplitPlain(std::wstring_view text, std::wstring_view sep, Emit&& emit)
{
    size_t start = 0;
    for (;;) {
        const size_t pos = FindSeparator(text, sep, start);
        emit(text.data() + start, pos - start);
        if (pos >= text.size())
            return;
        start = pos + sep.size();
    }
}

// The text with double-quote grouping applied: quotes kept or dropped, and a mark on every character that
// belongs to an occurrence of the separator inside quotes (such an occurrence never splits). A separator is
// recognised across a dropped quote, as in the text that results once the quotes are gone.
struct QuotedText {
    std::wstring text;
    std::vector<unsigned char> guarded;
};

inline QuotedText GroupQuotes(std::wstring_view text, std::wstring_view sep, bool keepQuotes)
{
    QuotedText out;
    out.text.reserve(text.size());
    out.guarded.reserve(text.size());
    bool inQuotes = false;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'"') {
            inQuotes = !inQuotes;
            if (keepQuotes) {
                out.text.push_back(L'"');
                out.guarded.push_back(0);
            }
            ++i;
            continue;
        }
        size_t end = text.find(L'"', i);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view run = text.substr(i, end - i);
        const size_t base = out.text.size();
        out.text.append(run);
        out.guarded.resize(out.text.size(), 0);
        if (inQuotes) {
            for (size_t p = FindSeparator(run, sep, 0); p < run.size(); p = FindSeparator(run, sep, p + sep.size()))
                for (size_t k = 0; k < sep.size(); ++k)
                    out.guarded[base + p + k] = 1;
        }
        i = end;
    }
    return out;
}

// Start positions of the separators that split a grouped text: left to right, without overlaps, and none
// that touches a guarded character.
inline std::vector<size_t> FindSplits(const QuotedText& q, std::wstring_view sep)
{
    std::vector<size_t> splits;
    const std::wstring_view text(q.text);
    size_t pos = FindSeparator(text, sep, 0);
    while (pos < text.size()) {
        bool free = true;
        for (size_t k = 0; k < sep.size() && free; ++k)
            free = q.guarded[pos + k] == 0;
        if (free) {
            splits.push_back(pos);
            pos = FindSeparator(text, sep, pos + sep.size());
        } else {
            pos = FindSeparator(text, sep, pos + 1);
        }
    }
    return splits;
}

} // namespace TokenizeScan
