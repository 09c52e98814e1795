/*
 * Keeps one set of search settings under a lock and compiles them into an expression on request.
 * The setters only store; the text is checked when Compile or Validate runs, on the values of that
 * moment. Separately, MakeSearchTerm wraps one searched text as a read-only item behind the
 * ISearchTerm interface.
 */
#include "SearchParms.h"

namespace SEEKWELL {

namespace {
class CSearchTermItem : public ISearchTerm
{
public:
    CSearchTermItem(const CString& text, unsigned id, int number, bool caseSensitive, int type,
                    const boost::shared_ptr<ISearchTermHighlight>& highlight, LPCWSTR namePrefix)
        : m_text(text), m_id(id), m_number(number), m_caseSensitive(caseSensitive), m_type(type),
          m_highlight(highlight), m_namePrefix(namePrefix)
    {
    }
    CString GetText() override { return m_text; }
    CString GetName() override
    {
        CString name;
        // Prefix and number are joined without a separator: prefix "Term" and number 3 give
        // "Term3".
        name.Format(L"%s%d", (LPCWSTR)m_namePrefix, m_number);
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
    CString m_namePrefix;
};
} // namespace

boost::shared_ptr<ISearchTerm> MakeSearchTerm(const CString& text, unsigned id, int number, bool caseSensitive,
                                              int type, const boost::shared_ptr<ISearchTermHighlight>& highlight,
                                              LPCWSTR namePrefix)
{
    return boost::shared_ptr<ISearchTerm>(
        new CSearchTermItem(text, id, number, caseSensitive, type, highlight, namePrefix));
}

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
    // A null pointer is accepted and leaves nothing to do. What is handed out is the shared object
    // itself, so a colour set through it shows for other holders too.
    if (highlight)
        *highlight = m_highlight;
}

bool CSearchParms::Compile(std::shared_ptr<CSearchExpression>& expression, std::wstring& error)
{
    std::wstring text;
    int flags;
    bool caseSensitive;
    {
        // The three values are copied under one lock, so they belong together; the lock ends
        // before compiling, so a long compile holds up no setter.
        std::lock_guard<std::mutex> hold(m_lock);
        text = (LPCWSTR)m_text;
        flags = m_flags;
        caseSensitive = m_caseSensitive;
    }
    expression = CSearchExpression::Compile(text, flags, !caseSensitive, error);
    // A null expression without an error text is the empty search and counts as success; only a
    // null one with a reason fails.
    return expression || error.empty();
}

int CSearchParms::Validate(CString* message, int)
{
    // Compiled only for its outcome: the expression is dropped on return, and message is written
    // only on failure.
    std::shared_ptr<CSearchExpression> expression;
    std::wstring error;
    if (Compile(expression, error))
        return 1;
    if (message)
        *message = error.c_str();
    return 0;
}

} // namespace SEEKWELL
