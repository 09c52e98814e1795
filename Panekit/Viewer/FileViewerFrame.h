#pragma once
// The frame of a file viewer opened in a window of its own; the frame machinery does all its work.
#include <afxwin.h>
#include <afxdocview.h>

class CFileViewerFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFileViewerFrame)

public:
    CFileViewerFrame();
    ~CFileViewerFrame() override;
};
