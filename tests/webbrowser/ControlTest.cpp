/*
 * Exercises the browser control as a host would and checks what it draws, reports and refuses.
 * Most tests load HTML through the fixture, act by messages or commands, and then compare
 * screenshots, recorded events or clipboard text. The fixture's sink records browser events, while
 * document events need a second sink that the test connects and disconnects itself. That sink
 * lives on the test's stack, so it has to be disconnected before the test ends. Tests that compare
 * event lists clear them first, as loading a page records events too.
 */
#include <mshtmcid.h>
#include <mshtmhst.h>
#include <shlwapi.h>
#include "BrowserFixture.h"
#include "PendingStream.h"

using namespace TestSupport;

namespace {

// Finds a colour of the page in a captured window, as a person would see it.
bool Shows(const Image& image, COLORREF color)
{
    // Looks at one pixel in four, which is enough for table fills and text: a patch of 2 by 2
    // pixels always contains a sampled one. Each pixel may differ from the colour by the tolerance
    // of 6.
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2)
            if (ColorNear(image.At(x, y), color, 6))
                return true;
    return false;
}

// Gives the text of the element with this id, or an empty string if there is none. The document
// stays the caller's to release.
std::wstring InnerTextOf(IHTMLDocument2* doc, const wchar_t* id)
{
    IHTMLDocument3* doc3 = nullptr;
    doc->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&doc3));
    IHTMLElement* e = nullptr;
    BSTR name = ::SysAllocString(id);
    doc3->getElementById(name, &e);
    ::SysFreeString(name);
    std::wstring text;
    if (e) {
        BSTR t = nullptr;
        e->get_innerText(&t);
        text = t ? t : L"";
        ::SysFreeString(t);
        e->Release();
    }
    doc3->Release();
    return text;
}

// Sends one of the IDM commands to the document, with no arguments and no result value. The
// command group tells the control how to read the number.
HRESULT Exec(IHTMLDocument2* doc, DWORD id)
{
    IOleCommandTarget* target = nullptr;
    doc->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target));
    HRESULT hr = target->Exec(&CGID_MSHTML, id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    target->Release();
    return hr;
}

// Builds a table with ids r0, r1 and so on, so that a test can find a row by its number. Row 10,
// for example, is file10.txt with 370 bytes and 10 % 7 = 3 hits.
std::wstring Rows(int count)
{
    std::wstring html = L"<table border=1><tr><th>File</th><th>Size</th><th>Hits</th></tr>";
    for (int i = 0; i < count; ++i)
        html += L"<tr id=r" + std::to_wstring(i) + L"><td>file" + std::to_wstring(i) + L".txt</td><td>" +
                std::to_wstring(i * 37) + L" bytes</td><td>" + std::to_wstring(i % 7) + L"</td></tr>";
    return html + L"</table>";
}

} // namespace

TEST_F(BrowserTest, ReportPageInLightAndDarkColours)
{
    LoadHtml(ReportPage());
    Image light = CaptureWindow(m_host);
    SavePng(light, PngPath(L"webbrowser_report_light.png"));
    EXPECT_TRUE(Shows(light, RGB(0x3A, 0x6E, 0xA5))) << "the table's header row";
    EXPECT_TRUE(Shows(light, RGB(0xFF, 0xF3, 0xC4))) << "the highlighted row";
    // A point near the lower right corner, inside the window's border and below the report's
    // content, where just the page background shows.
    EXPECT_TRUE(ColorNear(light.At(light.width - 40, light.height - 30), RGB(255, 255, 255)));

    IHTMLDocument2* doc = Document();
    VARIANT color;
    color.vt = VT_BSTR;
    color.bstrVal = ::SysAllocString(L"#1E1E1E");
    EXPECT_EQ(doc->put_bgColor(color), S_OK);
    ::VariantClear(&color);
    // VariantClear has reset the type to empty, so it must be set again along with the new string.
    color.vt = VT_BSTR;
    color.bstrVal = ::SysAllocString(L"#DCDCDC");
    EXPECT_EQ(doc->put_fgColor(color), S_OK);
    ::VariantClear(&color);
    VARIANT back;
    doc->get_bgColor(&back);
    // The colour was set as #1E1E1E and is read back in lower case.
    EXPECT_STREQ(back.bstrVal, L"#1e1e1e");
    ::VariantClear(&back);
    doc->Release();
    Image dark = CaptureWindow(m_host);
    SavePng(dark, PngPath(L"webbrowser_report_dark.png"));
    EXPECT_TRUE(ColorNear(dark.At(dark.width - 40, dark.height - 30), RGB(0x1E, 0x1E, 0x1E)));
    EXPECT_TRUE(Shows(dark, RGB(0xDC, 0xDC, 0xDC))) << "the body's text in the theme's colour";
}

TEST_F(BrowserTest, StreamLoadIsLoadingUntilTheControlRunsThenAnnouncesCompletion)
{
    // Drops the events of the blank page from SetUp, so that the counts below belong to this load.
    m_events.ids.clear();
    // The text has characters of two and three bytes in UTF-8, so decoding it with another code
    // page would show in the comparison at the end.
    std::string bytes = Utf8(L"<p id=t>Grüße – 日本語</p>");
    IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    LoadStream(stream);
    stream->Release();
    // No messages have been pumped since the load, so the control has had no chance to go on with
    // it.
    EXPECT_EQ(State(), READYSTATE_LOADING);
    ASSERT_TRUE(WaitComplete());
    // A stream is not an address to go to, so neither BeforeNavigate2 nor NavigateComplete2 is
    // among the events.
    ASSERT_EQ(m_events.ids.size(), 3u);
    EXPECT_EQ(m_events.ids[0], DISPID_DOWNLOADBEGIN);
    EXPECT_EQ(m_events.ids[1], DISPID_DOWNLOADCOMPLETE);
    EXPECT_EQ(m_events.ids[2], DISPID_DOCUMENTCOMPLETE);
    IHTMLDocument2* doc = Document();
    EXPECT_EQ(InnerTextOf(doc, L"t"), L"Grüße – 日本語");
    doc->Release();
}

TEST_F(BrowserTest, NavigationOpensOnlyBlankAndLocalFiles)
{
    m_events.ids.clear();
    VARIANT url;
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(L"http://127.0.0.1/report.html");
    EXPECT_EQ(m_browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr), E_ACCESSDENIED);
    ::VariantClear(&url);
    // The refusal comes from the return value alone, before BeforeNavigate2.
    EXPECT_TRUE(m_events.ids.empty()) << "a refused address is not even offered to the host";

    wchar_t folder[MAX_PATH], path[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"wb", 0, path);
    std::string page = "<html><head><title>Local page</title></head><body>local</body></html>";
    // GetTempFileNameW with 0 has already created an empty file under this name. CREATE_ALWAYS
    // opens it again for the page.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, page.data(), DWORD(page.size()), &written, nullptr);
    ::CloseHandle(file);
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(path);
    EXPECT_EQ(m_browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr), S_OK);
    ::VariantClear(&url);
    ASSERT_TRUE(WaitComplete());
    // The whole order counts here. Unlike the load from a stream, going to a file also asks the
    // host first and announces the new address.
    std::vector<DISPID> expected = {DISPID_BEFORENAVIGATE2, DISPID_DOWNLOADBEGIN, DISPID_NAVIGATECOMPLETE2,
                                    DISPID_DOWNLOADCOMPLETE, DISPID_DOCUMENTCOMPLETE};
    EXPECT_EQ(m_events.ids, expected);
    ASSERT_FALSE(m_events.urls.empty());
    // The control was given a plain path and reports it as a file address. The comparison covers
    // the 8 characters up to the third slash.
    EXPECT_EQ(m_events.urls.back().substr(0, 8), L"file:///");
    BSTR name = nullptr;
    m_browser->get_LocationName(&name);
    EXPECT_STREQ(name, L"Local page");
    ::SysFreeString(name);
    ::DeleteFileW(path);
}

TEST_F(BrowserTest, ClicksReportTheirSourceAndLinksNavigateUnlessCancelled)
{
    // The bold text lies inside the link. A click on it should name the inner element as its
    // source and still follow the link around it.
    LoadHtml(L"<p id=plain>Plain words here</p><p><a id=link href='file:///C:/reports/other.html'><b id=bold>Bold "
             L"link</b></a></p>");
    RecordingSink sink(DIID_HTMLDocumentEvents2);
    DWORD cookie = 0;
    IHTMLDocument2* doc = Document();
    Advise(doc, DIID_HTMLDocumentEvents2, &sink, &cookie);
    m_events.ids.clear();
    // Each navigation is refused after it has been recorded. The page therefore stays, and the
    // later clicks still find their elements.
    m_events.cancelNavigation = true;

    Click(CenterOf(L"plain"));
    ASSERT_EQ(sink.clickedTags.size(), 1u);
    EXPECT_EQ(sink.clickedTags[0], L"P");
    EXPECT_TRUE(m_events.ids.empty()) << "plain text has no default action";

    Click(CenterOf(L"bold"));
    ASSERT_EQ(sink.clickedTags.size(), 2u);
    EXPECT_EQ(sink.clickedTags[1], L"B");
    // One event and no more: the sink cancelled the navigation, so nothing follows
    // BeforeNavigate2.
    EXPECT_EQ(m_events.ids, std::vector<DISPID>{DISPID_BEFORENAVIGATE2}) << "the link's default action starts";

    m_events.ids.clear();
    // The click is still reported to the sink, which makes it the third, but the answer now stops
    // the link before a navigation begins.
    sink.cancelClicks = true;
    Click(CenterOf(L"bold"));
    EXPECT_EQ(sink.clickedTags.size(), 3u);
    EXPECT_TRUE(m_events.ids.empty()) << "a handler's false return value cancels the navigation";

    IConnectionPointContainer* cpc = nullptr;
    doc->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
    IConnectionPoint* cp = nullptr;
    cpc->FindConnectionPoint(DIID_HTMLDocumentEvents2, &cp);
    EXPECT_EQ(cp->Unadvise(cookie), S_OK);
    // A sink that answers only another events interface is refused.
    RecordingSink elementSink(DIID_HTMLElementEvents2);
    DWORD other = 0;
    EXPECT_EQ(cp->Advise(&elementSink, &other), CONNECT_E_CANNOTCONNECT);
    cp->Release();
    cpc->Release();
    doc->Release();
    // Both the successful connection and the document are gone by now, so just the sink's own
    // starting reference may be left.
    EXPECT_EQ(sink.m_refs, 1u);
}

TEST_F(BrowserTest, MouseSelectionCopiesAndSelectAllCopiesTheWholePage)
{
    LoadHtml(L"<p id=p>alpha beta gamma</p><table><tr><td>one</td><td>two</td></tr></table>");
    // The centre gives the height of the text line for the drag. Its x serves as a stop halfway.
    POINT c = CenterOf(L"p");
    IHTMLDocument2* doc = Document();
    EXPECT_EQ(Exec(doc, IDM_COPY), S_OK) << "nothing selected: nothing to copy, no failure";
    ::SendMessageW(m_control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, c.y));
    ::SendMessageW(m_control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    ::SendMessageW(m_control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, c.y));
    ::SendMessageW(m_control, WM_LBUTTONUP, 0, MAKELPARAM(600, c.y));
    // The drag ran from x = 2 to x = 600, beyond the end of the short line, so the selection holds
    // the full paragraph.
    EXPECT_EQ(Exec(doc, IDM_COPY), S_OK);
    EXPECT_EQ(ClipboardText(), L"alpha beta gamma");
    EXPECT_EQ(Exec(doc, IDM_SELECTALL), S_OK);
    EXPECT_EQ(Exec(doc, IDM_COPY), S_OK);
    // In the copied text the table starts on a new line, and a tab separates the cells of a row.
    EXPECT_EQ(ClipboardText(), L"alpha beta gamma\r\none\ttwo");
    // A number the control does not know gets the standard answer for an unsupported command.
    EXPECT_EQ(Exec(doc, 9999), OLECMDERR_E_NOTSUPPORTED);
    doc->Release();
}

TEST_F(BrowserTest, ScrollingALargeTableSendsScrollNotices)
{
    LoadHtml(Rows(10000));
    RecordingSink sink(DIID_HTMLDocumentEvents2);
    DWORD cookie = 0;
    IHTMLDocument2* doc = Document();
    Advise(doc, DIID_HTMLDocumentEvents2, &sink, &cookie);
    IHTMLElement* body = nullptr;
    doc->get_body(&body);
    IHTMLElement2* body2 = nullptr;
    body->QueryInterface(IID_IHTMLElement2, reinterpret_cast<void**>(&body2));
    LONG height = 0, top = 0;
    body2->get_scrollHeight(&height);
    // Asks for more than 15 pixels a row, or 150000 in all, which shows that the rows were really
    // laid out.
    EXPECT_GT(height, 10000 * 15);
    POINT last = CenterOf(L"r9999");
    // The last row's centre has to lie within 100 pixels of the page's end. This is a position on
    // the page, far outside the window.
    EXPECT_GT(last.y, height - 100);

    ::SendMessageW(m_control, WM_VSCROLL, SB_PAGEDOWN, 0);
    ::SendMessageW(m_control, WM_VSCROLL, SB_PAGEDOWN, 0);
    body2->get_scrollTop(&top);
    EXPECT_GT(top, 400);
    // Two page-downs that both moved the page give two notices.
    EXPECT_EQ(std::count(sink.ids.begin(), sink.ids.end(), DISPID_HTMLELEMENTEVENTS2_ONSCROLL), 2);
    ::SendMessageW(m_control, WM_VSCROLL, SB_TOP, 0);
    ::SendMessageW(m_control, WM_VSCROLL, SB_TOP, 0);
    // The first jump to the top moves the page and adds the third notice. The second finds it
    // already there.
    EXPECT_EQ(std::count(sink.ids.begin(), sink.ids.end(), DISPID_HTMLELEMENTEVENTS2_ONSCROLL), 3)
        << "a scroll that does not move sends nothing";
    body2->Release();
    body->Release();
    IConnectionPointContainer* cpc = nullptr;
    doc->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
    IConnectionPoint* cp = nullptr;
    cpc->FindConnectionPoint(DIID_HTMLDocumentEvents2, &cp);
    // The sink is a local variable, so the document must let go of it before the test returns.
    cp->Unadvise(cookie);
    cp->Release();
    cpc->Release();
    doc->Release();
}

TEST_F(BrowserTest, ScriptsDoNotRunAndRemotePicturesAreNotFetched)
{
    WSADATA wsa;
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Zeroed, so the port is 0 and the system picks a free one. getsockname below reads back which
    // one it chose.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    int size = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::wstring port = std::to_wstring(ntohs(address.sin_port));

    // The script would change the title and add text if it ran. The pictures use a full address,
    // one without a scheme and a network share, and the first two lead to the listening socket.
    LoadHtml(L"<html><head><title>Kept</title><script>document.title='Ran'; document.write('SCRIPT RAN');</script>"
             L"</head><body><p>text</p><img src='http://127.0.0.1:" +
             port +
             L"/pixel.png' width=10 height=10>"
             L"<img src='//127.0.0.1:" +
             port + L"/b.png'><img src='\\\\127.0.0.1\\share\\c.png'></body></html>");
    // Gives a fetch that starts after the page is complete time to reach the socket.
    PumpFor(200);
    IHTMLDocument2* doc = Document();
    BSTR title = nullptr;
    doc->get_title(&title);
    EXPECT_STREQ(title, L"Kept");
    ::SysFreeString(title);
    Exec(doc, IDM_SELECTALL);
    Exec(doc, IDM_COPY);
    // Text written by the script would turn up here beside the paragraph.
    EXPECT_EQ(ClipboardText(), L"text");
    doc->Release();

    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener, &ready);
    // A zero timeout makes select look once and return. A waiting connection would make the
    // listening socket readable without a call to accept, so 0 means that none arrived.
    timeval now = {0, 0};
    EXPECT_EQ(::select(0, &ready, nullptr, nullptr, &now), 0) << "nothing connected to the picture's server";
    ::closesocket(listener);
    ::WSACleanup();
}

TEST_F(BrowserTest, AStreamThatNeverDeliversKeepsTheDocumentLoading)
{
    // The stream is a local variable, so the control must have released it before the test ends.
    PendingStream stream;
    LoadStream(&stream);
    PumpFor(300);
    EXPECT_EQ(State(), READYSTATE_LOADING);
    EXPECT_GT(stream.reads, 2) << "the control keeps trying without blocking its thread";
    // A new load takes the place of the one still waiting, and the document reaches completion
    // with the new page.
    LoadHtml(L"<p>next</p>");
    EXPECT_EQ(State(), READYSTATE_COMPLETE);
    // The one reference left is the test's own.
    EXPECT_EQ(stream.refs, 1u) << "the pending stream is let go";
}

TEST_F(BrowserTest, PrintPreviewShowsThePagesAndPrintingWithoutAPrinterSaysSo)
{
    std::wstring page = ReportPage();
    // Adds 120 rows inside the body, after the report, so there is enough content for more than
    // one page.
    page.insert(page.find(L"</body>"), Rows(120));
    LoadHtml(page);
    ModalDriver driver(3000);
    EXPECT_EQ(m_browser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr), S_OK);
    // ExecWB has returned while the preview is open, so the window can be found by its class and
    // title and is closed by the test.
    HWND preview = ::FindWindowW(WEBBROWSER_PREVIEW_CLASS, L"Print Preview");
    ASSERT_TRUE(preview);
    Image shot = CaptureWindow(preview);
    SavePng(shot, PngPath(L"webbrowser_print_preview.png"));
    EXPECT_TRUE(Shows(shot, RGB(0x3A, 0x6E, 0xA5))) << "the first page shows the table's header";
    ::DestroyWindow(preview);
    HRESULT hr = m_browser->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
    // Either result is right, depending on whether the machine has a printer. In both cases no
    // dialog may have appeared, which the driver's count confirms.
    EXPECT_TRUE(hr == HRESULT_FROM_WIN32(ERROR_PRINTER_NOT_FOUND) || hr == S_OK) << std::hex << hr;
    EXPECT_EQ(driver.UnexpectedCount(), 0u);
}

TEST_F(BrowserTest, WithoutAHostHandlerTheControlOffersItsOwnMenu)
{
    LoadHtml(L"<p>menu text</p>");
    ModalDriver driver(3000);
    // #32768 is the window class of Windows menus. The expectation has to be in place before the
    // message is sent, because the menu runs its own loop and SendMessageW does not return until
    // it closes.
    driver.Expect(L"#32768", ModalDriver::ChooseMenuItem(1));
    // WM_CONTEXTMENU carries screen coordinates, so the point in the control is converted first.
    POINT screen = {40, 40};
    ::ClientToScreen(m_control, &screen);
    ::SendMessageW(m_control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_control), MAKELPARAM(screen.x, screen.y));
    EXPECT_TRUE(driver.WaitAllHandled());
    IHTMLDocument2* doc = Document();
    // The test itself selects nothing, so the copied text shows that the menu command did.
    EXPECT_EQ(Exec(doc, IDM_COPY), S_OK);
    EXPECT_EQ(ClipboardText(), L"menu text") << "Select All was chosen from the menu";
    doc->Release();
}

TEST_F(BrowserTest, OpticalZoomDrawsThePageLargerAndIsReadBack)
{
    LoadHtml(L"<html><body style='margin:0;background:#FFFFFF'><div id=box "
             L"style='position:absolute;left:40px;top:30px;width:50px;height:20px;background:#C81E1E'></div>"
             L"</body></html>");
    // Reads the zoom: without an input value the command reports the current percentage in the
    // output.
    auto zoom = [&]() {
        VARIANT out;
        ::VariantInit(&out);
        EXPECT_EQ(m_browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out), S_OK);
        EXPECT_EQ(out.vt, VT_I4);
        return int(out.lVal);
    };
    // Takes a point of the control and looks it up in a picture of the whole host window, frame
    // included. The offset is the distance from the window's corner to its client area plus the
    // control's place inside that. A new picture is taken each time, so a change of zoom shows.
    auto redAt = [&](int x, int y) {
        POINT origin = {0, 0};
        ::MapWindowPoints(m_control, m_host, &origin, 1);
        RECT frame;
        ::GetWindowRect(m_host, &frame);
        POINT client = {0, 0};
        ::ClientToScreen(m_host, &client);
        Image image = CaptureWindow(m_host);
        int ox = client.x - frame.left + origin.x, oy = client.y - frame.top + origin.y;
        return ColorNear(image.At(ox + x, oy + y), RGB(0xC8, 0x1E, 0x1E), 8);
    };
    EXPECT_EQ(zoom(), 100);
    // At 100% the box covers x from 40 to 90 and y from 30 to 50, so 45, 35 is inside.
    EXPECT_TRUE(redAt(45, 35));
    EXPECT_FALSE(redAt(95, 35)) << "the box ends at 90 pixels";

    VARIANT in;
    in.vt = VT_I4;
    in.lVal = 200;
    EXPECT_EQ(m_browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr), S_OK);
    EXPECT_EQ(zoom(), 200);
    // Doubled, the box covers x from 80 to 180 and y from 60 to 100. The point that was red before
    // now lies outside.
    EXPECT_FALSE(redAt(45, 35)) << "at 200% the box starts at 80 pixels";
    EXPECT_TRUE(redAt(85, 65));
    EXPECT_TRUE(redAt(175, 95)) << "and ends at 180";
    EXPECT_FALSE(redAt(185, 65));

    // Going back to 100 must bring the box back to its first place, so zoom values replace each
    // other and do not multiply.
    in.lVal = 100;
    EXPECT_EQ(m_browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr), S_OK);
    EXPECT_TRUE(redAt(45, 35));
    OLECMDF status = OLECMDF(0);
    EXPECT_EQ(m_browser->QueryStatusWB(OLECMDID_OPTICAL_ZOOM, &status), S_OK);
    EXPECT_TRUE(status & OLECMDF_ENABLED);
}
