#pragma once
// The host's running search: a result manager of the search library runs on a thread of its own and
// delivers its items to the host document; the window hears of them by posted messages. The session is
// also what the reports ask for the current search: each search keeps its own results, its statistics
// (counted as it runs) and its state, is a running task while it runs, and leaves a notice of how it ended and what it
// could not search.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <boost/enable_shared_from_this.hpp>
#include "FileSearch.h"
#include "HostDocument.h"
#include "HostStatistics.h"
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "SessionSearch.h"

namespace HOST {

struct SearchTotals {
    uint64_t found = 0, folders = 0, files = 0, errors = 0;
    uint64_t binary = 0; // files whose contents were not searched because they are not text
    bool running = false, cancelled = false;
    double seconds = 0;
};

// One search of the session. The result manager delivers to it on the search's threads; it counts and
// keeps what arrives and hands it on to the host document.
class CSessionSearch : public INTERNAL_IFC::ISessionSearch,
                       public INTERNAL_IFC::ISearchState,
                       public INTERNAL_IFC::ISearchResults,
                       public IRunningTask,
                       public INTERNAL_IFC::IResultSink,
                       public boost::enable_shared_from_this<CSessionSearch> {
public:
    CSessionSearch(int id, const CString& text, int flags, const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search,
                   INTERNAL_IFC::IResultSink* forward);

    // On the search's thread: runs the search to its end.
    HRESULT Run();

    // ISessionSearch
    int GetId() override { return m_id; }
    void GetSearchText(CString* text) override;
    int GetFlags() override { return m_flags; }
    void Cancel() override;
    INTERNAL_IFC::ISearchState* GetState() override { return this; }
    void GetResults(boost::shared_ptr<INTERNAL_IFC::ISearchResults>* results) override;

    // ISearchState (IsRunning and GetElapsedMs answer for the task too)
    bool IsRunning() override { return m_started.load() && !m_ended.load(); }
    bool IsCancelled() override;
    HRESULT GetResult() override { return m_result.load(); }
    int64_t GetFoundCount() override { return m_results->GetCount(); }
    uint64_t GetElapsedMs() override;
    bool IsComplete() override;

    // ISearchResults
    int GetItemCount() override { return m_results->GetCount(); }
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr) override;
    void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) override;
    int64_t GetHitCount() override { return m_statistics->GetCount(ISearchStatistics::COUNT_HITS); }
    int64_t GetFolderCount() override { return m_search->GetFolderCount(); }
    int64_t GetFileCount() override { return m_search->GetFileCount(); }
    void GetErrors(std::vector<CString>* errors) override { m_search->GetErrors(errors); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_results.get(); }

    // IRunningTask
    CString GetName() override;
    CString GetStatusText() override;
    // The last result found.
    void GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) override;
    void Stop() override { Cancel(); }
    bool IsHighlighted() override { return m_stopAsked.load() && IsRunning(); }

    // IResultSink (the search's threads)
    void OnResults(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items) override;
    void OnSearchDone(HRESULT result) override;

    const boost::shared_ptr<CSearchStatistics>& Statistics() const { return m_statistics; }
    // True once the search has ended, however it ended.
    bool HasEnded() const { return m_ended.load(); }

private:
    void End(HRESULT result);

    const int m_id;
    const CString m_text;
    const int m_flags;
    const boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_search;
    INTERNAL_IFC::IResultSink* const m_forward;
    const boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_results;
    const boost::shared_ptr<CSearchStatistics> m_statistics;
    std::atomic<bool> m_started{false}, m_ended{false}, m_stopAsked{false};
    std::atomic<long> m_result{S_OK};
    std::atomic<ULONGLONG> m_start{0}, m_end{0};
    std::mutex m_lock;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_last;
};

class CSearchSession : public INTERNAL_IFC::ISearchSession {
public:
    // tasks and notices may be null: the searches are then listed and reported nowhere.
    explicit CSearchSession(const boost::shared_ptr<CHostDocument>& document,
                            const boost::shared_ptr<CRunningTasks>& tasks = nullptr,
                            const boost::shared_ptr<CNotificationDoc>& notices = nullptr)
        : m_document(document),
          m_tasks(tasks),
          m_notices(notices)
    {
    }
    ~CSearchSession() override;
    // Starts a search into the document; false with a readable message when the options cannot be searched.
    bool Start(const SEEKWELL::SearchOptions& options, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
               std::wstring& error);
    void Stop();
    // Waits for the search thread to end.
    void Wait();
    bool IsRunning() const { return m_running.load(); }
    // What the last search's run answered: a failure when it could not search at all (S_OK before any run).
    HRESULT Result() const { return m_result.load(); }
    SearchTotals Totals() const;
    boost::shared_ptr<CSessionSearch> Current() const;

    // ISearchSession
    bool IsSearchRunning() override { return m_running.load(); }
    void StopSearch() override { Stop(); }
    int GetSearchCount() override { return m_count.load(); }
    void GetCurrentSearch(boost::shared_ptr<INTERNAL_IFC::ISessionSearch>* search) override;

    // What the search could not read, each with its reason.
    std::vector<std::wstring> Errors() const;

private:
    // After a search: its task leaves the list and it leaves a notice: how it ended, or what it could not search.
    void Finish(const boost::shared_ptr<CSessionSearch>& search);

    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<CRunningTasks> m_tasks;
    boost::shared_ptr<CNotificationDoc> m_notices;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_search;
    mutable std::mutex m_lock;
    boost::shared_ptr<CSessionSearch> m_current;
    std::atomic<int> m_count{0};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<HRESULT> m_result{S_OK};
};

// Runs a search to its end on the calling thread; the results sorted by their printed path. errors, when
// given, gets the texts of what could not be read and errorCount how many there were (the texts stop at
// the search's limit).
bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error, std::vector<std::wstring>* errors = nullptr, uint64_t* errorCount = nullptr);

} // namespace HOST
