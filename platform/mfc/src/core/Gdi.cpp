// GDI objects and device contexts.
#include <afx.h>
#include <afxgdi.h>
#include "windows/Internal.h"
#include <unordered_map>

// Wraps GDI handles and device contexts in C++ objects. A wrapper that gets its handle through
// Attach owns it, is listed in the current thread's permanent map and deletes the handle when
// destroyed; FromHandle looks there first and otherwise hands out a temporary wrapper that owns
// nothing and lasts until the temporary maps are emptied. Creation calls for GDI objects pass
// through Take, which replaces the held handle only once the new one exists. A CDC carries two
// handles, m_hDC for output and m_hAttribDC for queries, usually equal; state changes generally go
// to both when they differ, with the attribute DC's answer returned.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// Must name the same class that NewWrapper creates for each type. FromHandle compares the two
// exactly, so a mismatch would make it throw away and rebuild the cached wrapper on every call,
// leaving earlier pointers dangling.
CRuntimeClass* ClassForType(DWORD type) {
    switch (type) {
    // Pens made by ExtCreatePen report OBJ_EXTPEN, others OBJ_PEN; both share the CPen wrapper.
    case OBJ_PEN: case OBJ_EXTPEN: return RUNTIME_CLASS(CPen);
    case OBJ_BRUSH: return RUNTIME_CLASS(CBrush);
    case OBJ_FONT: return RUNTIME_CLASS(CFont);
    case OBJ_BITMAP: return RUNTIME_CLASS(CBitmap);
    case OBJ_PAL: return RUNTIME_CLASS(CPalette);
    case OBJ_REGION: return RUNTIME_CLASS(CRgn);
    // GetObjectType answers 0 for a handle it does not recognise, which also lands here and gives
    // a plain CGdiObject.
    default: return RUNTIME_CLASS(CGdiObject);
    }
}

// Creates an empty wrapper; the caller fills in m_hObject directly, bypassing Attach, so that the
// wrapper does not enter the permanent map.
CGdiObject* NewWrapper(DWORD type) {
    switch (type) {
    case OBJ_PEN: case OBJ_EXTPEN: return new CPen;
    case OBJ_BRUSH: return new CBrush;
    case OBJ_FONT: return new CFont;
    case OBJ_BITMAP: return new CBitmap;
    case OBJ_PAL: return new CPalette;
    case OBJ_REGION: return new CRgn;
    default: return new CGdiObject;
    }
}

// Objects that own their handle are found by FromHandle on the thread that attached them.
void Register(CGdiObject* p) {
    if (p->m_hObject == NULL) return;
    AfxGetThreadState()->m_permanentGdiObjects.Add(p->m_hObject, p);
}

// Needs m_hObject still set, since the handle is the map key; Detach therefore calls this before
// clearing the field.
void Unregister(CGdiObject* p) {
    if (p->m_hObject == NULL) return;
    CThreadPermanentMap<CGdiObject, HGDIOBJ>::Remove(p->m_hObject, p);
}

// Takes a newly made handle into the object.
BOOL Take(CGdiObject* p, HGDIOBJ h) {
    // A failed creation stops here, before the old object is touched, so the wrapper keeps what it
    // held. For example, a pen whose second CreatePen fails still holds the first one.
    if (h == NULL) return FALSE;
    // Attach alone would merely let go of the old handle, so it is deleted first. This also covers
    // wrappers holding stock objects, because GDI tolerates DeleteObject on those.
    if (p->m_hObject) p->DeleteObject();
    return p->Attach(h);
}

}  // namespace

// ---- CGdiObject ----------------------------------------------------------------------------------------
CGdiObject::~CGdiObject() {
    // Any handle still held is destroyed here. Code that must drop a wrapper without destroying
    // its handle has to clear m_hObject or call Detach first.
    if (m_hObject) DeleteObject();
}

// Finds the object that owns the handle on this thread, or else a temporary wrapper. A temporary
// pointer should not be stored: it dies in AfxDeleteTempGdiMaps, or earlier if the same handle
// value returns as another kind of object. NULL gives NULL, so a failed GDI call can be passed
// straight in.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (hObject == NULL) return NULL;
    if (CGdiObject* p = AfxGetThreadState()->m_permanentGdiObjects.Lookup(hObject)) return p;
    // wrappers for handles that nothing of ours owns: one per handle per thread
    DWORD type = ::GetObjectType(hObject);
    auto& temps = AfxGetThreadState()->m_tempGdiObjects;
    auto it = temps.find(hObject);
    if (it != temps.end()) {
        // A handle value may come back as another kind of object.
        if (it->second->GetRuntimeClass() == ClassForType(type)) return it->second;
        // The stale wrapper never owned the handle, and the value now names a different live
        // object. Clearing the field keeps the destructor from deleting that object.
        it->second->m_hObject = NULL;
        delete it->second;
        temps.erase(it);
    }
    CGdiObject* p = NewWrapper(type);
    // Set directly instead of through Attach, which would record the wrapper as a permanent owner.
    p->m_hObject = hObject;
    temps[hObject] = p;
    return p;
}

// Empties both temporary maps of a thread, objects and DCs alike. Every temporary pointer given
// out by either FromHandle is invalid afterwards, while the GDI handles themselves live on.
void AfxDeleteTempGdiMaps(AFX_THREAD_STATE* ts) {
    // The map is moved to a local and the member cleared before anything is deleted, so the loop
    // walks a container that no destructor can reach through the thread state. The clear is needed
    // because a moved-from map is only guaranteed to be valid, not empty.
    auto objects = std::move(ts->m_tempGdiObjects);
    ts->m_tempGdiObjects.clear();
    for (auto& kv : objects) {
        kv.second->m_hObject = NULL;
        delete kv.second;
    }
    auto dcs = std::move(ts->m_tempDCs);
    ts->m_tempDCs.clear();
    for (auto& kv : dcs) {
        // With m_hDC NULL the CDC destructor skips ::DeleteDC; these DCs belong to someone else.
        kv.second->m_hDC = kv.second->m_hAttribDC = NULL;
        delete kv.second;
    }
}

// Clears the temporary DC wrappers too, exactly as CDC::DeleteTempMap does.
void PASCAL CGdiObject::DeleteTempMap() { AfxDeleteTempGdiMaps(AfxGetThreadState()); }

// Takes ownership of hObject and makes it findable by FromHandle on this thread. A handle already
// held is released without being deleted, so the caller must have kept it if it still matters.
// NULL is refused and leaves the object unchanged.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (hObject == NULL) return FALSE;
    if (m_hObject) Detach();
    m_hObject = hObject;
    Register(this);
    return TRUE;
}

// Gives the handle back to the caller, who becomes responsible for deleting it. An empty object
// returns NULL.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    Unregister(this);
    m_hObject = NULL;
    return h;
}

// Detach runs before the GDI call, so the map forgets the handle while it is still valid; Windows
// may reuse the value right after deletion. The wrapper ends up empty whatever GDI answers.
BOOL CGdiObject::DeleteObject() {
    if (m_hObject == NULL) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

// The wrapper registers the stock handle like one of its own, and its later DeleteObject on it has
// no effect in GDI.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Take(this, ::GetStockObject(nIndex)); }

// ---- pens, brushes, fonts, bitmaps, palettes, regions ------------------------------------------------
CPen* PASCAL CPen::FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle(hPen); }
// A constructor has no result to return, so failure becomes a resource exception. The two-step
// form, a default object followed by CreatePen, reports FALSE instead. The brush constructors
// follow the same rule.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    if (!CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle)) AfxThrowResourceException();
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Take(this, ::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    return Take(this, ::ExtCreatePen((DWORD)nPenStyle, (DWORD)nWidth, pLogBrush, (DWORD)nStyleCount, lpStyle));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Take(this, ::CreatePenIndirect(lpLogPen)); }

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }
CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}
CBrush::CBrush(int nIndex, COLORREF crColor) {
    if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}
CBrush::CBrush(CBitmap* pBitmap) {
    if (!CreatePatternBrush(pBitmap)) AfxThrowResourceException();
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Take(this, ::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Take(this, ::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Take(this, ::CreateBrushIndirect(lpLogBrush)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    return Take(this, ::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}
BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage) {
    return Take(this, ::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
}
// GetSysColorBrush returns a brush that the system owns and shares. As with stock objects, the
// DeleteObject that this wrapper issues later does not destroy it.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Take(this, ::GetSysColorBrush(nIndex)); }

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Take(this, ::CreateFontIndirect(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    return Take(this, ::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                   cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                   lpszFacename));
}
// nPointSize is in tenths of a point, so 90 means 9 pt. It is stored in lfHeight unconverted
// because CreatePointFontIndirect does the conversion.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf;
    // Zeroing leaves the face name empty when lpszFaceName is NULL, and leaves the weight and
    // width to the font mapper's defaults.
    memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // Names longer than LF_FACESIZE - 1 characters are cut; lstrcpyn still terminates the result.
    if (lpszFaceName) lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}
// Expects lfHeight in tenths of a point and replaces it with a logical height for the given DC. At
// 96 dpi a value of 120 (12 pt) becomes 96 * 120 / 720 = 16 pixels, which in MM_TEXT gives
// lfHeight -16.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    // Without a usable DC the screen supplies resolution and mapping. The test is repeated below
    // so that just the DC obtained here is released.
    HDC hDC = pDC && pDC->m_hAttribDC ? pDC->m_hAttribDC : ::GetDC(NULL);
    // Works on a copy, since the caller's structure is const and keeps its height in tenths of a
    // point.
    LOGFONT lf = *lpLogFont;
    // lfHeight is in tenths of a point: to logical units of the DC.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    // The device origin is converted as well, and the difference taken, so that a shifted window
    // or viewport origin does not leak into the height. If 16 maps to 116 and 0 to 100, the height
    // is still 16.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks the font mapper for character height rather than cell height. The abs
    // covers mapping modes whose y axis points up, where the difference comes out negative.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (!(pDC && pDC->m_hAttribDC)) ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }
BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    // Picks the module that holds the resource, which need not be the executable itself.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Take(this, ::LoadBitmap(hInst, lpszResourceName));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
// A NULL instance makes LoadBitmap look among the system's predefined bitmaps instead of a
// module's resources.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return Take(this, ::LoadBitmap(NULL, MAKEINTRESOURCE(nIDBitmap))); }
BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDBitmap), RT_BITMAP);
    return Take(this, ::CreateMappedBitmap(hInst, (INT_PTR)nIDBitmap, nFlags, lpColorMap, nMapSize));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Take(this, ::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return Take(this, ::CreateBitmapIndirect(lpBitmap)); }
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Take(this, ::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}
// Creates an ordinary compatible bitmap, the same as CreateCompatibleBitmap; its contents are not
// discarded by the system.
BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Take(this, ::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}
// Records a nominal size in tenths of a millimetre and returns the previous one. The pixel size of
// the bitmap does not change.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight) {
    SIZE size;
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size);
    return size;
}
CSize CBitmap::GetBitmapDimension() const {
    SIZE size;
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette) { return (CPalette*)CGdiObject::FromHandle(hPalette); }
BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Take(this, ::CreatePalette(lpLogPalette)); }
BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Take(this, ::CreateHalftonePalette(pDC->GetSafeHdc())); }
// For a palette GetObject writes just a WORD holding the number of entries. Presetting n to 0
// makes a failed call answer 0.
int CPalette::GetEntryCount() {
    WORD n = 0;
    ::GetObject(m_hObject, sizeof(WORD), &n);
    return n;
}
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const {
    return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}
UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) {
    return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const {
    return ::GetNearestPaletteIndex((HPALETTE)m_hObject, crColor);
}

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) { return (CRgn*)CGdiObject::FromHandle(hRgn); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Take(this, ::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Take(this, ::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Take(this, ::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Take(this, ::CreateEllipticRgnIndirect(lpRect)); }
BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode) {
    return Take(this, ::CreatePolygonRgn(lpPoints, nCount, nMode));
}
BOOL CRgn::CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode) {
    return Take(this, ::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Take(this, ::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
// The DC must hold a closed path. The conversion uses the path up, and the resulting region is in
// device coordinates.
BOOL CRgn::CreateFromPath(CDC* pDC) { return Take(this, ::PathToRegion(pDC->GetSafeHdc())); }
BOOL CRgn::CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData) {
    return Take(this, ::ExtCreateRegion(lpXForm, (DWORD)nCount, pRgnData));
}
// Writes into the region this object already holds and does not go through Take, so m_hObject must
// be created beforehand, for instance as an empty rectangle. The destination may also be one of
// the sources. The result is GDI's region type, or ERROR.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), NULL, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }

// ---- CDC ---------------------------------------------------------------------------------------------------
CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}

// Deletes the output DC alone. A separate attribute DC is merely forgotten by Detach and stays
// with whoever set it.
CDC::~CDC() {
    if (m_hDC != NULL) ::DeleteDC(Detach());
}

// Follows the same lookup order as CGdiObject::FromHandle, but without a check on the kind of
// object, since there is a single wrapper class.
CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (hDC == NULL) return NULL;
    if (CDC* p = AfxGetThreadState()->m_permanentDCs.Lookup(hDC)) return p;
    auto& temps = AfxGetThreadState()->m_tempDCs;
    auto it = temps.find(hDC);
    if (it != temps.end()) return it->second;
    CDC* p = new CDC;
    // Both handles are set directly, so the temporary stays out of the permanent map.
    p->m_hDC = p->m_hAttribDC = hDC;
    temps[hDC] = p;
    return p;
}

void PASCAL CDC::DeleteTempMap() { AfxDeleteTempGdiMaps(AfxGetThreadState()); }

// Makes hDC both the output and the attribute DC and registers this object as its owner. NULL is
// refused, which is how the Create methods below report failure. A DC already held is let go, not
// deleted.
BOOL CDC::Attach(HDC hDC) {
    if (hDC == NULL) return FALSE;
    if (m_hDC) Detach();
    m_hDC = m_hAttribDC = hDC;
    AfxGetThreadState()->m_permanentDCs.Add(hDC, this);
    return TRUE;
}

// Leaves the map while m_hDC is still known, then clears both handles. The output handle goes back
// to the caller, who must delete or release it.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) CThreadPermanentMap<CDC, HDC>::Remove(h, this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return h;
}

// These four change the fields alone: no handle is created or destroyed and the handle maps are
// not updated. They are what splits a CDC into two different DCs.
void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = NULL; }
void CDC::ReleaseOutputDC() { m_hDC = NULL; }

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
BOOL CDC::DeleteDC() {
    if (m_hDC == NULL) return FALSE;
    return ::DeleteDC(Detach());
}

// With one DC the real save level is returned. With two, the levels may differ, so no single
// number would suit both and -1, meaning the latest save, is returned. 0 means nothing was saved.
int CDC::SaveDC() {
    int n = 0;
    if (m_hAttribDC) n = ::SaveDC(m_hAttribDC);
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) n = -1;  // the pair is restored with -1
    return n;
}

// The same number goes to both DCs. With a split pair that works for relative values such as the
// -1 from SaveDC, while a positive level may name different states in each.
BOOL CDC::RestoreDC(int nSavedDC) {
    BOOL ok = TRUE;
    if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, nSavedDC);
    if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
    return ok;
}

BOOL CDC::ResetDC(const DEVMODE* lpDevMode) {
    return ::ResetDC(m_hAttribDC, lpDevMode) != NULL;
}

CPoint CDC::GetBrushOrg() const {
    POINT pt;
    ::GetBrushOrgEx(m_hDC, &pt);
    return pt;
}
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT pt;
    ::SetBrushOrgEx(m_hDC, x, y, &pt);
    return pt;
}
int CDC::EnumObjects(int nObjectType, int (CALLBACK* lpfn)(LPVOID, LPARAM), LPARAM lpData) {
    return ::EnumObjects(m_hAttribDC, nObjectType, (GOBJENUMPROC)lpfn, lpData);
}

// Selects into the output DC first and the attribute DC second, so the attribute DC's old object
// is the one returned. When both handles are equal just the second call runs; selecting twice
// would return the new object as the old one.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    HGDIOBJ hOld = NULL;
    if (m_hDC != m_hAttribDC && m_hDC) hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC) hOld = ::SelectObject(m_hAttribDC, hObject);
    return hOld;
}

// The previous object comes back as a wrapper, often a temporary one, so it should be selected
// back before the temporary maps are emptied. The typed overloads below behave the same.
CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
}
CPen* CDC::SelectObject(CPen* pPen) { return (CPen*)CGdiObject::FromHandle(SelectObject(pPen->GetSafeHandle())); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return (CBrush*)CGdiObject::FromHandle(SelectObject(pBrush->GetSafeHandle()));
}
CFont* CDC::SelectObject(CFont* pFont) { return (CFont*)CGdiObject::FromHandle(SelectObject(pFont->GetSafeHandle())); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return (CBitmap*)CGdiObject::FromHandle(SelectObject(pBitmap->GetSafeHandle()));
}
// For a region GDI returns a complexity code instead of the old handle, so the value is converted
// to int and must not go through FromHandle.
int CDC::SelectObject(CRgn* pRgn) { return (int)(INT_PTR)SelectObject(pRgn->GetSafeHandle()); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(SelectObject(pObject->GetSafeHandle()));
}

// GDI does not accept palettes in SelectObject, so this has its own call. It acts on the output DC
// alone.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CPalette* CDC::GetCurrentPalette() const { return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hDC, OBJ_PAL)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

// Setters change both DCs and answer the attribute DC's previous value.
#define AFX_SET_BOTH(call, type, fallback) \
    type old = fallback; \
    if (m_hDC != m_hAttribDC && m_hDC) old = ::call(m_hDC, arg); \
    if (m_hAttribDC) old = ::call(m_hAttribDC, arg); \
    return old;

// The macro supplies the whole body, including the return, and reads a parameter named arg, so
// every setter here must keep that name. The last argument is the answer when neither DC is set,
// and matches what the GDI call itself returns on failure. With equal handles just one call is
// made; a second would report the new value as the previous one.
COLORREF CDC::SetBkColor(COLORREF arg) { AFX_SET_BOTH(SetBkColor, COLORREF, CLR_INVALID) }
int CDC::SetBkMode(int arg) { AFX_SET_BOTH(SetBkMode, int, 0) }
int CDC::SetPolyFillMode(int arg) { AFX_SET_BOTH(SetPolyFillMode, int, 0) }
int CDC::SetROP2(int arg) { AFX_SET_BOTH(SetROP2, int, 0) }
int CDC::SetStretchBltMode(int arg) { AFX_SET_BOTH(SetStretchBltMode, int, 0) }
COLORREF CDC::SetTextColor(COLORREF arg) { AFX_SET_BOTH(SetTextColor, COLORREF, CLR_INVALID) }
DWORD CDC::SetLayout(DWORD arg) { AFX_SET_BOTH(SetLayout, DWORD, GDI_ERROR) }
int CDC::SetMapMode(int arg) { AFX_SET_BOTH(SetMapMode, int, 0) }
UINT CDC::SetTextAlign(UINT arg) { AFX_SET_BOTH(SetTextAlign, UINT, GDI_ERROR) }
int CDC::SetTextCharacterExtra(int arg) { AFX_SET_BOTH(SetTextCharacterExtra, int, 0x80000000) }
#undef AFX_SET_BOTH

int CDC::SetTextJustification(int nBreakExtra, int nBreakCount) {
    int r = 0;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::SetTextJustification(m_hDC, nBreakExtra, nBreakCount);
    if (m_hAttribDC) r = ::SetTextJustification(m_hAttribDC, nBreakExtra, nBreakCount);
    return r;
}

// Mapping queries read the attribute DC, the same one whose previous values the setters return.
CPoint CDC::GetViewportOrg() const {
    POINT pt;
    ::GetViewportOrgEx(m_hAttribDC, &pt);
    return pt;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT pt = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::SetViewportOrgEx(m_hDC, x, y, &pt);
    if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &pt);
    return pt;
}
// Relative changes must reach each DC exactly once, which the inequality test ensures. From origin
// (10, 10) an offset of (5, 0) gives (15, 10) and returns (10, 10); applied twice to one DC it
// would give (20, 10).
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    POINT pt = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
    if (m_hAttribDC) ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &pt);
    return pt;
}
CSize CDC::GetViewportExt() const {
    SIZE s;
    ::GetViewportExtEx(m_hAttribDC, &s);
    return s;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::SetViewportExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}
// Also relative: an extent of 200 scaled by 1/2 becomes 100, and a repeated call on the same DC
// would make it 50.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}
CPoint CDC::GetWindowOrg() const {
    POINT pt;
    ::GetWindowOrgEx(m_hAttribDC, &pt);
    return pt;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT pt = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::SetWindowOrgEx(m_hDC, x, y, &pt);
    if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &pt);
    return pt;
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    POINT pt = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt);
    if (m_hAttribDC) ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &pt);
    return pt;
}
CSize CDC::GetWindowExt() const {
    SIZE s;
    ::GetWindowExtEx(m_hAttribDC, &s);
    return s;
}
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::SetWindowExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

// Converts a size, not a point, so origins play no part. With a window extent of 1000 and a
// viewport extent of 500, 50 pixels become 100 logical units. The abs calls keep sizes positive
// when an axis is flipped, and MulDiv rounds to nearest with a 64-bit intermediate product.
void CDC::DPtoLP(LPSIZE lpSize) const {
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}
void CDC::LPtoDP(LPSIZE lpSize) const {
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}
// HIMETRIC: hundredths of a millimetre, 2540 per inch.
void CDC::DPtoHIMETRIC(LPSIZE lpSize) const {
    int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
    lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
}
void CDC::HIMETRICtoDP(LPSIZE lpSize) const {
    int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
}
// Goes through device pixels, so the result is rounded to a whole pixel first. HIMETRICtoLP takes
// the reverse path with the same effect.
void CDC::LPtoHIMETRIC(LPSIZE lpSize) const {
    LPtoDP(lpSize);
    DPtoHIMETRIC(lpSize);
}
void CDC::HIMETRICtoLP(LPSIZE lpSize) const {
    HIMETRICtoDP(lpSize);
    DPtoLP(lpSize);
}

// ERROR, GDI's region failure code, is the answer when neither DC is set. The clipping methods
// below share this pattern, so both DCs of a pair keep the same clip area.
int CDC::SelectClipRgn(CRgn* pRgn) {
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle());
    if (m_hAttribDC) r = ::SelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle());
    return r;
}
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode);
    if (m_hAttribDC) r = ::ExtSelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle(), nMode);
    return r;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC) r = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return r;
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC) r = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return r;
}
int CDC::OffsetClipRgn(int x, int y) {
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC) r = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC) r = ::OffsetClipRgn(m_hAttribDC, x, y);
    return r;
}

CPoint CDC::GetCurrentPosition() const {
    POINT pt;
    ::GetCurrentPositionEx(m_hAttribDC, &pt);
    return pt;
}
// Moves the position in both DCs, as GetCurrentPosition reads the attribute DC while LineTo draws
// from the output DC's position.
CPoint CDC::MoveTo(int x, int y) {
    POINT pt = {0, 0};
    if (m_hDC != m_hAttribDC && m_hDC) ::MoveToEx(m_hDC, x, y, &pt);
    if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &pt);
    return pt;
}
// Just the output DC draws. A separate attribute DC has its position moved to the end point
// instead, so GetCurrentPosition agrees with what was drawn.
BOOL CDC::LineTo(int x, int y) {
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, NULL);
    return ::LineTo(m_hDC, x, y);
}

// The overloads add the DST_ type bit that matches their argument, so nFlags should carry just the
// DSS_ state bits. No callback is needed, as none of these types is DST_COMPLEX.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    HBRUSH hBrush) {
    // DST_PREFIXTEXT treats an ampersand as a mnemonic mark, while DST_TEXT draws it as it is.
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)lpszText, (WPARAM)nTextLen, pt.x, pt.y, size.cx, size.cy,
                       nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth,
                        nSrcHeight, blend);
}
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
                            nSrcWidth, nSrcHeight, clrTransparent);
}
BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode) {
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    // A negative count means a terminated string to be measured here, and a NULL string then
    // counts as empty. ExtTextOut has an unsigned count and passes it on unchanged.
    if (nCount < 0) nCount = lpszString ? (int)_tcslen(lpszString) : 0;
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
    LONG r = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // GDI packs the extent into one value, width in the low word and height in the high word:
    // 0x00100050 is 80 wide and 16 high.
    return CSize(LOWORD(r), HIWORD(r));
}
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams) {
    return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}
int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams) {
    // DrawTextEx may write an ellipsis into the text: work on a copy.
    CString copy(str);
    int n = copy.GetLength();
    // With DT_MODIFYSTRING the call may add up to four characters, hence the spare room beyond the
    // text length.
    LPTSTR p = copy.GetBuffer(n + 4);
    int r = ::DrawTextEx(m_hDC, p, n, lpRect, nFormat, lpDTParams);
    // Finds the new length from the terminator, as the text may have changed. The copy is then
    // dropped, so the caller never sees an ellipsis that was written.
    copy.ReleaseBuffer();
    return r;
}
// Measures with the font of the attribute DC; GetOutputTextExtent uses the output DC. The results
// can differ when the two are separate devices.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {0, 0};
    if (nCount < 0) nCount = lpszString ? (int)_tcslen(lpszString) : 0;
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
    return size;
}
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {0, 0};
    if (nCount < 0) nCount = lpszString ? (int)_tcslen(lpszString) : 0;
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}
CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
    DWORD r = ::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    return CSize(LOWORD(r), HIWORD(r));
}
BOOL CDC::GrayString(CBrush* pBrush, BOOL (CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                     int y, int nWidth, int nHeight) {
    return ::GrayString(m_hDC, (HBRUSH)pBrush->GetSafeHandle(), (GRAYSTRINGPROC)lpfnOutput, lpData, nCount, x, y,
                        nWidth, nHeight);
}
int CDC::GetTextFace(CString& rString) const {
    // The first call, without a buffer, returns the size needed including the terminator, and the
    // second fills a buffer of that size.
    int n = ::GetTextFace(m_hAttribDC, 0, NULL);
    int r = ::GetTextFace(m_hAttribDC, n, rString.GetBuffer(n));
    rString.ReleaseBuffer();
    return r;
}

// An opaque ExtTextOut with no text paints the rectangle in the background colour, which avoids
// creating a brush. Right and bottom edges are excluded, and just the output DC's colour changes.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    // As MFC does: the background colour is left set to clr.
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}
// Draws four one-pixel strips inside the rectangle. For x 10, y 20, cx 100, cy 50 the top strip
// covers x 10 to 108 and the left one y 20 to 68; the right strip at x 109 and the bottom one at y
// 69 run the full length. The top right and bottom left corners thus take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

// Erases the last frame and draws the new one in a single call. Either rectangle may be NULL, so a
// drag can start without a last frame and end without a new one. Erasing works only if rectangle,
// thickness and brush match the earlier drawing.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
    // Frames are drawn with PATINVERT: drawing the last one again erases it.
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted at once.
    HBRUSH hHalftone = ::CreatePatternBrush(hbm);
    ::DeleteObject(hbm);
    // The side strips leave out the top and bottom ones, because a corner inverted twice would
    // turn back to the background. For a 100 by 60 frame with thickness 2 by 3, top and bottom are
    // 100 by 3 and the sides are 2 by 54, starting at y 3. The old brush is selected back so that
    // the halftone brush is free to be deleted at the end.
    auto frame = [&](LPCRECT rc, SIZE sz, HBRUSH brush) {
        if (rc == NULL) return;
        HGDIOBJ old = ::SelectObject(m_hDC, brush);
        int w = rc->right - rc->left, h = rc->bottom - rc->top;
        ::PatBlt(m_hDC, rc->left, rc->top, w, sz.cy, PATINVERT);
        ::PatBlt(m_hDC, rc->left, rc->bottom - sz.cy, w, sz.cy, PATINVERT);
        ::PatBlt(m_hDC, rc->left, rc->top + sz.cy, sz.cx, h - 2 * sz.cy, PATINVERT);
        ::PatBlt(m_hDC, rc->right - sz.cx, rc->top + sz.cy, sz.cx, h - 2 * sz.cy, PATINVERT);
        ::SelectObject(m_hDC, old);
    };
    // The last frame falls back from pBrushLast to pBrush and then to the halftone brush, so a
    // caller that uses one brush throughout need not pass it twice.
    frame(lpRectLast, sizeLast, pBrushLast ? (HBRUSH)pBrushLast->GetSafeHandle()
                                           : pBrush ? (HBRUSH)pBrush->GetSafeHandle() : hHalftone);
    frame(lpRect, size, pBrush ? (HBRUSH)pBrush->GetSafeHandle() : hHalftone);
    ::DeleteObject(hHalftone);
}

int CDC::StartDoc(LPCTSTR lpszDocName) {
    DOCINFO di;
    // The zeroed fields leave the output file name NULL, so the job goes to the device the DC was
    // created for.
    memset(&di, 0, sizeof(di));
    di.cbSize = sizeof(di);
    di.lpszDocName = lpszDocName;
    return ::StartDoc(m_hDC, &di);
}
