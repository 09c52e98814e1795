// The grid's images: copies of the image list's images in one strip kept selected in a memory DC. A cell
// whose background the grid filled itself gets a copy blended once over that colour and copied as it is;
// anywhere else the premultiplied copy is alpha blended.
#include "GridInternal.h"
#include <algorithm>

namespace {

// A 32-bit top-down DIB section of the image at index, premultiplied. The image is drawn by the image list
// once over black and once over white: what changed between the two is its transparency, what shows over
// black its premultiplied colour, whatever the list's format. NULL when it cannot be made.
HBITMAP CopyImage(HIMAGELIST images, int index, CSize size) {
    if (size.cx <= 0 || size.cy <= 0) return NULL;
    DWORD* b = NULL;
    DWORD* w = NULL;
    HBITMAP black = bcgp::CreateDib32(size.cx, size.cy, &b);
    HBITMAP white = bcgp::CreateDib32(size.cx, size.cy, &w);
    HDC dc = ::CreateCompatibleDC(NULL);
    if (!black || !white || !b || !w || !dc) {
        if (black) ::DeleteObject(black);
        if (white) ::DeleteObject(white);
        if (dc) ::DeleteDC(dc);
        return NULL;
    }
    const int n = size.cx * size.cy;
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
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    // Only an image that lies wholly on the cell's own fill may cover what is under it.
    COLORREF back = m_clrImageBack;
    if (back != CLR_NONE && (y < m_rectImageCell.top || y + cy > m_rectImageCell.bottom || x < m_rectImageCell.left ||
                             x + cx > m_rectImageCell.right))
        back = CLR_NONE;
    int slot = ImageSlot(iImage, back);
    if (slot < 0) {
        ImageList_DrawEx(images, iImage, pDC->GetSafeHdc(), x, y, cx, cy, CLR_DEFAULT, CLR_DEFAULT, ILD_TRANSPARENT);
        return;
    }
    if (back != CLR_NONE) {
        ::BitBlt(pDC->GetSafeHdc(), x, y, cx, cy, m_hImageDC, 0, slot * cy, SRCCOPY);
        return;
    }
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(pDC->GetSafeHdc(), x, y, cx, cy, m_hImageDC, 0, slot * cy, cx, cy, blend);
}

int CBCGPGridCtrl::ImageSlot(int iImage, COLORREF clrBack) {
    auto found = m_mapImageSlots.find(std::make_pair(iImage, clrBack));
    if (found != m_mapImageSlots.end()) return found->second;
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    int slot = -1;
    if (clrBack == CLR_NONE) {
        HBITMAP copy = CopyImage(m_hCachedImages, iImage, m_sizeImage);
        if (!copy) return -1;
        DIBSECTION dib = {};
        slot = ::GetObjectW(copy, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits ? NewImageSlot() : -1;
        if (slot >= 0)
            memcpy(m_pImageStripBits + (size_t)slot * cx * cy, dib.dsBm.bmBits, (size_t)cx * cy * sizeof(DWORD));
        ::DeleteObject(copy);
    } else {
        const int premultiplied = ImageSlot(iImage, CLR_NONE);
        if (premultiplied < 0) return -1;
        slot = NewImageSlot();
        if (slot < 0) return -1;
        // Over an opaque background: every channel is the image's premultiplied value plus what of the
        // background shows through, rounded as alpha blending rounds.
        const DWORD* src = m_pImageStripBits + (size_t)premultiplied * cx * cy;
        DWORD* dst = m_pImageStripBits + (size_t)slot * cx * cy;
        const int br = GetRValue(clrBack), bg = GetGValue(clrBack), bb = GetBValue(clrBack);
        for (int i = 0; i < cx * cy; ++i) {
            const DWORD p = src[i];
            const int rest = 255 - (int)(p >> 24);
            const int r = std::min(255, (int)((p >> 16) & 0xFF) + (br * rest + 127) / 255);
            const int g = std::min(255, (int)((p >> 8) & 0xFF) + (bg * rest + 127) / 255);
            const int b = std::min(255, (int)(p & 0xFF) + (bb * rest + 127) / 255);
            dst[i] = ((DWORD)r << 16) | ((DWORD)g << 8) | (DWORD)b;
        }
    }
    if (slot >= 0) m_mapImageSlots[std::make_pair(iImage, clrBack)] = slot;
    return slot;
}

int CBCGPGridCtrl::NewImageSlot() {
    ::GdiFlush();
    if (!m_arrFreeImageSlots.empty()) {
        int slot = m_arrFreeImageSlots.back();
        m_arrFreeImageSlots.pop_back();
        return slot;
    }
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    if (m_nImageSlotsUsed == m_nImageSlots) {
        // The strip grows by doubling; the copies made so far move into the new one.
        const int slots = std::max(16, 2 * m_nImageSlots);
        if (cx <= 0 || cy <= 0 || (long long)cy * slots > 0x7FFFFFFF / std::max(1, cx)) return -1;
        DWORD* bits = NULL;
        HBITMAP strip = bcgp::CreateDib32(cx, cy * slots, &bits);
        if (!strip || !bits) {
            if (strip) ::DeleteObject(strip);
            return -1;
        }
        if (!m_hImageDC) m_hImageDC = ::CreateCompatibleDC(NULL);
        if (!m_hImageDC) {
            ::DeleteObject(strip);
            return -1;
        }
        if (m_pImageStripBits) memcpy(bits, m_pImageStripBits, (size_t)cx * cy * m_nImageSlots * sizeof(DWORD));
        HGDIOBJ previous = ::SelectObject(m_hImageDC, strip);
        if (m_hImageStrip) ::DeleteObject(m_hImageStrip);
        else m_hImageDCBitmap = previous;
        m_hImageStrip = strip;
        m_pImageStripBits = bits;
        m_nImageSlots = slots;
    }
    return m_nImageSlotsUsed++;
}

namespace {

// Gives the slots of the copies that match back to the free list; the strip keeps its size.
template<class Match>
void FreeImageSlots(std::map<std::pair<int, COLORREF>, int>& slots, std::vector<int>& free, Match match) {
    for (auto it = slots.begin(); it != slots.end();) {
        if (!match(it->first)) {
            ++it;
            continue;
        }
        free.push_back(it->second);
        it = slots.erase(it);
    }
}

}  // namespace

void CBCGPGridCtrl::DropBlendedImages() {
    FreeImageSlots(m_mapImageSlots, m_arrFreeImageSlots,
                   [](const std::pair<int, COLORREF>& key) { return key.second != CLR_NONE; });
}

void CBCGPGridCtrl::DropImageCache(int iImage) {
    if (iImage >= 0) {
        FreeImageSlots(m_mapImageSlots, m_arrFreeImageSlots,
                       [iImage](const std::pair<int, COLORREF>& key) { return key.first == iImage; });
        return;
    }
    m_mapImageSlots.clear();
    m_arrFreeImageSlots.clear();
    if (m_hImageDC) {
        if (m_hImageDCBitmap) ::SelectObject(m_hImageDC, m_hImageDCBitmap);
        ::DeleteDC(m_hImageDC);
    }
    if (m_hImageStrip) ::DeleteObject(m_hImageStrip);
    m_hImageDC = NULL;
    m_hImageDCBitmap = NULL;
    m_hImageStrip = NULL;
    m_pImageStripBits = NULL;
    m_nImageSlots = m_nImageSlotsUsed = 0;
    m_hCachedImages = NULL;
}
