// Print preview of views that print in a mapping mode of their own: the preview page shows what the printer
// prints, scaled to the page, whatever mapping mode, extents and origins the view sets.
#include "DocviewFixture.h"
#include "MappedView.h"
#include "PrintPageProbe.h"

using namespace DocviewTest;

namespace PreviewMappingCases {

Mapping g_mapping = Mapping::Text;

IMPLEMENT_DYNCREATE(CMappedView, CView)
BEGIN_MESSAGE_MAP(CMappedView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The square printed on page nPage of the memory "printer", found by its pixels.
CRect PrintedSquare(PreviewFrame& frame, UINT nPage) {
    CMappedView* pView = frame.View();
    pView->PrintRange(nPage, nPage);
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, pView->m_hPage);
    CRect r = PrintPageProbe::InkBounds(hMem, pView->m_sizePage);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return r;
}

class PreviewMapping : public ::testing::TestWithParam<MappingCase> {};

}  // namespace PreviewMappingCases
using namespace PreviewMappingCases;

// The preview page at half size shows the printed square at half its printed place and size, on both pages;
// the printer DC is left as the view found it, so the same page renders the same twice.
TEST_P(PreviewMapping, PreviewPageIsThePrintedPageScaled) {
    g_mapping = GetParam().mapping;
    HostWindow host(640, 520);
    PreviewFrame frame(host.wnd());
    ASSERT_NE(frame.View(), nullptr);

    for (UINT nPage = 1; nPage <= 2; ++nPage) {
        SCOPED_TRACE("page " + std::to_string(nPage));
        CRect printed = PrintedSquare(frame, nPage);
        ASSERT_FALSE(printed.IsRectEmpty()) << "the view prints its square";
        // the test views are right: a square inch at the printer's resolution, a margin off the corner
        HDC hScreen = ::GetDC(NULL);
        const int dpi = ::GetDeviceCaps(hScreen, LOGPIXELSX);
        ::ReleaseDC(NULL, hScreen);
        EXPECT_NEAR(printed.Width(), dpi, 2);
        EXPECT_NEAR(printed.Height(), dpi, 2);
        EXPECT_NEAR(printed.left, dpi / 4, 2);

        CPreviewView* pPreview = frame.OpenPreview();
        ASSERT_NE(pPreview, nullptr);
        HDC hPrinter = pPreview->GetPrintInfo()->m_pPD->m_pd.hDC;
        const CSize half(kPrinterWidth / 2, kPrinterHeight / 2);
        CRect shown = PrintPageProbe::RenderedInkBounds(pPreview, nPage, half);
        EXPECT_NEAR(shown.left, printed.left / 2.0, 1.0);
        EXPECT_NEAR(shown.top, printed.top / 2.0, 1.0);
        EXPECT_NEAR(shown.right, printed.right / 2.0, 1.0);
        EXPECT_NEAR(shown.bottom, printed.bottom / 2.0, 1.0);
        EXPECT_EQ(PrintPageProbe::RenderedInkBounds(pPreview, nPage, half), shown) << "the same page twice";
        EXPECT_EQ(::GetMapMode(hPrinter), MM_TEXT) << "the printer's state is restored";
        POINT org = {1, 1};
        ::GetViewportOrgEx(hPrinter, &org);
        EXPECT_EQ(CPoint(org), CPoint(0, 0));
        frame.ClosePreview(pPreview);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PreviewMapping,
    ::testing::Values(MappingCase{"Text", Mapping::Text}, MappingCase{"LoEnglish", Mapping::LoEnglish},
                      MappingCase{"HiMetric", Mapping::HiMetric}, MappingCase{"Anisotropic", Mapping::Anisotropic},
                      MappingCase{"HugeExtents", Mapping::HugeExtents},
                      MappingCase{"ScrolledViewport", Mapping::ScrolledViewport},
                      MappingCase{"OffsetMargins", Mapping::OffsetMargins},
                      MappingCase{"SavedState", Mapping::SavedState}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// A view that moves the origin relative to where it finds it prints every page of a job at the same place.
TEST(PrintPages, EachPageStartsFromThePrintersStateBeforeTheFirst) {
    g_mapping = Mapping::OffsetMargins;
    HostWindow host(640, 520);
    PreviewFrame frame(host.wnd());
    ASSERT_NE(frame.View(), nullptr);
    frame.View()->PrintRange(1, 2);
    HDC hScreen = ::GetDC(NULL);
    const CPoint margin(::GetDeviceCaps(hScreen, LOGPIXELSX) / 4, ::GetDeviceCaps(hScreen, LOGPIXELSY) / 2);
    ::ReleaseDC(NULL, hScreen);
    EXPECT_EQ(frame.View()->m_printOrigins, (std::vector<CPoint>{margin, margin}));
}

// The preview page of a view in MM_LOENGLISH, saved to be looked at: a red square inch on white paper.
TEST(PreviewMappingPicture, LoEnglishPageSavedAsPng) {
    g_mapping = Mapping::LoEnglish;
    HostWindow host(640, 520);
    PreviewFrame frame(host.wnd());
    CPreviewView* pPreview = frame.OpenPreview();
    ASSERT_NE(pPreview, nullptr);
    pPreview->UpdateWindow();
    TestSupport::Image img = TestSupport::CaptureWindow(frame.Frame()->m_hWnd);
    EXPECT_TRUE(TestSupport::SavePng(img, TestSupport::PngPath(L"docview_preview_loenglish.png")));
    frame.ClosePreview(pPreview);
}
