// Printing and previewing on a real printer DC: Wine's PostScript printer installed by the test, its jobs
// written to a file.
#include "DocviewFixture.h"
#include "MappedView.h"
#include "PrintPageProbe.h"
#include "TestPrinter.h"
#include <winspool.h>

using namespace DocviewTest;
using namespace PreviewMappingCases;

namespace {

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A frame whose view draws in the given mapping and prints on the system's default printer.
struct PrinterFrame {
    explicit PrinterFrame(Mapping mapping) : host((g_mapping = mapping, 640), 520), frame(host.wnd()) {
        if (frame.View()) frame.View()->m_bSystemPrinter = true;
    }
    HostWindow host;
    PreviewFrame frame;
};

// The printer's output once its job is complete (bounded wait).
std::string FinishedJob(TestPrinter& printer) {
    std::string job;
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        job = printer.ReadOutput();
        return job.find("%%EOF") != std::string::npos;
    }));
    return job;
}

}  // namespace

// The print dialog's defaults name the installed printer and give a printer DC of its resolution.
TEST(SystemPrinter, PrintDialogDefaultsGiveThePrintersDc) {
    TestPrinter printer;
    ASSERT_EQ(printer.Error(), "");
    CPrintDialog dlg(FALSE);
    ASSERT_TRUE(dlg.GetDefaults());
    EXPECT_EQ(CStringW(dlg.GetDeviceName()), CStringW(TestPrinter::kName));
    HDC hdc = dlg.CreatePrinterDC();
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(::GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(::GetDeviceCaps(hdc, LOGPIXELSX), 300);
    EXPECT_EQ(AfxGetPrinterPageSize(hdc), CSize(2400, 3000)) << "Letter less its edges, at 300 dpi";
}

// File Print on the default printer: one spooled document of the view's two pages, written to the port's file.
TEST(SystemPrinter, PrintWritesOneDocumentOfThePagesToThePrinter) {
    TestPrinter printer;
    ASSERT_EQ(printer.Error(), "");
    PrinterFrame printing(Mapping::LoEnglish);
    PreviewFrame& frame = printing.frame;
    ASSERT_NE(frame.View(), nullptr);
    ::SendMessage(frame.View()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    std::string job = FinishedJob(printer);
    EXPECT_EQ(job.compare(0, 10, "%!PS-Adobe"), 0) << job.substr(0, 40);
    EXPECT_EQ(CountOf(job, "\n%%Page: "), 2u);
}

// File Print through the print dialog: the user presses Print and the job goes to the chosen printer.
TEST(SystemPrinter, PrintDialogPrintsWhenTheUserPressesPrint) {
    TestPrinter printer;
    ASSERT_EQ(printer.Error(), "");
    PrinterFrame printing(Mapping::Text);
    PreviewFrame& frame = printing.frame;
    ASSERT_NE(frame.View(), nullptr);
    frame.View()->m_bAskUser = true;
    TestSupport::ModalDriver driver;
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    ::SendMessage(frame.View()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_EQ(driver.HandledCount(), 1u);
    std::string job = FinishedJob(printer);
    EXPECT_EQ(CountOf(job, "\n%%Page: "), 2u);
    EXPECT_EQ(frame.View()->m_printOrigins, (std::vector<CPoint>{CPoint(75, 150), CPoint(75, 150)}));
}

// The preview of a view in MM_LOENGLISH on a 300 dpi printer shows the inch at the printer's scale, not the
// screen's: on a page an eighth of the printer's size, the square is 300 / 8 pixels wide.
TEST(SystemPrinter, PreviewShowsTheInchAtThePrintersScale) {
    TestPrinter printer;
    ASSERT_EQ(printer.Error(), "");
    PrinterFrame printing(Mapping::LoEnglish);
    PreviewFrame& frame = printing.frame;
    ASSERT_NE(frame.View(), nullptr);
    CPreviewView* pPreview = frame.OpenPreview();
    ASSERT_NE(pPreview, nullptr);
    HDC hPrinter = pPreview->GetPrintInfo()->m_pPD->m_pd.hDC;
    ASSERT_EQ(::GetDeviceCaps(hPrinter, LOGPIXELSX), 300);
    CRect shown = PrintPageProbe::RenderedInkBounds(pPreview, 1, CSize(300, 375));
    EXPECT_NEAR(shown.Width(), 37.5, 1.5);
    EXPECT_NEAR(shown.Height(), 37.5, 1.5);
    EXPECT_NEAR(shown.left, 75 / 8.0, 1.0) << "a quarter inch in";
    EXPECT_NEAR(shown.top, 150 / 8.0, 1.0) << "half an inch down";
    pPreview->UpdateWindow();
    TestSupport::SavePng(TestSupport::CaptureWindow(frame.Frame()->m_hWnd),
                         TestSupport::PngPath(L"docview_preview_printer.png"));
    frame.ClosePreview(pPreview);
    EXPECT_EQ(frame.Frame()->GetActiveView(), frame.View()) << "Close returns to the view";
}

// Once the test's printer is gone the machine has no default printer again (the no-printer tests rely on it).
TEST(SystemPrinter, RemovingThePrinterLeavesNoDefault) {
    WCHAR before[256];
    DWORD len = 256;
    if (::GetDefaultPrinterW(before, &len)) GTEST_SKIP() << "this machine has a printer of its own";
    {
        TestPrinter printer;
        ASSERT_EQ(printer.Error(), "");
    }
    len = 256;
    EXPECT_FALSE(::GetDefaultPrinterW(before, &len));
}

// Print... on the preview's toolbar closes the preview and prints the view's pages on the printer.
TEST(SystemPrinter, PrintFromThePreviewPrintsThePages) {
    TestPrinter printer;
    ASSERT_EQ(printer.Error(), "");
    PrinterFrame printing(Mapping::HiMetric);
    PreviewFrame& frame = printing.frame;
    ASSERT_NE(frame.View(), nullptr);
    CPreviewView* pPreview = frame.OpenPreview();
    ASSERT_NE(pPreview, nullptr);
    HWND hBar = pPreview->GetToolBar()->m_hWnd;
    ::SendMessage(hBar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_PRINT, BN_CLICKED),
                  (LPARAM)::GetDlgItem(hBar, AFX_ID_PREVIEW_PRINT));
    EXPECT_EQ(frame.Frame()->GetActiveView(), frame.View()) << "the preview has closed";
    std::string job = FinishedJob(printer);
    EXPECT_EQ(CountOf(job, "\n%%Page: "), 2u);
}
