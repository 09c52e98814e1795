// The content searcher of the viewer: the lines of a text that hold hits, as Linecraft text lines.
#include "SearchParms.h"
#include "TextLineSearch.h"
#include <atomic>

namespace SEEKWELL {

#ifdef SEEKWELL_WITH_LINECRAFT
} // namespace SEEKWELL
#include "Linecraft.h"
namespace SEEKWELL {

namespace {
// The terms of the parameters are numbered from 1 in the order of the expression's terms; their ids are
// unique across searchers.
unsigned NextContentTermId()
{
    static std::atomic<unsigned> ids{1};
    return ids.fetch_add(1);
}

class CContentSearcher : public INTERNAL_IFC::IContentSearcher
{
public:
    CContentSearcher(const std::shared_ptr<CSearchExpression>& expression,
                     const boost::shared_ptr<INTERNAL_IFC::ISearchParms>& parms)
        : m_expression(expression)
    {
        boost::shared_ptr<ISearchTermHighlight> highlight;
        parms->GetHighlight(&highlight);
        if (expression)
            for (size_t i = 0; i < expression->TermCount(); ++i)
                m_terms.push_back(MakeSearchTerm(expression->TermText(i).c_str(), NextContentTermId(), int(i) + 1,
                                                 !expression->IgnoreCase(), expression->Type(), highlight, L"Term"));
    }

    HRESULT SearchText(const CString& text, boost::shared_ptr<ITextLineList>* lines) override
    {
        if (!lines)
            return E_POINTER;
        boost::shared_ptr<ITextLineList> list = LINECRAFT::CreateTextLineList();
        *lines = list;
        if (!m_expression)
            return S_OK;
        std::vector<HitLine> found;
        bool complete = FindHitLines(*m_expression, (LPCWSTR)text, size_t(text.GetLength()), found, &m_cancel, false);
        for (const HitLine& line : found) {
            if (m_cancel.load()) {
                complete = false;
                break;
            }
            CTextLineHits hits;
            for (const LineHit& h : line.hits) {
                boost::shared_ptr<CTextLineHit> hit(new CTextLineHit(m_terms[size_t(h.term)]));
                hit->m_start = int(h.column);
                hit->m_length = int(h.length);
                hits.push_back(CTextLineHitPtr(hit));
            }
            list->Add(
                LINECRAFT::CreateTextLine(int(line.line) + 1, int(line.offset), LineText(text, line), 0, 0, &hits));
        }
        list->SetComplete(complete);
        return complete ? S_OK : S_FALSE;
    }
    // A line that is the whole text shares the text's buffer; any other is copied once, straight from the text.
    static CString LineText(const CString& text, const HitLine& line)
    {
        if (line.offset == 0 && line.length == size_t(text.GetLength()))
            return text;
        return CString((LPCWSTR)text + line.offset, int(line.length));
    }
    bool IsCancelled() override { return m_cancel.load(); }
    void Cancel(bool cancel) override { m_cancel.store(cancel); }

private:
    std::shared_ptr<CSearchExpression> m_expression;
    std::vector<boost::shared_ptr<ISearchTerm>> m_terms;
    std::atomic<bool> m_cancel{false};
};
} // namespace

boost::shared_ptr<INTERNAL_IFC::IContentSearcher> MakeContentSearcher(const std::shared_ptr<CSearchExpression>& e,
                                                                      const boost::shared_ptr<INTERNAL_IFC::ISearchParms>& parms)
{
    return boost::shared_ptr<INTERNAL_IFC::IContentSearcher>(new CContentSearcher(e, parms));
}
#else
// Without the text line library there are no lines to give.
boost::shared_ptr<INTERNAL_IFC::IContentSearcher> MakeContentSearcher(const std::shared_ptr<CSearchExpression>&,
                                                                      const boost::shared_ptr<INTERNAL_IFC::ISearchParms>&)
{
    return boost::shared_ptr<INTERNAL_IFC::IContentSearcher>();
}
#endif

} // namespace SEEKWELL
