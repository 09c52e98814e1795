#pragma once
// The lines of a text that hold hits, with each hit's column (UTF-16 units from the line's start).
#include "SearchExpression.h"
#include <atomic>
#include <string>
#include <vector>

namespace SEEKWELL {

struct LineHit {
    size_t column;
    size_t length;    // cut at the line's end for a hit that runs on over a line break
    int term;
};

struct HitLine {
    size_t line;      // 0-based line number
    size_t offset;    // of the line's first character in the text
    size_t length;    // of the line, without its line break
    std::wstring text; // without its line break; left empty when not asked for
    std::vector<LineHit> hits;
};

// Lines end at "\r\n", "\n" or "\r". False when cancelled part way (lines found so far are kept).
// Without copyText the lines carry only their offset and length: a caller that still holds the text builds
// its own line from it, with no copy in between (a line may be the whole of a 200 MB text).
bool FindHitLines(const CSearchExpression& expression, const wchar_t* text, size_t length, std::vector<HitLine>& lines,
                  const std::atomic<bool>* cancel = nullptr, bool copyText = true);

} // namespace SEEKWELL
