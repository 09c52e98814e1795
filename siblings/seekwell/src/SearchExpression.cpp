/*
 * Turns a search text into terms and counts their hits in file contents. Compile builds literal or
 * regular expression terms by type. MatchStream reads a file block by block and hands one that
 * ends within the first block to MatchBytes. Both let the terms count on the raw bytes where they
 * can and decode the text only for the rest, or for UTF-16; IsMatch then decides from the counts
 * per term. FindAll works on text already decoded and gives the places of the hits instead.
 */
#include "SearchExpression.h"
#include "ExpressionTypes.h"
#include "SearchTerm.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <cwchar>

namespace SEEKWELL {

namespace {
std::wstring EscapeRegex(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        // Example: a.b becomes a\.b. wcschr also finds the null that ends its list, so the test
        // for 0 keeps a null character from being escaped.
        if (wcschr(L"\\^$.|?*+()[]{}/-", c) && c != 0)
            out += L'\\';
        out += c;
    }
    return out;
}

// The wildcards stop at line breaks: a*.txt becomes a[^\r\n]*\.txt. The other characters are
// escaped, so they stand for themselves.
std::wstring WildcardToRegex(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'*')
            out += L"[^\\r\\n]*";
        else if (c == L'?')
            out += L"[^\\r\\n]";
        else
            out += EscapeRegex(std::wstring(1, c));
    }
    return out;
}
} // namespace

// A quote mark only switches the splitting off or on and is dropped: a "b c" d gives a, b c and d,
// while x"y z" gives the one word xy z. A quote left open runs to the end of the text; empty
// quotes give no word.
std::vector<std::wstring> SplitWords(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool quoted = false;
    for (wchar_t c : text) {
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted && (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n')) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Defined here because the header only declares CSearchTerm, and deleting the terms needs the full
// type.
CSearchExpression::~CSearchExpression() = default;

const std::wstring& CSearchExpression::TermText(size_t index) const
{
    return m_terms.at(index)->Text();
}

std::shared_ptr<CSearchExpression> CSearchExpression::Compile(const std::wstring& text, int type, bool ignoreCase,
                                                              std::wstring& error)
{
    error.clear();
    if (text.empty())
        return nullptr;
    std::shared_ptr<CSearchExpression> e(new CSearchExpression);
    e->m_type = type;
    e->m_ignoreCase = ignoreCase;
    auto regex = [&](const std::wstring& pattern, bool dotAll, const wchar_t* what) {
        std::wstring why;
        std::unique_ptr<CSearchTerm> t = MakeRegexTerm(text, pattern, ignoreCase, dotAll, why);
        if (!t) {
            // The message shows the text as typed, since for wildcards and phrases the pattern is
            // not what the user wrote.
            error = std::wstring(what) + L" \"" + text + L"\" is not valid: " + why + L".";
            return false;
        }
        e->m_terms.push_back(std::move(t));
        return true;
    };
    switch (type) {
    case EXPR_PLAIN_TEXT:
        e->m_terms.push_back(MakeLiteralTerm(text, ignoreCase, WordRule::None));
        break;
    case EXPR_WHOLE_WORDS:
        e->m_terms.push_back(MakeLiteralTerm(text, ignoreCase, WordRule::Whole));
        break;
    case EXPR_WORD_START:
        e->m_terms.push_back(MakeLiteralTerm(text, ignoreCase, WordRule::Start));
        break;
    case EXPR_ANY_WORD:
    // Both types build the same terms; IsMatch tells them apart by m_type. Blanks or empty quotes
    // alone leave no term, which is reported as an error instead of giving an expression that can
    // match nothing.
    case EXPR_ALL_WORDS:
        for (const std::wstring& w : SplitWords(text))
            e->m_terms.push_back(MakeLiteralTerm(w, ignoreCase, WordRule::Whole));
        if (e->m_terms.empty()) {
            error = L"The text holds no words to search for.";
            return nullptr;
        }
        break;
    case EXPR_WILDCARDS:
        if (!regex(WildcardToRegex(text), false, L"The wildcard text"))
            return nullptr;
        break;
    case EXPR_BOOST:
    case EXPR_REGEX:
        if (!regex(text, false, L"The regular expression"))
            return nullptr;
        break;
    case EXPR_REGEX_LINES:
        // Here the dot also matches line breaks, which is why SpansLines names this type.
        if (!regex(text, true, L"The regular expression"))
            return nullptr;
        break;
    case EXPR_PHRASE: {
        std::wstring pattern;
        // The blanks between words may be any run, line breaks included: red car becomes
        // red\s+car. A phrase can therefore span lines.
        for (const std::wstring& w : SplitWords(text))
            pattern += (pattern.empty() ? L"" : L"\\s+") + EscapeRegex(w);
        if (pattern.empty()) {
            error = L"The text holds no words to search for.";
            return nullptr;
        }
        if (!regex(pattern, false, L"The phrase"))
            return nullptr;
        break;
    }
    case EXPR_PRESET:
        error = L"No preset is chosen for the expression.";
        return nullptr;
    default:
        error = L"The expression type " + std::to_wstring(type) + L" is not known.";
        return nullptr;
    }
    return e;
}

bool CSearchExpression::IsMatch(const std::vector<size_t>& hitsPerTerm) const
{
    // With counts 3 and 0, a search for all words fails and the other types match. The test for an
    // empty list is needed because all_of is true for one.
    if (m_type == EXPR_ALL_WORDS)
        return !hitsPerTerm.empty() &&
               std::all_of(hitsPerTerm.begin(), hitsPerTerm.end(), [](size_t n) { return n > 0; });
    return std::any_of(hitsPerTerm.begin(), hitsPerTerm.end(), [](size_t n) { return n > 0; });
}

ByteMatch CSearchExpression::MatchBytes(const uint8_t* data, size_t size, const std::atomic<bool>* cancel) const
{
    ByteMatch result;
    TextLayout layout;
    // The UTF-16 mark is looked for before the zero bytes, because plain letters in UTF-16 hold
    // zero bytes (A is 41 00 in little endian) and would make the text look binary.
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        layout = DetectTextLayout(data, size);
    } else {
        if (memchr(data, 0, size)) {
            result.binary = true;
            return result;
        }
        layout.bomLength = (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ? 3 : 0;
        layout.encoding = layout.bomLength ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        // Only terms that need to know whether the bytes are UTF-8 pay for the check.
        bool check = !layout.bomLength &&
                     std::any_of(m_terms.begin(), m_terms.end(), [](const std::unique_ptr<CSearchTerm>& t) {
                         return t->NeedsUtf8Check();
                     });
        if (check && !IsValidUtf8(data, size))
            layout.encoding = TextEncoding::Ansi;
    }
    switch (layout.encoding) {
    case TextEncoding::Utf16LE: result.codePage = 1200; break;
    case TextEncoding::Utf16BE: result.codePage = 1201; break;
    case TextEncoding::Ansi: result.codePage = int(GetACP()); break;
    default: result.codePage = 65001; break;
    }
    std::vector<size_t> counts(m_terms.size(), 0);
    std::vector<bool> pending(m_terms.size(), false);
    bool needText = false;
    if (layout.encoding != TextEncoding::Utf16LE && layout.encoding != TextEncoding::Utf16BE) {
        for (size_t i = 0; i < m_terms.size(); ++i) {
            // False means the term cannot be counted on the bytes; it waits for the text, which is
            // decoded once for all waiting terms.
            if (!m_terms[i]->CountBytes(data + layout.bomLength, size - layout.bomLength, layout.encoding, counts[i],
                                        cancel))
                pending[i] = needText = true;
        }
    } else {
        pending.assign(m_terms.size(), true);
        needText = true;
    }
    if (needText) {
        std::wstring text = DecodeText(data, size, layout);
        std::vector<TextHit> hits;
        for (size_t i = 0; i < m_terms.size(); ++i) {
            if (!pending[i])
                continue;
            hits.clear();
            m_terms[i]->Find(text.data(), text.size(), int(i), hits, cancel);
            counts[i] = hits.size();
        }
    }
    result.matched = IsMatch(counts);
    // Hits are added up only for a match: all words with counts 3 and 0 reports 0 hits.
    if (result.matched)
        for (size_t n : counts)
            result.hits += n;
    return result;
}

bool CSearchExpression::SpansLines() const
{
    return m_type == EXPR_REGEX_LINES || m_type == EXPR_PHRASE;
}

namespace {
// Appends up to want bytes; eof set when the file has no more.
bool FillBlock(const BlockReader& read, std::vector<uint8_t>& w, size_t want, bool& eof)
{
    size_t start = w.size(), have = 0;
    w.resize(start + want);
    bool ok = true;
    // A read may give less than asked, so it is repeated until the block is full. Only a read of 0
    // bytes sets eof: a file exactly one block long shows its end at the next call, which adds
    // nothing.
    while (have < want) {
        size_t got = 0;
        if (!read(w.data() + start + have, want - have, got)) {
            ok = false;
            break;
        }
        if (got == 0) {
            eof = true;
            break;
        }
        have += got;
    }
    w.resize(start + have);
    return ok;
}

void AppendDecoded(std::wstring& text, const uint8_t* data, size_t size, TextEncoding encoding)
{
    TextLayout layout;
    layout.encoding = encoding;
    text += DecodeText(data, size, layout);
}
} // namespace

// Slides the window w over the file. Each round counts the hits that belong to from..limit; the
// bytes before from are context, and those after limit let a hit finish beyond the cut. The next
// round starts at this limit, so the pieces neither overlap nor leave a gap.
bool CSearchExpression::MatchStream(const BlockReader& read, ByteMatch& result, const std::atomic<bool>* cancel,
                                    size_t block) const
{
    result = ByteMatch();
    // With at least 64 bytes, a first block that does not reach the end of the file has the bytes
    // w[0] to w[2] tested below.
    block = std::max<size_t>(block, 64);
    std::vector<uint8_t> w;
    w.reserve(block);
    bool eof = false;
    if (!FillBlock(read, w, block, eof))
        return false;
    if (eof) {
        result = MatchBytes(w.data(), w.size(), cancel);
        return true;
    }
    // The first block says how the whole file is read.
    TextLayout layout;
    const bool wide = w[0] == 0xFF && w[1] == 0xFE ? true : (w[0] == 0xFE && w[1] == 0xFF);
    if (wide) {
        layout = DetectTextLayout(w.data(), w.size());
    } else {
        if (memchr(w.data(), 0, w.size())) {
            result.binary = true;
            return true;
        }
        layout.bomLength = (w[0] == 0xEF && w[1] == 0xBB && w[2] == 0xBF) ? 3 : 0;
        layout.encoding = layout.bomLength ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    }
    const bool check = !wide && !layout.bomLength &&
                       std::any_of(m_terms.begin(), m_terms.end(),
                                   [](const std::unique_ptr<CSearchTerm>& t) { return t->NeedsUtf8Check(); });
    const bool be = layout.encoding == TextEncoding::Utf16BE;
    // A hit as long as the tail is whole when a piece is cut within a line; the context gives word edges
    // and look-behind their bytes.
    const size_t tail = (block / 4) & ~size_t(1), context = std::min<size_t>(4096, block / 4) & ~size_t(1);
    auto unitAt = [&](size_t p) { return be ? unsigned(w[p] << 8 | w[p + 1]) : unsigned(w[p] | w[p + 1] << 8); };
    // Back to the start of a character: an even place not inside a surrogate pair, or no UTF-8 continuation.
    auto charStart = [&](size_t p, size_t floor) {
        if (wide) {
            p &= ~size_t(1);
            if (p >= floor + 2 && p + 1 < w.size() && unitAt(p) >= 0xDC00 && unitAt(p) <= 0xDFFF)
                p -= 2;
        } else {
            // A UTF-8 character has at most three continuation bytes, hence three steps: a cut
            // before the A9 of C3 A9 moves back to C3.
            for (int i = 0; i < 3 && p > floor && p < w.size() && (w[p] & 0xC0) == 0x80; ++i)
                --p;
        }
        return p;
    };
    // Room for the context, nearly a whole block carried over when the last line break lies early,
    // and the block read behind it. At the default block of 4 MiB the context is 4096 bytes and
    // the tail 1 MiB.
    w.reserve(2 * block + context + 16);
    // The file offset of w[0]. While it is 0, the start of the file and its mark are still in the
    // window; this lasts beyond the first round when limit is no larger than the context.
    uint64_t base = 0;
    size_t from = layout.bomLength;
    bool sawAnsi = false, ok = true;
    std::vector<size_t> counts(m_terms.size(), 0);
    std::vector<TextHit> hits;
    std::wstring text;
    for (;;) {
        // A cancel leaves ok true, so the caller has to look at its own flag to tell a partial
        // count from a full one.
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const size_t textEnd = wide ? (w.size() & ~size_t(1)) : w.size();
        size_t limit = textEnd;
        if (!eof) {
            limit = 0;
            if (!SpansLines()) {
                if (wide) {
                    for (size_t p = textEnd; p >= from + 2 && limit == 0; p -= 2)
                        if (unitAt(p - 2) == 0x0A)
                            limit = p;
                } else {
                    for (size_t p = textEnd; p > from && limit == 0; --p)
                        if (w[p - 1] == '\n')
                            limit = p;
                }
            }
            // Without a line break after from, or for a type that spans lines, the cut is made a
            // tail before the end. Going at least one unit beyond from keeps the loop moving.
            if (limit <= from)
                limit = std::max(charStart(textEnd - tail, from), from + (wide ? 2 : 1));
        }
        const size_t skip = base == 0 ? layout.bomLength : 0;
        MatchSpan span;
        span.from = from - skip;
        span.limit = limit - skip;
        span.fileStart = base == 0;
        span.fileEnd = eof;
        const uint8_t* d = w.data() + skip;
        const size_t size = textEnd - skip;
        TextEncoding encoding = layout.encoding;
        // The whole piece is judged (a hit may start before the cut and end after it), short of a last
        // character the read may have split.
        size_t judged = eof ? textEnd : charStart(textEnd - 1, from);
        // Each piece is judged by itself: encoding lasts one round and the next piece is tried as
        // UTF-8 again, while sawAnsi is kept for the code page.
        if (check && !IsValidUtf8(w.data() + from, judged - from)) {
            encoding = TextEncoding::Ansi;
            sawAnsi = true;
        }
        std::vector<bool> pending(m_terms.size(), wide);
        bool needText = wide;
        if (!wide)
            for (size_t i = 0; i < m_terms.size(); ++i) {
                // Counted apart from the total, so a term that declines the bytes adds nothing
                // here and is counted by Find alone.
                size_t n = 0;
                if (m_terms[i]->CountBytes(d, size, encoding, n, cancel, span))
                    counts[i] += n;
                else
                    pending[i] = needText = true;
            }
        if (needText) {
            // The span counts bytes, but Find needs UTF-16 units. Decoding in three parts gives
            // them as the length of the text after each part: in UTF-8, the two bytes C3 A9 before
            // from make t.from 1. The parts have to meet between characters, or the halves would
            // be decoded wrongly.
            text.clear();
            AppendDecoded(text, d, span.from, encoding);
            MatchSpan t = span;
            t.from = text.size();
            AppendDecoded(text, d + span.from, span.limit - span.from, encoding);
            t.limit = text.size();
            AppendDecoded(text, d + span.limit, size - span.limit, encoding);
            for (size_t i = 0; i < m_terms.size(); ++i) {
                if (!pending[i])
                    continue;
                hits.clear();
                m_terms[i]->Find(text.data(), text.size(), int(i), hits, cancel, t);
                counts[i] += hits.size();
            }
        }
        if (eof)
            break;
        // The context before the next piece stays; what lies before it goes.
        size_t keepFrom = limit > context ? charStart(limit - context, 0) : 0;
        if (wide)
            keepFrom &= ~size_t(1);
        // Places in w shift with the erased bytes. Example: limit 3000000 and context 4096 give
        // keepFrom 2995904, unless charStart moves it back a little, and the next piece starts at
        // 4096.
        w.erase(w.begin(), w.begin() + ptrdiff_t(keepFrom));
        base += keepFrom;
        from = limit - keepFrom;
        if (!FillBlock(read, w, block, eof)) {
            ok = false;
            break;
        }
    }
    switch (layout.encoding) {
    case TextEncoding::Utf16LE:
        result.codePage = 1200;
        break;
    case TextEncoding::Utf16BE:
        result.codePage = 1201;
        break;
    default:
        // layout.encoding stays UTF-8 even when a piece was read as ANSI, so sawAnsi decides; one
        // such piece sets the code page for the file.
        result.codePage = sawAnsi ? int(GetACP()) : 65001;
        break;
    }
    // The counts run over all pieces, so a search for all words also matches when the words lie in
    // different pieces.
    result.matched = IsMatch(counts);
    if (result.matched)
        for (size_t n : counts)
            result.hits += n;
    return ok;
}

void CSearchExpression::FindAll(const wchar_t* text, size_t length, std::vector<TextHit>& hits,
                                const std::atomic<bool>* cancel) const
{
    hits.clear();
    for (size_t i = 0; i < m_terms.size(); ++i)
        m_terms[i]->Find(text, length, int(i), hits, cancel);
    // Each term's hits are added behind those of the term before. At equal positions the stable
    // sort keeps the order of the terms; a single term is left as Find gives it, which has to be
    // from left to right.
    if (m_terms.size() > 1)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const TextHit& a, const TextHit& b) { return a.position < b.position; });
}

} // namespace SEEKWELL
