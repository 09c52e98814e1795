#include "GlyphFont.h"
#include <cstring>
#include "PaintboxRenderer.h"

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

void CGlyphFont::Measure(CDC* dc)
{
    HDC attribute = dc->m_hAttribDC;
    HGDIOBJ old = ::SelectObject(attribute, GetFont()->GetSafeHandle());
    ::GetTextMetricsW(attribute, &m_metrics);
    ::SelectObject(attribute, old);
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
