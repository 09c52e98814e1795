/*
 * Registers the frame class so that MFC can create it dynamically.
 */
#include "FileViewerFrame.h"

IMPLEMENT_DYNCREATE(CFileViewerFrame, CFrameWnd)

CFileViewerFrame::CFileViewerFrame() = default;

CFileViewerFrame::~CFileViewerFrame() = default;
