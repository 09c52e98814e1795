#pragma once
// The popup's list of search terms: one row per term with a check box for its highlighting, each row drawn
// on the term's highlight colour.
#include <vector>
#include <boost/shared_ptr.hpp>
#include <BCGCBProInc.h>
#include "SearchTerms.h"

class CKeyworkColorList : public CBCGPListCtrl {
public:
    CKeyworkColorList();
    ~CKeyworkColorList() override;

    // Check boxes, one column, a row per term of the manager in its order; no rows without a manager.
    void Fill(ISearchTermMgr* termMgr);
    // The term of a row; null for a row that has none.
    ISearchTerm* TermAt(int row);
    // The column takes the width less the row's check box and icon.
    void FitColumn(int width);
    COLORREF OnGetCellBkColor(int row, int column) override;

    // The terms shown; they stay alive while the popup does.
    std::vector<boost::shared_ptr<ISearchTerm>> m_terms;

protected:
    afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void DrawSwatch(NMLVCUSTOMDRAW* draw);

    // The font a subitem's prepaint selected, put back at its postpaint.
    HFONT m_previousFont = nullptr;
};
