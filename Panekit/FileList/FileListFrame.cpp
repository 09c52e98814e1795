#include "FileListFrame.h"

IMPLEMENT_DYNCREATE(CFileListFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CFileListFrame, CFrameWnd)
    ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

CFileListFrame::CFileListFrame()
{
}

CFileListFrame::~CFileListFrame()
{
}

void CFileListFrame::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    // The valid rectangles stay as Windows proposed them (the old client area is kept where it still fits).
    Default();
}
