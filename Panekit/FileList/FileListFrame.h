#pragma once
// The frame of the file list's single-document template: a child frame in the host's window.
#include <afxwin.h>

class CFileListFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFileListFrame)

public:
    CFileListFrame();
    ~CFileListFrame() override;

protected:
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    DECLARE_MESSAGE_MAP()
};
