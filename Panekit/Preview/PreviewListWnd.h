#pragma once
// The outer window of the preview pane: the size toolbar along its top and, below it, the preview host view
// (one large preview of the current result, size 4) or the thumbnail list (the selected results as thumbnails,
// sizes 0 to 3). It follows the host's selection through the library's messages, keeps the chosen size in the
// configuration and routes commands and library messages to the child in use. UI thread only.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include <BCGCBProInc.h>
#include "FileListDocument.h"
#include "PreviewViewerApp.h"

class CPreviewHandlerView;
class CPreviewListCtrl;
class CPreviewToolBar;

class CPreviewListWnd : public CBCGPWnd {
    DECLARE_DYNAMIC(CPreviewListWnd)

public:
    static const UINT kControlId = 34004;
    static const UINT kToolBarId = 3506;
    // The steps of Create that can fail, in their order.
    enum CreateStep {
        kStepWindow = 1,
        kStepToolBarWindow,
        kStepToolBarButtons,
        kStepToolBarImages,
        kStepListWindow,
        kStepViewWindow
    };
    // Asked before each step of Create; false makes the step fail. Tests put one in place; the previous is returned.
    typedef bool (*CreateStepCheck)(int step);
    static CreateStepCheck SetCreateStepCheck(CreateStepCheck check);
    // Objects alive, for leak checks.
    static long GetLiveCount();

    explicit CPreviewListWnd(int size = 4);
    ~CPreviewListWnd() override;

    // Builds the window over the parent's client area and its children; FALSE at the first step that fails,
    // leaving what was built to the caller (the factory destroys it).
    BOOL Create(CWnd* parent, IPreviewViewerApp* app, IFileListDocument* document, IFileListContainer* container);

    // Applies a size index: the setting, the size button, and the preview or the thumbnails of the selection.
    void SetPreviewSize(int size, bool force);
    HRESULT ShowCurrentItem();
    HRESULT ShowThumbnails();
    void RecalcLayout(int cx, int cy);

    int GetPreviewSize() const { return m_size; }
    CPreviewListCtrl* GetListCtrl() const { return m_list.get(); }
    CPreviewToolBar* GetToolBar() const { return m_toolbar.get(); }
    CPreviewHandlerView* GetHandlerView() const { return m_view.get(); }
    // The preview host view at size 4, the thumbnail list otherwise; null while it does not exist.
    CWnd* GetActiveChild() const;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

    afx_msg BOOL OnThumbnailSizeCommand(UINT id);
    afx_msg LRESULT OnCurrentItemsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnSettingsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsReset(WPARAM, LPARAM);
    afx_msg LRESULT OnPaneActivate(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> Config() const;
    void RecalcLayout();

    IFileListDocument* m_document = nullptr;
    IFileListContainer* m_container = nullptr;
    IPreviewViewerApp* m_app = nullptr;
    boost::shared_ptr<CPreviewListCtrl> m_list;
    boost::shared_ptr<CPreviewToolBar> m_toolbar;
    boost::shared_ptr<CPreviewHandlerView> m_view;
    int m_size = 4;
    bool m_filling = false;
    // An archive entry's extracted copy lives as long as its tokens: kept while it is shown.
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_itemTokens;
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_thumbnailTokens;
};
