/*
 * Answers the views' questions from the host document and the session's current search, keeping
 * only a few display flags of its own. State is not pushed to the views: they can compare the
 * change count, which rises with the document's changes and with those made here. Search texts and
 * statistics are fetched anew at each call, so they follow the session when another search becomes
 * current. A null session is treated as no search.
 */
#include "PaneDocuments.h"

namespace HOST {

CContentsDocument::CContentsDocument(const boost::shared_ptr<CHostDocument>& document, CSearchSession* session)
    : m_document(document),
      m_session(session)
{
}

// The document's count plus the changes made here: 5 and 2 give 7. A setter that changes what the
// view shows must raise m_ownChanges, or the total stays the same.
int CContentsDocument::GetChangeCount()
{
    return static_cast<int>(m_document->GetChangeCount()) + m_ownChanges.load();
}

void CContentsDocument::SetWordWrap(bool wrap)
{
    // Setting the same value again is not a change, so it does not raise the count.
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    ++m_ownChanges;
}

void CContentsDocument::SetExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    ++m_ownChanges;
}

void CContentsDocument::Zoom(int step)
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_document->GetConfig();
    if (!config || step == 0)
        return;
    int zoom = config->GetInt(L"Window Settings", L"ContentsFontZoom", 1);
    // Only the sign of step matters: from a stored zoom of 1, a step of 3 stores 2 and a step of
    // -3 stores 0.
    config->SetInt(L"Window Settings", L"ContentsFontZoom", zoom + (step > 0 ? 1 : -1));
    ++m_ownChanges;
}

bool CContentsDocument::HasMessage()
{
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    return !list || list->GetCount() == 0;
}

// The order of the tests decides: a search still running says so even with results already listed,
// and a stopped one is called stopped whatever it found.
CString CContentsDocument::GetMessageTitle()
{
    boost::shared_ptr<CSessionSearch> search = m_session ? m_session->Current() : nullptr;
    if (!search)
        return L"No search has been made";
    if (!search->HasEnded())
        return L"Searching...";
    if (search->IsCancelled())
        return L"The search was stopped";
    // The summary shows this title over the search's results too.
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    return list && list->GetCount() > 0 ? L"The search is complete" : L"Nothing was found";
}

CString CContentsDocument::GetMessageDetails()
{
    boost::shared_ptr<CSessionSearch> search = m_session ? m_session->Current() : nullptr;
    if (!search)
        return CString();
    CString text;
    search->GetSearchText(&text);
    const boost::shared_ptr<CSearchStatistics>& s = search->Statistics();
    CString details;
    // The error figure adds up seven message kinds. The casts to long long match %lld, since
    // Format cannot check its arguments' types.
    details.Format(L"Search: %s\r\nFolders searched: %lld\r\nFiles searched: %lld\r\nErrors: %d", text.GetString(),
                   static_cast<long long>(search->GetFolderCount()), static_cast<long long>(search->GetFileCount()),
                   s->GetMessages(ISearchStatistics::MESSAGE_ACCESS, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_READ, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_PASSWORD, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_ENCODING, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_SKIPPED, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_OTHER, nullptr) +
                       s->GetMessages(ISearchStatistics::MESSAGE_TIMEOUT, nullptr));
    return details;
}

boost::shared_ptr<ISearchTermMgr> CContentsDocument::GetSearchTermMgr()
{
    boost::shared_ptr<ISearchTermMgr> terms;
    m_document->GetSearchTermMgr(&terms);
    return terms;
}

void CContentsDocument::GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics)
{
    if (!statistics)
        return;
    // Emptied first, so the caller does not keep an earlier search's statistics when there is no
    // current search.
    statistics->reset();
    if (boost::shared_ptr<CSessionSearch> search = m_session ? m_session->Current() : nullptr)
        *statistics = search->Statistics();
}

void* CContentsDocument::GetStatisticsContext()
{
    boost::shared_ptr<CSessionSearch> search = m_session ? m_session->Current() : nullptr;
    // The address is that of the ISessionSearch base, so a receiver must cast the void* back to
    // that type. It carries no ownership and does not keep the search alive.
    return search ? static_cast<INTERNAL_IFC::ISessionSearch*>(search.get()) : nullptr;
}

bool CContentsDocument::IsSummaryAvailable()
{
    boost::shared_ptr<CSessionSearch> search = m_session ? m_session->Current() : nullptr;
    return search && search->HasEnded();
}

boost::shared_ptr<ISearchTermMgr> CPaneApp::GetSearchTermMgr()
{
    boost::shared_ptr<ISearchTermMgr> terms;
    m_document->GetSearchTermMgr(&terms);
    return terms;
}

void CPaneApp::GetItemSource(boost::shared_ptr<IFileListDocument>* source)
{
    if (source)
        *source = m_document;
}

} // namespace HOST
