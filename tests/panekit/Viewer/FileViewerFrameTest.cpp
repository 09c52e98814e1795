// The viewer in a frame of its own: the document template opens a viewer frame whose outer view holds a whole
// viewer control over the same document, fills the view with it when the frame is resized, and drops the
// frame's sunken edge; a document of another class still gets a control, without a document.
#include "ViewerTestFixture.h"
#include <afxpriv.h>
#include <BCGCBProInc.h>
#include "FileViewerCtrl.h"
#include "FileViewerDocTemplate.h"
#include "FileViewerFind.h"
#include "FileViewerFrame.h"
#include "FileViewerOuterView.h"
#include "FileViewerView.h"
#include "TestSupport.h"

using namespace VIEWERTEST;

namespace {

// A document that is not a viewer document.
class CForeignDoc : public CDocument {
    DECLARE_DYNCREATE(CForeignDoc)
};
IMPLEMENT_DYNCREATE(CForeignDoc, CDocument)

class FileViewerFrameTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Search(L"apple");
        Show(L"a.txt");
        m_config->SetInt(L"TextTab Settings", L"OriginalLineColor", RGB(250, 200, 60));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", RGB(90, 170, 250));
        const CString cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_WINDOW + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, L"Viewer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                    640, 420, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The frame, its views and their document go with the host window.
        m_host.DestroyWindow();
        m_template.reset();
        ViewerFixture::TearDown();
    }
    // Opens a frame through the template and takes the document out of it, as the frame factory does.
    CFrameWnd* Open(CRuntimeClass* document)
    {
        m_template.reset(
            new CFileViewerDocTemplate(document, RUNTIME_CLASS(CFileViewerFrame), RUNTIME_CLASS(CFileViewerOuterView)));
        CFrameWnd* frame = m_template->CreateDocViewFrame(&m_host, m_app.get(), TRUE);
        if (frame) {
            POSITION pos = m_template->GetFirstDocPosition();
            if (CDocument* doc = pos ? m_template->GetNextDoc(pos) : nullptr)
                m_template->RemoveDocument(doc);
            // The host places the frame, as it places any child window of its own.
            CRect client;
            m_host.GetClientRect(&client);
            frame->MoveWindow(&client);
        }
        return frame;
    }
    static CFileViewerOuterView* OuterView(CFrameWnd* frame)
    {
        return dynamic_cast<CFileViewerOuterView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    }

    CWnd m_host;
    std::unique_ptr<CFileViewerDocTemplate> m_template;
};

TEST_F(FileViewerFrameTest, OuterViewHoldsAViewerControlOverItsDocument)
{
    CFrameWnd* frame = Open(RUNTIME_CLASS(CFileViewerDoc));
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CFileViewerFrame)));
    CFileViewerOuterView* view = OuterView(frame);
    ASSERT_NE(nullptr, view);
    CFileViewerCtrl* ctrl = view->GetViewerCtrl();
    ASSERT_NE(nullptr, ctrl);
    ASSERT_TRUE(::IsWindow(ctrl->GetSafeHwnd()));
    EXPECT_EQ(view, ctrl->GetParent());
    EXPECT_EQ(int(CFileViewerOuterView::CONTROL_ID), ctrl->GetDlgCtrlID());
    const DWORD style = ctrl->GetStyle();
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN), style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(view->GetDocument(), static_cast<CDocument*>(ctrl->m_document));

    // The control's panes are views of the same document; the text view shows the host's current item.
    ASSERT_NE(nullptr, ctrl->GetFindBar());
    ASSERT_NE(nullptr, ctrl->GetLocationView());
    CFileViewerView* text = ctrl->GetTextView();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(view->GetDocument(), text->GetDocument());
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    TestSupport::PumpFor(50);
    ASSERT_TRUE(text->HasEditor());
    EXPECT_EQ(3, text->SendEditor(SCI_GETLINECOUNT) - 1);

    // No sunken edge around the viewer.
    EXPECT_EQ(0u, DWORD(frame->GetExStyle() & WS_EX_CLIENTEDGE));
    TestSupport::SaveWindowPng(m_host.GetSafeHwnd(), TestSupport::PngPath(L"viewer_frame.png"));
}

TEST_F(FileViewerFrameTest, ResizingTheFrameResizesTheControlToTheView)
{
    CFrameWnd* frame = Open(RUNTIME_CLASS(CFileViewerDoc));
    ASSERT_NE(nullptr, frame);
    CFileViewerOuterView* view = OuterView(frame);
    ASSERT_NE(nullptr, view);
    CFileViewerCtrl* ctrl = view->GetViewerCtrl();
    ASSERT_NE(nullptr, ctrl);
    const CSize sizes[] = {CSize(500, 300), CSize(620, 400), CSize(300, 200)};
    for (const CSize& size : sizes) {
        frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        TestSupport::PumpFor(20);
        CRect client, placed;
        view->GetClientRect(&client);
        ctrl->GetWindowRect(&placed);
        view->ScreenToClient(&placed);
        EXPECT_EQ(CPoint(0, 0), placed.TopLeft()) << size.cx;
        EXPECT_EQ(client.Size(), placed.Size()) << size.cx;
    }
}

TEST_F(FileViewerFrameTest, DocumentOfAnotherClassGetsAControlWithoutDocument)
{
    CFrameWnd* frame = Open(RUNTIME_CLASS(CForeignDoc));
    ASSERT_NE(nullptr, frame);
    CFileViewerOuterView* view = OuterView(frame);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->GetViewerCtrl());
    EXPECT_EQ(nullptr, view->GetViewerCtrl()->m_document);
    EXPECT_TRUE(::IsWindow(view->GetViewerCtrl()->GetSafeHwnd()));
}

} // namespace
