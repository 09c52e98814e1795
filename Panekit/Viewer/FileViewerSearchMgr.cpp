/*
 * Starts searches for one viewer document, in the background or at once, and decides by id which
 * one counts. Each new search takes a fresh id as the current one, and RunSearch keeps a search
 * only if its id is still current. Background searches run in a task group and report to a window
 * by message; synchronous ones return their result and error text directly. The list of kept
 * searches is guarded by m_lock, and FindSearch looks up results there. The document's file list
 * container also holds the search, which lets RepeatLastSearch run it again.
 */
#include "FileViewerSearchMgr.h"
#include <string>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "FileViewerSearch.h"
#include "VNCritSecLock.h"
#include "ViewerMessages.h"

namespace {
// Shared by all managers, so an id is not used twice among them. The first id is 1, which leaves 0
// for a manager that has not searched yet.
std::atomic<int> g_searchIds(0);

// Initializes and runs one background search; tells the window when Initialize failed, so that it always
// hears of the end.
void RunSearchTask(const boost::shared_ptr<CFileViewerSearch>& search)
{
    HRESULT hr = S_OK;
    try {
        if (search->Initialize() == S_OK) {
            (void)search->Search();
            // Search does its own posting, so returning here avoids a second message.
            return;
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    // Logged; the window hears of the end either way.
    (void)hr;
    if (HWND notify = search->GetNotifyWindow())
        PostMessageW(notify, WM_APP_VIEWER_SEARCH_DONE, 0, search->GetId());
}
} // namespace

CFileViewerSearchMgr::CFileViewerSearchMgr(INTERNAL_IFC::IFileViewerDoc* document)
    : m_document(document),
      m_currentId(0)
{
}

CFileViewerSearchMgr::~CFileViewerSearchMgr()
{
    // The tasks must have ended before the group is destroyed: the destructor of a task_group
    // throws if its work was not waited for.
    CancelAll(true);
    m_tasks.reset();
}

int CFileViewerSearchMgr::NextSearchId()
{
    return ++g_searchIds;
}

int CFileViewerSearchMgr::GetCurrentSearchId()
{
    CVNCritSecLock lock(&m_lock);
    return m_currentId.load();
}

HRESULT CFileViewerSearchMgr::RunSearch(const boost::shared_ptr<IFileViewerItem>& item, const CString& text, int flags,
                                        SearchPtr* search, int id, HWND notify)
{
    const COLORREF hitColor = m_document->GetSecondaryLineColor();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    m_document->GetConfigDataMgr(&config);
    auto made = boost::make_shared<CFileViewerSearch>(config, item, text, flags, hitColor, id, notify);
    *search = made;
    // S_FALSE tells the caller that a newer search took over while the file was loading, and that
    // this one must not be run.
    HRESULT result = S_FALSE;
    {
        CVNCritSecLock lock(&m_lock);
        if (m_currentId.load() == id) {
            m_searches.push_back(made);
            result = S_OK;
        }
    }
    if (IFileListContainer* container = m_document->GetFileListContainer())
        container->SetViewerSearch(made);
    return result;
}

void CFileViewerSearchMgr::ClearHostSearch()
{
    if (IFileListContainer* container = m_document->GetFileListContainer())
        container->SetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>());
}

HRESULT CFileViewerSearchMgr::SearchAsync(const CString& text, int flags, HWND notify)
{
    // The new id is set before the old searches are cancelled, so any message they still post
    // already carries an outdated id. Cancelling does not wait, which keeps the calling thread
    // free.
    m_currentId = NextSearchId();
    CancelAll(false);
    HRESULT hr = S_OK;
    try {
        hr = StartSearch(text, flags, notify);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

HRESULT CFileViewerSearchMgr::StartSearch(const CString& text, int flags, HWND notify)
{
    const int id = m_currentId.load();
    if (text.IsEmpty()) {
        ClearHostSearch();
    } else {
        boost::shared_ptr<IFileViewerItem> item;
        ThrowIfFailed(m_document->LoadFileForSearch(&item), L"Loading file for search", __LINE__);
        if (item && !item->IsNotice()) {
            // The group is made when the first background search needs it.
            if (!m_tasks)
                m_tasks.reset(new Concurrency::task_group());
            SearchPtr search;
            if (RunSearch(item, text, flags, &search, id, notify) == S_OK) {
                auto task = boost::static_pointer_cast<CFileViewerSearch>(search);
                // The task holds its own shared pointer, so the search lives on even when
                // CancelAll removes it from the list.
                m_tasks->run([task]() { RunSearchTask(task); });
                return S_OK;
            }
        }
    }
    // Reached when no search was started: the text is empty, there is no item or only a notice, or
    // a newer search took over. The message goes out at once so that the window does not wait.
    if (notify)
        PostMessageW(notify, WM_APP_VIEWER_SEARCH_DONE, 0, id);
    return S_FALSE;
}

HRESULT CFileViewerSearchMgr::SearchSync(const CString& text, int flags, CString* errorText)
{
    // Earlier searches run on; their ids are simply no longer current.
    m_currentId = NextSearchId();
    std::wstring report;
    HRESULT hr = S_OK;
    try {
        hr = RunSyncSearch(text, flags);
    }
    // A failure ends up as text in report. Without one, errorText is left as the caller passed it.
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToString>(&report), L"", hr)
    if (errorText && !report.empty())
        *errorText = report.c_str();
    return hr;
}

HRESULT CFileViewerSearchMgr::RunSyncSearch(const CString& text, int flags)
{
    if (text.IsEmpty()) {
        ClearHostSearch();
        return S_OK;
    }
    boost::shared_ptr<IFileViewerItem> item;
    HRESULT hr = m_document->LoadFileForSearch(&item);
    ThrowIfFailed(hr, L"Loading file for search", __LINE__);
    if (!item || item->IsNotice())
        return hr;
    SearchPtr search;
    // The null window means that nothing is posted; the caller gets the result from the return
    // value.
    hr = RunSearch(item, text, flags, &search, m_currentId.load(), nullptr);
    if (hr != S_OK)
        return hr;
    hr = search->Initialize();
    if (hr == S_OK) {
        hr = search->Search();
        ThrowIfFailed(hr, L"Searching text", __LINE__);
        return hr;
    }
    // Initialize catches its own exceptions, so its message has to be fetched and thrown again to
    // reach the report in SearchSync.
    CString error;
    search->GetErrorText(&error);
    ThrowIfFailedWithMessage(hr, error.IsEmpty() ? L"Creating string search" : (LPCWSTR)error);
    return hr;
}

HRESULT CFileViewerSearchMgr::RepeatLastSearch()
{
    IFileListContainer* container = m_document->GetFileListContainer();
    if (!container)
        return S_FALSE;
    boost::shared_ptr<INTERNAL_IFC::ISimpleSearch> last;
    container->GetViewerSearch(&last);
    // With no earlier search, an empty one clears the host's search and makes older ids outdated.
    // The flags of -1 are not looked at, because empty text returns before a search is made.
    if (!last)
        return SearchSync(CString(), -1, nullptr);
    CString text;
    last->GetSearchText(&text);
    return SearchSync(text, last->GetFlags(), nullptr);
}

void CFileViewerSearchMgr::CancelAll(bool wait)
{
    {
        CVNCritSecLock lock(&m_lock);
        for (const SearchPtr& search : m_searches)
            search->Cancel();
        // Searches removed here can no longer be found by id, even if their tasks are still
        // finishing.
        m_searches.clear();
    }
    // Waiting happens outside the lock, so other calls that need the list are not held up by a
    // long search.
    if (wait && m_tasks)
        m_tasks->wait();
}

void CFileViewerSearchMgr::FindSearch(boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch>* search, int id)
{
    if (!search)
        return;
    // Emptied first, so an unknown id gives the caller null and not an old pointer.
    search->reset();
    CVNCritSecLock lock(&m_lock);
    for (const SearchPtr& kept : m_searches)
        if (kept->GetId() == id) {
            *search = kept;
            return;
        }
}
