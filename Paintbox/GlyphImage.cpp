/*
 * Draws images from a toolbar strip or from a bitmap resource. Both kinds fix their size in the
 * constructor, so layout can use it before anything is drawn. A strip image takes a shorter path
 * on the screen renderer and prepares the strip itself for other renderers.
 */
#include "GlyphImage.h"
#include <cstring>
#include "BCGPToolBarImages.h"
#include "ContentsViewRenderer.h"
#include "PaintboxRenderer.h"

CGlyphToolbarImage::CGlyphToolbarImage(CBCGPToolBarImages* strip, int index) : m_strip(strip), m_index(index)
{
    // An empty strip (its resource could not be loaded) gives images of no size.
    CSize size = strip->GetCount() > 0 ? strip->GetImageSize() : CSize(0, 0);
    m_width = CMeasurement(size.cx, CMeasurement::Pen);
    m_height = CMeasurement(size.cy, CMeasurement::Pen);
}

void CGlyphToolbarImage::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    // The strip may hold fewer images than the index asks for; nothing is drawn then.
    if (m_strip->GetCount() <= m_index)
        return;
    // Preparing the strip makes a memory DC: not for a button outside the band that is not drawn anyway.
    if (auto* screen = dynamic_cast<CContentsViewRenderer*>(renderer)) {
        POINT pen;
        screen->GetPosition(pen);
        if (screen->InBand(pen.y, pen.y + m_height.m_value))
            screen->DrawPreparedImage(m_strip, m_index);
        return;
    }
    // PrepareDrawImage and EndDrawImage must enclose the drawing and share the same state.
    CBCGPDrawState state;
    m_strip->PrepareDrawImage(state);
    renderer->DrawImage(m_strip, m_index);
    m_strip->EndDrawImage(state);
}

CGlyphBitmap::CGlyphBitmap(UINT resourceId) : m_resourceId(resourceId)
{
    std::memset(&m_description, 0, sizeof(m_description));
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    HBITMAP bitmap = ::LoadBitmapW(module, MAKEINTRESOURCEW(resourceId));
    if (bitmap) {
        // The CBitmap now owns the handle and deletes it when it is destroyed.
        m_bitmap.Attach(bitmap);
        ::GetObjectW(bitmap, sizeof(m_description), &m_description);
        m_size = SIZE{m_description.bmWidth, m_description.bmHeight};
    }
    // Without a bitmap m_size is still 0,0, so the glyph takes no room and Draw skips it.
    m_width = CMeasurement(m_size.cx, CMeasurement::Pen);
    m_height = CMeasurement(m_size.cy, CMeasurement::Pen);
}

void CGlyphBitmap::Draw(INTERNAL_IFC::IRenderer* renderer)
{
    if (m_bitmap.GetSafeHandle())
        renderer->DrawBitmap(&m_bitmap, m_size);
}
