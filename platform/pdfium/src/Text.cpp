// Text pages over poppler's text layout: characters in reading order, their boxes and searching.
#define FPDF_IMPLEMENTATION
#include "Engine.h"

#include <windows.h>

#include <poppler/GfxState.h>
#include <poppler/Page.h>
#include <poppler/PDFDoc.h>
#include <poppler/TextOutputDev.h>

#include <algorithm>

namespace pdfium_layer {
namespace {

// Adds a character the page content does not hold, such as a line break or a word gap. Its box is
// all zeros, so code that works with boxes must test the generated flag first, as
// FPDFText_CountRects does.
void AddGenerated(std::vector<TextChar>& chars, unsigned int unicode, int line) {
    chars.push_back(TextChar{unicode, true, line, 0, 0, 0, 0});
}

// Line breaks count as spaces here, which lets a search phrase match across the generated '\r'
// '\n' between two lines. The no-break space 0xA0 and the ideographic space 0x3000 count too.
bool IsSpace(unsigned int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x3000; }

// Lowercases one code point for searches that ignore case. Page text and search words must both
// pass through here, or they would not compare equal. Code points from 0x10000 up do not fit in
// one WCHAR and come back unchanged.
unsigned int Fold(unsigned int c) {
    if (c >= 0x10000) return c;
    WCHAR w = static_cast<WCHAR>(c);
    CharLowerBuffW(&w, 1);
    return w;
}

bool IsWordChar(unsigned int c) {
    if (c >= 0x10000) return true;
    return IsCharAlphaNumericW(static_cast<WCHAR>(c)) != FALSE || c == '_';
}

// The search text as words (runs between spaces), each a list of code points.
std::vector<std::vector<unsigned int>> SplitWords(FPDF_WIDESTRING text, bool matchCase) {
    // The list starts with one empty word, and a new one is opened only when the last has content,
    // so runs of spaces never leave empty words in between. "  a  b " gives {a}, {b}; text of
    // spaces alone gives an empty list.
    std::vector<std::vector<unsigned int>> words(1);
    for (const unsigned short* p = text; *p; ++p) {
        unsigned int c = *p;
        // Joins a surrogate pair into one code point, as the page's characters are stored: D83D
        // DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Reading p[1] stays inside the
        // string, because at the last unit it is the terminating zero, which fails the range test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (IsSpace(c)) {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back().push_back(matchCase ? c : Fold(c));
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Length of a match of the words at position i of text, 0 for none. Words are separated on the page by
// at least one space or line break.
int MatchAt(const std::vector<unsigned int>& text, size_t i, const std::vector<std::vector<unsigned int>>& words) {
    // The returned length includes the spaces skipped between words, however many there are. For
    // the words {a}, {b} the text "a\r\nb" matches with length 4.
    size_t pos = i;
    for (size_t w = 0; w < words.size(); ++w) {
        if (w > 0) {
            size_t gap = pos;
            while (gap < text.size() && IsSpace(text[gap])) ++gap;
            if (gap == pos) return 0;
            pos = gap;
        }
        const auto& word = words[w];
        if (pos + word.size() > text.size()) return 0;
        for (size_t k = 0; k < word.size(); ++k)
            if (text[pos + k] != word[k]) return 0;
        pos += word.size();
    }
    return static_cast<int>(pos - i);
}

}  // namespace
}  // namespace pdfium_layer

using namespace pdfium_layer;

extern "C" {

FPDF_EXPORT FPDF_TEXTPAGE FPDF_CALLCONV FPDFText_LoadPage(FPDF_PAGE page) {
    if (!page) return nullptr;
    fpdf_document_t__* owner = page->owner;
    // Held until return, over both the page display and the reading of its layout. std::mutex is
    // not recursive, so the caller must not already hold this document's lock.
    std::lock_guard<std::mutex> hold(owner->lock);
    Page* p = page->page;

    // No output function is given, since the laid-out text is taken from the device afterwards.
    // Raw order is off, because the loops below walk the flows, blocks and lines that the layout
    // analysis builds.
    TextOutputDev out(nullptr, nullptr, false, 0, false, false);
    if (!out.isOk()) return nullptr;
    // Laid out unrotated at 72 dpi, so device space is page space turned upside down at the box.
    const int undo = (360 - p->getRotate()) % 360;
    // A page's text is its content's; annotations' appearances are left out.
    p->display(
        &out, 72.0, 72.0, undo, false, true, false, nullptr, nullptr, [](Annot*, void*) { return false; }, nullptr);
    TextPage* text = out.takeText();
    if (!text) return nullptr;

    // Rebuilds the transform from page space to device space for the same box, resolution and
    // upside-down setting, so that it can be inverted.
    GfxState layout(72.0, 72.0, p->getCropBox(), 0, true);
    const double* m = layout.getCTM();
    const double det = m[0] * m[3] - m[1] * m[2];
    // Applies the inverse of the matrix to a device point. For a crop box of 0 0 612 792 the
    // matrix is 1 0 0 -1 0 792 with det -1, so device (100, 92) gives dx = 100, dy = -700 and page
    // point (100, 700).
    auto toPage = [&](double x, double y, double* px, double* py) {
        const double dx = x - m[4], dy = y - m[5];
        *px = (dx * m[3] - dy * m[2]) / det;
        *py = (dy * m[0] - dx * m[1]) / det;
    };

    auto* handle = new fpdf_textpage_t__;
    handle->page = page;
    auto& chars = handle->chars;
    int lineNo = 0;
    for (const TextFlow* flow = text->getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine* line = block->getLines(); line; line = line->getNext(), ++lineNo) {
                // The break goes in front of each line but the first, so the text does not end
                // with one. It carries the number of the line that follows it.
                if (!chars.empty()) {
                    AddGenerated(chars, '\r', lineNo);
                    AddGenerated(chars, '\n', lineNo);
                }
                for (const TextWord* word = line->getWords(); word; word = word->getNext()) {
                    for (int i = 0; i < word->getLength(); ++i) {
                        double x0, y0, x1, y1;
                        word->getCharBBox(i, &x0, &y0, &x1, &y1);
                        double ax, ay, bx, by;
                        toPage(x0, y0, &ax, &ay);
                        toPage(x1, y1, &bx, &by);
                        // The vertical flip turns the upper device corner into the larger y, so
                        // the corners are sorted again with min and max to keep left <= right and
                        // bottom <= top.
                        chars.push_back(TextChar{*word->getChar(i), false, lineNo, std::min(ax, bx), std::min(ay, by),
                                                 std::max(ax, bx), std::max(ay, by)});
                    }
                    // Gaps between words exist only as layout information, so a space is generated
                    // for them. The last word of a line gets none, as the line break already
                    // separates it from the next.
                    if (word->getNext() && word->getSpaceAfter()) AddGenerated(chars, ' ', lineNo);
                }
            }
        }
    }
    // takeText passed a reference to this function, and the characters have been copied out by
    // now.
    text->decRefCnt();
    return handle;
}

FPDF_EXPORT void FPDF_CALLCONV FPDFText_ClosePage(FPDF_TEXTPAGE text_page) { delete text_page; }

FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountChars(FPDF_TEXTPAGE text_page) {
    if (!text_page) return -1;
    return static_cast<int>(text_page->chars.size());
}

// Writes UTF-16 with a terminating zero and returns the number of units, terminator included.
// Indexes and count are in characters, and one from 0x10000 up takes two units, so result may need
// up to 2 * count + 1 units. Bad arguments return 0 and write nothing.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetText(FPDF_TEXTPAGE text_page, int start_index, int count,
                                               unsigned short* result) {
    if (!text_page || !result || start_index < 0 || count < 0) return 0;
    const int n = static_cast<int>(text_page->chars.size());
    if (start_index > n) return 0;
    // Compares with the remaining length instead of adding first, so a huge count cannot overflow.
    // A start equal to n is allowed and yields just the terminator.
    const int end = count > n - start_index ? n : start_index + count;
    int written = 0;
    for (int i = start_index; i < end; ++i) {
        const unsigned int c = text_page->chars[i].unicode;
        if (c >= 0x10000 && c <= 0x10FFFF) {
            result[written++] = static_cast<unsigned short>(0xD800 + ((c - 0x10000) >> 10));
            result[written++] = static_cast<unsigned short>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result[written++] = static_cast<unsigned short>(c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    result[written++] = 0;
    return written;
}

// Builds the rectangles that FPDFText_GetRect reads afterwards. They are kept in the text page, so
// each call replaces the previous set, and a call with a bad start leaves none. A negative count
// means up to the end of the page.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start_index, int count) {
    if (!text_page) return -1;
    auto& rects = text_page->rects;
    rects.clear();
    const int n = static_cast<int>(text_page->chars.size());
    if (start_index < 0 || start_index >= n) return -1;
    const int end = (count < 0 || count > n - start_index) ? n : start_index + count;
    int runLine = -1;
    for (int i = start_index; i < end; ++i) {
        const TextChar& c = text_page->chars[i];
        if (c.generated) continue;
        // One rectangle per line run: a line break starts a new one.
        if (rects.empty() || c.line != runLine) {
            rects.push_back(fpdf_textpage_t__::Rect{c.left, c.top, c.right, c.bottom});
            runLine = c.line;
            continue;
        }
        // Page space has y growing upwards, so the union takes the largest top and the smallest
        // bottom.
        auto& r = rects.back();
        r.left = std::min(r.left, c.left);
        r.right = std::max(r.right, c.right);
        r.top = std::max(r.top, c.top);
        r.bottom = std::min(r.bottom, c.bottom);
    }
    return static_cast<int>(rects.size());
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetRect(FPDF_TEXTPAGE text_page, int rect_index, double* left, double* top,
                                                     double* right, double* bottom) {
    if (!text_page || rect_index < 0 || rect_index >= static_cast<int>(text_page->rects.size())) return 0;
    if (!left || !top || !right || !bottom) return 0;
    const auto& r = text_page->rects[rect_index];
    *left = r.left;
    *top = r.top;
    *right = r.right;
    *bottom = r.bottom;
    return 1;
}

// Collects all matches up front; the other find functions only move through that list. Blank
// search text still gives a handle, one without matches. The caller frees it with
// FPDFText_FindClose.
FPDF_EXPORT FPDF_SCHHANDLE FPDF_CALLCONV FPDFText_FindStart(FPDF_TEXTPAGE text_page, FPDF_WIDESTRING findwhat,
                                                            unsigned long flags, int start_index) {
    if (!text_page || !findwhat) return nullptr;
    const bool matchCase = (flags & FPDF_MATCHCASE) != 0;
    const bool wholeWord = (flags & FPDF_MATCHWHOLEWORD) != 0;
    const bool consecutive = (flags & FPDF_CONSECUTIVE) != 0;
    auto words = SplitWords(findwhat, matchCase);

    // One entry per character, generated ones included, so an index in this list is also a
    // character index on the page and can be passed to FPDFText_CountRects.
    std::vector<unsigned int> text;
    text.reserve(text_page->chars.size());
    for (const auto& c : text_page->chars) text.push_back(matchCase ? c.unicode : Fold(c.unicode));

    auto* handle = new fpdf_schhandle_t__;
    handle->current = -1;
    if (!words.empty()) {
        for (size_t i = 0; i < text.size();) {
            const int len = MatchAt(text, i, words);
            bool ok = len > 0;
            if (ok && wholeWord) {
                const bool before = i > 0 && IsWordChar(text[i - 1]);
                const bool after = i + len < text.size() && IsWordChar(text[i + len]);
                ok = !before && !after;
            }
            if (!ok) {
                ++i;
                continue;
            }
            handle->matches.push_back(fpdf_schhandle_t__::Match{static_cast<int>(i), len});
            // Consecutive search steps by one character, so matches may overlap: "aa" in "aaaa" is
            // found at 0, 1 and 2, otherwise at 0 and 2.
            i += consecutive ? 1 : static_cast<size_t>(len);
        }
    }
    // FindNext goes on from the first match at or after the start, FindPrev from the last one before it;
    // from -1 (the end of the page) FindPrev takes the last match and FindNext the first.
    handle->fromEnd = start_index < 0;
    // The scan above adds matches in ascending order, which the binary search relies on. gap is
    // the number of matches before the start: with matches at 3, 10 and 20 and start 10 it is 1,
    // so FindNext first gives 10 and FindPrev gives 3.
    const auto firstAfter = std::lower_bound(handle->matches.begin(), handle->matches.end(), start_index,
                                             [](const fpdf_schhandle_t__::Match& m, int s) { return m.start < s; });
    handle->gap = handle->fromEnd ? static_cast<int>(handle->matches.size())
                                  : static_cast<int>(firstAfter - handle->matches.begin());
    return handle;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindNext(FPDF_SCHHANDLE handle) {
    if (!handle) return 0;
    int next = handle->current >= 0 ? handle->current + 1 : (handle->fromEnd ? 0 : handle->gap);
    // At the end of the list current stays on the last match, so a following FindPrev moves to the
    // one before it.
    if (next >= static_cast<int>(handle->matches.size())) return 0;
    handle->current = next;
    return 1;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindPrev(FPDF_SCHHANDLE handle) {
    if (!handle) return 0;
    int prev = handle->current >= 0 ? handle->current - 1 : handle->gap - 1;
    if (prev < 0) return 0;
    handle->current = prev;
    return 1;
}

// Returns 0 while nothing has been found, which is also the index of a match at the start of the
// page. The result of FindNext or FindPrev, or a nonzero FPDFText_GetSchCount, tells the two
// apart.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchResultIndex(FPDF_SCHHANDLE handle) {
    return handle && handle->current >= 0 ? handle->matches[handle->current].start : 0;
}

FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchCount(FPDF_SCHHANDLE handle) {
    return handle && handle->current >= 0 ? handle->matches[handle->current].count : 0;
}

FPDF_EXPORT void FPDF_CALLCONV FPDFText_FindClose(FPDF_SCHHANDLE handle) { delete handle; }

}  // extern "C"
