#pragma once
// Fitting a text into a pixel width for display.
#include <afx.h>
#include <functional>
#include <string>

// Shortening modes of ShortenTextToFit.
enum : int {
    SHORTEN_NONE = 0,      // unchanged
    SHORTEN_PATH = 1,      // path ellipsis: middle folders give way to "..."
    SHORTEN_KEEP_RIGHT = 2, // "..." followed by the text's right end
    SHORTEN_END = 3        // cut at the end with "..."
};

// The text to show in width pixels on dc (its font selected); any mode but 1, 2 and 3 leaves the text as it is.
CString ShortenTextToFit(HDC dc, int mode, CString text, int width);
// The right end of the text behind "..." (when marker is set) that fits the width.
CString ShortenTextKeepRight(HDC dc, const CString& text, int width, bool marker);
// The text shortened by DrawText's path ellipsis (pathStyle) or end ellipsis.
CString ShortenPathText(HDC dc, const CString& text, int width, bool pathStyle);

namespace ShortenText {
// Measures length characters; false when they cannot be measured.
using Measure = std::function<bool(const wchar_t* text, int length, int* cx)>;

// The search of ShortenTextKeepRight over any measure: halves its step from the text's length, keeps the last
// candidate that fitted (or that was too short to measure), measures every candidate it makes, and when none
// of them fitted goes on shortening until one fits or is shorter than the shortest measured candidate.
std::wstring KeepRight(const std::wstring& text, int width, bool marker, const Measure& measure);
} // namespace ShortenText
