#pragma once
// A search text compiled for one expression type: its terms (one per searched text, each shown with its
// own colour) and the matching of file bytes and of decoded text.
#include <atomic>
#include <cstddef>
#include <functional>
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

// Gives the next bytes of a file: at most size into into, got set to 0 at its end; false on a failure.
using BlockReader = std::function<bool(uint8_t* into, size_t size, size_t& got)>;

// The bytes a file's contents are read in; a larger file is matched piece by piece, each piece cut after
// a line break where one is near, with the context before it kept.
const size_t kSearchBlock = size_t(4) << 20;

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
    // The same for a file read through read, one block at a time (memory stays a few blocks whatever the
    // file's size). A file is judged binary by its first block. False when read failed (the match so far
    // is kept).
    bool MatchStream(const BlockReader& read, ByteMatch& result, const std::atomic<bool>* cancel = nullptr,
                     size_t block = kSearchBlock) const;
    // Every hit of every term in the text, ordered by position.
    void FindAll(const wchar_t* text, size_t length, std::vector<TextHit>& hits,
                 const std::atomic<bool>* cancel = nullptr) const;
    // Whether the terms' hit counts make the text a match (all of the words needs each one).
    bool IsMatch(const std::vector<size_t>& hitsPerTerm) const;

private:
    CSearchExpression() = default;
    // Whether one hit can run over a line break (so pieces are not cut at line breaks alone).
    bool SpansLines() const;
    int m_type = 0;
    bool m_ignoreCase = false;
    std::vector<std::unique_ptr<CSearchTerm>> m_terms;
};

// Splits words at blanks; a quoted run is one word.
std::vector<std::wstring> SplitWords(const std::wstring& text);

} // namespace SEEKWELL
