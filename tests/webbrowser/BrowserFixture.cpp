/*
 * Hosts the browser control in a visible window and drives it for the tests. SetUp creates the
 * window and control, connects the recording sink and waits for a blank page, which gives the
 * later helpers a document to work on. HTML then goes in through a memory stream, and the control
 * gets on with loading while messages are pumped. Mouse input is sent straight to the control's
 * window, and what comes back is read from the sink, the document or the clipboard. TearDown lets
 * go of the control and checks that it kept no reference to the sink.
 */
#include "BrowserFixture.h"

using namespace TestSupport;

HRESULT RecordingSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    ids.push_back(id);
    // Arguments come last to first: the address of BeforeNavigate2, NavigateComplete2 and DocumentComplete is
    // the second declared one.
    if ((id == DISPID_BEFORENAVIGATE2 || id == DISPID_NAVIGATECOMPLETE2 || id == DISPID_DOCUMENTCOMPLETE) &&
        params->cArgs >= 2) {
        // BeforeNavigate2 has seven arguments, so its address is at 7 - 2 = 5. DocumentComplete
        // has two, so there it is at 0.
        VARIANT* url = &params->rgvarg[params->cArgs - 2];
        if (url->vt == (VT_BYREF | VT_VARIANT) && url->pvarVal->vt == VT_BSTR)
            urls.push_back(url->pvarVal->bstrVal);
        // Cancel is the last declared argument of BeforeNavigate2 and so comes first in the array.
        // It is passed by reference, and writing VARIANT_TRUE through it stops the navigation.
        if (id == DISPID_BEFORENAVIGATE2 && cancelNavigation)
            *params->rgvarg[0].pboolVal = VARIANT_TRUE;
    }
    if (id == DISPID_HTMLDOCUMENTEVENTS2_ONCLICK && params->cArgs == 1 && params->rgvarg[0].vt == VT_DISPATCH) {
        IHTMLEventObj* event = nullptr;
        params->rgvarg[0].pdispVal->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event));
        IHTMLElement* source = nullptr;
        if (event && SUCCEEDED(event->get_srcElement(&source)) && source) {
            BSTR tag = nullptr;
            source->get_tagName(&tag);
            // A null BSTR stands for an empty string and cannot be given to a wstring, hence the
            // replacement.
            clickedTags.push_back(tag ? tag : L"");
            ::SysFreeString(tag);
            source->Release();
        }
        // A return value of false on the event object tells the control to leave out the click's
        // default action, such as following a link.
        if (event && cancelClicks) {
            VARIANT no;
            no.vt = VT_BOOL;
            no.boolVal = VARIANT_FALSE;
            event->put_returnValue(no);
        }
        if (event)
            event->Release();
    }
    return S_OK;
}

void BrowserTest::SetUp()
{
    // A window class can be registered once per process under a name, while SetUp runs for each
    // test. The static keeps the atom of the first registration.
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BrowserTestHost";
        return ::RegisterClassW(&wc);
    }();
    ASSERT_NE(atom, 0);
    m_host = ::CreateWindowExW(0, L"BrowserTestHost", L"Browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720, 520,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(m_host);
    RECT client;
    ::GetClientRect(m_host, &client);
    ASSERT_EQ(WebBrowserCreateControl(m_host, &client, 1, nullptr, &m_browser, &m_control), S_OK);
    ::ShowWindow(m_control, SW_SHOW);
    // Connected before the first navigation, so the events of the blank page are recorded too.
    // Tests that compare events clear the list first.
    Advise(m_browser, DIID_DWebBrowserEvents2, &m_events, &m_eventsCookie);
    VARIANT blank;
    blank.vt = VT_BSTR;
    blank.bstrVal = ::SysAllocString(L"about:blank");
    ASSERT_EQ(m_browser->Navigate2(&blank, nullptr, nullptr, nullptr, nullptr), S_OK);
    ::VariantClear(&blank);
    // Navigate2 returns before the page is there. Without this wait a test could ask for the
    // document too early.
    ASSERT_TRUE(WaitComplete());
}

void BrowserTest::TearDown()
{
    // The fixture's own reference goes first, then the window, and with it the control. After that
    // the sink must be back at the one reference it starts with.
    if (m_browser)
        m_browser->Release();
    if (m_host)
        ::DestroyWindow(m_host);
    EXPECT_EQ(m_events.m_refs, 1u) << "the control keeps no reference to a sink after it is gone";
}

// Connects a sink to one event interface of the container. The cookie is what Unadvise later
// needs. Both interfaces fetched here are released again, and the connection itself holds on to
// the sink.
void BrowserTest::Advise(IUnknown* container, REFIID iid, IDispatch* sink, DWORD* cookie)
{
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    ASSERT_EQ(cpc->FindConnectionPoint(iid, &cp), S_OK);
    EXPECT_EQ(cp->Advise(sink, cookie), S_OK);
    cp->Release();
    cpc->Release();
}

READYSTATE BrowserTest::State()
{
    // If the call fails, this value stays and the document does not count as complete.
    READYSTATE state = READYSTATE_UNINITIALIZED;
    m_browser->get_ReadyState(&state);
    return state;
}

bool BrowserTest::WaitComplete(DWORD timeoutMs)
{
    return PumpUntil([this] { return State() == READYSTATE_COMPLETE; }, timeoutMs);
}

IHTMLDocument2* BrowserTest::Document()
{
    IDispatch* d = nullptr;
    m_browser->get_Document(&d);
    IHTMLDocument2* doc = nullptr;
    if (d) {
        d->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&doc));
        // The queried interface holds a reference of its own, so the first one can go. The result
        // is null if there is no document or it lacks the interface.
        d->Release();
    }
    return doc;
}

std::string Utf8(const std::wstring& text)
{
    // The first call measures and the second converts. The length is passed explicitly, so no
    // terminating null is counted: the 5 characters of Grüße give 7 bytes. Empty text gives an
    // empty string.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Returns as soon as the control has accepted the stream, with the document possibly still
// loading. The caller keeps its own reference to the stream and releases it.
void BrowserTest::LoadStream(IStream* stream)
{
    IHTMLDocument2* doc = Document();
    ASSERT_TRUE(doc);
    IPersistStreamInit* persist = nullptr;
    ASSERT_EQ(doc->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->Load(stream), S_OK);
    persist->Release();
    doc->Release();
}

void BrowserTest::LoadHtml(const std::wstring& html)
{
    std::string bytes = Utf8(html);
    IStream* stream = nullptr;
    // TRUE makes the stream free its memory on the last release.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    LARGE_INTEGER zero = {};
    // Writing leaves the position at the end, and loading from there would find no bytes.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    LoadStream(stream);
    stream->Release();
    ASSERT_TRUE(WaitComplete());
}

POINT BrowserTest::CenterOf(const wchar_t* id)
{
    IHTMLDocument2* doc = Document();
    IHTMLDocument3* doc3 = nullptr;
    doc->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&doc3));
    IHTMLElement* element = nullptr;
    BSTR name = ::SysAllocString(id);
    doc3->getElementById(name, &element);
    ::SysFreeString(name);
    // Stays at -1, -1 if the page has no element with that id.
    POINT p = {-1, -1};
    if (element) {
        LONG x = 0, y = 0, w = 0, h = 0;
        element->get_offsetLeft(&x);
        element->get_offsetTop(&y);
        element->get_offsetWidth(&w);
        element->get_offsetHeight(&h);
        // An element at left 40 and 50 wide gives x = 40 + 25 = 65. The scroll position is not
        // taken off, so on a scrolled page this is a point of the page and not of the window.
        p = POINT{x + w / 2, y + h / 2};
        element->Release();
    }
    doc3->Release();
    doc->Release();
    return p;
}

void BrowserTest::Click(POINT p)
{
    // SendMessage returns after the control has handled the message, so a test can look at
    // recorded clicks right after this. The button-up message carries no MK_LBUTTON because the
    // button is no longer held.
    LPARAM at = MAKELPARAM(p.x, p.y);
    ::SendMessageW(m_control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(m_control, WM_LBUTTONUP, 0, at);
}

std::wstring BrowserTest::ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return text;
    // The handle stays the clipboard's and is not freed here, and the text is copied while it is
    // locked. Without Unicode text on the clipboard the result is empty.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// The tests rely on details of this page. They look for the header colour #3A6EA5 and the row
// colour #FFF3C4 in screenshots, and they insert rows before the closing body tag. The body sets
// no text colour, so the document's foreground colour shows. The totals match the rows: 6 + 2 + 1
// + 1 = 10 hits.
std::wstring ReportPage()
{
    return LR"(<html><head><title>Search summary</title><style>
body { font-family: sans-serif; font-size: 13px }
h1 { font-size: 20px; color: #1F5FAF; margin-bottom: 4px }
h2 { font-size: 15px; margin-top: 14px }
p.lead { color: #707070 }
table.files { border-collapse: collapse; width: 100% }
table.files th { background: #3A6EA5; color: white; text-align: left; padding: 3px 6px }
table.files td { padding: 2px 6px; border-bottom: 1px solid #C8C8C8 }
td.num { text-align: right }
tr.hot td { background-color: #FFF3C4; color: #202020 }
.warn { color: #C03030; font-weight: bold }
</style></head><body>
<h1>Search summary</h1>
<p class="lead">Contents search for <b>"release"</b> in <code>samples\</code>: 8 files searched, 4 with hits.</p>
<h2>Files with hits</h2>
<table class="files">
<tr><th>File</th><th>Folder</th><th>Size</th><th>Hits</th></tr>
<tr class="hot"><td>release-notes.txt</td><td>samples\docs</td><td class="num">321 bytes</td><td class="num">6</td></tr>
<tr><td>meeting-minutes.txt</td><td>samples\docs</td><td class="num">246 bytes</td><td class="num">2</td></tr>
<tr><td>build.py</td><td>samples\code</td><td class="num">308 bytes</td><td class="num">1</td></tr>
<tr><td>todo.md</td><td>samples\notes\2026</td><td class="num">131 bytes</td><td class="num">1</td></tr>
<tr><td colspan="2"><b>Total</b></td><td class="num">1,006 bytes</td><td class="num">10</td></tr>
</table>
<h2>Notes</h2>
<ul><li>Files without hits: 4 (<span class="warn">parser.cpp</span> could not be read).</li>
<li>Search took 0.2 seconds.</li></ul>
<p><a id="details" href="details.html">Show the <b>details</b> of every hit</a></p>
</body></html>)";
}
