/*
 * Adds up what a search delivers and reports. CountResults takes batches of items and counts each
 * path once, CountSearch takes over the result manager's own counts and error texts, and the
 * getters read the sums back. One mutex guards all the tables, and it is not recursive, so a
 * method that calls another locking method does so before it takes the lock itself.
 */
#include "HostStatistics.h"
#include <climits>
#include "TextLines.h"

namespace HOST {

namespace {
// Makes the key under which paths are compared without regard to case: "C:\Docs\a.txt" and
// "c:\docs\A.TXT" give the same one.
std::wstring Folded(const CString& text)
{
    CString upper(text);
    upper.MakeUpper();
    return std::wstring(upper.GetString(), static_cast<size_t>(upper.GetLength()));
}
} // namespace

void CSearchStatistics::Reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_counts.clear();
    m_messages.clear();
    m_bytes = 0;
    m_paths.clear();
    m_containers.clear();
    m_archives.clear();
}

void CSearchStatistics::AddMessage(int kind, const CString& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_messages[kind].push_back(text);
}

void CSearchStatistics::AddItemCount(int kind, int64_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_counts[kind] += count;
}

void CSearchStatistics::SetItemCount(int kind, int64_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_counts[kind] = count;
}

int CSearchStatistics::GetMessages(int kind, std::vector<CString>* messages)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_messages.find(kind);
    if (it == m_messages.end())
        return 0;
    // The messages are appended to what the vector holds; a null vector asks for the number alone.
    if (messages)
        messages->insert(messages->end(), it->second.begin(), it->second.end());
    return static_cast<int>(it->second.size());
}

int64_t CSearchStatistics::GetCount(int kind)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_counts.find(kind);
    return it == m_counts.end() ? 0 : it->second;
}

int CSearchStatistics::GetItemCount(int kind)
{
    // No lock here, since GetCount takes it. Counts beyond the int range are capped at INT_MAX
    // instead of wrapping round.
    int64_t count = GetCount(kind);
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

void CSearchStatistics::GetTotals(std::vector<int>* totals)
{
    if (!totals)
        return;
    // GetItemCount locks for each number, so these are read before the lock below is taken. A
    // batch counted in between can show in the messages and not in the counts.
    totals->assign(TOTAL_COUNT, 0);
    (*totals)[TOTAL_RESULTS] = GetItemCount(COUNT_FILES) + GetItemCount(COUNT_FOLDERS);
    (*totals)[TOTAL_HITS] = GetItemCount(COUNT_HITS);
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& kind : m_messages) {
        // Any kind other than a warning adds to the errors.
        int& total = (*totals)[kind.first == MESSAGE_WARNING ? TOTAL_WARNINGS : TOTAL_ERRORS];
        total += static_cast<int>(kind.second.size());
    }
}

void CSearchStatistics::CountResults(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& item : items) {
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        if (!attributes)
            continue;
        // A path met before adds to the duplicates only; its size, hits and containers are not
        // counted again.
        if (!m_paths.insert(Folded(attributes->GetFullPath())).second) {
            ++m_counts[COUNT_DUPLICATES];
            continue;
        }
        if (attributes->IsFolder()) {
            ++m_counts[COUNT_FOLDERS];
        } else {
            ++m_counts[COUNT_FILES];
            m_bytes += attributes->GetSize();
            // Worked out from the byte sum each time, rounding up once: files of 1 and 1500 bytes
            // give (1501 + 1023) / 1024 = 2 KB, where rounding each would give 3.
            m_counts[COUNT_SIZE_KB] = static_cast<int64_t>((m_bytes + 1023) / 1024);
        }
        // Hits as the search counted them into the item; lines where the item carries its hit lines.
        int64_t hits = -1;
        // The -1 stands for no count in the item; only then are the hits taken from its lines, so
        // that no hit counts twice.
        auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get());
        if (cache && cache->GetCache() && cache->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits))
            m_counts[COUNT_HITS] += hits;
        if (auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get())) {
            if (boost::shared_ptr<ITextLineList> lines = file->GetHitSource()) {
                if (hits < 0)
                    m_counts[COUNT_HITS] += lines->GetHitCount();
                m_counts[COUNT_LINES] += lines->GetCount();
            }
        }
        if (boost::shared_ptr<INTERNAL_IFC::IContainer> container = item->GetContainer()) {
            if (m_containers.insert(Folded(container->GetPath())).second)
                ++m_counts[COUNT_LOCATIONS];
            CString archive = container->GetArchivePath();
            if (!archive.IsEmpty() && m_archives.insert(Folded(archive)).second)
                ++m_counts[COUNT_ARCHIVES];
        }
    }
}

int CSearchStatistics::KindOfError(const CString& text)
{
    // The search's texts: what it could not do, the path, then the system's reason after ": ".
    CString lower(text);
    lower.MakeLower();
    // The last colon is used because a path has one after its drive letter: "Cannot read C:\a.txt:
    // Access is denied" leaves ": access is denied".
    const int reasonAt = lower.ReverseFind(L':');
    const CString reason = reasonAt >= 0 ? lower.Mid(reasonAt) : CString();
    if (reason.Find(L"access") >= 0 || reason.Find(L"denied") >= 0)
        return MESSAGE_ACCESS;
    if (reason.Find(L"password") >= 0)
        return MESSAGE_PASSWORD;
    // Two separate words, so that both "timeout" and "timed out" match.
    if (reason.Find(L"time") >= 0 && reason.Find(L"out") >= 0)
        return MESSAGE_TIMEOUT;
    if (lower.Find(L"cannot read ") == 0)
        return MESSAGE_READ;
    return MESSAGE_OTHER;
}

void CSearchStatistics::CountSearch(INTERNAL_IFC::IResultMgr* search)
{
    if (!search)
        return;
    // SetItemCount locks, so both calls stand before the lock below.
    SetItemCount(COUNT_FOLDERS_SEARCHED, search->GetFolderCount());
    SetItemCount(COUNT_FILES_SEARCHED, search->GetFileCount());
    std::vector<CString> errors;
    search->GetErrors(&errors);
    std::lock_guard<std::mutex> hold(m_lock);
    // The search's error list replaces the errors held, so that counting the same search again
    // does not double them. Warnings stay.
    for (auto& kind : m_messages)
        if (kind.first != MESSAGE_WARNING)
            kind.second.clear();
    for (const CString& error : errors)
        m_messages[KindOfError(error)].push_back(error);
}

} // namespace HOST
