// CImageList: ownership of an image list handle, drawing, per-thread wrapper maps.
#include <afxcmn.h>
#include "controls/Internal.h"
#include "windows/Internal.h"

// Wraps a native image list in an object that owns it. The Create overloads make a new list and
// pass it to Attach, which stores the handle and enters the wrapper in the thread's permanent map;
// Detach undoes both, and destruction goes through it. FromHandle instead hands out temporary
// wrappers that borrow a handle until DeleteTempMap discards them. The drawing and editing calls
// forward the stored handle to the ImageList functions.
IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {
CCtlHandleMap<CImageList, HIMAGELIST>& ImageListMap() { return AfxGetThreadState()->m_imageListMap; }

// A null bitmap becomes a NULL handle, which lets callers of Add leave out the mask.
HBITMAP BitmapHandle(CBitmap* pBmp) { return pBmp ? (HBITMAP)pBmp->GetSafeHandle() : NULL; }
HDC DcHandle(CDC* pDC) { return pDC ? pDC->GetSafeHdc() : NULL; }
} // namespace

CImageList::CImageList() : m_hImageList(NULL) {}

CImageList::~CImageList() { DeleteImageList(); }

// Refuses a NULL handle, so a failed ImageList call inside Create surfaces here as FALSE. It also
// refuses when a list is already held; detach or delete that one first.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (hImageList == NULL || m_hImageList != NULL) return FALSE;
    m_hImageList = hImageList;
    ImageListMap().SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    if (h != NULL) ImageListMap().RemovePermanent(h, this);
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == NULL) return FALSE;
    // Detach runs before the destroy, so the map entry is gone by the time Windows can reuse the
    // handle value for another list.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    AfxCtlInitCommonControls(ICC_WIN95_CLASSES);
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
    AfxCtlInitCommonControls(ICC_WIN95_CLASSES);
    HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    return Attach(ImageList_LoadImage(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy) {
    return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList) {
    // A null source gives FALSE before anything is duplicated. The copy is a separate list, so
    // either one can be destroyed without affecting the other.
    return pImageList != NULL && Attach(ImageList_Duplicate(pImageList->m_hImageList));
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    return ImageListMap().FromHandle(hImageList, [](HIMAGELIST h) {
        CImageList* p = new CImageList();
        p->m_hImageList = h;
        // Destroying the list through a temporary wrapper clears its handle but leaves it in the
        // map. If the same handle value turns up again, this puts it back in the old wrapper.
        return p;
    }, [](CImageList* p, HIMAGELIST h) { p->m_hImageList = h; });
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    return ImageListMap().LookupPermanent(hImageList);
}

void AfxDeleteTempImageLists(AFX_THREAD_STATE* ts) {
    // The handle is cleared first because the destructor calls DeleteImageList, which would
    // otherwise destroy a list the temporary wrapper only borrowed.
    ts->m_imageListMap.DeleteTemp([](CImageList* p) { p->m_hImageList = NULL; });
}

void PASCAL CImageList::DeleteTempMap() { AfxDeleteTempImageLists(AfxGetThreadState()); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Add(m_hImageList, BitmapHandle(pbmImage), BitmapHandle(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    return ImageList_AddMasked(m_hImageList, BitmapHandle(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Replace(m_hImageList, nImage, BitmapHandle(pbmImage), BitmapHandle(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, DcHandle(pDC), pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
    return ImageList_DrawEx(m_hImageList, nImage, DcHandle(pDC), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) {
    if (pimldp == NULL) return FALSE;
    // The caller's structure is modified: its size and list handle are overwritten, so those two
    // need not be filled in beforehand.
    pimldp->cbSize = sizeof(IMAGELISTDRAWPARAMS);
    pimldp->himl = m_hImageList;
    return ImageList_DrawIndirect(pimldp);
}

BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle, DWORD dwRop,
                              COLORREF rgbBack, COLORREF rgbFore, DWORD fState, DWORD Frame, COLORREF crEffect) {
    IMAGELISTDRAWPARAMS p = {};
    p.hdcDst = DcHandle(pDC);
    p.i = nImage;
    p.x = pt.x;
    p.y = pt.y;
    p.cx = sz.cx;
    p.cy = sz.cy;
    p.xBitmap = ptOrigin.x;
    p.yBitmap = ptOrigin.y;
    p.fStyle = fStyle;
    p.dwRop = dwRop;
    p.rgbBk = rgbBack;
    p.rgbFg = rgbFore;
    p.fState = fState;
    p.Frame = Frame;
    p.crEffect = crEffect;
    return DrawIndirect(&p);
}
