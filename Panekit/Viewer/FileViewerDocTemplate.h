#pragma once
// The viewer's single-document template: opens a viewer document in a frame of its own under a given parent,
// with the host's viewer application handed to every document it makes.
#include "CustomDocTemplate.h"
#include "FileViewerApp.h"

class CFileViewerDocTemplate : public CCustomDocTemplate {
public:
    CFileViewerDocTemplate(CRuntimeClass* document, CRuntimeClass* frame, CRuntimeClass* view);
    ~CFileViewerDocTemplate() override;

    // Opens a new document with its frame as a child of parent; the shown frame, or null.
    CFrameWnd* CreateDocViewFrame(CWnd* parent, IFileViewerApp* application, int makeVisible);
    CDocument* CreateNewDocument() override;

    IFileViewerApp* GetApplication() const { return m_application; }

protected:
    // Not owned.
    IFileViewerApp* m_application;
};
