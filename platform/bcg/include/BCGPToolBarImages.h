#pragma once
// Image strips of toolbars and buttons: one row of equally sized 32-bit images with alpha, loaded from
// PNG or bitmap resources found through the MFC resource chain, or from files.
#include "BCGPVisualManager.h"

// PNG decoding into a 32-bit DIB section (premultiplied alpha), attached to the CBitmap.
class CPngImage : public CBitmap {
public:
    CPngImage() = default;
    // From a resource of type m_strPngResType; hinstRes NULL: the module MFC finds for the id.
    BOOL Load(UINT uiResID, HINSTANCE hinstRes = NULL);
    BOOL Load(LPCTSTR lpszResourceName, HINSTANCE hinstRes = NULL);
    // Raster pictures the imaging component reads (PNG, JPEG, BMP, GIF, TIFF); icon and cursor files are refused.
    BOOL LoadFromFile(LPCTSTR lpszPath);
    BOOL LoadFromBuffer(LPBYTE lpBuffer, UINT uiSize);

    // The resource type under which PNG images are stored: "PNG".
    static CString m_strPngResType;
};

class CBCGPPngImage : public CPngImage {
public:
    CBCGPPngImage() = default;
};

// Decodes PNG (or any format the platform's codecs read) bytes into a 32-bit premultiplied DIB section.
HBITMAP BCGPDecodeImage(const void* pData, UINT uiSize);

// Kept by PrepareDrawImage for a series of Draw calls; released by EndDrawImage.
class CBCGPDrawState {
public:
    CBCGPDrawState() = default;
    HDC hdcImages = NULL;
    HGDIOBJ hbmOld = NULL;
    CSize sizeDest = CSize(0, 0);
    BOOL bFadeInactive = FALSE;
};

class CBCGPToolBarImages : public CObject {
public:
    CBCGPToolBarImages();
    virtual ~CBCGPToolBarImages();
    CBCGPToolBarImages(const CBCGPToolBarImages&) = delete;
    CBCGPToolBarImages& operator=(const CBCGPToolBarImages&) = delete;

    BOOL IsValid() const { return m_hbmImageWell != NULL; }
    int GetCount() const { return m_iCount; }
    // The size of one image (bDest: the size it is drawn at, after SetImageSize/SmoothResize).
    CSize GetImageSize(BOOL bDest = FALSE) const { UNUSED(bDest); return m_sizeImage; }
    // Sets the size of one image; a strip loaded later is cut into images of that width.
    // bUpdateCount: an already loaded strip is counted again with the new width.
    void SetImageSize(SIZE sizeImage, BOOL bUpdateCount = FALSE);

    // Loads a strip from a PNG resource (type "PNG") or else a bitmap resource with the id. hinstRes NULL:
    // the module found by AfxFindResourceHandle. bAdd: the images are appended to the present ones.
    BOOL Load(UINT uiResID, HINSTANCE hinstRes = NULL, BOOL bAdd = FALSE);
    // Loads a strip from a PNG or BMP file.
    BOOL Load(LPCTSTR lpszFileName, DWORD nMaxFileSize = 819200);
    void Clear();

    // Appends the images of a bitmap (a strip of one or more images of the current height); the first
    // image size is taken from the bitmap when none is set. Returns the index of the first one, -1 on error.
    int AddImage(HBITMAP hbmp, BOOL bSetBitPerPixel = FALSE);
    // Appends image nIndex of another strip (scaled to this strip's size when they differ).
    int AddImage(const CBCGPToolBarImages& imageList, int nIndex);
    int AddIcon(HICON hIcon, BOOL bAlphaBlend = TRUE);
    // Replaces image nIndex.
    BOOL UpdateImage(int nIndex, HBITMAP hbmp);
    BOOL DeleteImage(int nIndex);

    // Makes imageList an independent copy of this strip.
    BOOL CopyTo(CBCGPToolBarImages& imageList) const;
    // Resizes every image by the factor with area-averaging; the image size changes accordingly.
    BOOL SmoothResize(double dblImageScale);
    // Re-tones the images: pixels in clrBase take clrTone, lighter pixels keep their distance to white.
    // bClampHue: the pixels' own hue is kept and only their lightness changes.
    void AdaptColors(COLORREF clrBase, COLORREF clrTone, BOOL bClampHue = TRUE);
    // Grey copies for disabled buttons are made on the fly; this turns the whole strip grey.
    void ConvertToGrayScale(double dblLumRatio = 1.0);

    // A new icon (the caller destroys it) or bitmap (a 32-bit DIB section with premultiplied alpha; the
    // caller deletes it) of one image; NULL for an invalid index.
    HICON ExtractIcon(int nIndex);
    HBITMAP ExtractBitmap(int nIndex);

    // Draws image iImageIndex with its alpha at (x, y) in the destination size; bDisabled draws it grey and
    // faded, bInactive faded, alphaSrc adds an overall opacity.
    BOOL Draw(CDC* pDC, int x, int y, int iImageIndex, BOOL bHilite = FALSE, BOOL bDisabled = FALSE,
              BOOL bIndeterminate = FALSE, BOOL bShadow = FALSE, BOOL bInactive = FALSE, BYTE alphaSrc = 255);
    // Draws image iImageIndex centred in rect.
    BOOL DrawEx(CDC* pDC, CRect rect, int iImageIndex, BOOL bDisabled = FALSE, BYTE alphaSrc = 255);
    // Keeps a memory DC with the strip selected for a series of Draw calls (sizeImageDest: the size the
    // images are drawn at; 0 = their own).
    BOOL PrepareDrawImage(CBCGPDrawState& ds, CSize sizeImageDest = CSize(0, 0), BOOL bFadeInactive = FALSE);
    void EndDrawImage(CBCGPDrawState& ds);

    HBITMAP GetImageWell() const { return m_hbmImageWell; }
    int GetBitsPerPixel() const { return 32; }
    // Pixels of this colour in bitmaps without alpha become transparent (default RGB(192, 192, 192)).
    void SetTransparentColor(COLORREF clrTransparent) { m_clrTransparent = clrTransparent; }
    COLORREF GetTransparentColor() const { return m_clrTransparent; }
    // Pixel access for tests and tools: 0xAARRGGBB, premultiplied.
    DWORD GetPixel(int nImage, int x, int y) const;

private:
    BOOL AppendWell(HBITMAP hbm32, int nWidth, int nHeight);
    void UpdateCount();
    DWORD* Bits() const;
    int WellWidth() const;
    int WellHeight() const;

    HBITMAP m_hbmImageWell;   // top-down 32-bit DIB section, images side by side
    CSize m_sizeImage;
    int m_iCount;
    COLORREF m_clrTransparent;
    CBCGPDrawState* m_pPrepared;
};

// The toolkit's standard small glyphs (arrows, close, check ...), drawn as vectors.
class CBCGPMenuImages {
public:
    enum IMAGES_IDS {
        IdArrowDown = 0, IdArrowRight = 1, IdCheck = 2, IdMinimize = 3, IdRestore = 4, IdClose = 5,
        IdMaximize = 6, IdArrowUp = 7, IdArrowShowAll = 8, IdArrowLeft = 9, IdCloseSmall = 10,
        IdMoreButtons = 11, IdRadio = 12, IdArrowDownLarge = 13, IdArrowLeftLarge = 14, IdPinHorz = 15,
        IdPinVert = 16, IdArrowRightLarge = 17, IdArrowFirst = 18, IdArrowLast = 19, IdArrowRightTab3d = 20,
        IdArrowLeftTab3d = 21, IdArrowRightDsbldTab3d = 22, IdArrowLeftDsbldTab3d = 23, IdArrowUpLarge = 24,
        IdArrowPageLeft = 25, IdArrowPageRight = 26, IdArrowBack = 27, IdArrowForward = 28, IdMagnifier = 29,
        IdCount
    };
    enum IMAGE_STATE {
        ImageBlack = 0, ImageGray = 1, ImageDkGray = 2, ImageWhite = 3, ImageBlack2 = 4,
        ImageTheme = 5,   // the visual manager's text colour
        ImageLtGray = 6
    };
    static CSize Size() { return CSize(9, 9); }
    static void Draw(CDC* pDC, IMAGES_IDS id, const CRect& rectImage, IMAGE_STATE state = ImageBlack,
                     CSize sizeImage = CSize(0, 0));
    static void Draw(CDC* pDC, IMAGES_IDS id, const CPoint& ptImage, IMAGE_STATE state = ImageBlack,
                     CSize sizeImage = CSize(0, 0));
    static COLORREF GetStateColor(IMAGE_STATE state);
};
