#pragma once
// The host's running search: the search runs on a thread of its own, its results are gathered for the UI
// thread, and the window hears of new results (at most every 100 ms) and of the end by posted messages.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "FileSearch.h"

namespace HOST {

const UINT WM_APP_SEARCH_UPDATE = WM_APP + 40;
const UINT WM_APP_SEARCH_DONE = WM_APP + 41;

struct SearchTotals {
    uint64_t found = 0, folders = 0, files = 0, skipped = 0, errors = 0;
    bool running = false, cancelled = false;
    double seconds = 0;
};

class CSearchSession
{
public:
    ~CSearchSession();
    // Starts a search; false with a readable message when the options cannot be searched.
    bool Start(const SEEKWELL::SearchOptions& options, HWND notify, std::wstring& error);
    void Stop();
    // Waits for the search thread to end.
    void Wait();
    bool IsRunning() const { return m_running.load(); }
    // Moves the results found since the last call to the end of into.
    void TakeResults(std::vector<SEEKWELL::FoundItem>& into);
    SearchTotals Totals() const;
    // The terms of the search's expression (one per searched text); empty for a name search.
    std::vector<std::wstring> Terms() const;

private:
    void Notify(UINT message);

    std::unique_ptr<SEEKWELL::CFileSearch> m_search;
    std::thread m_thread;
    HWND m_notify = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_updatePosted{false};
    std::atomic<DWORD> m_lastPost{0};
    mutable std::mutex m_lock;
    std::vector<SEEKWELL::FoundItem> m_pending;
    DWORD m_start = 0, m_end = 0;
};

// Runs a search to its end on the calling thread; the results sorted by their printed path.
bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error);

} // namespace HOST
