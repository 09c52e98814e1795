/*
 * Hosts a web browser control inside a view and turns its COM callbacks into virtual calls on that
 * view. Create makes the plain window, gets the control from a factory in a DLL loaded at run
 * time, and subscribes Site to its events. Site is reference counted and may outlive the view, so
 * ReleaseBrowser cuts its back pointer before letting go. The members that use the control test
 * m_pBrowserApp or m_wndBrowser first, since both are empty before Create succeeds and after
 * ReleaseBrowser.
 */
#include <afxhtml.h>
#include <exdispid.h>
#include <atomic>

// The control lives in webbrowser.dll, loaded on first use as the system loads its browser control.
typedef HRESULT(__cdecl* CreateBrowserFn)(HWND, const RECT*, UINT, IOleClientSite*, IWebBrowser2**, HWND*);

namespace {

// The static initialiser runs once, so a failed load is remembered too and not tried again. The
// module is never freed, which keeps the returned pointer valid.
CreateBrowserFn BrowserFactory() {
    static CreateBrowserFn factory = [] {
        HMODULE module = ::LoadLibraryW(L"webbrowser.dll");
        return module ? reinterpret_cast<CreateBrowserFn>(::GetProcAddress(module, "WebBrowserCreateControl"))
                      : nullptr;
    }();
    return factory;
}

CString Text(const VARIANT* v) {
    if (!v) return CString();
    // Event arguments often arrive as a reference to another VARIANT, so one level is unwrapped.
    // Anything that is not a string then gives an empty CString.
    if (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    return v && v->vt == VT_BSTR && v->bstrVal ? CString(v->bstrVal) : CString();
}

const VARIANT* Arg(DISPPARAMS* p, UINT declared) {
    // IDispatch stores arguments in reverse. With 7 arguments, declared position 1 is rgvarg[5]
    // and position 6 is rgvarg[0]; a position beyond cArgs gives NULL.
    return declared < p->cArgs ? &p->rgvarg[p->cArgs - 1 - declared] : nullptr;
}

}  // namespace

// The view's client site: host questions go to the view's virtuals, browser events to its handlers.
class CHtmlView::Site final : public IOleClientSite, public IDocHostUIHandler, public IDispatch {
public:
    explicit Site(CHtmlView* view) : m_view(view) {}
    // The control may still hold references after the view has gone; with m_view NULL, later
    // callbacks fall back to fixed answers.
    void Detach() { m_view = NULL; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // Three bases each carry an IUnknown, so one must be chosen. COM identity requires the
        // same pointer on every IUnknown query, hence the fixed cast to IOleClientSite.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IDocHostUIHandler) *out = static_cast<IDocHostUIHandler*>(this);
        else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) *out = static_cast<IDispatch*>(this);
        else {
            *out = NULL;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied to a local because m_refs no longer exists after delete this.
        ULONG n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** c) override {
        if (c) *c = NULL;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* pt, IUnknown* cmdt, IDispatch* disp) override {
        // S_FALSE tells the control that the host showed no menu, so the control may show its own.
        return m_view ? m_view->OnShowContextMenu(id, pt, cmdt, disp) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
        return m_view ? m_view->OnGetHostInfo(info) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
        // S_FALSE says the host has put up no menus or toolbars of its own.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    // S_FALSE leaves the key for the control to handle.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** out) override {
        if (out) *out = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override {
        if (out) *out = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
        // Out pointers are cleared even when nothing is supplied, so that the caller never reads
        // an unset one.
        if (out) *out = NULL;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override {
        if (out) *out = NULL;
        return S_FALSE;
    }
    // IDispatch: DWebBrowserEvents2
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        // Events arrive by DISPID through Invoke, so no names need to be resolved.
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

private:
    // Not owned and not counted: the view holds the site, and a counted link back would form a
    // cycle.
    CHtmlView* m_view;
    // Starts at 1, the reference that the view holds in m_pSite and drops in ReleaseBrowser.
    std::atomic<ULONG> m_refs{1};
};

HRESULT CHtmlView::Site::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) {
    // Events that arrive after Detach are accepted and ignored.
    if (!m_view || !p) return S_OK;
    switch (id) {
    case DISPID_BEFORENAVIGATE2: {
        // The numbers are positions in the declared BeforeNavigate2 signature: 1 URL, 2 flags, 3
        // target frame, 5 headers, 6 cancel.
        const VARIANT* flags = Arg(p, 2);
        const VARIANT* cancel = Arg(p, 6);
        CByteArray post;
        BOOL bCancel = FALSE;
        DWORD nFlags =
            flags && flags->vt == (VT_BYREF | VT_VARIANT) && flags->pvarVal->vt == VT_I4 ? flags->pvarVal->lVal : 0;
        m_view->OnBeforeNavigate2(Text(Arg(p, 1)), nFlags, Text(Arg(p, 3)), post, Text(Arg(p, 5)), &bCancel);
        // Cancel is an out parameter that the control reads after the call. VARIANT_TRUE is -1
        // while TRUE is 1, so the value is converted instead of copied.
        if (cancel && cancel->vt == (VT_BYREF | VT_BOOL)) *cancel->pboolVal = bCancel ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case DISPID_NAVIGATECOMPLETE2:
        // Position 0 is the browser's dispatch pointer and position 1 the URL, here and in the
        // next event.
        m_view->OnNavigateComplete2(Text(Arg(p, 1)));
        break;
    case DISPID_DOCUMENTCOMPLETE:
        m_view->OnDocumentComplete(Text(Arg(p, 1)));
        break;
    case DISPID_DOWNLOADBEGIN:
        m_view->OnDownloadBegin();
        break;
    case DISPID_DOWNLOADCOMPLETE:
        m_view->OnDownloadComplete();
        break;
    default:
        break;
    }
    return S_OK;
}

IMPLEMENT_DYNCREATE(CHtmlView, CFormView)

BEGIN_MESSAGE_MAP(CHtmlView, CFormView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CHtmlView::CHtmlView() : CFormView((LPCTSTR)NULL), m_pBrowserApp(NULL), m_pSite(NULL), m_dwEventCookie(0) {}

// Covers a view whose OnDestroy never ran. After an earlier release both pointers are NULL and the
// call does nothing.
CHtmlView::~CHtmlView() { ReleaseBrowser(); }

BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext) {
    // A plain view window, not a dialog: the browser control fills it.
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
    CreateBrowserFn factory = BrowserFactory();
    if (!factory) return FALSE;
    m_pSite = new Site(this);
    CRect client;
    GetClientRect(&client);
    HWND hBrowser = NULL;
    // The control receives the site now, so host questions may come in before this call returns. A
    // failure goes through ReleaseBrowser, which copes with a partly built state.
    if (FAILED(factory(m_hWnd, &client, AFX_IDW_PANE_FIRST, m_pSite, &m_pBrowserApp, &hBrowser))) {
        ReleaseBrowser();
        return FALSE;
    }
    m_wndBrowser.Attach(hBrowser);
    IConnectionPointContainer* cpc = NULL;
    if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer, (void**)&cpc))) {
        IConnectionPoint* cp = NULL;
        if (SUCCEEDED(cpc->FindConnectionPoint(DIID_DWebBrowserEvents2, &cp))) {
            // The cookie identifies this subscription, and ReleaseBrowser needs it to end it. If
            // no connection point is found, the view still works but receives no events.
            cp->Advise(static_cast<IDispatch*>(m_pSite), &m_dwEventCookie);
            cp->Release();
        }
        cpc->Release();
    }
    m_wndBrowser.ShowWindow(SW_SHOW);
    return TRUE;
}

// Undoes Create in reverse and can be called repeatedly, as each pointer is set to NULL after its
// release. Events are unsubscribed first, then the control is closed while its interface is still
// held, and the site goes last because the control may call it during Close.
void CHtmlView::ReleaseBrowser() {
    if (m_pBrowserApp) {
        IConnectionPointContainer* cpc = NULL;
        if (m_dwEventCookie && SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer, (void**)&cpc))) {
            IConnectionPoint* cp = NULL;
            if (SUCCEEDED(cpc->FindConnectionPoint(DIID_DWebBrowserEvents2, &cp))) {
                cp->Unadvise(m_dwEventCookie);
                cp->Release();
            }
            cpc->Release();
        }
        m_dwEventCookie = 0;
        IOleObject* ole = NULL;
        if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IOleObject, (void**)&ole))) {
            ole->Close(OLECLOSE_NOSAVE);
            ole->Release();
        }
        // Clears the handle that OnSize and OnSetFocus test, so neither goes on using the control.
        if (m_wndBrowser.m_hWnd) m_wndBrowser.Detach();
        m_pBrowserApp->Release();
        m_pBrowserApp = NULL;
    }
    if (m_pSite) {
        // Detach must come before Release, because the control may keep the site alive past this
        // point.
        m_pSite->Detach();
        m_pSite->Release();
        m_pSite = NULL;
    }
}

// Skips CFormView's version, whose IsDialogMessage call would take Tab and the arrow keys away
// from the page.
BOOL CHtmlView::PreTranslateMessage(MSG* pMsg) { return CView::PreTranslateMessage(pMsg); }

// Skips CFormView::OnCreate, which replaces lpCreateParams with its own m_pCreateContext; here the
// context passed to CView::Create has to arrive intact.
int CHtmlView::OnCreate(LPCREATESTRUCT lpcs) { return CView::OnCreate(lpcs); }

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    // Size messages can arrive while the view window is being created, before there is a control
    // to resize.
    if (m_wndBrowser.m_hWnd) m_wndBrowser.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CHtmlView::OnDestroy() {
    // The control's window is a child of this one, so it is closed properly before Windows
    // destroys the children.
    ReleaseBrowser();
    CFormView::OnDestroy();
}

// The control paints the area itself, so the message goes to default handling and OnDraw has
// nothing to add.
void CHtmlView::OnPaint() { Default(); }

void CHtmlView::OnDraw(CDC*) {}

// The keyboard belongs to the document: the focus goes on to the control.
void CHtmlView::OnSetFocus(CWnd* pOldWnd) {
    if (m_wndBrowser.m_hWnd) m_wndBrowser.SetFocus();
    else CFormView::OnSetFocus(pOldWnd);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders, LPVOID,
                          DWORD) {
    if (!m_pBrowserApp) return;
    VARIANT url, flags, frame, headers;
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(lpszURL ? lpszURL : L"");
    flags.vt = VT_I4;
    flags.lVal = (LONG)dwFlags;
    frame.vt = VT_BSTR;
    frame.bstrVal = ::SysAllocString(lpszTargetFrameName ? lpszTargetFrameName : L"");
    headers.vt = VT_BSTR;
    headers.bstrVal = ::SysAllocString(lpszHeaders ? lpszHeaders : L"");
    // The control takes its arguments by pointer, and the strings remain ours. They are freed
    // after the call; flags holds a plain integer and needs no clearing.
    m_pBrowserApp->Navigate2(&url, &flags, &frame, NULL, &headers);
    ::VariantClear(&url);
    ::VariantClear(&frame);
    ::VariantClear(&headers);
}

// The getter returns a counted reference, so the caller must release a non-NULL result. Without a
// browser or a document it is NULL.
LPDISPATCH CHtmlView::GetHtmlDocument() const {
    LPDISPATCH doc = NULL;
    if (m_pBrowserApp) m_pBrowserApp->get_Document(&doc);
    return doc;
}

READYSTATE CHtmlView::GetReadyState() const {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (m_pBrowserApp) m_pBrowserApp->get_ReadyState(&state);
    return state;
}

BOOL CHtmlView::GetBusy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (m_pBrowserApp) m_pBrowserApp->get_Busy(&busy);
    // Compared with VARIANT_FALSE because a true VARIANT_BOOL is -1, and callers expect a plain
    // TRUE or FALSE.
    return busy != VARIANT_FALSE;
}

CString CHtmlView::GetLocationURL() const {
    BSTR url = NULL;
    if (m_pBrowserApp) m_pBrowserApp->get_LocationURL(&url);
    // The text is copied before the BSTR, which the caller of the getter owns, is freed.
    // SysFreeString accepts NULL, so the path without a browser needs no test.
    CString result(url ? url : L"");
    ::SysFreeString(url);
    return result;
}

CString CHtmlView::GetLocationName() const {
    BSTR name = NULL;
    if (m_pBrowserApp) m_pBrowserApp->get_LocationName(&name);
    CString result(name ? name : L"");
    ::SysFreeString(name);
    return result;
}

void CHtmlView::Stop() {
    if (m_pBrowserApp) m_pBrowserApp->Stop();
}
void CHtmlView::Refresh() {
    if (m_pBrowserApp) m_pBrowserApp->Refresh();
}

void CHtmlView::ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) {
    if (m_pBrowserApp) m_pBrowserApp->ExecWB(cmdID, cmdexecopt, pvaIn, pvaOut);
}

OLECMDF CHtmlView::QueryStatusWB(OLECMDID cmdID) const {
    // Zero, the answer without a browser, has neither the supported nor the enabled bit set.
    OLECMDF status = (OLECMDF)0;
    if (m_pBrowserApp) m_pBrowserApp->QueryStatusWB(cmdID, &status);
    return status;
}

void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel) {
    // Navigation is allowed by default. An override sets TRUE to stop it, and Site::Invoke passes
    // that back to the control.
    if (pbCancel) *pbCancel = FALSE;
}
void CHtmlView::OnNavigateComplete2(LPCTSTR) {}
void CHtmlView::OnDocumentComplete(LPCTSTR) {}
void CHtmlView::OnDownloadBegin() {}
void CHtmlView::OnDownloadComplete() {}

// The default declines, so the control's own menu appears; an override that shows a menu returns
// S_OK.
HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }

HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return S_OK; }
