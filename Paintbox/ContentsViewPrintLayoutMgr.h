#pragma once
// The print layout manager: every Layout rebuilds the fonts at the printer's resolution (so text prints
// at its screen size), the bitmap expand and collapse images and the positioners.
#include "LayoutMgrBase.h"

class CContentsViewPrintLayoutMgr : public CLayoutMgrBase {
public:
    CContentsViewPrintLayoutMgr() = default;

    void Layout(CDC* dc, CWnd* wnd, const RECT* view, bool wordWrap, bool lineSeparators, int lineNumber,
                int truncation, const CContentsViewOptions* options, boost::shared_ptr<ISearchTermMgr>* terms) override;
    void EndLayout() override { m_selection.Restore(); }

protected:
    CFontSelection* Selection() override { return &m_selection; }
    boost::shared_ptr<INTERNAL_IFC::IGlyph> MakeFontGlyph(const LOGFONTW& font, COLORREF text, COLORREF back) override;

private:
    void BuildGlyphTable(CWnd* wnd, const CContentsViewOptions& options, boost::shared_ptr<ISearchTermMgr>* terms);
    void BuildPositioners(const RECT& view);

    CFontSelection m_selection;
};
