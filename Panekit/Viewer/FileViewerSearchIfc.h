#pragma once
// A search of the viewer's text and the manager that runs such searches for one viewer document.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "TextLines.h"

namespace INTERNAL_IFC {

class IFileViewerSearch {
public:
    virtual ~IFileViewerSearch() {}
    virtual HRESULT Initialize() = 0;
    virtual HRESULT Search() = 0;
    // A shared copy of the lines found; empty before the search ran.
    virtual void GetHits(boost::shared_ptr<ITextLineList>* hits) = 0;
    virtual void GetSearchText(CString* text) = 0;
    virtual int GetFlags() = 0;
    virtual int GetId() = 0;
    // Safe from another thread while Search runs.
    virtual void Cancel() = 0;
    virtual void GetErrorText(CString* text) = 0;
};

class IFileViewerSearchMgr {
public:
    virtual ~IFileViewerSearchMgr() {}
    virtual int GetCurrentSearchId() = 0;
    virtual HRESULT RepeatLastSearch() = 0;
    // notify receives WM_APP_VIEWER_SEARCH_DONE with the search id when the search has ended.
    virtual HRESULT SearchAsync(const CString& text, int flags, HWND notify) = 0;
    virtual HRESULT SearchSync(const CString& text, int flags, CString* errorText) = 0;
    virtual void CancelAll(bool wait) = 0;
    virtual void FindSearch(boost::shared_ptr<IFileViewerSearch>* search, int id) = 0;
};

// The lines a search found, when it is still the manager's current one: false for a search a later one overtook.
// Empty hits when the search is no longer kept.
inline bool GetCurrentSearchHits(IFileViewerSearchMgr& manager, int searchId, boost::shared_ptr<ITextLineList>* hits)
{
    if (manager.GetCurrentSearchId() != searchId)
        return false;
    boost::shared_ptr<IFileViewerSearch> search;
    manager.FindSearch(&search, searchId);
    hits->reset();
    if (search)
        search->GetHits(hits);
    return true;
}

} // namespace INTERNAL_IFC
