// Document templates: the classes of a document, its frame and its view, and how to open one.
#include <afxwin.h>

// Binds a document class, a frame class and a view class to one resource id and builds the objects
// at run time. CreateNewDocument makes a document and registers it through AddDocument;
// CreateNewFrame then hands that document and the view class to the frame in a create context, so
// the document has to exist first. The single-document template holds one document pointer and
// runs the whole sequence in OpenDocumentFile: document, frame, content, first update. The loops
// that close or save documents reach them only through GetFirstDocPosition and GetNextDoc.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_bAutoDelete(TRUE), m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() {}

// A string already loaded is kept; an empty one, for instance after a failed load, is tried again
// on the next call.
void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// Skips as many newlines as index says and returns the text up to the next newline or the end.
// With "A\nB\n\nD", index 1 gives "B", index 2 meets an empty field and index 5 runs out of
// newlines; both of the latter return FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    for (int i = 0; i < (int)index; ++i) {
        int nl = m_strDocStrings.Find(L'\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    int end = m_strDocStrings.Find(L'\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

// The back pointer is cleared only while it names this template, so a document attached to another
// one keeps its link.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (m_pDocClass == NULL) return NULL;
    CObject* pObject = m_pDocClass->CreateObject();
    CDocument* pDoc = dynamic_cast<CDocument*>(pObject);
    if (pDoc == NULL) {
        // The class made something that is not a document, or nothing at all; deleting NULL does
        // nothing.
        delete pObject;
        return NULL;
    }
    AddDocument(pDoc);
    return pDoc;
}

// The context is a local, so it is valid only while LoadFrame runs. CView::OnCreate reads the
// document from it during that call.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == NULL) return NULL;
    CObject* pObject = m_pFrameClass->CreateObject();
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (pFrame == NULL) {
        delete pObject;
        return NULL;
    }
    // A frame that fails has deleted itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context)) return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// GetNextDoc moves pos on before the document is closed, so the loop does not need the closed
// document to continue.
void CDocTemplate::CloseAllDocuments(BOOL /*bEndSession*/) {
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

// Stops at the first document that refuses; those handled before it are not rolled back. Without
// documents the answer is TRUE.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified()) return FALSE;
    }
    return TRUE;
}

// ---- CSingleDocTemplate ---------------------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document still held goes with its template (its frames close with it), unless its owner
    // deletes it.
    if (m_pOnlyDoc != NULL && m_pOnlyDoc->m_bAutoDelete) m_pOnlyDoc->OnCloseDocument();
    // A document that is still held here would otherwise point to a destroyed template.
    if (m_pOnlyDoc != NULL) m_pOnlyDoc->m_pDocTemplate = NULL;
}

// The position is a mere token, 1 for the held document and NULL for the end, and must not be
// dereferenced.
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc == NULL ? NULL : (POSITION)(UINT_PTR)1;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* pDoc = rPos == (POSITION)(UINT_PTR)1 ? m_pOnlyDoc : NULL;
    rPos = NULL;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

// Emptying the slot lets the next OpenDocumentFile create a new document instead of reusing this
// one.
void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = NULL;
    CDocTemplate::RemoveDocument(pDoc);
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) title = _T("Untitled");
    pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    return OpenDocumentFile(lpszPathName, TRUE, bMakeVisible);
}

// A NULL path asks for a new, untitled document. A NULL result means that saving was refused, or
// that creation or loading failed.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) {
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;
    if (pDocument != NULL) {
        // The one document is reused in the frame that shows it.
        if (!pDocument->SaveModified()) return NULL;
        // A held document without a view leaves pFrame NULL, and a new frame is built for it
        // below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (CView* pView = pDocument->GetNextView(pos)) pFrame = pView->GetParentFrame();
    } else {
        pDocument = CreateNewDocument();
        if (pDocument == NULL) {
            AfxMessageBox(_T("Failed to create empty document."), MB_OK | MB_ICONEXCLAMATION);
            return NULL;
        }
        bCreated = TRUE;
    }

    if (pFrame == NULL) {
        // The document must outlive a frame that fails half way.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        // With the flag off, losing its last view does not delete the document, so the restore
        // after the call and the delete below still have a valid object.
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, NULL);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == NULL) {
            AfxMessageBox(_T("Failed to create empty document."), MB_OK | MB_ICONEXCLAMATION);
            // A reused document stays with the template; only one made in this call is dropped.
            if (bCreated) delete pDocument;
            return NULL;
        }
    }

    if (lpszPathName == NULL) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            if (bCreated) ::DestroyWindow(pFrame->m_hWnd);
            return NULL;
        }
    } else {
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated) ::DestroyWindow(pFrame->m_hWnd);
            return NULL;
        }
        // The path is set only after a successful load, so a file that fails to open does not
        // reach the recent file list from here.
        pDocument->SetPathName(lpszPathName, bAddToMRU);
    }

    // A top-level frame becomes the main window when there is none; a child frame never does.
    CWinThread* pThread = AfxGetThread();
    if (bCreated && pThread != NULL && pThread->m_pMainWnd == NULL &&
        !(::GetWindowLong(pFrame->m_hWnd, GWL_STYLE) & WS_CHILD))
        pThread->m_pMainWnd = pFrame;

    // This comes last so that the first update of the views finds the document already filled.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
