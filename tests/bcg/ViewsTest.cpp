// Views of the toolkit: the scroll view's position hook, the themed form view, the themed splitter bars,
// and the print preview on a machine without a printer.
#include <gtest/gtest.h>
#include "BcgTestHost.h"
#include <afxpriv.h>

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

class CHookScrollView : public CBCGPScrollView {
    DECLARE_DYNCREATE(CHookScrollView)
public:
    CHookScrollView() {}
    int m_nHook = 0;
    int m_lastPos = -1;
    BOOL m_lastRedraw = TRUE;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw) override {
        ++m_nHook;
        m_lastPos = nPos;
        m_lastRedraw = bRedraw;
        // As the contents view does: set without redrawing the bar.
        CBCGPScrollView::SetScrollPos(nBar, nPos, FALSE);
        return 0;
    }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CHookScrollView, CBCGPScrollView)

// A view that prints onto a memory DC standing for a printer, and records which DC each page went to.
class CMemoryPrinterView : public CBCGPScrollView {
    DECLARE_DYNCREATE(CMemoryPrinterView)
public:
    HBITMAP m_hPage = nullptr;
    int m_nPrinted = 0;    // pages drawn onto the printer itself
    int m_nPreviewed = 0;  // pages drawn through the preview
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        HDC hScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hScreen);
        m_hPage = ::CreateCompatibleBitmap(hScreen, 400, 500);
        ::ReleaseDC(NULL, hScreen);
        ::SelectObject(hdc, m_hPage);
        pInfo->m_pPD->m_pd.hDC = hdc;
        pInfo->SetMaxPage(2);
        return TRUE;
    }
    void OnPrint(CDC* pDC, CPrintInfo*) override {
        if (pDC->IsKindOf(RUNTIME_CLASS(CPreviewDC))) ++m_nPreviewed; else ++m_nPrinted;
    }
};
IMPLEMENT_DYNCREATE(CMemoryPrinterView, CBCGPScrollView)

class CTestFormView : public CBCGPFormView {
public:
    CTestFormView() : CBCGPFormView(IDD_TEST_FORM) {
        EnableVisualManagerStyle(TRUE);
        m_bControlsVisualManagerStyle = TRUE;
    }
};

namespace {

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    void TearDown() override { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    CBcgTestHost m_host;
};

TEST_F(ViewsTest, ScrollPositionsGoThroughTheHook) {
    CHookScrollView* pView = new CHookScrollView;   // a view deletes itself with its window
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 200, 200), &m_host,
                              AFX_IDW_PANE_FIRST, NULL));
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 3000));
    EXPECT_TRUE(pView->OnScrollBy(CSize(0, 50)));
    EXPECT_EQ(1, pView->m_nHook);
    EXPECT_EQ(50, pView->m_lastPos);
    EXPECT_TRUE(pView->m_lastRedraw) << "the view asks for a redraw; the override decides";
    EXPECT_EQ(50, pView->GetScrollPosition().y);
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(2, pView->m_nHook);
    EXPECT_GT(pView->GetScrollPosition().y, 50);
    EXPECT_TRUE(pView->OnScrollBy(CSize(0, -10), FALSE)) << "it could scroll";
    EXPECT_EQ(2, pView->m_nHook) << "but without bDoScroll no position is set";
    EXPECT_FALSE(pView->OnScrollBy(CSize(0, 0)));
    // a jump to a position goes through the same hook
    pView->ScrollToPosition(CPoint(0, 400));
    EXPECT_EQ(3, pView->m_nHook);
    EXPECT_EQ(400, pView->m_lastPos);
    EXPECT_EQ(400, pView->GetScrollPosition().y);
    pView->DestroyWindow();
}

TEST_F(ViewsTest, FormViewFollowsTheTheme) {
    CTestFormView* pView = new CTestFormView;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 140), &m_host, AFX_IDW_PANE_FIRST, NULL));
    pView->OnInitialUpdate();
    EXPECT_TRUE(pView->IsVisualManagerStyle());
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    TestSupport::PumpFor(100);
    TestSupport::Image img = TestSupport::CaptureWindow(pView->GetSafeHwnd());
    TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_formview_dark.png"));
    EXPECT_TRUE(CBCGPDrawManager::IsDarkColor(img.At(img.width - 4, img.height - 4)));
    pView->DestroyWindow();
}

TEST_F(ViewsTest, SplitterBarsTakeTheThemeColours) {
    CBCGPSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_host, 1, 2));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CHookScrollView), CSize(150, 100), NULL));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CHookScrollView), CSize(150, 100), NULL));
    splitter.SetWindowPos(NULL, 0, 0, 400, 200, SWP_NOZORDER);
    splitter.RecalcLayout();
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    TestSupport::PumpFor(100);
    TestSupport::Image img = TestSupport::CaptureWindow(splitter.GetSafeHwnd());
    TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_splitter_dark.png"));
    CWnd* pLeft = splitter.GetPane(0, 0);
    ASSERT_NE(nullptr, pLeft);
    CRect rc;
    pLeft->GetWindowRect(&rc);
    splitter.ScreenToClient(&rc);
    // Just right of the left pane: the splitter bar.
    EXPECT_TRUE(TestSupport::ColorNear(globalData.clrBarFace, img.At(rc.right + 2, 100), 6));
    splitter.DestroyWindow();
}

// Without a printer there is nothing to preview, in a frame or outside one, and no dialog stops the caller:
// nothing is shown or printed and the view keeps its pane.
TEST_F(ViewsTest, PrintPreviewWithoutAPrinterReturnsWithoutADialog) {
    EXPECT_FALSE(BCGPPrintPreview(NULL));
    if (BCGPIsPrinterAvailable()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    ModalDriver driver;
    CHookScrollView* pView = new CHookScrollView;
    ASSERT_TRUE(
        pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_host, AFX_IDW_PANE_FIRST, NULL));
    EXPECT_FALSE(BCGPPrintPreview((CView*)pView));
    pView->DestroyWindow();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CHookScrollView);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("frame"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_host, NULL, 0,
                               &context));
    CView* pFramed = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(nullptr, pFramed);
    EXPECT_FALSE(BCGPPrintPreview(pFramed));
    EXPECT_EQ(0u, driver.HandledCount() + driver.UnexpectedCount()) << "no dialog was shown";
    EXPECT_EQ(pFramed->m_hWnd, ::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)) << "no preview took the pane";
    pFrame->DestroyWindow();
}

// The toolkit's preview shows the view's pages in the frame and never prints them; Close gives the view back.
TEST_F(ViewsTest, PrintPreviewShowsAPreviewAndNeverPrints) {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMemoryPrinterView);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("frame"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &m_host, NULL, 0,
                               &context));
    auto* pView = DYNAMIC_DOWNCAST(CMemoryPrinterView,
                                   CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(nullptr, pView);
    pFrame->SetActiveView(pView);
    ASSERT_TRUE(BCGPPrintPreview(pView));
    auto* pPreview = DYNAMIC_DOWNCAST(CPreviewView, pFrame->GetActiveView());
    ASSERT_NE(nullptr, pPreview);
    pPreview->UpdateWindow();
    EXPECT_GE(pView->m_nPreviewed, 1);
    EXPECT_EQ(0, pView->m_nPrinted);
    pPreview->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(0, pView->m_nPrinted);
    ::DeleteObject(pView->m_hPage);
    pFrame->DestroyWindow();
}

// A view in a pane of a plain window (no frame around it) is previewed in a frame of the preview's own, over
// its top-level window; closing that frame, as Close does, ends the preview and the frame with it.
TEST_F(ViewsTest, PrintPreviewOfAViewOutsideAFrameOpensItsOwnFrame) {
    for (bool closeByFrame : {false, true}) {
        CMemoryPrinterView* pView = new CMemoryPrinterView;
        ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &m_host, 5, NULL));
        ASSERT_EQ(nullptr, pView->GetParentFrame());
        ASSERT_TRUE(BCGPPrintPreview(pView));
        HWND hFrame = ::GetAncestor(::GetFocus() ? ::GetFocus() : m_host.m_hWnd, GA_ROOT);
        CPreviewView* pPreview = nullptr;
        for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            HWND pane = ::GetDlgItem(h, AFX_IDW_PANE_FIRST);
            if (auto* p = DYNAMIC_DOWNCAST(CPreviewView, CWnd::FromHandlePermanent(pane))) {
                pPreview = p;
                hFrame = h;
            }
        }
        ASSERT_NE(nullptr, pPreview) << "a top-level frame holds the preview";
        EXPECT_EQ(::GetAncestor(m_host.m_hWnd, GA_ROOT), ::GetWindow(hFrame, GW_OWNER));
        pPreview->UpdateWindow();
        EXPECT_GE(pView->m_nPreviewed, 1);
        if (closeByFrame) ::SendMessage(hFrame, WM_CLOSE, 0, 0);
        else pPreview->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
        EXPECT_FALSE(::IsWindow(hFrame)) << "the preview's frame went with it";
        EXPECT_TRUE(::IsWindow(pView->m_hWnd));
        EXPECT_EQ(0, pView->m_nPrinted);
        ::DeleteObject(pView->m_hPage);
        pView->DestroyWindow();
    }
}

} // namespace
