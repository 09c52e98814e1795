/*
 * Builds a line of text with its own copies of its hits, and answers for its colour and its
 * neighbouring lines. The line's constructor hands the hits to a hit source that lives as long as
 * anyone holds it, and the colour lookup walks the same hits. The neighbours sit in a separate
 * object with a lock of its own, because they can be replaced or first made after the line is
 * already in use.
 */
#include "TextLine.h"
#include "Linecraft.h"
#include <boost/make_shared.hpp>

namespace LINECRAFT {

CLineHitSource::CLineHitSource(const CTextLineHitList<CTextLineHitPtr>* hits)
{
    if (!hits)
        return;
    m_hits.reserve(hits->size());
    // Null hits are dropped here, so GetHitCount can be lower than the size of the list passed in,
    // and readers of the hits need no null test.
    for (const CTextLineHitPtr& hit : *hits)
        if (hit)
            m_hits.emplace_back(boost::shared_ptr<CTextLineHit>(new CTextLineHit(*hit)));
}

// Appends to the caller's list and keeps what it already holds.
HRESULT CLineHitSource::GetHits(CTextLineHitList<CTextLineHitPtr>* hits)
{
    if (!hits)
        return E_POINTER;
    // Shared handles: readers only read the hits, and one that wants other positions copies the hit.
    hits->insert(hits->end(), m_hits.begin(), m_hits.end());
    return S_OK;
}

void CLineSurrounding::SetLines(const boost::shared_ptr<ITextLineList>& before,
                                const boost::shared_ptr<ITextLineList>& after)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_before = before;
    m_after = after;
}

// The member comes in by reference and is read only under the lock, so two first requests get the
// same list. That list stays in place until SetLines replaces it; a null given there makes the
// next request create an empty one.
boost::shared_ptr<ITextLineList> CLineSurrounding::GetOrMake(boost::shared_ptr<ITextLineList>& lines)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!lines)
        lines = CreateTextLineList();
    return lines;
}

void CLineSurrounding::GetLinesBefore(boost::shared_ptr<ITextLineList>* lines)
{
    *lines = GetOrMake(m_before);
}

void CLineSurrounding::GetLinesAfter(boost::shared_ptr<ITextLineList>* lines)
{
    *lines = GetOrMake(m_after);
}

void CLineSurrounding::SetExpanded(bool expanded)
{
    // The value is stored before the mark that it was set, so a thread that sees HasExpandedState
    // true then reads this value or a later one.
    m_expanded = expanded;
    m_hasExpandedState = true;
}

CTextLine::CTextLine(int lineNumber, int filePosition, const CString& text, int offset, int flags,
                     const CTextLineHitList<CTextLineHitPtr>* hits)
    : m_lineNumber(lineNumber), m_filePosition(filePosition), m_text(text),
      m_offset(offset < 0 ? 0 : offset), m_flags(flags), m_hits(boost::make_shared<CLineHitSource>(hits))
{
}

namespace {
// Holds the highlight rather than its colour, which keeps the highlight alive and asks it anew at
// each GetColor.
class CTermColorSource : public INTERNAL_IFC::ITextLineColorSource {
public:
    explicit CTermColorSource(const boost::shared_ptr<ISearchTermHighlight>& highlight) : m_highlight(highlight) {}
    COLORREF GetColor() override { return m_highlight->GetColor(); }

private:
    boost::shared_ptr<ISearchTermHighlight> m_highlight;
};
} // namespace

void CTextLine::GetColorSource(boost::shared_ptr<INTERNAL_IFC::ITextLineColorSource>* source)
{
    if (!source)
        return;
    // Cleared first, so a line without an enabled highlight gives null and not the caller's old
    // source.
    source->reset();
    for (const CTextLineHitPtr& hit : m_hits->Hits()) {
        boost::shared_ptr<ISearchTerm> term = hit.GetSearchTerm();
        boost::shared_ptr<ISearchTermHighlight> highlight = term ? term->GetHighlight() : nullptr;
        if (highlight && highlight->IsEnabled()) {
            source->reset(new CTermColorSource(highlight));
            return;
        }
    }
}

void CTextLine::SetSurroundingLines(const boost::shared_ptr<ITextLineList>& before,
                                    const boost::shared_ptr<ITextLineList>& after)
{
    m_surrounding.SetLines(before, after);
}

} // namespace LINECRAFT
