/*
 * Wraps the common controls in classes whose inline methods pack their arguments, send one message
 * to the control's window and cast the reply, so the state lives in the control and not in the
 * object. The window classes send to m_hWnd unchecked, so the window must be created or attached
 * first. Image lists are not windows: CImageList calls the ImageList functions on a handle it
 * owns. Related controls and lists come back as temporary wrappers, for use at once and not for
 * keeping. Owner drawing travels the other way, from the parent's message through OnChildNotify to
 * the virtual DrawItem.
 */
#pragma once
// Common controls: image lists, list view, header, progress bar, tooltips.
#include <afxwin.h>
#include <commctrl.h>

class CImageList;
class CHeaderCtrl;
// CListCtrl uses pointers to this class before its definition further down, so the forward
// declaration has to stay.
class CToolTipCtrl;

// ---- image list ----------------------------------------------------------------------------------------
// Owns m_hImageList (destroyed with the object) unless detached. FromHandle gives temporary wrappers that
// never destroy their list.
class CImageList : public CObject {
    // Run-time creation by class needs the public default constructor below; the control classes
    // use DECLARE_DYNAMIC, which gives type information without creation.
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList();
    virtual ~CImageList();

    // The inline methods pass this straight to the ImageList functions, so a Create or Attach has
    // to succeed before they can do useful work.
    HIMAGELIST m_hImageList;
    // The thread's permanent map this object went into (null when in none), so it leaves it from any thread.
    void* m_pPermanentMap = nullptr;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
    BOOL Create(CImageList* pImageList);

    operator HIMAGELIST() const { return GetSafeHandle(); }
    // Yields NULL when there is no object. The test is made on the pointer from AfxCtlOpaque,
    // because a compiler may assume that this is never null and drop a direct test.
    HIMAGELIST GetSafeHandle() const {
        const CImageList* p = AfxCtlOpaque(this); return p ? p->m_hImageList : NULL; }
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
    // Wrappers handed out by FromHandle do not outlive this call, so keep the HIMAGELIST and not
    // the pointer.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HIMAGELIST hImageList);
    // The caller becomes the owner of the returned handle and must destroy it or attach it
    // elsewhere.
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Growing the list adds entries without defined pictures; fill each one with Replace before
    // drawing it.
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
    // Returns the previous colour. CLR_NONE makes images draw transparently through their masks.
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }
    BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
    // Changing the size removes the images already in the list, so set it before adding any.
    BOOL SetIconSize(int cx, int cy) { return ImageList_SetIconSize(m_hImageList, cx, cy); }

    // Appends a bitmap (with an optional mask bitmap); 32-bit bitmaps keep their alpha in ILC_COLOR32 lists.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    // Appends a bitmap, its mask made from the colour crMask.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Index -1 tells ImageList_ReplaceIcon to append. The list takes a copy of the picture, so the
    // caller still owns hIcon. Returns the new index, or -1 on failure.
    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    // Later images move down one place: after Remove(2), the former image 3 is image 2, so indices
    // stored elsewhere must follow. Index -1 removes all the images.
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    // Creates a new icon, which the caller must release with DestroyIcon.
    HICON ExtractIcon(int nImage) { return ImageList_ExtractIcon(NULL, m_hImageList, nImage); }
    // Despite its name, ILCF_MOVE leaves the source image in place, so the picture is then at both
    // indices; ILCF_SWAP exchanges the two.
    BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE) {
        return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags); }
    BOOL Copy(int iDst, CImageList* pSrc, int iSrc, UINT uFlags = ILCF_MOVE) {
        return ImageList_Copy(m_hImageList, iDst, pSrc->GetSafeHandle(), iSrc, uFlags); }
    // Overlay numbers start at 1. After SetOverlayImage(3, 1), drawing with INDEXTOOVERLAYMASK(1)
    // in the style puts image 3 on top of the drawn image.
    BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }

    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);
    BOOL DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin, UINT fStyle = ILD_NORMAL,
                      DWORD dwRop = SRCCOPY, COLORREF rgbBack = CLR_DEFAULT, COLORREF rgbFore = CLR_DEFAULT,
                      DWORD fState = ILS_NORMAL, DWORD Frame = 0, COLORREF crEffect = CLR_DEFAULT);

    // Drag image: one drag runs at a time per thread, as in the underlying image list.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot) {
        return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y); }
    // Static, like the other drag steps, because the running drag belongs to the underlying
    // library and not to one CImageList. It releases the drag picture made by BeginDrag.
    static void PASCAL EndDrag() { ImageList_EndDrag(); }
    // The point is relative to the upper-left corner of the window given to DragEnter, borders and
    // title bar included, so client coordinates must be converted first.
    static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot) {
        return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y); }
    // Hide the picture before repainting beneath it and show it again afterwards, or the drag
    // leaves traces in the new drawing.
    static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
    // The library owns this list for the length of the drag; the temporary wrapper does not
    // destroy it.
    static CImageList* PASCAL GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot) {
        return FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot)); }
    // Holds back updates of the locked window while the picture is shown, so it must be paired
    // with DragLeave on the same window. With a NULL window handle the desktop is used and the
    // point is in screen coordinates.
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point) {
        return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y); }
    static BOOL PASCAL DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(pWndLock->GetSafeHwnd()); }

private:
    // A copy would hold the same handle, and both destructors would destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};

// ---- header control ------------------------------------------------------------------------------------
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() {}
    virtual ~CHeaderCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return (int)::SendMessage(m_hWnd, HDM_GETITEMCOUNT, 0, 0); }
    // The caller sets the mask to say which fields are wanted; for text it also supplies pszText
    // and cchTextMax.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const {
        return (BOOL)::SendMessage(m_hWnd, HDM_GETITEM, nPos, (LPARAM)pHeaderItem); }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) {
        return (BOOL)::SendMessage(m_hWnd, HDM_SETITEM, nPos, (LPARAM)pHeaderItem); }
    // Returns the index the item received, or -1 on failure. A position at or beyond the item
    // count appends.
    int InsertItem(int nPos, HDITEM* phdi) { return (int)::SendMessage(m_hWnd, HDM_INSERTITEM, nPos, (LPARAM)phdi); }
    BOOL DeleteItem(int nPos) { return (BOOL)::SendMessage(m_hWnd, HDM_DELETEITEM, nPos, 0); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
        return (BOOL)::SendMessage(m_hWnd, HDM_GETITEMRECT, nIndex, (LPARAM)lpRect); }
    // Moves nothing itself: it works out the header's place within the given rectangle and writes
    // it to the WINDOWPOS, which the caller then applies.
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return (BOOL)::SendMessage(m_hWnd, HDM_LAYOUT, 0, (LPARAM)pHeaderLayout); }
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) {
        return (int)::SendMessage(m_hWnd, HDM_HITTEST, 0, (LPARAM)pHeaderHitTestInfo); }
    // An item keeps its index when dragged; only its order changes. With item 2 dragged to the far
    // left, OrderToIndex(0) returns 2.
    int OrderToIndex(int nOrder) const { return (int)::SendMessage(m_hWnd, HDM_ORDERTOINDEX, nOrder, 0); }
    BOOL GetOrderArray(LPINT piArray, int iCount = -1) const;
    // The array lists item indices from left to right: {2, 0, 1} shows item 2 first. It must name
    // iCount items.
    BOOL SetOrderArray(int iCount, LPINT piArray) {
        return (BOOL)::SendMessage(m_hWnd, HDM_SETORDERARRAY, iCount, (LPARAM)piArray); }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CImageList* CreateDragImage(int nIndex);
    // TRUE says that the last argument is a packed point; the overload below sends FALSE with a
    // divider index. Both highlight where a dragged item would land and return the divider's
    // index.
    int SetHotDivider(CPoint pt) { return (int)::SendMessage(m_hWnd, HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y)); }
    int SetHotDivider(int nIndex) { return (int)::SendMessage(m_hWnd, HDM_SETHOTDIVIDER, FALSE, nIndex); }
    int GetBitmapMargin() const { return (int)::SendMessage(m_hWnd, HDM_GETBITMAPMARGIN, 0, 0); }
    int SetBitmapMargin(int nWidth) { return (int)::SendMessage(m_hWnd, HDM_SETBITMAPMARGIN, nWidth, 0); }
    BOOL GetItemDropDownRect(int iItem, LPRECT lpRect) const {
        return (BOOL)::SendMessage(m_hWnd, HDM_GETITEMDROPDOWNRECT, iItem, (LPARAM)lpRect); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Receives messages that Windows sends to the parent on this control's behalf, which lets the
    // control class deal with its own notifications.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- list view -----------------------------------------------------------------------------------------
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() {}
    virtual ~CListCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Colours and images.
    COLORREF GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETBKCOLOR, 0, 0); }
    BOOL SetBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETBKCOLOR, 0, cr); }
    COLORREF GetTextColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTCOLOR, 0, 0); }
    BOOL SetTextColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTCOLOR, 0, cr); }
    // CLR_NONE means that text is drawn without a background of its own, so the list's background
    // shows through.
    COLORREF GetTextBkColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTBKCOLOR, 0, 0); }
    BOOL SetTextBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTBKCOLOR, 0, cr); }
    // The control loads the picture through COM, so the calling thread must have initialised COM.
    BOOL SetBkImage(LVBKIMAGE* plvbkImage) { return (BOOL)::SendMessage(m_hWnd, LVM_SETBKIMAGE, 0, (LPARAM)plvbkImage); }
    BOOL GetBkImage(LVBKIMAGE* plvbkImage) const {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETBKIMAGE, 0, (LPARAM)plvbkImage); }
    // Returns the previous list of that type as a temporary wrapper (NULL when none).
    CImageList* GetImageList(int nImageList) const;
    // A list view destroys its image lists along with itself unless it has LVS_SHAREIMAGELISTS.
    // Use that style when a CImageList keeps ownership, and keep that object alive as long as the
    // list view uses it.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);

    // Items.
    int GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }
    // The row and column come from iItem and iSubItem in the structure, hence the zero WPARAM.
    // When asking for text, read it through pszText afterwards, since the control may point that
    // at its own string instead of filling the buffer.
    BOOL GetItem(LVITEM* pItem) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam, int nIndent);
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    // Only the bits in nMask are reported, so a zero result says nothing about other states.
    UINT GetItemState(int nItem, UINT nMask) const {
        return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, nItem, nMask); }
    // Only the state and stateMask members count here. Row -1 applies the change to every row.
    BOOL SetItemState(int nItem, LVITEM* pItem) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)pItem); }
    // Bits in nMask but not in nState are cleared. For example, state LVIS_SELECTED with mask
    // LVIS_SELECTED | LVIS_FOCUSED selects the row and takes its focus away.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // In an ordinary list this only reserves room and adds no rows; in an LVS_OWNERDATA list it
    // sets the number of rows, and the zero flags make the control repaint them.
    void SetItemCount(int nItems) { ::SendMessage(m_hWnd, LVM_SETITEMCOUNT, nItems, 0); }
    // Owner-data lists: sets the row count without asking for any row.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) {
        // The default flag spares a repaint of rows the new count does not affect, which avoids
        // flicker when a long list keeps growing.
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMCOUNT, iCount, dwFlags); }
    UINT GetSelectedCount() const { return (UINT)::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }
    // The search starts after nItem, so -1 includes row 0. With rows 2 and 5 selected,
    // LVNI_SELECTED gives 2 from -1, 5 from 2, and -1 from 5.
    int GetNextItem(int nItem, int nFlags) const { return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0)); }
    // Selection walk: GetFirstSelectedItemPosition, then GetNextSelectedItem until the position is NULL.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return (int)::SendMessage(m_hWnd, LVM_GETSELECTIONMARK, 0, 0); }
    // Returns the previous mark, the row from which a multiple selection extends. Moving it does
    // not select the row.
    int SetSelectionMark(int iIndex) { return (int)::SendMessage(m_hWnd, LVM_SETSELECTIONMARK, 0, iIndex); }
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

    // The position comes from pItem->iItem, and iSubItem must be 0, as other columns are set
    // afterwards. Use the returned index in later calls, because a sorted list may place the row
    // elsewhere; -1 means failure.
    int InsertItem(const LVITEM* pItem) { return (int)::SendMessage(m_hWnd, LVM_INSERTITEM, 0, (LPARAM)pItem); }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    // Later rows move up by one, so delete several from the highest index down: removing 2 and
    // then 5 would take the former row 6.
    BOOL DeleteItem(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEITEM, nItem, 0); }
    BOOL DeleteAllItems() { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
    // The start row itself is not examined, so -1 searches from the beginning, and passing the
    // last hit finds the next one.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const {
        return (int)::SendMessage(m_hWnd, LVM_FINDITEM, nStart, (LPARAM)pFindInfo); }
    BOOL Update(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_UPDATE, nItem, 0); }
    // Only marks the rows for painting; call UpdateWindow if they must appear at once.
    BOOL RedrawItems(int nFirst, int nLast) { return (BOOL)::SendMessage(m_hWnd, LVM_REDRAWITEMS, nFirst, nLast); }
    // The callback receives the lParam values of two rows, not their indices, so each row needs a
    // useful item data value first. dwData arrives as its third argument.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SORTITEMS, dwData, (LPARAM)pfnCompare); }
    // Here the callback receives the current row indices, so it can compare displayed text without
    // relying on item data.
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SORTITEMSEX, dwData, (LPARAM)pfnCompare); }

    // Geometry and hit testing.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMPOSITION, nItem, (LPARAM)lpPoint); }
    // This message takes a pointer to full 32-bit coordinates, so large positions are not cut to
    // 16 bits. The address of the local pt is enough because SendMessage returns after the control
    // has handled it.
    BOOL SetItemPosition(int nItem, POINT pt) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMPOSITION32, nItem, (LPARAM)&pt); }
    // Measures the bare text. A column set to exactly this width would cut the text short, so add
    // padding.
    int GetStringWidth(LPCTSTR lpsz) const { return (int)::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, (LPARAM)lpsz); }
    int HitTest(LVHITTESTINFO* pHitTestInfo) const {
        return (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, (LPARAM)pHitTestInfo); }
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo) { return (int)::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo); }
    // With bPartialOK TRUE, a row that is already partly visible causes no scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
        return (BOOL)::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, nItem, MAKELPARAM(bPartialOK, 0)); }
    // The amounts are in pixels, but report view scrolls vertically by whole rows: with rows 20
    // pixels high, a cy of 45 moves 40.
    BOOL Scroll(CSize size) { return (BOOL)::SendMessage(m_hWnd, LVM_SCROLL, size.cx, size.cy); }
    int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0); }
    int GetCountPerPage() const { return (int)::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0); }
    BOOL GetViewRect(LPRECT lpRect) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETVIEWRECT, 0, (LPARAM)lpRect); }
    BOOL GetOrigin(LPPOINT lpPoint) const { return (BOOL)::SendMessage(m_hWnd, LVM_GETORIGIN, 0, (LPARAM)lpPoint); }
    BOOL Arrange(UINT nCode) { return (BOOL)::SendMessage(m_hWnd, LVM_ARRANGE, nCode, 0); }
    // The reply packs the previous spacing with the width in the low word and the height in the
    // high word, which CSize unpacks: 0x00500040 gives cx 64 and cy 80.
    CSize SetIconSpacing(int cx, int cy) {
        return CSize((DWORD)::SendMessage(m_hWnd, LVM_SETICONSPACING, 0, MAKELONG(cx, cy))); }
    CSize SetIconSpacing(CSize size) { return SetIconSpacing(size.cx, size.cy); }
    // A -1 stands for the control's current width or height, or for all its rows in iCount. Both
    // sizes travel as 16-bit values, as does the result.
    CSize ApproximateViewRect(CSize sz = CSize(-1, -1), int iCount = -1) const {
        return CSize((DWORD)::SendMessage(m_hWnd, LVM_APPROXIMATEVIEWRECT, iCount, MAKELPARAM(sz.cx, sz.cy))); }
    int GetHotItem() const { return (int)::SendMessage(m_hWnd, LVM_GETHOTITEM, 0, 0); }
    int SetHotItem(int iIndex) { return (int)::SendMessage(m_hWnd, LVM_SETHOTITEM, iIndex, 0); }

    // Columns.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn) {
        return (int)::SendMessage(m_hWnd, LVM_INSERTCOLUMN, nCol, (LPARAM)pColumn); }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETECOLUMN, nCol, 0); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMN, nCol, (LPARAM)pColumn); }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMN, nCol, (LPARAM)pColumn); }
    int GetColumnWidth(int nCol) const { return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, nCol, 0); }
    // Besides pixels, cx may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER. These negative values
    // survive the packing, but a width must fit in a signed 16-bit word.
    BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)); }
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1) const;
    BOOL SetColumnOrderArray(int iCount, LPINT piArray) {
        return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNORDERARRAY, iCount, (LPARAM)piArray); }
    // The list's header as a temporary wrapper (NULL when the list has none).
    CHeaderCtrl* GetHeaderCtrl() const;

    // Styles and views.
    DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }
    // A mask of 0 replaces the whole set, so styles left out of dwNewStyle are turned off. Use the
    // two-argument overload to change one style and keep the rest.
    DWORD SetExtendedStyle(DWORD dwNewStyle) {
        return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle); }
    // The mask comes first. Passing LVS_EX_GRIDLINES and 0 turns the grid lines off and leaves the
    // other styles alone.
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles) {
        return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, dwExMask, dwExStyles); }
    DWORD GetView() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETVIEW, 0, 0); }
    int SetView(int iView) { return (int)::SendMessage(m_hWnd, LVM_SETVIEW, iView, 0); }
    CSize GetItemSpacing(BOOL fSmall) const {
        return CSize((DWORD)::SendMessage(m_hWnd, LVM_GETITEMSPACING, fSmall, 0)); }
    UINT GetCallbackMask() const { return (UINT)::SendMessage(m_hWnd, LVM_GETCALLBACKMASK, 0, 0); }
    // For state bits in this mask the control stores nothing and asks the parent when it needs
    // them, so the program must keep those states itself.
    BOOL SetCallbackMask(UINT nMask) { return (BOOL)::SendMessage(m_hWnd, LVM_SETCALLBACKMASK, nMask, 0); }
    BOOL GetWorkAreas(int nWorkAreas, LPRECT lpRect) const {
        return (BOOL)::SendMessage(m_hWnd, LVM_GETWORKAREAS, nWorkAreas, (LPARAM)lpRect); }
    // The time is in milliseconds; the default -1 goes back to the system hover time.
    DWORD SetHoverTime(DWORD dwHoverTime = (DWORD)-1) {
        return (DWORD)::SendMessage(m_hWnd, LVM_SETHOVERTIME, 0, dwHoverTime); }
    DWORD GetHoverTime() const { return (DWORD)::SendMessage(m_hWnd, LVM_GETHOVERTIME, 0, 0); }
    CToolTipCtrl* GetToolTips() const;
    CToolTipCtrl* SetToolTips(CToolTipCtrl* pWndTip);

    // In-place label editing: the editor as a temporary wrapper, NULL when none is open.
    CEdit* EditLabel(int nItem);
    CEdit* GetEditControl() const;
    BOOL CancelEditLabel() { return (BOOL)::SendMessage(m_hWnd, LVM_CANCELEDITLABEL, 0, 0); }

    // The list view's drag image of a row; the caller deletes the returned list.
    CImageList* CreateDragImage(int nItem, LPPOINT lpPoint);

    // Owner-drawn report lists (LVS_OWNERDRAWFIXED); reached through WM_DRAWITEM reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- progress bar --------------------------------------------------------------------------------------
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() {}
    virtual ~CProgressCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The limits are packed as 16-bit values; use SetRange32 for a range such as 0 to 100000.
    void SetRange(short nLower, short nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return (int)::SendMessage(m_hWnd, PBM_GETPOS, 0, 0); }
    int OffsetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_DELTAPOS, nPos, 0); }
    // Returns the previous position, not the new one. A value outside the range is brought to the
    // nearest limit.
    int SetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_SETPOS, nPos, 0); }
    int SetStep(int nStep) { return (int)::SendMessage(m_hWnd, PBM_SETSTEP, nStep, 0); }
    int GetStep() const { return (int)::SendMessage(m_hWnd, PBM_GETSTEP, 0, 0); }
    // Advances by the SetStep amount. Passing the upper limit starts the bar again from the
    // beginning, so use SetPos if it must stay full.
    int StepIt() { return (int)::SendMessage(m_hWnd, PBM_STEPIT, 0, 0); }
    // Has no effect while visual styles draw the bar; the same goes for SetBkColor.
    COLORREF SetBarColor(COLORREF clrBar) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBARCOLOR, 0, clrBar); }
    COLORREF GetBarColor() const { return (COLORREF)::SendMessage(m_hWnd, PBM_GETBARCOLOR, 0, 0); }
    COLORREF SetBkColor(COLORREF clrNew) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBKCOLOR, 0, clrNew); }
    COLORREF GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, PBM_GETBKCOLOR, 0, 0); }
    // The bar needs the PBS_MARQUEE style. The interval is the time in milliseconds between
    // animation steps.
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval) {
        return (BOOL)::SendMessage(m_hWnd, PBM_SETMARQUEE, fMarqueeMode, nInterval); }
    int SetState(int iState) { return (int)::SendMessage(m_hWnd, PBM_SETSTATE, iState, 0); }
    int GetState() const { return (int)::SendMessage(m_hWnd, PBM_GETSTATE, 0, 0); }
};

// ---- tooltips ------------------------------------------------------------------------------------------
// A TOOLINFO with room for its text, as GetToolInfo fills it.
class CToolInfo : public TOOLINFO {
public:
    // Room for 255 characters and the terminator.
    TCHAR szText[256];
};
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() {}
    virtual ~CToolTipCtrl();

    // A tooltip window owned by pParentWnd (TTS_ALWAYSTIP is added, as the framework's tips do).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle = 0, DWORD dwStyleEx = 0);

    // Tools identified by a window and an id; nIDTool 0 with a NULL rectangle makes the window itself the tool.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    // With the default LPSTR_TEXTCALLBACK no text is stored; the tooltip asks the tool's window
    // for it through a notification when the tip is about to appear.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    // The window and id must be the same pair that AddTool was given, since together they identify
    // the tool.
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(LPTOOLINFO lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // The structure needs cbSize, hwnd and uId set so that the control can find the tool.
    void SetToolInfo(LPTOOLINFO lpToolInfo) { ::SendMessage(m_hWnd, TTM_SETTOOLINFO, 0, (LPARAM)lpToolInfo); }
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return (int)::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0); }
    BOOL HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const;
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);

    void Activate(BOOL bActivate) { ::SendMessage(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
    // A tool without TTF_SUBCLASS is noticed only through mouse messages relayed here, so call
    // this before dispatching them, usually from PreTranslateMessage.
    void RelayEvent(LPMSG lpMsg) { ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
    // Sets all three delays from one value: 500 gives an initial delay of 500 ms, a display time
    // of 5000 ms and a reshow delay of 100 ms.
    void SetDelayTime(UINT nDelay) { ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }
    // dwDuration is not a time but the TTDT_ constant choosing which delay to set; iTime holds the
    // milliseconds.
    void SetDelayTime(DWORD dwDuration, int iTime) { ::SendMessage(m_hWnd, TTM_SETDELAYTIME, dwDuration, iTime); }
    int GetDelayTime(DWORD dwDuration) const { return (int)::SendMessage(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0); }
    // Setting a width also turns on wrapping and line breaks in the text; -1 allows any width.
    // Returns the previous value.
    int SetMaxTipWidth(int iWidth) { return (int)::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth); }
    int GetMaxTipWidth() const { return (int)::SendMessage(m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0); }
    // The tooltip messages take the colour in WPARAM, unlike the list view and progress bar ones,
    // which take it in LPARAM.
    void SetTipBkColor(COLORREF clr) { ::SendMessage(m_hWnd, TTM_SETTIPBKCOLOR, clr, 0); }
    COLORREF GetTipBkColor() const { return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPBKCOLOR, 0, 0); }
    void SetTipTextColor(COLORREF clr) { ::SendMessage(m_hWnd, TTM_SETTIPTEXTCOLOR, clr, 0); }
    COLORREF GetTipTextColor() const { return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPTEXTCOLOR, 0, 0); }
    // The four members are distances between text and edge, not the corners of a rectangle.
    void SetMargin(LPRECT lprc) { ::SendMessage(m_hWnd, TTM_SETMARGIN, 0, (LPARAM)lprc); }
    void GetMargin(LPRECT lprc) const { ::SendMessage(m_hWnd, TTM_GETMARGIN, 0, (LPARAM)lprc); }
    // uIcon is a TTI_ value or an icon handle. The title may have at most 100 characters,
    // terminator included.
    BOOL SetTitle(UINT uIcon, LPCTSTR lpstrTitle) {
        return (BOOL)::SendMessage(m_hWnd, TTM_SETTITLE, uIcon, (LPARAM)lpstrTitle); }
    void Pop() { ::SendMessage(m_hWnd, TTM_POP, 0, 0); }
    void Popup() { ::SendMessage(m_hWnd, TTM_POPUP, 0, 0); }
    void Update() { ::SendMessage(m_hWnd, TTM_UPDATE, 0, 0); }
    // TRUE turns a text rectangle into the window rectangle that encloses it, FALSE the reverse;
    // the result overwrites lprc.
    BOOL AdjustRect(LPRECT lprc, BOOL bLarger = TRUE) {
        return (BOOL)::SendMessage(m_hWnd, TTM_ADJUSTRECT, bLarger, (LPARAM)lprc); }
    // Works on tools added with TTF_TRACK, which the program shows, moves and hides itself, with
    // TrackPosition setting the place.
    void TrackActivate(BOOL bActivate, LPTOOLINFO lpToolInfo) {
        ::SendMessage(m_hWnd, TTM_TRACKACTIVATE, bActivate, (LPARAM)lpToolInfo); }
    // Takes screen coordinates, packed as 16-bit values.
    void TrackPosition(int xPos, int yPos) { ::SendMessage(m_hWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(xPos, yPos)); }

protected:
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

