#pragma once
// A single-document template whose frames are child windows of a given parent. The library's documents have
// nothing to save: opening never asks to save or writes the document that the template already holds.
#include <afxwin.h>
#include <afxdocview.h>

class CCustomDocTemplate : public CSingleDocTemplate {
public:
    CCustomDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CCustomDocTemplate() override;

    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) override;

    void SetParent(CWnd* parent) { m_parent = parent; }
    CFrameWnd* GetFrame() const { return m_frame; }
    const CString& GetLastPath() const { return m_lastPath; }

protected:
    CWnd* m_parent;
    CFrameWnd* m_frame;
    CString m_lastPath;
};
