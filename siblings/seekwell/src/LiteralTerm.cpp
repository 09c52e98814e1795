/*
 * Finds a fixed text in contents, either in raw bytes or in decoded wide characters. The
 * constructor prepares a wide needle and, where the text allows it, byte searches for the
 * encodings. CountBytes only counts hits and returns false when it has no byte search for the
 * encoding, while Find records where each hit lies. Both go through candidates from left to right,
 * test the word rule on the neighbouring characters and take hits that do not overlap.
 */
#include "SearchTerm.h"
#include "CharFold.h"
#include <algorithm>
#include <cwchar>

namespace SEEKWELL {

namespace {
inline wchar_t Fold(wchar_t c) { return FoldChar(c); }
// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range covers both cases. Bytes from
// 0x80 up count as word bytes, whatever character they are part of.
inline bool IsWordByte(uint8_t c)
{
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

class CLiteralTerm : public CSearchTerm
{
public:
    CLiteralTerm(const std::wstring& text, bool ignoreCase, WordRule rule)
        : m_ignoreCase(ignoreCase), m_rule(rule)
    {
        m_text = text;
        for (wchar_t c : text)
            m_needle += ignoreCase ? Fold(c) : c;
        bool ascii = true;
        for (wchar_t c : text)
            ascii = ascii && c < 0x80;
        m_ascii = ascii;
        // ASCII text has the same bytes in UTF-8 and in ANSI, so one search serves both and can
        // also ignore case.
        if (ascii) {
            m_utf8.reset(new CByteSearch(std::string(text.begin(), text.end()), ignoreCase));
        } else if (!ignoreCase) {
            // Non-ASCII text with case ignored gets no byte search at all, so CountBytes returns
            // false for it. m_ansi also stays null when EncodeAnsi fails.
            m_utf8.reset(new CByteSearch(EncodeUtf8(text), false));
            std::string ansi;
            if (EncodeAnsi(text, ansi))
                m_ansi.reset(new CByteSearch(ansi, false));
        }
    }

    bool NeedsUtf8Check() const override { return !m_ascii; }

    bool CountBytes(const uint8_t* data, size_t size, TextEncoding encoding, size_t& hits,
                    const std::atomic<bool>* cancel, const MatchSpan& span) const override
    {
        const CByteSearch* search = (m_ascii || encoding != TextEncoding::Ansi) ? m_utf8.get() : m_ansi.get();
        if (!search)
            return false;
        if (m_ascii == false && encoding == TextEncoding::Ansi && !m_ansi)
            return false;
        const uint8_t* end = data + size;
        const uint8_t* limit = data + std::min(span.limit, size);
        const size_t n = search->Length();
        hits = 0;
        // A hit must start before limit but may run past it, up to size. The byte before span.from
        // is still read for the word rule.
        for (const uint8_t* p = data + std::min(span.from, size); (p = search->Find(p, end)) != nullptr && p < limit;) {
            if (WordOk(p > data ? int(p[-1]) : -1, p + n < end ? int(p[n]) : -1)) {
                ++hits;
                p += n;
            } else {
                // Moves on by one byte only, because a valid hit may overlap the rejected one.
                ++p;
            }
            // After a cancel the count is partial although the result is still true.
            if (cancel && (hits & 0xFFF) == 0 && cancel->load(std::memory_order_relaxed))
                break;
        }
        return true;
    }

    void Find(const wchar_t* text, size_t length, int term, std::vector<TextHit>& hits, const std::atomic<bool>* cancel,
              const MatchSpan& span) const override
    {
        const size_t n = m_needle.size();
        if (n == 0 || length < n)
            return;
        const size_t limit = std::min(span.limit, length);
        std::wstring folded;
        const wchar_t* hay = text;
        if (m_ignoreCase) {
            // Folding maps one character to one, so positions in the copy are also positions in
            // text.
            folded.resize(length);
            for (size_t i = 0; i < length; ++i)
                folded[i] = Fold(text[i]);
            hay = folded.data();
        }
        const wchar_t first = m_needle[0];
        size_t i = span.from;
        size_t checks = 0;
        while (i + n <= length) {
            // The count is the number of start positions left: with length 10, n 3 and i 5 it is
            // 3, for positions 5 to 7.
            const wchar_t* p = wmemchr(hay + i, first, length - n + 1 - i);
            if (!p)
                break;
            i = size_t(p - hay);
            if (i >= limit)
                break;
            if (wmemcmp(p, m_needle.data(), n) == 0 &&
                WordOkWide(i > 0 ? text[i - 1] : 0, i + n < length ? text[i + n] : 0, i > 0, i + n < length)) {
                hits.push_back({i, n, term});
                i += n;
            } else {
                ++i;
            }
            // Looks at the flag once per 1024 candidates. Hits already added stay in the list.
            if (cancel && (++checks & 0x3FF) == 0 && cancel->load(std::memory_order_relaxed))
                break;
        }
    }

private:
    // An edge fails only when word characters meet across it: "cat" in "concat" fails at n and c,
    // while "(x" after "f" passes because "(" is no word character. A neighbour of -1 means the
    // data ends there.
    bool WordOk(int before, int after) const
    {
        if (m_rule == WordRule::None)
            return true;
        bool startOk = before < 0 || !IsWordByte(uint8_t(before)) || !IsWordByte(uint8_t(m_needle.front() < 0x80 ? m_needle.front() : 0x80));
        if (m_rule == WordRule::Start)
            return startOk;
        bool endOk = after < 0 || !IsWordByte(uint8_t(after)) || !IsWordByte(uint8_t(m_needle.back() < 0x80 ? m_needle.back() : 0x80));
        return startOk && endOk;
    }
    bool WordOkWide(wchar_t before, wchar_t after, bool hasBefore, bool hasAfter) const
    {
        if (m_rule == WordRule::None)
            return true;
        bool startOk = !hasBefore || !IsWordChar(before) || !IsWordChar(m_needle.front());
        if (m_rule == WordRule::Start)
            return startOk;
        bool endOk = !hasAfter || !IsWordChar(after) || !IsWordChar(m_needle.back());
        return startOk && endOk;
    }

    std::wstring m_needle;
    bool m_ignoreCase;
    WordRule m_rule;
    bool m_ascii = true;
    std::unique_ptr<CByteSearch> m_utf8, m_ansi;
};
} // namespace

std::unique_ptr<CSearchTerm> MakeLiteralTerm(const std::wstring& text, bool ignoreCase, WordRule rule)
{
    return std::unique_ptr<CSearchTerm>(new CLiteralTerm(text, ignoreCase, rule));
}

} // namespace SEEKWELL
