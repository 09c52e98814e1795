#pragma once
// One searched text of an expression: a literal (with its word-boundary rule) or a regular expression.
#include "ByteSearch.h"
#include "SearchExpression.h"
#include "TextDecoding.h"
#include <cstdint>
#include <memory>

namespace SEEKWELL {

enum class WordRule { None, Whole, Start };

// The part of a piece of a file whose hits count: those that start in [from, limit). The bytes before
// from are context (for word edges and look-behind); fileStart and fileEnd say whether the piece's ends
// are the file's.
struct MatchSpan {
    size_t from = 0;
    size_t limit = SIZE_MAX;
    bool fileStart = true;
    bool fileEnd = true;
};

class CSearchTerm
{
public:
    virtual ~CSearchTerm() = default;
    const std::wstring& Text() const { return m_text; }
    void SetText(const std::wstring& text) { m_text = text; }
    // Counts hits in text bytes of the given encoding (UTF-8 or ANSI, no mark); false when this term can
    // only search decoded text for that encoding.
    virtual bool CountBytes(const uint8_t* data, size_t size, TextEncoding encoding, size_t& hits,
                            const std::atomic<bool>* cancel, const MatchSpan& span = MatchSpan()) const = 0;
    // Whether the byte path holds for this encoding without checking the bytes for valid UTF-8.
    virtual bool NeedsUtf8Check() const = 0;
    virtual void Find(const wchar_t* text, size_t length, int term, std::vector<TextHit>& hits,
                      const std::atomic<bool>* cancel, const MatchSpan& span = MatchSpan()) const = 0;

protected:
    std::wstring m_text;
};

std::unique_ptr<CSearchTerm> MakeLiteralTerm(const std::wstring& text, bool ignoreCase, WordRule rule);
// Null with a readable message when the pattern does not compile.
std::unique_ptr<CSearchTerm> MakeRegexTerm(const std::wstring& shown, const std::wstring& pattern,
                                           bool ignoreCase, bool dotAll, std::wstring& error);

} // namespace SEEKWELL
