// Views of the toolkit: the scroll view's position hook, the themed form view, the themed splitter bars,
// and the print preview on a machine without a printer.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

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

TEST_F(ViewsTest, PrintPreviewWithoutAPrinterSaysSoAndReturns) {
    CHookScrollView* pView = new CHookScrollView;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_host, AFX_IDW_PANE_FIRST, NULL));
    if (BCGPIsPrinterAvailable()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    ModalDriver driver;
    SeenWindow seen;
    driver.ExpectDialog([&](const SeenWindow& w) {
        seen = w;
        ModalDriver::Press(IDOK)(w);
    });
    EXPECT_FALSE(BCGPPrintPreview((CView*)pView));
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_NE(std::wstring::npos, seen.AllText().find(L"No printer is installed"));
    EXPECT_FALSE(BCGPPrintPreview(NULL));
    pView->DestroyWindow();
}

} // namespace
