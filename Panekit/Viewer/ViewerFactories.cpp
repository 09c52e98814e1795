// The exported factories of the file viewer: the viewer control under a host window, and the viewer in a
// frame of its own.
#include <BCGCBProInc.h>
#include <afxpriv.h>
#include <memory>
#include "FileViewerCtrl.h"
#include "FileViewerDoc.h"
#include "FileViewerDocTemplate.h"
#include "FileViewerFrame.h"
#include "FileViewerOuterView.h"
#include "Panekit.h"

namespace PANEKIT {

CWnd* CreateFileViewerCtrl(CWnd* parent, IFileViewerApp* application, IFileListDocument* listDocument,
                           IFileListContainer* listContainer, bool initialUpdate)
{
    CRect client(0, 0, 0, 0);
    if (parent && parent->GetSafeHwnd())
        parent->GetClientRect(&client);
    std::unique_ptr<CFileViewerDoc> document(new CFileViewerDoc());
    std::unique_ptr<CFileViewerCtrl> control(new CFileViewerCtrl());
    control->m_document = document.get();
    CCreateContext context;
    context.m_pCurrentDoc = document.get();
    const CString windowClass = globalData.RegisterWindowClass(L"FileViewerCtrl");
    if (!control->Create(windowClass, L"FileViewerCtrl", 0x50000001,
                         CRect(0, 0, client.Width() - 1, client.Height() - 1), parent, 1, &context))
        return nullptr;
    // From here the views own the document: MFC deletes it with the last of them.
    CFileViewerDoc* doc = document.release();
    if (!control->OnCreateClient(nullptr, &context)) {
        // Nothing half-made stays: the panes go with the window, the document and the control after them.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        control->DestroyWindow();
        doc->m_bAutoDelete = autoDelete;
        delete doc;
        return nullptr;
    }
    doc->m_app = application;
    doc->m_listDocument = listDocument;
    doc->m_listContainer = listContainer;
    const bool waitsForHost =
        application && listDocument && listContainer && !dynamic_cast<IFileViewerApp2*>(application);
    if (!waitsForHost) {
        doc->LoadColors();
        static_cast<void>(doc->OpenCurrentItem(false));
    }
    control->FitFindBarRow(-1);
    if (initialUpdate) {
        control->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        control->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                              SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return control.release();
}

CWnd* CreateFileViewerCtrl(CWnd* parent, IFileViewerApp* application)
{
    return CreateFileViewerCtrl(parent, application, nullptr, nullptr, false);
}

CFrameWnd* CreateFileViewerFrame(CWnd* parent, IFileViewerApp* application)
{
    // The template lives only while the frame is made: the frame's document leaves it before it goes.
    std::unique_ptr<CFileViewerDocTemplate> docTemplate(new CFileViewerDocTemplate(
        RUNTIME_CLASS(CFileViewerDoc), RUNTIME_CLASS(CFileViewerFrame), RUNTIME_CLASS(CFileViewerOuterView)));
    CFrameWnd* frame = docTemplate->CreateDocViewFrame(parent, application, TRUE);
    if (!frame)
        return nullptr;
    frame->ShowWindow(SW_SHOWNORMAL);
    if (CDocument* document = frame->GetActiveDocument())
        docTemplate->RemoveDocument(document);
    return frame;
}

} // namespace PANEKIT
