#include "SearchSession.h"
#include <algorithm>

namespace HOST {

CSearchSession::~CSearchSession()
{
    Stop();
    Wait();
}

bool CSearchSession::Start(const SEEKWELL::SearchOptions& options, HWND notify, std::wstring& error)
{
    Stop();
    Wait();
    std::unique_ptr<SEEKWELL::CFileSearch> search(new SEEKWELL::CFileSearch);
    if (!search->Prepare(options, error))
        return false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending.clear();
    }
    m_search = std::move(search);
    m_notify = notify;
    m_start = GetTickCount();
    m_end = 0;
    m_running.store(true);
    m_thread = std::thread([this] {
        m_search->Run(
            [this](const SEEKWELL::FoundItem& item) {
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_pending.push_back(item);
                }
                Notify(WM_APP_SEARCH_UPDATE);
            },
            [this](const SEEKWELL::SearchCounts&, const std::wstring&) { Notify(WM_APP_SEARCH_UPDATE); });
        m_end = GetTickCount();
        m_running.store(false);
        if (m_notify)
            PostMessageW(m_notify, WM_APP_SEARCH_DONE, 0, 0);
    });
    return true;
}

void CSearchSession::Notify(UINT message)
{
    // One update message at a time and at most every 100 ms: the UI takes everything new when it comes.
    DWORD now = GetTickCount();
    if (!m_notify || now - m_lastPost.load() < 100 || m_updatePosted.exchange(true))
        return;
    m_lastPost.store(now);
    PostMessageW(m_notify, message, 0, 0);
}

void CSearchSession::Stop()
{
    if (m_search)
        m_search->Cancel();
}

void CSearchSession::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CSearchSession::TakeResults(std::vector<SEEKWELL::FoundItem>& into)
{
    m_updatePosted.store(false);
    std::lock_guard<std::mutex> hold(m_lock);
    into.insert(into.end(), std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
    m_pending.clear();
}

SearchTotals CSearchSession::Totals() const
{
    SearchTotals t;
    if (!m_search)
        return t;
    const SEEKWELL::SearchCounts& c = m_search->Counts();
    t.found = c.found.load();
    t.folders = c.folders.load();
    t.files = c.files.load();
    t.skipped = c.skipped.load();
    t.errors = c.errors.load();
    t.running = m_running.load();
    t.cancelled = m_search->IsCancelled();
    t.seconds = double((t.running ? GetTickCount() : m_end) - m_start) / 1000.0;
    return t;
}

std::vector<std::wstring> CSearchSession::Terms() const
{
    std::vector<std::wstring> terms;
    if (m_search && m_search->Expression())
        for (size_t i = 0; i < m_search->Expression()->TermCount(); ++i)
            terms.push_back(m_search->Expression()->TermText(i));
    return terms;
}

bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error)
{
    SEEKWELL::CFileSearch search;
    if (!search.Prepare(options, error))
        return false;
    std::mutex lock;
    search.Run([&](const SEEKWELL::FoundItem& item) {
        std::lock_guard<std::mutex> hold(lock);
        results.push_back(item);
    });
    std::sort(results.begin(), results.end(), [](const SEEKWELL::FoundItem& a, const SEEKWELL::FoundItem& b) {
        return _wcsicmp(a.DisplayPath().c_str(), b.DisplayPath().c_str()) < 0;
    });
    return true;
}

} // namespace HOST
