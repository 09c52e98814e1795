#pragma once
// A search: its parameters, the result manager that runs it over folders and delivers its results, and
// the content searcher that finds the hits of the parameters in one text.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "LocationList.h"
#include "SearchTerms.h"
#include "TextLines.h"

namespace INTERNAL_IFC {

class IWorkProgress;
class ITreewalkData;

class ISearchParms
{
public:
    virtual ~ISearchParms() {}
    virtual void SetSearchText(const CString& text) = 0;
    // The expression type the text is read with.
    virtual void SetFlags(int flags) = 0;
    // Zero when the parameters cannot be searched with; message then says why, for the user.
    virtual int Validate(CString* message, int reserved) = 0;
    virtual CString GetSearchText() = 0;
    virtual int GetFlags() = 0;
    // The colours of the hits; empty when the parameters have none.
    virtual void GetHighlight(boost::shared_ptr<ISearchTermHighlight>* highlight) = 0;
    virtual void SetCaseSensitive(bool caseSensitive) = 0;
    virtual bool IsCaseSensitive() = 0;
    // As given to the factory.
    virtual int GetSearchType() = 0;
};

// Finds the hits of the parameters in a text. Cancel may come from another thread while SearchText runs.
class IContentSearcher
{
public:
    virtual ~IContentSearcher() {}
    // The lines of the text that hold hits, one-based, with their hits.
    virtual HRESULT SearchText(const CString& text, boost::shared_ptr<ITextLineList>* lines) = 0;
    virtual bool IsCancelled() = 0;
    virtual void Cancel(bool cancel) = 0;
};

// Where a running search delivers its results as it finds them; called on the search's threads.
class IResultSink
{
public:
    virtual ~IResultSink() {}
    virtual void OnResults(const std::vector<boost::shared_ptr<IContainerItem>>& items) = 0;
    // Once, when the search has ended (S_OK, S_FALSE when cancelled, or its failure).
    virtual void OnSearchDone(HRESULT result) = 0;
};

class IResultMgr
{
public:
    virtual ~IResultMgr() {}
    // contents: the text of the parameters is searched in the files' contents, not in their names.
    virtual HRESULT Initialize(const boost::shared_ptr<ISearchParms>& parms, bool contents, int reserved) = 0;
    virtual HRESULT CreateContentSearcher(boost::shared_ptr<IContentSearcher>* searcher) = 0;
    virtual HRESULT GetSearchParms(boost::shared_ptr<ISearchParms>* parms) = 0;
    virtual HRESULT SetLocations(const boost::shared_ptr<ILocationList>& locations) = 0;
    // File name patterns: "*.txt;*.md", a leading "-" leaves a pattern out.
    virtual HRESULT SetNamePatterns(const CString& patterns) = 0;
    // Not owned; must outlive the search.
    virtual void SetResultSink(IResultSink* sink) = 0;
    // Runs the whole search and returns when it has ended; results reach the sink as they are found.
    virtual HRESULT Search(IWorkProgress* progress) = 0;
    // From any thread: the search stops soon and reports what it found.
    virtual void Cancel() = 0;
    virtual bool IsCancelled() = 0;
    virtual void GetResults(std::vector<boost::shared_ptr<IContainerItem>>* items) = 0;
    virtual int64_t GetFileCount() = 0;
    virtual int64_t GetFolderCount() = 0;
    virtual int64_t GetHitCount() = 0;
    virtual int64_t GetBytesSearched() = 0;
    virtual int GetErrorCount() = 0;
    // Readable texts of what could not be searched.
    virtual void GetErrors(std::vector<CString>* errors) = 0;
    virtual void SetSubFolders(bool subFolders) = 0;
    virtual bool GetSubFolders() = 0;
    virtual void SetMaxResults(int64_t maxResults) = 0;
    virtual int64_t GetElapsedMilliseconds() = 0;
    // True from the start of Search until it returns.
    virtual bool IsRunning() = 0;
    // True when the search was cancelled before it had looked at everything.
    virtual bool WasCancelled() = 0;
    virtual HRESULT GetTraverseData(boost::shared_ptr<ITreewalkData>* data) = 0;
};

} // namespace INTERNAL_IFC
