#pragma once
// The file viewer as one child window for the host's frame: the find bar above, and below it the hit
// location strip beside the text view, all views of one viewer document. The host's messages become
// document and view actions.
#include <afxwin.h>
#include <afxdocview.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>

class CFileViewerDoc;
class CFileViewerFind;
class CFileViewerView;
class CStaticSplitter;
class CSplitterSizeWnd;

class CFileViewerCtrl : public CBCGPWnd {
    DECLARE_DYNCREATE(CFileViewerCtrl)

public:
    CFileViewerCtrl();
    ~CFileViewerCtrl() override;
    // Controls in being, for leak checks.
    static long LiveCount();

    // Builds the splitters and the panes over context's document; FALSE (reported in a message box) when a
    // step fails. The panes made so far stay.
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);
    virtual void OnCreateClientDone() {}
    // Makes the find bar row exactly as high as the find bar's form; the argument is not used.
    virtual void FitFindBarRow(int unused);

    // Set by the creator before OnCreateClient; not owned (MFC deletes a document with its last view).
    CFileViewerDoc* m_document = nullptr;

    CFileViewerFind* GetFindBar() const;
    CFileViewerView* GetTextView() const;
    CWnd* GetLocationView() const;
    CStaticSplitter* GetMainSplitter() const { return m_mainSplitter.get(); }
    CSplitterSizeWnd* GetSubSplitter() const { return m_subSplitter.get(); }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg LRESULT OnReloadItem(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnGoToLine(WPARAM, LPARAM);
    afx_msg LRESULT OnPaneActivate(WPARAM, LPARAM);
    afx_msg LRESULT OnWordWrapChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnSettingsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnSaveViewerState(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnUpdateDisabled(CCmdUI* cmdUI);
    afx_msg void OnUpdateFileOpen(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void Reload(bool force);
    // The application's wrap, or the shown item's notice flag.
    bool EffectiveWrap();
    void ShowFirstHit();

    boost::shared_ptr<CStaticSplitter> m_mainSplitter;
    boost::shared_ptr<CSplitterSizeWnd> m_subSplitter;
};
