/*
 * Moves the caret from hit to hit and scrolls the target line towards the middle of the view.
 * GoToNextHit turns the caret into a one-based line and a UTF-16 column, runs SearchForHit over
 * the primary and the secondary list, lets ChooseHit pick the nearer result and hands it to
 * SelectSearchResult. Nothing is kept between calls: the caret in the editor is the only position,
 * and it is left at the end of the selected hit, where the next step starts.
 */
#include "FileViewerViewNavigation.h"
#include <string>
#include <Scintilla.h>

namespace VIEWER_STYLE {

namespace {

CTextLineHits HitsOf(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line)
{
    CTextLineHits hits;
    boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
    line->GetHitSource(&source);
    if (source)
        source->GetHits(&hits);
    return hits;
}

// Column within the whole file line: a list may hold several text lines with the same number, and
// GetOffset says where this one begins.
int ColumnOf(const CTextLineHitPtr& hit, const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line)
{
    return hit->m_start + hit->m_offset + line->GetOffset();
}

// The line to go to when the caret's own line had no hit in the direction of travel.
CSearchForHit Neighbour(ITextLineList* list, const ITextLineList::LinePtr& neighbour, bool forward)
{
    CSearchForHit result;
    result.line = neighbour;
    // No line lies further on, so the search wraps to the first line of the list, or to the last
    // when going back. That may be the caret's own line again.
    if (!result.line) {
        result.wrapped = true;
        list->GetAt(&result.line, forward ? 0 : list->GetCount() - 1);
        if (!result.line)
            return CSearchForHit();
    }
    CTextLineHits hits = HitsOf(result.line);
    if (!hits.empty()) {
        result.found = true;
        result.hit = forward ? hits.front() : hits.back();
    }
    return result;
}

// Smaller means nearer. Going back, columns are negated: hits at 30 and 10 give -30 and -10, so 30
// wins. A wrapped hit at column 5 on a line of length 40 gives 45 going forward and loses to an
// unwrapped one at 25.
int64_t KeyOf(const CSearchForHit& r, bool forward, int64_t caretLineLength)
{
    int64_t c = r.line->GetOffset();
    if (r.found && r.hit)
        c += r.hit->m_start + r.hit->m_offset;
    int64_t key = forward ? c : -c;
    return r.wrapped ? key + caretLineLength : key;
}

bool HasLine(const CSearchForHit& r)
{
    return r.line && r.line->GetLineNumber() >= 1;
}

} // namespace

CSearchForHit SearchForHit(ITextLineList* list, bool forward, int number, int column)
{
    if (!list || list->GetCount() < 1)
        return CSearchForHit();
    int count = list->GetCount();
    // Hit lines are in file order: the walk starts at the caret's line instead of the list's end, so a step
    // costs a search, not a pass over every hit line before it.
    int low = 0, high = count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        ITextLineList::LinePtr line;
        list->GetAt(&line, middle);
        int n = line ? line->GetLineNumber() : 0;
        // Forward, low ends at the first entry on the caret's line or later. Backward, it ends
        // just past the last entry on that line or earlier, which is why the walk starts at low -
        // 1.
        if (forward ? n < number : n <= number)
            low = middle + 1;
        else
            high = middle;
    }
    ITextLineList::LinePtr neighbour;
    for (int i = forward ? low : low - 1; forward ? i < count : i >= 0; i += forward ? 1 : -1) {
        ITextLineList::LinePtr line;
        if (FAILED(list->GetAt(&line, i)) || !line)
            continue;
        int n = line->GetLineNumber();
        if (forward ? n > number : n < number) {
            neighbour = line;
            break;
        }
        if (n != number)
            continue;
        CTextLineHits hits = HitsOf(line);
        for (size_t h = 0; h < hits.size(); ++h) {
            const CTextLineHitPtr& hit = forward ? hits[h] : hits[hits.size() - 1 - h];
            if (!hit)
                continue;
            int at = ColumnOf(hit, line);
            // The caret stands at the end of the hit selected last. For a hit at column 10 of
            // length 4 it is at 14: going back, 14 < 14 fails and the hit is passed over instead
            // of being selected again.
            if (forward ? at >= column : at + hit->m_length < column) {
                CSearchForHit result;
                result.found = true;
                result.hit = hit;
                result.line = line;
                return result;
            }
        }
    }
    return Neighbour(list, neighbour, forward);
}

const CSearchForHit* ChooseHit(const CSearchForHit& r1, const CSearchForHit& r2, bool forward, int64_t lineCount,
                               int64_t caretLineLength)
{
    if (!HasLine(r1))
        return HasLine(r2) ? &r2 : nullptr;
    if (!HasLine(r2))
        return &r1;
    int n1 = r1.line->GetLineNumber();
    int n2 = r2.line->GetLineNumber();
    if (n1 != n2) {
        int64_t k1 = (forward ? n1 : -n1) + (r1.wrapped ? lineCount : 0);
        int64_t k2 = (forward ? n2 : -n2) + (r2.wrapped ? lineCount : 0);
        return k1 < k2 ? &r1 : &r2;
    }
    return KeyOf(r1, forward, caretLineLength) < KeyOf(r2, forward, caretLineLength) ? &r1 : &r2;
}

int CharacterCount(const CHitStyler& editor, int64_t start, int64_t end)
{
    if (end - start < 1)
        return static_cast<int>(end - start);
    // One byte more than the range, for the terminating zero that SCI_GETTEXTRANGE writes.
    std::string bytes(static_cast<size_t>(end - start) + 1, '\0');
    Sci_TextRange range = {};
    range.chrg.cpMin = static_cast<Sci_PositionCR>(start);
    range.chrg.cpMax = static_cast<Sci_PositionCR>(end);
    range.lpstrText = &bytes[0];
    int64_t n = editor.Request(SCI_GETTEXTRANGE, 0, reinterpret_cast<intptr_t>(&range));
    if (n < 1 || n > end - start)
        return static_cast<int>(end - start);
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(n), nullptr, 0);
    return units > 0 ? units : 0;
}

void GoToLine(CHitStyler& editor, int line, int clientHeight)
{
    editor.Request(SCI_ENSUREVISIBLE, line);
    editor.Request(SCI_GOTOLINE, line);
    int64_t y = editor.Request(SCI_POINTYFROMPOSITION, 0, editor.Request(SCI_GETCURRENTPOS));
    // Aims as far beyond the line as it is away from the middle, so that scrolling to that point
    // centres it. In a view 600 high, a line at y 580 gives 860, and one at y 0 gives -300.
    int64_t p = editor.Request(SCI_POSITIONFROMPOINT, 0, 2 * y - clientHeight / 2);
    if (p == -1)
        p = editor.Request(SCI_GETLENGTH);
    editor.Request(SCI_GOTOPOS, static_cast<uintptr_t>(p));
}

void SelectSearchResult(CHitStyler& editor, const CSearchForHit& result, int clientHeight)
{
    if (!result.line)
        return;
    int line = result.line->GetLineNumber() - 1;
    GoToLine(editor, line, clientHeight);
    int64_t p = editor.Request(SCI_POSITIONFROMLINE, line);
    // GoToLine leaves the caret at the point it aimed for, often on another line, so it is brought
    // back to the line's start. Without a hit it stays there.
    editor.Request(SCI_GOTOPOS, static_cast<uintptr_t>(p));
    if (!result.found || !result.hit)
        return;
    int column = ColumnOf(result.hit, result.line);
    int64_t a = editor.Utf8OffsetOfColumn(line, column);
    int64_t b = editor.Utf8OffsetOfColumn(line, column + result.hit->m_length);
    editor.Request(SCI_SETSEL, static_cast<uintptr_t>(p + a), p + b);
}

bool GoToNextHit(CHitStyler& editor, ITextLineList* primary, ITextLineList* secondary, bool forward, int clientHeight)
{
    int64_t caret = editor.Request(SCI_GETCURRENTPOS);
    int64_t line = editor.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(caret));
    int column = CharacterCount(editor, editor.Request(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line)), caret);
    int number = static_cast<int>(line + 1);
    CSearchForHit r1 = SearchForHit(primary, forward, number, column);
    CSearchForHit r2 = SearchForHit(secondary, forward, number, column);
    const CSearchForHit* chosen = ChooseHit(r1, r2, forward, editor.Request(SCI_GETLINECOUNT),
                                            editor.Request(SCI_LINELENGTH, static_cast<uintptr_t>(line)));
    if (!chosen)
        return false;
    SelectSearchResult(editor, *chosen, clientHeight);
    return true;
}

} // namespace VIEWER_STYLE
