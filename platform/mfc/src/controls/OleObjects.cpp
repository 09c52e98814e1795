// AfxOleInit, the reference counting of the OLE objects, COleDropSource and COleDataObject.
#include <afxole.h>

// Starts and ends OLE for a thread, decides when a drag begins, goes on or ends, and wraps a
// received IDataObject for reading. COleDropSource first waits in OnBeginDrag for a real drag
// movement; after that OLE polls QueryContinueDrag and GiveFeedback through the nested
// XDropSource, and m_bDragStarted links these steps. COleDataObject holds a data object, owned or
// borrowed according to m_bAutoRelease, together with a format enumerator. Its read methods build
// a FORMATETC and pass it on to the object.
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

namespace {
// OleInitialize works per thread, so each thread keeps its own mark and balances its own call.
thread_local bool t_oleInitialized = false;
// Asked for when the caller gives no FORMATETC, so the source may answer in whichever of these
// media it has.
const DWORD kAnyTymed = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT |
                        TYMED_ENHMF;
}

BOOL AFXAPI AfxOleInit() {
    if (t_oleInitialized) return TRUE;
    HRESULT hr = ::OleInitialize(NULL);
    // S_FALSE, meaning that COM was already set up on this thread, counts as success and also
    // needs its OleUninitialize.
    if (FAILED(hr)) return FALSE;
    t_oleInitialized = true;
    return TRUE;
}

void AFXAPI AfxOleTerm(BOOL bJustRevoke) {
    // Data this process put on the clipboard stays available after it ends.
    if (COleDataSource::GetClipboardOwner() != NULL) COleDataSource::FlushClipboard();
    // The flush above needs a working OLE and so comes first. With bJustRevoke the thread stays
    // initialized.
    if (bJustRevoke || !t_oleInitialized) return;
    t_oleInitialized = false;
    ::OleUninitialize();
}

// ---- COleDropSource -----------------------------------------------------------------------------------
COleDropSource::COleDropSource()
    : m_bDragStarted(FALSE), m_dwButtonCancel(MK_RBUTTON), m_dwButtonDrop(MK_LBUTTON) {
    m_xDropSource.m_pOuter = this;
}

COleDropSource::~COleDropSource() {}

LPUNKNOWN COleDropSource::GetInterfaceHook(const void* iid) {
    if (iid == NULL) return NULL;
    const IID& riid = *static_cast<const IID*>(iid);
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDropSource))) return &m_xDropSource;
    return CCmdTarget::GetInterfaceHook(iid);
}

// Cancelling is tested first: in a left-button drag, pressing the right button as well gives
// MK_LBUTTON | MK_RBUTTON, which cancels though the drop button is still down. Letting go of the
// drop button drops only if the drag had started.
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
    if ((dwKeyState & m_dwButtonDrop) == 0) return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) {
    // OLE asks for feedback once the drag is under way, so from here on releasing the button
    // counts as a drop.
    m_bDragStarted = TRUE;
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// Waits until the pointer leaves m_rectStartDrag or the drag delay runs out, and then returns
// TRUE. Releasing the button or pressing Escape first returns FALSE, which makes DoDragDrop give
// up, so a plain click doesn't turn into a drag.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragStarted = FALSE;
    // The button that starts the drag drops; the other one cancels.
    bool right = (::GetKeyState(VK_RBUTTON) & 0x8000) && !(::GetKeyState(VK_LBUTTON) & 0x8000);
    m_dwButtonDrop = right ? MK_RBUTTON : MK_LBUTTON;
    m_dwButtonCancel = right ? MK_LBUTTON : MK_RBUTTON;
    // An all-zero rectangle, which DoDragDrop sets when it gets none, means starting at once
    // without waiting.
    if (m_rectStartDrag.IsRectNull()) {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : NULL;
    if (hwnd) ::SetCapture(hwnd);
    UINT nDelay = ::GetProfileInt(_T("windows"), _T("DragDelay"), DD_DEFDRAGDELAY);
    // With a delay of 200 ms and a tick count of 5000, the drag starts at 5200 even if the pointer
    // hasn't moved.
    ULONGLONG tEnd = ::GetTickCount64() + nDelay;
    int vkDrop = right ? VK_RBUTTON : VK_LBUTTON;
    BOOL bStart = FALSE;
    for (;;) {
        // The buttons are polled because the loop below removes the mouse messages, and a
        // button-up would be lost among them.
        if (!(::GetAsyncKeyState(vkDrop) & 0x8000) || (::GetAsyncKeyState(VK_ESCAPE) & 0x8000)) break;
        POINT pt;
        ::GetCursorPos(&pt);
        if (!m_rectStartDrag.PtInRect(pt) || ::GetTickCount64() >= tEnd) {
            bStart = TRUE;
            break;
        }
        MSG msg;
        // Mouse messages are discarded undispatched, so the window doesn't act on them during the
        // wait. The 10 ms timeout that follows lets the loop notice the end of the delay when no
        // input arrives.
        while (::PeekMessage(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_MOUSE | QS_KEY);
    }
    // Capture is released only if this window still has it, as another may have taken it
    // meanwhile.
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
    m_bDragStarted = bStart;
    return bStart;
}

STDMETHODIMP COleDropSource::XDropSource::QueryInterface(REFIID riid, void** ppv) {
    return (HRESULT)m_pOuter->ExternalQueryInterface(&riid, ppv);
}
STDMETHODIMP_(ULONG) COleDropSource::XDropSource::AddRef() { return m_pOuter->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleDropSource::XDropSource::Release() { return m_pOuter->ExternalRelease(); }
STDMETHODIMP COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    return m_pOuter->QueryContinueDrag(fEscapePressed, grfKeyState);
}
STDMETHODIMP COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect) {
    return m_pOuter->GiveFeedback(dwEffect);
}

// ---- COleDataObject -----------------------------------------------------------------------------------
COleDataObject::COleDataObject() : m_lpDataObject(NULL), m_lpEnumerator(NULL), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject() { Release(); }

// Adds no reference. With bAutoRelease TRUE the caller's reference passes to this object; with
// FALSE the caller must keep the data object alive for as long as this one uses it.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Hands the pointer back without releasing it, so a reference that was owned here is the caller's
// again. The enumerator belongs to the old object and goes first.
LPDATAOBJECT COleDataObject::Detach() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    LPDATAOBJECT p = m_lpDataObject;
    m_lpDataObject = NULL;
    return p;
}

void COleDataObject::Release() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    // A borrowed object is only forgotten; one attached with bAutoRelease is released too.
    if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
    m_lpDataObject = NULL;
}

BOOL COleDataObject::AttachClipboard() {
    LPDATAOBJECT p = NULL;
    if (FAILED(::OleGetClipboard(&p)) || p == NULL) return FALSE;
    // OleGetClipboard has already added a reference, and TRUE lets this object give it back.
    Attach(p, TRUE);
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
    if (bAddRef && m_lpDataObject) m_lpDataObject->AddRef();
    return m_lpDataObject;
}

// Starts over from the first format. If the object provides no enumerator the pointer stays NULL,
// and GetNextFormat returns FALSE straight away.
void COleDataObject::BeginEnumFormats() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
    if (m_lpEnumerator == NULL || lpFormatEtc == NULL) return FALSE;
    ULONG n = 0;
    if (m_lpEnumerator->Next(1, lpFormatEtc, &n) != S_OK || n != 1) return FALSE;
    // The enumerator allocates ptd for its caller. Freeing it here means that users of this method
    // have nothing to clean up.
    if (lpFormatEtc->ptd) {
        ::CoTaskMemFree(lpFormatEtc->ptd);
        lpFormatEtc->ptd = NULL;
    }
    return TRUE;
}

namespace {
// A caller's FORMATETC keeps its own tymed, aspect and index, and only the format is replaced; the
// tymed argument applies when there is none.
FORMATETC MakeFormatEtc(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed) {
    if (lpFormatEtc) {
        FORMATETC fe = *lpFormatEtc;
        fe.cfFormat = cfFormat;
        return fe;
    }
    FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, tymed};
    return fe;
}
} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (m_lpDataObject == NULL) return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc, kAnyTymed);
    // Compared with S_OK and not tested by SUCCEEDED, since S_FALSE would pass as a success.
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    if (m_lpDataObject == NULL || lpStgMedium == NULL) return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc, kAnyTymed);
    // Cleared first so that the medium starts out as TYMED_NULL. After success the caller has to
    // call ReleaseStgMedium.
    memset(lpStgMedium, 0, sizeof(*lpStgMedium));
    return SUCCEEDED(m_lpDataObject->GetData(&fe, lpStgMedium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (m_lpDataObject == NULL) return NULL;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // Set again because MakeFormatEtc keeps the tymed of a caller's FORMATETC, while this method
    // can return nothing but a memory block.
    fe.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium = {};
    if (FAILED(m_lpDataObject->GetData(&fe, &medium))) return NULL;
    // The source may keep ownership of its block through pUnkForRelease, so the caller gets a
    // duplicate to free, and the medium is released whether or not the copy worked.
    HGLOBAL hCopy = NULL;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
        hCopy = (HGLOBAL)::OleDuplicateData(medium.hGlobal, cfFormat, GMEM_MOVEABLE);
    ::ReleaseStgMedium(&medium);
    return hCopy;
}
