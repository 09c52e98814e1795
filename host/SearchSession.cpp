#include "SearchSession.h"
#include <algorithm>
#include <mutex>
#include "Seekwell.h"

namespace HOST {

CSearchSession::~CSearchSession()
{
    Stop();
    Wait();
}

bool CSearchSession::Start(const SEEKWELL::SearchOptions& options,
                           const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, std::wstring& error)
{
    Stop();
    Wait();
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> parms;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> search;
    boost::shared_ptr<INTERNAL_IFC::ILocationList> locations;
    if (FAILED(SEEKWELL::CreateSearchParms(config, 0, &parms, false, false)) ||
        FAILED(SEEKWELL::CreateResultMgr(config, &search)) || FAILED(ODDMENTS::CreateLocationList(&locations, false))) {
        error = L"The search could not be prepared.";
        return false;
    }
    parms->SetSearchText(options.text.c_str());
    parms->SetFlags(options.type);
    parms->SetCaseSensitive(!options.ignoreCase);
    CString message;
    if (!parms->Validate(&message, 0)) {
        error = (LPCWSTR)message;
        return false;
    }
    if (FAILED(locations->Parse(options.locations.c_str())) || locations->GetCount() == 0) {
        error = L"No folder to look in is given.";
        return false;
    }
    search->Initialize(parms, true, 0);
    search->SetLocations(locations);
    search->SetNamePatterns(options.names.c_str());
    search->SetResultSink(m_document.get());
    // One term for each searched text, as the expression reads the text.
    std::vector<std::wstring> terms;
    std::wstring why;
    if (auto e = SEEKWELL::CSearchExpression::Compile(options.text, options.type, options.ignoreCase, why))
        for (size_t i = 0; i < e->TermCount(); ++i)
            terms.push_back(e->TermText(i));
    m_document->BeginSearch(search, terms, !options.ignoreCase, options.type);
    m_search = search;
    m_running.store(true);
    m_thread = std::thread([this, search] {
        search->Search(nullptr);
        m_running.store(false);
    });
    return true;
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

SearchTotals CSearchSession::Totals() const
{
    SearchTotals t;
    if (!m_search)
        return t;
    t.found = uint64_t(m_document->GetResultList()->GetCount());
    t.folders = uint64_t(m_search->GetFolderCount());
    t.files = uint64_t(m_search->GetFileCount());
    t.errors = uint64_t(m_search->GetErrorCount());
    t.running = m_running.load();
    t.cancelled = m_search->IsCancelled();
    t.seconds = double(m_search->GetElapsedMilliseconds()) / 1000.0;
    return t;
}

std::vector<std::wstring> CSearchSession::Errors() const
{
    std::vector<std::wstring> texts;
    std::vector<CString> errors;
    if (m_search)
        m_search->GetErrors(&errors);
    for (const CString& e : errors)
        texts.push_back((LPCWSTR)e);
    return texts;
}

bool RunSearchToEnd(const SEEKWELL::SearchOptions& options, std::vector<SEEKWELL::FoundItem>& results,
                    std::wstring& error, std::vector<std::wstring>* errors, uint64_t* errorCount)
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
    if (errors)
        *errors = search.Errors();
    if (errorCount)
        *errorCount = search.Counts().errors.load();
    return true;
}

} // namespace HOST
