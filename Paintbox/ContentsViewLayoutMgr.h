#pragma once
// The screen layout manager: fonts built once per layout manager (only the selection font follows the
// focus), the expand and collapse strip sized to the text, and positioners rebuilt on every Layout.
#include <memory>
#include "BCGPToolBarImages.h"
#include "LayoutMgrBase.h"

class CContentsViewLayoutMgr : public CLayoutMgrBase {
public:
    CContentsViewLayoutMgr() = default;
    ~CContentsViewLayoutMgr() override;

    void Layout(CDC* dc, CWnd* wnd, const RECT* view, bool wordWrap, bool lineSeparators, int lineNumber,
                int truncation, const CContentsViewOptions* options, boost::shared_ptr<ISearchTermMgr>* terms) override;
    void EndLayout() override;

    // The strip size and resource for an icon size: 16 (9503), 24 (9504), 32 (9505) or 48 (9506).
    static int StripSizeFor(int iconSize, UINT* resourceId);
    // The icon size for a digit height at a vertical DPI: the height less 5 scaled pixels, at least 1.
    static int IconSizeFor(int digitHeight, int dpiY);
    // The expand and collapse strip for an icon size, loaded and resized, shared by the layout managers
    // of that size.
    static boost::shared_ptr<CBCGPToolBarImages> SharedStrip(int iconSize);
    const boost::shared_ptr<CBCGPToolBarImages>& GetStrip() const { return m_images; }

protected:
    CFontSelection* Selection() override { return m_selection.get(); }
    boost::shared_ptr<INTERNAL_IFC::IGlyph> MakeFontGlyph(const LOGFONTW& font, COLORREF text, COLORREF back) override;

private:
    void BuildGlyphTable(bool focused, const CContentsViewOptions& options, boost::shared_ptr<ISearchTermMgr>* terms);
    void LoadImages();
    void BuildPositioners(const RECT& view, int lineNumber);

    std::unique_ptr<CFontSelection> m_selection;
    bool m_lastFocus = false;
    boost::shared_ptr<CBCGPToolBarImages> m_images;
};
