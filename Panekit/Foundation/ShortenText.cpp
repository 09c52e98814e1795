/*
 * Cuts a text down to a pixel width in two ways: KeepRight searches for a length by repeated
 * measuring, while ShortenPathText lets DrawTextW place the ellipsis. ShortenTextToFit picks
 * between them by mode, and ShortenPathText itself turns to the search when a path's file name
 * alone is too wide. The search sees the device context only through the callback that DcMeasure
 * builds. The widths come from the font selected in dc, so it must be the one used for display.
 */
#include "ShortenText.h"

#include "TextHelpers.h"

#include <algorithm>
#include <vector>

namespace ShortenText {
namespace {

// Candidates this short are taken without measuring.
constexpr int kShortestMeasured = 7;

std::wstring MakeCandidate(const std::wstring& text, int length, bool marker)
{
    const int n = static_cast<int>(text.size());
    // length includes the marker: 10 with a marker keeps the last 7 characters. Below 3 nothing of
    // the text is kept and the candidate is "..." alone, longer than asked for.
    const int keep = std::clamp(marker ? length - 3 : length, 0, n);
    std::wstring candidate = marker ? L"..." : L"";
    candidate.append(text, static_cast<size_t>(n - keep), static_cast<size_t>(keep));
    return candidate;
}

// True when the candidate may be shown: too short to measure, not measurable, or not wider than width.
bool Accepts(const std::wstring& candidate, int width, const Measure& measure)
{
    if (static_cast<int>(candidate.size()) < kShortestMeasured)
        return true;
    int cx = 0;
    if (!measure(candidate.c_str(), static_cast<int>(candidate.size()), &cx))
        return true;
    return cx <= width;
}

} // namespace

std::wstring KeepRight(const std::wstring& text, int width, bool marker, const Measure& measure)
{
    const int n = static_cast<int>(text.size());
    if (n < kShortestMeasured)
        return text;
    int cx = 0;
    if (!measure(text.c_str(), n, &cx) || cx <= width)
        return text;

    // With 20 characters of 10 pixels each, a width of 100 and a marker, the lengths 20, 10, 15
    // and 13 are tried. Only 10 fits, so the result is "..." and the last 7 characters; the 12
    // made in the final pass is not measured, since one has already fitted.
    int step = n;
    std::wstring candidate = text;
    std::wstring best = text;
    bool fitted = false;
    int shortestTooWide = n;
    for (;;) {
        step /= 2;
        const int length = static_cast<int>(candidate.size());
        int next;
        if (Accepts(candidate, width, measure)) {
            best = candidate;
            fitted = true;
            next = length + step;
        } else {
            shortestTooWide = std::min(shortestTooWide, length);
            next = length - step;
        }
        candidate = MakeCandidate(text, next, marker);
        if (step <= 1)
            break;
    }
    if (fitted)
        return best;
    // No candidate fitted during the search: the one it made last is measured, then ever shorter ones
    // until one fits, so a long text at a narrow width still comes back shortened.
    if (Accepts(candidate, width, measure))
        return candidate;
    shortestTooWide = std::min(shortestTooWide, static_cast<int>(candidate.size()));
    // Ends at length 6 at the latest, because candidates shorter than kShortestMeasured are
    // accepted without measuring.
    for (int length = shortestTooWide - 1; length >= 0; --length) {
        candidate = MakeCandidate(text, length, marker);
        if (Accepts(candidate, width, measure))
            return candidate;
    }
    return best;
}

} // namespace ShortenText

namespace {

bool MeasureOn(HDC dc, const wchar_t* text, int length, int* cx)
{
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, text, length, &size))
        return false;
    *cx = size.cx;
    return true;
}

ShortenText::Measure DcMeasure(HDC dc)
{
    return [dc](const wchar_t* text, int length, int* cx) { return MeasureOn(dc, text, length, cx); };
}

CString DrawTextEllipsis(HDC dc, const CString& text, int width, int height, bool pathStyle)
{
    const int length = text.GetLength();
    // DT_MODIFYSTRING may add up to four characters to the text; the fifth extra element keeps a
    // terminator for the CString built from the buffer.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 5, 0);
    std::copy(text.GetString(), text.GetString() + length, buffer.begin());
    RECT rc{0, 0, width, height};
    // DT_CALCRECT keeps the text from being drawn; only the modified buffer is wanted.
    const UINT flags = DT_CALCRECT | DT_MODIFYSTRING | DT_SINGLELINE | DT_NOPREFIX |
                       (pathStyle ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
    if (!DrawTextW(dc, buffer.data(), length, &rc, flags))
        return CString();
    return CString(buffer.data());
}

} // namespace

CString ShortenTextKeepRight(HDC dc, const CString& text, int width, bool marker)
{
    const std::wstring result =
        ShortenText::KeepRight(std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())), width,
                               marker, DcMeasure(dc));
    return CString(result.c_str(), static_cast<int>(result.size()));
}

CString ShortenPathText(HDC dc, const CString& text, int width, bool pathStyle)
{
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size) || size.cx <= width)
        return text;
    // DT_PATH_ELLIPSIS preserves the text after the last backslash as far as it can, so a file
    // name wider than the space is cut from its left instead.
    if (pathStyle) {
        CString name;
        int nameWidth = 0;
        if (SplitPath(text, nullptr, &name, nullptr) && MeasureOn(dc, name.GetString(), name.GetLength(), &nameWidth) &&
            nameWidth > width)
            return ShortenTextKeepRight(dc, name, width, true);
    }
    CString result = DrawTextEllipsis(dc, text, width, size.cy, pathStyle);
    int resultWidth = 0;
    // The result can still be clearly too wide. A path is then retried with the end ellipsis, and
    // an end-ellipsis text with its left half. pathStyle does not turn true again and the text
    // halves each time, so the recursion ends.
    if (result.GetLength() > 20 && MeasureOn(dc, result.GetString(), result.GetLength(), &resultWidth) &&
        resultWidth > width + 10) {
        result = pathStyle ? ShortenPathText(dc, text, width, false)
                           : ShortenPathText(dc, text.Left(text.GetLength() / 2), width, false);
    }
    // DrawTextEllipsis returns an empty string when DrawTextW fails; the caller then gets the text
    // uncut.
    if (result.IsEmpty())
        return text;
    return result;
}

CString ShortenTextToFit(HDC dc, int mode, CString text, int width)
{
    switch (mode) {
    case SHORTEN_PATH: return ShortenPathText(dc, text, width, true);
    case SHORTEN_KEEP_RIGHT: return ShortenTextKeepRight(dc, text, width, true);
    case SHORTEN_END: return ShortenPathText(dc, text, width, false);
    default: return text;
    }
}
