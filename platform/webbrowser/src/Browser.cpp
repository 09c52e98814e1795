/*
 * Implements the browser control as a COM object around a child window: it deals with the host's
 * site, opens documents and reports progress to event sinks. Navigation runs through Go, which
 * resolves the address to a local path, lets the sinks cancel, reads the file and hands the bytes
 * to a new Document. DocumentReady then fires the completion events, provided that document is
 * still the current one. Sinks run host code in the middle of these steps, so state is set before
 * an event is fired and checked again after it. Create has to succeed before the control is handed
 * out, since it makes the window and the first blank document.
 */
#include "Browser.h"
#include <exdispid.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include "Images.h"
#include "WebBrowserControl.h"

namespace wb {
namespace {

VARIANT Arg(VARTYPE vt) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = vt;
    return v;
}

// Adds no reference, so the result is valid only while d lives and must not be passed to
// VariantClear, which would release it.
VARIANT DispatchArg(IDispatch* d) {
    VARIANT v = Arg(VT_DISPATCH);
    v.pdispVal = d;
    return v;
}

// Wraps target without copying it. The caller keeps ownership and must keep target alive until the
// event has been delivered.
VARIANT ByRef(VARIANT* target) {
    VARIANT v = Arg(VT_BYREF | VT_VARIANT);
    v.pvarVal = target;
    return v;
}

// Follows one level of reference, the form in which scripting callers often pass a VARIANT.
// Anything but a string gives an empty result, which Go treats as about:blank.
std::wstring UrlOf(const VARIANT* url) {
    if (!url) return {};
    const VARIANT* v = url->vt == (VT_BYREF | VT_VARIANT) ? url->pvarVal : url;
    return v && v->vt == VT_BSTR ? FromBstr(v->bstrVal) : std::wstring();
}

std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool ReadFileBytes(const std::wstring& path, std::string* out) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // The limit of 1 GB keeps the size within a DWORD, so a single ReadFile can take the whole
    // file. An empty file succeeds without a read, and a short read counts as failure.
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30);
    if (ok) {
        out->resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = out->empty() || (::ReadFile(file, &(*out)[0], DWORD(out->size()), &read, nullptr) && read == out->size());
    }
    ::CloseHandle(file);
    return ok;
}

std::wstring FileUrl(const std::wstring& path) {
    std::wstring url = L"file:///";
    for (wchar_t c : path) url += c == L'\\' ? L'/' : c;
    return url;
}

}  // namespace

Browser::Browser() : m_events(this, DIID_DWebBrowserEvents2) {}

Browser::~Browser() {
    // Others may still hold references to the document, so it is detached from this browser before
    // the browser's own reference is dropped.
    if (m_document) {
        m_document->Detach();
        m_document->Release();
    }
    if (m_uiHandler) m_uiHandler->Release();
    if (m_site) m_site->Release();
    // DestroyWindow sends messages to the window procedure before it returns, so the user data is
    // zeroed first.
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
}

HRESULT Browser::Create(HWND parent, const RECT& rect, UINT id, IOleClientSite* site) {
    // The class is registered once per process, by the first control created; later controls reuse
    // the atom.
    static ATOM atom = [] {
        WNDCLASSEXW wc = {sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
        wc.lpszClassName = WEBBROWSER_WINDOW_CLASS;
        return ::RegisterClassExW(&wc);
    }();
    if (!atom) return HRESULT_FROM_WIN32(::GetLastError());
    // The size comes from the edges: a rect of 10, 20, 110, 70 gives 100 by 50. WS_VISIBLE is left
    // out, so the window stays hidden until put_Visible. For a child window the menu argument
    // carries the control id, and this reaches the window procedure in the creation messages.
    m_window = ::CreateWindowExW(0, WEBBROWSER_WINDOW_CLASS, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL,
                                 rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    if (!m_window) return HRESULT_FROM_WIN32(::GetLastError());
    m_document = new Document(this, L"about:blank");
    // Comes after the window is made, because ApplyHostInfo can set the border only on an existing
    // window.
    if (site) SetClientSite(site);
    UpdateScrollBars();
    return S_OK;
}

// The object has several COM base classes, so each interface needs its own cast. IUnknown always
// gets the same pointer, since COM compares it to decide whether two interfaces belong to one
// object.
HRESULT Browser::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser || riid == IID_IWebBrowserApp ||
        riid == IID_IWebBrowser2)
        *out = static_cast<StubIWebBrowser2<>*>(this);
    else if (riid == IID_IOleObject) *out = static_cast<StubIOleObject<>*>(this);
    else if (riid == IID_IConnectionPointContainer) *out = static_cast<IConnectionPointContainer*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// ---- host ----

HRESULT Browser::SetClientSite(IOleClientSite* site) {
    // The handler was obtained from the old site, so both are released together. A site without
    // IDocHostUIHandler leaves the handler null, and ApplyHostInfo then falls back to flags of 0.
    if (m_uiHandler) m_uiHandler->Release();
    m_uiHandler = nullptr;
    if (m_site) m_site->Release();
    m_site = site;
    if (m_site) {
        m_site->AddRef();
        m_site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&m_uiHandler));
    }
    ApplyHostInfo();
    return S_OK;
}

HRESULT Browser::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = m_site;
    if (m_site) m_site->AddRef();
    return S_OK;
}

// Lets go of the host's site and event sinks, which could otherwise keep host and control alive
// through each other. The window and document stay until the destructor runs.
HRESULT Browser::Close(DWORD) {
    SetClientSite(nullptr);
    m_events.Clear();
    return S_OK;
}

void Browser::ApplyHostInfo() {
    DOCHOSTUIINFO info = {sizeof(info)};
    if (m_uiHandler && SUCCEEDED(m_uiHandler->GetHostInfo(&info))) m_hostFlags = info.dwFlags;
    else m_hostFlags = 0;
    if (!m_window) return;
    // The 3D border is on unless the host asks for none. Windows caches the frame, so
    // SWP_FRAMECHANGED is needed for the new style to take effect, and the scroll bars are updated
    // because the border changes the client area.
    LONG_PTR ex = ::GetWindowLongPtrW(m_window, GWL_EXSTYLE);
    ex = m_hostFlags & DOCHOSTUIFLAG_NO3DBORDER ? ex & ~WS_EX_CLIENTEDGE : ex | WS_EX_CLIENTEDGE;
    ::SetWindowLongPtrW(m_window, GWL_EXSTYLE, ex);
    ::SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UpdateScrollBars();
}

HRESULT Browser::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the one event set is offered. The returned connection point carries a reference that
    // the caller must release.
    if (riid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *out = &m_events;
    m_events.AddRef();
    return S_OK;
}

// ---- navigation ----

HRESULT Browser::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return Go(FromBstr(url), false); }

HRESULT Browser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    if (!url) return E_INVALIDARG;
    return Go(UrlOf(url), false);
}

// Returns true when navigation may go on. The sinks get pointers to these locals, and of what they
// write there only cancel is read back; a changed address has no effect.
bool Browser::FireBeforeNavigate(const std::wstring& url) {
    VARIANT address = Arg(VT_BSTR);
    address.bstrVal = ::SysAllocString(url.c_str());
    VARIANT flags = Arg(VT_I4), frame = Arg(VT_BSTR), post = Arg(VT_EMPTY), headers = Arg(VT_BSTR);
    frame.bstrVal = ::SysAllocString(L"");
    headers.bstrVal = ::SysAllocString(L"");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArg = Arg(VT_BYREF | VT_BOOL);
    cancelArg.pboolVal = &cancel;
    // A sink may release its reference to the control while handling the event, so an extra one is
    // held during the call. After the Release only locals are used.
    AddRef();
    m_events.Fire(DISPID_BEFORENAVIGATE2, {DispatchArg(static_cast<StubIWebBrowser2<>*>(this)), ByRef(&address),
                                           ByRef(&flags), ByRef(&frame), ByRef(&post), ByRef(&headers), cancelArg});
    Release();
    ::VariantClear(&address);
    ::VariantClear(&frame);
    ::VariantClear(&headers);
    return cancel == VARIANT_FALSE;
}

void Browser::FireUrlEvent(DISPID id, const std::wstring& url) {
    VARIANT address = Arg(VT_BSTR);
    address.bstrVal = ::SysAllocString(url.c_str());
    m_events.Fire(id, {DispatchArg(static_cast<StubIWebBrowser2<>*>(this)), ByRef(&address)});
    ::VariantClear(&address);
}

HRESULT Browser::Go(const std::wstring& url, bool fromLink) {
    // Only about:blank and local files are opened: nothing is ever fetched from a network.
    bool blank = _wcsicmp(url.c_str(), L"about:blank") == 0 || url.empty();
    // Only a link gets a base folder, that of the current document when it is a local file.
    // Addresses from the host are resolved without one.
    std::wstring base = fromLink && m_document ? FolderOf(m_document->Url().compare(0, 8, L"file:///") == 0
                                                              ? LocalPathOf(m_document->Url(), L"")
                                                              : std::wstring())
                                               : std::wstring();
    std::wstring path = blank ? std::wstring() : LocalPathOf(url, base);
    if (!blank && path.empty()) return E_ACCESSDENIED;
    std::wstring address = blank ? L"about:blank" : FileUrl(path);
    // A cancelled navigation counts as success and leaves the current document in place.
    if (!FireBeforeNavigate(address)) return S_OK;
    std::string bytes;
    // The file is read before the old document is dropped, so a failed read keeps the current
    // page. Any read failure is reported as file not found.
    if (!blank && !ReadFileBytes(path, &bytes)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (m_document) {
        m_document->Detach();
        m_document->Release();
    }
    m_document = new Document(this, address);
    // Set before loading begins, because DocumentReady uses it to tell a navigation from other
    // loads.
    m_pendingNavigation = true;
    m_events.Fire(DISPID_DOWNLOADBEGIN, {});
    m_document->BeginBytes(std::move(bytes), FolderOf(path));
    Repaint();
    return S_OK;
}

void Browser::FollowLink(const std::wstring& href) {
    // Links within the page and empty ones do not navigate. The result of Go is dropped, so a link
    // that cannot be opened does nothing.
    if (!href.empty() && href[0] != L'#') Go(href, true);
}

void Browser::PostContinue() {
    // Posting returns at once, so the work continues from the message loop and not inside the
    // current call.
    if (m_window) ::PostMessageW(m_window, WM_WB_CONTINUE, 0, 0);
}

void Browser::RetryLater() {
    // Setting a timer with the same id replaces the running one, so repeated calls restart the 20
    // ms wait and do not pile up.
    if (m_window) ::SetTimer(m_window, kRetryTimer, 20, nullptr);
}

void Browser::DocumentReady(Document* document, bool) {
    // A document that has since been replaced fires no events.
    if (document != m_document) return;
    // Both references last until the end of the function, as a sink may navigate away or release
    // the control during the events below.
    document->AddRef();
    AddRef();
    std::wstring url = document->Url();
    Repaint();
    if (m_pendingNavigation) {
        // Cleared before the event, so that a navigation started by a sink can set it again
        // without the flag being lost here.
        m_pendingNavigation = false;
        FireUrlEvent(DISPID_NAVIGATECOMPLETE2, url);
    } else m_events.Fire(DISPID_DOWNLOADBEGIN, {});
    m_events.Fire(DISPID_DOWNLOADCOMPLETE, {});
    // Checked again because a sink may have opened another document during the events above.
    if (document == m_document) FireUrlEvent(DISPID_DOCUMENTCOMPLETE, url);
    Release();
    document->Release();
}

// ---- properties ----

HRESULT Browser::get_Document(IDispatch** p) {
    if (!p) return E_POINTER;
    *p = nullptr;
    // Having no document is not an error: the caller gets S_OK and a null pointer.
    if (!m_document) return S_OK;
    return m_document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
}

HRESULT Browser::get_ReadyState(READYSTATE* p) {
    if (!p) return E_POINTER;
    *p = m_document ? m_document->State() : READYSTATE_UNINITIALIZED;
    return S_OK;
}

HRESULT Browser::get_Busy(VARIANT_BOOL* p) {
    if (!p) return E_POINTER;
    *p = m_document && m_document->State() == READYSTATE_LOADING ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Browser::get_LocationURL(BSTR* p) { return ToBstr(m_document ? m_document->Url() : L"", p); }

HRESULT Browser::get_LocationName(BSTR* p) {
    std::wstring title = m_document ? m_document->GetTree()->Title() : L"";
    // A page without a title reports its address instead.
    return ToBstr(title.empty() && m_document ? m_document->Url() : title, p);
}

HRESULT Browser::get_HWND(SHANDLE_PTR* p) {
    if (!p) return E_POINTER;
    *p = 0;
    return E_FAIL;  // a control has no frame window of its own
}

HRESULT Browser::get_Visible(VARIANT_BOOL* p) {
    *p = m_window && ::IsWindowVisible(m_window) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Browser::put_Visible(VARIANT_BOOL v) {
    if (m_window) ::ShowWindow(m_window, v ? SW_SHOW : SW_HIDE);
    return S_OK;
}

HRESULT Browser::Stop() {
    if (m_window) ::KillTimer(m_window, kRetryTimer);
    return S_OK;
}

HRESULT Browser::Refresh() {
    std::wstring url = m_document ? m_document->Url() : L"about:blank";
    // Goes through the full navigation again, events included, and reads the file anew. For
    // about:blank nothing happens, since navigating there would replace content the host supplied
    // with an empty page.
    return url.compare(0, 8, L"file:///") == 0 ? Go(url, false) : S_OK;
}

HRESULT Browser::QueryStatusWB(OLECMDID cmd, OLECMDF* status) {
    if (!status) return E_POINTER;
    switch (cmd) {
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_SELECTALL:
        *status = OLECMDF(OLECMDF_SUPPORTED | OLECMDF_ENABLED);
        return S_OK;
    case OLECMDID_OPTICAL_ZOOM:
        *status = OLECMDF(OLECMDF_SUPPORTED | OLECMDF_ENABLED);
        return S_OK;
    case OLECMDID_COPY:
        *status = OLECMDF(OLECMDF_SUPPORTED |
                          (m_document && m_document->selAnchor != m_document->selCaret ? OLECMDF_ENABLED : 0));
        return S_OK;
    default:
        *status = OLECMDF(0);
        return S_OK;
    }
}

HRESULT Browser::ExecWB(OLECMDID cmd, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) {
    // Handled before the document check, so the zoom can be set and read without a document. The
    // conversion to VT_I4 also accepts other types, such as the string "150".
    if (cmd == OLECMDID_OPTICAL_ZOOM) {
        // A percentage in sets the zoom; the zoom in force comes back in out.
        if (in && in->vt != VT_EMPTY && in->vt != VT_NULL) {
            VARIANT value;
            ::VariantInit(&value);
            if (FAILED(::VariantChangeType(&value, in, 0, VT_I4))) return E_INVALIDARG;
            SetZoom(value.lVal);
        }
        if (out) {
            ::VariantClear(out);
            out->vt = VT_I4;
            out->lVal = m_zoom;
        }
        return S_OK;
    }
    if (!m_document) return E_FAIL;
    switch (cmd) {
    case OLECMDID_PRINT:
        return Print(option != OLECMDEXECOPT_DONTPROMPTUSER);
    case OLECMDID_PRINTPREVIEW:
        return PrintPreview() ? S_OK : E_FAIL;
    case OLECMDID_COPY:
        return m_document->CopySelection();
    case OLECMDID_SELECTALL:
        m_document->SelectAllText();
        return S_OK;
    default:
        return OLECMDERR_E_NOTSUPPORTED;
    }
}

}  // namespace wb

extern "C" HRESULT WebBrowserCreateControl(HWND parent, const RECT* rect, UINT id, IOleClientSite* site,
                                           IWebBrowser2** browser, HWND* window) {
    if (!browser) return E_POINTER;
    *browser = nullptr;
    auto* b = new wb::Browser();
    RECT r = rect ? *rect : RECT{0, 0, 0, 0};
    HRESULT hr = b->Create(parent, r, id, site);
    if (FAILED(hr)) {
        // Drops the only reference, which destroys the object. The destructor tests each member,
        // so it copes with a Create that stopped halfway.
        b->Release();
        return hr;
    }
    if (window) *window = b->Window();
    *browser = static_cast<StubIWebBrowser2<>*>(b);
    return S_OK;
}
