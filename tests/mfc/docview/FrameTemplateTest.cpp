// Frames and single-document templates: a child frame with its view and document made inside a given
// parent window, WM_INITIALUPDATE to every view, view activation, layout, and the template's failure path.
#include "DocviewFixture.h"
#include "DocviewResource.h"

using namespace DocviewTest;

namespace FrameTemplateTestCases {

// Counts the living documents, because most tests here let a view, frame or template delete the
// document and can only check the result through s_alive.
class CTrackDoc : public CDocument {
    DECLARE_DYNCREATE(CTrackDoc)
public:
    static int s_alive;
    CTrackDoc() { ++s_alive; }
    ~CTrackDoc() override { --s_alive; }
};
IMPLEMENT_DYNCREATE(CTrackDoc, CDocument)
int CTrackDoc::s_alive = 0;

// Counts initial updates and logs activation changes, then passes both on to CView so that the
// normal behaviour still happens.
class CTrackView : public CView {
    DECLARE_DYNCREATE(CTrackView)
public:
    int m_nInitialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
    void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactive) override {
        // One entry holds the direction, this view, and the views gaining and losing activation,
        // as in "activate 1 new=1 old=0".
        Log().push_back(std::string(bActivate ? "activate " : "deactivate ") + Name(this) + " new=" + Name(pActivate) +
                        " old=" + Name(pDeactive));
        CView::OnActivateView(bActivate, pActivate, pDeactive);
    }
    static std::string Name(CView* pView) {
        if (pView == nullptr) return "none";
        // A splitter numbers its panes from AFX_IDW_PANE_FIRST, so in a single row the left pane
        // is "0" and the right one "1". The view needs a live window for this.
        return std::to_string(::GetDlgCtrlID(pView->m_hWnd) - AFX_IDW_PANE_FIRST);
    }
};
IMPLEMENT_DYNCREATE(CTrackView, CView)

class CPlainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CPlainFrame)
};
IMPLEMENT_DYNCREATE(CPlainFrame, CFrameWnd)

// A frame whose client is a 1 x 2 splitter of two views of the document.
class CSplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    CSplitterWnd m_splitter;
protected:
    // Replaces the single view a frame makes by default. Both panes get the same context, so both
    // views join the same document. The chain stops at the first failure, and FALSE makes the
    // frame's creation fail.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        return m_splitter.CreateStatic(this, 1, 2) &&
               m_splitter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(120, 50), pContext) &&
               m_splitter.CreateView(0, 1, pContext->m_pNewViewClass, CSize(120, 50), pContext);
    }
};
IMPLEMENT_DYNCREATE(CSplitFrame, CFrameWnd)

// A template that makes its frames as children of a parent it keeps, without frame resources.
class CChildFrameTemplate : public CSingleDocTemplate {
public:
    CChildFrameTemplate(CRuntimeClass* pDoc, CRuntimeClass* pFrame, CRuntimeClass* pView)
        : CSingleDocTemplate(0x7FFF, pDoc, pFrame, pView) {}
    // Must be set before OpenDocumentFile, which calls CreateNewFrame. m_pFrame hands the new
    // frame to the test, since OpenDocumentFile returns only the document; it is not cleared when
    // the frame is destroyed later.
    CWnd* m_pParent = nullptr;
    CFrameWnd* m_pFrame = nullptr;

    // Called by OpenDocumentFile once the document exists. It creates the frame directly instead
    // of loading it by resource id, which is why this template opens although its id has no frame
    // resource.
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override {
        CCreateContext context;
        context.m_pNewViewClass = m_pViewClass;
        context.m_pCurrentDoc = pDoc;
        context.m_pNewDocTemplate = this;
        context.m_pCurrentFrame = pOther;
        m_pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
        if (m_pFrame == nullptr) return nullptr;
        // The context reaches the frame's OnCreateClient, which makes the view from it. A frame
        // whose Create fails has already deleted itself, so the pointer is only cleared, not
        // deleted.
        if (!m_pFrame->Create(NULL, _T(""), WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, m_pParent, NULL, 0,
                              &context))
            return m_pFrame = nullptr;
        return m_pFrame;
    }
};

} // namespace FrameTemplateTestCases
using namespace FrameTemplateTestCases;

TEST(FrameTemplate, OpensChildFrameWithViewAndDocumentInsideGivenParent) {
    HostWindow host;
    CTrackDoc::s_alive = 0;
    auto* pTemplate = new CChildFrameTemplate(RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CPlainFrame),
                                              RUNTIME_CLASS(CTrackView));
    pTemplate->m_pParent = host.wnd();
    // NULL asks for a new empty document. The call makes the document, then the frame with its
    // view, and then runs the initial update.
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL, TRUE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CTrackDoc)));
    EXPECT_EQ(pDoc->GetDocTemplate(), pTemplate);

    CFrameWnd* pFrame = pTemplate->m_pFrame;
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(::GetParent(pFrame->m_hWnd), host.hwnd());
    EXPECT_TRUE(::GetWindowLong(pFrame->m_hWnd, GWL_STYLE) & WS_CHILD);

    // The test never activates a view itself: the initial update picks the one with the first pane
    // id when the frame has none active.
    auto* pView = dynamic_cast<CTrackView*>(pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(::GetParent(pView->m_hWnd), pFrame->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(pView->m_hWnd), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    EXPECT_EQ(pView->GetParentFrame(), pFrame);

    // The view fills the frame's client area after every size change.
    ::SetWindowPos(pFrame->m_hWnd, NULL, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    ::GetClientRect(pFrame->m_hWnd, &client);
    EXPECT_EQ(ChildRect(pView->m_hWnd), client);

    // The host keeps the frame and document; the template goes.
    pTemplate->RemoveDocument(pDoc);
    // The document was taken out of the template first, so it survives this with its frame.
    // InitialUpdateReachesEveryViewOfTheFrame shows the other case, where the template still holds
    // the document.
    delete pTemplate;
    EXPECT_EQ(CTrackDoc::s_alive, 1);
    EXPECT_EQ(pDoc->GetDocTemplate(), nullptr);
    pFrame->DestroyWindow();
    EXPECT_EQ(CTrackDoc::s_alive, 0) << "the document goes with the frame's last view";
}

TEST(FrameTemplate, InitialUpdateReachesEveryViewOfTheFrame) {
    HostWindow host;
    auto* pTemplate = new CChildFrameTemplate(RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CSplitFrame),
                                              RUNTIME_CLASS(CTrackView));
    pTemplate->m_pParent = host.wnd();
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL, TRUE);
    ASSERT_NE(pDoc, nullptr);
    auto* pFrame = static_cast<CSplitFrame*>(pTemplate->m_pFrame);
    int nViews = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
        auto* pView = static_cast<CTrackView*>(pDoc->GetNextView(pos));
        EXPECT_EQ(pView->m_nInitialUpdates, 1);
        ++nViews;
    }
    // Makes sure the loop really met both panes; with an empty list the checks inside it would
    // pass unseen.
    EXPECT_EQ(nViews, 2);
    // The first pane becomes the active view.
    EXPECT_EQ(pFrame->GetActiveView(), pFrame->m_splitter.GetPane(0, 0));
    // The handle is kept because the frame object dies with the template, while IsWindow can still
    // be asked about an old handle.
    HWND hFrame = pFrame->m_hWnd;
    delete pTemplate;   // still holding its document: closes it with its frame
    EXPECT_FALSE(::IsWindow(hFrame));
}

TEST(FrameTemplate, SetActiveViewNotifiesOnlyWhenAsked) {
    HostWindow host;
    auto* pTemplate = new CChildFrameTemplate(RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CSplitFrame),
                                              RUNTIME_CLASS(CTrackView));
    pTemplate->m_pParent = host.wnd();
    ASSERT_NE(pTemplate->OpenDocumentFile(NULL, TRUE), nullptr);
    auto* pFrame = static_cast<CSplitFrame*>(pTemplate->m_pFrame);
    auto* pLeft = static_cast<CView*>(pFrame->m_splitter.GetPane(0, 0));
    auto* pRight = static_cast<CView*>(pFrame->m_splitter.GetPane(0, 1));

    // Opening the document has already activated the left view and logged it, so the log is
    // emptied before each step.
    Log().clear();
    pFrame->SetActiveView(pRight);
    // The old view is told first and the new one second, and both get the same pair: the right
    // view comes in and the left one goes out.
    EXPECT_EQ(Log(), (std::vector<std::string>{"deactivate 0 new=1 old=0", "activate 1 new=1 old=0"}));
    EXPECT_EQ(pFrame->GetActiveView(), pRight);

    Log().clear();
    // With FALSE the frame only changes its record of the active view; OnActivateView is not
    // called on either one.
    pFrame->SetActiveView(pLeft, FALSE);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(pFrame->GetActiveView(), pLeft);

    // A click into a pane makes it the active view.
    ::SendMessage(pRight->m_hWnd, WM_MOUSEACTIVATE, (WPARAM)host.hwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // The left view was active before the message, so this is a real change made by the view's own
    // mouse handling.
    EXPECT_EQ(pFrame->GetActiveView(), pRight);
    delete pTemplate;
}

TEST(FrameTemplate, ClosingTheFrameEndsItsDocument) {
    HostWindow host;
    CTrackDoc::s_alive = 0;
    auto* pTemplate = new CChildFrameTemplate(RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CPlainFrame),
                                              RUNTIME_CLASS(CTrackView));
    pTemplate->m_pParent = host.wnd();
    ASSERT_NE(pTemplate->OpenDocumentFile(NULL, TRUE), nullptr);
    // Read before the close, since m_pFrame points to a deleted object afterwards. The document is
    // unmodified, so closing asks nothing.
    HWND hFrame = pTemplate->m_pFrame->m_hWnd;
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(CTrackDoc::s_alive, 0);
    // The document's destructor removes it from its template; otherwise the template would keep a
    // dangling pointer and use it when it is deleted.
    EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr) << "the deleted document left its template";
    delete pTemplate;
}

TEST(FrameTemplate, TopLevelFrameLoadsTitleAndMenuFromItsResource) {
    CTrackDoc::s_alive = 0;
    auto* pTemplate = new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CPlainFrame),
                                             RUNTIME_CLASS(CTrackView));
    // FALSE keeps the new frame hidden. Here the plain template is used, so the frame, its menu
    // and its titles come from IDR_TEST_FRAME.
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL, FALSE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), CString(_T("Report")));
    POSITION pos = pDoc->GetFirstViewPosition();
    // The plain template does not hand out its frame, so the test reaches it through the
    // document's only view.
    CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_NE(::GetMenu(pFrame->m_hWnd), nullptr);
    WCHAR title[100] = L"";
    ::GetWindowText(pFrame->m_hWnd, title, 100);
    // The frame puts the document's title before its own: "Report", then "Docview Test".
    EXPECT_STREQ(title, L"Report - Docview Test");
    EXPECT_FALSE(::IsWindowVisible(pFrame->m_hWnd)) << "opened without making it visible";
    // The template still holds the document, so deleting it closes the document and its hidden
    // frame, which brings s_alive back to 0.
    delete pTemplate;
    EXPECT_EQ(CTrackDoc::s_alive, 0);
}

TEST(FrameTemplate, OpeningFailsWithoutFrameResourceAndLeavesNoDocument) {
    CTrackDoc::s_alive = 0;
    // The same id as in CChildFrameTemplate, but the base CreateNewFrame has to load the frame's
    // resource by it and fails.
    auto* pTemplate = new CSingleDocTemplate(0x7FFF, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CPlainFrame),
                                             RUNTIME_CLASS(CTrackView));
    TestSupport::ModalDriver driver;
    // The failure is reported in a modal message box, so the answer must be waiting before
    // OpenDocumentFile is called.
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL, TRUE), nullptr);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_NE(driver.Seen()[0].AllText().find(L"Failed to create empty document."), std::wstring::npos);
    // The document is made before the frame, so s_alive rose to 1 and the failure path had to
    // delete the document again.
    EXPECT_EQ(CTrackDoc::s_alive, 0);
    delete pTemplate;
}
