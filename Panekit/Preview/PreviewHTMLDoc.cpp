/*
 * Builds the master page for a set of pages and has those pages extracted in the background.
 * SetExternalDocument must supply the page source first; CreateMasterHtml then writes the files
 * and records the window to notify, and RequestPage queues a page and starts the task if it is not
 * running. The task takes requests through NextRequest, extracts them outside the lock and posts
 * the page number to the window. m_lock guards the source, the queue and the window, while three
 * events coordinate start, wake-up and finish.
 */
#include "PreviewHTMLDoc.h"
#include <shlwapi.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "ProgressHelper.h"
#include "Rivulet.h"
#include "VNCritSecLock.h"

namespace {
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

const char kPlaceholder[] = "<!DOCTYPE html><!--[if IE]>  <html class=\"stl_ie\"> <![endif]-->\r\n"
                            "<html><head><meta charset = \"utf-8\" /><title></title></head><script></script><body>"
                            "<div style = \"height:900px; background-color:#efefef\"></div></body></html>";

// Leaves the body open; CreateMasterHtml appends the frames and the closing tags. setSource points
// a frame, found by its id, at another address.
const char kMasterHead[] =
    "<!DOCTYPE html>\r\n<html> <head>  <meta charset='utf-8' />  <meta http-equiv='X-UA-Compatible' "
    "content='IE=11' />  <title>Preview</title>  <style>   iframe { position: block; border: 1px solid black; "
    "top: 10px; right: 0; bottom: 0; left: 10px; background-color:#ffffff; }   div { text-align: center;}  "
    "</style> </head> <script>  function setSource(strPage, strSrc) { "
    "document.getElementById(strPage)['src']=strSrc; } </script> <body style='background-color:#c0c0c0;'>\r\n";
} // namespace

// The derived map is searched before CDocument's, so the empty handler swallows these commands and
// the base class does not act on them.
BEGIN_MESSAGE_MAP(CPreviewHTMLDoc, CDocument)
    ON_COMMAND(57602, OnIgnoredCommand)
    ON_COMMAND(57603, OnIgnoredCommand)
    ON_COMMAND(57604, OnIgnoredCommand)
END_MESSAGE_MAP()

CPreviewHTMLDoc::CPreviewHTMLDoc()
{
    // MFC would otherwise delete the document when its last view closes, although the controller's
    // shared pointer owns it.
    m_bAutoDelete = FALSE;
}

CPreviewHTMLDoc::~CPreviewHTMLDoc()
{
    // The task works on this object through a raw pointer, so it has to be stopped before the
    // members are destroyed.
    StopExtraction();
}

// For "  C:\out " the first non-blank is at 2 and the last at 7, so 6 characters are kept and
// "a.html" gives "C:\out\a.html". A folder of blanks alone gives the bare name.
std::wstring CPreviewHTMLDoc::CombinePath(const std::wstring& folder, const std::wstring& name)
{
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = folder.find_first_not_of(blanks);
    std::wstring path =
        first == std::wstring::npos ? L"" : folder.substr(first, folder.find_last_not_of(blanks) - first + 1);
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + name;
}

void CPreviewHTMLDoc::SetExternalDocument(const boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc>& externalDocument)
{
    CVNCritSecLock lock(&m_lock);
    m_external = externalDocument;
}

boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> CPreviewHTMLDoc::GetExternalDocument()
{
    CVNCritSecLock lock(&m_lock);
    return m_external;
}

HRESULT CPreviewHTMLDoc::LoadDocument()
{
    return S_FALSE;
}

// Throws on failure instead of returning it, so callers must run it inside their own try block.
HRESULT CPreviewHTMLDoc::WriteFile(const std::wstring& path, const std::string& text, const wchar_t* openStep,
                                   const wchar_t* writeStep)
{
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    ThrowIfFailed(RIVULET::OpenFileStream(path, 1, 1, 0, 1, 1, &stream), openStep, __LINE__);
    ULONG written = 0;
    const HRESULT hr = stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    // A write that succeeds but stores fewer bytes than asked is treated as a failure, so a
    // truncated page is not reported as written.
    if (SUCCEEDED(hr) && written != text.size())
        ThrowIfFailed(E_FAIL, writeStep, __LINE__);
    ThrowIfFailed(hr, writeStep, __LINE__);
    ThrowIfFailed(stream->Close(), writeStep, __LINE__);
    return hr;
}

HRESULT CPreviewHTMLDoc::WritePlaceholderHtml(const std::wstring& folder)
{
    HRESULT hr = S_OK;
    try {
        hr = WriteFile(CombinePath(folder, L"placeholder.html"), kPlaceholder, L"Creating place holder",
                       L"Writing placeholder html");
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHTMLDoc::CreateMasterHtml(CString* uri, CWnd* notifyWindow)
{
    HRESULT hr = S_OK;
    try {
        CVNCritSecLock lock(&m_lock);
        if (!m_external)
            ThrowIfFailed(E_NO_STRUCTURE, L"Looking for external document", __LINE__);
        m_notify = notifyWindow;
        std::wstring root;
        ThrowIfFailed(m_external->GetHtmlRoot(&root), L"Getting HTML root", __LINE__);
        // WritePlaceholderHtml catches its own errors and returns a code, which has to be checked
        // here to stop the master page from being written. The frames name the placeholder by a
        // relative address, so both files must share the folder.
        ThrowIfFailed(WritePlaceholderHtml(root), L"Creating place holder file", __LINE__);
        const std::wstring path = CombinePath(root, L"master.html");

        std::string text = kMasterHead;
        int count = 0;
        ThrowIfFailed(m_external->GetPageCount(&count), L"Getting page count", __LINE__);
        // Frame ids count from zero: three pages give page0_content to page2_content. With no
        // pages the body stays empty.
        for (int page = 0; page < count; ++page)
            text += "<div><iframe id='page" + std::to_string(page) +
                    "_content' style='height: 910px; width:650px' scrolling='no' frameborder='0' "
                    "src='placeholder.html'></iframe></div>\r\n";
        text += " </body></html>";
        WriteFile(path, text, L"Creating master html", L"Writing master html");

        // Every character of the path may take three in the URL (a blank is "%20", a non-ASCII one its UTF-8
        // bytes escaped), plus the scheme; a buffer that is still too small is grown to the length asked for.
        DWORD length = static_cast<DWORD>(path.size() * 9 + 16);
        std::vector<wchar_t> buffer(length + 1);
        hr = UrlCreateFromPathW(path.c_str(), buffer.data(), &length, 0);
        if (hr == E_POINTER && length >= buffer.size()) {
            buffer.resize(length + 1);
            length = static_cast<DWORD>(buffer.size());
            hr = UrlCreateFromPathW(path.c_str(), buffer.data(), &length, 0);
        }
        ThrowIfFailed(hr, L"Converting path to URI", __LINE__);
        // After a successful call length is the number of characters without the terminator, which
        // is what CString expects.
        if (uri)
            *uri = CString(buffer.data(), static_cast<int>(length));
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHTMLDoc::GetPageInfo(int page, CString* id, CString* uri)
{
    HRESULT hr = S_OK;
    try {
        CVNCritSecLock lock(&m_lock);
        if (!m_external)
            ThrowIfFailed(E_NO_STRUCTURE, L"Looking for external document", __LINE__);
        std::wstring pageId, pageUri;
        // Both values are fetched before either output is written, so a failure leaves the
        // caller's strings untouched. Either pointer may be null.
        ThrowIfFailed(m_external->GetPageId(page, &pageId), L"Getting page id", __LINE__);
        hr = m_external->GetPageUri(page, &pageUri);
        ThrowIfFailed(hr, L"Getting page uri", __LINE__);
        if (id)
            *id = pageId.c_str();
        if (uri)
            *uri = pageUri.c_str();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

int CPreviewHTMLDoc::GetPageCount()
{
    CVNCritSecLock lock(&m_lock);
    if (!m_external)
        return 0;
    int count = 0;
    m_external->GetPageCount(&count);
    return count;
}

int CPreviewHTMLDoc::GetPageFromUri(const CString& uri)
{
    CVNCritSecLock lock(&m_lock);
    if (!m_external)
        return -1;
    int page = -1;
    // Only S_OK counts as found; another success code also gives -1.
    return m_external->GetPageFromUri(std::wstring(static_cast<LPCWSTR>(uri)), &page) == S_OK ? page : -1;
}

CString CPreviewHTMLDoc::GetPageId(int page)
{
    CVNCritSecLock lock(&m_lock);
    std::wstring id;
    if (!m_external || m_external->GetPageId(page, &id) != S_OK)
        return CString();
    return CString(id.c_str());
}

HRESULT CPreviewHTMLDoc::RequestPage(int page)
{
    HRESULT hr = S_OK;
    try {
        CVNCritSecLock lock(&m_lock);
        if (!m_external)
            ThrowIfFailed(E_NO_STRUCTURE, L"Looking for external document", __LINE__);
        hr = m_external->CheckPage(page);
        ThrowIfFailed(hr, L"Checking page availability", __LINE__);
        // Any other success code means there is nothing to extract, and the caller gets S_OK
        // instead of S_PAGE_QUEUED.
        if (hr != INTERNAL_IFC::IExternalHTMLDoc::PAGE_NEEDS_EXTRACT)
            return 0;
        ThrowIfFailed(StartExtraction(), L"Starting extraction thread", __LINE__);
        // A page waits in the queue at most once, and the latest request goes to the front. With
        // 5, 3 queued, asking for 3 gives 3, 5, and asking for 8 then gives 8, 3, 5. A page the
        // task has already taken is no longer found here.
        auto found = m_queue.begin();
        while (found != m_queue.end() && (*found)->page != page)
            ++found;
        if (found == m_queue.end()) {
            // No hit positions object is given to this document yet, so a page carries no hits.
            m_queue.push_front(boost::make_shared<CPageRequest>(page, CString()));
            m_wake.set();
        } else if (found != m_queue.begin()) {
            m_queue.splice(m_queue.begin(), m_queue, found);
        }
        hr = S_PAGE_QUEUED;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHTMLDoc::StartExtraction()
{
    HRESULT hr = S_OK;
    try {
        // Clears the mark a former stop left, or a new task would end at once.
        m_stop = false;
        if (m_running.wait(0) == 0)
            return S_OK;
        Concurrency::CurrentScheduler::ScheduleTask(&CPreviewHTMLDoc::ExtractionTask, this);
        // Waits until the task has raised m_running, so that a second start or a stop right
        // afterwards sees it. RequestPage calls this with m_lock held, so the task must not take
        // that lock before raising the event.
        m_running.wait();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHTMLDoc::StopExtraction()
{
    HRESULT hr = S_OK;
    try {
        // Dropping the source and the queue first leaves the task no further page to begin.
        ClearSource();
        HWND notified = nullptr;
        {
            CVNCritSecLock lock(&m_lock);
            notified = m_notify ? m_notify->GetSafeHwnd() : nullptr;
            m_notify = nullptr;
            m_stop = true;
            m_wake.set();
        }
        // The wait happens after m_lock is released, because the task needs that lock to take a
        // request or post a notice and could not finish otherwise. wait(0) only polls: it returns
        // 0 when the event is set.
        if (m_running.wait(0) == 0)
            m_finished.wait();
        // A page finished just before the stop may still be queued to the window: it is dropped, so the
        // window hears of nothing once the stop has returned.
        if (notified && ::GetWindowThreadProcessId(notified, nullptr) == ::GetCurrentThreadId()) {
            // PeekMessage sees only messages for windows of the calling thread, hence the thread
            // test before it.
            MSG message;
            while (
                ::PeekMessageW(&message, notified, WM_APP_PREVIEW_PAGE_READY, WM_APP_PREVIEW_PAGE_READY, PM_REMOVE)) {
            }
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CPreviewHTMLDoc::ClearSource()
{
    CVNCritSecLock lock(&m_lock);
    m_external.reset();
    m_queue.clear();
}

void CPreviewHTMLDoc::NextRequest(boost::shared_ptr<CPageRequest>& request,
                                  boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc>& externalDocument)
{
    request.reset();
    externalDocument.reset();
    for (;;) {
        if (m_stop)
            return;
        {
            CVNCritSecLock lock(&m_lock);
            // The event stays set until reset. Resetting it under the lock before looking at the
            // queue keeps a request from being missed: RequestPage adds and signals under the same
            // lock, so its signal comes after this reset.
            m_wake.reset();
            if (m_external && !m_queue.empty()) {
                request = m_queue.front();
                m_queue.pop_front();
                // The copied pointer keeps the source alive during the extraction even if
                // ClearSource drops the document's own.
                externalDocument = m_external;
                return;
            }
        }
        // The limit of 250 ms matters when a stop is signalled between the test of m_stop and the
        // reset, which wipes that signal: the stop is then noticed after the timeout. A newly set
        // source, which signals nothing, is picked up the same way.
        m_wake.wait(250);
        if (m_stop)
            return;
    }
}

void __cdecl CPreviewHTMLDoc::ExtractionTask(void* document)
{
    static_cast<CPreviewHTMLDoc*>(document)->RunExtraction();
}

void CPreviewHTMLDoc::RunExtraction()
{
    // m_finished is cleared before m_running is raised, so a stop that sees the task running waits
    // for the end of this run and not for an earlier one.
    m_finished.reset();
    m_running.set();
    try {
        CProgressHelper progress(static_cast<INTERNAL_IFC::IRunningStatus*>(this));
        while (!progress.IsCancelled()) {
            boost::shared_ptr<CPageRequest> request;
            boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> source;
            NextRequest(request, source);
            // The request is null once a stop has been asked for. A negative result posts nothing,
            // and the loop goes on with the next page.
            if (request && source && source->ExtractPage(request, &progress) >= 0) {
                // Posted under the lock the stop takes, so no notice is posted once the stop has begun.
                CVNCritSecLock lock(&m_lock);
                HWND window = m_notify ? m_notify->GetSafeHwnd() : nullptr;
                if (!m_stop && window)
                    ::PostMessageW(window, WM_APP_PREVIEW_PAGE_READY, static_cast<WPARAM>(request->page), 0);
            }
        }
    }
    // The try block surrounds the whole loop, so an exception ends the task, not just the page.
    // m_running is then lowered, and the next RequestPage that needs an extraction schedules a new
    // task; requests still queued wait for it.
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
    m_running.reset();
    m_finished.set();
}
