// Printing: a two-page job into a memory DC of a chosen page size runs the view's hooks in order and
// draws each page; on a machine without a printer the standard preparation fails.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace PrintTestCases {

const int kPageWidth = 240, kPageHeight = 320;
const COLORREF kPageColors[] = {RGB(0, 0, 0), RGB(220, 40, 40), RGB(40, 160, 60)};

class CPagesView : public CView {
    DECLARE_DYNCREATE(CPagesView)
public:
    HBITMAP m_hPage = nullptr;
    std::vector<COLORREF> m_pageCenters;
    std::vector<CRect> m_drawRects;
    bool m_bUseStandardPreparation = false;
    BOOL m_bPrepared = TRUE;

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        Log().push_back("prepare");
        pInfo->SetMaxPage(2);
        if (m_bUseStandardPreparation) return m_bPrepared = DoPreparePrinting(pInfo);
        // Print into a memory DC holding a page bitmap of our size; the job deletes the DC at its end.
        HDC hScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hScreen);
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
    EXPECT_EQ(Log(), (std::vector<std::string>{"prepare", "begin max=2 printing", "dc 1", "print 1", "dc 2", "print 2",
                                               "end"}));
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
