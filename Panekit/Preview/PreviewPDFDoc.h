#pragma once
// The document of the PDF preview: the PDF of the current result opened as a Folio document, with the
// result's own hits (primary) and the find bar's hits (secondary) placed on its pages through the result's
// meta data. Towards the viewer's find bar and hit location strip it is a line-based viewer document, each page
// counting as 50 lines; towards Folio it delivers each page's highlight rectangles. UI thread only.
#include <afxwin.h>
#include <afxdocview.h>
#include <memory>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "FileViewerDocIfc.h"
#include "FolioHighlight.h"
#include "PreviewController.h"
#include "VNCriticalSection.h"

class CFileViewerSearchMgr;
class CPreviewPDFController;
class CPreviewPDFHits;
class CPreviewPDFView;

namespace Folio {
class FolioDocument;
class FolioDocumentPane;
} // namespace Folio

namespace INTERNAL_IFC {
// Marks a document the viewer's find bar works on; nothing asks for it.
class IFileViewerFindDoc {
public:
    virtual ~IFileViewerFindDoc() {}
};
} // namespace INTERNAL_IFC

class CPreviewPDFDoc : public CDocument,
                       public INTERNAL_IFC::IFileViewerDoc,
                       public INTERNAL_IFC::IFileViewerFindDoc,
                       public Folio::IHighlightDocument {
    DECLARE_DYNCREATE(CPreviewPDFDoc)

private:
    // Taken while the search hit list is replaced.
    CVNCriticalSection m_lock;

public:
    CPreviewPDFDoc();
    ~CPreviewPDFDoc() override;
    // Documents in being, for leak checks.
    static long LiveCount();

    // Set by the controller right after construction; not owned.
    CPreviewPDFController* m_controller = nullptr;
    INTERNAL_IFC::IPreviewHost* m_host = nullptr;

    // Opens path as the document's PDF for item, with the item's hit source. A file the engine cannot open
    // answers its failure and leaves no PDF, item or hits behind (the views drop their pages).
    HRESULT OpenPdfDocument(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path,
                            const boost::shared_ptr<ITextLineList>& hitSource);
    void LoadLineColors();
    // Attaches the hit positions of a new hit source (nothing when it is the held one).
    void SetResultItem(const boost::shared_ptr<ITextLineList>& hitSource);
    void RerunLastSearch();

    // Hit lines (one-based, 50 to a page) of kind 3 (the item's own) or 4 (the find bar's); 1 both merged,
    // 2 whichever are shown.
    boost::shared_ptr<ITextLineList> GetHitList(int kind);
    boost::shared_ptr<std::vector<int>> GetHitLines(int kind);
    // The front of GetHitLines(kind), 0 when there is none, without building every page's lines: the first
    // page that has any gives it.
    int GetFirstHitLine(int kind);
    boost::shared_ptr<std::vector<int>> BuildHitLines(int kind, boost::shared_ptr<std::vector<int>>& cache);
    int GetShownHitKind();
    void SetSearchHitList(const boost::shared_ptr<ITextLineList>& hits);
    void RefreshHighlights(bool primary, bool secondary);
    // Sends WM_APP_SETTINGS_CHANGED with flags to every view.
    void NotifyViews(WPARAM flags);

    // Folio::IHighlightDocument; called with the Folio mutex held.
    long GetHighlights(int page, int kind, Folio::HighlightList* out) override;

    std::shared_ptr<Folio::FolioDocument> GetPdfDocument() const { return m_pdf; }
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() const { return m_resultItem; }
    boost::shared_ptr<ITextLineList> GetHitSource() const { return m_hitSource; }
    CPreviewPDFHits* GetHitPositions() const { return m_hitPositions; }
    // The PDF view and its pane through the controller; null when missing.
    CPreviewPDFView* GetPDFView() const;
    Folio::FolioDocumentPane* GetPane() const;

    // IFileViewerDoc
    COLORREF GetBackColor() override;
    COLORREF GetTextColor() override;
    COLORREF GetOriginalLineColor() override { return m_originalLineColor; }
    COLORREF GetSecondaryLineColor() override { return m_secondaryLineColor; }
    int GetLineCount() override;
    int GetFirstVisibleLine() override { return 0; }
    int GetDisplayLineCount() override { return GetLineCount(); }
    int64_t GetDocumentHeight() override;
    void ScrollToEnd() override;
    void GetLineRect(int line, RECT* rect) override;
    void GetVisibleRect(RECT* rect) override;
    void ScrollToY(int64_t y) override;
    void GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* lines) override;
    void GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* lines) override;
    bool ArePrimaryHitsShown() override { return m_primaryShown; }
    bool AreSecondaryHitsShown() override { return m_secondaryShown; }
    int Zoom(int step) override;
    HRESULT LoadFileForSearch(boost::shared_ptr<IFileViewerItem>* item) override;
    void GetCurrentItem(boost::shared_ptr<IFileViewerItem>* item) override;
    void GetCurrentResultItem(ItemPtr* item) override { *item = m_resultItem; }
    void GetPreviousResultItem(ItemPtr* item) override { item->reset(); }
    void GetNextResultItem(ItemPtr* item) override { item->reset(); }
    HRESULT OpenResultItem(const ItemPtr&) override { return E_NOTIMPL; }
    IFileListDocument* GetFileListDocument() override;
    IFileListContainer* GetFileListContainer() override;
    INTERNAL_IFC::IFileViewerSearchMgr* GetSearchMgr() override;
    void ApplySearchResult(int searchId) override;
    void SetSecondaryLineColor(COLORREF color) override;
    void SetOriginalLineColor(COLORREF color) override;
    void ShowPrimaryHits(bool show) override;
    void ShowSecondaryHits(bool show) override;
    void GoToHit(bool activate) override;
    int GetPrimaryHitCount() override;
    int GetSecondaryHitCount() override;
    void ReloadItem(bool force) override;
    BOOL ExecuteCommand(UINT id) override;
    bool CanChangeFile() override { return false; }
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) override;
    void GetSearchHistory(boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>* history) override;
    void NotifyApp(int code) override;
    void GetConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config) override;

protected:
    afx_msg void OnNextHit();
    afx_msg void OnPreviousHit();
    afx_msg BOOL OnZoom(UINT id);
    afx_msg void OnUpdateZoom(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void GoToAdjacentHit(bool forward);
    // The list's lines grouped by the page their text begins on; empty when the page table cannot tell.
    std::vector<boost::shared_ptr<ITextLineList>> LinesByPage(const boost::shared_ptr<ITextLineList>& list, int pages);
    // A page's height in points; 0 beyond the document. The PDF is open.
    double PageHeight(int page) const;
    // The hit lines of a page's lines read straight from its block, added to out; false (nothing added) where
    // the block is not in the form the search writes.
    bool AppendPageRowLines(int page, const boost::shared_ptr<ITextLineList>& lines, std::vector<int>& out);
    void DropHitLines();

    CPreviewPDFHits* m_hitPositions = nullptr;
    COLORREF m_originalLineColor = 0;
    COLORREF m_secondaryLineColor = 0;
    bool m_primaryShown = true;
    bool m_secondaryShown = true;
    std::shared_ptr<Folio::FolioDocument> m_pdf;
    boost::shared_ptr<std::vector<int>> m_primaryHitLines;
    boost::shared_ptr<std::vector<int>> m_secondaryHitLines;
    boost::shared_ptr<std::vector<int>> m_mergedHitLines;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_resultItem;
    boost::shared_ptr<ITextLineList> m_hitSource;
    boost::shared_ptr<CFileViewerSearchMgr> m_searchMgr;
    boost::shared_ptr<ITextLineList> m_searchHits;
    // The PDF's text as the find bar searches it, read at the first search of the shown file.
    boost::shared_ptr<IFileViewerItem> m_searchItem;
    CString m_path;
};
