/*
 * Declares a wrapper around one GDI bitmap that keeps its handle, pixel pointer and dimensions
 * side by side, so the simple getters answer without calling GDI. An image comes in through
 * Create, Attach or one of the loaders, is drawn or edited, and leaves through Save, Detach or
 * Destroy. Nothing here throws: failures come back as BOOL or HRESULT where the method returns
 * one. The drawing methods are const, and the memory DC they may need sits in mutable members
 * shared by the whole object.
 */
#pragma once
// ATL's CImage: a DIB section (32 bits with an alpha channel when asked) with drawing, loading and saving.
// Images with alpha hold premultiplied colour, as AlphaBlend expects.
#include <afx.h>

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
#endif

namespace ATL {

class CImage {
public:
    enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };
    // A bit for the dwFlags argument of Create and CreateEx. It shares the value 0x01 with
    // excludeGIF, which belongs to a separate set of flags.
    static const DWORD createAlphaChannel = 0x01;
    // The exclude values are single bits that can be combined with OR.
    static const DWORD excludeGIF = 0x01;
    static const DWORD excludeBMP = 0x02;
    static const DWORD excludeEMF = 0x04;
    static const DWORD excludeWMF = 0x08;
    static const DWORD excludeJPEG = 0x10;
    static const DWORD excludePNG = 0x20;
    static const DWORD excludeTIFF = 0x40;
    static const DWORD excludeIcon = 0x80;
    static const DWORD excludeOther = 0x80000000;
    static const DWORD excludeDefaultLoad = 0;
    // Icons, EMF and WMF are left out by default, which makes the mask 0x80 | 0x04 | 0x08 = 0x8C.
    static const DWORD excludeDefaultSave = excludeIcon | excludeEMF | excludeWMF;
    // The OR of all the exclude bits above: 0x01 to 0x80 add up to 0xFF, and excludeOther supplies
    // the top bit.
    static const DWORD excludeValid = 0x800000FF;

    CImage() noexcept;
    ~CImage() noexcept;
    // A copy would share one bitmap handle and one memory DC between two objects, so the compiler
    // refuses it.
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Hands out the handle without giving it up. Use Detach to take the bitmap out of the object.
    operator HBITMAP() const noexcept { return m_hBitmap; }
    bool IsNull() const noexcept { return m_hBitmap == NULL; }
    bool IsDIBSection() const noexcept { return m_bIsDIBSection; }
    static BOOL IsTransparencySupported() noexcept { return TRUE; }

    BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0) noexcept;
    BOOL CreateEx(int nWidth, int nHeight, int nBPP, DWORD eCompression, const DWORD* pdwBitmasks = NULL,
                  DWORD dwFlags = 0) noexcept;
    void Destroy() noexcept;
    void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT) noexcept;
    HBITMAP Detach() noexcept;

    int GetWidth() const noexcept { return m_nWidth; }
    int GetHeight() const noexcept { return m_nHeight; }
    int GetBPP() const noexcept { return m_nBPP; }
    // Step from row to row with this value and not with width times pixel size, because DIB rows
    // are padded to four bytes: three pixels of 24 bits take 9 bytes but fill 12.
    int GetPitch() const noexcept { return m_nPitch; }
    // GDI may batch its drawing, so call GdiFlush before touching the bits of a DIB section that
    // was just drawn on.
    void* GetBits() noexcept { return m_pBits; }
    const void* GetBits() const noexcept { return m_pBits; }
    void* GetPixelAddress(int x, int y) noexcept;
    const void* GetPixelAddress(int x, int y) const noexcept;
    COLORREF GetPixel(int x, int y) const noexcept;
    void SetPixel(int x, int y, COLORREF color) noexcept;
    void SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) noexcept;
    void SetPixelIndexed(int x, int y, int iIndex) noexcept;
    int GetMaxColorTableEntries() const noexcept;
    void GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const noexcept;
    void SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors) noexcept;
    LONG GetTransparentColor() const noexcept { return m_iTransparentColor; }
    LONG SetTransparentColor(LONG iTransparentColor) noexcept;
    // Whether Draw blends with the alpha channel (a 32-bit image made with createAlphaChannel or loaded with alpha).
    void SetHasAlphaChannel(bool bHasAlphaChannel) noexcept { m_bHasAlphaChannel = bHasAlphaChannel; }
    // The flag is separate from the bit depth, so a 32-bit image can have it off.
    bool HasAlphaChannel() const noexcept { return m_bHasAlphaChannel; }

    // A memory DC with the bitmap selected; calls nest, each GetDC needs a ReleaseDC.
    HDC GetDC() const noexcept;
    // Const like GetDC, which works because the DC members are mutable.
    void ReleaseDC() const noexcept;

    // The destination and source are given as position and size, not as right and bottom edges.
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
              int nSrcHeight) const noexcept;
    BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const noexcept;
    BOOL Draw(HDC hDestDC, int xDest, int yDest) const noexcept;
    BOOL Draw(HDC hDestDC, const POINT& pointDest) const noexcept;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const noexcept;
    BOOL Draw(HDC hDestDC, const RECT& rectDest) const noexcept;

    // With bSrcAlpha at 0xff the alpha of the pixels decides alone, and lower values fade the
    // whole image as well. Premultiplied means that pure red at alpha 128 is stored as red 128,
    // not 255.
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xff, BYTE bBlendOp = AC_SRC_OVER) const noexcept;
    BOOL AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha = 0xff, BYTE bBlendOp = AC_SRC_OVER) const noexcept;
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha = 0xff, BYTE bBlendOp = AC_SRC_OVER) const noexcept;
    BOOL AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha = 0xff,
                    BYTE bBlendOp = AC_SRC_OVER) const noexcept;
    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY) const noexcept;
    BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY) const noexcept;
    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                DWORD dwROP = SRCCOPY) const noexcept;
    BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP = SRCCOPY) const noexcept;
    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                    DWORD dwROP = SRCCOPY) const noexcept;
    BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP = SRCCOPY) const noexcept;
    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwROP = SRCCOPY) const noexcept;
    BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, DWORD dwROP = SRCCOPY) const noexcept;
    // CLR_INVALID has all bits set and is no RGB colour, so the default can be told from a colour
    // the caller passes.
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                        UINT crTransparent = CLR_INVALID) const noexcept;
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT crTransparent = CLR_INVALID) const noexcept;

    // Loading and saving through GDI+ (BMP, PNG, JPEG, GIF, TIFF). Results are HRESULTs.
    HRESULT Load(LPCTSTR pszFileName) noexcept;
    HRESULT Load(IStream* pStream) noexcept;
    // There is no result to test, so a caller has to look at the object afterwards, for example
    // with IsNull.
    void LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName) noexcept;
    void LoadFromResource(HINSTANCE hInstance, UINT nIDResource) noexcept;
    // guidFileType: one of the Gdiplus::ImageFormat* GUIDs; GUID_NULL picks by the file's extension (PNG otherwise).
    HRESULT Save(LPCTSTR pszFileName, REFGUID guidFileType = GUID_NULL) const noexcept;
    // A stream has no file extension to choose a format from, so the format has no default here.
    HRESULT Save(IStream* pStream, REFGUID guidFileType) const noexcept;

private:
    bool UpdateInfo(HBITMAP hBitmap, DIBOrientation eOrientation) noexcept;
    // The void pointer keeps GDI+ types out of this header, so those who include it need no GDI+
    // headers.
    HRESULT LoadFromGdiplus(void* pGdiplusBitmap) noexcept;
    HRESULT SaveToGdiplus(void* pTarget, bool bStream, REFGUID guidFileType, LPCTSTR pszFileName) const noexcept;

    // The getters read the fields below and not the bitmap, so they must be updated together
    // whenever this handle changes.
    HBITMAP m_hBitmap;
    void* m_pBits;
    int m_nWidth;
    int m_nHeight;
    int m_nPitch;
    int m_nBPP;
    bool m_bIsDIBSection;
    bool m_bHasAlphaChannel;
    LONG m_iTransparentColor;
    // Mutable so that const methods can create and drop the DC. Const therefore does not mean that
    // two threads may use one image at the same time.
    mutable HDC m_hDC;
    // Counts the nested GetDC calls that still await their ReleaseDC.
    mutable int m_nDCRefCount;
    // GDI wants the DC's first bitmap selected back before the DC is deleted, and a bitmap can be
    // selected into just one DC at a time.
    mutable HBITMAP m_hOldBitmap;
};

}  // namespace ATL

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
using namespace ATL;
#endif
