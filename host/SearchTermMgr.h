#pragma once
// The terms of the host's current search: one per searched text, each with its own colour from a palette
// that the configuration may change ("Search Terms", "Color1"...).
#include <mutex>
#include <vector>
#include "SearchTerms.h"

namespace HOST {

class CSearchTermMgr : public ISearchTermMgr
{
public:
    CSearchTermMgr();
    int GetCount() override;
    boost::shared_ptr<ISearchTerm> GetTerm(int index) override;
    boost::shared_ptr<ISearchTerm> AddTerm(const CString& text, bool caseSensitive, int expressionType) override;
    void Clear() override;
    void GetTerms(std::vector<boost::shared_ptr<ISearchTerm>>* terms) override;
    void ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) override;

    // The colour the next term gets.
    COLORREF ColorOf(int index) const;

private:
    std::vector<COLORREF> m_palette;
    std::vector<boost::shared_ptr<ISearchTerm>> m_terms;
    unsigned m_nextId = 1;
};

} // namespace HOST
