// The file list's frame and view under the library's child-frame template: the frame is a child of the
// host's window holding one view that clips its children, and the frame's client area is what Windows
// computes for its style.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "CustomDocTemplate.h"
#include "FileListDoc.h"
#include "FileListFrame.h"
#include "FileListView.h"
#include "TestHost.h"
#include "TestSupport.h"

TEST(FileListFrame, TheTemplateMakesAChildFrameWithItsView)
{
    TestSupport::CTestHostWnd parent(L"File list frame", ::GetSysColorBrush(COLOR_WINDOW));
    auto* docTemplate = new CCustomDocTemplate(0x7FFF, RUNTIME_CLASS(CFileListDoc), RUNTIME_CLASS(CFileListFrame),
                                               RUNTIME_CLASS(CFileListView));
    docTemplate->SetParent(&parent);
    CDocument* document = docTemplate->OpenDocumentFile(nullptr, TRUE);
    ASSERT_NE(nullptr, document);
    EXPECT_TRUE(document->IsKindOf(RUNTIME_CLASS(CFileListDoc)));
    auto* frame = dynamic_cast<CFileListFrame*>(docTemplate->GetFrame());
    ASSERT_NE(nullptr, frame);
    frame->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(parent.GetSafeHwnd(), ::GetParent(frame->GetSafeHwnd()));
    auto* view = dynamic_cast<CFileListView*>(frame->GetActiveView());
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->GetStyle() & WS_CLIPCHILDREN);
    EXPECT_EQ(document, view->GetDocument());

    // The client area is what Windows computes for the frame's style.
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    RECT expected = {0, 0, client.Width(), client.Height()};
    ::AdjustWindowRectEx(&expected, frame->GetStyle(), FALSE, frame->GetExStyle());
    EXPECT_EQ(window.Width(), expected.right - expected.left);
    EXPECT_EQ(window.Height(), expected.bottom - expected.top);

    docTemplate->RemoveDocument(document);
    delete docTemplate;
    frame->DestroyWindow();
}
