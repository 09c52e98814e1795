// Printing: a two-page job into a memory DC of a chosen page size runs the view's hooks in order and
// draws each page; on a machine without a printer the standard preparation fails.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace PrintTestCases {

// Sends real print and preview commands to views that stand in for an application's own, with a
// memory DC in place of the printer. OnPreparePrinting makes that DC, selects a page bitmap into
// it and hands it on through m_pPD->m_pd.hDC; the later hooks record what they are given and draw,
// and the tests compare the records afterwards. CPagesView writes its hook calls to the shared
// Log(), which a test clears just before it sends the command, while CThreePageView keeps its own
// list. The page bitmap outlives the job, so the test that ran it deletes it.
const int kPageWidth = 240, kPageHeight = 320;
// Indexed by page number modulo 3: page 1 is red, page 2 green, and page 3 wraps round to index 0,
// black.
const COLORREF kPageColors[] = {RGB(0, 0, 0), RGB(220, 40, 40), RGB(40, 160, 60)};

class CPagesView : public CView {
    DECLARE_DYNCREATE(CPagesView)
public:
    HBITMAP m_hPage = nullptr;
    // Read back from the DC straight after each fill, so a test can check the drawing once the
    // job's DC is gone.
    std::vector<COLORREF> m_pageCenters;
    std::vector<CRect> m_drawRects;
    bool m_bUseStandardPreparation = false;
    // Starts TRUE so that a FALSE after the command shows that DoPreparePrinting ran and failed.
    BOOL m_bPrepared = TRUE;

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        Log().push_back("prepare");
        pInfo->SetMaxPage(2);
        // The result is kept for the test and also returned: FALSE ends the command here, before
        // OnBeginPrinting.
        if (m_bUseStandardPreparation) return m_bPrepared = DoPreparePrinting(pInfo);
        // Print into a memory DC holding a page bitmap of our size; the job deletes the DC at its end.
        HDC hScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hScreen);
        // Made from the screen DC, not from hdc: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with it would lose the page colours.
        m_hPage = ::CreateCompatibleBitmap(hScreen, kPageWidth, kPageHeight);
        ::ReleaseDC(NULL, hScreen);
        ::SelectObject(hdc, m_hPage);
        pInfo->m_pPD->m_pd.hDC = hdc;
        return TRUE;
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        Log().push_back("begin max=" + std::to_string(pInfo->GetMaxPage()) + (pDC->IsPrinting() ? " printing" : ""));
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        // pInfo is null when the view prepares a DC for screen painting; those calls stay out of
        // the log, which would otherwise depend on repaints.
        if (pInfo != nullptr) Log().push_back("dc " + std::to_string(pInfo->m_nCurPage));
        CView::OnPrepareDC(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        Log().push_back("print " + std::to_string(pInfo->m_nCurPage));
        m_drawRects.push_back(pInfo->m_rectDraw);
        HBRUSH hbr = ::CreateSolidBrush(kPageColors[pInfo->m_nCurPage % 3]);
        ::FillRect(pDC->m_hDC, &pInfo->m_rectDraw, hbr);
        ::DeleteObject(hbr);
        m_pageCenters.push_back(::GetPixel(pDC->m_hDC, kPageWidth / 2, kPageHeight / 2));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { Log().push_back("end"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

CPagesView* MakeView(CWnd* pParent) {
    // On the heap because a CView deletes itself when its window is destroyed; DestroyWindow
    // therefore has to be a test's last use of the pointer.
    CPagesView* pView = new CPagesView;
    EXPECT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pParent, 1, NULL));
    return pView;
}

} // namespace PrintTestCases
using namespace PrintTestCases;

TEST(Printing, TwoPagesIntoAMemoryDcCallTheHooksInOrder) {
    HostWindow host;
    CPagesView* pView = MakeView(host.wnd());
    Log().clear();
    ::SendMessage(pView->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    // Prepare, begin and end come once for the job, and each page's DC is prepared just before
    // that page is printed.
    EXPECT_EQ(Log(), (std::vector<std::string>{"prepare", "begin max=2 printing", "dc 1", "print 1", "dc 2", "print 2",
                                               "end"}));
    // A memory DC reports the screen's size as its resolution, so 240 by 320 has to come from the
    // bitmap selected into it.
    EXPECT_EQ(pView->m_drawRects, (std::vector<CRect>{CRect(0, 0, kPageWidth, kPageHeight),
                                                      CRect(0, 0, kPageWidth, kPageHeight)}));
    EXPECT_EQ(pView->m_pageCenters, (std::vector<COLORREF>{kPageColors[1], kPageColors[2]}));
    ::DeleteObject(pView->m_hPage);
    pView->DestroyWindow();
}

TEST(Printing, StandardPreparationFailsWithoutAPrinter) {
    HostWindow host;
    CPagesView* pView = MakeView(host.wnd());
    pView->m_bUseStandardPreparation = true;
    // Set up before the command is sent, since SendMessage does not return until the message box
    // has been dismissed.
    TestSupport::ModalDriver driver;
    // The system tells the user that there is no printer; the user acknowledges it.
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    Log().clear();
    ::SendMessage(pView->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_FALSE(pView->m_bPrepared);
    EXPECT_EQ(Log(), (std::vector<std::string>{"prepare"})) << "nothing is printed";
    EXPECT_EQ(driver.HandledCount(), 1u);
    EXPECT_EQ(driver.UnexpectedCount(), 0u);
    pView->DestroyWindow();
}

namespace PrintTestCases {

// A three-page view printed onto a memory DC that stands for a printer (a 600 x 800 page); each page is a
// coloured block with a black bar whose length tells the page.
class CThreePageView : public CView {
    DECLARE_DYNCREATE(CThreePageView)
public:
    HBITMAP m_hPage = nullptr;
    std::vector<std::string> calls;
    // One entry per OnPrint call: whether the DC it got was a CPreviewDC.
    std::vector<bool> previewDCs;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        calls.push_back(pInfo->m_bPreview ? "prepare preview" : "prepare");
        HDC hScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hScreen);
        m_hPage = ::CreateCompatibleBitmap(hScreen, 600, 800);
        ::ReleaseDC(NULL, hScreen);
        ::SelectObject(hdc, m_hPage);
        pInfo->m_pPD->m_pd.hDC = hdc;
        return TRUE;
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        calls.push_back("begin");
        // The count is known only after OnBeginPrinting, so a preview that read it right after
        // OnPreparePrinting would miss the 3 that the test expects.
        pInfo->SetMaxPage(3);  // the pages are counted here, as a paginating view does
        EXPECT_TRUE(pDC->IsPrinting());
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        calls.push_back("print " + std::to_string(pInfo->m_nCurPage));
        previewDCs.push_back(pDC->IsKindOf(RUNTIME_CLASS(CPreviewDC)) != FALSE);
        // Leaves 50 pixels of white paper on each side of the 600 x 800 page, which the test
        // samples as paper.
        CRect r(50, 50, 550, 750);
        HBRUSH hbr = ::CreateSolidBrush(kPageColors[pInfo->m_nCurPage % 3]);
        ::FillRect(pDC->m_hDC, &r, hbr);
        ::DeleteObject(hbr);
        // The bar grows by 120 for each page: page 1 ends at x = 200, page 2 at 320 and page 3 at
        // 440, still inside the block.
        CRect bar(80, 100, 80 + 120 * (int)pInfo->m_nCurPage, 160);
        ::FillRect(pDC->m_hDC, &bar, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CThreePageView, CView)
BEGIN_MESSAGE_MAP(CThreePageView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class CPreviewDoc : public CDocument {};

} // namespace PrintTestCases

// The preview takes the frame's pane with its toolbar, shows the pages through the preview DC (the view's
// OnPrint, never a printed job), pages forward, and Close gives the frame its view back.
TEST(Printing, PreviewShowsThePagesAndCloseReturnsToTheView) {
    HostWindow host(640, 520);
    CPreviewDoc* pDoc = new CPreviewDoc;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = RUNTIME_CLASS(CThreePageView);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("preview"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 520), host.wnd(), NULL, 0,
                               &context));
    // Runs the view's initial update and makes it the active view, which GetActiveView below
    // depends on.
    pFrame->InitialUpdateFrame(pDoc, TRUE);
    auto* pView = dynamic_cast<CThreePageView*>(pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);

    ::SendMessage(pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    auto* pPreview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView());
    ASSERT_NE(pPreview, nullptr) << "the preview is the frame's active view";
    // The view is hidden, not destroyed, so pView stays valid during the preview and can come back
    // on Close.
    EXPECT_FALSE(::IsWindowVisible(pView->m_hWnd));
    ASSERT_NE(pPreview->GetToolBar(), nullptr);
    EXPECT_NE(::GetDlgItem(pPreview->GetToolBar()->m_hWnd, AFX_ID_PREVIEW_CLOSE), nullptr);
    EXPECT_EQ(pPreview->GetPageCount(), 3u);
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    // Forces the pending paint now, so that the capture shows drawn pages.
    pPreview->UpdateWindow();
    TestSupport::Image img = TestSupport::CaptureWindow(pFrame->m_hWnd);
    TestSupport::SavePng(img, TestSupport::PngPath(L"docview_print_preview.png"));

    // the first page, rendered on its own: its colour block and its one-unit bar
    HBITMAP hbm = pPreview->RenderPage(1, CSize(300, 400));
    ASSERT_NE(hbm, nullptr);
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, hbm);
    // The bitmap is half the page's size, so each sample stands for twice its coordinates: (5, 5)
    // is page point (10, 10), outside the block that begins at 50.
    EXPECT_EQ(::GetPixel(hMem, 5, 5), RGB(255, 255, 255)) << "the paper";
    EXPECT_EQ(::GetPixel(hMem, 150, 300), kPageColors[1]);
    // Page point (140, 130), within the bar's 80 to 200 across and 100 to 160 down.
    EXPECT_EQ(::GetPixel(hMem, 70, 65), RGB(0, 0, 0)) << "page 1's bar";
    // Page point (260, 130) lies past page 1's bar but would be black on page 2, whose bar reaches
    // 320, so it tells the two pages apart.
    EXPECT_EQ(::GetPixel(hMem, 130, 65), kPageColors[1]) << "is one unit long";
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hbm);

    // paging stops at the last page
    for (int i = 0; i < 5; ++i) ::SendMessage(pPreview->GetToolBar()->m_hWnd, WM_COMMAND,
                                              MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                                              (LPARAM)::GetDlgItem(pPreview->GetToolBar()->m_hWnd, AFX_ID_PREVIEW_NEXT));
    // Two of the five commands go from page 1 to page 3. The others still reach the toolbar,
    // because they are sent to it directly and not by clicking the button, and must leave the page
    // as it is.
    EXPECT_EQ(pPreview->GetCurrentPage(), 3u);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPreview->GetToolBar()->m_hWnd, AFX_ID_PREVIEW_NEXT)));
    pPreview->UpdateWindow();

    // Kept in a local because closing destroys the toolbar, and pPreview must not be used after
    // that.
    HWND hBar = pPreview->GetToolBar()->m_hWnd;
    ::SendMessage(hBar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED),
                  (LPARAM)::GetDlgItem(hBar, AFX_ID_PREVIEW_CLOSE));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(pFrame->GetActiveView(), pView) << "Close returns to the view";
    EXPECT_TRUE(::IsWindowVisible(pView->m_hWnd));
    // The frame lays out the child with this ID as its main pane, so the view needs the ID back to
    // be sized with the frame again.
    EXPECT_EQ(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST), pView->m_hWnd);
    // An assertion that stops the test, since front(), back() and calls[1] below need a list that
    // is long enough.
    ASSERT_GE(pView->calls.size(), 3u);
    EXPECT_EQ(pView->calls.front(), "prepare preview");
    EXPECT_EQ(pView->calls[1], "begin");
    EXPECT_EQ(pView->calls.back(), "end");
    for (bool b : pView->previewDCs) EXPECT_TRUE(b) << "every page went to the preview DC";
    ::DeleteObject(pView->m_hPage);
    pFrame->DestroyWindow();
}
