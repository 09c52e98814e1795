#pragma once
// The splitting core of TokenizeString over plain wide-character ranges, so it can be tested and
// measured without a window or a CString.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <emmintrin.h>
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

// Eight characters at p compared with c: two mask bits per matching character, lowest address first.
inline unsigned MatchMask8(const wchar_t* p, __m128i c)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, c)));
}

inline __m128i Broadcast(wchar_t c)
{
    return _mm_set1_epi16(static_cast<short>(c));
}

// Occurrences of one character, eight at a time: a token list's separators are counted before the tokens are
// made, so this runs once per character of the text.
inline size_t CountChar(std::wstring_view text, wchar_t c)
{
    const wchar_t* p = text.data();
    const wchar_t* const end = p + text.size();
    const __m128i wanted = Broadcast(c);
    size_t count = 0;
    while (end - p >= 8) {
        // Each lane counts its matches down from 0; a lane takes at most 0xFFFF blocks before it is summed.
        __m128i lanes = _mm_setzero_si128();
        const wchar_t* const stop = p + std::min<size_t>(static_cast<size_t>(end - p) / 8, 0xFFFF) * 8;
        for (; p < stop; p += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(block, wanted));
        }
        alignas(16) uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (uint16_t sum : sums)
            count += sum;
    }
    for (; p < end; ++p)
        count += *p == c;
    return count;
}

// Non-overlapping occurrences of sep in text, from left to right.
inline size_t CountSeparators(std::wstring_view text, std::wstring_view sep)
{
    if (sep.size() == 1)
        return CountChar(text, sep[0]);
    size_t count = 0;
    for (size_t pos = FindSeparator(text, sep, 0); pos < text.size(); pos = FindSeparator(text, sep, pos + sep.size()))
        ++count;
    return count;
}

// SplitPlain for a one-character separator: the text is read eight characters at a time and every match in a
// block ends a piece, so short pieces cost no search call each.
template <class Emit> void SplitChar(std::wstring_view text, wchar_t c, Emit&& emit)
{
    const wchar_t* const begin = text.data();
    const wchar_t* const end = begin + text.size();
    const __m128i wanted = Broadcast(c);
    const wchar_t* start = begin;
    const wchar_t* p = begin;
    for (; end - p >= 8; p += 8) {
        // One bit per character is enough: keep the lower of each pair.
        for (unsigned mask = MatchMask8(p, wanted) & 0x5555u; mask != 0; mask &= mask - 1) {
            const wchar_t* hit = p + (__builtin_ctz(mask) >> 1);
            emit(start, static_cast<size_t>(hit - start));
            start = hit + 1;
        }
    }
    for (; p < end; ++p) {
        if (*p == c) {
            emit(start, static_cast<size_t>(p - start));
            start = p + 1;
        }
    }
    emit(start, static_cast<size_t>(end - start));
}

// Calls emit(const wchar_t* begin, size_t length) for every piece of text between occurrences of sep
// (n occurrences give n + 1 pieces, empty ones included). sep must not be empty.
template <class Emit>
void SplitPlain(std::wstring_view text, std::wstring_view sep, Emit&& emit)
{
    if (sep.size() == 1) {
        SplitChar(text, sep[0], emit);
        return;
    }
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
