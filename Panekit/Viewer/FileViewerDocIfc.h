#pragma once
// The line-based document behind the viewer's panes (find bar, hit location strip, text view). The text
// viewer's document and the PDF preview's document both implement it; callers hold it as a plain pointer
// from their view's document and never delete it.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "ContainerItem.h"
#include "FileListDocument.h"
#include "FileViewerApp.h"
#include "LoadComboReg.h"
#include "SearchTerms.h"
#include "FileViewerSearchIfc.h"

namespace INTERNAL_IFC {

class IFileViewerDoc {
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

    virtual ~IFileViewerDoc() {}
    virtual COLORREF GetBackColor() = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual COLORREF GetOriginalLineColor() = 0;
    virtual COLORREF GetSecondaryLineColor() = 0;
    // 0: nothing to show.
    virtual int GetLineCount() = 0;
    virtual int GetFirstVisibleLine() = 0;
    // Lines as displayed, wrapped lines counted by their screen lines.
    virtual int GetDisplayLineCount() = 0;
    // Pixels.
    virtual int64_t GetDocumentHeight() = 0;
    virtual void ScrollToEnd() = 0;
    // Vertical extent of a zero-based line in document pixels; left and right are 0.
    virtual void GetLineRect(int line, RECT* rect) = 0;
    virtual void GetVisibleRect(RECT* rect) = 0;
    virtual void ScrollToY(int64_t y) = 0;
    // One-based line numbers, one per hit line in list order; empty without hits.
    virtual void GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* lines) = 0;
    virtual void GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* lines) = 0;
    virtual bool ArePrimaryHitsShown() = 0;
    virtual bool AreSecondaryHitsShown() = 0;
    // One step in (+1) or out (-1); the new zoom.
    virtual int Zoom(int step) = 0;
    // The item a viewer search reads; a failure aborts the search.
    virtual HRESULT LoadFileForSearch(boost::shared_ptr<IFileViewerItem>* item) = 0;
    virtual void GetCurrentItem(boost::shared_ptr<IFileViewerItem>* item) = 0;
    virtual void GetCurrentResultItem(ItemPtr* item) = 0;
    virtual void GetPreviousResultItem(ItemPtr* item) = 0;
    virtual void GetNextResultItem(ItemPtr* item) = 0;
    // S_OK when the viewer now shows that result; E_NOTIMPL where it cannot change its file.
    virtual HRESULT OpenResultItem(const ItemPtr& item) = 0;
    // Either may be null.
    virtual IFileListDocument* GetFileListDocument() = 0;
    virtual IFileListContainer* GetFileListContainer() = 0;
    // Never null; owned by the document.
    virtual IFileViewerSearchMgr* GetSearchMgr() = 0;
    // The secondary hits become those of the search when its id is still current.
    virtual void ApplySearchResult(int searchId) = 0;
    virtual void SetSecondaryLineColor(COLORREF color) = 0;
    virtual void SetOriginalLineColor(COLORREF color) = 0;
    virtual void ShowPrimaryHits(bool show) = 0;
    virtual void ShowSecondaryHits(bool show) = 0;
    virtual void GoToHit(bool activate) = 0;
    // Hit lines.
    virtual int GetPrimaryHitCount() = 0;
    virtual int GetSecondaryHitCount() = 0;
    virtual void ReloadItem(bool force) = 0;
    // Runs a command through the document's own handlers; TRUE when one took it.
    virtual BOOL ExecuteCommand(UINT id) = 0;
    virtual bool CanChangeFile() = 0;
    virtual void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) = 0;
    virtual void GetSearchHistory(boost::shared_ptr<ILoadComboReg>* history) = 0;
    virtual void NotifyApp(int code) = 0;
    virtual void GetConfigDataMgr(boost::shared_ptr<IConfigDataMgr>* config) = 0;
};

} // namespace INTERNAL_IFC
