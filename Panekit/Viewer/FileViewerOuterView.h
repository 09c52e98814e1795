#pragma once
// The view of a viewer frame: it only holds a complete viewer control over its own document and keeps it
// filling its client area.
#include <afxwin.h>
#include <afxdocview.h>

class CFileViewerCtrl;

class CFileViewerOuterView : public CView {
    DECLARE_DYNCREATE(CFileViewerOuterView)

public:
    // The id of the control inside the view.
    static const UINT CONTROL_ID = 1;

    CFileViewerOuterView();
    ~CFileViewerOuterView() override;

    // Null until the first update made it; its window goes with the view's, its object with the view.
    CFileViewerCtrl* GetViewerCtrl() const { return m_viewerCtrl; }

protected:
    void OnInitialUpdate() override;
    // The control covers the whole view.
    void OnDraw(CDC*) override {}

    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CFileViewerCtrl* m_viewerCtrl = nullptr;
};
