/*
 * Covers single text lines and their hits: what a new hit holds, how handles share it, and how a
 * line keeps its text, numbers, surrounding lines and marks. A line takes copies of the hits it is
 * given and hands them out through a hit source that fills a caller's list. Each hit may carry a
 * search term, and the line finds its colour by going from its hits to their terms and on to the
 * terms' highlights. The fake terms and highlights supply just the values these steps read.
 */
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include "Linecraft.h"

namespace {

// A search term with a number and nothing else.
class CFakeTerm : public ISearchTerm
{
public:
    explicit CFakeTerm(int number) : m_number(number) {}
    CString GetText() override { return L"term"; }
    CString GetName() override { return L"term"; }
    unsigned GetId() override { return 1; }
    int GetNumber() override { return m_number; }
    bool IsCaseSensitive() override { return false; }
    int GetExpressionType() override { return 0; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return {}; }
    int m_number;
};

// Without a term the hit gets a null one, which the tests use for hits that belong to no search
// term.
CTextLineHitPtr MakeHit(int start, int length, const boost::shared_ptr<ISearchTerm>& term = {})
{
    CTextLineHitPtr hit(boost::shared_ptr<CTextLineHit>(new CTextLineHit(term)));
    hit->m_start = start;
    // A new hit has length -1, so the length has to be set along with the start.
    hit->m_length = length;
    return hit;
}

std::vector<std::pair<int, int>> HitsOf(INTERNAL_IFC::ITextLine& line)
{
    // The line does not give its hits directly; its source copies them into a list the caller
    // owns.
    boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
    line.GetHitSource(&source);
    CTextLineHitList<CTextLineHitPtr> hits;
    // A failure here is recorded but does not stop the helper, which then returns whatever ranges
    // it got.
    EXPECT_EQ(S_OK, source->GetHits(&hits));
    std::vector<std::pair<int, int>> ranges;
    for (const CTextLineHitPtr& hit : hits)
        ranges.emplace_back(hit->m_start, hit->m_length);
    return ranges;
}

} // namespace

TEST(TextLineHitTest, NewHitsAndListsStartEmpty)
{
    CTextLineHitList<CTextLineHitPtr> list;
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(std::vector<int>(100, 0), list.m_counters);
    EXPECT_EQ(-1, list.m_currentIndex);

    CTextLineHit bare;
    EXPECT_EQ(0, bare.m_reserved);
    EXPECT_EQ(0, bare.m_start);
    EXPECT_EQ(-1, bare.m_length);
    EXPECT_EQ(0, bare.m_offset);
    EXPECT_EQ(-1, bare.m_secondLength);
    EXPECT_EQ(0, bare.m_termNumber);

    auto term = boost::make_shared<CFakeTerm>(7);
    CTextLineHit withTerm(term);
    // The number is copied out of the term when the hit is built.
    EXPECT_EQ(7, withTerm.m_termNumber);
    // Copying a hit takes its term along, which the handle then reaches.
    CTextLineHitPtr handle(boost::shared_ptr<CTextLineHit>(new CTextLineHit(withTerm)));
    EXPECT_EQ(term, handle.GetSearchTerm());
    EXPECT_FALSE(CTextLineHitPtr(boost::shared_ptr<CTextLineHit>(new CTextLineHit())).GetSearchTerm());
    // An empty handle answers with a null term, so callers need not test the handle first.
    EXPECT_FALSE(CTextLineHitPtr().GetSearchTerm());
}

TEST(TextLineHitTest, AHandleKeepsItsHitAfterTheListGoes)
{
    CTextLineHitPtr kept;
    {
        CTextLineHitList<CTextLineHitPtr> list;
        list.push_back(MakeHit(3, 4));
        // The handle shares ownership, so the hit outlives the list that goes at the end of this
        // block.
        kept = list[0];
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(3, kept->m_start);
    EXPECT_EQ(4, kept->m_length);
}

TEST(TextLineTest, KeepsItsTextNumberOffsetAndCopiesOfItsHits)
{
    auto term = boost::make_shared<CFakeTerm>(2);
    CTextLineHitList<CTextLineHitPtr> given;
    given.push_back(MakeHit(0, 5, term));
    given.push_back(MakeHit(9, 3));
    auto line = LINECRAFT::CreateTextLine(12, 340, L"alpha\tbeta gamma", 4, 8, &given);

    // Changing or dropping the caller's hits afterwards changes nothing in the line.
    given[0]->m_start = 100;
    given.clear();

    CString text;
    line->GetText(&text);
    EXPECT_EQ(CString(L"alpha\tbeta gamma"), text);
    EXPECT_EQ(CString(L"alpha\tbeta gamma"), line->GetTextCopy());
    // The tab counts as one character: 5 + 1 + 4 + 1 + 5 = 16.
    EXPECT_EQ(16, line->GetLength());
    EXPECT_EQ(12, line->GetLineNumber());
    EXPECT_EQ(340, line->GetFilePosition());
    EXPECT_EQ(4, line->GetOffset());
    EXPECT_EQ(8, line->GetFlags());
    EXPECT_EQ(2, line->GetHitCount());
    // The first hit still starts at 0 and not 100, so the line copied the hit objects and not just
    // the handles to them.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 5}, {9, 3}}), HitsOf(*line));

    boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
    line->GetHitSource(&source);
    CTextLineHitList<CTextLineHitPtr> filled;
    source->GetHits(&filled);
    ASSERT_EQ(2u, filled.size());
    EXPECT_EQ(term, filled[0].GetSearchTerm());
    EXPECT_EQ(2, filled[0]->m_termNumber);
    // A fill appends to what the list holds.
    source->GetHits(&filled);
    // Two hits from the first fill and two from the second: a caller that reuses a list must clear
    // it itself.
    EXPECT_EQ(4u, filled.size());
    EXPECT_EQ(E_POINTER, source->GetHits(nullptr));
}

TEST(TextLineTest, AHeaderLineWithoutHitsOrOffset)
{
    auto line = LINECRAFT::CreateTextLine(-99, -1, L"C:\\docs\\notes.txt   (1 KB)", -1, 0, nullptr);
    EXPECT_EQ(-99, line->GetLineNumber());
    // The offset was given as -1 but reads back as 0, while the negative line number is kept as it
    // is.
    EXPECT_EQ(0, line->GetOffset());
    EXPECT_EQ(0, line->GetHitCount());
    EXPECT_TRUE(HitsOf(*line).empty());
}

TEST(TextLineTest, SurroundingLinesAreNeverNullAndTheGroupHasItsOwnMarks)
{
    auto line = LINECRAFT::CreateTextLine(5, 0, L"hit", 0, 0, nullptr);
    // A raw pointer carries no ownership, so the line is held for as long as the pointer is used.
    INTERNAL_IFC::ITextLineSurrounding* surrounding = line->GetSurrounding();
    ASSERT_NE(nullptr, surrounding);
    boost::shared_ptr<ITextLineList> before, after;
    surrounding->GetLinesBefore(&before);
    surrounding->GetLinesAfter(&after);
    ASSERT_TRUE(before);
    ASSERT_TRUE(after);
    EXPECT_EQ(0, before->GetCount());

    auto above = LINECRAFT::CreateTextLineList();
    above->Add(LINECRAFT::CreateTextLine(4, 0, L"above", 0, 0, nullptr));
    // The null passed for the lines after is replaced by an empty list, whereas the list above is
    // kept as the same object.
    line->SetSurroundingLines(above, boost::shared_ptr<ITextLineList>());
    surrounding->GetLinesBefore(&before);
    surrounding->GetLinesAfter(&after);
    EXPECT_EQ(above, before);
    ASSERT_TRUE(after);
    EXPECT_EQ(0, after->GetCount());

    // There are three states: not set, collapsed and expanded. Setting false also counts as having
    // a state, which is why the two questions are asked separately.
    EXPECT_FALSE(surrounding->HasExpandedState());
    surrounding->SetExpanded(false);
    EXPECT_TRUE(surrounding->HasExpandedState());
    EXPECT_FALSE(surrounding->IsExpanded());
    surrounding->SetExpanded(true);
    EXPECT_TRUE(surrounding->IsExpanded());

    // Selecting a line around the hit marks the group, not the hit line.
    surrounding->SetSelected(true);
    EXPECT_TRUE(surrounding->IsSelected());
    EXPECT_FALSE(line->IsSelected());
    // The marks are set the other way round here, to show that neither one follows the other in
    // either direction.
    line->SetSelected(true);
    surrounding->SetSelected(false);
    EXPECT_TRUE(line->IsSelected());
    EXPECT_FALSE(surrounding->IsSelected());
}

namespace {
class CFakeHighlight : public ISearchTermHighlight {
public:
    COLORREF GetTextColor() override { return 0; }
    COLORREF GetColor() override { return color; }
    void SetColor(COLORREF c, COLORREF) override { color = c; }
    void SetTextColor(COLORREF) override {}
    bool IsEnabled() override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }
    COLORREF color = 0x112233;
    bool enabled = true;
};

// Its one use is as a source already in the pointer, so that a call that finds no colour must
// clear it.
class CFakeColour : public INTERNAL_IFC::ITextLineColorSource {
public:
    COLORREF GetColor() override { return 1; }
};

class CColouredTerm : public CFakeTerm {
public:
    explicit CColouredTerm(const boost::shared_ptr<ISearchTermHighlight>& h) : CFakeTerm(2), highlight(h) {}
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return highlight; }
    boost::shared_ptr<ISearchTermHighlight> highlight;
};
} // namespace

// The three hits are in a deliberate order: a term with no highlight, one with a disabled
// highlight, then an enabled one. The search has to pass over the first two without failing on the
// null.
TEST(TextLineTest, ColourSourceIsTheFirstEnabledHighlightOfItsHitsAndFollowsIt)
{
    auto off = boost::make_shared<CFakeHighlight>();
    off->enabled = false;
    auto on = boost::make_shared<CFakeHighlight>();
    CTextLineHitList<CTextLineHitPtr> hits;
    hits.push_back(MakeHit(0, 1, boost::make_shared<CFakeTerm>(1))); // a term without a highlight
    hits.push_back(MakeHit(2, 1, boost::make_shared<CColouredTerm>(off)));
    hits.push_back(MakeHit(4, 1, boost::make_shared<CColouredTerm>(on)));
    auto line = LINECRAFT::CreateTextLine(3, 0, L"a b c", 0, 0, &hits);
    boost::shared_ptr<INTERNAL_IFC::ITextLineColorSource> source;
    line->GetColorSource(&source);
    ASSERT_TRUE(source);
    EXPECT_EQ(COLORREF(0x112233), source->GetColor());
    // The source reads the highlight on each call, so a line already created shows the new colour.
    on->color = 0x445566;
    EXPECT_EQ(COLORREF(0x445566), source->GetColor()) << "a colour changed later is the one given";

    CTextLineHitList<CTextLineHitPtr> plain;
    plain.push_back(MakeHit(0, 1, boost::make_shared<CColouredTerm>(off)));
    auto uncoloured = LINECRAFT::CreateTextLine(4, 0, L"a", 0, 0, &plain);
    // Filled beforehand: null afterwards proves that the call reset the pointer and did not just
    // leave it alone.
    source.reset(new CFakeColour);
    uncoloured->GetColorSource(&source);
    EXPECT_FALSE(source) << "no enabled highlight: no colour source";
    LINECRAFT::CreateTextLine(5, 0, L"none", 0, 0, nullptr)->GetColorSource(&source);
    EXPECT_FALSE(source);
}
