#pragma once
// The contents view in the main window: the selected results' matching lines with their surrounding lines,
// shown beside the result list in place of the viewer (View > Contents view), following the list's selection,
// with its zoom, print preview and print commands and its context menu.
#include <afxwin.h>
#include <functional>
#include <memory>
#include "PaneDocuments.h"

namespace HOST {

// The contents view's document in the main window: the results selected in the list.
class CSelectionContentsDocument : public CContentsDocument {
public:
    CSelectionContentsDocument(const boost::shared_ptr<CHostDocument>& document, CSearchSession* session);

    int GetChangeCount() override;
    // One selected result is read line by line; several are read item by item.
    bool IsLineView() override;
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_host->GetSelectedResultList(); }
    bool IsResultListReady() override { return m_host->GetSelectedResultList() != nullptr; }
    bool HasMessage() override;
    CString GetMessageTitle() override;
    // Hits in their search term's colours (as the keyword colour button lists them), bold unless the
    // viewer's highlight settings say otherwise.
    void GetViewOptions(CContentsViewOptions* options) override;

private:
    boost::shared_ptr<CHostDocument> m_host;
};

// The pane's window: the splitter's second pane while the contents view is shown. It holds the view, takes
// the view's messages for the host (open a line, the context menu) and routes the menu commands to it.
class CContentsPane : public CWnd {
public:
    // Menu commands of the main window.
    static const UINT kShowCommand = 40040;
    static const UINT kZoomInCommand = 40041;
    static const UINT kZoomOutCommand = 40042;
    static const UINT kPrintPreviewCommand = 40043;
    static const UINT kPrintCommand = 40044;
    static const UINT kExpandAllCommand = 40170;
    static const UINT kCollapseAllCommand = 40171;

    CContentsPane(const boost::shared_ptr<CHostDocument>& document, CSearchSession* session);
    ~CContentsPane() override;

    // Adds the pane's items to the main window's View and File menus.
    static void AppendMenuItems(HMENU view, HMENU file);

    // Every shown result's lines around its hits shown or hidden; results shown later open the same way, and
    // each result keeps its state when it is shown again.
    void SetAllExpanded(bool expanded);

    // Made hidden under the splitter; the viewer stays its pane until Show(true).
    BOOL CreatePane(CWnd* splitter);
    // Swaps the contents view in place of the viewer (or back) in the splitter's second column.
    void Show(bool shown, CWnd* viewer);
    bool IsShown() const { return m_shown; }
    // The list's selection changed: the view shows the selected results.
    void SelectionChanged();
    // The results were replaced or removed.
    void ResultsChanged();
    CView* View() const { return m_view; }
    // The user opened a line (double click, Enter through accessibility): the host shows it in the viewer.
    std::function<void(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, int lineNumber)> onOpenLine;
    CSelectionContentsDocument* Document() const { return m_contents.get(); }
    // The status text of the last command that could not run (no printer); empty otherwise.
    const CString& LastNotice() const { return m_notice; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnOpenLine(WPARAM, LPARAM);
    afx_msg LRESULT OnContentsContextMenu(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void PrintPreview();

    std::unique_ptr<CSelectionContentsDocument> m_contents;
    CView* m_view = nullptr;
    CWnd* m_viewer = nullptr;
    bool m_shown = false;
    CString m_notice;
};

} // namespace HOST
