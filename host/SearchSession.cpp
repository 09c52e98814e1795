/*
 * Runs the window's searches one at a time on a worker thread and passes their results to the
 * document. CSearchSession::Start ends the search before, prepares the new one, tells the document
 * and starts the thread; a CSessionSearch stands between the search and the document, keeping
 * results, times and the end state for whoever asks. Finish then moves the search from the task
 * list to the notices. Other threads read through atomics or under m_lock. RunSearchToEnd is
 * separate: it blocks its caller and needs no document.
 */
#include "SearchSession.h"
#include <algorithm>
#include <mutex>
#include "Linecraft.h"
#include "Seekwell.h"

namespace HOST {

CSessionSearch::CSessionSearch(int id, const CString& text, int flags,
                               const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search,
                               INTERNAL_IFC::IResultSink* forward)
    : m_id(id),
      m_text(text),
      m_flags(flags),
      m_search(search),
      m_forward(forward),
      m_results(LINECRAFT::CreateResultList(false)),
      m_statistics(new CSearchStatistics)
{
}

HRESULT CSessionSearch::Run()
{
    // The start time is stored before the started flag, so whoever sees the flag also finds a
    // time.
    m_start.store(::GetTickCount64());
    m_started.store(true);
    HRESULT hr = m_search->Search(nullptr);
    // A search that ended before it could deliver its end still ends here.
    End(hr);
    return hr;
}

// Reached from OnSearchDone and again from Run; the first call settles the result and time, and
// later ones return at once.
void CSessionSearch::End(HRESULT result)
{
    if (m_ended.load())
        return;
    m_statistics->CountSearch(m_search.get());
    m_result.store(result);
    ULONGLONG none = 0;
    // Writes only over 0, so an end time once set stays.
    m_end.compare_exchange_strong(none, ::GetTickCount64());
    // Set last: a reader that sees the search ended also finds its result, end time and statistics
    // complete.
    m_ended.store(true);
}

void CSessionSearch::GetSearchText(CString* text)
{
    if (text)
        *text = m_text;
}

void CSessionSearch::Cancel()
{
    // Marked before the cancel, so the status text can say "stopping" while the search winds down.
    m_stopAsked.store(true);
    m_search->Cancel();
}

void CSessionSearch::GetResults(boost::shared_ptr<INTERNAL_IFC::ISearchResults>* results)
{
    // Needs the object to be held by a shared_ptr already, as Start does.
    if (results)
        *results = shared_from_this();
}

bool CSessionSearch::IsCancelled()
{
    // S_FALSE as the result also counts as stopped, even if the search itself does not say so.
    return m_search->IsCancelled() || m_result.load() == S_FALSE;
}

uint64_t CSessionSearch::GetElapsedMs()
{
    const ULONGLONG start = m_start.load();
    if (!start)
        return 0;
    // 0 until the search has ended, so the time runs on until then and stands still afterwards.
    // Started at 1000 and ended at 3500, it stays 2500.
    const ULONGLONG end = m_end.load();
    return (end ? end : ::GetTickCount64()) - start;
}

bool CSessionSearch::IsComplete()
{
    // True only for a search that ended by itself with S_OK; a running, failed or stopped one is
    // not complete.
    return m_ended.load() && m_result.load() == S_OK && !m_search->WasCancelled();
}

HRESULT CSessionSearch::GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr)
{
    if (!resultMgr)
        return E_POINTER;
    *resultMgr = m_search;
    return S_OK;
}

void CSessionSearch::GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics)
{
    if (statistics)
        *statistics = m_statistics;
}

CString CSessionSearch::GetName()
{
    CString name;
    name.Format(L"Search \"%s\"", m_text.GetString());
    return name;
}

CString CSessionSearch::GetStatusText()
{
    CString text;
    text.Format(L"%d found, %lld files searched", m_results->GetCount(),
                static_cast<long long>(m_search->GetFileCount()));
    // The addition goes away when the search has really ended, although the stop mark stays.
    if (m_stopAsked.load() && IsRunning())
        text += L", stopping";
    return text;
}

void CSessionSearch::GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item)
{
    if (!item)
        return;
    // m_last is replaced while results arrive, so it is copied under the same lock.
    std::lock_guard<std::mutex> hold(m_lock);
    *item = m_last;
}

void CSessionSearch::OnResults(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items)
{
    // Counted and added here before being passed on, so a receiver that asks this search back
    // finds the new items included.
    m_statistics->CountResults(items);
    m_results->AddItems(items);
    // An empty batch keeps the last item but is still forwarded.
    if (!items.empty()) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_last = items.back();
    }
    if (m_forward)
        m_forward->OnResults(items);
}

void CSessionSearch::OnSearchDone(HRESULT result)
{
    // The state is final before the document tells its window.
    End(result);
    if (m_forward)
        m_forward->OnSearchDone(result);
}

CSearchSession::~CSearchSession()
{
    // The thread uses this object, and destroying a std::thread that was not joined ends the
    // program, so it is stopped and waited for.
    Stop();
    Wait();
}

bool CSearchSession::Start(const SEEKWELL::SearchOptions& options,
                           const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, std::wstring& error)
{
    // The old search must be over before the document is given a new one, or its late results
    // would land among the new.
    Stop();
    Wait();
    // A refused search leaves no totals of the one before behind.
    m_search.reset();
    m_result.store(S_OK);
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> parms;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> search;
    boost::shared_ptr<INTERNAL_IFC::ILocationList> locations;
    if (FAILED(SEEKWELL::CreateSearchParms(config, 0, &parms, false, false)) ||
        FAILED(SEEKWELL::CreateResultMgr(config, &search)) || FAILED(ODDMENTS::CreateLocationList(&locations, false))) {
        error = L"The search could not be prepared.";
        return false;
    }
    parms->SetSearchText(options.text.c_str());
    parms->SetFlags(options.type);
    parms->SetCaseSensitive(!options.ignoreCase);
    CString message;
    if (!parms->Validate(&message, 0)) {
        error = (LPCWSTR)message;
        return false;
    }
    if (FAILED(locations->Parse(options.locations.c_str())) || locations->GetCount() == 0) {
        error = L"No folder to look in is given.";
        return false;
    }
    // The number is one above the searches started so far: after two it is 3. The count rises only
    // further down, so a refused search uses up none.
    boost::shared_ptr<CSessionSearch> session(
        new CSessionSearch(m_count.load() + 1, options.text.c_str(), options.type, search, m_document.get()));
    search->Initialize(parms, true, 0);
    search->SetLocations(locations);
    search->SetNamePatterns(options.names.c_str());
    // The sink is a plain pointer; the thread's copy of session keeps it alive for as long as the
    // search runs.
    search->SetResultSink(session.get());
    // One term for each searched text, as the expression reads the text.
    std::vector<std::wstring> terms;
    std::wstring why;
    // Without a compiled expression the list of terms stays empty and the search goes on.
    if (auto e = SEEKWELL::CSearchExpression::Compile(options.text, options.type, options.ignoreCase, why))
        for (size_t i = 0; i < e->TermCount(); ++i)
            terms.push_back(e->TermText(i));
    // Comes before the thread starts, so the document is ready for this search when its first
    // results arrive.
    m_document->BeginSearch(search, terms, !options.ignoreCase, options.type);
    {
        // Both change under one lock, so Stop and the readers never see the new search beside the
        // old session.
        std::lock_guard<std::mutex> hold(m_lock);
        m_search = search;
        m_current = session;
    }
    ++m_count;
    if (m_tasks)
        m_tasks->Add(session);
    m_result.store(S_OK);
    // Set before the thread exists. Set afterwards, it could overwrite the false of a very short
    // search and leave it running for good.
    m_running.store(true);
    m_thread = std::thread([this, session] {
        // The order matters: the result is stored and the notice left before m_running turns
        // false, so whoever sees it false finds both done.
        m_result.store(session->Run());
        Finish(session);
        m_running.store(false);
    });
    return true;
}

// Runs on the worker thread after the search has ended, so the task list and notices are called
// from there.
void CSearchSession::Finish(const boost::shared_ptr<CSessionSearch>& search)
{
    if (m_tasks)
        m_tasks->Remove(search.get());
    if (!m_notices)
        return;
    std::vector<CString> errors;
    search->GetErrors(&errors);
    CString text, status;
    search->GetSearchText(&text);
    if (errors.empty()) {
        CString details;
        details.Format(L"%d found, %lld files searched", static_cast<int>(search->GetItemCount()),
                       static_cast<long long>(search->GetFileCount()));
        m_notices->AddNotice(1, L"Search \"" + text + L"\"", search->IsCancelled() ? L"Stopped" : L"Finished", details);
        return;
    }
    // Any error makes this the notice, even for a stopped search. The number is formatted in both
    // wordings.
    status.Format(errors.size() == 1 ? L"%d place could not be searched" : L"%d places could not be searched",
                  static_cast<int>(errors.size()));
    // The first error is the notice's text and the rest are joined here: with a, b and c the text
    // is a and more is "b; c".
    CString more;
    for (size_t i = 1; i < errors.size(); ++i)
        more += (i > 1 ? L"; " : L"") + errors[i];
    m_notices->AddNotice(4, L"Search \"" + text + L"\"", status, errors[0], more);
}

void CSearchSession::Stop()
{
    // Only asks for the end and returns; Wait is what makes sure of it. The session is preferred
    // because its Cancel also sets the stop mark.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_current)
        m_current->Cancel();
    else if (m_search)
        m_search->Cancel();
}

void CSearchSession::Wait()
{
    // False before the first search and after an earlier Wait, so repeated calls are fine.
    if (m_thread.joinable())
        m_thread.join();
}

boost::shared_ptr<CSessionSearch> CSearchSession::Current() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_current;
}

void CSearchSession::GetCurrentSearch(boost::shared_ptr<INTERNAL_IFC::ISessionSearch>* search)
{
    if (!search)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    *search = m_current;
}

SearchTotals CSearchSession::Totals() const
{
    SearchTotals t;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> search;
    {
        // Only the pointer is taken under the lock; the copy keeps the search alive while its
        // counts are read without holding up Start or Stop.
        std::lock_guard<std::mutex> hold(m_lock);
        search = m_search;
    }
    // Before any search, or after a refused one, the totals are returned as they were constructed.
    if (!search)
        return t;
    t.found = uint64_t(m_document->GetResultList()->GetCount());
    t.folders = uint64_t(search->GetFolderCount());
    t.files = uint64_t(search->GetFileCount());
    t.errors = uint64_t(search->GetErrorCount());
    t.binary = uint64_t(SEEKWELL::GetBinaryFileCount(search));
    t.running = m_running.load();
    t.cancelled = search->IsCancelled();
    t.seconds = double(search->GetElapsedMilliseconds()) / 1000.0;
    return t;
}

std::vector<std::wstring> CSearchSession::Errors() const
{
    std::vector<std::wstring> texts;
    std::vector<CString> errors;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> search;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        search = m_search;
    }
    if (search)
        search->GetErrors(&errors);
    for (const CString& e : errors)
        texts.push_back((LPCWSTR)e);
    return texts;
}

bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error, std::vector<std::wstring>* errors, uint64_t* errorCount)
{
    SEEKWELL::CFileSearch search;
    if (!search.Prepare(options, error))
        return false;
    // Guards the list in case finds are reported from several threads at once.
    std::mutex lock;
    search.Run([&](const SEEKWELL::FoundItem& item) {
        std::lock_guard<std::mutex> hold(lock);
        results.push_back(item);
    });
    // Finds come in the order the search meets them; sorting by path without regard to case gives
    // a steady output.
    std::sort(results.begin(), results.end(), [](const SEEKWELL::FoundItem& a, const SEEKWELL::FoundItem& b) {
        return _wcsicmp(a.DisplayPath().c_str(), b.DisplayPath().c_str()) < 0;
    });
    if (errors)
        *errors = search.Errors();
    if (errorCount)
        *errorCount = search.Counts().errors.load();
    return true;
}

} // namespace HOST
