#pragma once
// The host's running search: a result manager of the search library runs on a thread of its own and
// delivers its items to the host document; the window hears of them by posted messages.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>
#include "FileSearch.h"
#include "HostDocument.h"

namespace HOST {

struct SearchTotals {
    uint64_t found = 0, folders = 0, files = 0, errors = 0;
    uint64_t binary = 0; // files whose contents were not searched because they are not text
    bool running = false, cancelled = false;
    double seconds = 0;
};

class CSearchSession
{
public:
    explicit CSearchSession(const boost::shared_ptr<CHostDocument>& document) : m_document(document) {}
    ~CSearchSession();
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

private:
    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_search;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<HRESULT> m_result{S_OK};
};

// Runs a search to its end on the calling thread; the results sorted by their printed path.
bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error);

} // namespace HOST
