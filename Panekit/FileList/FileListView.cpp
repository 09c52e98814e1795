/*
 * An MFC view that paints nothing itself and leaves its size, close and destroy messages to the
 * default handling.
 */
#include "FileListView.h"

IMPLEMENT_DYNCREATE(CFileListView, CView)

BEGIN_MESSAGE_MAP(CFileListView, CView)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFileListView::CFileListView()
{
}

CFileListView::~CFileListView()
{
}

BOOL CFileListView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the view's own painting off the child windows placed in it.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

void CFileListView::OnDraw(CDC*)
{
}

void CFileListView::OnSize(UINT, int, int)
{
    Default();
}

void CFileListView::OnClose()
{
    Default();
}

void CFileListView::OnDestroy()
{
    CView::OnDestroy();
}
