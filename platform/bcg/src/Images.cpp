// PNG decoding, image strips and the standard glyphs.
#include "BCGPInternal.h"
#include <wincodec.h>
#include <cmath>
#include <vector>

// ---- DIB helpers -----------------------------------------------------------------------------------------

namespace bcgp {

// Returns a cleared bitmap that the caller must delete. The pixel pointer belongs to the bitmap
// and ends with it; sizes below 1 are raised to 1.
HBITMAP CreateDib32(int cx, int cy, DWORD** bits) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = std::max(1, cx);
    // A negative height makes the DIB top-down, so row 0 comes first in memory and pixels can be
    // addressed as y * width + x.
    bi.bmiHeader.biHeight = -std::max(1, cy);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = NULL;
    HBITMAP hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &p, NULL, 0);
    // Zero is fully transparent in premultiplied ARGB, so unpainted areas stay invisible.
    if (hbm && p) memset(p, 0, (size_t)std::max(1, cx) * std::max(1, cy) * 4);
    if (bits) *bits = (DWORD*)p;
    return hbm;
}

CSize BitmapSize(HBITMAP hbm) {
    BITMAP bm = {};
    if (!hbm || !::GetObjectW(hbm, sizeof(bm), &bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, std::abs(bm.bmHeight));
}

// Makes a separate premultiplied 32-bit copy; the source bitmap stays with the caller. Alpha is
// taken from the source if it has some, else made from the transparent colour.
HBITMAP ToDib32(HBITMAP hbm, BOOL bMap3dColors, COLORREF clrTransparent) {
    BITMAP bm = {};
    if (!hbm || !::GetObjectW(hbm, sizeof(bm), &bm)) return NULL;
    int cx = bm.bmWidth, cy = std::abs(bm.bmHeight);
    DWORD* bits = NULL;
    HBITMAP out = CreateDib32(cx, cy, &bits);
    if (!out) return NULL;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC hdc = ::GetDC(NULL);
    ::GetDIBits(hdc, hbm, 0, cy, bits, &bi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hdc);
    const size_t n = (size_t)cx * cy;
    bool hasAlpha = false;
    // Just 32-bit sources are searched for alpha, and one nonzero alpha byte is enough. A 32-bit
    // bitmap with all alpha bytes 0 is treated as having none; otherwise it would vanish.
    if (bm.bmBitsPixel == 32)
        for (size_t i = 0; i < n && !hasAlpha; ++i) hasAlpha = (bits[i] >> 24) != 0;
    if (hasAlpha) {
        // Straight alpha becomes premultiplied; premultiplied stays as it is.
        bool straight = false;
        // A premultiplied channel cannot exceed its alpha, so one larger channel proves straight
        // alpha: 0x80FF0000 has red 255 over alpha 128.
        for (size_t i = 0; i < n && !straight; ++i) {
            DWORD a = bits[i] >> 24;
            straight = ((bits[i] >> 16) & 0xFF) > a || ((bits[i] >> 8) & 0xFF) > a || (bits[i] & 0xFF) > a;
        }
        if (straight)
            for (size_t i = 0; i < n; ++i) {
                DWORD a = bits[i] >> 24, r = (bits[i] >> 16) & 0xFF, g = (bits[i] >> 8) & 0xFF, b = bits[i] & 0xFF;
                // Red 255 with alpha 128 becomes 128.
                bits[i] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
            }
    } else {
        // COLORREF keeps red in the low byte while a DIB pixel keeps blue there, so the key is
        // rebuilt: RGB(255, 0, 128) turns into 0xFF0080.
        DWORD key = (GetRValue(clrTransparent) << 16) | (GetGValue(clrTransparent) << 8) | GetBValue(clrTransparent);
        for (size_t i = 0; i < n; ++i) {
            DWORD rgb = bits[i] & 0xFFFFFF;
            // Other pixels get alpha 255, since without it AlphaBlend would take them for
            // transparent.
            bits[i] = (bMap3dColors && rgb == key) ? 0 : (0xFF000000 | rgb);
        }
    }
    return out;
}

HBITMAP IconToDib32(HICON hIcon, CSize* pSize) {
    ICONINFO ii = {};
    // GetIconInfo hands out copies of the bitmaps, which must be deleted here once the size is
    // known; the icon itself stays with the caller.
    if (!hIcon || !::GetIconInfo(hIcon, &ii)) return NULL;
    CSize size = BitmapSize(ii.hbmColor ? ii.hbmColor : ii.hbmMask);
    // A monochrome icon has no colour bitmap, and its mask holds the AND and XOR halves one above
    // the other: 16 x 32 means a 16 x 16 icon.
    if (!ii.hbmColor) size.cy /= 2;
    if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
    DWORD* bits = NULL;
    HBITMAP out = CreateDib32(size.cx, size.cy, &bits);
    if (!out) return NULL;
    // Drawn twice, on black and on white, to recover the alpha of any kind of icon.
    DWORD* white = NULL;
    HBITMAP hw = CreateDib32(size.cx, size.cy, &white);
    HDC hdc = ::CreateCompatibleDC(NULL);
    // The new bitmap is all zero, which serves as the black background of the first drawing.
    HGDIOBJ old = ::SelectObject(hdc, out);
    ::DrawIconEx(hdc, 0, 0, hIcon, size.cx, size.cy, 0, NULL, DI_NORMAL);
    ::SelectObject(hdc, hw);
    RECT rc = {0, 0, size.cx, size.cy};
    FillColor(hdc, rc, RGB(255, 255, 255));
    ::DrawIconEx(hdc, 0, 0, hIcon, size.cx, size.cy, 0, NULL, DI_NORMAL);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    ::GdiFlush();
    // The pixels are read after GdiFlush, because GDI may batch drawing calls and the memory could
    // otherwise lag behind.
    for (int i = 0; i < size.cx * size.cy; ++i) {
        int rb = (bits[i] >> 16) & 0xFF, gb = (bits[i] >> 8) & 0xFF, bb = bits[i] & 0xFF;
        int rw = (white[i] >> 16) & 0xFF;
        // On black a pixel shows c * a, on white the same plus 255 - a, so the difference gives
        // the alpha. Red 128 on black and 255 on white yields 255 - 127 = 128. The red channel
        // alone is used for this.
        int a = 255 - (rw - rb);
        a = std::max(0, std::min(255, a));
        // The drawing on black is already premultiplied; the limit keeps each channel at or below
        // alpha, as AlphaBlend expects.
        bits[i] = ((DWORD)a << 24) | (std::min(rb, a) << 16) | (std::min(gb, a) << 8) | std::min(bb, a);
    }
    ::DeleteObject(hw);
    if (pSize) *pSize = size;
    return out;
}

// Blends one piece of a premultiplied bitmap. A negative dcx or dcy means no scaling. The grey
// variant reads the pixels directly, so there the bitmap must be a 32-bit DIB section as
// CreateDib32 makes it.
void DrawDib32(HDC hdc, int x, int y, HBITMAP hbm, int sx, int sy, int cx, int cy, BOOL bGray, BYTE alpha, int dcx,
               int dcy) {
    if (!hbm || cx <= 0 || cy <= 0) return;
    if (dcx < 0) dcx = cx;
    if (dcy < 0) dcy = cy;
    HDC mem = ::CreateCompatibleDC(hdc);
    HGDIOBJ old;
    HBITMAP tmp = NULL;
    if (bGray) {
        DWORD* dst = NULL;
        tmp = CreateDib32(cx, cy, &dst);
        DIBSECTION ds = {};
        ::GetObjectW(hbm, sizeof(ds), &ds);
        const DWORD* src = (const DWORD*)ds.dsBm.bmBits;
        // The stride counts pixels, not bytes; 32-bit rows have no padding, so it equals the
        // width.
        int stride = ds.dsBm.bmWidth;
        COLORREF grey = globalData.clrGrayedText;
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                DWORD p = src[(sy + j) * stride + sx + i];
                // Greyed glyphs keep 60 percent of their alpha: 255 becomes 153.
                DWORD a = (p >> 24) * 6 / 10;
                // The glyph's lightness is kept, toned towards the theme's grey text colour.
                int l = (int)(0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF));
                // The lightness is premultiplied, so dividing by alpha restores the true one. The
                // lower bound of 1 avoids a division by zero on transparent pixels.
                int al = std::max(1, (int)(p >> 24));
                double k = double(l) / al;
                // Half theme grey and half glyph lightness, premultiplied with the new alpha. For
                // c 128, k 1 and a 153 that is 191.5 * 153 / 255, cut to 114.
                auto ch = [&](int c) { return (DWORD)std::min<int>(a, (int)((c * 0.5 + 255 * k * 0.5) * a / 255)); };
                dst[j * cx + i] = (a << 24) | (ch(GetRValue(grey)) << 16) | (ch(GetGValue(grey)) << 8) | ch(GetBValue(grey));
            }
        old = ::SelectObject(mem, tmp);
        // The temporary bitmap holds just the requested piece, so its source origin is 0, 0.
        sx = sy = 0;
    } else {
        old = ::SelectObject(mem, hbm);
    }
    // The constant alpha is applied on top of the alpha in each pixel.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    ::AlphaBlend(hdc, x, y, dcx, dcy, mem, sx, sy, cx, cy, bf);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // Deleted last, since GDI does not delete a bitmap that is still selected into a DC.
    if (tmp) ::DeleteObject(tmp);
}

} // namespace bcgp

// ---- PNG -------------------------------------------------------------------------------------------------

CString CPngImage::m_strPngResType = _T("PNG");

// Decodes the first frame of a picture in memory into a new premultiplied bitmap that the caller
// must delete. The condition chain stops at the first failed step, and the result then stays NULL.
HBITMAP BCGPDecodeImage(const void* pData, UINT uiSize) {
    if (!pData || !uiSize) return NULL;
    HRESULT hrInit = ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    HBITMAP result = NULL;
    IWICImagingFactory* factory = NULL;
    IWICStream* stream = NULL;
    IWICBitmapDecoder* decoder = NULL;
    IWICBitmapFrameDecode* frame = NULL;
    IWICFormatConverter* conv = NULL;
    UINT w = 0, h = 0;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                     (void**)&factory)) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory((BYTE*)pData, uiSize)) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, NULL, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&conv)) &&
        SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, NULL, 0.0,
                                   WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(conv->GetSize(&w, &h)) && w > 0 && h > 0) {
        DWORD* bits = NULL;
        HBITMAP hbm = bcgp::CreateDib32((int)w, (int)h, &bits);
        // The stride is w * 4 bytes: a 16 x 16 picture has 64 bytes a row and 1024 in all. If
        // copying fails, the half-filled bitmap is deleted.
        if (hbm && SUCCEEDED(conv->CopyPixels(NULL, w * 4, w * h * 4, (BYTE*)bits))) result = hbm;
        else if (hbm) ::DeleteObject(hbm);
    }
    // A chain that stopped early leaves the later pointers NULL, hence the tests. The objects must
    // go before COM is closed below.
    if (conv) conv->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (stream) stream->Release();
    if (factory) factory->Release();
    // Balances just a successful CoInitializeEx. S_FALSE, for COM already open on this thread,
    // counts as success and needs its own CoUninitialize; a refusal for another threading model
    // must not be balanced.
    if (SUCCEEDED(hrInit)) ::CoUninitialize();
    return result;
}

namespace {
HBITMAP LoadPngResource(HINSTANCE hinst, LPCTSTR lpszName) {
    // Without a given module, MFC looks for the one that has the resource.
    if (hinst == NULL) hinst = AfxFindResourceHandle(lpszName, CPngImage::m_strPngResType);
    HRSRC hRes = hinst ? ::FindResourceW(hinst, lpszName, CPngImage::m_strPngResType) : NULL;
    if (!hRes) return NULL;
    HGLOBAL hGlobal = ::LoadResource(hinst, hRes);
    // The locked data is part of the loaded module, so there is nothing to free after decoding.
    const void* data = hGlobal ? ::LockResource(hGlobal) : NULL;
    return data ? BCGPDecodeImage(data, ::SizeofResource(hinst, hRes)) : NULL;
}

HBITMAP LoadFileImage(LPCTSTR path, DWORD nMax) {
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    LARGE_INTEGER size = {};
    HBITMAP hbm = NULL;
    // Size 0 is refused, and the limit is checked before memory is taken; nMax 0 means no limit.
    if (::GetFileSizeEx(h, &size) && size.QuadPart > 0 && (nMax == 0 || size.QuadPart <= (LONGLONG)nMax)) {
        std::vector<BYTE> buf((size_t)size.QuadPart);
        DWORD read = 0;
        // A short read counts as failure, so a truncated buffer is not decoded.
        if (::ReadFile(h, buf.data(), (DWORD)buf.size(), &read, NULL) && read == buf.size())
            hbm = BCGPDecodeImage(buf.data(), read);
    }
    ::CloseHandle(h);
    return hbm;
}
} // namespace

BOOL CPngImage::Load(UINT uiResID, HINSTANCE hinstRes) { return Load(MAKEINTRESOURCE(uiResID), hinstRes); }

BOOL CPngImage::Load(LPCTSTR lpszResourceName, HINSTANCE hinstRes) {
    // The new picture is decoded before the old one is deleted, so a failed load keeps the current
    // image. Attach then makes this object the owner of the handle.
    HBITMAP hbm = LoadPngResource(hinstRes, lpszResourceName);
    if (!hbm) return FALSE;
    DeleteObject();
    return Attach(hbm);
}

BOOL CPngImage::LoadFromFile(LPCTSTR lpszPath) {
    // Raster pictures (PNG, JPEG, BMP, GIF, TIFF) become one 32-bit bitmap; icon and cursor files are refused,
    // so that callers take them as icons.
    HANDLE file = ::CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    BYTE head[4] = {};
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, head, sizeof(head), &got, NULL);
    ::CloseHandle(file);
    // A file of fewer than four bytes has no complete header and is refused.
    if (!read || got < sizeof(head)) return FALSE;
    // Icon and cursor files start with a zero word and then the type word, 1 for icons and 2 for
    // cursors, stored low byte first.
    if (head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0) return FALSE;
    HBITMAP hbm = LoadFileImage(lpszPath, 0);
    if (!hbm) return FALSE;
    DeleteObject();
    return Attach(hbm);
}

BOOL CPngImage::LoadFromBuffer(LPBYTE lpBuffer, UINT uiSize) {
    // The caller's buffer is just read; as in Load, the old image goes after the new one is ready.
    HBITMAP hbm = BCGPDecodeImage(lpBuffer, uiSize);
    if (!hbm) return FALSE;
    DeleteObject();
    return Attach(hbm);
}

// ---- CBCGPToolBarImages ----------------------------------------------------------------------------------

namespace {
// Area-averaging resize of premultiplied pixels.
std::vector<DWORD> ResizePixels(const DWORD* src, int sw, int sh, int stride, int dw, int dh) {
    std::vector<DWORD> out((size_t)dw * dh, 0);
    // An empty source or target gives zeroed pixels and avoids the divisions below.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return out;
    // Source pixels for each target pixel: shrinking 6 columns to 4 gives 1.5.
    double fx = double(sw) / dw, fy = double(sh) / dh;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // The box in the source that this target pixel covers. With fx 1.5, target column 1
            // spans 1.5 to 3.0.
            double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
            double acc[4] = {0, 0, 0, 0}, wsum = 0;
            for (int sy = (int)y0; sy < std::min(sh, (int)std::ceil(y1)); ++sy) {
                // The share of the source row inside the box: for 1.5 to 3.0, row 1 counts 0.5 and
                // row 2 counts 1.0. Columns work the same way.
                double wy = std::min(y1, sy + 1.0) - std::max(y0, (double)sy);
                for (int sx = (int)x0; sx < std::min(sw, (int)std::ceil(x1)); ++sx) {
                    double wx = std::min(x1, sx + 1.0) - std::max(x0, (double)sx);
                    double w = wx * wy;
                    DWORD p = src[sy * stride + sx];
                    // Alpha is averaged like the colours. That is right because the pixels are
                    // premultiplied: transparent neighbours weigh nothing in the colour.
                    for (int c = 0; c < 4; ++c) acc[c] += w * ((p >> (8 * c)) & 0xFF);
                    wsum += w;
                }
            }
            DWORD p = 0;
            // Rounds to the nearest value; the tiny divisor guards against a weight of zero.
            for (int c = 0; c < 4; ++c)
                p |= (DWORD)std::min(255.0, std::floor(acc[c] / std::max(1e-9, wsum) + 0.5)) << (8 * c);
            out[(size_t)y * dw + x] = p;
        }
    return out;
}
} // namespace

// The image size starts at 0 x 0, which lets the first appended strip or icon decide it.
CBCGPToolBarImages::CBCGPToolBarImages()
    : m_hbmImageWell(NULL), m_sizeImage(0, 0), m_iCount(0), m_clrTransparent(RGB(192, 192, 192)), m_pPrepared(NULL) {}

CBCGPToolBarImages::~CBCGPToolBarImages() { Clear(); }

// The pointer goes stale as soon as the strip is replaced or cleared, so fetch it again after
// adding images. NULL means there is no strip.
DWORD* CBCGPToolBarImages::Bits() const {
    if (!m_hbmImageWell) return NULL;
    DIBSECTION ds = {};
    ::GetObjectW(m_hbmImageWell, sizeof(ds), &ds);
    return (DWORD*)ds.dsBm.bmBits;
}

int CBCGPToolBarImages::WellWidth() const { return bcgp::BitmapSize(m_hbmImageWell).cx; }
int CBCGPToolBarImages::WellHeight() const { return bcgp::BitmapSize(m_hbmImageWell).cy; }

void CBCGPToolBarImages::UpdateCount() {
    // The images lie side by side, so the count follows from the width: 80 pixels with images of
    // 16 give 5, and an incomplete rest is not counted.
    m_iCount = (m_hbmImageWell && m_sizeImage.cx > 0) ? WellWidth() / m_sizeImage.cx : 0;
}

void CBCGPToolBarImages::SetImageSize(SIZE sizeImage, BOOL bUpdateCount) {
    // Changes just how the strip is divided; its pixels are not scaled. SmoothResize does that.
    m_sizeImage = sizeImage;
    if (bUpdateCount) UpdateCount();
}

// The image size is kept, so pictures loaded next are scaled to the same height.
void CBCGPToolBarImages::Clear() {
    if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = NULL;
    m_iCount = 0;
}

// Copies the strip hbm32 of w x h pixels to the right end of this one. The caller keeps hbm32. The
// strip is rebuilt on each call, as a DIB cannot grow in place.
BOOL CBCGPToolBarImages::AppendWell(HBITMAP hbm32, int w, int h) {
    if (!hbm32) return FALSE;
    // Without a set size the images are taken as squares of the strip's height: 80 x 16 gives five
    // images of 16 x 16.
    if (m_sizeImage.cx <= 0 || m_sizeImage.cy <= 0) m_sizeImage = CSize(h, h);
    DIBSECTION ds = {};
    ::GetObjectW(hbm32, sizeof(ds), &ds);
    const DWORD* src = (const DWORD*)ds.dsBm.bmBits;
    // A strip of another height is scaled to this strip's image height.
    std::vector<DWORD> scaled;
    int sw = w;
    if (h != m_sizeImage.cy) {
        // The width follows the height in proportion: a 160 x 32 strip put into images 16 high
        // becomes 80 wide.
        int nw = std::max(1, (int)std::lround(double(w) * m_sizeImage.cy / h));
        scaled = ResizePixels(src, w, h, w, nw, m_sizeImage.cy);
        src = scaled.data();
        sw = nw;
    }
    int oldW = m_hbmImageWell ? WellWidth() : 0;
    int newW = oldW + sw, newH = m_sizeImage.cy;
    DWORD* bits = NULL;
    HBITMAP well = bcgp::CreateDib32(newW, newH, &bits);
    // Leaves before the old strip is touched, so a failure loses no images.
    if (!well) return FALSE;
    if (m_hbmImageWell) {
        const DWORD* old = Bits();
        // Copied row by row, since each row of the new strip is longer than the old one. The old
        // bitmap must live until this is done.
        for (int y = 0; y < newH; ++y) memcpy(bits + (size_t)y * newW, old + (size_t)y * oldW, (size_t)oldW * 4);
        ::DeleteObject(m_hbmImageWell);
    }
    // The new pixels start at column oldW, so existing images keep their indexes.
    for (int y = 0; y < newH; ++y) memcpy(bits + (size_t)y * newW + oldW, src + (size_t)y * sw, (size_t)sw * 4);
    m_hbmImageWell = well;
    UpdateCount();
    return TRUE;
}

BOOL CBCGPToolBarImages::Load(UINT uiResID, HINSTANCE hinstRes, BOOL bAdd) {
    // The old images go first, so without bAdd a failed load leaves the strip empty.
    if (!bAdd) Clear();
    LPCTSTR name = MAKEINTRESOURCE(uiResID);
    HBITMAP hbm = NULL;
    HINSTANCE hinst = hinstRes;
    if (hinst == NULL) hinst = CBCGPToolBar::FindResourceModule(name, CPngImage::m_strPngResType);
    // A PNG resource of this name is preferred; a plain bitmap resource is tried when no PNG could
    // be loaded.
    if (hinst && ::FindResourceW(hinst, name, CPngImage::m_strPngResType)) hbm = LoadPngResource(hinst, name);
    if (!hbm) {
        HINSTANCE hb = hinstRes ? hinstRes : CBCGPToolBar::FindResourceModule(name, RT_BITMAP);
        // LR_CREATEDIBSECTION keeps the resource's own colour depth, which ToDib32 needs to
        // recognise an alpha channel.
        HBITMAP raw = hb ? (HBITMAP)::LoadImageW(hb, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : NULL;
        if (raw) {
            hbm = bcgp::ToDib32(raw, TRUE, m_clrTransparent);
            ::DeleteObject(raw);
        }
    }
    if (!hbm) return FALSE;
    CSize s = bcgp::BitmapSize(hbm);
    BOOL ok = AppendWell(hbm, s.cx, s.cy);
    ::DeleteObject(hbm);
    return ok;
}

BOOL CBCGPToolBarImages::Load(LPCTSTR lpszFileName, DWORD nMaxFileSize) {
    // Replaces the strip even if the file then fails to load.
    Clear();
    HBITMAP hbm = LoadFileImage(lpszFileName, nMaxFileSize);
    if (!hbm) return FALSE;
    CSize s = bcgp::BitmapSize(hbm);
    BOOL ok = AppendWell(hbm, s.cx, s.cy);
    ::DeleteObject(hbm);
    return ok;
}

// Returns the index of the first new image, or -1. A wide bitmap adds several: 48 x 16 added to
// images of 16 x 16 gives three. The caller keeps hbmp.
int CBCGPToolBarImages::AddImage(HBITMAP hbmp, BOOL) {
    HBITMAP hbm = bcgp::ToDib32(hbmp, TRUE, m_clrTransparent);
    if (!hbm) return -1;
    int first = m_iCount;
    CSize s = bcgp::BitmapSize(hbm);
    BOOL ok = AppendWell(hbm, s.cx, s.cy);
    ::DeleteObject(hbm);
    return ok ? first : -1;
}

int CBCGPToolBarImages::AddImage(const CBCGPToolBarImages& src, int nIndex) {
    if (nIndex < 0 || nIndex >= src.m_iCount) return -1;
    CSize si = src.m_sizeImage;
    DWORD* bits = NULL;
    HBITMAP hbm = bcgp::CreateDib32(si.cx, si.cy, &bits);
    if (!hbm) return -1;
    const DWORD* s = src.Bits();
    int stride = src.WellWidth();
    // Image n starts at column n * width: image 2 of 16 pixels at column 32.
    for (int y = 0; y < si.cy; ++y) memcpy(bits + (size_t)y * si.cx, s + (size_t)y * stride + nIndex * si.cx, si.cx * 4);
    if (m_sizeImage.cx > 0 && m_sizeImage.cx != si.cx && m_hbmImageWell) {
        // An image of another width is fitted to this strip's size, so it fills one cell exactly.
        std::vector<DWORD> px = ResizePixels(bits, si.cx, si.cy, si.cx, m_sizeImage.cx, m_sizeImage.cy);
        ::DeleteObject(hbm);
        hbm = bcgp::CreateDib32(m_sizeImage.cx, m_sizeImage.cy, &bits);
        memcpy(bits, px.data(), px.size() * 4);
        si = m_sizeImage;
    } else if (!m_hbmImageWell) {
        // An empty strip takes over the source's image size, even if another had been set.
        m_sizeImage = si;
    }
    int first = m_iCount;
    BOOL ok = AppendWell(hbm, si.cx, si.cy);
    ::DeleteObject(hbm);
    return ok ? first : -1;
}

int CBCGPToolBarImages::AddIcon(HICON hIcon, BOOL) {
    CSize size;
    HBITMAP hbm = bcgp::IconToDib32(hIcon, &size);
    if (!hbm) return -1;
    // Read before appending, because AppendWell raises the count.
    int first = m_iCount;
    if (m_sizeImage.cx <= 0) m_sizeImage = size;
    BOOL ok;
    // Scaled here in both directions: AppendWell scales by height alone, and an icon of other
    // proportions would not be one cell wide.
    if (size.cx != m_sizeImage.cx || size.cy != m_sizeImage.cy) {
        DIBSECTION ds = {};
        ::GetObjectW(hbm, sizeof(ds), &ds);
        std::vector<DWORD> px =
            ResizePixels((const DWORD*)ds.dsBm.bmBits, size.cx, size.cy, size.cx, m_sizeImage.cx, m_sizeImage.cy);
        DWORD* bits = NULL;
        HBITMAP h2 = bcgp::CreateDib32(m_sizeImage.cx, m_sizeImage.cy, &bits);
        memcpy(bits, px.data(), px.size() * 4);
        ok = AppendWell(h2, m_sizeImage.cx, m_sizeImage.cy);
        ::DeleteObject(h2);
    } else {
        ok = AppendWell(hbm, size.cx, size.cy);
    }
    ::DeleteObject(hbm);
    return ok ? first : -1;
}

// Overwrites one cell in place, so count and indexes stay. The new picture is stretched to the
// image size; at equal size each target pixel covers one source pixel and passes unchanged.
BOOL CBCGPToolBarImages::UpdateImage(int nIndex, HBITMAP hbmp) {
    if (nIndex < 0 || nIndex >= m_iCount) return FALSE;
    HBITMAP hbm = bcgp::ToDib32(hbmp, TRUE, m_clrTransparent);
    if (!hbm) return FALSE;
    CSize s = bcgp::BitmapSize(hbm);
    DIBSECTION ds = {};
    ::GetObjectW(hbm, sizeof(ds), &ds);
    std::vector<DWORD> px =
        ResizePixels((const DWORD*)ds.dsBm.bmBits, s.cx, s.cy, s.cx, m_sizeImage.cx, m_sizeImage.cy);
    DWORD* bits = Bits();
    int stride = WellWidth();
    for (int y = 0; y < m_sizeImage.cy; ++y)
        memcpy(bits + (size_t)y * stride + nIndex * m_sizeImage.cx, px.data() + (size_t)y * m_sizeImage.cx,
               m_sizeImage.cx * 4);
    ::DeleteObject(hbm);
    return TRUE;
}

BOOL CBCGPToolBarImages::DeleteImage(int nIndex) {
    if (nIndex < 0 || nIndex >= m_iCount) return FALSE;
    // Rebuilds the strip without the image, so later images move down by one: deleting 1 of 0 to 3
    // turns 2 and 3 into 1 and 2.
    CBCGPToolBarImages tmp;
    tmp.SetImageSize(m_sizeImage);
    for (int i = 0; i < m_iCount; ++i)
        if (i != nIndex) tmp.AddImage(*this, i);
    Clear();
    if (tmp.m_iCount > 0) tmp.CopyTo(*this);
    return TRUE;
}

BOOL CBCGPToolBarImages::CopyTo(CBCGPToolBarImages& dst) const {
    // Must come before Clear, which would destroy the source when both are the same object.
    if (&dst == this) return TRUE;
    dst.Clear();
    dst.m_sizeImage = m_sizeImage;
    dst.m_clrTransparent = m_clrTransparent;
    // An empty source is no failure: the target is then empty too, but has the image size.
    if (!m_hbmImageWell) return TRUE;
    int w = WellWidth(), h = WellHeight();
    DWORD* bits = NULL;
    HBITMAP well = bcgp::CreateDib32(w, h, &bits);
    if (!well) return FALSE;
    // Both strips have the same size and no row padding, so one block copy is enough.
    memcpy(bits, Bits(), (size_t)w * h * 4);
    dst.m_hbmImageWell = well;
    dst.UpdateCount();
    return TRUE;
}

BOOL CBCGPToolBarImages::SmoothResize(double dblImageScale) {
    if (!m_hbmImageWell || dblImageScale <= 0) return FALSE;
    if (dblImageScale == 1.0) return TRUE;
    // Rounded, and at least 1 pixel: 16 scaled by 1.5 gives 24.
    CSize ns(std::max(1, (int)std::lround(m_sizeImage.cx * dblImageScale)),
             std::max(1, (int)std::lround(m_sizeImage.cy * dblImageScale)));
    int count = m_iCount;
    DWORD* bits = NULL;
    HBITMAP well = bcgp::CreateDib32(ns.cx * count, ns.cy, &bits);
    if (!well) return FALSE;
    const DWORD* src = Bits();
    int stride = WellWidth();
    for (int i = 0; i < count; ++i) {
        // Each image is scaled on its own; scaling the whole strip at once would mix the edge
        // pixels of neighbours.
        std::vector<DWORD> px =
            ResizePixels(src + i * m_sizeImage.cx, m_sizeImage.cx, m_sizeImage.cy, stride, ns.cx, ns.cy);
        for (int y = 0; y < ns.cy; ++y)
            memcpy(bits + (size_t)y * ns.cx * count + i * ns.cx, px.data() + (size_t)y * ns.cx, ns.cx * 4);
    }
    ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = well;
    // Size and strip must change together, as the count and the position of each image are derived
    // from them.
    m_sizeImage = ns;
    UpdateCount();
    return TRUE;
}

// Recolours the strip so that clrBase becomes clrTone, with black and white as the fixed ends.
// bClampHue moves just the lightness in HSL; otherwise each of red, green and blue is mapped by
// itself. Alpha is kept.
void CBCGPToolBarImages::AdaptColors(COLORREF clrBase, COLORREF clrTone, BOOL bClampHue) {
    DWORD* bits = Bits();
    if (!bits) return;
    size_t n = (size_t)WellWidth() * WellHeight();
    double lb = CBCGPDrawManager::GetLuminance(clrBase), lt = CBCGPDrawManager::GetLuminance(clrTone);
    for (size_t i = 0; i < n; ++i) {
        DWORD p = bits[i];
        DWORD a = p >> 24;
        // Transparent pixels have no colour to map, and the divisions by alpha below need it
        // nonzero.
        if (a == 0) continue;
        // Colours are mapped without premultiplication: 64 with alpha 128 is really 127.
        int r = (int)(((p >> 16) & 0xFF) * 255 / a), g = (int)(((p >> 8) & 0xFF) * 255 / a), b = (int)((p & 0xFF) * 255 / a);
        COLORREF c = RGB(std::min(255, r), std::min(255, g), std::min(255, b));
        COLORREF nc;
        if (bClampHue) {
            double h, s, l;
            CBCGPDrawManager::RGBtoHSL(c, &h, &s, &l);
            // Lightness above the base is squeezed between tone and 1, below it between 0 and
            // tone. With base 0.5 and tone 0.8, 0.75 becomes 0.8 + 0.25 * 0.2 / 0.5 = 0.9.
            double nl = l >= lb ? lt + (l - lb) * (1 - lt) / std::max(1e-6, 1 - lb) : l * lt / std::max(1e-6, lb);
            nc = CBCGPDrawManager::HLStoRGB_ONE(h, std::max(0.0, std::min(1.0, nl)), s);
        } else {
            auto ch = [](int v, int base, int tone) {
                // The same mapping for one channel. With base 192 and tone 240, 96 becomes 120,
                // 192 becomes 240 and 255 stays 255.
                return v >= base ? tone + (v - base) * (255 - tone) / std::max(1, 255 - base) : v * tone / std::max(1, base);
            };
            nc = RGB(ch(GetRValue(c), GetRValue(clrBase), GetRValue(clrTone)),
                     ch(GetGValue(c), GetGValue(clrBase), GetGValue(clrTone)),
                     ch(GetBValue(c), GetBValue(clrBase), GetBValue(clrTone)));
        }
        bits[i] = (a << 24) | ((GetRValue(nc) * a / 255) << 16) | ((GetGValue(nc) * a / 255) << 8) | (GetBValue(nc) * a / 255);
    }
}

void CBCGPToolBarImages::ConvertToGrayScale(double dblLumRatio) {
    DWORD* bits = Bits();
    if (!bits) return;
    size_t n = (size_t)WellWidth() * WellHeight();
    for (size_t i = 0; i < n; ++i) {
        DWORD p = bits[i], a = p >> 24;
        int l = (int)((0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF)) * dblLumRatio);
        // A ratio above 1 could lift the grey over alpha, which premultiplied pixels do not allow:
        // 100 * 1.5 with alpha 128 is held at 128.
        l = std::min<int>(l, a);
        bits[i] = (a << 24) | (l << 16) | (l << 8) | l;
    }
}

// Returns the premultiplied value as stored; 0 outside the image also looks like a transparent
// pixel.
DWORD CBCGPToolBarImages::GetPixel(int nImage, int x, int y) const {
    if (nImage < 0 || nImage >= m_iCount || x < 0 || y < 0 || x >= m_sizeImage.cx || y >= m_sizeImage.cy) return 0;
    return Bits()[(size_t)y * WellWidth() + nImage * m_sizeImage.cx + x];
}

// The result is an independent premultiplied copy that the caller must delete.
HBITMAP CBCGPToolBarImages::ExtractBitmap(int nIndex) {
    if (nIndex < 0 || nIndex >= m_iCount) return NULL;
    DWORD* bits = NULL;
    HBITMAP hbm = bcgp::CreateDib32(m_sizeImage.cx, m_sizeImage.cy, &bits);
    if (!hbm) return NULL;
    const DWORD* s = Bits();
    int stride = WellWidth();
    for (int y = 0; y < m_sizeImage.cy; ++y)
        memcpy(bits + (size_t)y * m_sizeImage.cx, s + (size_t)y * stride + nIndex * m_sizeImage.cx, m_sizeImage.cx * 4);
    return hbm;
}

// The icon is new and the caller must destroy it. The pixels are converted from the premultiplied
// strip first, then a mask is derived from their alpha.
HICON CBCGPToolBarImages::ExtractIcon(int nIndex) {
    if (nIndex < 0 || nIndex >= m_iCount) return NULL;
    int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    DWORD* bits = NULL;
    HBITMAP color = bcgp::CreateDib32(cx, cy, &bits);
    const DWORD* s = Bits();
    int stride = WellWidth();
    // Icons carry straight alpha.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            DWORD p = s[(size_t)y * stride + nIndex * cx + x], a = p >> 24;
            // Handled apart, since the colour is divided by alpha below.
            if (a == 0) {
                bits[y * cx + x] = 0;
                continue;
            }
            DWORD r = std::min<DWORD>(255, ((p >> 16) & 0xFF) * 255 / a), g = std::min<DWORD>(255, ((p >> 8) & 0xFF) * 255 / a),
                  b = std::min<DWORD>(255, (p & 0xFF) * 255 / a);
            bits[y * cx + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    // CreateBitmap expects mask rows padded to 16 bits: 20 pixels take 4 bytes.
    std::vector<BYTE> maskBits((size_t)((cx + 15) / 16 * 2) * cy, 0);
    int maskStride = (cx + 15) / 16 * 2;
    // A set mask bit means transparent, with the leftmost pixel in the highest bit: x 10 is bit
    // 0x20 of byte 1.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if ((bits[y * cx + x] >> 24) == 0) maskBits[(size_t)y * maskStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
    HBITMAP mask = ::CreateBitmap(cx, cy, 1, 1, maskBits.data());
    ICONINFO ii = {TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies both bitmaps, so they are deleted afterwards.
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(mask);
    ::DeleteObject(color);
    return hIcon;
}

BOOL CBCGPToolBarImages::Draw(CDC* pDC, int x, int y, int iImageIndex, BOOL bHilite, BOOL bDisabled,
                              BOOL bIndeterminate, BOOL bShadow, BOOL bInactive, BYTE alphaSrc) {
    UNUSED(bHilite);
    UNUSED(bIndeterminate);
    UNUSED(bShadow);
    if (pDC == NULL || iImageIndex < 0 || iImageIndex >= m_iCount) return FALSE;
    // Between PrepareDrawImage and EndDrawImage the target size given there applies, otherwise the
    // images' own size.
    CSize dest = (m_pPrepared && m_pPrepared->sizeDest.cx > 0) ? m_pPrepared->sizeDest : m_sizeImage;
    BYTE alpha = alphaSrc;
    // Inactive images are drawn with 60 percent of the alpha: 255 becomes 153.
    if (bInactive || (m_pPrepared && m_pPrepared->bFadeInactive && bInactive)) alpha = (BYTE)(alpha * 6 / 10);
    // Disabled images do not take this path, because greying has to compute new pixels.
    if (m_pPrepared && m_pPrepared->hdcImages && !bDisabled) {
        // The strip is selected into the prepared DC (a bitmap lives in one DC at a time).
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
        ::AlphaBlend(pDC->GetSafeHdc(), x, y, dest.cx, dest.cy, m_pPrepared->hdcImages, iImageIndex * m_sizeImage.cx, 0,
                     m_sizeImage.cx, m_sizeImage.cy, bf);
        return TRUE;
    }
    bcgp::DrawDib32(pDC->GetSafeHdc(), x, y, m_hbmImageWell, iImageIndex * m_sizeImage.cx, 0, m_sizeImage.cx,
                    m_sizeImage.cy, bDisabled, alpha, dest.cx, dest.cy);
    return TRUE;
}

BOOL CBCGPToolBarImages::DrawEx(CDC* pDC, CRect rect, int iImageIndex, BOOL bDisabled, BYTE alphaSrc) {
    // Centres the image: 16 pixels in a width of 24 start 4 from the left. An image larger than
    // the rectangle sticks out on both sides.
    int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2;
    int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2;
    return Draw(pDC, x, y, iImageIndex, FALSE, bDisabled, FALSE, FALSE, FALSE, alphaSrc);
}

// Selects the strip into a memory DC once for a series of Draw calls. The address of ds is kept,
// so ds must outlive the series and be closed with EndDrawImage; do not load, clear or add images
// in between, as the strip is still selected.
BOOL CBCGPToolBarImages::PrepareDrawImage(CBCGPDrawState& ds, CSize sizeImageDest, BOOL bFadeInactive) {
    if (!m_hbmImageWell) return FALSE;
    ds.hdcImages = ::CreateCompatibleDC(NULL);
    ds.hbmOld = ::SelectObject(ds.hdcImages, m_hbmImageWell);
    ds.sizeDest = sizeImageDest.cx > 0 ? sizeImageDest : m_sizeImage;
    ds.bFadeInactive = bFadeInactive;
    m_pPrepared = &ds;
    return TRUE;
}

void CBCGPToolBarImages::EndDrawImage(CBCGPDrawState& ds) {
    // The old bitmap goes back before the DC is deleted, which releases the strip for other use.
    if (ds.hdcImages) {
        ::SelectObject(ds.hdcImages, ds.hbmOld);
        ::DeleteDC(ds.hdcImages);
    }
    ds.hdcImages = NULL;
    ds.hbmOld = NULL;
    // Just the state that is current is forgotten, so ending another one does not disturb it.
    if (m_pPrepared == &ds) m_pPrepared = NULL;
}

// ---- CBCGPMenuImages -------------------------------------------------------------------------------------

COLORREF CBCGPMenuImages::GetStateColor(IMAGE_STATE state) {
    // Some states follow the theme through globalData, so their colour is looked up on each
    // drawing; the others are fixed.
    switch (state) {
    case ImageGray: return globalData.clrGrayedText;
    case ImageDkGray: return CBCGPDrawManager::MixColors(globalData.clrGrayedText, globalData.clrBarText, 0.6);
    case ImageWhite: return RGB(255, 255, 255);
    case ImageLtGray: return RGB(192, 192, 192);
    case ImageTheme: return globalData.clrBarText;
    default: return RGB(0, 0, 0);
    }
}

void CBCGPMenuImages::Draw(CDC* pDC, IMAGES_IDS id, const CPoint& ptImage, IMAGE_STATE state, CSize sizeImage) {
    // A size of 0 means the standard one. The point becomes the top left corner of a rectangle,
    // and the overload below centres the glyph in it.
    CSize s = sizeImage.cx > 0 ? sizeImage : Size();
    Draw(pDC, id, CRect(ptImage, s), state, s);
}

void CBCGPMenuImages::Draw(CDC* pDC, IMAGES_IDS id, const CRect& rectImage, IMAGE_STATE state, CSize sizeImage) {
    HDC hdc = pDC->GetSafeHdc();
    COLORREF clr = GetStateColor(state);
    CSize s = sizeImage.cx > 0 ? sizeImage : Size();
    BOOL bLarge = id == IdArrowDownLarge || id == IdArrowLeftLarge || id == IdArrowRightLarge || id == IdArrowUpLarge;
    // n sets the glyph's extent: 16 x 16 gives 8 - 1 = 7, or 8 for the large arrows, and at least
    // 2.
    int n = std::max(2, (int)std::min(s.cx, s.cy) / 2 - (bLarge ? 0 : 1));
    // Large arrows also grow with the rectangle: 30 x 30 allows 10.
    if (bLarge) n = std::max(n, std::min(rectImage.Width(), rectImage.Height()) / 3);
    CPoint c = rectImage.CenterPoint();
    HPEN pen = ::CreatePen(PS_SOLID, 1, clr);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    auto tri = [&](int dir) {  // 0 down, 1 right, 2 up, 3 left: a filled triangle of lines
        // The number of lines that fill the triangle: n 7 gives 4, with lengths of 7, 5, 3 and 1
        // pixels. LineTo leaves out its end point, hence the + 1 in the targets.
        int h = n / 2 + 1;
        for (int i = 0; i < h; ++i) {
            int half = h - 1 - i;
            switch (dir) {
            case 0: ::MoveToEx(hdc, c.x - half, c.y - h / 2 + i, NULL); ::LineTo(hdc, c.x + half + 1, c.y - h / 2 + i); break;
            case 2: ::MoveToEx(hdc, c.x - half, c.y + h / 2 - i, NULL); ::LineTo(hdc, c.x + half + 1, c.y + h / 2 - i); break;
            case 1: ::MoveToEx(hdc, c.x - h / 2 + i, c.y - half, NULL); ::LineTo(hdc, c.x - h / 2 + i, c.y + half + 1); break;
            case 3: ::MoveToEx(hdc, c.x + h / 2 - i, c.y - half, NULL); ::LineTo(hdc, c.x + h / 2 - i, c.y + half + 1); break;
            }
        }
    };
    switch (id) {
    case IdArrowDown: case IdArrowDownLarge: case IdArrowShowAll: tri(0); break;
    case IdArrowRight: case IdArrowRightLarge: case IdArrowRightTab3d: case IdArrowRightDsbldTab3d:
    case IdArrowPageRight: case IdArrowForward: case IdArrowLast: tri(1); break;
    case IdArrowUp: case IdArrowUpLarge: tri(2); break;
    case IdArrowLeft: case IdArrowLeftLarge: case IdArrowLeftTab3d: case IdArrowLeftDsbldTab3d:
    case IdArrowPageLeft: case IdArrowBack: case IdArrowFirst: tri(3); break;
    case IdClose: case IdCloseSmall: {
        int h = n / 2 + 1;
        // The second pass is shifted by one pixel, which makes both diagonals two pixels wide.
        for (int k = 0; k < 2; ++k) {
            ::MoveToEx(hdc, c.x - h + k, c.y - h, NULL); ::LineTo(hdc, c.x + h + k, c.y + h);
            ::MoveToEx(hdc, c.x + h - 1 + k, c.y - h, NULL); ::LineTo(hdc, c.x - h - 1 + k, c.y + h);
        }
        break;
    }
    // The tick is drawn twice, one pixel apart in height, to make it thicker.
    case IdCheck: {
        ::MoveToEx(hdc, c.x - 3, c.y, NULL); ::LineTo(hdc, c.x - 1, c.y + 2); ::LineTo(hdc, c.x + 4, c.y - 3);
        ::MoveToEx(hdc, c.x - 3, c.y + 1, NULL); ::LineTo(hdc, c.x - 1, c.y + 3); ::LineTo(hdc, c.x + 4, c.y - 2);
        break;
    }
    case IdRadio: {
        // The brush fills the dot in the pen's colour. It has to be deselected before it can be
        // deleted.
        HBRUSH br = ::CreateSolidBrush(clr);
        HGDIOBJ ob = ::SelectObject(hdc, br);
        ::Ellipse(hdc, c.x - 2, c.y - 2, c.x + 3, c.y + 3);
        ::SelectObject(hdc, ob);
        ::DeleteObject(br);
        break;
    }
    case IdMinimize: ::MoveToEx(hdc, c.x - 3, c.y + 2, NULL); ::LineTo(hdc, c.x + 4, c.y + 2); break;
    case IdMaximize: case IdRestore: {
        // The right and bottom edges are exclusive, so this is a square of 7 x 7 pixels around the
        // centre.
        RECT r = {c.x - 3, c.y - 3, c.x + 4, c.y + 4};
        bcgp::FrameColor(hdc, r, clr);
        break;
    }
    case IdMagnifier: {
        // The null brush leaves the lens hollow; as a stock object it needs no deletion.
        HGDIOBJ ob = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
        ::Ellipse(hdc, c.x - 4, c.y - 4, c.x + 2, c.y + 2);
        ::SelectObject(hdc, ob);
        ::MoveToEx(hdc, c.x + 1, c.y + 1, NULL); ::LineTo(hdc, c.x + 4, c.y + 4);
        break;
    }
    default: {
        // Ids without a drawing of their own get a dot of 3 x 3 pixels.
        RECT r = {c.x - 1, c.y - 1, c.x + 2, c.y + 2};
        bcgp::FillColor(hdc, r, clr);
        break;
    }
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}
