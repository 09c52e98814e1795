// CImage: DIB sections, drawing, and loading/saving through GDI+.
#include <afx.h>
#include <atlimage.h>
#include <algorithm>
#include <mutex>
#include <vector>
// GDI+ wants min and max in scope.
namespace Gdiplus { using std::min; using std::max; }
#include <gdiplus.h>

namespace ATL {

namespace {

// GDI+ is started once for the process and left running: shutting it down while other modules
// still hold GDI+ objects is not safe.
bool EnsureGdiplus() {
    // The flag and the result are function statics, so the first caller of Load or Save pays for
    // the start and every later call only reads ok.
    static std::once_flag once;
    static bool ok = false;
    // Threads that arrive during the first call wait in call_once until the lambda is done, so
    // none reads ok before it is written. The lambda returns normally even when the start fails,
    // so a failure is remembered and not tried again.
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        // The token is needed only for a matching GdiplusShutdown, which is not called here, so it
        // is dropped when the lambda ends.
        ULONG_PTR token = 0;
        ok = Gdiplus::GdiplusStartup(&token, &input, NULL) == Gdiplus::Ok;
    });
    return ok;
}

// Picks the encoder in two steps: an explicit format GUID is looked up directly, while GUID_NULL
// means that the file extension decides, with PNG as the fallback. *pClsid is written only when
// the result is true.
bool EncoderFor(REFGUID guidFileType, LPCTSTR pszFileName, CLSID* pClsid) {
    UINT num = 0, size = 0;
    // The size in bytes covers the codec array and the strings its entries point to, so it is more
    // than num times the structure size. That is why the buffer below is a plain byte vector,
    // which must live as long as codecs is used.
    if (Gdiplus::GetImageEncodersSize(&num, &size) != Gdiplus::Ok || size == 0) return false;
    std::vector<BYTE> buf(size);
    Gdiplus::ImageCodecInfo* codecs = (Gdiplus::ImageCodecInfo*)buf.data();
    if (Gdiplus::GetImageEncoders(num, size, codecs) != Gdiplus::Ok) return false;
    GUID format = guidFileType;
    if (format == GUID_NULL) {
        // Set before the extension is tried, so a missing name, a missing extension or one that no
        // encoder lists ends in the PNG search at the bottom.
        format = Gdiplus::ImageFormatPNG;
        LPCTSTR ext = pszFileName ? ::PathFindExtension(pszFileName) : NULL;
        if (ext && *ext) {
            // GDI+ lists extensions as upper-case patterns separated by semicolons, such as
            // *.JPG;*.JPEG. A file photo.jpeg therefore becomes *.JPEG here and is compared with
            // whole patterns, so .jp does not match .jpg.
            CString pattern = CString(_T("*")) + ext;
            pattern.MakeUpper();
            for (UINT i = 0; i < num; ++i) {
                CString exts(codecs[i].FilenameExtension);
                exts.MakeUpper();
                int pos = 0;
                // The loop tests pos and not the token: Tokenize leaves pos at zero or above
                // together with the last pattern and sets it to -1 only on the call after that.
                // Testing for the end any earlier would skip the last pattern.
                for (CString one = exts.Tokenize(_T(";"), pos); pos >= 0; one = exts.Tokenize(_T(";"), pos)) {
                    if (one == pattern) {
                        *pClsid = codecs[i].Clsid;
                        return true;
                    }
                }
            }
        }
    }
    // Reached with the caller's format or with PNG. An explicit format without an installed
    // encoder falls through to false, it is not replaced by PNG.
    for (UINT i = 0; i < num; ++i) {
        if (codecs[i].FormatID == format) {
            *pClsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Some systems report a top-down section's height as positive: see where GDI puts row 0.
bool ProbeTopDown(HBITMAP hBitmap, void* bits, int stride, int height) {
    // Paints the first pixel of the first and of the last row in memory with different colours,
    // then asks GDI which one it shows at (0, 0), the top left. This needs at least two rows and
    // 24 or 32 bits per pixel, which UpdateInfo checks before the call.
    BYTE* first = (BYTE*)bits;
    BYTE* last = first + (size_t)stride * (size_t)(height - 1);
    // Three bytes are enough for blue, green and red; the fourth byte of a 32-bit pixel is not
    // touched. Both pixels are saved before either is overwritten.
    BYTE savedFirst[3], savedLast[3];
    memcpy(savedFirst, first, 3);
    memcpy(savedLast, last, 3);
    first[0] = 0x11; first[1] = 0x22; first[2] = 0x33;
    last[0] = 0x44; last[1] = 0x55; last[2] = 0x66;
    HDC hdc = ::CreateCompatibleDC(NULL);
    // A bitmap can be selected into only one memory DC at a time, so hBitmap must not be selected
    // elsewhere during the probe. The DC's own bitmap is put back afterwards so that hBitmap is
    // free again.
    HGDIOBJ old = ::SelectObject(hdc, hBitmap);
    COLORREF c = ::GetPixel(hdc, 0, 0);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    ::GdiFlush();
    // The pixels are restored only after GdiFlush, since GDI may batch its work and the section's
    // memory should not be written while such work is pending.
    memcpy(first, savedFirst, 3);
    memcpy(last, savedLast, 3);
    // Memory order is blue, green, red, so the bytes 11 22 33 of the first row read back as
    // RGB(0x33, 0x22, 0x11). Equality means that the first row in memory is the top row of the
    // picture.
    return c == RGB(0x33, 0x22, 0x11);
}

}  // namespace

// The empty state: a NULL m_hBitmap means no image, and zero width and height make every
// coordinate out of range for the pixel methods. Detach returns the object to these same values.
CImage::CImage() noexcept
    : m_hBitmap(NULL), m_pBits(NULL), m_nWidth(0), m_nHeight(0), m_nPitch(0), m_nBPP(0), m_bIsDIBSection(false),
      m_bHasAlphaChannel(false), m_iTransparentColor(-1), m_hDC(NULL), m_nDCRefCount(0), m_hOldBitmap(NULL) {}

CImage::~CImage() noexcept { Destroy(); }

// Plain RGB without bit masks; the sign of nHeight keeps its meaning from CreateEx.
BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags) noexcept {
    return CreateEx(nWidth, nHeight, nBPP, BI_RGB, NULL, dwFlags);
}

BOOL CImage::CreateEx(int nWidth, int nHeight, int nBPP, DWORD eCompression, const DWORD* pdwBitmasks,
                      DWORD dwFlags) noexcept {
    // A negative height is allowed and asks for a top-down section. The argument checks come
    // before Destroy, so a rejected call leaves the present image alone, while a failure in
    // CreateDIBSection further down leaves the object empty.
    if (nWidth <= 0 || nHeight == 0) return FALSE;
    // An alpha channel needs the fourth byte of an uncompressed 32-bit pixel; the other layouts
    // have no room for it here.
    if ((dwFlags & createAlphaChannel) && (nBPP != 32 || eCompression != BI_RGB)) return FALSE;
    Destroy();
    // BITMAPINFO itself declares a single colour entry. This layout puts 256 entries right behind
    // the header, enough for the full table of an 8-bit image or for the three masks of
    // BI_BITFIELDS.
    struct {
        BITMAPINFOHEADER bmih;
        RGBQUAD colors[256];
    } bmi;
    memset(&bmi, 0, sizeof(bmi));
    bmi.bmih.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmih.biWidth = nWidth;
    bmi.bmih.biHeight = nHeight;  // positive: bottom-up
    bmi.bmih.biPlanes = 1;
    bmi.bmih.biBitCount = (WORD)nBPP;
    bmi.bmih.biCompression = eCompression;
    // With BI_BITFIELDS GDI reads three DWORD masks for red, green and blue from the place where a
    // colour table would start.
    if (eCompression == BI_BITFIELDS && pdwBitmasks) memcpy(bmi.colors, pdwBitmasks, 3 * sizeof(DWORD));
    if (nBPP <= 8) {
        // A grey ramp until the caller sets a colour table.
        int n = 1 << nBPP;
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 makes the last entry pure white. With 4 bits n is 16 and the step
            // is 17, so entry 5 becomes 5 * 255 / 15 = 85; with 1 bit the two entries are 0 and
            // 255.
            BYTE v = (BYTE)(i * 255 / (n - 1));
            bmi.colors[i].rgbRed = bmi.colors[i].rgbGreen = bmi.colors[i].rgbBlue = v;
        }
        bmi.bmih.biClrUsed = (DWORD)n;
    }
    void* bits = NULL;
    // The section owns its pixel memory, as no file mapping is passed in, and deleting the bitmap
    // frees it. The address returned in bits is not kept here because UpdateInfo reads it again
    // from the bitmap.
    HBITMAP h = ::CreateDIBSection(NULL, (BITMAPINFO*)&bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (h == NULL) return FALSE;
    // The orientation is known from the sign of the height, so it is passed on and UpdateInfo need
    // not probe for it.
    Attach(h, nHeight < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
    // Must come after Attach, which clears the flag.
    m_bHasAlphaChannel = (dwFlags & createAlphaChannel) != 0;
    return TRUE;
}

// Reads size and layout back from GDI and sets m_pBits and m_nPitch so that m_pBits is the top row
// as seen and adding m_nPitch goes one row down, whatever the order in memory. The pixel methods
// rely on this. It does not store the handle; Attach does that.
bool CImage::UpdateInfo(HBITMAP hBitmap, DIBOrientation eOrientation) noexcept {
    DIBSECTION ds;
    memset(&ds, 0, sizeof(ds));
    // GetObject returns the number of bytes it filled in: the full DIBSECTION for a section, only
    // the BITMAP part for a device-dependent bitmap. The test for m_bIsDIBSection below depends on
    // that difference.
    int n = ::GetObject(hBitmap, sizeof(ds), &ds);
    if (n == 0) return false;
    m_nWidth = ds.dsBm.bmWidth;
    m_nHeight = ds.dsBm.bmHeight;
    m_nBPP = ds.dsBm.bmBitsPixel;
    m_bIsDIBSection = n == (int)sizeof(DIBSECTION) && ds.dsBm.bmBits != NULL;
    if (m_bIsDIBSection) {
        // Rows are padded to a multiple of 4 bytes. A width of 5 at 24 bits gives 120 bits, (120 +
        // 31) / 32 = 4 words, so 16 bytes: 15 of pixels and 1 of padding.
        int stride = ((m_nWidth * m_nBPP + 31) / 32) * 4;
        // The sign in the header is the weakest evidence. An orientation given by the caller
        // overrides it, and so does the probe when the image has two rows or more and at least 24
        // bits per pixel.
        bool topDown = ds.dsBmih.biHeight < 0;
        if (eOrientation == DIBOR_TOPDOWN) topDown = true;
        else if (eOrientation == DIBOR_BOTTOMUP) topDown = false;
        else if (m_nHeight > 1 && m_nBPP >= 24) topDown = ProbeTopDown(hBitmap, ds.dsBm.bmBits, stride, m_nHeight);
        if (topDown) {
            m_pBits = ds.dsBm.bmBits;
            m_nPitch = stride;
        } else {
            // The first row in memory is the bottom one: the pitch runs backwards.
            m_pBits = (BYTE*)ds.dsBm.bmBits + (size_t)stride * (size_t)(m_nHeight - 1);
            // With 3 rows of 16 bytes m_pBits is the section's start plus 32 and the pitch is -16,
            // so y = 2 leads back to the start.
            m_nPitch = -stride;
        }
    } else {
        // A device-dependent bitmap has no memory to point to. GetPixelAddress then returns NULL,
        // and GetPixel and SetPixelRGB go through a DC.
        m_pBits = NULL;
        m_nPitch = 0;
    }
    return true;
}

// Takes over the handle: Destroy will delete it later. The old image is destroyed first, so
// hBitmap must not be the handle this object already holds. NULL leaves the present image as it
// is.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) noexcept {
    if (hBitmap == NULL) return;
    Destroy();
    // When GDI does not know the handle the object stays empty and the handle is not taken over.
    if (!UpdateInfo(hBitmap, eOrientation)) return;
    m_hBitmap = hBitmap;
    // Alpha is not deduced from the bitmap; Create sets the flag afterwards when it was asked for.
    m_bHasAlphaChannel = false;
    m_iTransparentColor = -1;
}

// Hands the bitmap to the caller, who must then delete it. Open GetDC calls are wound up first so
// that the bitmap is no longer selected into m_hDC; an HDC taken from GetDC earlier is invalid
// from then on.
HBITMAP CImage::Detach() noexcept {
    while (m_nDCRefCount > 0) ReleaseDC();
    HBITMAP h = m_hBitmap;
    m_hBitmap = NULL;
    m_pBits = NULL;
    m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
    m_bIsDIBSection = false;
    m_bHasAlphaChannel = false;
    m_iTransparentColor = -1;
    return h;
}

// Detach does the reset, so this also works on an empty image, where it finds no handle to delete.
void CImage::Destroy() noexcept {
    HBITMAP h = Detach();
    if (h) ::DeleteObject(h);
}

// Gives the byte that holds the pixel, without a range check. The multiplication by the bit depth
// comes before the division so that packed pixels work: x = 5 at 4 bits is bit 20, in byte 2. The
// ptrdiff_t casts keep a negative pitch signed and the product from overflowing an int.
void* CImage::GetPixelAddress(int x, int y) noexcept {
    if (m_pBits == NULL) return NULL;
    return (BYTE*)m_pBits + (ptrdiff_t)y * m_nPitch + ((ptrdiff_t)x * m_nBPP) / 8;
}

// Casting const away is harmless here, as the other overload changes no member.
const void* CImage::GetPixelAddress(int x, int y) const noexcept {
    return const_cast<CImage*>(this)->GetPixelAddress(x, y);
}

COLORREF CImage::GetPixel(int x, int y) const noexcept {
    // This check also covers the empty image, whose width is 0, so the code below always has a
    // bitmap.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return CLR_INVALID;
    if (m_pBits && (m_nBPP == 32 || m_nBPP == 24)) {
        const BYTE* p = (const BYTE*)GetPixelAddress(x, y);
        // 24-bit and 32-bit rows store blue first, hence the reversed order.
        return RGB(p[2], p[1], p[0]);
    }
    // GDI does the translation for the remaining formats, such as colour table indices, 16-bit
    // pixels and bitmaps without accessible memory.
    HDC hdc = GetDC();
    COLORREF c = ::GetPixel(hdc, x, y);
    ReleaseDC();
    return c;
}

void CImage::SetPixel(int x, int y, COLORREF color) noexcept {
    SetPixelRGB(x, y, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Follows the same two ways as GetPixel: straight into memory for 24 and 32 bits, otherwise
// through GDI, which picks the nearest colour the bitmap can hold. Coordinates outside the image
// are ignored.
void CImage::SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) noexcept {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    if (m_pBits && (m_nBPP == 32 || m_nBPP == 24)) {
        BYTE* p = (BYTE*)GetPixelAddress(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (m_nBPP == 32) p[3] = 0xFF;  // an opaque pixel
        return;
    }
    HDC hdc = GetDC();
    ::SetPixelV(hdc, x, y, RGB(r, g, b));
    ReleaseDC();
}

// Stores a colour table index without any colour matching, for sections of up to 8 bits. The
// leftmost pixel sits in the highest bits of its byte: at 4 bits x = 5 is bit 20, so byte 2 and
// shift 8 - 4 - 4 = 0, the low half.
void CImage::SetPixelIndexed(int x, int y, int iIndex) noexcept {
    if (m_pBits == NULL || m_nBPP > 8 || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    BYTE* p = (BYTE*)m_pBits + (ptrdiff_t)y * m_nPitch;
    int bit = x * m_nBPP;
    int shift = 8 - m_nBPP - (bit % 8);
    // The mask keeps the neighbouring pixels of the same byte and cuts off index bits that do not
    // fit: at 4 bits the index 0x1F is stored as 0xF.
    BYTE mask = (BYTE)(((1 << m_nBPP) - 1) << shift);
    p[bit / 8] = (BYTE)((p[bit / 8] & ~mask) | ((iIndex << shift) & mask));
}

int CImage::GetMaxColorTableEntries() const noexcept { return (m_bIsDIBSection && m_nBPP <= 8) ? (1 << m_nBPP) : 0; }

// GDI hands out a colour table only through a DC that has the section selected, which is what
// GetDC provides. prgbColors needs room for nColors entries.
void CImage::GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const noexcept {
    HDC hdc = GetDC();
    ::GetDIBColorTable(hdc, iFirstColor, nColors, prgbColors);
    ReleaseDC();
}

// Pixels hold indices, so this recolours the picture without changing a pixel. It also replaces
// the grey ramp that CreateEx puts in.
void CImage::SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors) noexcept {
    HDC hdc = GetDC();
    ::SetDIBColorTable(hdc, iFirstColor, nColors, prgbColors);
    ReleaseDC();
}

// Draw reads the value as a colour table index up to 8 bits per pixel and as a COLORREF above
// that; a negative value switches it off. The old value is returned so that a caller can put it
// back.
LONG CImage::SetTransparentColor(LONG iTransparentColor) noexcept {
    LONG old = m_iTransparentColor;
    m_iTransparentColor = iTransparentColor;
    return old;
}

// Counts its users and shares one memory DC among them, because the bitmap cannot be selected into
// a second one. That lets Draw or GetPixel run while a caller still holds the DC. Each successful
// call needs a ReleaseDC, and the count has no lock.
HDC CImage::GetDC() const noexcept {
    if (m_hBitmap == NULL) return NULL;
    if (m_nDCRefCount++ == 0) {
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hOldBitmap = (HBITMAP)::SelectObject(m_hDC, m_hBitmap);
    }
    return m_hDC;
}

void CImage::ReleaseDC() const noexcept {
    // GetDC on an empty image returns NULL without counting, yet callers such as GetColorTable
    // still release, so a surplus call must do nothing.
    if (m_nDCRefCount <= 0) return;
    // The last user puts the DC's first bitmap back before the DC is deleted, which leaves
    // m_hBitmap free to be selected or deleted.
    if (--m_nDCRefCount == 0) {
        ::SelectObject(m_hDC, m_hOldBitmap);
        ::DeleteDC(m_hDC);
        m_hDC = NULL;
        m_hOldBitmap = NULL;
    }
}

// The base of the other Draw overloads. It chooses one of three ways: per-pixel alpha when the
// image has it, else the transparent colour when one is set, else a plain stretched copy.
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight) const noexcept {
    if (m_hBitmap == NULL || hDestDC == NULL) return FALSE;
    HDC hSrc = GetDC();
    BOOL ok;
    if (m_bHasAlphaChannel && m_nBPP == 32) {
        // The constant alpha of 0xFF leaves the blending to the pixels alone. AC_SRC_ALPHA expects
        // colours already multiplied by their alpha, which is the form LoadFromGdiplus stores.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
        ok = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight, bf);
    } else if (m_iTransparentColor >= 0) {
        COLORREF key;
        // TransparentBlt wants a colour, but for these depths the member holds an index, so the
        // colour is looked up in the table of the selected section.
        if (m_nBPP <= 8) {
            RGBQUAD q = {0, 0, 0, 0};
            ::GetDIBColorTable(hSrc, (UINT)m_iTransparentColor, 1, &q);
            key = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        } else {
            key = (COLORREF)m_iTransparentColor;
        }
        ok = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight,
                              key);
    } else {
        ok = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight,
                          SRCCOPY);
    }
    ReleaseDC();
    return ok;
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const noexcept {
    // The right and bottom edges of a RECT lie outside it, so the plain difference is the size:
    // left 10 and right 30 give a width of 20.
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top,
                rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top);
}
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const noexcept {
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}
BOOL CImage::Draw(HDC hDestDC, const POINT& pointDest) const noexcept { return Draw(hDestDC, pointDest.x, pointDest.y); }
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const noexcept {
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}
BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const noexcept {
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
    if (m_hBitmap == NULL || hDestDC == NULL) return FALSE;
    // bSrcAlpha fades the whole image, 0 being invisible and 255 full strength. The pixels' own
    // alpha is applied on top of it only for a 32-bit image marked as having a channel; otherwise
    // the fourth byte is ignored.
    BLENDFUNCTION bf = {bBlendOp, 0, bSrcAlpha, (BYTE)(m_bHasAlphaChannel && m_nBPP == 32 ? AC_SRC_ALPHA : 0)};
    HDC hSrc = GetDC();
    BOOL ok = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight, bf);
    ReleaseDC();
    return ok;
}
BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
    return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, bSrcAlpha, bBlendOp);
}
BOOL CImage::AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
    return AlphaBlend(hDestDC, pointDest.x, pointDest.y, bSrcAlpha, bBlendOp);
}
BOOL CImage::AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha,
                        BYTE bBlendOp) const noexcept {
    return AlphaBlend(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                      rectSrc.bottom - rectSrc.top, bSrcAlpha, bBlendOp);
}

// Copies without scaling, so the one size applies to source and destination. Unlike Draw, it takes
// no notice of alpha or of the transparent colour.
BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    DWORD dwROP) const noexcept {
    if (m_hBitmap == NULL || hDestDC == NULL) return FALSE;
    HDC hSrc = GetDC();
    BOOL ok = ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, dwROP);
    ReleaseDC();
    return ok;
}
BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const noexcept {
    return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}
BOOL CImage::BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP) const noexcept {
    return BitBlt(hDestDC, pointDest.x, pointDest.y, dwROP);
}
BOOL CImage::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP) const noexcept {
    return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top,
                  pointSrc.x, pointSrc.y, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, DWORD dwROP) const noexcept {
    // How pixels are dropped or merged when shrinking follows the stretch mode of hDestDC, which
    // the caller may set beforehand.
    if (m_hBitmap == NULL || hDestDC == NULL) return FALSE;
    HDC hSrc = GetDC();
    BOOL ok = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight,
                           dwROP);
    ReleaseDC();
    return ok;
}
BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, DWORD dwROP) const noexcept {
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, dwROP);
}
BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP) const noexcept {
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, dwROP);
}
BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, DWORD dwROP) const noexcept {
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                      rectSrc.bottom - rectSrc.top, dwROP);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                            int nSrcWidth, int nSrcHeight, UINT crTransparent) const noexcept {
    if (m_hBitmap == NULL || hDestDC == NULL) return FALSE;
    // CLR_INVALID stands for no colour given: the image's own setting is used, or 0, which is
    // black, when none is set.
    if (crTransparent == CLR_INVALID) crTransparent = m_iTransparentColor >= 0 ? (UINT)m_iTransparentColor : 0;
    HDC hSrc = GetDC();
    BOOL ok = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc, nSrcWidth, nSrcHeight,
                               crTransparent);
    ReleaseDC();
    return ok;
}
BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                            UINT crTransparent) const noexcept {
    return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, crTransparent);
}

// ---- loading and saving --------------------------------------------------------------------------------
HRESULT CImage::LoadFromGdiplus(void* pBitmap) noexcept {
    // pBitmap must be a Gdiplus::Bitmap, which stays the caller's. Its pixels are copied into a
    // new 32-bit section of this object, whatever format the source has.
    Gdiplus::Bitmap* bmp = (Gdiplus::Bitmap*)pBitmap;
    // GDI+ constructors throw nothing and report failure through this status. As it is checked
    // before Create, an unreadable source leaves the present image in place.
    if (bmp->GetLastStatus() != Gdiplus::Ok) return E_FAIL;
    int w = (int)bmp->GetWidth(), h = (int)bmp->GetHeight();
    if (w <= 0 || h <= 0) return E_FAIL;
    bool alpha = Gdiplus::IsAlphaPixelFormat(bmp->GetPixelFormat()) != FALSE;
    if (!Create(w, h, 32, alpha ? createAlphaChannel : 0)) return E_OUTOFMEMORY;
    Gdiplus::BitmapData data;
    data.Width = (UINT)w;
    data.Height = (UINT)h;
    // With ImageLockModeUserInputBuf GDI+ converts straight into the memory given here, not into a
    // buffer of its own. Create made a bottom-up section, so the stride is negative and Scan0 is
    // the last row in memory, which lands each row in its place.
    data.Stride = m_nPitch;
    // PARGB is ARGB with the colours multiplied by alpha, the form that the AlphaBlend call in
    // Draw needs.
    data.PixelFormat = alpha ? PixelFormat32bppPARGB : PixelFormat32bppRGB;
    data.Scan0 = m_pBits;
    data.Reserved = 0;
    Gdiplus::Rect rc(0, 0, w, h);
    Gdiplus::Status st = bmp->LockBits(&rc, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                       data.PixelFormat, &data);
    if (st != Gdiplus::Ok) {
        // The section was already created, so it is dropped here and no half-filled image is left
        // behind.
        Destroy();
        return E_FAIL;
    }
    bmp->UnlockBits(&data);
    if (!alpha) {
        // Opaque images: make the unused byte 0xFF so that any later blending sees them opaque.
        for (int y = 0; y < h; ++y) {
            BYTE* row = (BYTE*)GetPixelAddress(0, y);
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 0xFF;
        }
    }
    return S_OK;
}

HRESULT CImage::Load(LPCTSTR pszFileName) noexcept {
    if (pszFileName == NULL) return E_INVALIDARG;
    if (!EnsureGdiplus()) return E_FAIL;
    // EnsureGdiplus has to succeed before this object is built, as GDI+ objects cannot be used
    // until the library is started.
    Gdiplus::Bitmap bmp(pszFileName);
    if (bmp.GetLastStatus() != Gdiplus::Ok) {
        // GDI+ gives one general failure for many causes, so the file system is asked whether the
        // file is there at all; an existing file that cannot be decoded yields E_FAIL.
        DWORD attrs = ::GetFileAttributes(pszFileName);
        return attrs == INVALID_FILE_ATTRIBUTES ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : E_FAIL;
    }
    return LoadFromGdiplus(&bmp);
}

HRESULT CImage::Load(IStream* pStream) noexcept {
    if (pStream == NULL) return E_INVALIDARG;
    if (!EnsureGdiplus()) return E_FAIL;
    Gdiplus::Bitmap bmp(pStream);
    return LoadFromGdiplus(&bmp);
}

void CImage::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName) noexcept {
    // LR_CREATEDIBSECTION gives a section with memory that can be reached, in the resource's own
    // colour depth. When the resource is not found the present image stays and the caller is not
    // told.
    HBITMAP h = (HBITMAP)::LoadImage(hInstance, pszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (h) Attach(h);
}

void CImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource) noexcept {
    LoadFromResource(hInstance, MAKEINTRESOURCE(nIDResource));
}

HRESULT CImage::SaveToGdiplus(void* pTarget, bool bStream, REFGUID guidFileType, LPCTSTR pszFileName) const noexcept {
    // pTarget is an IStream when bStream is set and a wide file name otherwise. pszFileName only
    // helps EncoderFor to choose a format and may be NULL.
    if (m_hBitmap == NULL) return E_FAIL;
    if (!EnsureGdiplus()) return E_FAIL;
    CLSID clsid;
    if (!EncoderFor(guidFileType, pszFileName, &clsid)) return E_FAIL;
    Gdiplus::Bitmap* bmp = NULL;
    // The Bitmap made here only refers to m_pBits, with the signed pitch giving the row order, so
    // nothing is copied. The section must stay alive until bmp is deleted, which happens before
    // this method returns.
    if (m_pBits && m_nBPP == 32) {
        bmp = new Gdiplus::Bitmap(m_nWidth, m_nHeight, m_nPitch,
                                  m_bHasAlphaChannel ? PixelFormat32bppPARGB : PixelFormat32bppRGB, (BYTE*)m_pBits);
    } else if (m_pBits && m_nBPP == 24) {
        bmp = new Gdiplus::Bitmap(m_nWidth, m_nHeight, m_nPitch, PixelFormat24bppRGB, (BYTE*)m_pBits);
    } else {
        // The remaining depths and bitmaps without accessible memory are handed to GDI+ by handle.
        bmp = Gdiplus::Bitmap::FromHBITMAP(m_hBitmap, NULL);
    }
    if (bmp == NULL) return E_OUTOFMEMORY;
    Gdiplus::Status st = bmp->GetLastStatus();
    if (st == Gdiplus::Ok) {
        st = bStream ? bmp->Save((IStream*)pTarget, &clsid, NULL) : bmp->Save((const WCHAR*)pTarget, &clsid, NULL);
    }
    delete bmp;
    return st == Gdiplus::Ok ? S_OK : E_FAIL;
}

HRESULT CImage::Save(LPCTSTR pszFileName, REFGUID guidFileType) const noexcept {
    if (pszFileName == NULL) return E_INVALIDARG;
    // The name is passed twice, as the target and as the source of the extension: with GUID_NULL a
    // name ending in .bmp selects the BMP encoder.
    return SaveToGdiplus((void*)pszFileName, false, guidFileType, pszFileName);
}

HRESULT CImage::Save(IStream* pStream, REFGUID guidFileType) const noexcept {
    if (pStream == NULL) return E_INVALIDARG;
    // A stream has no extension to go by, so GUID_NULL leads to PNG.
    return SaveToGdiplus(pStream, true, guidFileType, NULL);
}

}  // namespace ATL
