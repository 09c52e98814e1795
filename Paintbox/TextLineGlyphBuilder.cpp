/*
 * Turns one text line into a stream of glyphs added to m_sink, where a font glyph goes in ahead of
 * the text it applies to. AddLine puts down the line number and the positioners around the text,
 * AddTextWithHits splits the text at its hits into runs, and AddRun breaks a run into pieces that
 * fit between pen and edge. The fitting methods return a count and leave measured widths in
 * m_fitWidth, m_measured and m_extents; AddRun resets the two flags before a fitting and reads
 * them straight after it, which spares a second measurement.
 */
#include "TextLineGlyphBuilder.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdlib>
#include "GlyphFaces.h"
#include "GlyphText.h"
#include "LayoutMgrBase.h"
#include "SearchTerms.h"

using namespace INTERNAL_IFC;

namespace {
const int kPieceLength = 500;
const int kSelectedStyle = GLYPH_FONT_SELECTED;
} // namespace

void CTextLineGlyphBuilder::AddLine(ITextLine* line, int style, bool groupSelected)
{
    // The group and the line must both be selected. Selection changes the font of the plain text;
    // the hits are still given GLYPH_FONT_HIT.
    int textStyle = groupSelected && line->IsSelected() ? kSelectedStyle : style;
    m_sink->Add(Glyph(GLYPH_POS_LINE_START));
    m_sink->Add(Glyph(GLYPH_FONT_LINE_NUMBER));
    CString number;
    number.Format(L"%d", line->GetLineNumber());
    auto text = boost::make_shared<CGlyphText>(number, m_layout->GetTextWidth(number));
    m_sink->Add(text);
    m_sink->Add(Glyph(GLYPH_POS_TEXT_COLUMN));
    AddTextWithHits(line, textStyle, GLYPH_FONT_HIT, GLYPH_POS_TEXT_COLUMN, GLYPH_POS_WRAP_EDGE);
    m_sink->Add(Glyph(GLYPH_POS_LINE_FEED));
    m_sink->Add(Glyph(GLYPH_POS_GAP));
}

void CTextLineGlyphBuilder::AddTextWithHits(ITextLine* line, int textStyle, int hitFont, int startPositioner,
                                            int edgePositioner)
{
    CString text;
    line->GetText(&text);
    // One blank per tab keeps the text's length, so the hits' offsets still point at the right
    // characters.
    text.Replace(L'\t', L' ');
    CTextLineHitList<CTextLineHitPtr> hits;
    boost::shared_ptr<ITextLineHitSource> source;
    line->GetHitSource(&source);
    if (source)
        source->GetHits(&hits);
    auto font = Glyph(textStyle);
    auto start = Glyph(startPositioner);
    auto edge = Glyph(edgePositioner);
    const int length = text.GetLength();
    int pos = 0;
    for (const auto& hit : hits) {
        if (!hit)
            continue;
        // Clips a hit to the line and to what is already output: after a hit covering 2 to 7, one
        // that starts at 4 with length 6 yields 7 to 10. This relies on hits arriving in order of
        // their start.
        int hitStart = std::max(pos, std::min(hit->m_start, length));
        int hitEnd = std::min(length, hit->m_start + std::max(0, hit->m_length));
        if (hitStart > pos)
            AddRun(text.Mid(pos, hitStart - pos), font, start, edge);
        if (hitEnd > hitStart) {
            boost::shared_ptr<IGlyph> hitGlyph = Glyph(hitFont);
            boost::shared_ptr<ISearchTerm> term = hit.GetSearchTerm();
            boost::shared_ptr<ISearchTermHighlight> highlight =
                term ? term->GetHighlight() : boost::shared_ptr<ISearchTermHighlight>();
            if (highlight) {
                if (highlight->IsEnabled()) {
                    // A highlighted term without a font of its own keeps the hit font.
                    if (auto named = m_layout->FindGlyph(term->GetName()))
                        hitGlyph = named;
                } else {
                    hitGlyph = font;
                }
            }
            AddRun(text.Mid(hitStart, hitEnd - hitStart), hitGlyph, start, edge);
        }
        // A hit inside an earlier one must not move pos back, or text would be output twice.
        pos = std::max(pos, hitEnd);
    }
    if (pos < length)
        AddRun(text.Mid(pos), font, start, edge);
}

void CTextLineGlyphBuilder::AddRun(const CString& text, const boost::shared_ptr<IGlyph>& font,
                                   const boost::shared_ptr<IGlyph>& start, const boost::shared_ptr<IGlyph>& edge)
{
    m_sink->Add(font);
    int limit = edge ? GlyphSize(*edge, GLYPH_AXIS_X).m_value : -1;
    if (!m_layout->GetLayoutOption() || limit < 1) {
        AddPieces(text);
        return;
    }
    boost::shared_ptr<IComposition> target;
    m_sink->GetComposition(target);
    CMeasurement penX;
    // The first piece starts where the composition's pen stands, since other runs may precede it
    // on the line; continuation lines start at startX.
    int x = target->GetWidth(penX).m_value;
    const int startX = start ? GlyphSize(*start, GLYPH_AXIS_X).m_value : 0;
    const int length = text.GetLength();
    for (int pos = 0; pos < length;) {
        if (pos > 0) {
            m_sink->Add(Glyph(GLYPH_POS_LINE_FEED));
            m_sink->Add(start);
            m_sink->Add(font);
            x = startX;
        }
        m_fitWidth = -1;
        m_measured = false;
        // Taking at least one character keeps the loop moving when nothing fits.
        int n = std::max(1, CharactersThatFit(text, pos, x, limit));
        CString piece = text.Mid(pos, n);
        // Blanks at the start of a continuation line are cut from the piece but still counted in
        // n, so pos steps over them. With cumulative extents 7, 14, 21, 28, n = 4 and one blank
        // trimmed, the width is 28 - 7 = 21.
        const int trimmed = pos > 0 ? n - piece.TrimLeft().GetLength() : 0;
        if (m_measured && n <= static_cast<int>(m_extents.size()) && piece.GetLength() < kPieceLength) {
            // The fitting measured every leading run: the piece's width is known (widths of GDI text add up).
            int width = m_extents[n - 1] - (trimmed > 0 ? m_extents[trimmed - 1] : 0);
            m_sink->Add(boost::make_shared<CGlyphText>(piece, width));
        } else if (m_fitWidth >= 0 && n == length - pos && piece.GetLength() == n && n < kPieceLength) {
            // The rest fitted whole: its measured width is the piece's.
            m_sink->Add(boost::make_shared<CGlyphText>(piece, m_fitWidth));
        } else {
            AddPieces(piece);
        }
        pos += n;
    }
}

void CTextLineGlyphBuilder::AddPieces(const CString& text)
{
    const int length = text.GetLength();
    if (length < kPieceLength) {
        m_sink->Add(boost::make_shared<CGlyphText>(text, m_layout->GetTextWidth(text)));
        return;
    }
    // A text of 1200 characters becomes pieces of 500, 500 and 200.
    for (int pos = 0; pos < length; pos += kPieceLength) {
        CString piece = text.Mid(pos, kPieceLength);
        m_sink->Add(boost::make_shared<CGlyphText>(piece, m_layout->GetTextWidth(piece)));
    }
}

int CTextLineGlyphBuilder::CharactersThatFit(const CString& text, int pos, int x, int limit)
{
    int width = std::max(10, limit - x);
    const wchar_t* rest = text.GetString() + pos;
    int n = text.GetLength() - pos;
    int k = EstimateFit(rest, n, width);
    if (k >= n || k < 0)
        return k;
    // Breaks before a blank, which then opens the next line and is trimmed there: "hello world"
    // with k = 8 returns 5. A blank at index 0 is not considered, as it would give an empty piece;
    // a word without a blank is cut at k.
    for (int i = k; i > 0; --i) {
        if (rest[i] == L' ')
            return i;
    }
    return k;
}

int CTextLineGlyphBuilder::EstimateFit(const wchar_t* text, int n, int width)
{
    // Our layout managers count what fits in one measurement of about a line's worth of characters; the
    // estimates below serve any other.
    if (auto* counting = dynamic_cast<CLayoutMgrBase*>(m_layout.get())) {
        int fit = counting->FitCount(text, n, width, &m_extents);
        if (fit >= 0) {
            m_measured = true;
            return fit;
        }
    }
    // Measures a count and scales it by the ratio of wanted to measured width. With n = 100, width
    // = 300 and 600 measured, the next count is 50; if that measures 320, the next is 50 - 4 = 46.
    // step shrinks by at least one a round, so the guesses cannot swing back and forth for ever.
    int count = n, step = n, lo = 0, loWidth = 0, hi = n;
    for (int round = 0; round < 5; ++round) {
        SIZE size{0, 0};
        if (!m_layout->GetTextExtent(text, count, &size))
            return count;
        int w = size.cx;
        if (w > width) {
            hi = std::min(hi, count);
            step = std::min(count - static_cast<int>(static_cast<double>(width) / w * count), step - 1);
            count = std::max(1, count - step);
        } else {
            if (count == n) {
                m_fitWidth = w;
                return n;
            }
            if (count > lo) {
                lo = count;
                loWidth = w;
            }
            step = std::min(count - static_cast<int>(static_cast<double>(w) / width * count), step - 1);
            count = std::min(n, count + step);
        }
        if (step == 0)
            return count;
    }
    if (step <= 0)
        return count;
    // lo characters are known to fit and hi is the smallest count found too wide, or n. The search
    // covers the stretch between them, in the width that lo leaves over.
    return lo + Bisect(text + lo, hi - lo, width - loWidth);
}

int CTextLineGlyphBuilder::Bisect(const wchar_t* text, int n, int width)
{
    if (n <= 0)
        return 0;
    // Moves by half the previous move until that is 0. With n = 8 and room for 5 characters, the
    // counts tried are 8, 4, 6 and 5.
    int count = n, prev = 0, delta = 0;
    do {
        SIZE size{0, 0};
        if (!m_layout->GetTextExtent(text, count, &size))
            return count;
        delta = std::abs(count - prev) / 2;
        prev = count;
        if (size.cx > width)
            count -= delta;
        else if (count == n)
            return count;
        else
            count = std::min(n, count + delta);
    } while (delta != 0);
    return count;
}
