#pragma once
// The search parameters the library and the host hand to result managers, and the highlight of their hits.
#include "Seekwell.h"
#include "SearchExpression.h"
#include <memory>
#include <mutex>

namespace SEEKWELL {

class CSearchHighlight : public ISearchTermHighlight
{
public:
    explicit CSearchHighlight(COLORREF color = RGB(255, 255, 0)) : m_color(color) {}
    COLORREF GetTextColor() override { return m_textColor; }
    COLORREF GetColor() override { return m_color; }
    void SetColor(COLORREF color, COLORREF textColor) override
    {
        m_color = color;
        if (textColor != COLORREF(-1))
            m_textColor = textColor;
    }
    void SetTextColor(COLORREF textColor) override { m_textColor = textColor; }
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }

private:
    COLORREF m_color, m_textColor = RGB(0, 0, 0);
    bool m_enabled = true;
};

// One searched text as the viewer and the host hand it out: named by its prefix and its number.
boost::shared_ptr<ISearchTerm> MakeSearchTerm(const CString& text, unsigned id, int number, bool caseSensitive,
                                              int type, const boost::shared_ptr<ISearchTermHighlight>& highlight,
                                              LPCWSTR namePrefix);

class CSearchParms : public INTERNAL_IFC::ISearchParms
{
public:
    explicit CSearchParms(int searchType) : m_searchType(searchType), m_highlight(new CSearchHighlight) {}
    void SetSearchText(const CString& text) override;
    void SetFlags(int flags) override;
    int Validate(CString* message, int reserved) override;
    CString GetSearchText() override;
    int GetFlags() override;
    void GetHighlight(boost::shared_ptr<ISearchTermHighlight>* highlight) override;
    void SetCaseSensitive(bool caseSensitive) override;
    bool IsCaseSensitive() override;
    int GetSearchType() override { return m_searchType; }

    // The compiled text (null for an empty text) or false with the reason.
    bool Compile(std::shared_ptr<CSearchExpression>& expression, std::wstring& error);

private:
    std::mutex m_lock;
    int m_searchType;
    CString m_text;
    int m_flags = 0;
    bool m_caseSensitive = true;
    boost::shared_ptr<ISearchTermHighlight> m_highlight;
};

} // namespace SEEKWELL
