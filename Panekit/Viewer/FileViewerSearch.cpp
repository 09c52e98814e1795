/*
 * Runs one text search in two steps that must come in order: Initialize builds the parameters,
 * result manager and searcher, and Search applies the searcher to the item's text and keeps the
 * hits. The outcome of Initialize stays in m_status, which decides whether Search does any work.
 * The searcher is shared with Cancel, so it is copied, set or dropped under m_searcherLock, while
 * long calls run outside the lock.
 */
#include "FileViewerSearch.h"
#include <string>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Seekwell.h"
#include "VNCritSecLock.h"
#include "ViewerMessages.h"

namespace {
// The starting value of m_status, so that Search fails if Initialize has not run.
const HRESULT E_SEARCH_NOT_INITIALIZED = static_cast<HRESULT>(0x8004062A);
const HRESULT E_SEARCH_DATA = static_cast<HRESULT>(0x80040612);
} // namespace

CFileViewerSearch::CFileViewerSearch(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                     const boost::shared_ptr<IFileViewerItem>& item, const CString& searchText,
                                     int flags, COLORREF hitColor, int id, HWND notify)
    : m_id(id),
      m_flags(flags),
      m_notify(notify),
      m_item(item),
      m_searchText(searchText),
      m_config(config),
      m_hitColor(hitColor),
      m_status(E_SEARCH_NOT_INITIALIZED)
{
}

HRESULT CFileViewerSearch::Initialize()
{
    std::wstring report;
    HRESULT hr = S_OK;
    try {
        // -1 stands for flags or an id that were not set.
        if (!m_config || !m_item || m_flags == -1 || m_id == -1)
            ThrowIfFailed(E_SEARCH_DATA, L"Checking search data initialized", __LINE__);
        ThrowIfFailed(SEEKWELL::CreateSearchParms(m_config, 1, &m_parms, false, false), L"Creating search parms",
                      __LINE__);
        m_parms->SetSearchText(m_searchText);
        m_parms->SetFlags(m_flags);
        CString message;
        // A result of 0 means the text is unusable. The message is thrown, caught below and kept
        // for GetErrorText.
        if (m_parms->Validate(&message, 0) == 0) {
            CString text;
            text.Format(PANEKIT::GetLanguageText(380, L"The search text cannot be used: %s"), (LPCTSTR)message);
            ThrowIfFailedWithMessage(E_FAIL, (LPCTSTR)text);
        }
        boost::shared_ptr<INTERNAL_IFC::IResultMgr> resultMgr;
        ThrowIfFailed(SEEKWELL::CreateResultMgr(m_config, &resultMgr), L"Creating result mgr", __LINE__);
        ThrowIfFailed(resultMgr->Initialize(m_parms, true, 0), L"Initializing result mgr", __LINE__);
        boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
        ThrowIfFailed(resultMgr->CreateContentSearcher(&searcher), L"Create content searcher", __LINE__);
        // Members are set only after every step has succeeded, so a failed Initialize leaves no
        // searcher behind.
        m_resultMgr = resultMgr;
        CVNCritSecLock lock(&m_searcherLock);
        m_searcher = searcher;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToString>(&report), L"", hr)
    m_status = hr;
    if (FAILED(hr))
        m_errorText = report.c_str();
    return hr;
}

HRESULT CFileViewerSearch::Search()
{
    HRESULT result = S_OK;
    // The failure is thrown and caught at once to get it logged. This path posts nothing; the
    // caller has to report the end.
    if (FAILED(m_status)) {
        HRESULT hr = S_OK;
        try {
            ThrowIfFailed(m_status, L"Statement prepare", __LINE__);
        }
        STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
        return hr;
    }
    if (m_item) {
        boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
        {
            CVNCritSecLock lock(&m_searcherLock);
            // The local copy keeps the searcher alive during SearchText without holding the lock,
            // so Cancel can reach it meanwhile.
            searcher = m_searcher;
        }
        const CString text = m_item->GetText();
        boost::shared_ptr<ITextLineList> hits;
        if (searcher)
            result = searcher->SearchText(text, &hits);
        m_hits = hits;
        boost::shared_ptr<ISearchTermHighlight> highlight;
        m_parms->GetHighlight(&highlight);
        if (highlight)
            highlight->SetColor(m_hitColor, static_cast<COLORREF>(-1));
        ReleaseSearcher();
        m_resultMgr.reset();
        // With the item gone, a second call searches nothing and leaves the hits as they are.
        m_item.reset();
    }
    bool cancelled = false;
    {
        CVNCritSecLock lock(&m_searcherLock);
        cancelled = m_searcher && m_searcher->IsCancelled();
    }
    if (m_notify && !cancelled)
        PostMessageW(m_notify, WM_APP_VIEWER_SEARCH_DONE, 0, m_id);
    return result;
}

void CFileViewerSearch::ReleaseSearcher()
{
    // Declared before the lock and so destroyed after it: the searcher's own cleanup does not run
    // while the lock is held.
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> released;
    CVNCritSecLock lock(&m_searcherLock);
    released.swap(m_searcher);
}

void CFileViewerSearch::GetHits(boost::shared_ptr<ITextLineList>* hits)
{
    if (hits)
        *hits = m_hits;
}

void CFileViewerSearch::GetSearchText(CString* text)
{
    if (text)
        *text = m_searchText;
}

int CFileViewerSearch::GetFlags()
{
    return m_flags;
}

void CFileViewerSearch::Cancel()
{
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    {
        CVNCritSecLock lock(&m_searcherLock);
        // Works on a copy for the same reason as Search. Before Initialize has set the searcher,
        // or after its release, the call has no effect.
        searcher = m_searcher;
    }
    if (searcher)
        searcher->Cancel(true);
}

void CFileViewerSearch::GetErrorText(CString* text)
{
    if (text)
        *text = m_errorText;
}
