#pragma once
// What a search counted as it ran: its results by kind, size, hits and lines, the containers they lie in,
// the folders and files it looked at and the messages of what it could not search. Written by the
// search's threads, read by the UI thread.
#include <windows.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "ContainerItem.h"
#include "Search.h"
#include "SearchStatistics.h"

namespace HOST {

class CSearchStatistics : public ISearchStatistics {
public:
    void Reset() override;
    void AddMessage(int kind, const CString& text) override;
    void AddItemCount(int kind, int64_t count) override;
    void SetItemCount(int kind, int64_t count) override;
    int GetMessages(int kind, std::vector<CString>* messages) override;
    int GetItemCount(int kind) override;
    void GetTotals(std::vector<int>* totals) override;

    // Counts a batch of delivered results.
    void CountResults(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items);
    // Takes what the result manager counted itself (folders and files looked at, its error texts).
    void CountSearch(INTERNAL_IFC::IResultMgr* search);
    // The exact count, beyond the int range of GetItemCount.
    int64_t GetCount(int kind);
    // The message kind of one of the search's error texts.
    static int KindOfError(const CString& text);

private:
    std::mutex m_lock;
    std::map<int, int64_t> m_counts;
    std::map<int, std::vector<CString>> m_messages;
    // Size in bytes until it is shown in KB.
    uint64_t m_bytes = 0;
    std::set<std::wstring> m_paths, m_containers, m_archives;
};

} // namespace HOST
