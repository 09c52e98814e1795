/*
 * Gives each new viewer document the host's application, then its colours and current item, before
 * CreateNewDocument returns it.
 */
#include "FileViewerDocTemplate.h"
#include "FileViewerDoc.h"

CFileViewerDocTemplate::CFileViewerDocTemplate(CRuntimeClass* document, CRuntimeClass* frame, CRuntimeClass* view)
    : CCustomDocTemplate(0x7FFF, document, frame, view),
      m_application(nullptr)
{
}

CFileViewerDocTemplate::~CFileViewerDocTemplate()
{
}

CFrameWnd* CFileViewerDocTemplate::CreateDocViewFrame(CWnd* parent, IFileViewerApp* application, int makeVisible)
{
    // Set before OpenDocumentFile, which leads to CreateNewDocument, where it is read. m_frame is
    // cleared so that a frame from an earlier call is not returned.
    m_application = application;
    m_parent = parent;
    m_frame = nullptr;
    if (!OpenDocumentFile(nullptr, makeVisible ? TRUE : FALSE))
        return nullptr;
    if (m_frame)
        m_frame->ShowWindow(SW_SHOWNORMAL);
    return m_frame;
}

CDocument* CFileViewerDocTemplate::CreateNewDocument()
{
    CDocument* document = CCustomDocTemplate::CreateNewDocument();
    auto* viewerDoc = dynamic_cast<CFileViewerDoc*>(document);
    if (m_application && viewerDoc) {
        // Comes first, because LoadColors and OpenCurrentItem both work through m_app.
        viewerDoc->m_app = m_application;
        viewerDoc->m_listDocument = nullptr;
        viewerDoc->m_listContainer = nullptr;
        viewerDoc->LoadColors();
        static_cast<void>(viewerDoc->OpenCurrentItem(false));
    }
    return document;
}
