#pragma once
// The summary pane: the contents viewer of the results, or the summary page of the search composed over the
// HTML view when the host says a summary is wanted. It recomposes the page when the statistics, the
// settings or the zoom change and hands the page's link clicks to its parent. UI thread only.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include "BCGPDialog.h"
#include "BaseHtmlView.h"
#include "ContentView.h"
#include "PaintboxSummary.h"
#include "SearchStatistics.h"

class CSummaryCtrl;

// The summary page's document: routes its zoom commands to the control and swallows the file commands.
class CSummaryCtrlDoc : public CDocument {
    DECLARE_DYNCREATE(CSummaryCtrlDoc)
public:
    CSummaryCtrlDoc() = default;
    CSummaryCtrl* m_control = nullptr;

protected:
    afx_msg void OnZoom(UINT id);
    afx_msg void OnFileCommand() {}
    DECLARE_MESSAGE_MAP()
};

class CSummaryReportView : public CBaseHtmlView {
    DECLARE_DYNCREATE(CSummaryReportView)
public:
    CSummaryReportView() = default;

    void OnNavigateComplete2(LPCTSTR strURL) override;
    void OnLinkClicked(const CString& id) override;
    // The browser's optical zoom in percent; 100 when it cannot be read.
    int GetOpticalZoom();
    void SetOpticalZoom(int percent);

    bool m_zoomKnown = false;
    int m_baseZoom = 100;
};

class CSummaryCtrl : public CBCGPWnd {
    DECLARE_DYNAMIC(CSummaryCtrl)
public:
    CSummaryCtrl() = default;
    ~CSummaryCtrl() override;

    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context, IContentViewDocument* contents,
                        ISearchStatsDocument* statistics);

    void ShowView(CWnd* child);
    void Refresh();
    HRESULT EnsureSummaryView();
    HRESULT ComposeSummary(CString& html);
    void BackToContents();
    void OnZoom(UINT id);

    CWnd* GetActiveChild() const { return m_active; }
    CView* GetContentsViewer() const { return m_contents; }
    CSummaryReportView* GetSummaryPage() const { return m_summary; }
    bool IsSummaryMode() const { return m_summaryMode; }

protected:
    afx_msg LRESULT OnProgress(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsReset(WPARAM, LPARAM);
    afx_msg LRESULT OnRefreshMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnLoadContent(WPARAM, LPARAM);
    afx_msg LRESULT OnLinkClick(WPARAM, LPARAM);
    afx_msg void OnZoomCommand(UINT id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnDestroy();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CSummaryReportView* m_summary = nullptr;
    CView* m_contents = nullptr;
    CWnd* m_active = nullptr;
    IContentViewDocument* m_contentsDocument = nullptr;
    ISearchStatsDocument* m_statistics = nullptr;
    CSummaryCtrlDoc* m_summaryDocument = nullptr;
    boost::shared_ptr<INTERNAL_IFC::ISummaryReportComposer> m_composer;
    bool m_summaryMode = false;
    // Grows with every return to the contents viewer: a page load queued before it is stale.
    WPARAM m_loadToken = 0;
};
