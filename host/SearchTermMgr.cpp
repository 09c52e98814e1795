#include "SearchTermMgr.h"

namespace HOST {

namespace {
class CTermHighlight : public ISearchTermHighlight
{
public:
    explicit CTermHighlight(COLORREF color) : m_color(color) {}
    COLORREF GetTextColor() override { return m_text; }
    COLORREF GetColor() override { return m_color; }
    void SetColor(COLORREF color, COLORREF textColor) override
    {
        m_color = color;
        if (textColor != COLORREF(-1))
            m_text = textColor;
    }
    void SetTextColor(COLORREF textColor) override { m_text = textColor; }
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }

private:
    COLORREF m_color, m_text = RGB(0, 0, 0);
    bool m_enabled = true;
};

class CSearchTerm : public ISearchTerm
{
public:
    CSearchTerm(const CString& text, unsigned id, int number, bool caseSensitive, int type, COLORREF color)
        : m_text(text), m_id(id), m_number(number), m_caseSensitive(caseSensitive), m_type(type),
          m_highlight(new CTermHighlight(color))
    {
    }
    CString GetText() override { return m_text; }
    CString GetName() override
    {
        CString name;
        name.Format(L"SearchTerm%d", m_number);
        return name;
    }
    unsigned GetId() override { return m_id; }
    int GetNumber() override { return m_number; }
    bool IsCaseSensitive() override { return m_caseSensitive; }
    int GetExpressionType() override { return m_type; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return m_highlight; }

private:
    CString m_text;
    unsigned m_id;
    int m_number;
    bool m_caseSensitive;
    int m_type;
    boost::shared_ptr<ISearchTermHighlight> m_highlight;
};
} // namespace

CSearchTermMgr::CSearchTermMgr()
    : m_palette{RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 255), RGB(128, 255, 128), RGB(255, 192, 128),
                RGB(192, 192, 255)}
{
}

COLORREF CSearchTermMgr::ColorOf(int index) const
{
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
    boost::shared_ptr<ISearchTerm> term(
        new CSearchTerm(text, m_nextId++, number, caseSensitive, expressionType, ColorOf(number - 1)));
    m_terms.push_back(term);
    return term;
}

void CSearchTermMgr::Clear()
{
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
        if (value >= 0)
            m_palette[i] = COLORREF(value);
    }
    for (size_t i = 0; i < m_terms.size(); ++i)
        if (auto h = m_terms[i]->GetHighlight())
            h->SetColor(ColorOf(int(i)), COLORREF(-1));
}

} // namespace HOST
