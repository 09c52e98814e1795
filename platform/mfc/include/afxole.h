#pragma once
// OLE data transfer: data sources (drag and drop, clipboard), drop sources and data objects.
#include <afxwin.h>
#include <ole2.h>
#include <vector>

class COleDropSource;

typedef DWORD DROPEFFECT;

// Initialises OLE on the calling thread (once); the clipboard is flushed and OLE ended by AfxOleTerm.
BOOL AFXAPI AfxOleInit();
void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);

// ---- drop source ---------------------------------------------------------------------------------------
class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    virtual ~COleDropSource();

    // Escape or the other mouse button cancels; releasing the starting button drops.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits until the mouse leaves the start rectangle (or the drag delay passes) with a button down;
    // FALSE when the button was released first. Called by DoDragDrop before the OLE loop starts.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    LPDROPSOURCE GetDropSource() { return &m_xDropSource; }

    CRect m_rectStartDrag;
    BOOL m_bDragStarted;
    DWORD m_dwButtonCancel;
    DWORD m_dwButtonDrop;

    // The interface for iid (IUnknown, and the object's own interface) without a new reference.
    LPUNKNOWN GetInterface(const void* iid) { return GetInterfaceHook(iid); }
    virtual LPUNKNOWN GetInterfaceHook(const void* iid) override;

protected:

private:
    struct XDropSource : public IDropSource {
        COleDropSource* m_pOuter;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) override;
        STDMETHOD(GiveFeedback)(DWORD dwEffect) override;
    } m_xDropSource;
    friend struct XDropSource;
};

// ---- drop target ---------------------------------------------------------------------------------------
class COleDataObject;

// Makes a window a target of OLE drag and drop: OLE's calls arrive at the overridables with the window, the
// dragged data and the point in the window's client coordinates. The object lives as long as the window
// (usually a member of it); OLE must be initialised on the window's thread.
class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    virtual ~COleDropTarget();

    // FALSE when the window is already a target or OLE refuses it.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    // The defaults accept nothing; OnDrop is asked when OnDropEx answers (DROPEFFECT)-1.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // The IDropTarget that OLE calls, without a new reference.
    LPDROPTARGET GetDropTarget() { return &m_xDropTarget; }
    virtual LPUNKNOWN GetInterfaceHook(const void* iid) override;

protected:
    HWND m_hWnd;               // the registered window
    LPDATAOBJECT m_lpDataObject; // the data of the drag in progress (one reference), NULL between drags

private:
    CPoint ClientPoint(POINTL pt) const;
    struct XDropTarget : public IDropTarget {
        COleDropTarget* m_pOuter;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragLeave)() override;
        STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    } m_xDropTarget;
    friend struct XDropTarget;
};

// ---- data source ---------------------------------------------------------------------------------------
// An IDataObject over a table of formats, each either cached (data held by the source) or delayed (rendered
// on request by the OnRender* overridables). Create with new: the object lives while a reference to it or
// its IDataObject exists; the last InternalRelease/ExternalRelease/IDataObject::Release deletes it.
class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    virtual ~COleDataSource();

    // Takes ownership of hGlobal (freed when replaced or emptied).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    // Takes ownership of the medium.
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    void DelaySetData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // Drops every format: nothing is offered any more.
    void Empty();

    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);
    // Puts this source on the clipboard, which takes over the creator's reference.
    void SetClipboard();
    static void PASCAL FlushClipboard();
    static COleDataSource* PASCAL GetClipboardOwner();

    LPDATAOBJECT GetDataObject() { return &m_xDataObject; }

    // Delayed rendering. *phGlobal is NULL (allocate) or the caller's block to fill (GetDataHere).
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
    // Default: formats offered with DelayRenderData go to OnRenderGlobalData (global memory); formats
    // offered with DelayRenderFileData go to OnRenderFileData (global memory or a stream).
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
    // Data set by a drop target into a format registered with DelaySetData; FALSE refuses it.
    virtual BOOL OnSetData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bRelease);

    // The interface for iid (IUnknown, and the object's own interface) without a new reference.
    LPUNKNOWN GetInterface(const void* iid) { return GetInterfaceHook(iid); }
    virtual LPUNKNOWN GetInterfaceHook(const void* iid) override;

protected:

    struct DataEntry {
        FORMATETC formatEtc;
        STGMEDIUM stgMedium;   // tymed TYMED_NULL: delayed
        DWORD nTypes;          // delayed kinds: 1 data, 2 file data, 4 set data
    };
    DataEntry* Lookup(LPFORMATETC lpFormatEtc, DWORD nKind);
    DataEntry& EntryFor(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD nTymed);
    HRESULT GetDataCore(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bHere);

    std::vector<DataEntry> m_entries;
    // How the format being rendered was offered (set around each OnRenderData call).
    DWORD m_nRenderingKind = 0;

private:
    struct XDataObject : public IDataObject {
        COleDataSource* m_pOuter;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
        STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
        STDMETHOD(QueryGetData)(FORMATETC* pformatetc) override;
        STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
        STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
        STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
        STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
        STDMETHOD(DUnadvise)(DWORD dwConnection) override;
        STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) override;
    } m_xDataObject;
    friend struct XDataObject;
};

// ---- data object ---------------------------------------------------------------------------------------
// The receiving side: wraps an IDataObject (a drop's, or the clipboard's).
class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();

    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    // A copy of the data in global memory; the caller frees it.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

private:
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    LPDATAOBJECT m_lpDataObject;
    LPENUMFORMATETC m_lpEnumerator;
    BOOL m_bAutoRelease;
};
