// The HTML view base over the web browser control: loading from texts and streams, the document-complete
// notice, theme colours, link clicks, copy and select all, scroll notices and the bounded document wait.
#include <gtest/gtest.h>
#include <BCGCBProInc.h>
#include <mshtml.h>
#include "AppImageList.h"
#include "Foundation/BaseHtmlView.h"
#include "PendingStream.h"
#include "TestSupport.h"

using namespace TestSupport;

namespace {

// Lies in the range from WM_APP that is left to applications, so no system message shares its
// number.
const UINT WM_TEST_NESTED_WAIT = WM_APP + 77;

// Records what reaches the view's hooks, so that the tests can compare it after the messages have
// been pumped.
class CTestHtmlView : public CBaseHtmlView {
public:
    void OnLinkClicked(const CString& id) override { links.push_back(std::wstring(id.GetString())); }
    void OnDocumentScroll() override { ++scrolls; }
    std::vector<std::wstring> links;
    int scrolls = 0;
    int downloads = 0;
    void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR frame, CByteArray& post, LPCTSTR headers,
                           BOOL* cancel) override
    {
        // Recorded before the base class can cancel, so an entry means only that the control got
        // as far as asking, not that it navigated.
        navigations.push_back(url);
        CBaseHtmlView::OnBeforeNavigate2(url, flags, frame, post, headers, cancel);
    }
    std::vector<std::wstring> navigations;
};

// The parent: counts the document-complete notices and, on request, waits for the document from inside a
// handler (as a nested wait would).
struct Parent {
    HWND hwnd = nullptr;
    int completes = 0;
    // -1 means that the nested wait never ran; 0 and 1 are its false and true.
    int nestedResult = -1;
    CTestHtmlView* view = nullptr;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Null for the messages sent during window creation, since the pointer is stored only
        // after CreateWindowExW has returned. Those go straight to the default procedure.
        auto* self = reinterpret_cast<Parent*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_APP_DOCUMENT_COMPLETE)
            ++self->completes;
        // Runs while the outer WaitForDocument dispatches messages, which makes this call a wait
        // inside a wait. The view pointer must be set by then.
        if (self && message == WM_TEST_NESTED_WAIT)
            self->nestedResult = self->view->WaitForDocument() ? 1 : 0;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

using TestSupport::PendingStream;

// The clickable parts differ on purpose: an anchor with an id around a bold element with its own
// id, an upper-case anchor without an id around a span that has one, and a paragraph outside any
// anchor. As a raw string it needs no escapes for its quotes and the backslash.
const wchar_t kSummary[] = LR"(<html><body style="font-family: sans-serif; font-size: 13px">
<h2>Summary of the search in samples\</h2>
<p>Searched <b>8</b> files for "notes": <span style="color: #C03030">3 files</span> with hits.</p>
<table cellspacing=0 cellpadding=3 style="border-collapse: collapse">
<tr><th align=left>File</th><th>Size</th><th>Hits</th></tr>
<tr><td>release-notes.txt</td><td align=right>321</td><td align=right>4</td></tr>
<tr><td>crlf-notes.txt</td><td align=right>74</td><td align=right>2</td></tr>
<tr><td>meeting-minutes.txt</td><td align=right>246</td><td align=right>1</td></tr>
</table>
<p><a id="open-report" href="file:///C:/report.html">Open the <b id="bold">full report</b></a></p>
<p><A href="file:///C:/other.html"><span id="noid">No id here</span></A></p>
<p id="plain">Plain words that are no link.</p>
</body></html>)";

class BaseHtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window class name can be registered only once per process, while SetUp runs for each
        // test. The static keeps the first result, and a failed registration stays 0 and fails
        // every test at the check below.
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Parent::Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"BaseHtmlViewTestParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        m_parent.hwnd = ::CreateWindowExW(0, L"BaseHtmlViewTestParent", L"Summary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                          0, 640, 420, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(m_parent.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_parent));
        // Allocated with new and never deleted by the fixture, because the view frees itself when
        // its window goes.
        m_view = new CTestHtmlView;
        m_parent.view = m_view;
        CRect client;
        ::GetClientRect(m_parent.hwnd, &client);
        ASSERT_TRUE(
            m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, CWnd::FromHandle(m_parent.hwnd), 1));
        // The blank first page must be finished before a test starts, or its completion could be
        // mistaken for that of the test's own document.
        ASSERT_TRUE(m_view->WaitForDocument());
    }
    void TearDown() override
    {
        // The view deletes itself with its window.
        ::DestroyWindow(m_parent.hwnd);
        // The visual manager is global to the process; without this reset the dark theme would
        // carry over into later tests.
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    }

    // A failed ASSERT leaves only this helper, so the calling test continues after it.
    void Load(const wchar_t* html)
    {
        ASSERT_EQ(m_view->LoadFromString(html), S_OK);
        ASSERT_TRUE(m_view->WaitForDocument());
    }

    // The caller owns the returned reference and must release it; it is null if no element has the
    // id. The document must be loaded, since its interfaces are used without a check.
    IHTMLElement* ElementById(const wchar_t* id)
    {
        IDispatch* d = m_view->GetHtmlDocument();
        IHTMLDocument3* doc = nullptr;
        d->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&doc));
        d->Release();
        IHTMLElement* e = nullptr;
        BSTR name = ::SysAllocString(id);
        doc->getElementById(name, &e);
        ::SysFreeString(name);
        doc->Release();
        return e;
    }

    void ClickOn(const wchar_t* id)
    {
        IHTMLElement* e = ElementById(id);
        ASSERT_TRUE(e) << "no element " << id;
        // Offsets count from the offset parent. They serve as client coordinates because the
        // clicked elements stand in the body outside the table and the page is not scrolled. An
        // element at x 10 with width 40 is hit at 30.
        LONG x = 0, y = 0, w = 0, h = 0;
        e->get_offsetLeft(&x);
        e->get_offsetTop(&y);
        e->get_offsetWidth(&w);
        e->get_offsetHeight(&h);
        e->Release();
        LPARAM at = MAKELPARAM(x + w / 2, y + h / 2);
        // Sent rather than posted, so the button press is handled completely before the release.
        m_view->m_wndBrowser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        m_view->m_wndBrowser.SendMessage(WM_LBUTTONUP, 0, at);
    }

    enum Which { Foreground, Background, Links };
    // True and false match this overload exactly, while the conditional passes a Which and so
    // reaches the overload below instead of calling itself.
    CString DocumentColor(bool background) { return DocumentColor(background ? Background : Foreground); }
    CString DocumentColor(Which which)
    {
        IDispatch* d = m_view->GetHtmlDocument();
        IHTMLDocument2* doc = nullptr;
        d->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&doc));
        d->Release();
        VARIANT v;
        which == Background ? doc->get_bgColor(&v) : which == Links ? doc->get_linkColor(&v) : doc->get_fgColor(&v);
        CString text(v.bstrVal);
        ::VariantClear(&v);
        doc->Release();
        // FormatHtmlColor writes upper-case digits, so the document's text is brought to the same
        // case before the comparison.
        return text.MakeUpper();
    }

    // Returns an empty text if the clipboard cannot be opened or holds no Unicode text. The data
    // handle still belongs to the clipboard, so the text is copied before closing and the handle
    // is not freed.
    static std::wstring Clipboard()
    {
        std::wstring text;
        if (::OpenClipboard(nullptr)) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        return text;
    }

    Parent m_parent;
    CTestHtmlView* m_view = nullptr;
};

} // namespace

TEST(FormatHtmlColor, WritesRedGreenBlueInUpperCaseHex)
{
    // A COLORREF keeps red in its lowest byte, so this value is 0x00FFAB01 and its bytes must be
    // written in reverse order. The 1 also shows that each part is padded to two digits.
    EXPECT_EQ(FormatHtmlColor(RGB(0x01, 0xAB, 0xFF)), L"#01ABFF");
    EXPECT_EQ(FormatHtmlColor(RGB(0, 0, 0)), L"#000000");
}

TEST_F(BaseHtmlViewTest, CreateAnnouncesNothingAndEveryLoadAnnouncesItsCompletion)
{
    EXPECT_EQ(m_parent.completes, 0) << "the about:blank page after Create is not announced";
    Load(L"");
    EXPECT_EQ(m_parent.completes, 1) << "an empty text still loads";
    Load(kSummary);
    EXPECT_EQ(m_parent.completes, 2);
    EXPECT_EQ(m_view->GetReadyState(), READYSTATE_COMPLETE);
    EXPECT_FALSE(m_view->m_wndBrowser.GetExStyle() & WS_EX_CLIENTEDGE) << "the host asks for no 3D border";
    // S_OK tells the control that the host has dealt with the menu, so it shows none of its own.
    EXPECT_EQ(m_view->OnShowContextMenu(0, nullptr, nullptr, nullptr), S_OK) << "no context menu without Shift";
}

TEST_F(BaseHtmlViewTest, TextReachesTheDocumentAsUtf8)
{
    // The umlauts take two bytes in UTF-8, the dash and the Japanese characters three, so reading
    // the bytes in a single-byte code page would change the text.
    Load(L"<p id=t>Grüße aus Köln – 東京</p>");
    IHTMLElement* e = ElementById(L"t");
    ASSERT_TRUE(e);
    BSTR text = nullptr;
    e->get_innerText(&text);
    EXPECT_STREQ(text, L"Grüße aus Köln – 東京");
    ::SysFreeString(text);
    e->Release();
}

TEST_F(BaseHtmlViewTest, EveryDocumentTakesTheThemeColours)
{
    Load(kSummary);
    EXPECT_EQ(DocumentColor(true), FormatHtmlColor(GetVisualManagerBackColor()));
    SavePng(CaptureWindow(m_parent.hwnd), PngPath(L"basehtmlview_summary_light.png"));

    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    // Loaded again after the change of theme, so the colours read below belong to a document made
    // under the dark manager.
    Load(kSummary);
    EXPECT_EQ(DocumentColor(true), FormatHtmlColor(GetVisualManagerBackColor()));
    EXPECT_EQ(DocumentColor(false), FormatHtmlColor(CBCGPVisualManager::GetInstance()->GetWindowTextColor()));
    const COLORREF link = CBCGPVisualManager::GetInstance()->GetLinkColor(FALSE);
    EXPECT_EQ(DocumentColor(Links), FormatHtmlColor(link)) << "links in the theme's link colour";
    Image dark = CaptureWindow(m_parent.hwnd);
    SavePng(dark, PngPath(L"basehtmlview_summary_dark.png"));
    EXPECT_TRUE(ColorNear(dark.At(dark.width - 30, dark.height - 30), GetVisualManagerBackColor()));
    // Smoothed glyph edges blend into the background and miss the tolerance of 10, so only the
    // solid parts of the letters count; hence the low threshold.
    int linkPixels = 0;
    for (int y = 0; y < dark.height; ++y)
        for (int x = 0; x < dark.width; ++x)
            linkPixels += ColorNear(dark.At(x, y), link, 10);
    EXPECT_GT(linkPixels, 20) << "the link is drawn in it";
}

TEST_F(BaseHtmlViewTest, LinkClicksReachTheHookAndDoNotNavigate)
{
    Load(kSummary);
    // Loading may itself have recorded navigations; only those after the clicks matter.
    m_view->navigations.clear();
    ClickOn(L"bold");
    ClickOn(L"noid");
    ClickOn(L"plain");
    PumpFor(100);
    // The clicked element's own id is not used: "bold" reports its anchor "open-report", and
    // "noid" reports an empty id because its anchor has none.
    std::vector<std::wstring> expected = {L"open-report", L""};
    EXPECT_EQ(m_view->links, expected) << "the nearest anchor's id; an upper-case anchor counts; plain text is no link";
    EXPECT_TRUE(m_view->navigations.empty()) << "the navigation of a clicked link is cancelled";
}

TEST_F(BaseHtmlViewTest, CopyAndSelectAllGoToTheDocument)
{
    Load(L"<p>first line</p><p>second <b>line</b></p>");
    // Copy takes the current selection, so everything has to be selected first.
    EXPECT_EQ(m_view->SelectAll(), S_OK);
    EXPECT_EQ(m_view->Copy(), S_OK);
    // Read as plain text, the paragraphs become lines divided by CR LF and the bold markup is
    // gone.
    EXPECT_EQ(Clipboard(), L"first line\r\nsecond line");
    EXPECT_EQ(m_view->ExecCommand(12345), OLECMDERR_E_NOTSUPPORTED);
}

TEST_F(BaseHtmlViewTest, ScrollingTheDocumentCallsTheScrollHook)
{
    std::wstring page;
    // Makes the page much taller than the 420-pixel window, so that both scroll messages really
    // move it.
    for (int i = 0; i < 300; ++i)
        page += L"<p>Line " + std::to_wstring(i) + L"</p>";
    Load(page.c_str());
    m_view->m_wndBrowser.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    m_view->m_wndBrowser.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_view->scrolls, 2);
}

TEST_F(BaseHtmlViewTest, AWaitForADocumentThatNeverCompletesEndsAtItsBound)
{
    PendingStream stream;
    m_view->SetDocumentWaitLimit(400);
    // Success here says only that loading has started; the stream keeps the document from
    // completing.
    EXPECT_EQ(m_view->LoadFromStream(&stream), S_OK);
    ::PostMessageW(m_parent.hwnd, WM_TEST_NESTED_WAIT, 0, 0);
    EXPECT_FALSE(m_view->WaitForDocument()) << "still loading when the bound passed";
    // Zero instead of the initial -1 also proves that the posted message was handled during the
    // outer wait.
    EXPECT_EQ(m_parent.nestedResult, 0) << "a wait inside a wait returns false at once";
    EXPECT_EQ(m_view->GetReadyState(), READYSTATE_LOADING);
    // A new load replaces the unfinished one, and the view is usable again after a wait that ran
    // out.
    Load(L"<p>after</p>");
    // One reference is left, so the control no longer holds the stream, which lives on this test's
    // stack.
    EXPECT_EQ(stream.refs, 1u);
}

TEST_F(BaseHtmlViewTest, RightClickShowsNoMenuAndShiftRightClickTheControlsOwn)
{
    Load(kSummary);
    // Changes the key state of this thread only, where the high bit means that a key is down. That
    // suffices because the message is sent and handled on the same thread. The whole table is read
    // first to leave the other keys as they are.
    auto setShift = [](bool down) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    };
    CPoint screen(60, 60);
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse button messages.
    m_view->m_wndBrowser.ClientToScreen(&screen);
    {
        // The block ends this driver, which expects no window, before the next one starts to
        // expect a menu.
        ModalDriver driver(1500);
        m_view->m_wndBrowser.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
        PumpFor(300);
        EXPECT_EQ(driver.UnexpectedCount(), 0u) << "no menu without Shift";
    }
    ModalDriver driver(3000);
    // "#32768" is the system's window class for menus. The expectation must stand before the
    // message is sent, since an open menu runs its own message loop and the send returns only once
    // the menu is closed.
    driver.Expect(L"#32768", ModalDriver::CloseMenu());
    setShift(true);
    m_view->m_wndBrowser.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
    setShift(false);
    EXPECT_TRUE(driver.WaitAllHandled()) << "the control's own menu with Shift";
}
