/*
 * Draws into a bitmap through a memory DC and reads the result straight from the bitmap's bits, so
 * a test can check one pixel, count a colour or save the picture. Reads flush GDI first, because
 * batched drawing may not have reached the bits yet.
 */
#include "PaintboxFixture.h"
#include "FileGraphic.h"
#include "TestSupport.h"

namespace PaintboxFixture {

// Walks the line graphics of each registered file and skips indexes that give no line.
// m_selectedItem and m_selectedLine keep their values.
void FakeSite::ClearAllSelections()
{
    for (CFileGraphic* file : m_files) {
        for (int i = 0; i < file->GetLineGraphicCount(); ++i) {
            if (auto line = file->GetLineGraphic(i))
                line->ClearSelection();
        }
    }
}

MemoryCanvas::MemoryCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    HDC screen = ::GetDC(nullptr);
    m_dc.Attach(::CreateCompatibleDC(screen));
    void* bits = nullptr;
    m_bitmap = TestSupport::CreateTopDownDib(screen, width, height, &bits);
    ::ReleaseDC(nullptr, screen);
    m_bits = static_cast<uint32_t*>(bits);
    // The previous bitmap is kept because GDI can't delete a bitmap while it is selected into a
    // DC.
    m_old = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(m_dc.GetSafeHdc(), &all, brush);
    ::DeleteObject(brush);
}

MemoryCanvas::~MemoryCanvas()
{
    ::SelectObject(m_dc.GetSafeHdc(), m_old);
    ::DeleteDC(m_dc.Detach());
    ::DeleteObject(m_bitmap);
}

COLORREF MemoryCanvas::At(int x, int y) const
{
    ::GdiFlush();
    // The bits hold 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so 0x00FFAA3C comes back as RGB(255,
    // 170, 60). The coordinates must lie inside the bitmap.
    uint32_t pixel = m_bits[static_cast<size_t>(y) * m_width + x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int MemoryCanvas::Count(const RECT& rect, COLORREF colour) const
{
    int count = 0;
    // Clipped to the bitmap: {-5, 0, 3, 2} on a 10 by 10 canvas looks at 6 pixels.
    for (int y = std::max(0, (int)rect.top); y < std::min(m_height, (int)rect.bottom); ++y) {
        for (int x = std::max(0, (int)rect.left); x < std::min(m_width, (int)rect.right); ++x)
            count += At(x, y) == colour;
    }
    return count;
}

bool MemoryCanvas::SavePng(const std::wstring& name) const
{
    TestSupport::Image image;
    image.width = m_width;
    image.height = m_height;
    ::GdiFlush();
    image.pixels.assign(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
    for (auto& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    return TestSupport::SavePng(image, TestSupport::PngPath(name));
}

CContentsViewOptions MakeOptions(int fontHeight, bool dark)
{
    CContentsViewOptions options;
    options.m_font.lfHeight = fontHeight;
    options.m_font.lfWeight = FW_NORMAL;
    options.m_font.lfCharSet = DEFAULT_CHARSET;
    // Without smoothing, text pixels have exactly the text colour, which Count needs to match
    // them.
    options.m_font.lfQuality = NONANTIALIASED_QUALITY;
    wcscpy_s(options.m_font.lfFaceName, L"Tahoma");
    options.m_textColor = dark ? RGB(220, 220, 220) : RGB(0, 0, 0);
    options.m_backColor = dark ? RGB(30, 30, 30) : RGB(255, 255, 255);
    options.m_hitTextColor = dark ? RGB(255, 170, 60) : RGB(200, 0, 0);
    options.m_keywordColors = true;
    options.m_hitBold = true;
    return options;
}

} // namespace PaintboxFixture
