/*
 * Runs a compiled expression over a whole text and groups its hits by the line they start in.
 * FindAll collects the hits first; then each hit's line is found, a new entry is opened when the
 * line changes, and the hit is added with its column.
 */
#include "TextLineSearch.h"

namespace SEEKWELL {

bool FindHitLines(const CSearchExpression& expression, const wchar_t* text, size_t length, std::vector<HitLine>& lines,
                  const std::atomic<bool>* cancel, bool copyText)
{
    lines.clear();
    std::vector<TextHit> hits;
    expression.FindAll(text, length, hits, cancel);
    // The hits come in order of position, so one forward walk over the lines places them all.
    size_t line = 0, lineStart = 0, lineEnd = 0, next = 0;
    auto advanceTo = [&](size_t position) {
        while (true) {
            lineEnd = lineStart;
            while (lineEnd < length && text[lineEnd] != L'\n' && text[lineEnd] != L'\r')
                ++lineEnd;
            next = lineEnd;
            if (next < length)
                next += (text[next] == L'\r' && next + 1 < length && text[next + 1] == L'\n') ? 2 : 1;
            if (position < next || next >= length)
                return;
            lineStart = next;
            ++line;
        }
    };
    bool started = false;
    for (const TextHit& hit : hits) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        if (!started || hit.position >= next) {
            advanceTo(hit.position);
            started = true;
        }
        if (lines.empty() || lines.back().line != line) {
            HitLine l;
            l.line = line;
            l.offset = lineStart;
            l.length = lineEnd - lineStart;
            if (copyText)
                l.text.assign(text + lineStart, l.length);
            lines.push_back(std::move(l));
        }
        size_t column = hit.position - lineStart;
        size_t end = std::min(hit.position + hit.length, lineEnd);
        // A hit at 1 of length 4 in "ab\ncd" ends at 2 and keeps length 1. One that starts on the
        // break itself keeps nothing and is dropped, while a true empty match stays.
        size_t len = end > hit.position ? end - hit.position : 0;
        if (len > 0 || hit.length == 0)
            lines.back().hits.push_back({column, len, hit.term});
    }
    // Asked once more, since a cancel during FindAll or the last hit would otherwise pass as a
    // full result.
    return !(cancel && cancel->load());
}

} // namespace SEEKWELL
