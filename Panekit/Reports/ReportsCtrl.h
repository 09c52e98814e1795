#pragma once
// The reports viewer window the host places in its frame: the report toolbar along the top and, below it, a
// fixed splitter with the selection form over the container view. It turns the host's messages into the
// reports document's operations and routes the toolbar's commands to the document.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include "ReportViewerApp.h"
#include "SessionSearch.h"

class CReportsDoc;
class CStaticSplitter;
class CReportsContainerView;
class CReportsSelection;

class CReportsCtrlToolbar : public CBCGPToolBar {
    DECLARE_DYNCREATE(CReportsCtrlToolbar)

public:
    ~CReportsCtrlToolbar() override;
    // The toolbar of the viewer at the owner's screen DPI; the owner gets its commands.
    BOOL CreateToolbar(CWnd* owner);
    // The buttons' states are asked of the owner (or the parent without one).
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL AllowShowOnList() const override { return FALSE; }

    // The DPI level (0 to 3), image size and button size for a horizontal DPI.
    static int LevelForDpi(int dpi);
    static int ImageSizeForLevel(int level);
    static SIZE ButtonSizeForImage(int imageSize);

protected:
    DECLARE_MESSAGE_MAP()
};

class CReportsCtrl : public CBCGPWnd {
    DECLARE_DYNCREATE(CReportsCtrl)

public:
    CReportsCtrl();
    ~CReportsCtrl() override;

    // Builds the splitter with its two views and the toolbar; FALSE when a step failed (what was made stays).
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // Set by the factory before the window is made; not owned (it lives as long as its views).
    CReportsDoc* m_document;

    CReportsDoc* GetReportsDocument() const { return m_document; }
    CReportsCtrlToolbar* GetToolbar() const { return m_toolbar.get(); }
    CStaticSplitter* GetSplitter() const { return m_splitter.get(); }
    // The panes; null when they were not made.
    CReportsContainerView* GetContainerView() const;
    CReportsSelection* GetSelectionForm() const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    // The class of the lower pane (tests give one whose window cannot be made).
    virtual CRuntimeClass* ContainerViewClass();

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnResultsUpdated(WPARAM, LPARAM);
    afx_msg LRESULT OnCurrentItemsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnRefreshReport(WPARAM, LPARAM);
    afx_msg LRESULT OnSettingsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnStopReport(WPARAM, LPARAM);
    afx_msg LRESULT OnPrintPreview(WPARAM, LPARAM);
    afx_msg LRESULT OnWordWrapChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsSorted(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Timer 1 on the container view: the report in use starts again a second after the last change.
    void ArmRestartTimer();

    boost::shared_ptr<CStaticSplitter> m_splitter;
    boost::shared_ptr<CReportsCtrlToolbar> m_toolbar;
};

namespace PANEKIT {
// The reports viewer under parent over the host's application and search session (kept alive by the host while
// the control exists); with initialUpdate its views are filled and it is sized to the parent. Null when the
// window cannot be made.
CWnd* CreateReportsCtrl(CWnd* parent, IReportViewerApp* application, INTERNAL_IFC::ISearchSession* session,
                        bool initialUpdate);
// The same over a control object of the caller's (the factory's steps for a derived control); it takes the object.
CWnd* CreateReportsCtrlWith(CReportsCtrl* control, CWnd* parent, IReportViewerApp* application,
                            INTERNAL_IFC::ISearchSession* session, bool initialUpdate);
} // namespace PANEKIT
