#include "LayoutMgrBase.h"
#include <map>
#include "GlyphFaces.h"
#include "GlyphPositioner.h"
#include "SearchTerms.h"
#include "ShortenText.h"

using INTERNAL_IFC::IGlyph;

void CFontSelection::Select(CFont* font)
{
    if (!m_dc || font == m_selected)
        return;
    if (m_selected)
        m_dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(m_replaced)));
    CFont* replaced = m_dc->SelectObject(font);
    m_replaced = replaced ? replaced->GetSafeHandle() : nullptr;
    m_selected = font;
}

void CFontSelection::Restore()
{
    if (m_dc && m_selected && m_replaced)
        m_dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(m_replaced)));
    m_selected = nullptr;
    m_replaced = nullptr;
}

boost::shared_ptr<IGlyph> CLayoutMgrBase::FindGlyph(const wchar_t* name)
{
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
    return ::GetTextExtentPoint32W(m_dc->m_hAttribDC, text, length, size);
}

int CLayoutMgrBase::GetTextWidth(const CString& text)
{
    SIZE size{0, 0};
    if (!GetTextExtent(text.GetString(), text.GetLength(), &size))
        return 50;
    return size.cx;
}

void CLayoutMgrBase::SelectFont(const boost::shared_ptr<IGlyph>& glyph)
{
    auto* font = dynamic_cast<CGlyphFont*>(glyph.get());
    CFontSelection* selection = Selection();
    if (font && selection)
        selection->Select(font->GetFont());
}

CString& CLayoutMgrBase::ShortenText(CString& result, int mode, const CString& text, int width)
{
    result = m_dc ? ShortenTextToFit(m_dc->m_hAttribDC, mode, text, width) : text;
    return result;
}

int CLayoutMgrBase::GetDeviceCaps(int index)
{
    return m_dc && m_dc->m_hAttribDC ? ::GetDeviceCaps(m_dc->m_hAttribDC, index) : 0;
}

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
            auto& shared = byColours[colours];
            if (!shared)
                shared = MakeFontGlyph(hitFont, colours.first, colours.second);
            glyph = shared;
        }
        CString name = term->GetName();
        m_termFonts.emplace(std::wstring(name.GetString(), name.GetLength()), glyph);
    }
}

CMeasurement CLayoutMgrBase::SlotSize(int slot, int axis)
{
    return m_glyphs[slot] ? GlyphSize(*m_glyphs[slot], axis) : CMeasurement();
}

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
    for (int slot = INTERNAL_IFC::GLYPH_FONT_SURROUNDING; slot <= INTERNAL_IFC::GLYPH_FONT_LINE_NUMBER; ++slot)
        tallest = std::max(tallest, SlotSize(slot, GLYPH_AXIS_Y).m_value);
    return tallest;
}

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

boost::shared_ptr<IGlyph> MakePositioner(int x, CMeasurement::Relativity xRel, int y, CMeasurement::Relativity yRel)
{
    return boost::shared_ptr<IGlyph>(new CGlyphPositioner(CMeasurement(x, xRel), CMeasurement(y, yRel)));
}
