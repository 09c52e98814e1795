#pragma once
// One search of a viewer's text: made on the UI thread, initialised and run once on a worker (or at once for
// a synchronous search), cancelled from the UI thread.
#include <boost/enable_shared_from_this.hpp>
#include "FileViewerApp.h"
#include "FileListDocument.h"
#include "Search.h"
#include "VNCriticalSection.h"
#include "FileViewerSearchIfc.h"

class CFileViewerSearch : public INTERNAL_IFC::IFileViewerSearch,
                          public INTERNAL_IFC::ISimpleSearch,
                          public boost::enable_shared_from_this<CFileViewerSearch> {
public:
    // notify is null for a synchronous search.
    CFileViewerSearch(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                      const boost::shared_ptr<IFileViewerItem>& item, const CString& searchText, int flags,
                      COLORREF hitColor, int id, HWND notify);

    HRESULT Initialize() override;
    // Searches the item's text once and posts WM_APP_VIEWER_SEARCH_DONE to the notify window.
    HRESULT Search() override;
    void GetHits(boost::shared_ptr<ITextLineList>* hits) override;
    // The text and flags given at construction: they never change, so any thread may ask at any time.
    void GetSearchText(CString* text) override;
    int GetFlags() override;
    int GetId() override { return m_id; }
    void Cancel() override;
    void GetErrorText(CString* text) override;

    HWND GetNotifyWindow() const { return m_notify; }

private:
    void ReleaseSearcher();

    int m_id;
    int m_flags;
    HWND m_notify;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_resultMgr;
    // Taken by Cancel on the UI thread while the worker may be releasing it: both under m_searcherLock.
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> m_searcher;
    boost::shared_ptr<IFileViewerItem> m_item;
    // Written by the worker before it posts; read by the UI thread after the message.
    boost::shared_ptr<ITextLineList> m_hits;
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> m_parms;
    CString m_errorText;
    const CString m_searchText;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    COLORREF m_hitColor;
    HRESULT m_status;
    CVNCriticalSection m_searcherLock;
};
