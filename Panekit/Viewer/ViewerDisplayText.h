#pragma once
// The viewer's text as the editor gets it: UTF-8, each line longer than the editor can lay out in good time cut
// with a visible mark. Line numbers stay those of the whole text. Header only, so that a host preparing its
// items on a worker thread makes the same text.
#include <afx.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// UTF-16 units of the well-formed UTF-8 bytes (a four-byte sequence is two); eight ASCII bytes at a time.
inline size_t Utf16Length(const char* data, size_t size)
{
    size_t units = 0, i = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    for (; i + 8 <= size; i += 8) {
        uint64_t eight;
        memcpy(&eight, bytes + i, 8);
        if ((eight & 0x8080808080808080ull) == 0) {
            units += 8;
            continue;
        }
        for (size_t k = i; k < i + 8; ++k)
            units += size_t((bytes[k] & 0xC0) != 0x80) + size_t(bytes[k] >= 0xF0);
    }
    for (; i < size; ++i)
        units += size_t((bytes[i] & 0xC0) != 0x80) + size_t(bytes[i] >= 0xF0);
    return units;
}

// The first CR or LF at or after pos, else size; eight bytes at a time (the C library's memchr goes byte by byte
// here).
inline size_t NextLineEnd(const char* data, size_t pos, size_t size)
{
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [&](uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    for (; pos + 8 <= size; pos += 8) {
        uint64_t eight;
        memcpy(&eight, data + pos, 8);
        if (hasZero(eight ^ (ones * '\n')) || hasZero(eight ^ (ones * '\r')))
            break;
    }
    for (; pos < size; ++pos)
        if (data[pos] == '\n' || data[pos] == '\r')
            return pos;
    return size;
}

// Byte offset in the well-formed UTF-8 bytes after units UTF-16 units; a pair is not split.
inline size_t Utf8OffsetOfUnits(const char* data, size_t size, size_t units)
{
    size_t i = 0, counted = 0;
    while (i < size) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        const size_t width = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const size_t take = b >= 0xF0 ? 2 : 1;
        if (counted + take > units)
            break;
        counted += take;
        i += width;
    }
    return i < size ? i : size;
}

// The display text of well-formed UTF-8 bytes, as MakeDisplayText makes it of the same text in UTF-16; lines
// (when given) gets the number of lines (CR LF, LF and a lone CR each end one).
inline CStringA MakeDisplayTextUtf8(const char* data, size_t size, const volatile LONG* cancelled = nullptr,
                                    int* lines = nullptr)
{
    CStringA out;
    size_t runStart = 0, pos = 0;
    int count = 1;
    bool cut = false;
    // One line [start, end): cut when it has more units than are shown.
    auto line = [&](size_t start, size_t end) {
        if (end - start <= MAX_SHOWN_LINE)
            return;
        const size_t units = Utf16Length(data + start, end - start);
        if (units <= MAX_SHOWN_LINE)
            return;
        const size_t shown = start + Utf8OffsetOfUnits(data + start, end - start, MAX_SHOWN_LINE);
        out.Append(data + runStart, int(shown - runStart));
        out += CutMark(units);
        runStart = end;
        cut = true;
    };
    for (;;) {
        const size_t end = NextLineEnd(data, pos, size);
        line(pos, end);
        if (end == size)
            break;
        // CR LF ends one line, as do a lone LF and a lone CR.
        ++count;
        pos = end + 1;
        if (data[end] == '\r' && pos < size && data[pos] == '\n')
            ++pos;
        if (cancelled && *cancelled)
            return CStringA();
    }
    if (lines)
        *lines = count;
    if (!cut)
        return CStringA(data, int(size));
    if (runStart < size)
        out.Append(data + runStart, int(size - runStart));
    return out;
}

} // namespace VIEWER_TEXT
