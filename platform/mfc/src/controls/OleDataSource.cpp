// COleDataSource: the IDataObject with cached and delayed formats, drag and drop, the clipboard.
#include <afxole.h>
#include <shlobj.h>
#include <mutex>

// Keeps a table of clipboard formats and serves it to other programs as an IDataObject. Each entry
// holds a cached medium, or flags saying that its data is rendered on request or may be set from
// outside. The CacheData and Delay methods fill the table, and Lookup finds entries for the nested
// XDataObject, whose GetData and GetDataHere both end in GetDataCore. That method copies cached
// data or calls OnRenderData, which passes on to the global or the file overridable according to
// m_nRenderingKind. A process-wide pointer, guarded by a mutex, remembers which source was last
// put on the clipboard.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {
// Bit flags for DataEntry::nTypes, so one entry can be both rendered and settable: kRenderFile |
// kSet is 6. m_nRenderingKind holds one of the first two while a render runs.
enum : DWORD { kRender = 1, kRenderFile = 2, kSet = 4 };

// The source this process last put on the clipboard; cleared when that source goes away.
std::mutex g_clipboardLock;
COleDataSource* g_clipboardOwner = nullptr;

// Copies the bytes of hSource into hDest, or into a new movable block when hDest is NULL. An
// existing block is not grown: 20 source bytes into a 16-byte block give NULL and leave the block
// as it was. NULL is thus the failure result, and a new block belongs to the caller.
HGLOBAL CopyGlobal(HGLOBAL hDest, HGLOBAL hSource) {
    SIZE_T n = ::GlobalSize(hSource);
    if (hDest == NULL) {
        hDest = ::GlobalAlloc(GMEM_MOVEABLE, n);
        if (hDest == NULL) return NULL;
    } else if (::GlobalSize(hDest) < n) {
        return NULL;
    }
    void* pSrc = ::GlobalLock(hSource);
    void* pDst = ::GlobalLock(hDest);
    if (pSrc && pDst) memcpy(pDst, pSrc, n);
    ::GlobalUnlock(hDest);
    ::GlobalUnlock(hSource);
    return hDest;
}

// A copy of a cached medium that the caller owns.
HRESULT CopyMedium(CLIPFORMAT cf, const STGMEDIUM& src, STGMEDIUM* pDst) {
    // Zeroing also leaves pUnkForRelease NULL, which makes ReleaseStgMedium free the copy's own
    // handle rather than hand it back to some owner.
    memset(pDst, 0, sizeof(*pDst));
    pDst->tymed = src.tymed;
    switch (src.tymed) {
    case TYMED_HGLOBAL:
        pDst->hGlobal = CopyGlobal(NULL, src.hGlobal);
        return pDst->hGlobal ? S_OK : E_OUTOFMEMORY;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // These handles can't be copied as plain bytes, since a metafile picture or a bitmap
        // refers to further GDI objects; OleDuplicateData picks the way to copy from the clipboard
        // format. The handles share one union in STGMEDIUM, so hGlobal serves for all three kinds.
        pDst->hGlobal = (HGLOBAL)::OleDuplicateData(src.hGlobal, cf, 0);
        return pDst->hGlobal ? S_OK : E_OUTOFMEMORY;
    case TYMED_FILE: {
        size_t n = (wcslen(src.lpszFileName) + 1) * sizeof(WCHAR);
        pDst->lpszFileName = (LPOLESTR)::CoTaskMemAlloc(n);
        if (!pDst->lpszFileName) return E_OUTOFMEMORY;
        memcpy(pDst->lpszFileName, src.lpszFileName, n);
        return S_OK;
    }
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE:
        // Shared, with one more reference; the caller's ReleaseStgMedium drops it.
        pDst->pstm = src.pstm;
        if (pDst->pstm) pDst->pstm->AddRef();
        return S_OK;
    default:
        // TYMED_NULL leaves the result empty, so releasing it after the error does nothing.
        pDst->tymed = TYMED_NULL;
        return DV_E_TYMED;
    }
}

bool SameFormat(const FORMATETC& a, const FORMATETC& b) {
    return a.cfFormat == b.cfFormat && a.dwAspect == b.dwAspect && a.lindex == b.lindex;
}
} // namespace

COleDataSource::COleDataSource() { m_xDataObject.m_pOuter = this; }

COleDataSource::~COleDataSource() {
    {
        // The pointer is cleared before the table is emptied, so GetClipboardOwner can't return a
        // source that is already being torn down.
        std::lock_guard<std::mutex> guard(g_clipboardLock);
        if (g_clipboardOwner == this) g_clipboardOwner = nullptr;
    }
    Empty();
}

// IUnknown and IDataObject must give the same pointer every time, because COM compares IUnknown
// pointers to tell whether two interfaces belong to one object.
LPUNKNOWN COleDataSource::GetInterfaceHook(const void* iid) {
    if (iid == NULL) return NULL;
    const IID& riid = *static_cast<const IID*>(iid);
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDataObject))) return &m_xDataObject;
    return CCmdTarget::GetInterfaceHook(iid);
}

// Finds or adds the entry for a format and hands it back with no medium and no flags, ready for
// the caller to fill. Resetting nTypes also drops kSet, so DelaySetData has to come after
// CacheData or a DelayRender call for the same format. The reference points into m_entries and is
// good only until the vector changes.
COleDataSource::DataEntry& COleDataSource::EntryFor(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD nTymed) {
    FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, nTymed};
    if (lpFormatEtc) {
        fe = *lpFormatEtc;
        fe.cfFormat = cfFormat;
        fe.ptd = NULL;
        // A tymed of 0 in the caller's FORMATETC means it has no preference, so the default of the
        // calling method applies.
        if (fe.tymed == 0) fe.tymed = nTymed;
    }
    // One entry per format and aspect: a new offer replaces what was there (cached or delayed).
    for (DataEntry& e : m_entries) {
        if (SameFormat(e.formatEtc, fe)) {
            if (e.stgMedium.tymed != TYMED_NULL) ::ReleaseStgMedium(&e.stgMedium);
            memset(&e.stgMedium, 0, sizeof(e.stgMedium));
            e.formatEtc = fe;
            e.nTypes = 0;
            return e;
        }
    }
    DataEntry e = {};
    e.formatEtc = fe;
    m_entries.push_back(e);
    return m_entries.back();
}

// Wraps the handle in a medium without copying it, so the block passes to this object just as in
// CacheData.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = hGlobal;
    CacheData(cfFormat, &medium, lpFormatEtc);
}

// Takes over the medium: the struct is copied, the data behind it isn't, and EntryFor or Empty
// releases it later. The caller must not free it after this call. An empty medium is ignored and
// leaves an older entry in place.
void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    if (lpStgMedium == NULL || lpStgMedium->tymed == TYMED_NULL) return;
    DataEntry& e = EntryFor(cfFormat, lpFormatEtc, lpStgMedium->tymed);
    // The entry must name the medium really held, even if the caller's FORMATETC listed others.
    e.formatEtc.tymed = lpStgMedium->tymed;
    e.stgMedium = *lpStgMedium;
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    EntryFor(cfFormat, lpFormatEtc, TYMED_HGLOBAL).nTypes = kRender;
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    // Both media are offered because OnRenderData can hand the rendered file over as a stream or
    // as a memory block.
    EntryFor(cfFormat, lpFormatEtc, TYMED_ISTREAM | TYMED_HGLOBAL).nTypes = kRenderFile;
}

void COleDataSource::DelaySetData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (lpFormatEtc) fe = *lpFormatEtc, fe.cfFormat = cfFormat, fe.ptd = NULL;
    for (DataEntry& e : m_entries) {
        if (SameFormat(e.formatEtc, fe)) {
            // The flag is added to the entry found instead of going through EntryFor, which would
            // throw away the data cached or offered there.
            e.nTypes |= kSet;
            return;
        }
    }
    DataEntry e = {};
    e.formatEtc = fe;
    e.nTypes = kSet;
    m_entries.push_back(e);
}

void COleDataSource::Empty() {
    std::vector<DataEntry> old;
    // The table is swapped out first, so code that runs while a medium is released, such as its
    // pUnkForRelease, finds an empty table and not one being walked.
    old.swap(m_entries);
    for (DataEntry& e : old)
        if (e.stgMedium.tymed != TYMED_NULL) ::ReleaseStgMedium(&e.stgMedium);
}

// Finds the first entry that fits a request. With kSet only entries open to SetData count and the
// medium isn't compared; any other kind asks for readable data, cached or delayed. The pointer
// goes stale as soon as m_entries changes.
COleDataSource::DataEntry* COleDataSource::Lookup(LPFORMATETC lpFormatEtc, DWORD nKind) {
    for (DataEntry& e : m_entries) {
        if (e.formatEtc.cfFormat != lpFormatEtc->cfFormat) continue;
        if (e.formatEtc.dwAspect != lpFormatEtc->dwAspect) continue;
        // A requested lindex of -1 matches an entry with any index, while another value must match
        // exactly.
        if (lpFormatEtc->lindex != -1 && e.formatEtc.lindex != lpFormatEtc->lindex) continue;
        if (nKind == kSet) {
            if (e.nTypes & kSet) return &e;
            continue;
        }
        bool cached = e.stgMedium.tymed != TYMED_NULL;
        if (!cached && !(e.nTypes & (kRender | kRenderFile))) continue;
        // Cached data can be given only in the medium it is in, whereas a delayed entry offers
        // every medium in its mask. An entry from DelayRenderFileData therefore answers a
        // TYMED_ISTREAM request, but one cached as TYMED_HGLOBAL doesn't.
        DWORD tymed = cached ? e.stgMedium.tymed : e.formatEtc.tymed;
        if (tymed & lpFormatEtc->tymed) return &e;
    }
    return NULL;
}

// Serves both GetData (bHere FALSE, a new medium for the caller) and GetDataHere (bHere TRUE, the
// caller's own medium is filled). Cached data wins over rendering, and what a render produces goes
// to the caller without being cached here.
HRESULT COleDataSource::GetDataCore(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bHere) {
    if (lpFormatEtc == NULL || lpStgMedium == NULL) return E_INVALIDARG;
    DataEntry* pEntry = Lookup(lpFormatEtc, kRender);
    if (pEntry == NULL) return DV_E_FORMATETC;

    if (pEntry->stgMedium.tymed != TYMED_NULL) {
        if (!bHere) return CopyMedium(pEntry->formatEtc.cfFormat, pEntry->stgMedium, lpStgMedium);
        // For cached data, filling the caller's medium is supported just from one memory block to
        // another.
        if (pEntry->stgMedium.tymed != TYMED_HGLOBAL || lpStgMedium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
        return CopyGlobal(lpStgMedium->hGlobal, pEntry->stgMedium.hGlobal) ? S_OK : STG_E_MEDIUMFULL;
    }

    // Delayed: the overridables may change the table (cache what they render, or empty it), so they get
    // a copy of the request, and this object stays alive while they run.
    FORMATETC fe = pEntry->formatEtc;
    // The renderer sees only media that both sides accept: an offer of TYMED_ISTREAM |
    // TYMED_HGLOBAL asked for TYMED_HGLOBAL becomes TYMED_HGLOBAL. Lookup has made sure that the
    // result isn't 0.
    fe.tymed &= lpFormatEtc->tymed;
    fe.lindex = lpFormatEtc->lindex;
    fe.ptd = lpFormatEtc->ptd;
    STGMEDIUM medium = {};
    if (bHere) medium = *lpStgMedium;
    // The outer kind is saved because an overridable may ask this same object for another format,
    // which sets m_nRenderingKind again. pEntry is read here for the last time, as the render may
    // move or remove the entry.
    DWORD nOuterKind = m_nRenderingKind;
    m_nRenderingKind = (pEntry->nTypes & kRenderFile) ? kRenderFile : kRender;
    InternalAddRef();
    BOOL ok = FALSE;
    // Exceptions must not cross the COM boundary to the caller, so each one becomes a failed
    // render.
    try {
        ok = OnRenderData(&fe, &medium);
    } catch (CException* e) {
        e->Delete();
        ok = FALSE;
    } catch (...) {
        ok = FALSE;
    }
    m_nRenderingKind = nOuterKind;
    InternalRelease();
    if (!ok) return DV_E_FORMATETC;
    // The rendered medium passes to the caller, who releases it with ReleaseStgMedium.
    if (!bHere) {
        *lpStgMedium = medium;
        return S_OK;
    }
    // Rendered into a block of its own instead of the caller's: copy it over.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != lpStgMedium->hGlobal) {
        // The size is checked inside CopyGlobal, so a block larger than the caller's ends in
        // STG_E_MEDIUMFULL. The renderer's own block is released in both cases.
        BOOL fits = lpStgMedium->tymed == TYMED_HGLOBAL && CopyGlobal(lpStgMedium->hGlobal, medium.hGlobal) != NULL;
        ::ReleaseStgMedium(&medium);
        return fits ? S_OK : STG_E_MEDIUMFULL;
    }
    return S_OK;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

// Default rendering, in two ways chosen by m_nRenderingKind. The global way asks
// OnRenderGlobalData for a handle; the file way lets OnRenderFileData write into a memory file and
// then turns its bytes into a block or a stream. An incoming medium with tymed already set means
// that the caller wants that medium filled.
BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) {
    if (m_nRenderingKind != kRenderFile) {
        if (!(lpFormatEtc->tymed & TYMED_HGLOBAL)) return FALSE;
        // A block supplied by the caller is passed in to be filled; NULL tells the overridable to
        // allocate one.
        HGLOBAL hGlobal = lpStgMedium->tymed == TYMED_HGLOBAL ? lpStgMedium->hGlobal : NULL;
        if (OnRenderGlobalData(lpFormatEtc, &hGlobal) && hGlobal != NULL) {
            lpStgMedium->tymed = TYMED_HGLOBAL;
            lpStgMedium->hGlobal = hGlobal;
            lpStgMedium->pUnkForRelease = NULL;
            return TRUE;
        }
        return FALSE;
    }
    if (!(lpFormatEtc->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return FALSE;

    CMemFile file;
    if (!OnRenderFileData(lpFormatEtc, &file)) return FALSE;
    ULONGLONG nLength = file.GetLength();
    if (nLength > 0x7FFFFFFF) return FALSE;
    // At least one byte is requested, since GlobalAlloc with a size of 0 gives a movable block
    // already marked as discarded, which can't be locked.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)std::max<ULONGLONG>(nLength, 1));
    if (hGlobal == NULL) return FALSE;
    file.SeekToBegin();
    void* p = ::GlobalLock(hGlobal);
    UINT nRead = file.Read(p, (UINT)nLength);
    ::GlobalUnlock(hGlobal);
    if (nRead != nLength) {
        ::GlobalFree(hGlobal);
        return FALSE;
    }
    // A memory block is preferred when both media are allowed, unless the caller brought a stream.
    if ((lpFormatEtc->tymed & TYMED_HGLOBAL) && lpStgMedium->tymed != TYMED_ISTREAM) {
        if (lpStgMedium->tymed == TYMED_HGLOBAL && lpStgMedium->hGlobal != NULL) {
            BOOL fits = CopyGlobal(lpStgMedium->hGlobal, hGlobal) != NULL;
            ::GlobalFree(hGlobal);
            return fits;
        }
        lpStgMedium->tymed = TYMED_HGLOBAL;
        lpStgMedium->hGlobal = hGlobal;
        lpStgMedium->pUnkForRelease = NULL;
        return TRUE;
    }
    IStream* pStream = NULL;
    // TRUE hands the block to the stream, which frees it on its last release; until this succeeds
    // the block must be freed here.
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, TRUE, &pStream))) {
        ::GlobalFree(hGlobal);
        return FALSE;
    }
    ULARGE_INTEGER size;
    size.QuadPart = nLength;
    // The stream takes its length from the block's size, which may have been rounded up. An empty
    // file has a 1-byte block, and this sets the stream back to 0 bytes.
    pStream->SetSize(size);
    lpStgMedium->tymed = TYMED_ISTREAM;
    lpStgMedium->pstm = pStream;
    lpStgMedium->pUnkForRelease = NULL;
    return TRUE;
}

BOOL COleDataSource::OnSetData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bRelease) {
    // Only formats registered with DelaySetData are kept.
    if (Lookup(lpFormatEtc, kSet) == NULL) return FALSE;
    STGMEDIUM copy;
    if (bRelease) {
        // With bRelease the medium itself is taken over, otherwise a copy is made. The check above
        // comes first so that a refused medium still belongs to the caller.
        copy = *lpStgMedium;
    } else if (FAILED(CopyMedium(lpFormatEtc->cfFormat, *lpStgMedium, &copy))) {
        return FALSE;
    }
    FORMATETC fe = *lpFormatEtc;
    fe.ptd = NULL;
    CacheData(lpFormatEtc->cfFormat, &copy, &fe);
    // CacheData has reset the flags through EntryFor, so kSet is put back; without it a second
    // SetData for this format would be refused.
    for (DataEntry& e : m_entries)
        if (SameFormat(e.formatEtc, fe)) e.nTypes |= kSet;
    return TRUE;
}

// Runs a whole drag and returns the effect the target reported, or DROPEFFECT_NONE if the drag
// never began, was cancelled or failed. A local drop source stands in when none is passed.
DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
    COleDropSource localSource;
    COleDropSource* pSource = pDropSource ? pDropSource : &localSource;
    if (lpRectStartDrag) pSource->m_rectStartDrag = *lpRectStartDrag;
    else pSource->m_rectStartDrag.SetRectEmpty();
    if (!pSource->OnBeginDrag(CWnd::GetCapture())) return DROPEFFECT_NONE;

    DWORD dwResult = DROPEFFECT_NONE;
    // The drag runs a message loop of its own, so both objects hold an extra reference in case a
    // handler releases them meanwhile.
    InternalAddRef();
    pSource->InternalAddRef();
    HRESULT hr = ::DoDragDrop(GetDataObject(), pSource->GetDropSource(), dwEffects, &dwResult);
    pSource->InternalRelease();
    InternalRelease();
    return hr == DRAGDROP_S_DROP ? dwResult : DROPEFFECT_NONE;
}

// Gives the object to the clipboard. OLE holds its own reference, so the final InternalRelease
// drops the creator's, and the caller must not delete the source afterwards. If OleSetClipboard
// fails, the exception leaves before that release and the caller still owns the object.
void COleDataSource::SetClipboard() {
    HRESULT hr = ::OleSetClipboard(GetDataObject());
    if (hr != S_OK) AfxThrowOleException(hr);
    {
        // The lock is taken only after OleSetClipboard, because that call can release the previous
        // source, whose destructor takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(g_clipboardLock);
        g_clipboardOwner = this;
    }
    InternalRelease();
}

COleDataSource* PASCAL COleDataSource::GetClipboardOwner() {
    std::lock_guard<std::mutex> guard(g_clipboardLock);
    // Another program may have replaced the clipboard since, so the remembered pointer counts only
    // while OLE confirms it.
    if (g_clipboardOwner && ::OleIsCurrentClipboard(g_clipboardOwner->GetDataObject()) != S_OK)
        g_clipboardOwner = nullptr;
    return g_clipboardOwner;
}

void PASCAL COleDataSource::FlushClipboard() {
    // Flushing makes OLE render the formats and let go of the source, which may destroy it.
    // GetClipboardOwner has given up the lock by then, so the destructor can take it.
    if (GetClipboardOwner() != NULL) ::OleFlushClipboard();
}

// ---- IDataObject --------------------------------------------------------------------------------------
STDMETHODIMP COleDataSource::XDataObject::QueryInterface(REFIID riid, void** ppv) {
    return (HRESULT)m_pOuter->ExternalQueryInterface(&riid, ppv);
}
STDMETHODIMP_(ULONG) COleDataSource::XDataObject::AddRef() { return m_pOuter->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleDataSource::XDataObject::Release() { return m_pOuter->ExternalRelease(); }

STDMETHODIMP COleDataSource::XDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    return m_pOuter->GetDataCore(pformatetcIn, pmedium, FALSE);
}

STDMETHODIMP COleDataSource::XDataObject::GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) {
    return m_pOuter->GetDataCore(pformatetc, pmedium, TRUE);
}

STDMETHODIMP COleDataSource::XDataObject::QueryGetData(FORMATETC* pformatetc) {
    if (pformatetc == NULL) return E_INVALIDARG;
    // kRender stands for any readable entry here, including those delayed as files.
    return m_pOuter->Lookup(pformatetc, kRender) ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut) {
    if (pformatetcOut) pformatetcOut->ptd = NULL;
    // Target devices play no part in this table, so the answer is that the format is equivalent to
    // the one asked about, with ptd NULL as COM requires.
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) {
    if (pformatetc == NULL || pmedium == NULL) return E_INVALIDARG;
    // An override of OnSetData may release this object, so it is held until the call is over.
    m_pOuter->InternalAddRef();
    BOOL ok = FALSE;
    try {
        ok = m_pOuter->OnSetData(pformatetc, pmedium, fRelease);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    m_pOuter->InternalRelease();
    return ok ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
    if (ppenumFormatEtc == NULL) return E_POINTER;
    std::vector<FORMATETC> formats;
    for (const DataEntry& e : m_pOuter->m_entries) {
        bool get = e.stgMedium.tymed != TYMED_NULL || (e.nTypes & (kRender | kRenderFile));
        bool set = (e.nTypes & kSet) != 0;
        // Any direction other than DATADIR_GET lists the settable formats. An entry that is cached
        // and settable appears in both lists.
        if (dwDirection == DATADIR_GET ? get : set) {
            FORMATETC fe = e.formatEtc;
            if (e.stgMedium.tymed != TYMED_NULL) fe.tymed = e.stgMedium.tymed;
            formats.push_back(fe);
        }
    }
    // The enumerator makes its own copy of the array, so the local vector may go when this
    // returns.
    return ::SHCreateStdEnumFmtEtc((UINT)formats.size(), formats.empty() ? NULL : formats.data(), ppenumFormatEtc);
}

STDMETHODIMP COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP COleDataSource::XDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
