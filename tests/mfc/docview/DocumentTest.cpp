// A document's views: joining at creation, leaving at destruction, updates, and the end of an
// auto-delete document with its last view.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace DocumentTestCases {

// The constructor raises s_alive and the destructor lowers it, so a test can tell that the
// framework deleted a document without touching the dead pointer. All instances share the count,
// so a test that checks it sets it to 0 first.
class CCountedDoc : public CDocument {
    DECLARE_DYNCREATE(CCountedDoc)
public:
    static int s_alive;
    int m_nDeleteContents = 0;
    CCountedDoc() { ++s_alive; }
    ~CCountedDoc() override { --s_alive; }
    void DeleteContents() override { ++m_nDeleteContents; }
};
IMPLEMENT_DYNCREATE(CCountedDoc, CDocument)
int CCountedDoc::s_alive = 0;

// Keeps what the latest OnUpdate was given. The base OnUpdate is not called, so an update only
// changes these fields and does not invalidate the window.
class CHintView : public CView {
    DECLARE_DYNCREATE(CHintView)
public:
    int m_nUpdates = 0;
    LPARAM m_lastHint = 0;
    CView* m_pLastSender = nullptr;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override {
        ++m_nUpdates;
        m_lastHint = lHint;
        m_pLastSender = pSender;
    }
};
IMPLEMENT_DYNCREATE(CHintView, CView)

CHintView* MakeView(CWnd* pParent, CDocument* pDoc, UINT nID) {
    // CView's OnCreate reads the document from this context and adds the view to it, so the view
    // has joined by the time Create returns. The view must come from new, because a CView deletes
    // itself when its window is destroyed; callers end it with DestroyWindow and must not use the
    // pointer afterwards.
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    CHintView* pView = new CHintView;
    // Create sends no WM_INITIALUPDATE, which a frame would send later, so m_nUpdates is still 0
    // when a test begins its own updates.
    EXPECT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pParent, nID, &context));
    return pView;
}

std::vector<CView*> ViewsOf(CDocument* pDoc) {
    std::vector<CView*> views;
    // GetNextView moves pos on and sets it to NULL after the last view, which ends the loop; a
    // document without views gives an empty vector.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) views.push_back(pDoc->GetNextView(pos));
    return views;
}

} // namespace DocumentTestCases
using namespace DocumentTestCases;

TEST(Document, ViewsJoinAtCreationInOrderAndHearUpdatesFromOthers) {
    HostWindow host;
    CCountedDoc* pDoc = new CCountedDoc;
    CHintView* pFirst = MakeView(host.wnd(), pDoc, 1);
    CHintView* pSecond = MakeView(host.wnd(), pDoc, 2);

    EXPECT_EQ(ViewsOf(pDoc), (std::vector<CView*>{pFirst, pSecond}));
    EXPECT_EQ(pFirst->GetDocument(), pDoc);
    EXPECT_EQ(pSecond->GetDocument(), pDoc);

    // The view passed as sender is skipped, as it is taken to show its own change already: pFirst
    // stays at 0 while pSecond goes to 1 with hint 7.
    pDoc->UpdateAllViews(pFirst, 7);
    EXPECT_EQ(pFirst->m_nUpdates, 0);
    EXPECT_EQ(pSecond->m_nUpdates, 1);
    EXPECT_EQ(pSecond->m_lastHint, 7);
    EXPECT_EQ(pSecond->m_pLastSender, pFirst);

    // With no sender nobody is skipped, so the counts go from 0 to 1 and from 1 to 2.
    pDoc->UpdateAllViews(NULL, 9);
    EXPECT_EQ(pFirst->m_nUpdates, 1);
    EXPECT_EQ(pSecond->m_nUpdates, 2);

    // Auto-delete is on by default and would delete the document when pFirst leaves as the last
    // view; the check for an empty list and the delete below would then use freed memory.
    pDoc->m_bAutoDelete = FALSE;
    pSecond->DestroyWindow();
    EXPECT_EQ(ViewsOf(pDoc), (std::vector<CView*>{pFirst}));
    pFirst->DestroyWindow();
    EXPECT_TRUE(ViewsOf(pDoc).empty());
    delete pDoc;
}

TEST(Document, AutoDeleteDocumentEndsWithItsLastView) {
    HostWindow host;
    CCountedDoc::s_alive = 0;
    CCountedDoc* pDoc = new CCountedDoc;
    CHintView* pFirst = MakeView(host.wnd(), pDoc, 1);
    CHintView* pSecond = MakeView(host.wnd(), pDoc, 2);
    // Destroying a view removes it from the document, which deletes itself only once its list is
    // empty: s_alive stays 1 here and falls to 0 after pSecond.
    pFirst->DestroyWindow();
    EXPECT_EQ(CCountedDoc::s_alive, 1) << "one view still shows the document";
    pSecond->DestroyWindow();
    EXPECT_EQ(CCountedDoc::s_alive, 0) << "the last view's removal deletes the document";
}

TEST(Document, DocumentWithoutAutoDeleteOutlivesItsViewsAndViewsOutliveIt) {
    HostWindow host;
    CCountedDoc::s_alive = 0;
    CCountedDoc* pDoc = new CCountedDoc;
    pDoc->m_bAutoDelete = FALSE;
    CHintView* pView = MakeView(host.wnd(), pDoc, 1);
    CHintView* pOther = MakeView(host.wnd(), pDoc, 2);
    pView->DestroyWindow();
    EXPECT_EQ(CCountedDoc::s_alive, 1);
    // The owner deletes the document first: the remaining view no longer points at it.
    delete pDoc;
    // The document's destructor clears the document pointer in each view still joined. Without
    // that, destroying pOther would try to remove it from a deleted document.
    EXPECT_EQ(pOther->GetDocument(), nullptr);
    pOther->DestroyWindow();
}

TEST(Document, NewDocumentClearsContentsAndModifiedFlag) {
    CCountedDoc doc;
    // The document lives on the stack, so the framework must never call delete on it; the other
    // tests with local documents turn auto-delete off for the same reason.
    doc.m_bAutoDelete = FALSE;
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    // OnNewDocument drops the old contents without asking, even though the flag is set; asking is
    // the work of SaveModified. It calls DeleteContents once and then clears the flag.
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nDeleteContents, 1);
    EXPECT_EQ(doc.GetDocTemplate(), nullptr) << "a document used without a template";
}

namespace DocumentTestCases {

// One Serialize serves both directions, chosen by the archive. DeleteContents matters for opening,
// since OnOpenDocument calls it before it loads.
class CNoteDoc : public CDocument {
    DECLARE_DYNCREATE(CNoteDoc)
public:
    CString m_strNote;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_strNote;
        else
            ar >> m_strNote;
    }
    void DeleteContents() override { m_strNote.Empty(); }
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

CString TempPath(LPCTSTR name) {
    WCHAR dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    // GetTempPathW returns the directory with a trailing backslash, so the name can be appended
    // directly.
    return CString(dir) + name;
}

} // namespace DocumentTestCases
using namespace DocumentTestCases;

TEST(Document, SavesAndOpensThroughSerialize) {
    const CString path = TempPath(_T("docview_note.bin"));
    CNoteDoc saved;
    saved.m_bAutoDelete = FALSE;
    saved.m_strNote = _T("a note that survives");
    saved.SetModifiedFlag();
    ASSERT_TRUE(saved.OnSaveDocument(path));
    EXPECT_FALSE(saved.IsModified());

    CNoteDoc opened;
    opened.m_bAutoDelete = FALSE;
    // A different text beforehand shows that the final value was read from the file.
    opened.m_strNote = _T("replaced");
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_EQ(opened.m_strNote, saved.m_strNote);
    ::DeleteFileW(path);
}

TEST(Document, OpeningAMissingFileFailsAndTellsTheUser) {
    CNoteDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_strNote = _T("kept");
    TestSupport::ModalDriver driver;
    // The answer is set up before the call, because the message box is modal and OnOpenDocument
    // returns only after it has closed.
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    EXPECT_FALSE(doc.OnOpenDocument(TempPath(_T("docview_no_such_file.bin"))));
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_NE(driver.Seen()[0].AllText().find(L"docview_no_such_file.bin"), std::wstring::npos);
    // OnOpenDocument opens the file before it calls DeleteContents, so a failed open returns while
    // the old note is still there.
    EXPECT_EQ(doc.m_strNote, CString(_T("kept"))) << "the contents stay when the file cannot be read";
}

namespace DocumentTestCases {

// Records the saves instead of writing a file.
class CSaveDoc : public CDocument {
public:
    std::vector<CString> saves;
    int closes = 0;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override {
        saves.push_back(lpszPathName);
        // Clears the flag as a real save does; the Save command test relies on this.
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    // Only counts. The base version would close the document's frames and could delete the
    // document, which here is a local variable.
    void OnCloseDocument() override { ++closes; }
};

} // namespace DocumentTestCases

// A modified document asks the user before its changes can go: Yes saves to its path, No drops them, Cancel
// keeps the document open; an untitled one asks for a name first.
TEST(Document, SaveModifiedAsksTheUserAndDoesWhatTheAnswerSays) {
    using TestSupport::ModalDriver;
    // saves is the expected number of OnSaveDocument calls; saveAsShown says that a second dialog
    // follows the question.
    struct Case {
        LPCTSTR path;
        int answer;
        BOOL result;
        size_t saves;
        bool saveAsShown;
    };
    const Case cases[] = {
        {_T("C:\\notes\\plan.txt"), IDYES, TRUE, 1, false},
        {_T("C:\\notes\\plan.txt"), IDNO, TRUE, 0, false},
        {_T("C:\\notes\\plan.txt"), IDCANCEL, FALSE, 0, false},
        {_T(""), IDYES, FALSE, 0, true},  // Save As is cancelled: not saved, the document stays
    };
    for (const Case& c : cases) {
        CSaveDoc doc;
        doc.m_bAutoDelete = FALSE;
        // An empty path is never set, so the document stays untitled. Setting a path also makes
        // the file name the title, which gives "plan.txt" in the question.
        if (*c.path) doc.SetPathName(c.path);
        doc.SetModifiedFlag(TRUE);
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(c.answer));
        // For the untitled case the dialogs come in this order: Yes to the question, then Cancel
        // in Save As. That makes two handled dialogs, no save and a FALSE result.
        if (c.saveAsShown) driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        EXPECT_EQ(doc.SaveModified(), c.result) << c.path << " " << c.answer;
        EXPECT_EQ(doc.saves.size(), c.saves) << c.path << " " << c.answer;
        EXPECT_EQ(driver.HandledCount(), c.saveAsShown ? 2u : 1u) << c.path << " " << c.answer;
        ASSERT_FALSE(driver.Seen().empty());
        std::wstring expected = *c.path ? L"Save changes to plan.txt?" : L"Save changes to Untitled?";
        EXPECT_NE(driver.Seen()[0].AllText().find(expected), std::wstring::npos) << driver.Seen()[0].AllText();
        if (c.saves) {
            EXPECT_EQ(doc.saves[0], CString(c.path));
        }
    }
    CSaveDoc clean;
    clean.m_bAutoDelete = FALSE;
    EXPECT_TRUE(clean.SaveModified()) << "an unmodified document asks nothing";
}

// The document handles Save and Close itself: Save writes to its path, Close asks first and closes unless
// the user cancels.
TEST(Document, SaveAndCloseCommandsReachTheDocument) {
    using TestSupport::ModalDriver;
    CSaveDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetPathName(_T("C:\\notes\\plan.txt"));
    doc.SetModifiedFlag(TRUE);
    // OnCmdMsg with CN_COMMAND and no handler info runs the handler at once, with no frame or view
    // needed. Its result says that a handler was found, not what the user chose, so the cancelled
    // Close below returns TRUE as well.
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, NULL, NULL));
    ASSERT_EQ(doc.saves.size(), 1u);
    EXPECT_FALSE(doc.IsModified());

    // The save cleared the flag; without setting it again, Close would not ask.
    doc.SetModifiedFlag(TRUE);
    {
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, NULL, NULL));
        EXPECT_EQ(doc.closes, 0) << "cancelled: the document stays open";
    }
    {
        ModalDriver driver;
        // The flag is still set after the cancelled attempt, so Close asks again. No lets it go on
        // without a save, and closes goes from 0 to 1.
        driver.ExpectDialog(ModalDriver::Press(IDNO));
        EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, NULL, NULL));
        EXPECT_EQ(doc.closes, 1);
    }
}
