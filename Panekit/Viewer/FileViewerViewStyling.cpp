/*
 * Colours hits in the editor: each term gets a style number, and the lines of a range are painted
 * from the two hit lists. ApplyHitStyles sets up styles and indicators and must run before
 * StyleRange, which relies on its term map and its underline and term colour flags. StyleRange
 * walks the lines of a range, has StyleLineHits write one style byte per text byte into m_styles,
 * and sends that buffer to the editor line by line. Hits come in UTF-16 columns and the editor
 * counts UTF-8 bytes, so Utf8OffsetOfColumn converts between them.
 */
#include "FileViewerViewStyling.h"
#include <algorithm>
#include <Scintilla.h>

namespace VIEWER_STYLE {

CHitStyler::CHitStyler(const CEditorRequest& editor) : m_editor(editor)
{
}

// Returns -1 for a term that was given no style, which happens when it had no highlight at the
// last ApplyHitStyles.
int CHitStyler::TermStyle(unsigned int termId) const
{
    auto found = m_termStyles.find(termId);
    return found == m_termStyles.end() ? -1 : found->second;
}

void CHitStyler::ApplyHitStyles(const CHitStyleSettings& s, const std::vector<boost::shared_ptr<ISearchTerm>>& terms)
{
    Request(SCI_INDICSETSTYLE, INDICATOR_MARKED_WORD, INDIC_FULLBOX);
    Request(SCI_INDICSETALPHA, INDICATOR_MARKED_WORD, s.dark ? 112 : 256);
    // The exclusive or inverts the background, so the box contrasts with it in either theme: white
    // 0xFFFFFF gives black, and 0x1E1E1E gives 0xE1E1E1.
    Request(SCI_INDICSETFORE, INDICATOR_MARKED_WORD, s.back ^ 0xFFFFFF);
    // Under the text: over it, the dark theme's light box greys the highlight colour of the word's hits.
    Request(SCI_INDICSETUNDER, INDICATOR_MARKED_WORD, 1);
    Request(SCI_INDICSETSTYLE, INDICATOR_HIT, INDIC_PLAIN);
    Request(SCI_SETINDICATORCURRENT, INDICATOR_HIT);
    m_underline = s.underline;
    m_termColours = s.termColours;
    const int plainStyles[] = {STYLE_DEFAULT, STYLE_PLAIN, STYLE_PLAIN_WRAP};
    for (int style : plainStyles) {
        Request(SCI_STYLESETFORE, style, s.text);
        Request(SCI_STYLESETBACK, style, s.back);
    }
    // Copies STYLE_DEFAULT over the other styles, so the default colours have to be set before it
    // and the line number, hit and term styles after it.
    Request(SCI_STYLECLEARALL);
    Request(SCI_STYLESETFORE, STYLE_LINENUMBER, s.text);
    Request(SCI_STYLESETBACK, STYLE_LINENUMBER, s.back);
    const struct {
        int style;
        COLORREF back;
        bool bold;
    } own[] = {
        {STYLE_PRIMARY_LINE, s.originalLine, false},
        {STYLE_PRIMARY_HIT, s.lightOriginal, s.bold},
        {STYLE_SECONDARY_LINE, s.secondaryLine, false},
        {STYLE_SECONDARY_HIT, s.lightSecondary, s.bold},
    };
    for (const auto& o : own) {
        Request(SCI_STYLESETFORE, o.style, s.highlight);
        Request(SCI_STYLESETBACK, o.style, o.back);
        if (o.style == STYLE_PRIMARY_HIT || o.style == STYLE_SECONDARY_HIT)
            Request(SCI_STYLESETBOLD, o.style, o.bold);
    }
    // Carries the line's background on to the right edge of the window instead of ending it at the
    // last character.
    Request(SCI_STYLESETEOLFILLED, STYLE_PRIMARY_LINE, 1);
    Request(SCI_STYLESETEOLFILLED, STYLE_SECONDARY_LINE, 1);

    // Numbers are handed out afresh, so the map is too: an old entry would point at another term's colour.
    m_termStyles.clear();
    int next = STYLE_FIRST_TERM;
    for (const boost::shared_ptr<ISearchTerm>& term : terms) {
        boost::shared_ptr<ISearchTermHighlight> highlight = term ? term->GetHighlight() : nullptr;
        if (!highlight)
            continue;
        Request(SCI_STYLESETFORE, next, s.highlight);
        Request(SCI_STYLESETBACK, next, highlight->GetColor());
        Request(SCI_STYLESETBOLD, next, s.bold);
        Request(SCI_STYLESETEOLFILLED, next, 1);
        // If two terms share an id, emplace keeps the first one's style number.
        m_termStyles.emplace(term->GetId(), next);
        // After the last number reserved for terms, numbering goes on from STYLE_PLAIN_WRAP.
        if (++next == STYLE_LAST_TERM + 1)
            next = STYLE_PLAIN_WRAP;
    }
}

void CHitStyler::ClearStyling(bool freshText)
{
    // A fresh text carries no styles or indicators yet, so the pass over its whole length is saved
    // and just the styling position is reset.
    int64_t n = freshText ? 0 : Request(SCI_GETLENGTH);
    if (n > 0) {
        Request(SCI_STARTSTYLING, 0);
        Request(SCI_SETSTYLING, static_cast<uintptr_t>(n), STYLE_PLAIN);
        const int indicators[] = {INDICATOR_HIT, INDICATOR_MARKED_WORD};
        for (int indicator : indicators) {
            Request(SCI_SETINDICATORCURRENT, indicator);
            Request(SCI_INDICATORCLEARRANGE, 0, n);
        }
    }
    // SCI_SETSTYLING moved the end of the styled text to n. Setting it back to 0 makes the editor
    // ask for styling again from the start.
    Request(SCI_STARTSTYLING, 0);
}

// Takes a zero-based line. The bytes of one line are cached, since the hits of a line are
// converted one after another; the cache is keyed by line number alone and so holds only while
// that line's text is unchanged.
int64_t CHitStyler::Utf8OffsetOfColumn(int64_t line, int column)
{
    if (line != m_cachedLine) {
        m_cachedLine = line;
        m_lineCache.clear();
        int64_t length = Request(SCI_LINELENGTH, static_cast<uintptr_t>(line));
        if (length > 0) {
            m_lineCache.assign(static_cast<size_t>(length) + 1, '\0');
            int64_t got =
                Request(SCI_GETLINE, static_cast<uintptr_t>(line), reinterpret_cast<intptr_t>(&m_lineCache[0]));
            // Cuts off the spare byte and bounds a reported length that is negative or too large.
            m_lineCache.resize(static_cast<size_t>(std::max<int64_t>(0, std::min(got, length))));
        }
    }
    if (column < 1)
        return 0;
    // Columns count UTF-16 units, as the hit source and the caret do: a four-byte sequence is two of them.
    size_t at = 0;
    int units = 0;
    while (units < column && at < m_lineCache.size()) {
        unsigned char lead = static_cast<unsigned char>(m_lineCache[at]);
        int bytes = 1;
        // The lead byte's high four bits give the sequence length. For characters of one, three
        // and four bytes, column 2 is byte 4 and column 4 is byte 8. Column 3, inside the
        // surrogate pair, also gives 8, so a result never splits a character.
        switch (lead >> 4) {
        case 0xC:
        case 0xD:
            bytes = 2;
            break;
        case 0xE:
            bytes = 3;
            break;
        case 0xF:
            bytes = 4;
            break;
        default:
            break;
        }
        // A sequence cut short at the line's end, like a column past the end, yields the line's
        // length.
        at = std::min(m_lineCache.size(), at + bytes);
        units += bytes == 4 ? 2 : 1;
    }
    return static_cast<int64_t>(at);
}

void CHitStyler::Fill(int from, int to, int style)
{
    // STYLE_NONE leaves the bytes as an earlier pass wrote them. A range that does not fit the
    // buffer is ignored as a whole, not clipped.
    if (style == STYLE_NONE || to <= from || from < 0 || static_cast<size_t>(to) > m_styles.size())
        return;
    std::fill(m_styles.begin() + from, m_styles.begin() + to, static_cast<char>(style));
}

// One file line may be stored as several text lines with the same number; they are adjacent, so
// the search finds the first and the loop below collects the rest. The list must not be null.
void LinesOf(ITextLineList* list, int number, std::vector<ITextLineList::LinePtr>& lines)
{
    lines.clear();
    // Hit lines are in file order: a search finds the line's text lines without a pass over the whole list.
    int low = 0, high = list->GetCount();
    while (low < high) {
        int middle = low + (high - low) / 2;
        ITextLineList::LinePtr line;
        list->GetAt(&line, middle);
        if ((line ? line->GetLineNumber() : 0) < number)
            low = middle + 1;
        else
            high = middle;
    }
    for (int count = list->GetCount(); low < count; ++low) {
        ITextLineList::LinePtr line;
        if (FAILED(list->GetAt(&line, low)) || !line || line->GetLineNumber() != number)
            break;
        lines.push_back(line);
    }
}

void CHitStyler::StyleLineHits(int64_t line, int64_t pos, int n, ITextLineList* list, int fillStyle, int hitStyle)
{
    std::vector<ITextLineList::LinePtr> lines;
    LinesOf(list, static_cast<int>(line + 1), lines);
    // End of the part already painted. In a line of 20 ASCII bytes with one hit at column 4 of
    // length 3, bytes 0 to 3 get the line style, 4 to 6 the hit style, and the final fill covers 7
    // to 19.
    int b = 0;
    bool styled = false;
    for (const ITextLineList::LinePtr& textLine : lines) {
        if (!textLine)
            continue;
        styled = false;
        boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
        textLine->GetHitSource(&source);
        CTextLineHits hits;
        if (source)
            source->GetHits(&hits);
        // Set again here because ClearStyling and MarkWord leave the marked word's indicator
        // current, and the fill below goes to whichever is current.
        if (m_underline)
            Request(SCI_SETINDICATORCURRENT, INDICATOR_HIT);
        int lineOffset = textLine->GetOffset();
        for (const CTextLineHitPtr& hit : hits) {
            if (b >= n)
                break;
            if (!hit)
                continue;
            boost::shared_ptr<ISearchTerm> term = hit.GetSearchTerm();
            boost::shared_ptr<ISearchTermHighlight> highlight = term ? term->GetHighlight() : nullptr;
            // Skipped without setting styled, so a line whose hits all belong to switched-off
            // terms gets no line background either.
            if (highlight && !highlight->IsEnabled())
                continue;
            int column = hit->m_start + hit->m_offset + lineOffset;
            int first = static_cast<int>(std::min<int64_t>(n, Utf8OffsetOfColumn(line, column)));
            if (first > b) {
                Fill(b, first, fillStyle);
                b = first;
            }
            int last = static_cast<int>(Utf8OffsetOfColumn(line, column + hit->m_length));
            int k = std::min(n - b, last - first);
            // An empty hit paints nothing itself but still counts, so the rest of the line gets
            // its background.
            if (k < 1) {
                styled = true;
                continue;
            }
            int style = hitStyle;
            // Primary hits arrive with STYLE_NONE and are coloured by term, or plain if the term
            // has no style; with term colours off they share STYLE_PRIMARY_HIT. Secondary hits
            // bring their own fixed style.
            if (style == STYLE_NONE) {
                if (m_termColours) {
                    int termStyle = term ? TermStyle(term->GetId()) : -1;
                    style = termStyle < 0 ? STYLE_PLAIN : termStyle;
                } else
                    style = STYLE_PRIMARY_HIT;
            }
            Fill(b, b + k, style);
            if (m_underline)
                Request(SCI_INDICATORFILLRANGE, static_cast<uintptr_t>(pos + b), k);
            b += k;
            styled = true;
        }
    }
    if (styled && b < n)
        Fill(b, n, fillStyle);
}

void CHitStyler::MarkWord(int64_t from, int64_t end)
{
    Request(SCI_SETINDICATORCURRENT, INDICATOR_MARKED_WORD);
    Sci_TextToFind find = {};
    find.lpstrText = m_markedWord.GetString();
    find.chrg.cpMin = static_cast<Sci_PositionCR>(from);
    find.chrg.cpMax = static_cast<Sci_PositionCR>(end);
    while (find.chrg.cpMin < find.chrg.cpMax) {
        int64_t at = Request(SCI_FINDTEXT, 0, reinterpret_cast<intptr_t>(&find));
        // Stops when nothing more is found or a match would not move the start forward, which
        // would otherwise repeat for ever.
        if (at < 0 || find.chrgText.cpMax <= find.chrg.cpMin)
            break;
        Request(SCI_INDICATORFILLRANGE, static_cast<uintptr_t>(find.chrgText.cpMin),
                find.chrgText.cpMax - find.chrgText.cpMin);
        find.chrg.cpMin = find.chrgText.cpMax;
    }
}

void CHitStyler::StyleRange(int64_t start, int64_t end, ITextLineList* primary, ITextLineList* secondary)
{
    if (!m_enabled || end <= start)
        return;
    // Starts at the beginning of the line, because hit columns count from there.
    int64_t line = Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(start));
    int64_t pos = Request(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line));
    // Done before the test for the lists, since marking a word needs no hits.
    if (!m_markedWord.IsEmpty())
        MarkWord(pos, end);
    if (!primary && !secondary)
        return;
    int64_t lineCount = Request(SCI_GETLINECOUNT);
    while (pos >= 0 && pos < end && line < lineCount) {
        int64_t n = Request(SCI_LINELENGTH, static_cast<uintptr_t>(line));
        n = std::min(n, end - pos);
        if (n > 0) {
            bool p = primary && primary->HasLine(static_cast<int>(line + 1));
            bool s = secondary && secondary->HasLine(static_cast<int>(line + 1));
            if (p || s) {
                // With hits from both lists, the primary pass paints the gaps in the secondary
                // line colour, and the secondary pass fills with STYLE_NONE, so it lays its hits
                // over the buffer without wiping the primary ones.
                m_styles.assign(static_cast<size_t>(n), 0);
                if (p)
                    StyleLineHits(line, pos, static_cast<int>(n), primary,
                                  s ? STYLE_SECONDARY_LINE : STYLE_PRIMARY_LINE, STYLE_NONE);
                if (s)
                    StyleLineHits(line, pos, static_cast<int>(n), secondary, p ? STYLE_NONE : STYLE_SECONDARY_LINE,
                                  STYLE_SECONDARY_HIT);
                // Needed for every painted line: lines without hits are passed over and keep their
                // styles, so the editor's styling position may lag behind pos.
                Request(SCI_STARTSTYLING, static_cast<uintptr_t>(pos));
                Request(SCI_SETSTYLINGEX, static_cast<uintptr_t>(n), reinterpret_cast<intptr_t>(m_styles.data()));
            }
        }
        ++line;
        pos = Request(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line));
    }
}

} // namespace VIEWER_STYLE
