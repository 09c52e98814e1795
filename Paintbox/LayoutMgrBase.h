#pragma once
// What the screen and the print layout managers share: the glyph table, the search-term fonts, the font
// selected into the measuring DC and the measuring operations over that DC.
#include <string>
#include <unordered_map>
#include <vector>
#include "GlyphFont.h"
#include "PaintboxLayout.h"

class ISearchTermMgr;

// The font selected into the measuring DC between Layout and EndLayout, and the one it replaced.
class CGlyphFont;

class CFontSelection {
public:
    explicit CFontSelection(CDC* dc = nullptr) : m_dc(dc) {}
    ~CFontSelection() { Restore(); }
    CFontSelection(const CFontSelection&) = delete;
    CFontSelection& operator=(const CFontSelection&) = delete;

    void Select(CFont* font);
    // Selects the replaced font back and forgets both.
    void Restore();

    CDC* m_dc;
    HGDIOBJ m_replaced = nullptr;
    CFont* m_selected = nullptr;
};

class CLayoutMgrBase : public INTERNAL_IFC::ILayoutMgr {
public:
    CLayoutMgrBase() : m_glyphs(INTERNAL_IFC::LAYOUT_GLYPH_COUNT) {}

    boost::shared_ptr<INTERNAL_IFC::IGlyph> FindGlyph(const wchar_t* name) override;
    boost::shared_ptr<INTERNAL_IFC::IGlyph> GetGlyph(int slot) override;
    BOOL GetTextExtent(const wchar_t* text, int length, SIZE* size) override;
    int GetTextWidth(const CString& text) override;
    void SelectFont(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph) override;
    int GetTruncate() override { return m_truncation; }
    bool GetLayoutOption() override { return m_wordWrap; }
    bool IsLineSeparatorEnabled() override { return m_lineSeparators; }
    CString& ShortenText(CString& result, int mode, const CString& text, int width) override;
    int GetDeviceCaps(int index) override;
    // How many of the first length characters fit in width pixels in the selected font, in one measurement;
    // -1 when they cannot be measured. extents (may be null) gets the width of each leading run measured.
    virtual int FitCount(const wchar_t* text, int length, int width, std::vector<int>* extents);

protected:
    // The selection that SelectFont works on; null when there is none.
    virtual CFontSelection* Selection() = 0;
    // A new font glyph or one to reuse (each layout manager has its rule).
    virtual boost::shared_ptr<INTERNAL_IFC::IGlyph> MakeFontGlyph(const LOGFONTW& font, COLORREF text,
                                                                  COLORREF back) = 0;
    // Files every search term's font under its name: the hit font, or with keyword colours a font of
    // hitFont in the term's own colours, one per colour pair.
    void BuildTermFonts(const CContentsViewOptions& options, const LOGFONTW& hitFont,
                        boost::shared_ptr<ISearchTermMgr>* terms);
    void SetGlyph(int slot, INTERNAL_IFC::IGlyph* glyph) { m_glyphs[slot].reset(glyph); }
    void SetGlyph(int slot, const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph) { m_glyphs[slot] = glyph; }
    CMeasurement SlotSize(int slot, int axis);
    // The width of text measured with the font of a font glyph selected into the DC for the measurement.
    SIZE MeasureIn(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& fontGlyph, const CString& text);
    // The tallest of the fonts in slots 1-4.
    int TallestFont();
    // Puts the font glyph last given to SelectFont into the DC: a font is selected only when GDI measures in it
    // (texts of letters the font draws alone are measured from its advances).
    void SelectPendingFont();
    // A new Layout starts with no font chosen for measuring.
    void ForgetSelectedFont();

    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> m_glyphs;
    std::unordered_map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IGlyph>> m_termFonts;
    int m_truncation = 0;
    bool m_wordWrap = false;
    bool m_lineSeparators = false;
    CDC* m_dc = nullptr;
    // The metrics of the font glyph last selected for measuring, while its font is the selected one.
    TEXTMETRICW m_selectedMetrics{};
    CFont* m_metricsFont = nullptr;
    // The font glyph last selected for measuring (its font is m_metricsFont), held while it is.
    boost::shared_ptr<INTERNAL_IFC::IGlyph> m_metricsHolder;
    CGlyphFont* m_metricsGlyph = nullptr;
    // SelectFont chose m_metricsFont and it is not yet in the DC.
    bool m_fontPending = false;
};

// The font with that weight and underline (its other fields kept).
LOGFONTW WeightedFont(const LOGFONTW& font, LONG weight, bool underline);
// The font in italics.
LOGFONTW ItalicFont(const LOGFONTW& font);
// A positioner glyph.
boost::shared_ptr<INTERNAL_IFC::IGlyph> MakePositioner(int x, CMeasurement::Relativity xRel, int y,
                                                       CMeasurement::Relativity yRel);
