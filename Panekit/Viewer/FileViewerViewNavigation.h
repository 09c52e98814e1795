#pragma once
// Moving from hit to hit over the document's two hit lists, and going to a line, in the text view's editor.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include "FileViewerViewStyling.h"
#include "TextLines.h"

namespace VIEWER_STYLE {

// The result of a hit search in one list.
struct CSearchForHit {
    bool wrapped = false; // the search passed the end (or the start) of the text
    bool found = false;   // hit holds a hit
    CTextLineHitPtr hit;
    boost::shared_ptr<INTERNAL_IFC::ITextLine> line; // where to go; empty: nowhere
};

// The next (forward) or previous hit of a list from the caret at one-based line number and column (UTF-16
// units). A null or empty list gives an empty result.
CSearchForHit SearchForHit(ITextLineList* list, bool forward, int number, int column);

// The nearer of two results in the direction of travel; null when neither has a line to go to. A wrapped
// result counts one text length further: lineCount lines, or the caret line's length lineLength on one line.
const CSearchForHit* ChooseHit(const CSearchForHit& primary, const CSearchForHit& secondary, bool forward,
                               int64_t lineCount, int64_t caretLineLength);

// The number of UTF-16 units of the editor's text between two byte positions.
int CharacterCount(const CHitStyler& editor, int64_t start, int64_t end);

// Scrolls the zero-based line towards the middle of a view of the given height and puts the caret there.
void GoToLine(CHitStyler& editor, int line, int clientHeight);
// Goes to the result's line and selects its hit (the caret at the hit's end).
void SelectSearchResult(CHitStyler& editor, const CSearchForHit& result, int clientHeight);
// Next or previous hit from the caret over both lists (either may be null). True when it went somewhere.
bool GoToNextHit(CHitStyler& editor, ITextLineList* primary, ITextLineList* secondary, bool forward, int clientHeight);

} // namespace VIEWER_STYLE
