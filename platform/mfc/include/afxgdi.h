/*
 * Wraps GDI handles in C++ objects: CGdiObject holds one drawing-object handle, its subclasses add
 * typed creation and queries, and CDC draws with them. An object is usually built empty, given a
 * handle by a Create, Load or Attach call, then passed to CDC::SelectObject, which returns the
 * previous selection so the caller can put it back. CDC sends drawing to one handle and reads most
 * attributes from another, so output can go to one device while text and mapping follow a second.
 * Inline methods pass straight to the Win32 function of the same name, and the paint, client and
 * window classes tie a DC to a window for a C++ scope.
 */
#pragma once
// GDI wrappers: objects (pen, brush, font, bitmap, region, palette) and device contexts.
#include <afx.h>

// Declared ahead because the classes refer to each other by pointer: CBrush takes a CBitmap, and
// CBitmap and CFont take a CDC. CDC itself comes after the drawing objects, since its inline
// bodies call their methods and need the full types.
class CWnd;
class CDC;
class CBitmap;
class CPen;
class CBrush;
class CFont;
class CRgn;
class CPalette;

// Base of the drawing objects. It alone stores the handle; the subclasses add no data, only typed
// access, so a CGdiObject pointer can stand for any of them.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    // Null until a handle is created or attached. Writing it directly changes neither
    // m_pPermanentMap nor the GDI object, so go through Attach and Detach to keep the wrapper and
    // its map in step.
    HGDIOBJ m_hObject;
    // The thread's permanent map this object went into (null when in none), so it leaves it from any thread.
    void* m_pPermanentMap = nullptr;
    // The test on this makes a null wrapper pointer yield a null handle, so optional objects can
    // go to Win32 calls without a check at each caller. The typed operators in the subclasses
    // follow the same rule.
    operator HGDIOBJ() const { return AfxIsNullThis(this) ? NULL : m_hObject; }
    HGDIOBJ GetSafeHandle() const { return AfxIsNullThis(this) ? NULL : m_hObject; }

    // A wrapper for a handle owned elsewhere: the permanent one when there is one, else a temporary
    // that stays valid on this thread until the temporary objects are cleared.
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    // Do not keep a pointer from FromHandle past this call unless it is known to be a permanent
    // wrapper; keep the handle instead and look it up again.
    static void PASCAL DeleteTempMap();
    // Attach puts an existing handle under this wrapper. Detach gives the handle back without
    // deleting it, so the caller must then see to its deletion.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();

    CGdiObject() : m_hObject(NULL) {}
    // The subclasses have empty destructors, so any cleanup of the handle rests here. It is
    // virtual so that deleting through a CGdiObject pointer runs the full chain.
    virtual ~CGdiObject();
    // Select the object out of every DC first: GDI objects must not be deleted while they are
    // still selected.
    BOOL DeleteObject();

    // Returns the number of bytes stored, or 0 on failure. With a null buffer GDI answers the size
    // needed, which is how to size a buffer for variable-length data.
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    // Stock objects belong to the system and need no deletion; nIndex is one of the GetStockObject
    // constants.
    BOOL CreateStockObject(int nIndex);
    // Matters for palettes: the next RealizePalette maps the colors afresh. On a brush the call
    // has no effect.
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
    // Compares handles, not looks: two pens created with the same style, width and color differ,
    // while two empty wrappers are equal.
    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    // Same lookup and lifetime rules as the base version, with the pointer already typed. Each
    // subclass hides the base method this way.
    static CPen* PASCAL FromHandle(HPEN hPen);
    CPen() {}
    // A constructor returns no result. Where failure must be handled, use the default constructor
    // and test what CreatePen returns.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    // With PS_USERSTYLE, lpStyle holds nStyleCount alternating dash and gap lengths. Other styles
    // need the defaults, a count of 0 and a null array.
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL);
    virtual ~CPen() {}
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = NULL);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    operator HPEN() const { return (HPEN)(AfxIsNullThis(this) ? NULL : m_hObject); }
    // Suits pens described by a LOGPEN. A pen made from a LOGBRUSH is an extended pen, whose
    // description GetExtLogPen reads.
    int GetLogPen(LOGPEN* pLogPen) { return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen); }
    int GetExtLogPen(EXTLOGPEN* pLogPen) { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pLogPen); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);
    CBrush() {}
    // Explicit because COLORREF is a plain integer type; otherwise any number passed where a brush
    // is expected would quietly create one.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(CBitmap* pBitmap);
    virtual ~CBrush() {}
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // A packed DIB is a BITMAPINFO with the pixel data directly after its color table. nUsage
    // tells whether that table holds RGB values or palette indices.
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage);
    BOOL CreateSysColorBrush(int nIndex);
    operator HBRUSH() const { return (HBRUSH)(AfxIsNullThis(this) ? NULL : m_hObject); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont);
    CFont() {}
    virtual ~CFont() {}
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // A positive nHeight asks for a cell height, a negative one for a character height, and 0 for
    // the default size. The arguments match the LOGFONT fields that CreateFontIndirect takes in
    // one struct.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // Height in tenths of a point for the given DC (the screen when null).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    // Here lfHeight is in tenths of a point, not logical units. For example, 120 means 12 points,
    // which on a 96 dpi device is 120 * 96 / 720 = 16 pixels.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);
    operator HFONT() const { return (HFONT)(AfxIsNullThis(this) ? NULL : m_hObject); }
    int GetLogFont(LOGFONT* pLogFont) { return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);
    CBitmap() {}
    virtual ~CBitmap() {}
    // Loads a bitmap resource found along the module chain.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    // Takes the number of a predefined system bitmap (the OBM_ constants), not a resource of the
    // program.
    BOOL LoadOEMBitmap(UINT nIDBitmap);
    // lpColorMap lists nMapSize from/to color pairs that are replaced while loading. With no map,
    // the standard button grays are changed to the current system colors.
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0, LPCOLORMAP lpColorMap = NULL, int nMapSize = 0);
    // Rows in lpBits must be padded to 16 bits: a monochrome row of 17 pixels takes 4 bytes, not
    // 3. With null bits the contents start undefined.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    // The color format comes from pDC. A new memory DC holds a 1x1 monochrome bitmap, so passing
    // one gives a monochrome result; pass the window or paint DC instead.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    operator HBITMAP() const { return (HBITMAP)(AfxIsNullThis(this) ? NULL : m_hObject); }
    int GetBitmap(BITMAP* pBitMap) { return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap); }
    // dwCount is in bytes, and the result is the number of bytes copied, 0 on failure.
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) { return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const { return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)dwCount, lpBits); }
    // Stores a preferred size in units of 0.1 mm for the program's own use. It changes neither the
    // pixel size nor how GDI draws the bitmap.
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* PASCAL FromHandle(HPALETTE hPalette);
    CPalette() {}
    virtual ~CPalette() {}
    // LOGPALETTE declares one entry but is variable in length: palNumEntries entries must follow
    // the header in memory.
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
    BOOL CreateHalftonePalette(CDC* pDC);
    operator HPALETTE() const { return (HPALETTE)(AfxIsNullThis(this) ? NULL : m_hObject); }
    int GetEntryCount();
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const;
    // A palette already realized does not show the change until RealizePalette is called again.
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors);
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn);
    CRgn() {}
    virtual ~CRgn() {}
    operator HRGN() const { return (HRGN)(AfxIsNullThis(this) ? NULL : m_hObject); }
    // The right and bottom edges are outside the region: for (0, 0, 10, 10), point (9, 9) is in
    // and (10, 10) is not.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);
    // lpPolyCounts gives the number of points of each of the nCount polygons, stored one after
    // another in lpPoints. Counts {3, 4} with nCount 2 need 7 points.
    BOOL CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode);
    // x3 and y3 are the width and height of the ellipse that rounds the corners, not a third
    // point.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    // The DC must hold a finished, closed path, so call EndPath first. Converting the path removes
    // it from the DC.
    BOOL CreateFromPath(CDC* pDC);
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData);
    // Reshapes the region already held and creates none, so m_hObject must be a valid region. This
    // is cheaper than deleting and creating again.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT lpRect) { ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // This object is the destination and must already hold a region, which is overwritten. The
    // result is the kind of region (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR, not a BOOL;
    // an empty result is not a failure.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    int OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
    // The arguments are in the reverse order of the Win32 call. Call once with a null buffer to
    // learn the byte count, then again with a buffer of that size.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const {
        return (int)::GetRegionData((HRGN)m_hObject, (DWORD)nCount, lpRgnData); }
};

// ---- device contexts -------------------------------------------------------------------------------------
// Output goes to m_hDC; attributes are read from m_hAttribDC and set on both.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    // Often equal to m_hAttribDC. When they differ, drawing lands here while fonts, mapping and
    // device metrics are answered by the other handle.
    HDC m_hDC;
    // Queries that use it need it set even if m_hDC is valid, so code that replaces one handle
    // must decide what the other should be.
    HDC m_hAttribDC;
    // The thread's permanent map this object went into (null when in none), so it leaves it from any thread.
    void* m_pPermanentMap = nullptr;
    operator HDC() const { return AfxIsNullThis(this) ? NULL : m_hDC; }
    HDC GetSafeHdc() const { return AfxIsNullThis(this) ? NULL : m_hDC; }
    // A memory or printer DC has no window, so expect null for those.
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    virtual HDC Detach();

    // These four control the two handles separately, and are virtual so a derived DC can redirect
    // output or take its attributes from another device.
    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    BOOL IsPrinting() const { return m_bPrinting; }

    CDC();
    virtual ~CDC();

    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    // An information context answers queries such as GetDeviceCaps without the cost of a full DC,
    // but cannot be drawn on.
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    // A null pDC means compatible with the screen. The new memory DC holds only a 1x1 monochrome
    // bitmap, so select a real bitmap before drawing.
    BOOL CreateCompatibleDC(CDC* pDC);
    // For DCs made by the Create calls. A window's DC must be released instead, which the window
    // DC classes below do in their destructors.
    BOOL DeleteDC();

    // Returns the saved level, 0 on failure. Give it to RestoreDC, or pass -1 for the latest save;
    // restoring an older level also discards those saved after it.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
    UINT SetBoundsRect(LPCRECT lpRectBounds, UINT flags) { return ::SetBoundsRect(m_hDC, lpRectBounds, flags); }
    UINT GetBoundsRect(LPRECT lpRectBounds, UINT flags) { return ::GetBoundsRect(m_hAttribDC, lpRectBounds, flags); }
    // For changing paper or orientation inside a print job; call it between pages, not between
    // StartPage and EndPage.
    BOOL ResetDC(const DEVMODE* lpDevMode);

    // Drawing tools.
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    // lpfn is called once for each pen or brush the device offers, as nObjectType selects, and
    // stops the listing by returning 0.
    int EnumObjects(int nObjectType, int (CALLBACK* lpfn)(LPVOID, LPARAM), LPARAM lpData);

    CGdiObject* SelectStockObject(int nIndex);
    // Returns the pen that was selected before. Keep it and select it back before the new pen is
    // deleted; the brush, font and bitmap overloads work the same way.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    // Bitmaps go only into memory DCs, and one bitmap can be selected into only one DC at a time.
    CBitmap* SelectObject(CBitmap* pBitmap);
    // Returns the kind of region, not the previous one. GDI copies the region, so pRgn may be
    // deleted or reused straight away.
    int SelectObject(CRgn* pRgn);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);

    COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }
    // Follow with RealizePalette, which maps the selected palette to the device; selecting alone
    // does not change the colors shown.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    void UpdateColors() { ::UpdateColors(m_hDC); }

    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CPalette* GetCurrentPalette() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Attributes.
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    // Attribute setters are not inline because the value must reach both handles, or the getters
    // above could answer something other than what is drawn.
    virtual COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    int SetPolyFillMode(int nPolyFillMode);
    int SetROP2(int nDrawMode);
    int SetStretchBltMode(int nStretchMode);
    virtual COLORREF SetTextColor(COLORREF crColor);
    DWORD GetLayout() const { return ::GetLayout(m_hDC); }
    virtual DWORD SetLayout(DWORD dwLayout);

    // Mapping.
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    CPoint GetViewportOrg() const;
    virtual int SetMapMode(int nMapMode);
    // The POINT overload calls this virtual one, so one override covers both. An override in a
    // derived class hides the other overload there unless a using declaration brings it back.
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    // Extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC. In MM_ISOTROPIC set the window
    // extent first, because GDI adjusts the viewport extent to keep both axes equal.
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    // Multiplies, then divides: an x extent of 200 with 3 and 4 becomes 150. The denominators must
    // not be 0.
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    // The window origin is the logical point that maps to the viewport origin. In MM_TEXT with
    // window origin 100 and viewport origin 10, logical x 130 lands on device x 130 - 100 + 10 =
    // 40.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
    // Treats the rectangle as two points, left/top and right/bottom. In mapping modes where y
    // grows upward, top ends up greater than bottom, so normalize it before testing or
    // intersecting.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    // Converts an extent rather than a position, so the origins that shift a point play no part.
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    void LPtoDP(LPSIZE lpSize) const;
    // HIMETRIC units are 0.01 mm, 2540 to the inch, so 96 pixels on a 96 dpi device become 2540.
    void DPtoHIMETRIC(LPSIZE lpSize) const;
    void LPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoDP(LPSIZE lpSize) const;
    void HIMETRICtoLP(LPSIZE lpSize) const;

    // Regions and clipping.
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle()); }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
        return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight); }
    BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // The box is in logical units, and the result is the kind of region: NULLREGION means nothing
    // would be visible.
    virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
    // A null region removes the clipping. GDI works on a copy, so the region passed can be deleted
    // at once.
    int SelectClipRgn(CRgn* pRgn);
    // Combines with the current clipping by nMode; a null region is allowed only with RGN_COPY,
    // where it removes the clipping.
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // Leaves the window's invalid area out of the clipping, so nothing is drawn where the next
    // paint will draw anyway.
    int ExcludeUpdateRgn(CWnd* pWnd);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

    // Lines and shapes.
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Draws from the current position up to, but not including, the end point, then moves the
    // position there.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
        return ::Arc(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    // Needs one start point plus three for each curve, so two joined curves take 7 points. Like
    // Polyline, it neither uses nor moves the current position; PolylineTo does both.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, (DWORD)nCount); }
    BOOL PolylineTo(const POINT* lpPoints, int nCount) { return ::PolylineTo(m_hDC, lpPoints, (DWORD)nCount); }

    // The right column and bottom row are not filled, so rectangles that share an edge do not
    // overlap.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = NULL);
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL);
    // An nTextLen of 0 means the text is null-terminated and its length is found for the caller.
    // bPrefixText makes an ampersand underline the next character.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText = TRUE,
                   int nTextLen = 0, HBRUSH hBrush = NULL);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    // Drawn by XOR, so a second call with the same rectangle erases it. Keep the calls in pairs.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount); }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect) { return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
    BOOL RoundRect(LPCRECT lpRect, POINT point) {
        return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y); }

    // Bitmaps.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
    // A null pSrcDC gives a null source handle, which is valid only for raster operations that use
    // no source.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop); }
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop); }
    // When the blend uses per-pixel alpha, the source colors must already be multiplied by it: a
    // channel of 200 at alpha 128 is stored as 200 * 128 / 255, about 100.
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent);
    // pMesh is untyped because dwMode decides its contents: GRADIENT_TRIANGLE entries or
    // GRADIENT_RECT entries, each holding indices into pVertices.
    BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode);
    // Reads the output handle, since pixels exist only there. A point outside the clipping region
    // gives CLR_INVALID.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Reports only success, which saves reading back the color actually set as SetPixel does.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    // With FLOODFILLSURFACE it fills the area that has crColor; with FLOODFILLBORDER it fills
    // until it meets crColor, as FloodFill does.
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) { return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType); }
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                 int xMask, int yMask, DWORD dwRop) {
        return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, (HBITMAP)maskBitmap.m_hObject,
                         xMask, yMask, dwRop); }

    // Text.
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    // lpDxWidths, when given, holds the distance from each character cell to the next and needs an
    // entry for each of the nCount characters.
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
        return ExtTextOut(x, y, nOptions, lpRect, str, (UINT)str.GetLength(), lpDxWidths); }
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin);
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
        return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat); }
    // The text is writable because DT_MODIFYSTRING lets the call store the shortened text. It may
    // add up to four characters, so the buffer needs that room.
    virtual int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    int DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    // Measures with the attribute DC, and GetOutputTextExtent with the output DC. Use this one for
    // layout that must follow the attribute device; the results can differ when the handles do.
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
    BOOL GrayString(CBrush* pBrush, BOOL (CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount,
                    int x, int y, int nWidth, int nHeight);
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    UINT SetTextAlign(UINT nFlags);
    int GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }
    int GetTextFace(CString& rString) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
    // Spreads nBreakExtra over nBreakCount break characters: 10 units over 5 spaces adds 2 to
    // each. Measure the text before setting it, and reset with 0 when the line is done.
    int SetTextJustification(int nBreakExtra, int nBreakCount);
    int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
    int SetTextCharacterExtra(int nCharExtra);
    // lpBuffer needs nLastChar - nFirstChar + 1 integers, 26 for 'A' to 'Z'.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
        return ::GetCharWidth(m_hAttribDC, nFirstChar, nLastChar, lpBuffer); }
    BOOL GetTextExtentExPoint(LPCTSTR lpszString, int nCount, int nMaxExtent, LPINT lpnFit, LPINT alpDx,
                              LPSIZE lpSize) const {
        return ::GetTextExtentExPoint(m_hAttribDC, lpszString, nCount, nMaxExtent, lpnFit, alpDx, lpSize); }

    // Frames and edges.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    // With BF_ADJUST the rectangle is shrunk to the space inside the edge, so pass a copy if the
    // original is still needed.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
    // Erases the last rectangle and draws the new one in a single step. Pass null for lpRectLast
    // on the first call, then the previous rectangle and size each time.
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = NULL,
                      CBrush* pBrushLast = NULL);

    // Paths.
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    // The path can be filled, stroked or made into a clip only after this call. Each of those uses
    // it up, so StrokeAndFillPath is needed to do both.
    BOOL EndPath() { return ::EndPath(m_hDC); }
    BOOL AbortPath() { return ::AbortPath(m_hDC); }
    BOOL CloseFigure() { return ::CloseFigure(m_hDC); }
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
    BOOL SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }

    // Printing.
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData) {
        return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData); }
    // A result above 0 means success. Set the abort procedure first, then wrap each page in
    // StartPage and EndPage, and finish with EndDoc, or with AbortDoc to drop the job.
    int StartDoc(LPDOCINFO lpDocInfo) { return ::StartDoc(m_hDC, lpDocInfo); }
    int StartDoc(LPCTSTR lpszDocName);
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int SetAbortProc(BOOL (CALLBACK* lpfn)(HDC, int)) { return ::SetAbortProc(m_hDC, lpfn); }
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }

protected:
    BOOL m_bPrinting;

private:
    // Copying is disabled because two wrappers would hold the same DC and both try to release it.
    CDC(const CDC&) = delete;
    void operator=(const CDC&) = delete;
};

// The DC of a window's paint cycle: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    // For use while handling WM_PAINT. Creating it also validates the update region; a handler
    // that skips this keeps receiving paint messages.
    explicit CPaintDC(CWnd* pWnd);
    virtual ~CPaintDC();
    // Kept for the object's whole life because EndPaint needs the same structure. Its rcPaint
    // tells which part needs drawing.
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// A window's client-area DC (the screen's when the window is null), released by the destructor.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    virtual ~CClientDC();

protected:
    // Remembered because releasing the DC takes the window as well as the handle.
    HWND m_hWnd;
};

// Covers the whole window, title bar and borders included, with its origin at the window's
// top-left corner rather than the client area's.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    virtual ~CWindowDC();

protected:
    HWND m_hWnd;
};
