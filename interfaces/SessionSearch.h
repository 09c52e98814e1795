#pragma once
// The host's search session: the searches the user ran, the current one with its state and its results.
// Safe from any thread; a report run reads the current search on its worker thread.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ResultList.h"
#include "Search.h"
#include "SearchStatistics.h"

namespace INTERNAL_IFC {

class ISearchState {
public:
    virtual ~ISearchState() {}
    // True from the start of the search until it has ended.
    virtual bool IsRunning() = 0;
    virtual bool IsCancelled() = 0;
    // S_OK while running and after a complete search; S_FALSE when cancelled; the failure of a failed one.
    virtual HRESULT GetResult() = 0;
    virtual int64_t GetFoundCount() = 0;
    virtual uint64_t GetElapsedMs() = 0;
    // The search has ended having looked at everything.
    virtual bool IsComplete() = 0;
};

class ISearchResults {
public:
    virtual ~ISearchResults() {}
    virtual int GetItemCount() = 0;
    virtual HRESULT GetResultMgr(boost::shared_ptr<IResultMgr>* resultMgr) = 0;
    virtual void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) = 0;
    virtual int64_t GetHitCount() = 0;
    virtual int64_t GetFolderCount() = 0;
    virtual int64_t GetFileCount() = 0;
    // Readable texts of what could not be searched.
    virtual void GetErrors(std::vector<CString>* errors) = 0;
    // Every result in the order found; owned by the results object.
    virtual INTERNAL_RESULT_LIST::IResultList* GetResultList() = 0;
};

class ISessionSearch {
public:
    virtual ~ISessionSearch() {}
    // Unique within the process; the first search gets 1.
    virtual int GetId() = 0;
    virtual void GetSearchText(CString* text) = 0;
    virtual int GetFlags() = 0;
    // From any thread: the search stops soon.
    virtual void Cancel() = 0;
    // Owned by the search; never null.
    virtual ISearchState* GetState() = 0;
    // Left empty when the search has no results object.
    virtual void GetResults(boost::shared_ptr<ISearchResults>* results) = 0;
};

class ISearchSession {
public:
    virtual ~ISearchSession() {}
    virtual bool IsSearchRunning() = 0;
    // Cancels the current search without waiting for it.
    virtual void StopSearch() = 0;
    // The number of searches started in the session.
    virtual int GetSearchCount() = 0;
    // Left empty before the first search.
    virtual void GetCurrentSearch(boost::shared_ptr<ISessionSearch>* search) = 0;
};

} // namespace INTERNAL_IFC

using INTERNAL_IFC::ISearchResults;
using INTERNAL_IFC::ISearchState;
using INTERNAL_IFC::ISessionSearch;
