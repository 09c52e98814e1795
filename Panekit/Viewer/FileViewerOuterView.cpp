/*
 * Creates a viewer control over this view's document at the first update and resizes it with the
 * view. Once the control's window exists, OnCreateClient gets the same context as Create, and the
 * find bar row is fitted after that. If the window cannot be created, the view stays empty and
 * OnSize has nothing to move.
 */
#include "FileViewerOuterView.h"
#include "FileViewerCtrl.h"
#include "FileViewerDoc.h"

IMPLEMENT_DYNCREATE(CFileViewerOuterView, CView)

BEGIN_MESSAGE_MAP(CFileViewerOuterView, CView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CFileViewerOuterView::CFileViewerOuterView() = default;

// The control's window went with the view's; its object would be left behind otherwise.
CFileViewerOuterView::~CFileViewerOuterView()
{
    delete m_viewerCtrl;
}

void CFileViewerOuterView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CFileViewerCtrl* ctrl = new CFileViewerCtrl();
    ctrl->m_document = dynamic_cast<CFileViewerDoc*>(GetDocument());

    CCreateContext context = {};
    context.m_pCurrentDoc = GetDocument();
    CRect client;
    GetClientRect(&client);
    const CRect rect(0, 0, client.Width(), client.Height());
    if (!ctrl->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, this, CONTROL_ID, &context)) {
        delete ctrl;
        return;
    }
    ctrl->OnCreateClient(nullptr, &context);
    ctrl->FitFindBarRow(-1);
    // Stored only when the control is complete, so a size message that arrives during its creation
    // does not reach it.
    m_viewerCtrl = ctrl;
    if (CWnd* frame = GetParent())
        frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
}

void CFileViewerOuterView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_viewerCtrl && ::IsWindow(m_viewerCtrl->GetSafeHwnd()))
        m_viewerCtrl->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
