// The grid's images: premultiplied copies of the image list's images, drawn by alpha blending.
#include "GridInternal.h"
#include <algorithm>

namespace {

// A 32-bit top-down DIB section of the image at index, premultiplied. The image is drawn by the image list
// once over black and once over white: what changed between the two is its transparency, what shows over
// black its premultiplied colour, whatever the list's format. NULL when it cannot be made.
HBITMAP CopyImage(HIMAGELIST images, int index, CSize size) {
    if (size.cx <= 0 || size.cy <= 0) return NULL;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = size.cx;
    bmi.bmiHeader.biHeight = -size.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* onBlack = NULL;
    void* onWhite = NULL;
    HBITMAP black = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &onBlack, NULL, 0);
    HBITMAP white = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &onWhite, NULL, 0);
    HDC dc = ::CreateCompatibleDC(NULL);
    if (!black || !white || !dc) {
        if (black) ::DeleteObject(black);
        if (white) ::DeleteObject(white);
        if (dc) ::DeleteDC(dc);
        return NULL;
    }
    const int n = size.cx * size.cy;
    DWORD* b = static_cast<DWORD*>(onBlack);
    DWORD* w = static_cast<DWORD*>(onWhite);
    for (int i = 0; i < n; ++i) w[i] = 0x00FFFFFF;
    HGDIOBJ old = ::SelectObject(dc, black);
    ImageList_DrawEx(images, index, dc, 0, 0, size.cx, size.cy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    ::SelectObject(dc, white);
    ImageList_DrawEx(images, index, dc, 0, 0, size.cx, size.cy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::GdiFlush();
    for (int i = 0; i < n; ++i) {
        int alpha = 255 - ((int)((w[i] >> 8) & 0xFF) - (int)((b[i] >> 8) & 0xFF));
        alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
        DWORD p = b[i] & 0x00FFFFFF;
        DWORD r = std::min<DWORD>((p >> 16) & 0xFF, alpha), g = std::min<DWORD>((p >> 8) & 0xFF, alpha),
              bl = std::min<DWORD>(p & 0xFF, alpha);
        b[i] = ((DWORD)alpha << 24) | (r << 16) | (g << 8) | bl;
    }
    ::DeleteObject(white);
    return black;
}

}  // namespace

void CBCGPGridCtrl::DrawImage(CDC* pDC, int iImage, int x, int y) {
    if (!pDC || iImage < 0 || !m_pImages || !m_pImages->GetSafeHandle()) return;
    HIMAGELIST images = m_pImages->GetSafeHandle();
    if (images != m_hCachedImages) {
        DropImageCache();
        m_hCachedImages = images;
    }
    HBITMAP& copy = m_mapImageCache[iImage];
    if (!copy) copy = CopyImage(images, iImage, m_sizeImage);
    if (!copy) {
        ImageList_DrawEx(images, iImage, pDC->GetSafeHdc(), x, y, m_sizeImage.cx, m_sizeImage.cy, CLR_DEFAULT,
                         CLR_DEFAULT, ILD_TRANSPARENT);
        return;
    }
    if (!m_hImageDC) m_hImageDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(m_hImageDC, copy);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(pDC->GetSafeHdc(), x, y, m_sizeImage.cx, m_sizeImage.cy, m_hImageDC, 0, 0, m_sizeImage.cx,
                    m_sizeImage.cy, blend);
    ::SelectObject(m_hImageDC, old);
}

void CBCGPGridCtrl::DropImageCache(int iImage) {
    for (auto it = m_mapImageCache.begin(); it != m_mapImageCache.end();) {
        if (iImage >= 0 && it->first != iImage) {
            ++it;
            continue;
        }
        if (it->second) ::DeleteObject(it->second);
        it = m_mapImageCache.erase(it);
    }
    if (iImage < 0) {
        m_hCachedImages = NULL;
        if (m_hImageDC) ::DeleteDC(m_hImageDC);
        m_hImageDC = NULL;
    }
}
