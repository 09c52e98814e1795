// The result manager: one search over folders, its results as items delivered to the host as they come.
#include "ResultItem.h"
#include "SearchParms.h"
#include "Treewalk.h"
#include "WorkProgress.h"
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>

namespace SEEKWELL {

boost::shared_ptr<INTERNAL_IFC::IContentSearcher> MakeContentSearcher(const std::shared_ptr<CSearchExpression>& e,
                                                                      const boost::shared_ptr<INTERNAL_IFC::ISearchParms>& parms);

namespace {

class CResultMgr;

// What items keep of the search that found them: a weak link, so items do not hold a finished search alive.
class CResultSource : public INTERNAL_IFC::IResultSource
{
public:
    explicit CResultSource(const boost::weak_ptr<INTERNAL_IFC::IResultMgr>& mgr) : m_mgr(mgr) {}
    // Turns the weak link into an owning pointer, so the caller keeps the manager alive while
    // using it. Once the manager is gone, the output is set to null and the call gives E_FAIL.
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr) override
    {
        if (!resultMgr)
            return E_POINTER;
        *resultMgr = m_mgr.lock();
        return *resultMgr ? S_OK : E_FAIL;
    }

private:
    // The manager owns its items through m_results, so an owning pointer here would close a ring
    // that is never freed.
    boost::weak_ptr<INTERNAL_IFC::IResultMgr> m_mgr;
};

// Search runs to its end inside the call, while other threads may cancel it or ask for counts and
// results. m_lock covers m_search and m_results; the settings and the sink are read without it, so
// they have to be in place before Search starts.
class CResultMgr : public INTERNAL_IFC::IResultMgr, public boost::enable_shared_from_this<CResultMgr>
{
public:
    explicit CResultMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) : m_config(config) {}

    HRESULT Initialize(const boost::shared_ptr<INTERNAL_IFC::ISearchParms>& parms, bool contents, int) override
    {
        if (!parms)
            return E_INVALIDARG;
        m_parms = parms;
        m_contents = contents;
        auto* own = dynamic_cast<CSearchParms*>(parms.get());
        std::wstring error;
        std::shared_ptr<CSearchExpression> expression;
        if (own) {
            if (!own->Compile(expression, error))
                return E_INVALIDARG;
        } else {
            expression = CSearchExpression::Compile((LPCWSTR)parms->GetSearchText(), parms->GetFlags(),
                                                    !parms->IsCaseSensitive(), error);
            // No expression and no message means an empty text, which is accepted and leaves
            // m_expression null.
            if (!expression && !error.empty())
                return E_INVALIDARG;
        }
        m_expression = expression;
        return S_OK;
    }
    HRESULT CreateContentSearcher(boost::shared_ptr<INTERNAL_IFC::IContentSearcher>* searcher) override
    {
        if (!searcher)
            return E_POINTER;
        if (!m_parms)
            return E_UNEXPECTED;
        *searcher = MakeContentSearcher(m_expression, m_parms);
        return *searcher ? S_OK : E_FAIL;
    }
    HRESULT GetSearchParms(boost::shared_ptr<INTERNAL_IFC::ISearchParms>* parms) override
    {
        if (!parms)
            return E_POINTER;
        *parms = m_parms;
        return m_parms ? S_OK : S_FALSE;
    }
    HRESULT SetLocations(const boost::shared_ptr<INTERNAL_IFC::ILocationList>& locations) override
    {
        if (!locations)
            return E_INVALIDARG;
        // Example: C:\a with subfolders, D:\b without, and C:\a\x excluded give
        // "C:\a";"D:\b";-"C:\a\x". One flag serves the whole text, so here D:\b turns subfolders
        // off for C:\a as well.
        std::wstring text;
        bool allSub = true;
        for (int i = 0; i < locations->GetCount(); ++i) {
            CString path;
            bool sub = true;
            if (SUCCEEDED(locations->GetAt(i, &path, &sub))) {
                text += std::wstring(text.empty() ? L"" : L";") + L"\"" + (LPCWSTR)path + L"\"";
                allSub = allSub && sub;
            }
        }
        std::vector<CString> excluded;
        locations->GetExcluded(&excluded);
        for (const CString& e : excluded)
            text += L";-\"" + std::wstring((LPCWSTR)e) + L"\"";
        m_locations = text;
        m_subFolders = allSub;
        return S_OK;
    }
    HRESULT SetNamePatterns(const CString& patterns) override
    {
        m_names = (LPCWSTR)patterns;
        return S_OK;
    }
    // The pointer is not owned: the sink has to outlive the search.
    void SetResultSink(INTERNAL_IFC::IResultSink* sink) override { m_sink = sink; }
    HRESULT Search(INTERNAL_IFC::IWorkProgress* progress) override;
    void Cancel() override
    {
        // The flag is set before the lock is taken. Search stores m_search under the same lock and
        // then looks at the flag, so a Cancel that comes while a search starts either finds
        // m_search or is seen there.
        m_cancelled.store(true);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_search)
            m_search->Cancel();
    }
    bool IsCancelled() override { return m_cancelled.load(); }
    void GetResults(std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>* items) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (items)
            *items = m_results;
    }
    int64_t GetFileCount() override { return Count(&SearchCounts::files); }
    int64_t GetFolderCount() override { return Count(&SearchCounts::folders); }
    int64_t GetHitCount() override { return m_hits.load(); }
    int64_t GetBytesSearched() override { return Count(&SearchCounts::bytes); }
    int GetErrorCount() override { return int(Count(&SearchCounts::errors)); }
    int64_t BinaryCount() { return Count(&SearchCounts::binary); }
    void GetErrors(std::vector<CString>* errors) override
    {
        if (!errors)
            return;
        errors->clear();
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_search)
            for (const std::wstring& e : m_search->Errors())
                errors->push_back(CString(e.c_str()));
    }
    void SetSubFolders(bool subFolders) override { m_subFolders = subFolders; }
    bool GetSubFolders() override { return m_subFolders; }
    void SetMaxResults(int64_t maxResults) override { m_maxResults = maxResults; }
    int64_t GetElapsedMilliseconds() override
    {
        // Both values are DWORD, so the difference stays right when the tick count wraps: from
        // 0xFFFFFFF0 to 0x10 is 32 ms. Widening them before the subtraction would make that case
        // negative.
        return int64_t((m_running.load() ? GetTickCount() : m_end) - m_start);
    }
    bool IsRunning() override { return m_running.load(); }
    bool WasCancelled() override { return m_wasCancelled; }
    HRESULT GetTraverseData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data) override
    {
        return TREEWALK::InitTreewalkData(data);
    }

private:
    // Reads the counter chosen by the member pointer. The lock keeps Search from replacing
    // m_search meanwhile; before the first search the count is 0.
    int64_t Count(std::atomic<uint64_t> SearchCounts::*field)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_search ? int64_t((m_search->Counts().*field).load()) : 0;
    }
    // Search calls this without m_lock, so a sink can ask for counts or results from OnResults
    // without blocking on itself. The batch is emptied even without a sink; m_results keeps the
    // items.
    void Flush(std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& batch)
    {
        if (batch.empty())
            return;
        if (m_sink)
            m_sink->OnResults(batch);
        batch.clear();
        m_lastFlush = GetTickCount();
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> m_parms;
    std::shared_ptr<CSearchExpression> m_expression;
    bool m_contents = true;
    std::wstring m_locations, m_names;
    bool m_subFolders = true;
    int64_t m_maxResults = 0;
    INTERNAL_IFC::IResultSink* m_sink = nullptr;
    std::mutex m_lock;
    std::unique_ptr<CFileSearch> m_search;
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> m_results;
    std::atomic<bool> m_cancelled{false}, m_running{false};
    std::atomic<int64_t> m_hits{0};
    bool m_wasCancelled = false;
    DWORD m_start = 0, m_end = 0, m_lastFlush = 0;
};

HRESULT CResultMgr::Search(INTERNAL_IFC::IWorkProgress* progress)
{
    SearchOptions options;
    options.locations = m_locations;
    options.subfolders = m_subFolders;
    options.names = m_names;
    if (m_parms) {
        if (m_contents) {
            options.text = (LPCWSTR)m_parms->GetSearchText();
            options.type = m_parms->GetFlags();
            options.ignoreCase = !m_parms->IsCaseSensitive();
        } else if (options.names.empty()) {
            // A name search: the parameters' text is the name pattern.
            options.names = (LPCWSTR)m_parms->GetSearchText();
        }
    }
    std::unique_ptr<CFileSearch> search(new CFileSearch);
    std::wstring error;
    // Prepare comes before the swap below, so a refused search leaves the previous results and
    // counts in place. The sink still hears OnSearchDone, so a host waiting for it is released.
    if (!search->Prepare(options, error)) {
        if (m_sink)
            m_sink->OnSearchDone(E_INVALIDARG);
        return E_INVALIDARG;
    }
    // Ownership moves to m_search, and this pointer stays valid until the next Search replaces it.
    // Two searches on one manager must therefore not overlap: the second would destroy the object
    // the first is running.
    CFileSearch* running = search.get();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_search = std::move(search);
        m_results.clear();
        // Cancel may have come before m_search was set, when it could leave only the flag.
        if (m_cancelled.load())
            running->Cancel();
    }
    m_hits.store(0);
    m_start = m_lastFlush = GetTickCount();
    m_running.store(true);
    CResultContainers containers;
    // shared_from_this needs a manager already held by a shared pointer, as CreateResultMgr makes
    // it.
    boost::shared_ptr<INTERNAL_IFC::IResultSource> source(
        new CResultSource(boost::weak_ptr<INTERNAL_IFC::IResultMgr>(shared_from_this())));
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> batch;
    bool contentSearched = running->HasContentsText();
    // Results come one at a time (the search serialises them); they go to the sink in small batches.
    running->Run(
        [&](const FoundItem& found) {
            boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = MakeResultItem(found, containers, source, contentSearched);
            m_hits.fetch_add(int64_t(found.hits));
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_results.push_back(item);
                // Zero or less means no limit. m_lock is held here and cannot be taken twice, so
                // the search is stopped directly and not through Cancel, which would lock it
                // again. Nothing drops an item that still arrives afterwards.
                if (m_maxResults > 0 && int64_t(m_results.size()) >= m_maxResults)
                    running->Cancel();
            }
            batch.push_back(item);
            // Example: 300 results within a few milliseconds give one batch of 256, and 44 wait.
            // The time is checked only when a result comes in, so the last ones need the Flush
            // after Run.
            if (batch.size() >= 256 || GetTickCount() - m_lastFlush >= 100)
                Flush(batch);
        },
        [&](const SearchCounts& counts, const std::wstring& folder) {
            if (!progress)
                return;
            // The host's cancel is noticed here and passed on. Cancel takes m_lock, so this
            // callback must not hold it.
            if (progress->IsCancelled())
                Cancel();
            progress->SetProgress(int64_t(counts.files.load()), 0, folder.c_str());
        });
    Flush(batch);
    // m_end is set before m_running goes false, because GetElapsedMilliseconds then turns to
    // m_end. Both are settled before Finish and OnSearchDone, so a host asking from there sees a
    // finished search.
    m_end = GetTickCount();
    // Asked of the search itself, since m_cancelled does not know of a stop at m_maxResults.
    m_wasCancelled = running->IsCancelled();
    m_running.store(false);
    // S_FALSE is a success code, so SUCCEEDED does not tell a cancelled search from a complete
    // one.
    HRESULT result = m_wasCancelled ? S_FALSE : S_OK;
    if (progress)
        progress->Finish(nullptr);
    if (m_sink)
        m_sink->OnSearchDone(result);
    return result;
}

} // namespace

HRESULT CreateResultMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                        boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr)
{
    if (!resultMgr)
        return E_POINTER;
    *resultMgr = boost::make_shared<CResultMgr>(config);
    return S_OK;
}

HRESULT CreateSearchParms(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&, int searchType,
                          boost::shared_ptr<INTERNAL_IFC::ISearchParms>* parms, bool, bool)
{
    if (!parms)
        return E_POINTER;
    parms->reset(new CSearchParms(searchType));
    return S_OK;
}

int64_t GetBinaryFileCount(const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search)
{
    // BinaryCount is not part of the interface, hence the cast. A null pointer or another
    // implementation gives 0.
    auto* own = dynamic_cast<CResultMgr*>(search.get());
    return own ? own->BinaryCount() : 0;
}

} // namespace SEEKWELL
