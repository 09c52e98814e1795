#include "CustomDocTemplate.h"

CCustomDocTemplate::CCustomDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_parent(nullptr),
      m_frame(nullptr)
{
}

CCustomDocTemplate::~CCustomDocTemplate()
{
}

CFrameWnd* CCustomDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pLastView = nullptr;
    context.m_pCurrentFrame = pOther;

    m_frame = m_pFrameClass ? static_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!m_frame)
        return nullptr;
    // No frame resource (menu, accelerators, icon): the frame lives inside the parent.
    if (!m_frame->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, m_parent, nullptr, 0, &context)) {
        // A frame whose window could not be made has already deleted itself (PostNcDestroy, whether the window
        // was never made or was destroyed during its creation): forget it, delete nothing.
        m_frame = nullptr;
        return nullptr;
    }
    return m_frame;
}

CDocument* CCustomDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    return OpenDocumentFile(lpszPathName, TRUE, bMakeVisible);
}

CDocument* CCustomDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible)
{
    // The held document is never saved on the way, whatever path it came from: an earlier file is neither
    // overwritten nor truncated.
    if (m_pOnlyDoc)
        m_pOnlyDoc->SetModifiedFlag(FALSE);
    m_lastPath = lpszPathName ? lpszPathName : L"";
    return CSingleDocTemplate::OpenDocumentFile(lpszPathName, bAddToMRU, bMakeVisible);
}
