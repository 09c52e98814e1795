/*
 * Draws glyphs on a DC while keeping a pen position and a stack of composition contexts. Begin
 * sets the DC and the visible band, PushComposition and PopComposition bracket each composition,
 * and the calls in between select fonts and pens, move the pen and draw. With a band, selections
 * are only noted in m_want and reach the DC in Flush, just before something is really drawn;
 * without one they go to the DC at once. Either way, popping a composition brings back the font
 * and pen that applied before it.
 */
#include "ContentsViewRenderer.h"
#include <climits>
#include <cstring>
#include <vector>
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

// The pointers are cleared after the objects are handed back, so a second call, such as the
// destructor's after PopComposition, does nothing.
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

CContentsViewRenderer::~CContentsViewRenderer()
{
    EndPreparedImage();
}

void CContentsViewRenderer::Begin(CDC* dc, CWnd* wnd, const RECT* view)
{
    EndPreparedImage();
    m_dc = dc;
    m_wnd = wnd;
    m_view = *view;
    // A view of four times -1 means no band: everything is drawn and selections are not deferred.
    m_clipBand = !(view->left == -1 && view->top == -1 && view->right == -1 && view->bottom == -1);
    if (m_clipBand) {
        POINT origin{0, 0};
        ::GetViewportOrgEx(dc->m_hAttribDC, &origin);
        // Converts the band to the coordinates of the glyphs. With a viewport origin of -300, a
        // view from 0 to 200 becomes 300 to 500.
        m_view.top -= origin.y;
        m_view.bottom -= origin.y;
    }
    m_lazy = m_clipBand;
}

// Compares what is wanted with what the DC is known to hold and sets only the differences. This
// holds only while nothing else changes these four settings of the DC between two drawing calls.
void CContentsViewRenderer::Flush()
{
    if (!m_lazy || !m_dc)
        return;
    HDC dc = m_dc->GetSafeHdc();
    if (m_want.font != m_have.font)
        ::SelectObject(dc, m_have.font = m_want.font);
    if (m_want.pen != m_have.pen)
        ::SelectObject(dc, m_have.pen = m_want.pen);
    if (m_want.text != m_have.text)
        m_dc->SetTextColor(m_have.text = m_want.text);
    if (m_want.back != m_have.back)
        m_dc->SetBkColor(m_have.back = m_want.back);
}

// Safe to call at any time, as it does nothing without a prepared strip. The strip has to be ended
// before another is prepared or the DC changes.
void CContentsViewRenderer::EndPreparedImage()
{
    if (m_prepared && m_preparedStrip)
        m_preparedStrip->EndDrawImage(*m_prepared);
    m_prepared.reset();
    m_preparedStrip = nullptr;
}

void CContentsViewRenderer::PushComposition()
{
    if (m_lazy && !m_current && m_dc) {
        // The outermost composition: what the DC holds now is where the deferred state starts.
        HDC dc = m_dc->GetSafeHdc();
        m_have.font = m_want.font = ::GetCurrentObject(dc, OBJ_FONT);
        m_have.pen = m_want.pen = ::GetCurrentObject(dc, OBJ_PEN);
        m_have.text = m_want.text = ::GetTextColor(dc);
        m_have.back = m_want.back = ::GetBkColor(dc);
    }
    // For the outermost composition this saves null, which PopComposition later recognises as the
    // end of the drawing. The new context takes the current pen position as the origin for
    // composition-relative measurements.
    m_saved.push_back(m_current);
    m_current.reset(new CCompositionContext(m_dc, m_pen));
}

void CContentsViewRenderer::PopComposition()
{
    // In deferred mode only the wanted state goes back. The context's fields are cleared so that
    // its destructor does not select anything into the DC, which may never have received these
    // objects.
    if (m_current && m_lazy) {
        CCompositionContext& context = *m_current;
        if (context.m_selectedFont)
            m_want.font = context.m_replacedFont;
        if (context.m_selectedPen)
            m_want.pen = context.m_replacedPen;
        context.m_selectedFont = nullptr;
        context.m_replacedFont = nullptr;
        context.m_selectedPen = nullptr;
        context.m_replacedPen = nullptr;
    } else if (m_current) {
        m_current->Restore();
    }
    if (m_saved.empty()) {
        m_current.reset();
    } else {
        m_current = m_saved.back();
        m_saved.pop_back();
    }
    if (!m_current) {
        // The outermost composition has ended, so the DC must really get its original font and pen
        // back before the caller goes on. The text and background colours stay as last wanted.
        Flush();
        EndPreparedImage();
    }
}

bool CContentsViewRenderer::InBand(int top, int bottom) const
{
    if (!m_clipBand)
        return true;
    auto inside = [this](int y) { return m_view.top <= y && y <= m_view.bottom; };
    // The last test covers a range that encloses the band: 250 to 600 has neither end within 300
    // to 500, yet crosses all of it. Both edges of the band count as inside.
    return inside(top) || inside(bottom) || (top <= m_view.top && bottom >= m_view.bottom);
}

bool CContentsViewRenderer::IsVisible(INTERNAL_IFC::IComposition* composition)
{
    POINT start, end;
    composition->GetStartPosition(start);
    composition->GetEndPosition(end);
    if (InBand(start.y, end.y))
        return true;
    // A composition that is skipped still moves the pen to its end, so that what follows lands
    // where it would have been had this one been drawn.
    m_pen = end;
    return false;
}

// An absolute measurement has base 0. A composition-relative one outside any composition also
// falls back to 0.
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

// Direction 1 is horizontal and 2 vertical; the end is read for the matching axis only. The pen
// position is left as it was.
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
    Flush();
    m_dc->MoveTo(from);
    m_dc->LineTo(to);
}

void CContentsViewRenderer::Draw3dRect(const SIZE* size, COLORREF topLeft, COLORREF bottomRight)
{
    Flush();
    m_dc->Draw3dRect(m_pen.x, m_pen.y, size->cx, size->cy, topLeft, bottomRight);
}

void CContentsViewRenderer::DrawFocusRect(const RECT* rect)
{
    Flush();
    // The handle is tested as well, because GetFocus returns null when no window of the thread has
    // the focus, and that would equal the handle of a window not yet created.
    if (m_wnd && ::GetFocus() == m_wnd->GetSafeHwnd() && m_wnd->GetSafeHwnd())
        ::DrawFocusRect(m_dc->GetSafeHdc(), rect);
}

void CContentsViewRenderer::DrawText(const CString& text, const CMeasurement* width)
{
    // The height comes from the metrics last passed to SelectFont in this composition. A nested
    // composition starts with zeroed metrics, so it has to select its own font first; otherwise
    // the clipping box is empty.
    int height = m_current ? m_current->m_metrics.tmHeight : 0;
    RECT box{m_pen.x, m_pen.y, m_pen.x + width->m_value, m_pen.y + height};
    if (InBand(box.top, box.bottom)) {
        Flush();
        HDC output = m_dc->GetSafeHdc();
        const int length = text.GetLength();
        // A print preview lays the text out on the printer and draws it on the screen, whose letters are of
        // other widths: each letter is placed where the printer puts it.
        std::vector<int> advances;
        HDC attribute = m_dc->m_hAttribDC;
        // Happens only when measuring and output use different DCs. The output font is selected
        // into the measuring DC for the moment, so it must be put back afterwards.
        if (attribute && attribute != output && length > 0) {
            std::vector<int> ends(static_cast<size_t>(length));
            HGDIOBJ old = ::SelectObject(attribute, ::GetCurrentObject(output, OBJ_FONT));
            int fit = 0;
            SIZE extent;
            if (::GetTextExtentExPointW(attribute, text.GetString(), length, INT_MAX, &fit, ends.data(), &extent) &&
                fit == length) {
                // The measured ends are cumulative, while the output call wants the width of each
                // letter: ends of 7, 12 and 20 become 7, 5 and 8.
                advances.resize(ends.size());
                for (size_t i = 0; i < ends.size(); ++i)
                    advances[i] = ends[i] - (i ? ends[i - 1] : 0);
            }
            ::SelectObject(attribute, old);
        }
        ::ExtTextOutW(output, m_pen.x, m_pen.y, ETO_CLIPPED, &box, text.GetString(), static_cast<UINT>(length),
                      advances.empty() ? nullptr : advances.data());
    }
    // The pen moves on even if the text was outside the band, so the glyphs after it keep their
    // places.
    m_pen.x = Resolve(*width, GLYPH_AXIS_X);
}

// Needs an open composition. The colours are set even when the font is unchanged, since two font
// glyphs may differ in colour alone.
void CContentsViewRenderer::SelectFont(CFont* font, COLORREF text, COLORREF back, const TEXTMETRICW* metrics)
{
    CCompositionContext& context = *m_current;
    if (font != context.m_selectedFont) {
        // Whichever mode is active, this ends up as the font that applied before the call: the
        // wanted one when deferring, or the one SelectObject returns.
        HGDIOBJ replaced = m_want.font;
        if (m_lazy)
            m_want.font = font->GetSafeHandle();
        else
            replaced = ::SelectObject(m_dc->GetSafeHdc(), font->GetSafeHandle());
        // The first selection of this context keeps what the DC held before it; later ones replace ours.
        if (!context.m_selectedFont)
            context.m_replacedFont = replaced;
        context.m_selectedFont = font;
    }
    if (metrics)
        context.m_metrics = *metrics;
    if (m_lazy) {
        m_want.text = text;
        m_want.back = back;
        return;
    }
    m_dc->SetTextColor(text);
    m_dc->SetBkColor(back);
}

// Works as SelectFont does: the first pen of a composition records what to return to, and later
// ones leave that record alone.
void CContentsViewRenderer::SelectPen(CPen* pen)
{
    CCompositionContext& context = *m_current;
    if (pen == context.m_selectedPen)
        return;
    HGDIOBJ replaced = m_want.pen;
    if (m_lazy)
        m_want.pen = pen->GetSafeHandle();
    else
        replaced = ::SelectObject(m_dc->GetSafeHdc(), pen->GetSafeHandle());
    if (!context.m_selectedPen)
        context.m_replacedPen = replaced;
    context.m_selectedPen = pen;
}

void CContentsViewRenderer::DrawImage(CBCGPToolBarImages* images, int index)
{
    CSize size = images->GetImageSize();
    if (!InBand(m_pen.y, m_pen.y + size.cy))
        return;
    Flush();
    images->Draw(m_dc, m_pen.x, m_pen.y, index, FALSE, FALSE, FALSE, FALSE, FALSE, 255);
}

void CContentsViewRenderer::DrawBitmap(CBitmap* bitmap, SIZE size)
{
    // An image outside the band is skipped before Flush, so it costs no changes to the DC.
    if (!InBand(m_pen.y, m_pen.y + size.cy))
        return;
    Flush();
    HDC target = m_dc->GetSafeHdc();
    HDC memory = ::CreateCompatibleDC(target);
    if (!memory)
        return;
    // Copies the bitmap pixel for pixel, without scaling. It is deselected again before the memory
    // DC is deleted, because the bitmap belongs to the caller.
    HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
    ::BitBlt(target, m_pen.x, m_pen.y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

// Keeps one strip prepared across calls, so a run of buttons from the same strip is prepared once.
// Outside a composition no PopComposition would end it, so it is prepared and ended around the
// single image.
void CContentsViewRenderer::DrawPreparedImage(CBCGPToolBarImages* images, int index)
{
    if (!m_current) {
        CBCGPDrawState state;
        images->PrepareDrawImage(state);
        DrawImage(images, index);
        images->EndDrawImage(state);
        return;
    }
    if (images != m_preparedStrip) {
        EndPreparedImage();
        m_prepared.reset(new CBCGPDrawState);
        images->PrepareDrawImage(*m_prepared);
        m_preparedStrip = images;
    }
    DrawImage(images, index);
}

void CContentsViewRenderer::MoveTo(const CMeasurement* x, const CMeasurement* y)
{
    // Both axes are resolved on their own: from (50, 10), an absolute x of 2 and a pen-relative y
    // of 2 lead to (2, 12).
    POINT to{Resolve(*x, GLYPH_AXIS_X), Resolve(*y, GLYPH_AXIS_Y)};
    m_pen = to;
}
