// CDocument: the views of one document, its modified flag and its command routing.
#include <afxwin.h>
#include <algorithm>

// Keeps a document's view list, title and path, loads and saves it through Serialize, and can end
// its life with its last view. AddView and RemoveView keep the list and each view's m_pDocument in
// step, then call OnChangedViewList. That refreshes the frame titles, or closes the document when
// the list is empty and m_bAutoDelete is set. Closing can end in delete this, so such a document
// must be allocated with new.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(NULL), m_bModified(FALSE) {}

CDocument::~CDocument() {
    // Views still alive must not reach a deleted document.
    for (CView* pView : m_viewList)
        if (pView->m_pDocument == this) pView->m_pDocument = NULL;
    m_viewList.clear();
    if (m_pDocTemplate != NULL) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL /*bAddToMRU*/) {
    m_strPathName = lpszPathName;
    CString title(lpszPathName);
    // ReverseFind gives -1 when the character is absent, so the larger result is the last
    // separator of either kind. For C:\docs\a.txt it is 7, and the title becomes a.txt.
    int slash = std::max(title.ReverseFind(L'\\'), title.ReverseFind(L'/'));
    SetTitle(slash >= 0 ? (LPCTSTR)title.Mid(slash + 1) : (LPCTSTR)title);
}

// A position is the 1-based index of the view in the list.
POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.empty() ? NULL : (POSITION)(UINT_PTR)1;
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    size_t index = (size_t)(UINT_PTR)rPosition;
    if (index == 0 || index > m_viewList.size()) {
        rPosition = NULL;
        return NULL;
    }
    CView* pView = m_viewList[index - 1];
    // Moves on before returning: with two views, position 1 yields the first view and becomes 2,
    // then position 2 yields the second and becomes NULL. Removing a view during such a walk
    // shifts the later indexes.
    rPosition = index < m_viewList.size() ? (POSITION)(UINT_PTR)(index + 1) : NULL;
    return pView;
}

void CDocument::AddView(CView* pView) {
    if (pView == NULL || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    // Leave the old document first, because its RemoveView sets m_pDocument to NULL and would undo
    // the new link. The old document may delete itself here if this was its last view.
    if (pView->m_pDocument != NULL && pView->m_pDocument != this) pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = NULL;
    OnChangedViewList();   // may delete this document
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Iterate over a copy, so that an OnUpdate that adds or removes views does not invalidate the
    // loop.
    std::vector<CView*> views(m_viewList);
    for (CView* pView : views)
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
}

void CDocument::OnChangedViewList() {
    if (m_bAutoDelete && m_viewList.empty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->GetSafeHwnd() ? pView->GetParentFrame() : NULL;
        // Several views can share one frame, as in a splitter; the list makes sure that its title
        // is refreshed once.
        if (pFrame != NULL && std::find(frames.begin(), frames.end(), pFrame) == frames.end()) {
            frames.push_back(pFrame);
            if (pFrame->GetSafeHwnd()) pFrame->OnUpdateFrameTitle(TRUE);
        }
    }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Reads the document from the file through Serialize; a file that cannot be read is reported to the user.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox(CString(_T("Cannot open the document ")) + lpszPathName + _T("."), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The old contents go after the file has opened, so a failed open leaves the current document
    // as it was.
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        // Drops whatever Serialize had read before it failed, so no half-loaded document remains.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Writes the document to the file through Serialize.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
        AfxMessageBox(CString(_T("Cannot save the document ")) + lpszPathName + _T("."), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Close flushes the archive's buffer and can throw, so it belongs inside the try block.
        ar.Close();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Destroying the frames removes their views; keep this document alive until all are gone.
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag off, the removal of the last view cannot re-enter this method through
    // OnChangedViewList and delete the document in mid-loop.
    m_bAutoDelete = FALSE;
    std::vector<CView*> views(m_viewList);
    // Handles are kept instead of pointers because a frame object deletes itself with its window;
    // IsWindow can then test each one before use.
    std::vector<HWND> frames;
    for (CView* pView : views) {
        CFrameWnd* pFrame = pView->GetSafeHwnd() ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL && std::find(frames.begin(), frames.end(), pFrame->m_hWnd) == frames.end())
            frames.push_back(pFrame->m_hWnd);
    }
    for (HWND hFrame : frames) {
        if (!::IsWindow(hFrame)) continue;
        if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hFrame)))
            PreCloseFrame(pFrame);
        ::DestroyWindow(hFrame);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // Must stay last: no member may be touched after it, and callers must treat the document as
    // gone.
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
    // Another frame still shows the document: closing this one loses nothing.
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->GetSafeHwnd() ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL && pFrame != pFrameArg) return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified() { return TRUE; }

void CDocument::PreCloseFrame(CFrameWnd* /*pFrame*/) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The document's own handlers come first, and its template gets the commands they leave.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
