#pragma once
// The text view's container styling: hit styles and line backgrounds laid over the editor's text from the
// document's hit lists, per-term styles, the marked word's box, and character columns turned into byte offsets.
// All editor work goes through the view's direct requests.
#include <afx.h>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "SearchTerms.h"
#include "TextLines.h"
#include "ViewerStyleFile.h"

namespace VIEWER_STYLE {

// Style numbers of the text view.
enum : int {
    STYLE_PLAIN = 0,
    STYLE_SECONDARY_HIT = 129,
    STYLE_SECONDARY_LINE = 130,
    STYLE_PRIMARY_HIT = 131,
    STYLE_PRIMARY_LINE = 132,
    STYLE_PLAIN_WRAP = 133,
    STYLE_FIRST_TERM = 134,
    STYLE_LAST_TERM = 254,
    STYLE_NONE = -1,
};
// Indicators: hits underlined, and the marked word's box.
const int INDICATOR_HIT = 9;
const int INDICATOR_MARKED_WORD = 10;

struct CHitStyleSettings {
    COLORREF text;
    COLORREF back;
    COLORREF highlight;
    COLORREF originalLine;
    COLORREF lightOriginal;
    COLORREF secondaryLine;
    COLORREF lightSecondary;
    bool dark;
    bool bold;        // HighlightBold
    bool underline;   // HighlightUnder: hits also get indicator 9
    bool termColours; // HighlightBack: primary hits take their term's style
};

// The text lines of a list that belong to one-based file line number, in list order (the list is in file order).
void LinesOf(ITextLineList* list, int number, std::vector<ITextLineList::LinePtr>& lines);

class CHitStyler {
public:
    explicit CHitStyler(const CEditorRequest& editor);

    // Indicators and the text view's own styles, and one style per search term with highlight settings. The
    // term map is made afresh: style numbers are handed out again from 134 on every call.
    void ApplyHitStyles(const CHitStyleSettings& settings, const std::vector<boost::shared_ptr<ISearchTerm>>& terms);
    // Styles start..end (byte positions) from the hit lists (either may be null); nothing when disabled.
    void StyleRange(int64_t start, int64_t end, ITextLineList* primary, ITextLineList* secondary);
    // Plain style and no indicators over the whole text; the editor asks for styling again from the start.
    // A text the editor has just taken is already plain: freshText skips the pass over it.
    void ClearStyling(bool freshText = false);
    // The byte offset within the line of a column counted in UTF-16 units; a column inside a character ends
    // after it, and a column past the line gives the line's length.
    int64_t Utf8OffsetOfColumn(int64_t line, int column);
    // Forgets the cached line (after the text changed).
    void ResetLineCache()
    {
        m_cachedLine = -1;
        m_lineCache.clear();
    }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetMarkedWord(const CStringA& word) { m_markedWord = word; }
    const CStringA& GetMarkedWord() const { return m_markedWord; }
    // The term's style number; -1 when it has none.
    int TermStyle(unsigned int termId) const;
    int64_t Request(unsigned int message, uintptr_t wParam = 0, intptr_t lParam = 0) const
    {
        return m_editor ? m_editor(message, wParam, lParam) : 0;
    }

private:
    void StyleLineHits(int64_t line, int64_t pos, int n, ITextLineList* list, int fillStyle, int hitStyle);
    void Fill(int from, int to, int style);
    void MarkWord(int64_t from, int64_t end);

    CEditorRequest m_editor;
    bool m_enabled = true;
    bool m_underline = false;
    bool m_termColours = false;
    CStringA m_markedWord;
    std::unordered_map<unsigned int, int> m_termStyles;
    int64_t m_cachedLine = -1;
    std::string m_lineCache;
    std::vector<char> m_styles;
};

} // namespace VIEWER_STYLE
