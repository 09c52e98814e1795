#pragma once
// The viewer's text as the editor gets it: UTF-8, each line longer than the editor can lay out in good time cut
// with a visible mark. Line numbers stay those of the whole text. Header only, so that a host preparing its
// items on a worker thread makes the same text.
#include <afx.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>

namespace VIEWER_TEXT {

// Characters of one line that are shown; the rest of a longer line is replaced by the mark.
const size_t MAX_SHOWN_LINE = 20000;

// The mark put where a line is cut: says how long the line is, and that the search still reads all of it.
inline CStringA CutMark(uint64_t lineLength)
{
    char mark[160];
    snprintf(mark, sizeof(mark), " \xE2\x80\xA6 [line cut here: %llu of %llu characters shown; all are searched]",
             (unsigned long long)MAX_SHOWN_LINE, (unsigned long long)lineLength);
    return CStringA(mark);
}

inline void AppendUtf8(CStringA& out, const wchar_t* text, size_t length)
{
    while (length > 0) {
        const int step = int(length > (1u << 28) ? (1u << 28) : length);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, step, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            const int old = out.GetLength();
            char* buffer = out.GetBufferSetLength(old + bytes);
            WideCharToMultiByte(CP_UTF8, 0, text, step, buffer + old, bytes, nullptr, nullptr);
            out.ReleaseBufferSetLength(old + bytes);
        }
        text += step;
        length -= size_t(step);
    }
}

// The display text of text; cancelled (when given) is polled between lines and stops the work early.
inline CStringA MakeDisplayText(const wchar_t* text, size_t length, const volatile LONG* cancelled = nullptr)
{
    CStringA out;
    size_t runStart = 0, lineStart = 0;
    for (size_t i = 0; i <= length; ++i) {
        const bool end = i == length || text[i] == L'\n' || text[i] == L'\r';
        if (!end)
            continue;
        const size_t lineLength = i - lineStart;
        if (lineLength > MAX_SHOWN_LINE) {
            size_t cut = lineStart + MAX_SHOWN_LINE;
            // A surrogate pair stays whole.
            if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
                --cut;
            AppendUtf8(out, text + runStart, cut - runStart);
            out += CutMark(lineLength);
            runStart = i;
            if (cancelled && *cancelled)
                return CStringA();
        }
        lineStart = i + 1;
    }
    if (runStart == 0) {
        // No line was cut: one conversion of the whole text.
        AppendUtf8(out, text, length);
    } else if (runStart < length) {
        AppendUtf8(out, text + runStart, length - runStart);
    }
    return out;
}

} // namespace VIEWER_TEXT
