// A search expression as a list of expressions, one a line. The word types (any of the words, all of the
// words) hold one word or quoted phrase a line; a regular expression holds one alternative a line. Several
// lines of a type that matches one text (plain text, wildcards, word start, phrase) join into a regular
// expression of alternatives, and several whole-word lines into "any of the words".
#include "Linecraft.h"
#include <boost/make_shared.hpp>

namespace LINECRAFT {

namespace {

// The expression types, as the search parameters number them.
enum {
    PLAIN_TEXT = 0,
    WHOLE_WORDS = 1,
    WILDCARDS = 2,
    PERL_REGEX = 3,
    REGEX = 4,
    ANY_WORD = 5,
    ALL_WORDS = 6,
    WORD_START = 7,
    PRESET = 8,
    REGEX_LINES = 9,
    PHRASE = 10,
};

bool IsWordType(int type)
{
    return type == ANY_WORD || type == ALL_WORDS;
}

bool IsRegexType(int type)
{
    return type == PERL_REGEX || type == REGEX || type == REGEX_LINES;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Words at blanks, a quoted run one word without its quotes; false for an unclosed quote.
bool SplitWords(const CString& text, std::vector<CString>* words)
{
    CString word;
    bool quoted = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            if (!word.IsEmpty())
                words->push_back(word);
            word.Empty();
        } else {
            word += c;
        }
    }
    if (!word.IsEmpty())
        words->push_back(word);
    return !quoted;
}

CString EscapeRegex(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (wcschr(L"\\^$.|?*+()[]{}/-", text[i]))
            out += L'\\';
        out += text[i];
    }
    return out;
}

CString WildcardToRegex(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'*')
            out += L"[^\\r\\n]*";
        else if (text[i] == L'?')
            out += L"[^\\r\\n]";
        else
            out += EscapeRegex(CString(text[i]));
    }
    return out;
}

// The regular expression that matches what one line of that type matches.
CString LineToRegex(const CString& line, int type)
{
    switch (type) {
    case WILDCARDS:
        return WildcardToRegex(line);
    case WORD_START:
        return L"\\b" + EscapeRegex(line);
    case PHRASE: {
        std::vector<CString> words;
        SplitWords(line, &words);
        CString pattern;
        for (const CString& word : words)
            pattern += (pattern.IsEmpty() ? L"" : L"\\s+") + EscapeRegex(word);
        return pattern;
    }
    default:
        return EscapeRegex(line);
    }
}

CString QuoteWord(const CString& word)
{
    for (int i = 0; i < word.GetLength(); ++i)
        if (IsBlank(word[i]))
            return L"\"" + word + L"\"";
    return word;
}

std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> lines;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L"\r\n", start);
        CString line = text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
        line.Trim();
        if (!line.IsEmpty())
            lines.push_back(line);
        if (end < 0)
            break;
        start = end + 2;
    }
    return lines;
}

CString Join(const std::vector<CString>& parts, const wchar_t* separator)
{
    CString out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : L"") + parts[i];
    return out;
}

class CFileListMgr : public INTERNAL_IFC::IFileListMgr {
public:
    bool IsFileReference(const CString& expression) override { return expression.Left(1) == L"="; }

    HRESULT ExpressionToLines(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&, int type,
                              const CString& expression, std::vector<CString>* lines) override
    {
        if (!lines)
            return E_POINTER;
        lines->clear();
        if (type < PLAIN_TEXT || type > PHRASE)
            return E_INVALIDARG;
        if (IsWordType(type)) {
            if (!SplitWords(expression, lines)) {
                lines->clear();
                return E_INVALIDARG;
            }
            return S_OK;
        }
        if (!expression.IsEmpty())
            lines->push_back(expression);
        return S_OK;
    }

    CString LinesToExpression(const CString& text, int type, int* typeOut) override
    {
        if (typeOut)
            *typeOut = type;
        std::vector<CString> lines = SplitLines(text);
        if (IsWordType(type)) {
            for (CString& line : lines)
                line = QuoteWord(line);
            return Join(lines, L" ");
        }
        if (lines.size() < 2 || type == PRESET)
            return Join(lines, L" ");
        std::vector<CString> alternatives;
        for (const CString& line : lines) {
            if (type == WHOLE_WORDS)
                alternatives.push_back(QuoteWord(line));
            else if (IsRegexType(type))
                alternatives.push_back(L"(?:" + line + L")");
            else
                alternatives.push_back(L"(?:" + LineToRegex(line, type) + L")");
        }
        if (type == WHOLE_WORDS) {
            if (typeOut)
                *typeOut = ANY_WORD;
            return Join(alternatives, L" ");
        }
        if (typeOut && !IsRegexType(type))
            *typeOut = REGEX;
        return Join(alternatives, L"|");
    }
};

} // namespace

boost::shared_ptr<INTERNAL_IFC::IFileListMgr> CreateFileListMgr()
{
    return boost::make_shared<CFileListMgr>();
}

} // namespace LINECRAFT
