#pragma once
// The view of the PDF preview document: a Folio page pane over the document's PDF, rebuilt whenever the
// document says something changed, keeping each result's zoom and scroll position with the result, moving
// between highlights, and answering the line questions of the find bar and the hit location strip.
#include <afxwin.h>
#include <afxdocview.h>
#include <memory>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "UnknownIfc.h"

class CPreviewPDFDoc;

namespace Folio {
class FolioDocument;
class FolioDocumentPane;
struct FolioViewState;
} // namespace Folio

class CPreviewPDFView : public CView {
    DECLARE_DYNCREATE(CPreviewPDFView)

public:
    // An item's zoom and visible area, kept in its property cache.
    class CViewState : public INTERNAL_IFC::IUnknownIfc {
    public:
        std::shared_ptr<Folio::FolioViewState> m_state;
    };
    // The property of a result item that holds its view state.
    static const int kViewStateProperty = 16;

    CPreviewPDFView();
    ~CPreviewPDFView() override;

    CPreviewPDFDoc* GetPDFDocument() const;
    Folio::FolioDocumentPane* GetPane() const { return m_pane; }

    // Shows the document's PDF from its start, in the pane's window when there is one. Throws CCP_Exception
    // 0x8004060D when the document has no open PDF or the window cannot be made.
    void CreateDocumentPane();
    // The document's PDF just opened for an item left at a place of its own: shown in the pane's window at that
    // place now, with drawing held, so that its page is drawn while the rest of the item loads. The next
    // CreateDocumentPane finishes it; EndPlacement lets drawing resume when that does not come.
    void PlaceNextDocument();
    void EndPlacement();
    void DestroyDocumentPane();
    bool SaveViewState();
    bool RestoreViewState();
    // The place the item was left at; null when it has none.
    std::shared_ptr<Folio::FolioViewState> SavedViewState(
        const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) const;
    // True when there is a hit line to go to; its highlight is chosen when the pane next wants it.
    bool GoToFirstHit(int kind, bool focus);
    void GoToAdjacentHit(int kind, bool forward);
    // The page of the next (previous) hit line on a later (earlier) page, round the ends; -1 without hits.
    int FindHitLine(int kind, int page, bool forward);
    // line is zero-based.
    void ScrollToLine(int line);
    void GetLineRect(int line, RECT* rect);
    void UpdatePageLabel();
    void RepaintLocationView();
    // Drops the highlights named in flags (1 primary, 2 secondary) and makes the pane again; throws as
    // CreateDocumentPane does.
    void SettingsChanged(WPARAM flags);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg LRESULT OnPostInit(WPARAM, LPARAM) { return 1; }
    afx_msg LRESULT OnSettingsChanged(WPARAM flags, LPARAM);
    afx_msg LRESULT OnResetHighlights(WPARAM, LPARAM);
    afx_msg LRESULT OnSavePdfViewState(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Where the item keeps its view state; null without an item, a pane or a property cache.
    IItemPropertyCache* ViewStateStore(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) const;
    IItemPropertyCache* ViewStateStore() const { return ViewStateStore(m_item); }
    struct CHeldRedraw;
    // The pane has a window that can take the PDF, which is open.
    bool PaneWindowTakes(const std::shared_ptr<Folio::FolioDocument>& pdf) const;
    // Shows the PDF in the pane's window with drawing held (EndPlacement resumes it), at the item's saved place
    // or, with firstHit, at its first hit when it has none; the page in view is then drawn ahead.
    void PlaceInPaneWindow(CPreviewPDFDoc& doc, const std::shared_ptr<Folio::FolioDocument>& pdf, bool firstHit);
    // The top of a page in the pane's layout; 0 beyond it.
    double PageTop(int page) const;
    // A page's height in points; 0 beyond the document.
    float PageHeight(int page) const;
    int PageCount() const;

    Folio::FolioDocumentPane* m_pane = nullptr;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    // Drawing held by PlaceNextDocument until CreateDocumentPane finishes the placement.
    std::unique_ptr<CHeldRedraw> m_heldPlacement;
};
