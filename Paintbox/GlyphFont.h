#pragma once
// A font in two colours: drawing it selects it into the renderer. Its GDI font is made on first use and
// lives as long as the glyph; its metrics are read once, by the layout manager that makes it.
#include <afxwin.h>
#include <vector>
#include "PaintboxGlyphs.h"

class CGlyphFont : public INTERNAL_IFC::IGlyph {
public:
    CGlyphFont(const LOGFONTW& font, COLORREF text, COLORREF back);

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    // The average character width and the character height.
    CMeasurement& GetWidth(CMeasurement& width) override;
    CMeasurement& GetHeight(CMeasurement& height) override;

    CFont* GetFont();
    // Reads the metrics with the font selected into dc's attribute context (the previous font goes back).
    void Measure(CDC* dc);
    // As Measure, but takes the GDI font and its metrics from the screen's font cache when a font of the
    // same description was made for a context of the same resolution (made and kept there otherwise).
    void MeasureShared(CDC* dc);
    // Forgets every cached font that no glyph holds any more.
    static void TrimSharedFonts();
    static size_t SharedFontCount();
    bool Matches(const LOGFONTW& font, COLORREF text, COLORREF back) const;
    const LOGFONTW& GetLogFont() const { return m_logFont; }
    COLORREF GetTextColor() const { return m_text; }
    COLORREF GetBackColor() const { return m_back; }
    const TEXTMETRICW& GetMetrics() const { return m_metrics; }
    // The width of a text of the letters the font draws alone (U+0020 to U+024F), summed from the font's
    // advances, which are read once with the font selected into dc: the same width GetTextExtentPoint32
    // gives, without asking GDI for each text. False for any other text.
    bool SumAdvances(HDC dc, const wchar_t* text, int length, int* width);
    // The advances of kFirstAdvance to kLastAdvance, read with the font selected into dc; null when the font
    // cannot give them.
    const int* Advances(HDC dc);
    // Whether the advances were read (they are read through the font selected into the DC).
    bool AdvancesRead() const { return !m_advances->empty(); }

    static const wchar_t kFirstAdvance = 0x20;
    static const wchar_t kLastAdvance = 0x24F;

private:
    boost::shared_ptr<CFont> m_font;
    // Advances of kFirstAdvance to kLastAdvance; shared by the glyphs of one screen font. Empty until read,
    // and set to a single -1 when they cannot be read.
    boost::shared_ptr<std::vector<int>> m_advances{new std::vector<int>};
    LOGFONTW m_logFont;
    COLORREF m_text;
    COLORREF m_back;
    TEXTMETRICW m_metrics;
};

class CGlyphPen : public INTERNAL_IFC::IGlyph {
public:
    explicit CGlyphPen(const LOGPEN& pen) : m_logPen(pen) {}

    void Draw(INTERNAL_IFC::IRenderer* renderer) override;
    bool ContributesTo(int) override { return false; }
    CMeasurement& GetWidth(CMeasurement& width) override { return width = CMeasurement(); }
    CMeasurement& GetHeight(CMeasurement& height) override { return height = CMeasurement(); }

    CPen* GetPen();
    const LOGPEN& GetLogPen() const { return m_logPen; }

private:
    LOGPEN m_logPen;
    boost::shared_ptr<CPen> m_pen;
};
