// The HTML page preview: the files its document writes (master and placeholder pages), its page queue and
// extraction task, its controller's dormant open step, and page files of a searched document shown by the
// browser control with the document's script and markup as text.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <shlwapi.h>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <boost/make_shared.hpp>
#include "BaseHtmlView.h"
#include "PreviewHTMLController.h"
#include "PreviewHTMLDoc.h"
#include "PreviewHTMLView.h"
#include "Rivulet.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "XmlEscape.h"

// After the HTML view base, which declares one of its messages as a constant.
#include "AppMessages.h"

namespace {

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    RIVULET::ReadFileBytes(path, &bytes, 0);
    return bytes;
}

// A page source over a folder: pages are made on request (their files written escaped from a document's
// text), extraction can be held, and the order of extractions is recorded.
class CFolderPageSource : public INTERNAL_IFC::IExternalHTMLDoc {
public:
    CFolderPageSource(const std::wstring& root, int pages) : m_root(root), m_pages(pages) {}

    // ExtractPage reads this without the lock, so a test must set it before the first page is
    // requested.
    std::wstring documentText = L"page";
    // While set, ExtractPage waits (bounded) until released.
    void Hold()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_held = false;
        }
        // Notified after the lock is given up, so that the woken extraction does not have to wait
        // for it again.
        m_changed.notify_all();
    }
    std::vector<int> Extracted()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_extracted;
    }
    // Counts extractions that have begun, including one that is then cancelled, whereas Extracted
    // lists those that got as far as writing. The count is not reset, so a test waits for the
    // running total.
    bool Started(size_t count)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_started >= count;
    }
    std::wstring PagePath(int page) const
    {
        // The file name has the same form as the one GetPageUri gives, so the address handed out
        // leads to the file written here.
        return CPreviewHTMLDoc::CombinePath(m_root, L"pdfpage" + std::to_wstring(page) + L".html");
    }

    HRESULT Open(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const std::wstring&) override { return S_OK; }
    // Called by the document's extraction task, while the test's own thread watches through
    // Started and Extracted. The lock is held only around the shared fields, not while the file is
    // written.
    HRESULT ExtractPage(const boost::shared_ptr<CPageRequest>& request, INTERNAL_IFC::IWorkProgress* progress) override
    {
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // Raised before the wait, so that a test can tell that the task is inside this page
            // while it is held.
            ++m_started;
            // Waiting gives up the lock, so CheckPage and the test's queries still get through
            // during a hold. The ten second limit keeps a test that never releases from blocking
            // the task for good.
            m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return !m_held; });
        }
        // Asked after the hold: a page cancelled while it waited writes no file and is not
        // recorded.
        if (progress && progress->IsCancelled())
            return E_ABORT;
        // The document's text goes into the page escaped: its script and markup stay text.
        const CString escaped = EscapeXmlString(CString(documentText.c_str()));
        const std::wstring html = L"<!DOCTYPE html><html><head><meta charset='utf-8' /></head><body><pre id='text'>" +
                                  std::wstring(static_cast<LPCWSTR>(escaped)) + L"</pre></body></html>";
        // With -1 as the length, the size includes the closing zero, so the string is made one
        // byte shorter: "ab" gives 3 bytes and a string of 2.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, html.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(bytes - 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, html.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
        boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
        HRESULT hr = RIVULET::OpenFileStream(PagePath(request->page), 1, 1, 0, 1, 0, &stream);
        if (FAILED(hr))
            return hr;
        ULONG written = 0;
        hr = stream->Write(utf8.data(), static_cast<ULONG>(utf8.size()), &written);
        // Closed before the page is entered in m_ready, so a page reported as ready has no stream
        // still open on its file.
        stream->Close();
        std::lock_guard<std::mutex> guard(m_lock);
        m_extracted.push_back(request->page);
        m_ready.insert(request->page);
        return hr;
    }
    HRESULT GetPageFromUri(const std::wstring& uri, int* page) override
    {
        // The file name may stand anywhere in the address, so a full file URL works as well as the
        // bare name. The ".html" after the number keeps pages apart: "pdfpage1.html" does not
        // occur in "pdfpage10.html". Without a match, *page is left as it was.
        for (int i = 0; i < m_pages; ++i)
            if (uri.find(L"pdfpage" + std::to_wstring(i) + L".html") != std::wstring::npos)
                return *page = i, S_OK;
        return S_FALSE;
    }
    HRESULT GetPageFromId(const std::wstring& id, int* page) override
    {
        // Here the whole id must match: "page2_content" gives 2, while the same text with anything
        // before or after it gives S_FALSE.
        for (int i = 0; i < m_pages; ++i)
            if (id == L"page" + std::to_wstring(i) + L"_content")
                return *page = i, S_OK;
        return S_FALSE;
    }
    HRESULT GetPageId(int page, std::wstring* id) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        *id = L"page" + std::to_wstring(page) + L"_content";
        return S_OK;
    }
    // Gives a bare file name, not a path. It can be resolved against the master page because both
    // lie in the same folder.
    HRESULT GetPageUri(int page, std::wstring* uri) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        *uri = L"pdfpage" + std::to_wstring(page) + L".html";
        return S_OK;
    }
    HRESULT GetPageCount(int* count) override
    {
        *count = m_pages;
        return S_OK;
    }
    HRESULT CheckPage(int page) override
    {
        if (page < 0 || page >= m_pages)
            return E_INVALIDARG;
        // The test's thread may ask this through RequestPage while the task is adding a page,
        // hence the lock. PAGE_NEEDS_EXTRACT leads to a queued request, PAGE_READY to an answer of
        // 0.
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ready.count(page) ? PAGE_READY : PAGE_NEEDS_EXTRACT;
    }
    // Hands out the folder exactly as the test spelled it, with any blanks or closing backslash,
    // so tidying it is left to the document.
    HRESULT GetHtmlRoot(std::wstring* folder) override
    {
        *folder = m_root;
        return S_OK;
    }

private:
    const std::wstring m_root;
    const int m_pages;
    // Guards m_held, m_started, m_extracted and m_ready, which the test and the extraction task
    // share. m_root and m_pages are const and are read without it.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    size_t m_started = 0;
    std::vector<int> m_extracted;
    std::set<int> m_ready;
};

// Records the pages announced to it.
class CPageReadyWnd : public TestSupport::CTestHostWnd {
public:
    CPageReadyWnd() : CTestHostWnd(L"pages", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) {}
    std::vector<int> announced;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Window messages are handled on the thread that made the window, so the list needs no
        // lock, but it fills only while the test pumps messages. The message is answered with 1
        // and goes no further.
        if (message == WM_APP_PREVIEW_PAGE_READY) {
            announced.push_back(static_cast<int>(wParam));
            return 1;
        }
        return CTestHostWnd::WindowProc(message, wParam, lParam);
    }
};

class PreviewHTMLTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The temp path ends with a backslash, so the folder name is appended directly. The
        // process id keeps two test runs apart; tests within one run share the name and rely on
        // TearDown to empty the folder.
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Many blanks and non-ASCII letters: the master page's URL is far longer than its path.
        m_folder = std::wstring(temp) + L"panekit html preview " + std::to_wstring(GetCurrentProcessId()) +
                   L"          Grüße Ωμέγα          many blanks";
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const wchar_t* name : {L"master.html", L"placeholder.html"})
            DeleteFileW((m_folder + L"\\" + name).c_str());
        // Eight is the largest page count a test here uses. Deleting a page that was never written
        // just fails, but a file left behind would make RemoveDirectoryW fail, as it removes only
        // empty folders.
        for (int page = 0; page < 8; ++page)
            DeleteFileW((m_folder + L"\\pdfpage" + std::to_wstring(page) + L".html").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    std::wstring m_folder;
};

const char kPlaceholder[] = "<!DOCTYPE html><!--[if IE]>  <html class=\"stl_ie\"> <![endif]-->\r\n"
                            "<html><head><meta charset = \"utf-8\" /><title></title></head><script></script><body>"
                            "<div style = \"height:900px; background-color:#efefef\"></div></body></html>";

// The two files, whatever way the folder is spelled; the URL names the master page even where it is much
// longer than the path.
TEST_F(PreviewHTMLTest, WritesTheMasterAndPlaceholderPages)
{
    // Three spellings of one folder: plain, with a closing backslash, and with blanks around it.
    // The files are looked for under the plain name each time.
    for (const std::wstring& spelling : {m_folder, m_folder + L"\\", L"  " + m_folder + L"\\  "}) {
        // Each wide character is cut down to a char, which garbles the Greek letters; the text is
        // used only to label a failure.
        SCOPED_TRACE(testing::PrintToString(std::string(spelling.begin(), spelling.end())));
        CPreviewHTMLDoc document;
        document.SetExternalDocument(boost::make_shared<CFolderPageSource>(spelling, 3));
        CString uri;
        ASSERT_EQ(S_OK, document.CreateMasterHtml(&uri, nullptr));

        const std::string placeholder = ReadBytes(m_folder + L"\\placeholder.html");
        EXPECT_EQ(222u, placeholder.size());
        EXPECT_EQ(kPlaceholder, placeholder);

        const std::string master = ReadBytes(m_folder + L"\\master.html");
        // The head takes up exactly 467 bytes and ends with the body tag, so the frames start at
        // that offset.
        ASSERT_GT(master.size(), 467u);
        EXPECT_EQ(0u, master.find("<!DOCTYPE html>\r\n<html> <head>"));
        const std::string bodyStart = "<body style='background-color:#c0c0c0;'>\r\n";
        EXPECT_EQ(bodyStart, master.substr(467 - bodyStart.size(), bodyStart.size()));
        std::string frames = master.substr(467);
        for (int page = 0; page < 3; ++page) {
            const std::string frame = "<div><iframe id='page" + std::to_string(page) +
                                      "_content' style='height: 910px; width:650px' scrolling='no' frameborder='0' "
                                      "src='placeholder.html'></iframe></div>\r\n";
            // Each frame must stand at the very front and is then cut off. This proves the page
            // order and that nothing lies between frames, and leaves only the closing tags for the
            // check after the loop.
            EXPECT_EQ(0u, frames.find(frame)) << page;
            frames.erase(0, frame.size());
        }
        EXPECT_EQ(" </body></html>", frames);

        wchar_t path[2048];
        // The call takes the buffer size in this variable and overwrites it with the length of the
        // path, so it is set anew for each spelling.
        DWORD length = 2048;
        ASSERT_EQ(S_OK, PathCreateFromUrlW(uri, path, &length, 0)) << static_cast<LPCWSTR>(uri);
        EXPECT_EQ(m_folder + L"\\master.html", std::wstring(path));
        // Each blank takes three characters: more than 50 beyond the path's length.
        EXPECT_GT(uri.GetLength(), static_cast<int>(m_folder.size() + 11 + 50)) << static_cast<LPCWSTR>(uri);
    }
}

TEST_F(PreviewHTMLTest, NoPagesGiveTheHeadAndTheEnd)
{
    CPreviewHTMLDoc document;
    document.SetExternalDocument(boost::make_shared<CFolderPageSource>(m_folder, 0));
    CString uri;
    ASSERT_EQ(S_OK, document.CreateMasterHtml(&uri, nullptr));
    const std::string master = ReadBytes(m_folder + L"\\master.html");
    // 467 bytes of head plus the 15 characters of the closing tags: with no pages there is no
    // frame between them.
    EXPECT_EQ(467u + 15u, master.size());
    EXPECT_EQ(" </body></html>", master.substr(467));
}

TEST_F(PreviewHTMLTest, WithoutAPageSource)
{
    CPreviewHTMLDoc document;
    CString id, uri;
    // The calls that need a source to do their work fail with one and the same code, while the
    // plain getters give neutral values: 0 pages, page -1 and an empty id.
    EXPECT_EQ(static_cast<HRESULT>(0x80040602), document.RequestPage(0));
    EXPECT_EQ(static_cast<HRESULT>(0x80040602), document.GetPageInfo(0, &id, &uri));
    EXPECT_EQ(static_cast<HRESULT>(0x80040602), document.CreateMasterHtml(&uri, nullptr));
    EXPECT_EQ(0, document.GetPageCount());
    EXPECT_EQ(-1, document.GetPageFromUri(L"pdfpage0.html"));
    EXPECT_EQ(L"", document.GetPageId(0));
    // S_FALSE is a success code, so a caller that tests only with FAILED would not notice that
    // nothing was loaded.
    EXPECT_EQ(S_FALSE, document.LoadDocument());
}

// Requests while the task is busy are served newest first; a repeated request only moves its page forward;
// each extracted page is announced to the window, and nothing after the stop.
TEST_F(PreviewHTMLTest, NewestRequestFirstAndNothingAfterStop)
{
    // Declared before the document and so destroyed after it: the document never outlives the
    // window it announces pages to.
    CPageReadyWnd window;
    auto source = boost::make_shared<CFolderPageSource>(m_folder, 8);
    CPreviewHTMLDoc document;
    document.SetExternalDocument(source);
    CString uri;
    ASSERT_EQ(S_OK, document.CreateMasterHtml(&uri, &window));

    // The hold keeps page 0 in extraction while the other requests pile up behind it.
    source->Hold();
    EXPECT_EQ(CPreviewHTMLDoc::S_PAGE_QUEUED, document.RequestPage(0));
    // Without this wait page 0 could still be in the queue, and the newer requests would overtake
    // it.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return source->Started(1); }));
    // After 3 to 7 the queue reads 7, 6, 5, 4, 3 from its front. The second request for 6 moves it
    // to 6, 7, 5, 4, 3, so seven requests including page 0 lead to six extractions.
    for (int page : {3, 4, 5, 6, 7, 6})
        EXPECT_EQ(CPreviewHTMLDoc::S_PAGE_QUEUED, document.RequestPage(page));
    source->Release();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return source->Extracted().size() == 6; }))
        << testing::PrintToString(source->Extracted());
    EXPECT_EQ((std::vector<int>{0, 6, 7, 5, 4, 3}), source->Extracted());
    EXPECT_EQ(0, document.RequestPage(6)) << "a ready page needs no extraction";

    // A page is recorded before its announcement reaches the window, so the announcements need a
    // wait of their own.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return window.announced.size() == 6; }));
    EXPECT_EQ(source->Extracted(), window.announced);

    source->Hold();
    EXPECT_EQ(CPreviewHTMLDoc::S_PAGE_QUEUED, document.RequestPage(1));
    // Page 1 was not extracted before, so it is the seventh start after the six above.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return source->Started(7); }));
    // Released before the stop because the hold does not watch for cancellation: a held page would
    // sit out the rest of its ten seconds.
    source->Release();
    EXPECT_EQ(S_OK, document.StopExtraction());
    // Gives an announcement that was already on its way the time to arrive; without it the next
    // check could pass too early.
    TestSupport::PumpFor(100);
    EXPECT_EQ(6u, window.announced.size()) << "a page was announced after the stop";
    EXPECT_EQ(S_OK, document.StopExtraction()) << "a second stop without a task returns at once";
}

// The open step gives no page source: Load answers S_FALSE, no view is made, and the host view goes on.
TEST_F(PreviewHTMLTest, ControllerStaysDormant)
{
    // A host that offers nothing but its window. It counts the requests for hits, to show how far
    // Load gets before it gives up.
    struct Host : INTERNAL_IFC::IPreviewHost {
        CWnd* wnd = nullptr;
        int hitsAsked = 0;
        boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() override { return {}; }
        CWnd* GetWnd() override { return wnd; }
        boost::shared_ptr<INTERNAL_IFC::ITextLineList> GetHits() override
        {
            ++hitsAsked;
            return {};
        }
        HRESULT OpenItemFile(boost::shared_ptr<INTERNAL_IFC::ITextLineList>*) override { return E_NOTIMPL; }
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfigDataMgr() override { return {}; }
        IPreviewViewerApp* GetViewerApp() override { return nullptr; }
        IFileListDocument* GetFileListDocument() override { return nullptr; }
        IFileListContainer* GetFileListContainer() override { return nullptr; }
    };
    TestSupport::CTestHostWnd window(L"html preview", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Host host;
    host.wnd = &window;
    CPreviewHTMLController controller(&host);
    EXPECT_EQ(S_FALSE, controller.Load(boost::shared_ptr<INTERNAL_IFC::IContainerItem>(), L"C:\\a.pdf"));
    EXPECT_EQ(1, host.hitsAsked);
    EXPECT_EQ(nullptr, controller.GetView());
    // GW_CHILD gives the first child window, so null means that not even a hidden control was left
    // under the host.
    EXPECT_EQ(nullptr, ::GetWindow(window.m_hWnd, GW_CHILD));
    EXPECT_FALSE(controller.IsLoaded());
    EXPECT_TRUE(controller.WantsHits());
    EXPECT_EQ(0, controller.GetFocusMode());
    EXPECT_EQ(1, controller.Paint());
    // With no view behind them, these calls must still succeed, since a host may make them after a
    // load that showed nothing.
    EXPECT_EQ(S_OK, controller.Unload(true));
    EXPECT_EQ(S_OK, controller.Hide());
    EXPECT_EQ(S_OK, controller.Resize(CRect(0, 0, 100, 100)));
}

TEST(PreviewHTMLViewTest, FrameStatementQuotesItsStrings)
{
    EXPECT_EQ(L"page0_content", CPreviewHTMLView::QuoteScriptString(L"page0_content"));
    EXPECT_EQ(L"it\\'s \\\\ here", CPreviewHTMLView::QuoteScriptString(L"it's \\ here"));
}

// A page file of a document that holds script, markup and non-ASCII text, shown by the browser control: the
// text reads as it stands, and the document's script and markup made no element (nothing ran, nothing was
// asked for).
TEST_F(PreviewHTMLTest, PageFilesShowTheDocumentsTextAsText)
{
    // Each part would leave a trace if it were read as markup: the script would change the title,
    // and the b and img tags would become elements.
    const std::wstring text = L"<script>document.title='ran';</script> <b>bold</b> "
                              L"<img src='http://127.0.0.1:9/fetched.png'> & \"quotes\" Grüße Ωμέγα 漢字";
    auto source = boost::make_shared<CFolderPageSource>(m_folder, 1);
    source->documentText = text;
    CPreviewHTMLDoc document;
    document.SetExternalDocument(source);
    CString masterUri;
    ASSERT_EQ(S_OK, document.CreateMasterHtml(&masterUri, nullptr));
    ASSERT_EQ(CPreviewHTMLDoc::S_PAGE_QUEUED, document.RequestPage(0));
    // No window was given, so no announcement can be awaited. The request is repeated instead: it
    // answers S_PAGE_QUEUED until the page is written, then 0.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return document.RequestPage(0) == 0; }));

    const std::string page = ReadBytes(source->PagePath(0));
    // The raw file is checked first, so a failure here points to the writing of the page and not
    // to the browser.
    EXPECT_EQ(std::string::npos, page.find("<script>"));
    EXPECT_EQ(std::string::npos, page.find("<img"));
    EXPECT_NE(std::string::npos, page.find("&lt;script&gt;"));

    TestSupport::CTestHostWnd window(L"html page", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    CRect client;
    window.GetClientRect(&client);
    auto* view = static_cast<CBaseHtmlView*>(RUNTIME_CLASS(CBaseHtmlView)->CreateObject());
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &window, 1));
    // The control must have a document before it is sent to the page. That first document is not
    // the page, so the loop below has to tell the two apart.
    ASSERT_TRUE(view->WaitForDocument());
    wchar_t url[2048];
    DWORD length = 2048;
    ASSERT_EQ(S_OK, UrlCreateFromPathW(source->PagePath(0).c_str(), url, &length, 0));
    view->Navigate2(url, 0, nullptr, nullptr, nullptr, 0);
    IHTMLDocument3* shown = nullptr;
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        IDispatch* d = view->GetHtmlDocument();
        if (!d)
            return false;
        IHTMLDocument3* doc3 = nullptr;
        d->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&doc3));
        // The query took a reference of its own, so the one from GetHtmlDocument is given back at
        // once, whether or not the query succeeded.
        d->Release();
        if (!doc3)
            return false;
        IHTMLElement* pre = nullptr;
        BSTR id = SysAllocString(L"text");
        doc3->getElementById(id, &pre);
        SysFreeString(id);
        // No element with this id means the earlier document is still there or the page is not
        // fully read, so the reference is dropped and the next round asks again.
        if (!pre) {
            doc3->Release();
            return false;
        }
        pre->Release();
        // The reference moves out to the test, which releases it at its end.
        shown = doc3;
        return true;
    }));
    IHTMLElement* pre = nullptr;
    BSTR id = SysAllocString(L"text");
    shown->getElementById(id, &pre);
    SysFreeString(id);
    ASSERT_NE(nullptr, pre);
    BSTR inner = nullptr;
    pre->get_innerText(&inner);
    EXPECT_EQ(text, std::wstring(inner ? inner : L""));
    SysFreeString(inner);
    pre->Release();
    for (const wchar_t* tag : {L"script", L"img", L"b"}) {
        IHTMLElementCollection* found = nullptr;
        BSTR name = SysAllocString(tag);
        shown->getElementsByTagName(name, &found);
        SysFreeString(name);
        // Starting at -1 makes a failed lookup fail the check below instead of passing as a count
        // of 0.
        LONG count = -1;
        if (found) {
            found->get_length(&count);
            found->Release();
        }
        EXPECT_EQ(0, count) << static_cast<const void*>(tag);
    }
    IHTMLDocument2* doc2 = nullptr;
    shown->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&doc2));
    ASSERT_NE(nullptr, doc2);
    BSTR title = nullptr;
    doc2->get_title(&title);
    EXPECT_NE(L"ran", std::wstring(title ? title : L""));
    SysFreeString(title);
    doc2->Release();
    shown->Release();
    TestSupport::SaveWindowPng(window.m_hWnd, TestSupport::PngPath(L"html-preview-page.png"));
    // No delete follows, because an MFC view frees itself together with its window.
    view->DestroyWindow();
}

} // namespace
