/*
 * Regular-expression search terms on top of PCRE2. Each term compiles its pattern twice, for
 * UTF-16 text and for UTF-8 bytes: Find lists the hits in decoded text, CountBytes counts them in
 * raw bytes without decoding. MakeRegexTerm builds a term and returns it only after Compile has
 * succeeded, so Find can rely on the 16-bit code, while the 8-bit code may be absent. The compiled
 * state does not change after that; each call makes its own match data.
 */
#include "SearchTerm.h"
// Must precede the PCRE2 header. Zero means no default width, so every call names its own with the
// suffix 8 or 16, which lets both be used in one file.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>
#include <algorithm>

namespace SEEKWELL {

namespace {
// A runaway pattern stops after this many backtracking steps per match try instead of hanging a worker.
const uint32_t kMatchLimit = 20000000;

std::wstring ErrorText(int code)
{
    // The message call returns a negative number on failure; the loop then does not run and the
    // text is empty.
    PCRE2_UCHAR16 buffer[256];
    int n = pcre2_get_error_message_16(code, buffer, 256);
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += wchar_t(buffer[i]);
    return text;
}

class CRegexTerm : public CSearchTerm
{
public:
    ~CRegexTerm() override
    {
        // PCRE2's free functions accept null, so a term whose Compile stopped halfway can be
        // destroyed too.
        pcre2_code_free_16(m_code16);
        pcre2_code_free_8(m_code8);
        pcre2_match_context_free_16(m_context16);
        pcre2_match_context_free_8(m_context8);
        pcre2_compile_context_free_16(m_compile16);
        pcre2_compile_context_free_8(m_compile8);
    }

    bool Compile(const std::wstring& pattern, bool ignoreCase, bool dotAll, std::wstring& error)
    {
        // Patterns work on whole characters, classes such as word and digit follow Unicode, and
        // the line anchors match at each line, not just at the ends of the text.
        uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE;
        if (ignoreCase)
            options |= PCRE2_CASELESS;
        if (dotAll)
            options |= PCRE2_DOTALL;
        m_compile16 = pcre2_compile_context_create_16(nullptr);
        // CR, LF and the pair CRLF each end a line, so anchors work the same in files of any of
        // these styles.
        pcre2_set_newline_16(m_compile16, PCRE2_NEWLINE_ANYCRLF);
        int code = 0;
        PCRE2_SIZE offset = 0;
        std::u16string p(pattern.begin(), pattern.end());
        m_code16 = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(p.data()), p.size(), options, &code, &offset,
                                    m_compile16);
        if (!m_code16) {
            // PCRE2's offset counts from zero, the message from one: an error at offset 0 is
            // reported at character 1.
            error = ErrorText(code) + L" (at character " + std::to_wstring(offset + 1) + L")";
            return false;
        }
        // The result is not needed: without compiled machine code PCRE2 matches with its
        // interpreter.
        pcre2_jit_compile_16(m_code16, PCRE2_JIT_COMPLETE);
        m_context16 = pcre2_match_context_create_16(nullptr);
        pcre2_set_match_limit_16(m_context16, kMatchLimit);
        // The same pattern over UTF-8 bytes, so that UTF-8 files need no decoding.
        std::string utf8 = EncodeUtf8(pattern);
        m_compile8 = pcre2_compile_context_create_8(nullptr);
        pcre2_set_newline_8(m_compile8, PCRE2_NEWLINE_ANYCRLF);
        // The 8-bit code lets invalid UTF-8 stand in the subject without failing the match. If
        // this compile fails the term still works: CountBytes then declines and only Find is left.
        m_code8 = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(utf8.data()), utf8.size(),
                                  options | PCRE2_MATCH_INVALID_UTF, &code, &offset, m_compile8);
        if (m_code8) {
            pcre2_jit_compile_8(m_code8, PCRE2_JIT_COMPLETE);
            m_context8 = pcre2_match_context_create_8(nullptr);
            pcre2_set_match_limit_8(m_context8, kMatchLimit);
        }
        return true;
    }

    bool NeedsUtf8Check() const override { return true; }

    bool CountBytes(const uint8_t* data, size_t size, TextEncoding encoding, size_t& hits,
                    const std::atomic<bool>* cancel, const MatchSpan& span) const override
    {
        // False tells the caller that nothing was counted here and hits is unchanged. ANSI bytes
        // are refused because the pattern is compiled for UTF-8.
        if (!m_code8 || encoding == TextEncoding::Ansi)
            return false;
        hits = 0;
        pcre2_match_data_8* match = pcre2_match_data_create_from_pattern_8(m_code8, nullptr);
        PCRE2_SIZE start = std::min(span.from, size);
        // When the data is only part of a file, its edges must not pass for line edges; these
        // options stop the anchors from matching there.
        const uint32_t options = (span.fileStart ? 0 : PCRE2_NOTBOL) | (span.fileEnd ? 0 : PCRE2_NOTEOL);
        while (start <= size) {
            int rc =
                pcre2_match_8(m_code8, reinterpret_cast<PCRE2_SPTR8>(data), size, start, options, match, m_context8);
            if (rc < 0)
                break;
            PCRE2_SIZE* ov = pcre2_get_ovector_pointer_8(match);
            // A hit belongs to the span in which it starts: one that begins before the limit
            // counts even if it runs past it, and one that begins at the limit does not.
            if (ov[0] >= span.limit)
                break;
            // An empty match is no hit, but the search must still move on or it would find the
            // same place again. It steps over one whole character, skipping continuation bytes:
            // from the first byte of C3 A9 to the byte after both.
            if (ov[1] > ov[0]) {
                ++hits;
                start = ov[1];
            } else {
                start = ov[0] + 1;
                while (start < size && (data[start] & 0xC0) == 0x80)
                    ++start;
            }
            // The flag is read only when the count is a multiple of 256, to keep the loop cheap.
            if (cancel && (hits & 0xFF) == 0 && cancel->load(std::memory_order_relaxed))
                break;
        }
        pcre2_match_data_free_8(match);
        return true;
    }

    void Find(const wchar_t* text, size_t length, int term, std::vector<TextHit>& hits, const std::atomic<bool>* cancel,
              const MatchSpan& span) const override
    {
        pcre2_match_data_16* match = pcre2_match_data_create_from_pattern_16(m_code16, nullptr);
        PCRE2_SPTR16 subject = reinterpret_cast<PCRE2_SPTR16>(text);
        PCRE2_SIZE start = std::min(span.from, length);
        size_t found = 0;
        // Text with broken surrogates is still searched: the check is skipped after the first try fails.
        uint32_t options = (span.fileStart ? 0 : PCRE2_NOTBOL) | (span.fileEnd ? 0 : PCRE2_NOTEOL);
        while (start <= length) {
            int rc = pcre2_match_16(m_code16, subject, length, start, options, match, m_context16);
            if (rc == PCRE2_ERROR_UTF16_ERR1 || rc == PCRE2_ERROR_UTF16_ERR2 || rc == PCRE2_ERROR_UTF16_ERR3) {
                // If the match still fails with the check already off there is nothing left to
                // try; without this test the loop would repeat forever.
                if (options & PCRE2_NO_UTF_CHECK)
                    break;
                options |= PCRE2_NO_UTF_CHECK;
                continue;
            }
            if (rc < 0)
                break;
            PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(match);
            if (ov[0] >= span.limit)
                break;
            if (ov[1] > ov[0]) {
                hits.push_back({size_t(ov[0]), size_t(ov[1] - ov[0]), term});
                start = ov[1];
            } else {
                start = ov[0] + 1;
                // Do not stop inside a surrogate pair: after an empty match before one, the low
                // half is skipped as well.
                if (start < length && text[start] >= 0xDC00 && text[start] <= 0xDFFF)
                    ++start;
            }
            if (cancel && (++found & 0xFF) == 0 && cancel->load(std::memory_order_relaxed))
                break;
        }
        pcre2_match_data_free_16(match);
    }

private:
    pcre2_code_16* m_code16 = nullptr;
    pcre2_code_8* m_code8 = nullptr;
    pcre2_match_context_16* m_context16 = nullptr;
    pcre2_match_context_8* m_context8 = nullptr;
    pcre2_compile_context_16* m_compile16 = nullptr;
    pcre2_compile_context_8* m_compile8 = nullptr;
};
} // namespace

std::unique_ptr<CSearchTerm> MakeRegexTerm(const std::wstring& shown, const std::wstring& pattern, bool ignoreCase,
                                           bool dotAll, std::wstring& error)
{
    std::unique_ptr<CRegexTerm> term(new CRegexTerm);
    term->SetText(shown);
    // On failure the unique_ptr frees the half-built term and error holds PCRE2's message.
    if (!term->Compile(pattern, ignoreCase, dotAll, error))
        return nullptr;
    return std::unique_ptr<CSearchTerm>(term.release());
}

} // namespace SEEKWELL
