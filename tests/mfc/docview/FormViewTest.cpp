// A form view made from a dialog template by a frame (from its runtime class) and by a splitter;
// its data exchange runs at the initial update.
#include "DocviewFixture.h"
#include "DocviewResource.h"

using namespace DocviewTest;

namespace FormViewTestCases {

// A form with one edit control bound to m_strName. m_nExchanges counts the data exchanges in
// either direction, which shows when the framework runs them.
class CNameForm : public CFormView {
    DECLARE_DYNCREATE(CNameForm)
public:
    CNameForm() : CFormView(IDD_NAME_FORM), m_strName(_T("initial name")) {}
    CString m_strName;
    int m_nExchanges = 0;
    using CScrollView::GetTotalSize;
protected:
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_nExchanges;
        // pDX holds the direction: UpdateData(FALSE) copies the member into the control, and
        // UpdateData(TRUE) copies the control into the member.
        DDX_Text(pDX, IDC_NAME_EDIT, m_strName);
    }
};
IMPLEMENT_DYNCREATE(CNameForm, CFormView)

class CFormDoc : public CDocument {
    DECLARE_DYNCREATE(CFormDoc)
};
IMPLEMENT_DYNCREATE(CFormDoc, CDocument)

class CBlankView : public CView {
    DECLARE_DYNCREATE(CBlankView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CBlankView, CView)

CString EditText(HWND hForm) {
    WCHAR text[100] = L"";
    ::GetDlgItemText(hForm, IDC_NAME_EDIT, text, 100);
    return text;
}

} // namespace FormViewTestCases
using namespace FormViewTestCases;

TEST(FormView, FrameMakesFormFromTemplateAndExchangesDataAtInitialUpdate) {
    HostWindow host;
    CFormDoc* pDoc = new CFormDoc;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = RUNTIME_CLASS(CNameForm);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("form"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), host.wnd(), NULL, 0,
                               &context));
    // The frame gives its view the id AFX_IDW_PANE_FIRST. FromHandlePermanent returns only an
    // object really attached to the window, never a temporary wrapper, so the cast tests the form
    // object itself.
    auto* pForm = dynamic_cast<CNameForm*>(CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->GetDocument(), pDoc);
    ASSERT_NE(::GetDlgItem(pForm->m_hWnd, IDC_NAME_EDIT), nullptr) << "the template's controls are children";
    EXPECT_TRUE(::GetWindowLong(pForm->m_hWnd, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(pForm->m_nExchanges, 0) << "no exchange before the initial update";

    // Sends WM_INITIALUPDATE to the frame's descendants. The form's OnInitialUpdate answers with
    // UpdateData(FALSE), so the count goes from 0 to 1 and the edit control gets the member's
    // text.
    pFrame->InitialUpdateFrame(pDoc, TRUE);
    EXPECT_EQ(pForm->m_nExchanges, 1);
    EXPECT_EQ(EditText(pForm->m_hWnd), CString(_T("initial name")));

    // The scroll size is the template's size in pixels.
    CSize total = pForm->GetTotalSize();
    EXPECT_GT(total.cx, 200);
    EXPECT_GT(total.cy, 40);

    ::SetDlgItemText(pForm->m_hWnd, IDC_NAME_EDIT, L"typed name");
    // Only this call moves the typed text into the member; changing the control alone leaves
    // m_strName as it was.
    EXPECT_TRUE(pForm->UpdateData(TRUE));
    EXPECT_EQ(pForm->m_strName, CString(_T("typed name")));
    // Ends everything: the view goes with the frame, the document with its last view, and the
    // frame object deletes itself. None of the three may be deleted by hand.
    pFrame->DestroyWindow();
}

TEST(FormView, SplitterRowTakesTheFormsTemplateHeight) {
    HostWindow host;
    CFormDoc* pDoc = new CFormDoc;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    // A splitter does not delete itself with its window, so it can be a local variable; its window
    // is destroyed explicitly at the end of the test.
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(host.wnd(), 2, 1));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CNameForm), CSize(50, 50), &context));
    // A static splitter needs a window in every pane before it is laid out, so the second row gets
    // an empty view.
    ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(CBlankView), CSize(50, 50), &context));
    auto* pForm = dynamic_cast<CNameForm*>(splitter.GetPane(0, 0));
    ASSERT_NE(pForm, nullptr);
    const int h = pForm->GetTotalSize().cy;
    // The template height serves as both the ideal and the minimum height. SetRowInfo only stores
    // the values; RecalcLayout applies them to the panes.
    splitter.SetRowInfo(0, h, h);
    ::SetWindowPos(splitter.m_hWnd, NULL, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    splitter.RecalcLayout();
    int cur = 0, min = 0;
    splitter.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, h);
    EXPECT_EQ(ChildRect(pForm->m_hWnd).Height(), h);

    // No CFrameWnd is present to call InitialUpdateFrame, so the test sends the message itself:
    // deep, and only to windows with a permanent object.
    splitter.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    EXPECT_EQ(pForm->m_nExchanges, 1);
    EXPECT_EQ(EditText(pForm->m_hWnd), CString(_T("initial name")));
    splitter.DestroyWindow();
}

namespace FormViewTestCases {

// A form's object is attached before its dialog exists, so the creation messages reach its own map and a derived
// form's OnCreate runs with its document already joined.
class CCreationForm : public CNameForm {
    DECLARE_DYNCREATE(CCreationForm)
public:
    int creates = 0, fonts = 0, inits = 0;
    bool docAtCreate = false;
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // The base call joins the document, so GetDocument is read after it. Returning -1 makes
        // the window creation fail.
        if (CFormView::OnCreate(lpcs) == -1) return -1;
        ++creates;
        docAtCreate = GetDocument() != NULL;
        return 0;
    }
    afx_msg LRESULT OnSetFontMsg(WPARAM, LPARAM) {
        ++fonts;
        // Default passes the current message on with its original parameters, so the dialog still
        // handles it and the arguments can stay unnamed.
        return Default();
    }
    afx_msg LRESULT OnInitDialogMsg(WPARAM, LPARAM) {
        ++inits;
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CCreationForm, CNameForm)
BEGIN_MESSAGE_MAP(CCreationForm, CNameForm)
    ON_WM_CREATE()
    ON_MESSAGE(WM_SETFONT, OnSetFontMsg)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMsg)
END_MESSAGE_MAP()

} // namespace FormViewTestCases

TEST(FormView, CreationMessagesReachTheFormObject) {
    HostWindow host;
    CFormDoc* pDoc = new CFormDoc;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = RUNTIME_CLASS(CCreationForm);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("form"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), host.wnd(), NULL, 0,
                               &context));
    auto* pForm =
        dynamic_cast<CCreationForm*>(CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(pForm, nullptr);
    // Exactly one of each: 0 would mean the message passed before the object was attached, and 2
    // that it was delivered twice.
    EXPECT_EQ(pForm->creates, 1);
    EXPECT_TRUE(pForm->docAtCreate);
    EXPECT_EQ(pForm->fonts, 1);
    EXPECT_EQ(pForm->inits, 1);
    // joined once, not again after creation
    int views = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
        pDoc->GetNextView(pos);
        ++views;
    }
    EXPECT_EQ(views, 1);
    pFrame->DestroyWindow();
}
