/*
 * Hosts the browser control in an MFC view and works on its document through COM. Create navigates
 * to about:blank so that a document exists, and LoadFromString wraps its text in a memory stream
 * for LoadFromStream to feed into that document. Events arrive at a reference-counted sink, which
 * passes clicks and scrolling to CDocEvtHandler and on to the view's virtual hooks. A nonzero
 * m_sinkCookie means the sink is connected: it comes off before a navigation and before the window
 * goes, and is put back when a download completes.
 */
#include "BaseHtmlView.h"
#include <mshtmcid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <atomic>
#include <boost/make_shared.hpp>
#include "AppImageList.h"
#include "CharConv.h"
#include "ErrorReport.h"
#include <BCGCBProInc.h>

namespace {

const HRESULT E_NO_BROWSER_DOC = static_cast<HRESULT>(0x80040612);
const HRESULT E_NO_HTML_DOC = static_cast<HRESULT>(0x80040614);

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// Takes the pointer by reference and nulls it, so null is accepted and a second call on the same
// variable does nothing.
template <class T> void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

// ---- the event sink ----

// The COM face of CDocEvtHandler: it answers the interface it is advised on, DIID_HTMLDocumentEvents2.
class CDocEvtHandler::Sink final : public IDispatch {
public:
    explicit Sink(CDocEvtHandler* owner) : m_owner(owner) {}
    // The document may keep its reference longer than the owner lives; Invoke then finds null here
    // and drops the event.
    void Detach() { m_owner = nullptr; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_HTMLDocumentEvents2) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local, because m_refs is gone once the object has deleted
        // itself.
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        if (n)
            *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Fills an id for every name passed, but succeeds only for a single known name.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        for (UINT i = 0; i < count; ++i)
            ids[i] = wcscmp(names[i], L"HTMLELEMENTEVENTS2_ONCLICK") == 0    ? DISPID_HTMLELEMENTEVENTS2_ONCLICK
                     : wcscmp(names[i], L"HTMLELEMENTEVENTS2_ONSCROLL") == 0 ? DISPID_HTMLELEMENTEVENTS2_ONSCROLL
                                                                             : DISPID_UNKNOWN;
        return count == 1 && ids[0] != DISPID_UNKNOWN ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        if (!m_owner)
            return S_OK;
        // The event object is expected as the single VT_DISPATCH argument. Anything else becomes
        // null, on which OnClick returns at once. The pointer is borrowed and not released here.
        IDispatch* event =
            params && params->cArgs == 1 && params->rgvarg[0].vt == VT_DISPATCH ? params->rgvarg[0].pdispVal : nullptr;
        if (id == DISPID_HTMLELEMENTEVENTS2_ONCLICK)
            m_owner->OnClick(event);
        else if (id == DISPID_HTMLELEMENTEVENTS2_ONSCROLL)
            m_owner->OnScroll(event);
        else
            return DISP_E_MEMBERNOTFOUND;
        return S_OK;
    }

private:
    CDocEvtHandler* m_owner;
    // Starts at 1 for the reference that CDocEvtHandler holds from its constructor until its
    // destructor.
    std::atomic<ULONG> m_refs{1};
};

IMPLEMENT_DYNAMIC(CDocEvtHandler, CCmdTarget)

CDocEvtHandler::CDocEvtHandler(CBaseHtmlView* view) : m_sink(new Sink(this)), m_view(view)
{
}

// Detach comes before Release: if the document still holds a reference, the sink survives this
// object and must no longer point to it.
CDocEvtHandler::~CDocEvtHandler()
{
    m_sink->Detach();
    m_sink->Release();
}

// No AddRef is done for the caller, so the returned pointer must not be released.
IUnknown* CDocEvtHandler::GetSinkUnknown()
{
    return m_sink;
}

// Climbs from the clicked element through its parents to the nearest anchor, since a click on bold
// text inside a link names the inner element as its source. Past the root the parent is null, the
// loop ends and the click keeps its default action.
void CDocEvtHandler::OnClick(IDispatch* eventObject)
{
    IHTMLEventObj* event = nullptr;
    IHTMLElement* element = nullptr;
    try {
        if (!eventObject || FAILED(eventObject->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event))))
            return;
        ThrowIfFailed(event->get_srcElement(&element), L"Getting source element", __LINE__);
        while (element) {
            BSTR tag = nullptr;
            ThrowIfFailed(element->get_tagName(&tag), L"Getting source element", __LINE__);
            bool anchor = tag && _wcsicmp(tag, L"a") == 0;
            ::SysFreeString(tag);
            if (anchor)
                break;
            IHTMLElement* parent = nullptr;
            ThrowIfFailed(element->get_parentElement(&parent), L"Getting parent element", __LINE__);
            // The child is released only once its parent is fetched; if fetching throws, element
            // still holds the child for the release at the end.
            element->Release();
            element = parent;
        }
        if (element) {
            VARIANT id;
            ::VariantInit(&id);
            BSTR name = ::SysAllocString(L"id");
            // An anchor without a string id still reports the click, with an empty string; only a
            // failing getAttribute skips the hook.
            if (SUCCEEDED(element->getAttribute(name, 0, &id)))
                m_view->OnLinkClicked(id.vt == VT_BSTR && id.bstrVal ? CString(id.bstrVal) : CString());
            ::SysFreeString(name);
            ::VariantClear(&id);
            // A false return value cancels the link's default action, so the browser does not
            // follow the link itself.
            VARIANT no;
            no.vt = VT_BOOL;
            no.boolVal = VARIANT_FALSE;
            event->put_returnValue(no);
        }
    }
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
    SafeRelease(element);
    SafeRelease(event);
}

void CDocEvtHandler::OnScroll(IDispatch*)
{
    m_view->OnDocumentScroll();
}

// ---- the view ----

IMPLEMENT_DYNCREATE(CBaseHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CBaseHtmlView, CHtmlView)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBaseHtmlView::CBaseHtmlView()
    : m_sinkCookie(0),
      m_eventSink(new CDocEvtHandler(this)),
      m_waiting(false),
      m_documentReady(false),
      m_loadedFromStream(false),
      m_waitLimit(10000)
{
}

CBaseHtmlView::~CBaseHtmlView()
{
    delete m_eventSink;
}

BOOL CBaseHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!CHtmlView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // Both flags start afresh with the new window. While m_loadedFromStream is false, the
    // completion of the blank page is not announced to the parent.
    m_documentReady = false;
    m_loadedFromStream = false;
    Navigate2(L"about:blank", 0, nullptr, nullptr, nullptr, 0);
    return TRUE;
}

HRESULT CBaseHtmlView::LoadFromString(const CString& html)
{
    HRESULT hr = S_OK;
    IStream* stream = nullptr;
    try {
        CStringA bytes = ConvertToUtf8(html);
        // TRUE makes the stream free its global memory on its last release, so releasing the
        // stream is the only clean-up needed.
        ThrowIfFailed(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), L"New data stream", __LINE__);
        ULONG written = 0;
        ThrowIfFailed(stream->Write(bytes.GetString(), ULONG(bytes.GetLength()), &written), L"Writing data to stream",
                      __LINE__);
        // Writing leaves the position at the end; without going back to 0 the document would find
        // nothing to read.
        LARGE_INTEGER start = {};
        ThrowIfFailed(stream->Seek(start, STREAM_SEEK_SET, nullptr), L"Seeking to start of new data stream", __LINE__);
        LoadFromStream(stream);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    SafeRelease(stream);
    return hr;
}

// Replaces the content of the current document, so one must already exist. The caller keeps its
// own reference to the stream.
HRESULT CBaseHtmlView::LoadFromStream(IStream* stream)
{
    // Set before the load, so that a completion event arriving during it already finds the flag.
    m_loadedFromStream = true;
    HRESULT hr = S_OK;
    IDispatch* document = nullptr;
    IPersistStreamInit* persist = nullptr;
    try {
        ThrowIfFailed(m_pBrowserApp ? m_pBrowserApp->get_Document(&document) : E_NOINTERFACE, L"Getting HTML doc",
                      __LINE__);
        // get_Document can succeed and still give null, so the pointer is tested apart from the
        // result.
        if (!document)
            ThrowIfFailed(E_NOINTERFACE, L"Retrieving browser doc", __LINE__);
        ThrowIfFailed(document->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)),
                      L"Retrieving browser doc", __LINE__);
        ThrowIfFailed(persist->InitNew(), L"InitNew on persist stream", __LINE__);
        hr = persist->Load(stream);
        ThrowIfFailed(hr, L"Loading from stream", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    SafeRelease(persist);
    SafeRelease(document);
    return hr;
}

// Handlers run while this waits and may call it again; m_waiting makes such an inner call return
// at once. Only READYSTATE_LOADING keeps the loop going, so a document that is interactive but not
// yet complete already gives true.
bool CBaseHtmlView::WaitForDocument()
{
    if (m_waiting)
        return false;
    m_waiting = true;
    // Bounded: a document that never completes must not hold the UI thread.
    DWORD start = ::GetTickCount();
    bool loading = GetReadyState() == READYSTATE_LOADING;
    // The unsigned difference stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    while (loading && ::GetTickCount() - start < m_waitLimit) {
        // A sleep lasts at most 50 ms, so the state is read again even when no message comes; with
        // a limit of 10000 and 9980 ms gone it is 20. If the limit passes between the loop test
        // and this line, the subtraction wraps to a large number and the cap of 50 applies.
        DWORD left = m_waitLimit - (::GetTickCount() - start);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(left, 50), QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        loading = GetReadyState() == READYSTATE_LOADING;
    }
    m_waiting = false;
    return !loading;
}

// Sends the command to the document's IOleCommandTarget in the MSHTML command group, so commandId
// must be an IDM_ value from mshtmcid.h, as in Copy and SelectAll.
HRESULT CBaseHtmlView::ExecCommand(DWORD commandId)
{
    HRESULT hr = S_OK;
    IDispatch* document = nullptr;
    IOleCommandTarget* target = nullptr;
    try {
        document = GetHtmlDocument();
        if (!document)
            ThrowIfFailed(E_NOINTERFACE, L"Retrieving browser doc", __LINE__);
        if (FAILED(document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))) || !target)
            ThrowIfFailed(E_NOINTERFACE, L"Retrieving cmd target", __LINE__);
        hr = target->Exec(&CGID_MSHTML, commandId, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        ThrowIfFailed(hr, L"Executing cmd in browser", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    SafeRelease(target);
    SafeRelease(document);
    return hr;
}

HRESULT CBaseHtmlView::Copy()
{
    return ExecCommand(IDM_COPY);
}
HRESULT CBaseHtmlView::SelectAll()
{
    return ExecCommand(IDM_SELECTALL);
}
void CBaseHtmlView::OnLinkClicked(const CString&)
{
}
void CBaseHtmlView::OnDocumentScroll()
{
}

// Returns a reference the caller must release, and throws on failure, so callers need their own
// catch clauses. It looks up the document that is current at the time of the call, not a
// remembered one; fetchStep is the error text for that first step.
IConnectionPoint* CBaseHtmlView::FindDocumentEvents(const wchar_t* fetchStep)
{
    IDispatch* document = nullptr;
    IConnectionPointContainer* cpc = nullptr;
    IConnectionPoint* point = nullptr;
    try {
        ThrowIfFailed(m_pBrowserApp ? m_pBrowserApp->get_Document(&document) : E_NO_BROWSER_DOC, fetchStep, __LINE__);
        if (!document)
            ThrowIfFailed(E_NO_BROWSER_DOC, L"Looking for browser document", __LINE__);
        ThrowIfFailed(document->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)),
                      L"Query for cpc ifc", __LINE__);
        ThrowIfFailed(cpc->FindConnectionPoint(DIID_HTMLDocumentEvents2, &point),
                      L"Finding connection point for installation", __LINE__);
    } catch (...) {
        SafeRelease(cpc);
        SafeRelease(document);
        throw;
    }
    SafeRelease(cpc);
    SafeRelease(document);
    return point;
}

void CBaseHtmlView::InstallEventSink()
{
    // An existing connection is taken off first, because a second Advise on the same document
    // would deliver each click twice.
    if (m_sinkCookie)
        RemoveEventSink();
    try {
        IConnectionPoint* point = FindDocumentEvents(L"Getting browser document pointer for install");
        // A refused Advise is not reported: the cookie goes back to 0, which stands for no
        // connection.
        if (FAILED(point->Advise(m_eventSink->GetSinkUnknown(), &m_sinkCookie)))
            m_sinkCookie = 0;
        point->Release();
    }
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
}

// Must run while the advised document is still the current one, since a cookie has meaning only
// for the connection point that issued it.
void CBaseHtmlView::RemoveEventSink()
{
    if (!m_sinkCookie)
        return;
    HRESULT hr = S_OK;
    try {
        IConnectionPoint* point = FindDocumentEvents(L"Getting browser document");
        hr = point->Unadvise(m_sinkCookie);
        point->Release();
        ThrowIfFailed(hr, L"Unadvising", __LINE__);
        m_sinkCookie = 0;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
}

// Runs after each download, so the sink and the colours are applied anew to the document now
// shown.
void CBaseHtmlView::OnDownloadComplete()
{
    CHtmlView::OnDownloadComplete();
    InstallEventSink();
    HRESULT hr = S_OK;
    IDispatch* document = nullptr;
    IHTMLDocument2* html = nullptr;
    try {
        document = GetHtmlDocument();
        if (!document || FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))))
            ThrowIfFailed(E_NO_HTML_DOC, L"Getting IHTMLDocument ifc", __LINE__);
        VARIANT color;
        color.vt = VT_BSTR;
        color.bstrVal = ::SysAllocString(FormatHtmlColor(GetVisualManagerBackColor()).GetString());
        if (!color.bstrVal)
            AfxThrowMemoryException();
        // The result is checked only after VariantClear, so the string is freed even when the call
        // fails.
        hr = html->put_bgColor(color);
        ::VariantClear(&color);
        ThrowIfFailed(hr, L"Setting bgColor", __LINE__);
        // VariantClear left the variant empty, so its type has to be set again for each colour.
        color.vt = VT_BSTR;
        // The theme's own text colour: the global window-text colour stays the system's in the dark theme,
        // which would write black on the dark background.
        color.bstrVal =
            ::SysAllocString(FormatHtmlColor(CBCGPVisualManager::GetInstance()->GetWindowTextColor()).GetString());
        if (!color.bstrVal)
            AfxThrowMemoryException();
        hr = html->put_fgColor(color);
        ::VariantClear(&color);
        ThrowIfFailed(hr, L"Setting fgColor", __LINE__);
        // Links in the theme's link colour, so they stay readable on the dark background.
        color.vt = VT_BSTR;
        color.bstrVal =
            ::SysAllocString(FormatHtmlColor(CBCGPVisualManager::GetInstance()->GetLinkColor(FALSE)).GetString());
        if (!color.bstrVal)
            AfxThrowMemoryException();
        // Visited links get the same colour as unvisited ones. The second call is skipped after a
        // failure, so hr keeps the first error.
        hr = html->put_linkColor(color);
        if (SUCCEEDED(hr))
            hr = html->put_vlinkColor(color);
        ::VariantClear(&color);
        ThrowIfFailed(hr, L"Setting linkColor", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    SafeRelease(html);
    SafeRelease(document);
}

void CBaseHtmlView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                      CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel)
{
    // Done before the base class is called, while the old document can still be reached;
    // OnDownloadComplete connects the sink again.
    RemoveEventSink();
    CHtmlView::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
}

void CBaseHtmlView::OnNavigateComplete2(LPCTSTR strURL)
{
    CHtmlView::OnNavigateComplete2(strURL);
}

void CBaseHtmlView::OnDocumentComplete(LPCTSTR lpszURL)
{
    CHtmlView::OnDocumentComplete(lpszURL);
    // Once set, m_documentReady stays set until Create runs again, so later completions are sent
    // to the parent too.
    if (m_loadedFromStream)
        m_documentReady = true;
    if (m_documentReady && GetParent())
        GetParent()->SendMessage(WM_APP_DOCUMENT_COMPLETE, 0, 0);
}

// The MFC helper returns the count itself, so it is stored through the pointer and the result is
// S_OK; the methods below pass on their helper's HRESULT.
HRESULT CBaseHtmlView::get_accChildCount(long* pcountChildren)
{
    *pcountChildren = GetAccessibleChildCount();
    return S_OK;
}

HRESULT CBaseHtmlView::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return GetAccessibleChild(varChild, ppdispChild);
}

HRESULT CBaseHtmlView::get_accName(VARIANT varChild, BSTR* pszName)
{
    return GetAccessibleName(varChild, pszName);
}

HRESULT CBaseHtmlView::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    return GetAccessibilityLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
}

HRESULT CBaseHtmlView::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return GetAccessibilityHitTest(xLeft, yTop, pvarChild);
}

// S_OK tells the browser that the host has dealt with the menu, so none appears; S_FALSE lets it
// show its own. GetKeyState is negative while the key is down, so holding Shift brings up the
// browser's menu.
HRESULT CBaseHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH)
{
    return ::GetKeyState(VK_SHIFT) < 0 ? S_FALSE : S_OK;
}

// Assigns dwFlags as a whole, so any flag not named here is off.
HRESULT CBaseHtmlView::OnGetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (pInfo)
        pInfo->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    return S_OK;
}

// Calls CFormView's handler, passing over CHtmlView's, and fits the browser to the client area
// itself. The handle is tested because WM_SIZE can arrive before the browser window exists.
void CBaseHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (m_wndBrowser.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_wndBrowser.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                  SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
    }
}

void CBaseHtmlView::OnDestroy()
{
    // Comes before the base handler, as disconnecting still needs the browser and its document.
    RemoveEventSink();
    CHtmlView::OnDestroy();
}

// Fills only the clip box, and returns TRUE so that Windows does not erase again with the class
// brush.
BOOL CBaseHtmlView::OnEraseBkgnd(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    pDC->FillRect(&clip, &CBCGPVisualManager::GetInstance()->GetBackgroundBrush(nullptr));
    return TRUE;
}

// A COLORREF holds red in its lowest byte, so the parts are taken out one by one: RGB(255, 128, 0)
// is 0x000080FF and gives "#FF8000".
CString FormatHtmlColor(COLORREF color)
{
    CString text;
    text.Format(L"#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}
