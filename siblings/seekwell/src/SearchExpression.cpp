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
        if (wcschr(L"\\^$.|?*+()[]{}/-", c) && c != 0)
            out += L'\\';
        out += c;
    }
    return out;
}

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
        if (!regex(text, true, L"The regular expression"))
            return nullptr;
        break;
    case EXPR_PHRASE: {
        std::wstring pattern;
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
    if (m_type == EXPR_ALL_WORDS)
        return !hitsPerTerm.empty() &&
               std::all_of(hitsPerTerm.begin(), hitsPerTerm.end(), [](size_t n) { return n > 0; });
    return std::any_of(hitsPerTerm.begin(), hitsPerTerm.end(), [](size_t n) { return n > 0; });
}

ByteMatch CSearchExpression::MatchBytes(const uint8_t* data, size_t size, const std::atomic<bool>* cancel) const
{
    ByteMatch result;
    TextLayout layout;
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
    if (result.matched)
        for (size_t n : counts)
            result.hits += n;
    return result;
}

void CSearchExpression::FindAll(const wchar_t* text, size_t length, std::vector<TextHit>& hits,
                                const std::atomic<bool>* cancel) const
{
    hits.clear();
    for (size_t i = 0; i < m_terms.size(); ++i)
        m_terms[i]->Find(text, length, int(i), hits, cancel);
    if (m_terms.size() > 1)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const TextHit& a, const TextHit& b) { return a.position < b.position; });
}

} // namespace SEEKWELL
