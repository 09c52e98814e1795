#pragma once
// The terms of the current search and their highlight colours, kept by the host. Held by
// boost::shared_ptr and used on the UI thread.
#include <afx.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"

class ISearchTermHighlight
{
public:
    virtual ~ISearchTermHighlight() {}
    // Text colour of the term's hits.
    virtual COLORREF GetTextColor() = 0;
    // The term's colour: background of its hits.
    virtual COLORREF GetColor() = 0;
    // textColor (COLORREF)-1 keeps the text colour.
    virtual void SetColor(COLORREF color, COLORREF textColor) = 0;
    virtual void SetTextColor(COLORREF textColor) = 0;
    // True when the term's hits are drawn in the term's own colours.
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class ISearchTerm
{
public:
    virtual ~ISearchTerm() {}
    virtual CString GetText() = 0;
    // The key under which views file the term's font.
    virtual CString GetName() = 0;
    // Stays the same while the term exists.
    virtual unsigned GetId() = 0;
    // Kept in every hit of the term.
    virtual int GetNumber() = 0;
    virtual bool IsCaseSensitive() = 0;
    // The expression type the term is read with (the search parameters' flags).
    virtual int GetExpressionType() = 0;
    // May be empty: such a term counts as not highlighted.
    virtual boost::shared_ptr<ISearchTermHighlight> GetHighlight() = 0;
};

class ISearchTermMgr
{
public:
    virtual ~ISearchTermMgr() {}
    virtual int GetCount() = 0;
    virtual boost::shared_ptr<ISearchTerm> GetTerm(int index) = 0;
    // Adds a term for a searched text, with the next colour; returns it.
    virtual boost::shared_ptr<ISearchTerm> AddTerm(const CString& text, bool caseSensitive,
                                                   int expressionType) = 0;
    virtual void Clear() = 0;
    // The current terms in the manager's order, the same order between two calls without a new search.
    virtual void GetTerms(std::vector<boost::shared_ptr<ISearchTerm>>* terms) = 0;
    // The caller's settings; called before the terms are read.
    virtual void ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) = 0;
};
