#pragma once
// A search text compiled for one expression type: its terms (one per searched text, each shown with its
// own colour) and the matching of file bytes and of decoded text.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SEEKWELL {

struct TextHit {
    size_t position;  // in UTF-16 units
    size_t length;
    int term;
};

struct ByteMatch {
    bool binary = false;
    int codePage = -1;     // how the text was read: 65001, 1200 (UTF-16 LE), 1201 (BE) or the ANSI code page
    bool matched = false;
    size_t hits = 0;
};

class CSearchTerm;

class CSearchExpression
{
public:
    ~CSearchExpression();
    // Null with a readable message when the text cannot be read as that type; null without a message for
    // an empty text (nothing to look for).
    static std::shared_ptr<CSearchExpression> Compile(const std::wstring& text, int type, bool ignoreCase,
                                                      std::wstring& error);

    int Type() const { return m_type; }
    bool IgnoreCase() const { return m_ignoreCase; }
    size_t TermCount() const { return m_terms.size(); }
    const std::wstring& TermText(size_t index) const;

    // Hits in a file's raw bytes, decoded as the file's marks and bytes say; binary files are not searched.
    ByteMatch MatchBytes(const uint8_t* data, size_t size, const std::atomic<bool>* cancel = nullptr) const;
    // Every hit of every term in the text, ordered by position.
    void FindAll(const wchar_t* text, size_t length, std::vector<TextHit>& hits,
                 const std::atomic<bool>* cancel = nullptr) const;
    // Whether the terms' hit counts make the text a match (all of the words needs each one).
    bool IsMatch(const std::vector<size_t>& hitsPerTerm) const;

private:
    CSearchExpression() = default;
    int m_type = 0;
    bool m_ignoreCase = false;
    std::vector<std::unique_ptr<CSearchTerm>> m_terms;
};

// Splits words at blanks; a quoted run is one word.
std::vector<std::wstring> SplitWords(const std::wstring& text);

} // namespace SEEKWELL
