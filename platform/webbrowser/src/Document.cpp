/*
 * Keeps one HTML page behind the COM document interfaces and takes it from raw bytes to a laid-out
 * tree. Bytes come from a caller, a stream or script writes; the state is set to loading, the
 * browser gets a continue request, and Continue drains the stream, parses and reports the page
 * ready. Styles and layout are computed lazily: changes set dirty flags, and EnsureLayout
 * refreshes what is stale before selection, copying or hit testing uses it. Replacing the tree
 * drops the layout and resets selection and scroll, since they describe the previous page.
 */
#include <mshtmcid.h>
#include <mshtmdid.h>
#include <algorithm>
#include "Browser.h"
#include "Css.h"

namespace wb {
namespace {

std::wstring ColorText(COLORREF c) {
    // Eight characters hold the hash sign, six hex digits and the terminator.
    wchar_t text[8];
    swprintf(text, 8, L"#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Reads a body attribute back as a colour string. A missing attribute, or one ParseColor rejects,
// gives an empty string rather than an error; whatever notation was accepted comes back in #rrggbb
// form.
HRESULT ColorVariant(const Node* body, const wchar_t* attr, VARIANT* p) {
    if (!p) return E_POINTER;
    ::VariantInit(p);
    const std::wstring* a = body ? body->Attr(attr) : nullptr;
    COLORREF c;
    p->vt = VT_BSTR;
    return ToBstr(a && ParseColor(*a, &c) ? ColorText(c) : L"", &p->bstrVal);
}

// Stores the colour as attribute text on the body, where the next style pass finds it. A value
// that cannot be converted to a string leaves the attribute unchanged.
HRESULT PutColor(Node* body, const wchar_t* attr, const VARIANT& v) {
    VARIANT text;
    ::VariantInit(&text);
    if (v.vt == VT_I4 || v.vt == VT_UI4) {
        // Numbers are read as 0xRRGGBB, while a COLORREF keeps red in its low byte, so the
        // channels are split by hand: 0xFF8000 gives red 255, green 128, blue 0 and the text
        // #ff8000.
        DWORD value = v.ulVal;
        text.vt = VT_BSTR;
        text.bstrVal =
            ::SysAllocString(ColorText(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)).c_str());
    } else if (FAILED(::VariantChangeType(&text, const_cast<VARIANT*>(&v), 0, VT_BSTR))) return E_INVALIDARG;
    body->SetAttr(attr, FromBstr(text.bstrVal));
    ::VariantClear(&text);
    return S_OK;
}

std::string Utf8(const std::wstring& s) {
    // The first call only measures. Because the length is passed explicitly, n counts no
    // terminator.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// {25336920-03F9-11cf-8FD0-00AA00686F13}, the class of an HTML document.
const CLSID kHtmlDocumentClass = {0x25336920, 0x03F9, 0x11cf, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

}  // namespace

Document::Document(Browser* browser, std::wstring url)
    : m_browser(browser), m_url(std::move(url)), m_events(this, DIID_HTMLDocumentEvents2) {
    // Parsing empty text still yields html and body elements, so the tree can be used before
    // anything is loaded.
    m_tree = Tree::Parse("");
}

Document::~Document() {
    if (m_stream) m_stream->Release();
}

ULONG Document::Release() {
    // The count is kept in a local because m_refs no longer exists after the delete.
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT Document::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    // Several bases derive from IUnknown, so the same one must be returned for it each time: COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument || riid == IID_IHTMLDocument2)
        *out = static_cast<StubIHTMLDocument2<>*>(this);
    else if (riid == IID_IHTMLDocument3) *out = static_cast<StubIHTMLDocument3<>*>(this);
    else if (riid == IID_IPersistStreamInit || riid == IID_IPersist) *out = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IOleCommandTarget) *out = static_cast<IOleCommandTarget*>(this);
    else if (riid == IID_IConnectionPointContainer) *out = static_cast<IConnectionPointContainer*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// ---- loading ----

void Document::Parse(const std::string& bytes) {
    m_tree = Tree::Parse(bytes);
    m_layout.reset();
    m_stylesDirty = m_layoutDirty = true;
    selAnchor = selCaret = 0;
    scroll = {0, 0};
}

void Document::Complete() {
    Parse(m_bytes);
    // The tree holds its own converted text, so the source bytes are no longer needed.
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_state = READYSTATE_COMPLETE;
}

// Takes the bytes now but parses later: the loading state is what makes the coming Continue call
// do the work.
void Document::BeginBytes(std::string bytes, std::wstring baseFolder) {
    m_bytes = std::move(bytes);
    m_base = std::move(baseFolder);
    m_state = READYSTATE_LOADING;
    if (m_browser) m_browser->PostContinue();
}

// Gives an empty, complete page at once. A Continue request still under way then finds the state
// complete and returns early, so this path makes no DocumentReady call.
HRESULT Document::InitNew() {
    if (m_stream) {
        m_stream->Release();
        m_stream = nullptr;
    }
    m_bytes.clear();
    Parse("");
    m_state = READYSTATE_COMPLETE;
    Invalidate();
    return S_OK;
}

// Keeps a reference to the stream and leaves the reading to Continue. The buffer is cleared here
// because Continue appends to it, possibly over several calls.
HRESULT Document::Load(LPSTREAM stream) {
    if (!stream) return E_POINTER;
    if (m_stream) m_stream->Release();
    m_stream = stream;
    m_stream->AddRef();
    m_bytes.clear();
    m_base.clear();
    m_state = READYSTATE_LOADING;
    if (m_browser) m_browser->PostContinue();
    return S_OK;
}

// Returns false only while the stream still owes data. True also covers a document that was not
// loading.
bool Document::Continue() {
    if (m_state != READYSTATE_LOADING) return true;
    if (m_stream) {
        char buffer[65536];
        for (;;) {
            ULONG read = 0;
            HRESULT hr = m_stream->Read(buffer, sizeof(buffer), &read);
            // Bytes are kept before the result is examined, since a read can deliver some together
            // with E_PENDING or S_FALSE.
            m_bytes.append(buffer, read);
            if (hr == E_PENDING) {
                // The stream's data has not come yet: read on later, still loading.
                if (m_browser) m_browser->RetryLater();
                return false;
            }
            // A failed read ends the loop just as the end of the stream does, and the page is
            // built from what has arrived.
            if (FAILED(hr) || hr == S_FALSE || read == 0) break;
        }
        m_stream->Release();
        m_stream = nullptr;
    }
    Complete();
    // The browser is told after Complete, so it finds the new tree and the complete state in
    // place.
    if (m_browser) m_browser->DocumentReady(this, false);
    return true;
}

// Brings styles and layout up to date; the document keeps ownership of the result. New styles
// force a new layout, while a change of width alone reruns the layout with the styles as they are.
Layout* Document::EnsureLayout(int width) {
    if (m_stylesDirty) {
        ComputeStyles(m_tree.get());
        m_stylesDirty = false;
        m_layoutDirty = true;
    }
    // A negative width asks for the current one: the browser's, else that of the last layout, else
    // 800.
    if (width < 0) width = m_browser ? m_browser->LayoutWidth() : m_layout ? m_layout->ViewportWidth() : 800;
    if (!m_layout) {
        m_layout = std::make_unique<Layout>(m_tree, &m_images, m_base);
        m_layoutDirty = true;
    }
    if (m_layoutDirty || m_layout->ViewportWidth() != width) {
        m_layout->Run(width);
        m_layoutDirty = false;
        int end = int(m_layout->Text().size());
        // Both selection ends are offsets into the layout's text, which may have become shorter:
        // with 120 characters left, a caret at 150 moves to 120.
        selAnchor = std::min(selAnchor, end);
        selCaret = std::min(selCaret, end);
    }
    return m_layout.get();
}

// Only marks the styles stale; the next EnsureLayout recomputes them and, as a result, the layout.
void Document::Invalidate() {
    m_stylesDirty = true;
    if (m_browser) m_browser->Repaint();
}

// ---- selection and commands ----

std::wstring Document::SelectedText() {
    Layout* layout = EnsureLayout(-1);
    return layout->TextBetween(selAnchor, selCaret);
}

void Document::SelectAllText() {
    Layout* layout = EnsureLayout(-1);
    selAnchor = 0;
    selCaret = int(layout->Text().size());
    if (m_browser) m_browser->Repaint();
}

HRESULT Document::CopySelection() {
    std::wstring text = SelectedText();
    // Returning before the clipboard is opened leaves its earlier content in place when nothing is
    // selected.
    if (text.empty()) return S_OK;
    HWND owner = m_browser ? m_browser->Window() : nullptr;
    if (!::OpenClipboard(owner)) return HRESULT_FROM_WIN32(::GetLastError());
    ::EmptyClipboard();
    // CF_UNICODETEXT needs terminated text in movable memory, hence the extra character: 5
    // characters take 12 bytes.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    HRESULT hr = E_OUTOFMEMORY;
    if (memory) {
        memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        ::GlobalUnlock(memory);
        hr = ::SetClipboardData(CF_UNICODETEXT, memory) ? S_OK : E_FAIL;
        // After a successful SetClipboardData the system owns the block, so it may be freed here
        // only on failure.
        if (FAILED(hr)) ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return hr;
}

HRESULT Document::QueryStatus(const GUID* group, ULONG count, OLECMD cmds[], OLECMDTEXT*) {
    if (!cmds) return E_POINTER;
    if (!group || *group != CGID_MSHTML) return OLECMDERR_E_UNKNOWNGROUP;
    for (ULONG i = 0; i < count; ++i) {
        // Zero marks a command as unsupported. Copy is supported at all times but enabled only
        // when the selection ends differ.
        cmds[i].cmdf = 0;
        if (cmds[i].cmdID == IDM_SELECTALL) cmds[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
        else if (cmds[i].cmdID == IDM_COPY)
            cmds[i].cmdf = OLECMDF_SUPPORTED | (selAnchor != selCaret ? OLECMDF_ENABLED : 0);
    }
    return S_OK;
}

HRESULT Document::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) {
    if (!group || *group != CGID_MSHTML) return OLECMDERR_E_UNKNOWNGROUP;
    switch (id) {
    case IDM_COPY:
        return CopySelection();
    case IDM_SELECTALL:
        SelectAllText();
        return S_OK;
    default:
        return OLECMDERR_E_NOTSUPPORTED;
    }
}

// Maps two command names, compared without regard to case, to Exec. Any other name gives a false
// result and E_INVALIDARG; copying an empty selection counts as success.
HRESULT Document::execCommand(BSTR cmd, VARIANT_BOOL, VARIANT, VARIANT_BOOL* result) {
    std::wstring name = FromBstr(cmd);
    HRESULT hr = _wcsicmp(name.c_str(), L"Copy") == 0        ? Exec(&CGID_MSHTML, IDM_COPY, 0, nullptr, nullptr)
                 : _wcsicmp(name.c_str(), L"SelectAll") == 0 ? Exec(&CGID_MSHTML, IDM_SELECTALL, 0, nullptr, nullptr)
                                                             : OLECMDERR_E_NOTSUPPORTED;
    if (result) *result = SUCCEEDED(hr) ? VARIANT_TRUE : VARIANT_FALSE;
    return hr == OLECMDERR_E_NOTSUPPORTED ? E_INVALIDARG : hr;
}

// ---- events ----

HRESULT Document::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid != DIID_HTMLDocumentEvents2) return CONNECT_E_NOCONNECTION;
    *out = &m_events;
    // The connection point is a member of the document, and the pointer handed out carries a
    // reference for the caller to release.
    m_events.AddRef();
    return S_OK;
}

void Document::FireClick(const Node* target, POINT client, bool* allowDefault) {
    IHTMLElement* element = Element::Wrap(this, m_tree, target);
    auto* event = new EventObj(element, L"click", client);
    if (element) element->Release();
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = event;
    m_events.Fire(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, {arg});
    *allowDefault = event->DefaultAllowed();
    // The default flag is read after the handlers have run and before this release, which may end
    // the event's life.
    event->Release();
}

void Document::FireScroll() {
    IHTMLElement* element = Element::Wrap(this, m_tree, m_tree->Body());
    auto* event = new EventObj(element, L"scroll", POINT{0, 0});
    // Unlike in FireClick there is no null check, because every parsed tree has a body to wrap.
    element->Release();
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = event;
    m_events.Fire(DISPID_HTMLELEMENTEVENTS2_ONSCROLL, {arg});
    event->Release();
}

// ---- IHTMLDocument2 and IHTMLDocument3 ----

HRESULT Document::get_body(IHTMLElement** p) {
    if (!p) return E_POINTER;
    *p = Element::Wrap(this, m_tree, m_tree->Body());
    return S_OK;
}

HRESULT Document::get_documentElement(IHTMLElement** p) {
    if (!p) return E_POINTER;
    *p = Element::Wrap(this, m_tree, m_tree->Root());
    return S_OK;
}

HRESULT Document::get_all(IHTMLElementCollection** p) {
    if (!p) return E_POINTER;
    std::vector<Node*> nodes;
    m_tree->ElementsByTag(L"*", &nodes);
    *p = new ElementCollection(this, m_tree, std::move(nodes));
    return S_OK;
}

// An id that matches nothing is not an error: Wrap receives a null node and the call still returns
// S_OK.
HRESULT Document::getElementById(BSTR v, IHTMLElement** pel) {
    if (!pel) return E_POINTER;
    *pel = Element::Wrap(this, m_tree, m_tree->ElementById(FromBstr(v)));
    return S_OK;
}

HRESULT Document::getElementsByTagName(BSTR v, IHTMLElementCollection** out) {
    if (!out) return E_POINTER;
    std::vector<Node*> nodes;
    m_tree->ElementsByTag(FromBstr(v), &nodes);
    *out = new ElementCollection(this, m_tree, std::move(nodes));
    return S_OK;
}

HRESULT Document::get_readyState(BSTR* p) {
    static const wchar_t* kStates[] = {L"uninitialized", L"loading", L"loaded", L"interactive", L"complete"};
    // READYSTATE values run from 0 to 4 in the order of the table, so the state serves as the
    // index; min keeps it inside the table.
    return ToBstr(kStates[std::min<int>(m_state, 4)], p);
}

HRESULT Document::get_title(BSTR* p) { return ToBstr(m_tree->Title(), p); }
HRESULT Document::get_URL(BSTR* p) { return ToBstr(m_url, p); }
HRESULT Document::toString(BSTR* p) { return ToBstr(L"[object]", p); }
HRESULT Document::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = kHtmlDocumentClass;
    return S_OK;
}

HRESULT Document::put_bgColor(VARIANT v) {
    HRESULT hr = PutColor(m_tree->Body(), L"bgcolor", v);
    // The colour lives in an attribute, so the styles must be computed again before it shows.
    Invalidate();
    return hr;
}

HRESULT Document::put_fgColor(VARIANT v) {
    HRESULT hr = PutColor(m_tree->Body(), L"text", v);
    Invalidate();
    return hr;
}

// Links take the body's link colour, as its link attribute gives it; visited links are never told apart.
HRESULT Document::put_linkColor(VARIANT v) {
    HRESULT hr = PutColor(m_tree->Body(), L"link", v);
    Invalidate();
    return hr;
}

HRESULT Document::put_vlinkColor(VARIANT v) {
    HRESULT hr = PutColor(m_tree->Body(), L"vlink", v);
    Invalidate();
    return hr;
}

HRESULT Document::get_linkColor(VARIANT* p) { return ColorVariant(m_tree->Body(), L"link", p); }
HRESULT Document::get_vlinkColor(VARIANT* p) { return ColorVariant(m_tree->Body(), L"vlink", p); }
HRESULT Document::get_bgColor(VARIANT* p) { return ColorVariant(m_tree->Body(), L"bgcolor", p); }
HRESULT Document::get_fgColor(VARIANT* p) { return ColorVariant(m_tree->Body(), L"text", p); }

HRESULT Document::elementFromPoint(LONG x, LONG y, IHTMLElement** result) {
    if (!result) return E_POINTER;
    // The layout is refreshed first so that its boxes fit the current tree. They are in document
    // coordinates, so the scroll offset is added: scrolled down by 300, a y of 20 is looked up at
    // 320.
    Layout* layout = EnsureLayout(-1);
    *result = Element::Wrap(this, m_tree, layout->ElementAt(POINT{x + scroll.x, y + scroll.y}));
    return S_OK;
}

// Starts an empty buffer for written text. The old tree stays until the first write replaces it,
// and the result is this same document with a reference added.
HRESULT Document::open(BSTR, VARIANT, VARIANT, VARIANT, IDispatch** result) {
    m_written.clear();
    m_writing = true;
    m_state = READYSTATE_LOADING;
    if (result) {
        *result = static_cast<StubIHTMLDocument2<>*>(this);
        AddRef();
    }
    return S_OK;
}

// Each call parses everything written since open, not just the new items, so a tag split between
// two calls still comes out whole. The tree is replaced each time, which also resets selection and
// scroll.
HRESULT Document::write(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    // Writing without an open replaces the current page rather than adding to it, since open
    // clears the buffer.
    if (!m_writing) open(nullptr, VARIANT(), VARIANT(), VARIANT(), nullptr);
    // These starting values form an empty range, so the loop does nothing if the bounds cannot be
    // read.
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        VARIANT item, text;
        ::VariantInit(&item);
        ::VariantInit(&text);
        // Items are converted to strings, so the number 5 is written as the text 5; an item that
        // cannot be converted is skipped.
        if (SUCCEEDED(::SafeArrayGetElement(array, &i, &item)) &&
            SUCCEEDED(::VariantChangeType(&text, &item, 0, VT_BSTR)))
            m_written += FromBstr(text.bstrVal);
        ::VariantClear(&item);
        ::VariantClear(&text);
    }
    // What is written shows at once, as the document so far.
    Parse(Utf8(m_written));
    Invalidate();
    return S_OK;
}

HRESULT Document::writeln(SAFEARRAY* array) {
    HRESULT hr = write(array);
    // The newline is added after write has parsed, so it enters the tree with the next write or at
    // close.
    if (SUCCEEDED(hr)) m_written += L"\n";
    return hr;
}

// Passes the written text to the ordinary loading path, so Continue parses it a last time and
// reports the page ready. Without an open buffer the call does nothing.
HRESULT Document::close() {
    if (!m_writing) return S_OK;
    m_writing = false;
    m_bytes = Utf8(m_written);
    m_written.clear();
    m_state = READYSTATE_LOADING;
    if (m_browser) m_browser->PostContinue();
    return S_OK;
}

}  // namespace wb
