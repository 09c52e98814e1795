/*
 * Makes GDI fonts and pens on first use and selects them into a renderer when their glyphs are
 * drawn. Fonts measured through MeasureShared come from a process-wide map keyed by description
 * and resolution, so glyphs that differ only in colour share one CFont, one set of metrics and one
 * table of advances. The table is filled on first need by Advances, and SumAdvances adds text
 * widths from it.
 */
#include "GlyphFont.h"
#include <cstring>
#include <map>
#include "PaintboxRenderer.h"

namespace {
// Screen fonts by description and resolution: a new layout manager (a new zoom, new options) finds the
// fonts it shares with the last one already made and measured. UI thread only.
struct SharedFont {
    boost::shared_ptr<CFont> font;
    TEXTMETRICW metrics;
    boost::shared_ptr<std::vector<int>> advances;
};
struct FontKey {
    LOGFONTW font;
    int dpiX, dpiY;
    bool operator<(const FontKey& other) const
    {
        if (dpiX != other.dpiX)
            return dpiX < other.dpiX;
        if (dpiY != other.dpiY)
            return dpiY < other.dpiY;
        // Compares all bytes, also those after the face name's end; descriptions that differ only
        // there get separate entries.
        return std::memcmp(&font, &other.font, sizeof(font)) < 0;
    }
};
// Past this many, the fonts no glyph holds are dropped before one more is kept.
const size_t kSharedFontLimit = 32;

std::map<FontKey, SharedFont>& SharedFonts()
{
    static std::map<FontKey, SharedFont> fonts;
    return fonts;
}
} // namespace

CGlyphFont::CGlyphFont(const LOGFONTW& font, COLORREF text, COLORREF back) : m_logFont(font), m_text(text), m_back(back)
{
    std::memset(&m_metrics, 0, sizeof(m_metrics));
}

void CGlyphFont::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    renderer->SelectFont(GetFont(), m_text, m_back, &m_metrics);
}

CMeasurement& CGlyphFont::GetWidth(CMeasurement& width)
{
    return width = CMeasurement(m_metrics.tmAveCharWidth, CMeasurement::Pen);
}

CMeasurement& CGlyphFont::GetHeight(CMeasurement& height)
{
    return height = CMeasurement(m_metrics.tmHeight, CMeasurement::Pen);
}

CFont* CGlyphFont::GetFont()
{
    if (!m_font) {
        boost::shared_ptr<CFont> font(new CFont);
        font->CreateFontIndirect(&m_logFont);
        m_font = font;
    }
    return m_font.get();
}

// Takes a new advance table instead of clearing the old one, which other glyphs may share through
// the cache.
void CGlyphFont::Measure(CDC* dc)
{
    // A font measured anew reads its advances anew.
    m_advances.reset(new std::vector<int>);
    HDC attribute = dc->m_hAttribDC;
    HGDIOBJ old = ::SelectObject(attribute, GetFont()->GetSafeHandle());
    ::GetTextMetricsW(attribute, &m_metrics);
    ::SelectObject(attribute, old);
}

void CGlyphFont::MeasureShared(CDC* dc)
{
    HDC attribute = dc->m_hAttribDC;
    FontKey key;
    std::memcpy(&key.font, &m_logFont, sizeof(key.font));
    key.dpiX = ::GetDeviceCaps(attribute, LOGPIXELSX);
    key.dpiY = ::GetDeviceCaps(attribute, LOGPIXELSY);
    auto& fonts = SharedFonts();
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        // The limit is soft: when glyphs hold all 32 fonts, nothing is dropped and the map grows
        // to 33.
        if (fonts.size() >= kSharedFontLimit)
            TrimSharedFonts();
        // Makes GetFont, called by Measure, create a new CFont for the entry.
        m_font.reset();
        Measure(dc);
        found = fonts.emplace(key, SharedFont{m_font, m_metrics, m_advances}).first;
    }
    m_font = found->second.font;
    m_metrics = found->second.metrics;
    m_advances = found->second.advances;
}

const int* CGlyphFont::Advances(HDC dc)
{
    std::vector<int>& advances = *m_advances;
    if (advances.empty()) {
        // Both ends count: 0x24F - 0x20 + 1 gives 560 entries.
        advances.resize(kLastAdvance - kFirstAdvance + 1);
        if (!::GetCharWidth32W(dc, kFirstAdvance, kLastAdvance, advances.data()))
            advances.assign(1, -1);
    }
    // A failed read leaves one element, so the table is no longer empty and GDI is not asked
    // again.
    return advances.size() == 1 ? nullptr : advances.data();
}

bool CGlyphFont::SumAdvances(HDC dc, const wchar_t* text, int length, int* width)
{
    const int* advances = Advances(dc);
    if (!advances)
        return false;
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        // One letter outside the table rejects the whole text and leaves width untouched.
        if (c < kFirstAdvance || c > kLastAdvance)
            return false;
        // The table starts at 0x20, so 'A' (0x41) is found at index 33.
        sum += advances[c - kFirstAdvance];
    }
    *width = sum;
    return true;
}

void CGlyphFont::TrimSharedFonts()
{
    auto& fonts = SharedFonts();
    // A count of one means that only the map still holds the font; erase returns the next entry,
    // which keeps the loop's iterator valid.
    for (auto at = fonts.begin(); at != fonts.end();)
        at = at->second.font.use_count() == 1 ? fonts.erase(at) : std::next(at);
}

size_t CGlyphFont::SharedFontCount()
{
    return SharedFonts().size();
}

bool CGlyphFont::Matches(const LOGFONTW& font, COLORREF text, COLORREF back) const
{
    return std::memcmp(&font, &m_logFont, sizeof(LOGFONTW)) == 0 && text == m_text && back == m_back;
}

void CGlyphPen::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    renderer->SelectPen(GetPen());
}

CPen* CGlyphPen::GetPen()
{
    if (!m_pen) {
        boost::shared_ptr<CPen> pen(new CPen);
        pen->CreatePenIndirect(&m_logPen);
        m_pen = pen;
    }
    return m_pen.get();
}
