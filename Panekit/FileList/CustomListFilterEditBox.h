#pragma once
// The edit box of one column of the file list's filter bar. It shows the "Filter" prompt while empty and
// takes a highlight colour while it holds a filter text, so a filtered column stands out.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPGridCtrl.h>

class CCustomListFilterEditBox : public CBCGPGridFilterEdit {
    DECLARE_DYNAMIC(CCustomListFilterEditBox)

public:
    CCustomListFilterEditBox(CBCGPGridCtrl* grid, int column);

    // A child of parent (the grid) with the given id; false when the window cannot be made.
    bool Create(const RECT& rect, CWnd* parent, UINT id);
    // Puts text into the box when it differs, and colours the box for it.
    void SetFilterText(const CString& text);
    // Colours the box for its current text; nothing before the box and its grid have windows.
    void UpdateFilterColors();

    // Colours while the box holds a text; the grid that makes the box may choose others.
    COLORREF m_highlightBack;
    COLORREF m_highlightText;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ApplyFilterColors(bool empty);
    void ApplyParentFont();

    afx_msg BOOL OnFilterChange();
    DECLARE_MESSAGE_MAP()
};
