/*
 * Keeps the list of search terms and gives each one a highlight colour by its place in the list.
 * The colours come from a palette of six, which ApplyConfig can change entry by entry; it then
 * recolours the terms already in the list, so they agree with those added later.
 */
#include "SearchTermMgr.h"
#include "SearchParms.h"

namespace HOST {

CSearchTermMgr::CSearchTermMgr()
    : m_palette{RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 255), RGB(128, 255, 128), RGB(255, 192, 128),
                RGB(192, 192, 255)}
{
}

COLORREF CSearchTermMgr::ColorOf(int index) const
{
    // Wraps round: index 6 gets the first of the six colours again.
    return m_palette[size_t(index) % m_palette.size()];
}

int CSearchTermMgr::GetCount()
{
    return int(m_terms.size());
}

boost::shared_ptr<ISearchTerm> CSearchTermMgr::GetTerm(int index)
{
    if (index < 0 || size_t(index) >= m_terms.size())
        return nullptr;
    return m_terms[size_t(index)];
}

boost::shared_ptr<ISearchTerm> CSearchTermMgr::AddTerm(const CString& text, bool caseSensitive, int expressionType)
{
    int number = int(m_terms.size()) + 1;
    // Named as the search names its own terms ("Term1", ...): hit lines carry those, and the contents view
    // finds each hit's colours under its term's name.
    boost::shared_ptr<ISearchTerm> term = SEEKWELL::MakeSearchTerm(
        text, m_nextId++, number, caseSensitive, expressionType,
        boost::shared_ptr<ISearchTermHighlight>(new SEEKWELL::CSearchHighlight(ColorOf(number - 1))), L"Term");
    m_terms.push_back(term);
    return term;
}

void CSearchTermMgr::Clear()
{
    // m_nextId runs on, so ids are not used twice, while the numbers in the terms' names start at
    // 1 again.
    m_terms.clear();
}

void CSearchTermMgr::GetTerms(std::vector<boost::shared_ptr<ISearchTerm>>* terms)
{
    if (terms)
        *terms = m_terms;
}

void CSearchTermMgr::ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
{
    if (!config)
        return;
    for (size_t i = 0; i < m_palette.size(); ++i) {
        int value = config->GetInt(L"Search Terms", L"Color" + std::to_wstring(i + 1), -1);
        // The default of -1, like any negative value, leaves the palette's colour as it is.
        if (value >= 0)
            m_palette[i] = COLORREF(value);
    }
    for (size_t i = 0; i < m_terms.size(); ++i)
        if (auto h = m_terms[i]->GetHighlight())
            h->SetColor(ColorOf(int(i)), COLORREF(-1));
}

} // namespace HOST
