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
    SearchTotals Totals() const;
    // What the search could not read, each with its reason.
    std::vector<std::wstring> Errors() const;

private:
    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_search;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

// Runs a search to its end on the calling thread; the results sorted by their printed path. errors, when
// given, gets the texts of what could not be read and errorCount how many there were (the texts stop at
// the search's limit).
bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error, std::vector<std::wstring>* errors = nullptr, uint64_t* errorCount = nullptr);

} // namespace HOST
