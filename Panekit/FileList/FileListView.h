#pragma once
// The view of the file list's frame. It draws nothing of its own: the host places the list in the frame.
#include <afxwin.h>

class CFileListView : public CView {
    DECLARE_DYNCREATE(CFileListView)

public:
    CFileListView();
    ~CFileListView() override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
