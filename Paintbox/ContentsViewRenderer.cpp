#include "ContentsViewRenderer.h"
#include <cstring>
#include "BCGPToolBarImages.h"

CContentsViewRenderer::CCompositionContext::CCompositionContext(CDC* dc, POINT origin)
    : m_fontDC(dc),
      m_penDC(dc),
      m_origin(origin)
{
    std::memset(&m_metrics, 0, sizeof(m_metrics));
}

CContentsViewRenderer::CCompositionContext::~CCompositionContext()
{
    Restore();
}

void CContentsViewRenderer::CCompositionContext::Restore()
{
    if (m_selectedFont && m_fontDC)
        ::SelectObject(m_fontDC->GetSafeHdc(), m_replacedFont);
    m_selectedFont = nullptr;
    m_replacedFont = nullptr;
    if (m_selectedPen && m_penDC)
        ::SelectObject(m_penDC->GetSafeHdc(), m_replacedPen);
    m_selectedPen = nullptr;
    m_replacedPen = nullptr;
}

void CContentsViewRenderer::Begin(CDC* dc, CWnd* wnd, const RECT* view)
{
    m_dc = dc;
    m_wnd = wnd;
    m_view = *view;
    m_clipBand = !(view->left == -1 && view->top == -1 && view->right == -1 && view->bottom == -1);
    if (m_clipBand) {
        POINT origin{0, 0};
        ::GetViewportOrgEx(dc->m_hAttribDC, &origin);
        m_view.top -= origin.y;
        m_view.bottom -= origin.y;
    }
}

void CContentsViewRenderer::PushComposition()
{
    m_saved.push_back(m_current);
    m_current.reset(new CCompositionContext(m_dc, m_pen));
}

void CContentsViewRenderer::PopComposition()
{
    if (m_current)
        m_current->Restore();
    if (m_saved.empty()) {
        m_current.reset();
        return;
    }
    m_current = m_saved.back();
    m_saved.pop_back();
}

bool CContentsViewRenderer::InBand(int top, int bottom) const
{
    if (!m_clipBand)
        return true;
    auto inside = [this](int y) { return m_view.top <= y && y <= m_view.bottom; };
    return inside(top) || inside(bottom) || (top <= m_view.top && bottom >= m_view.bottom);
}

bool CContentsViewRenderer::IsVisible(INTERNAL_IFC::IComposition* composition)
{
    POINT start, end;
    composition->GetStartPosition(start);
    composition->GetEndPosition(end);
    if (InBand(start.y, end.y))
        return true;
    m_pen = end;
    return false;
}

int CContentsViewRenderer::Resolve(const CMeasurement& measurement, int axis) const
{
    int base = 0;
    switch (measurement.m_relativity) {
    case CMeasurement::Composition:
        if (m_current)
            base = axis == GLYPH_AXIS_X ? m_current->m_origin.x : m_current->m_origin.y;
        break;
    case CMeasurement::Pen:
        base = axis == GLYPH_AXIS_X ? m_pen.x : m_pen.y;
        break;
    case CMeasurement::ViewWidth:
        base = m_view.right - m_view.left;
        break;
    case CMeasurement::ViewHeight:
        base = m_view.bottom - m_view.top;
        break;
    default:
        break;
    }
    return measurement.m_value + base;
}

void CContentsViewRenderer::DrawLine(int direction, const CMeasurement* x, const CMeasurement* y,
                                     const CMeasurement* end)
{
    POINT from{Resolve(*x, GLYPH_AXIS_X), Resolve(*y, GLYPH_AXIS_Y)};
    POINT to = from;
    if (direction == 1)
        to.x = Resolve(*end, GLYPH_AXIS_X);
    else if (direction == 2)
        to.y = Resolve(*end, GLYPH_AXIS_Y);
    if (!InBand(from.y, to.y))
        return;
    m_dc->MoveTo(from);
    m_dc->LineTo(to);
}

void CContentsViewRenderer::Draw3dRect(const SIZE* size, COLORREF topLeft, COLORREF bottomRight)
{
    m_dc->Draw3dRect(m_pen.x, m_pen.y, size->cx, size->cy, topLeft, bottomRight);
}

void CContentsViewRenderer::DrawFocusRect(const RECT* rect)
{
    if (m_wnd && ::GetFocus() == m_wnd->GetSafeHwnd() && m_wnd->GetSafeHwnd())
        ::DrawFocusRect(m_dc->GetSafeHdc(), rect);
}

void CContentsViewRenderer::DrawText(const CString& text, const CMeasurement* width)
{
    int height = m_current ? m_current->m_metrics.tmHeight : 0;
    RECT box{m_pen.x, m_pen.y, m_pen.x + width->m_value, m_pen.y + height};
    if (InBand(box.top, box.bottom))
        ::ExtTextOutW(m_dc->GetSafeHdc(), m_pen.x, m_pen.y, ETO_CLIPPED, &box, text.GetString(),
                      static_cast<UINT>(text.GetLength()), nullptr);
    m_pen.x = Resolve(*width, GLYPH_AXIS_X);
}

void CContentsViewRenderer::SelectFont(CFont* font, COLORREF text, COLORREF back, const TEXTMETRICW* metrics)
{
    CCompositionContext& context = *m_current;
    if (font != context.m_selectedFont) {
        HDC dc = m_dc->GetSafeHdc();
        HGDIOBJ replaced = ::SelectObject(dc, font->GetSafeHandle());
        // The first selection of this context keeps what the DC held before it; later ones replace ours.
        if (!context.m_selectedFont)
            context.m_replacedFont = replaced;
        context.m_selectedFont = font;
    }
    if (metrics)
        context.m_metrics = *metrics;
    m_dc->SetTextColor(text);
    m_dc->SetBkColor(back);
}

void CContentsViewRenderer::SelectPen(CPen* pen)
{
    CCompositionContext& context = *m_current;
    if (pen == context.m_selectedPen)
        return;
    HGDIOBJ replaced = ::SelectObject(m_dc->GetSafeHdc(), pen->GetSafeHandle());
    if (!context.m_selectedPen)
        context.m_replacedPen = replaced;
    context.m_selectedPen = pen;
}

void CContentsViewRenderer::DrawImage(CBCGPToolBarImages* images, int index)
{
    CSize size = images->GetImageSize();
    if (!InBand(m_pen.y, m_pen.y + size.cy))
        return;
    images->Draw(m_dc, m_pen.x, m_pen.y, index, FALSE, FALSE, FALSE, FALSE, FALSE, 255);
}

void CContentsViewRenderer::DrawBitmap(CBitmap* bitmap, SIZE size)
{
    if (!InBand(m_pen.y, m_pen.y + size.cy))
        return;
    HDC target = m_dc->GetSafeHdc();
    HDC memory = ::CreateCompatibleDC(target);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
    ::BitBlt(target, m_pen.x, m_pen.y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CContentsViewRenderer::MoveTo(const CMeasurement* x, const CMeasurement* y)
{
    POINT to{Resolve(*x, GLYPH_AXIS_X), Resolve(*y, GLYPH_AXIS_Y)};
    m_pen = to;
}
