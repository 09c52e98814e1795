/*
 * Finds the first occurrence of a byte string, testing 16 start positions at a time with SSE2. The
 * constructor folds the needle and prepares its first and last bytes; Find filters the positions
 * by these two and confirms the survivors with MatchesAt. The last starts, where a 16-byte load
 * would pass the end of the buffer, go to FindTail one by one.
 */
#include "ByteSearch.h"
#include <cstring>
#include <emmintrin.h>

namespace SEEKWELL {

namespace {
// Setting 0x20 maps A-Z onto a-z, while neighbours stay outside: "[" (0x5B) becomes 0x7B, just
// past "z".
inline bool IsAsciiLetter(uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline uint8_t FoldAscii(uint8_t c) { return IsAsciiLetter(c) ? uint8_t(c | 0x20) : c; }
} // namespace

CByteSearch::CByteSearch(const std::string& needle, bool ignoreAsciiCase)
    : m_needle(needle), m_ignoreCase(ignoreAsciiCase)
{
    if (m_ignoreCase)
        for (char& c : m_needle)
            c = char(FoldAscii(uint8_t(c)));
    m_first = m_needle.empty() ? 0 : uint8_t(m_needle.front());
    m_last = m_needle.empty() ? 0 : uint8_t(m_needle.back());
    // Only letters may be compared with 0x20 set: for "_" (0x5F) the text byte would become 0x7F
    // and a true match would be lost.
    m_firstFold = m_ignoreCase && IsAsciiLetter(m_first);
    m_lastFold = m_ignoreCase && IsAsciiLetter(m_last);
}

bool CByteSearch::MatchesAt(const uint8_t* at) const
{
    const size_t n = m_needle.size();
    if (!m_ignoreCase)
        return memcmp(at, m_needle.data(), n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(at[i]) != uint8_t(m_needle[i]))
            return false;
    return true;
}

const uint8_t* CByteSearch::FindTail(const uint8_t* from, const uint8_t* end) const
{
    const size_t n = m_needle.size();
    for (const uint8_t* p = from; p + n <= end; ++p)
        if (MatchesAt(p))
            return p;
    return nullptr;
}

const uint8_t* CByteSearch::Find(const uint8_t* from, const uint8_t* end) const
{
    const size_t n = m_needle.size();
    if (n == 0 || from >= end || size_t(end - from) < n)
        return nullptr;
    if (n == 1 && !m_firstFold)
        return static_cast<const uint8_t*>(memchr(from, m_first, size_t(end - from)));
    const __m128i first = _mm_set1_epi8(char(m_first));
    const __m128i last = _mm_set1_epi8(char(m_last));
    const __m128i firstOr = _mm_set1_epi8(m_firstFold ? 0x20 : 0);
    const __m128i lastOr = _mm_set1_epi8(m_lastFold ? 0x20 : 0);
    const uint8_t* p = from;
    // Each step looks at 16 candidate starts; a candidate must show the first byte and, n-1 later, the last.
    while (p + n - 1 + 16 <= end) {
        // For n = 5 the second load covers p+4 to p+19, which is why the loop needs 20 bytes left.
        __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), firstOr);
        __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1)), lastOr);
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest start, so the first confirmed candidate is the
            // first occurrence.
            unsigned bit = unsigned(__builtin_ctz(mask));
            if (MatchesAt(p + bit))
                return p + bit;
            mask &= mask - 1;
        }
        p += 16;
    }
    return FindTail(p, end);
}

} // namespace SEEKWELL
