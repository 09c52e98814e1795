/*
 * Measures text and keeps the fonts that layout works with. SelectFont only notes a font and its
 * metrics; SelectPendingFont puts it into the DC when a measurement really needs GDI. Widths are
 * summed from the font's advance table where possible, and GDI is asked for the rest.
 * BuildTermFonts fills the map that FindGlyph reads, and the small functions at the end derive
 * font descriptions and positioners.
 */
#include "LayoutMgrBase.h"
#include "GlyphFont.h"
#include <algorithm>
#include <map>
#include "GlyphFaces.h"
#include "GlyphPositioner.h"
#include "SearchTerms.h"
#include "ShortenText.h"

using INTERNAL_IFC::IGlyph;

namespace {
// Selects into the DC's output and attribute contexts (as CDC::SelectObject does, without its handle map);
// returns what the attribute context held.
HGDIOBJ SelectInto(CDC* dc, HGDIOBJ object)
{
    HGDIOBJ replaced = nullptr;
    // When both contexts are one handle, it is selected into once; a second call would return the
    // new object as the replaced one.
    if (dc->m_hDC && dc->m_hDC != dc->m_hAttribDC)
        replaced = ::SelectObject(dc->m_hDC, object);
    if (dc->m_hAttribDC)
        replaced = ::SelectObject(dc->m_hAttribDC, object);
    return replaced;
}
} // namespace

void CFontSelection::Select(CFont* font)
{
    if (!m_dc || font == m_selected)
        return;
    // Selecting the next font over ours leaves the DC as selecting the replaced one back first would;
    // the font the DC had before our first one stays the one to restore.
    HGDIOBJ replaced = SelectInto(m_dc, font->GetSafeHandle());
    // Only the first selection sees the DC's own font; later ones replace a font of ours.
    if (!m_selected)
        m_replaced = replaced;
    m_selected = font;
}

// Clearing both members makes a second call do nothing and lets the next Select note the DC's font
// afresh.
void CFontSelection::Restore()
{
    if (m_dc && m_selected && m_replaced)
        SelectInto(m_dc, m_replaced);
    m_selected = nullptr;
    m_replaced = nullptr;
}

boost::shared_ptr<IGlyph> CLayoutMgrBase::FindGlyph(const wchar_t* name)
{
    // A null name is looked up as the empty one, since a std::wstring cannot be built from null.
    auto found = m_termFonts.find(name ? name : L"");
    return found == m_termFonts.end() ? boost::shared_ptr<IGlyph>() : found->second;
}

boost::shared_ptr<IGlyph> CLayoutMgrBase::GetGlyph(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_glyphs.size()))
        return boost::shared_ptr<IGlyph>();
    return m_glyphs[slot];
}

BOOL CLayoutMgrBase::GetTextExtent(const wchar_t* text, int length, SIZE* size)
{
    if (!m_dc || !m_dc->m_hAttribDC)
        return FALSE;
    CFontSelection* selection = Selection();
    int width = 0;
    if (length > 0 && m_metricsGlyph && selection) {
        // Advances are read through the font in the DC, so the pending font must go in before the
        // first read. Once they are read, summing needs no selection and the font can stay
        // pending.
        if (!m_metricsGlyph->AdvancesRead())
            SelectPendingFont();
        if (m_metricsGlyph->SumAdvances(m_dc->m_hAttribDC, text, length, &width)) {
            size->cx = width;
            size->cy = m_selectedMetrics.tmHeight;
            return TRUE;
        }
    }
    SelectPendingFont();
    return ::GetTextExtentPoint32W(m_dc->m_hAttribDC, text, length, size);
}

int CLayoutMgrBase::GetTextWidth(const CString& text)
{
    SIZE size{0, 0};
    if (!GetTextExtent(text.GetString(), text.GetLength(), &size))
        return 50;
    return size.cx;
}

// Leaves the DC alone and only marks the font as pending, so a font that is replaced before any
// GDI measurement costs no selection. A glyph that is not a font, or a missing selection, leaves
// the former font current.
void CLayoutMgrBase::SelectFont(const boost::shared_ptr<IGlyph>& glyph)
{
    auto* font = dynamic_cast<CGlyphFont*>(glyph.get());
    CFontSelection* selection = Selection();
    if (font && selection) {
        m_selectedMetrics = font->GetMetrics();
        m_metricsFont = font->GetFont();
        m_metricsGlyph = font;
        m_metricsHolder = glyph;
        m_fontPending = true;
    }
}

void CLayoutMgrBase::SelectPendingFont()
{
    CFontSelection* selection = Selection();
    if (m_fontPending && selection && m_metricsFont)
        selection->Select(m_metricsFont);
    m_fontPending = false;
}

// Drops what is known of the current font without touching the DC; putting the DC's own font back
// is the work of CFontSelection::Restore.
void CLayoutMgrBase::ForgetSelectedFont()
{
    m_metricsFont = nullptr;
    m_metricsGlyph = nullptr;
    m_metricsHolder.reset();
    m_fontPending = false;
}

CString& CLayoutMgrBase::ShortenText(CString& result, int mode, const CString& text, int width)
{
    // ShortenTextToFit is given only the DC, so the font must be in it by now. Without a DC the
    // text comes back whole.
    SelectPendingFont();
    result = m_dc ? ShortenTextToFit(m_dc->m_hAttribDC, mode, text, width) : text;
    return result;
}

int CLayoutMgrBase::GetDeviceCaps(int index)
{
    return m_dc && m_dc->m_hAttribDC ? ::GetDeviceCaps(m_dc->m_hAttribDC, index) : 0;
}

// Returns how many leading characters fit into width, or -1 when there is no DC or GDI fails. When
// extents is given, it receives the running widths; its size can exceed the returned count.
int CLayoutMgrBase::FitCount(const wchar_t* text, int length, int width, std::vector<int>* extents)
{
    if (!m_dc || !m_dc->m_hAttribDC)
        return -1;
    HDC dc = m_dc->m_hAttribDC;
    CFontSelection* selection = Selection();
    // Letters the font draws alone are counted from its advances, as GDI would add them up.
    if (m_metricsGlyph && selection) {
        if (!m_metricsGlyph->AdvancesRead())
            SelectPendingFont();
        if (const int* advances = m_metricsGlyph->Advances(dc)) {
            if (extents)
                extents->clear();
            int sum = 0, i = 0;
            for (; i < length; ++i) {
                const wchar_t c = text[i];
                if (c < CGlyphFont::kFirstAdvance || c > CGlyphFont::kLastAdvance)
                    break;
                sum += advances[c - CGlyphFont::kFirstAdvance];
                if (extents)
                    extents->push_back(sum);
                // With advances of 6 and a width of 15 the sums are 6, 12 and 18, so 2 is
                // returned; extents then also holds the 18 that did not fit.
                if (sum > width)
                    return i;
            }
            // A letter outside the table ended the loop early; the whole text is then measured
            // again by GDI, which overwrites extents.
            if (i == length)
                return length;
        }
    }
    SelectPendingFont();
    // The selected font glyph knows its metrics; the DC is asked only when it was never measured.
    TEXTMETRICW metrics{};
    // The stored metrics describe m_metricsFont, so they hold only while that very font is the
    // selected one.
    if (selection && selection->m_selected && selection->m_selected == m_metricsFont &&
        m_selectedMetrics.tmAveCharWidth > 0)
        metrics = m_selectedMetrics;
    else
        ::GetTextMetricsW(dc, &metrics);
    // Only about the characters that can fit are measured (twice as many as of the average width); when
    // they all fit, twice as many are measured again.
    const int narrowest = std::max(1, static_cast<int>(metrics.tmAveCharWidth) / 2);
    // An average width of 7 gives a narrowest of 3, so a width of 90 starts with 34 characters. If
    // all of them fit in a text of 200, the window grows to 68, 136 and then 200.
    for (int window = std::min(length, width / narrowest + 4);; window = std::min(length, window * 2)) {
        int fit = 0;
        SIZE size{0, 0};
        // Keeps at least one element, so that data() points to real storage for an empty text too.
        if (extents)
            extents->resize(static_cast<size_t>(std::max(window, 1)));
        if (!::GetTextExtentExPointW(dc, text, window, width, &fit, extents ? extents->data() : nullptr, &size))
            return -1;
        // A full window proves nothing unless it covers the whole text, as the next character
        // might fit as well.
        if (fit < window || window == length)
            return fit;
    }
}

// Gives each term name the glyph its hits are drawn with. Terms without a highlight, or all of
// them when keyword colours are off, use the hit font's slot, which must therefore be filled
// before this runs.
void CLayoutMgrBase::BuildTermFonts(const CContentsViewOptions& options, const LOGFONTW& hitFont,
                                    boost::shared_ptr<ISearchTermMgr>* terms)
{
    if (!terms || !*terms)
        return;
    std::vector<boost::shared_ptr<ISearchTerm>> list;
    (*terms)->GetTerms(&list);
    std::map<std::pair<COLORREF, COLORREF>, boost::shared_ptr<IGlyph>> byColours;
    for (const auto& term : list) {
        if (!term)
            continue;
        boost::shared_ptr<IGlyph> glyph = m_glyphs[INTERNAL_IFC::GLYPH_FONT_HIT];
        boost::shared_ptr<ISearchTermHighlight> highlight =
            options.m_keywordColors ? term->GetHighlight() : boost::shared_ptr<ISearchTermHighlight>();
        if (highlight) {
            auto colours = std::make_pair(highlight->GetTextColor(), highlight->GetColor());
            // A reference into the map, so a glyph made here is found again by the next term with
            // the same two colours.
            auto& shared = byColours[colours];
            if (!shared)
                shared = MakeFontGlyph(hitFont, colours.first, colours.second);
            glyph = shared;
        }
        CString name = term->GetName();
        // emplace keeps an existing entry: of two terms with the same name, the first decides the
        // glyph.
        m_termFonts.emplace(std::wstring(name.GetString(), name.GetLength()), glyph);
    }
}

// The slot must lie within m_glyphs, as it is not checked here; an empty slot counts as a default
// measurement.
CMeasurement CLayoutMgrBase::SlotSize(int slot, int axis)
{
    return m_glyphs[slot] ? GlyphSize(*m_glyphs[slot], axis) : CMeasurement();
}

// Selects the font directly and puts the old one back, so the tracked selection and a pending font
// stay as they were. Gives 0,0 without a DC or for a glyph that is not a font.
SIZE CLayoutMgrBase::MeasureIn(const boost::shared_ptr<IGlyph>& fontGlyph, const CString& text)
{
    SIZE size{0, 0};
    auto* font = dynamic_cast<CGlyphFont*>(fontGlyph.get());
    if (!m_dc || !font)
        return size;
    HDC attribute = m_dc->m_hAttribDC;
    HGDIOBJ old = ::SelectObject(attribute, font->GetFont()->GetSafeHandle());
    ::GetTextExtentPoint32W(attribute, text.GetString(), text.GetLength(), &size);
    ::SelectObject(attribute, old);
    return size;
}

int CLayoutMgrBase::TallestFont()
{
    int tallest = 0;
    // Relies on the font slots being numbered without gaps from the first to the last named here;
    // heights of 13, 16 and 15 give 16.
    for (int slot = INTERNAL_IFC::GLYPH_FONT_SURROUNDING; slot <= INTERNAL_IFC::GLYPH_FONT_LINE_NUMBER; ++slot)
        tallest = std::max(tallest, SlotSize(slot, GLYPH_AXIS_Y).m_value);
    return tallest;
}

// Changes a copy, so the caller's description stays usable for other styles; everything but weight
// and underline is taken over.
LOGFONTW WeightedFont(const LOGFONTW& font, LONG weight, bool underline)
{
    LOGFONTW styled = font;
    styled.lfWeight = weight;
    styled.lfUnderline = underline ? TRUE : FALSE;
    return styled;
}

LOGFONTW ItalicFont(const LOGFONTW& font)
{
    LOGFONTW styled = font;
    styled.lfItalic = TRUE;
    return styled;
}

// Each coordinate carries its own relativity, so the two axes may differ in it.
boost::shared_ptr<IGlyph> MakePositioner(int x, CMeasurement::Relativity xRel, int y, CMeasurement::Relativity yRel)
{
    return boost::shared_ptr<IGlyph>(new CGlyphPositioner(CMeasurement(x, xRel), CMeasurement(y, yRel)));
}
