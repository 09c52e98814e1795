#include "SearchParms.h"

namespace SEEKWELL {

void CSearchParms::SetSearchText(const CString& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_text = text;
}

void CSearchParms::SetFlags(int flags)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_flags = flags;
}

CString CSearchParms::GetSearchText()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_text;
}

int CSearchParms::GetFlags()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_flags;
}

void CSearchParms::SetCaseSensitive(bool caseSensitive)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_caseSensitive = caseSensitive;
}

bool CSearchParms::IsCaseSensitive()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_caseSensitive;
}

void CSearchParms::GetHighlight(boost::shared_ptr<ISearchTermHighlight>* highlight)
{
    if (highlight)
        *highlight = m_highlight;
}

bool CSearchParms::Compile(std::shared_ptr<CSearchExpression>& expression, std::wstring& error)
{
    std::wstring text;
    int flags;
    bool caseSensitive;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        text = (LPCWSTR)m_text;
        flags = m_flags;
        caseSensitive = m_caseSensitive;
    }
    expression = CSearchExpression::Compile(text, flags, !caseSensitive, error);
    return expression || error.empty();
}

int CSearchParms::Validate(CString* message, int)
{
    std::shared_ptr<CSearchExpression> expression;
    std::wstring error;
    if (Compile(expression, error))
        return 1;
    if (message)
        *message = error.c_str();
    return 0;
}

} // namespace SEEKWELL
