// The contents view printed onto a memory DC standing for a printer and onto the test printer, and shown in
// the print preview of a view that has no frame around it.
#include "ContentsFixture.h"
#include <afxpriv.h>
#include <algorithm>
#include <set>
#include "AppMessages.h"
#include "TestPrinter.h"

using namespace ContentsTest;

namespace {

// A memory DC that says it prints.
class CPrinterDC : public CDC {
public:
    CPrinterDC() { m_bPrinting = TRUE; }
};

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The glyphs that move the pen down (the line feeds, one a line). A page puts wrappers of its own around the
// glyphs drawn against their group, so only these are compared.
std::vector<INTERNAL_IFC::IGlyph*> Feeds(const std::vector<INTERNAL_IFC::IGlyph*>& glyphs)
{
    std::vector<INTERNAL_IFC::IGlyph*> out;
    for (INTERNAL_IFC::IGlyph* g : glyphs) {
        CMeasurement h;
        if (g->ContributesTo(GLYPH_AXIS_Y) && g->GetHeight(h).m_value > 0)
            out.push_back(g);
    }
    return out;
}

// The glyphs of a page composition after its positioner.
std::vector<INTERNAL_IFC::IGlyph*> PageGlyphs(const boost::shared_ptr<INTERNAL_IFC::IComposition>& page)
{
    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> glyphs;
    if (page)
        page->GetGlyphs(glyphs);
    std::vector<INTERNAL_IFC::IGlyph*> out;
    for (size_t i = 1; i < glyphs.size(); ++i)
        out.push_back(glyphs[i].get());
    return out;
}

} // namespace

// Pages of a small printable area: counted, each page drawn with its footer centred under it, no line lost.
TEST_F(ContentsFixture, PrintingToAMemoryDcCountsThePagesAndLosesNoLine)
{
    MakeView(true);
    m_view->SendMessage(WM_APP_EXPAND_ALL, 0, 0);
    const int width = 420, height = 320;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP page = TestSupport::CreateTopDownDib(screen, width, height, &bits);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, page);
    CPrinterDC dc;
    dc.Attach(memory);
    CPrintInfo info;
    info.SetMinPage(1);
    m_view->OnBeginPrinting(&dc, &info);
    const RECT rect = m_view->GetPrintRect();
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    EXPECT_EQ(dpi / 2, rect.left);
    EXPECT_EQ(width - dpi / 2, rect.right);
    const int pages = m_view->GetPageCount();
    std::vector<INTERNAL_IFC::IGlyph*> printed;
    EXPECT_GT(pages, 1) << "the lines take more than one small page";
    EXPECT_EQ(static_cast<UINT>(pages), info.GetMaxPage());
    for (int n = 1; n <= pages; ++n) {
        RECT all = {0, 0, width, height};
        ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        info.m_nCurPage = static_cast<UINT>(n);
        const int saved = dc.SaveDC();
        m_view->OnPrepareDC(&dc, &info);
        m_view->OnPrint(&dc, &info);
        dc.RestoreDC(saved);
        const std::vector<INTERNAL_IFC::IGlyph*> glyphs = Feeds(PageGlyphs(m_view->GetPageComposition()));
        EXPECT_FALSE(glyphs.empty()) << "page " << n;
        printed.insert(printed.end(), glyphs.begin(), glyphs.end());
        const TestSupport::Image image = TestSupport::CaptureDc(memory, all);
        if (n == 1)
            TestSupport::SavePng(image, TestSupport::PngPath(L"contents_print_page1.png"));
        // The footer: the ink below the printable area, centred on the page.
        int left = width, right = -1;
        for (int y = rect.bottom + 1; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!TestSupport::ColorNear(image.At(x, y), RGB(255, 255, 255), 40)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "page " << n << " has a footer";
        EXPECT_NEAR((left + right) / 2.0, (rect.left + rect.right) / 2.0, 3.0) << "page " << n;
        // Text on the page itself.
        bool ink = false;
        for (int y = rect.top; y < rect.bottom && !ink; ++y)
            for (int x = 0; x < width && !ink; ++x)
                ink = !TestSupport::ColorNear(image.At(x, y), RGB(255, 255, 255), 40);
        EXPECT_TRUE(ink) << "page " << n;
    }
    // Page after page, every line of the laid-out items once, in order: no line lost, none printed twice.
    std::vector<INTERNAL_IFC::IGlyph*> all;
    for (size_t i = 0; i < m_view->GetPrintGlyphs().GetCount(); ++i)
        all.push_back(m_view->GetPrintGlyphs().GetGlyph(i).get());
    all = Feeds(all);
    EXPECT_GT(all.size(), 10u);
    EXPECT_EQ(all, printed);
    // A page past the end prints the first.
    info.m_nCurPage = static_cast<UINT>(pages + 2);
    m_view->OnPrint(&dc, &info);
    m_view->OnEndPrinting(&dc, &info);
    EXPECT_TRUE(m_view->PrintFileGraphics().empty()) << "the job's trees go at its end";
    dc.Detach();
    info.m_pPD->m_pd.hDC = nullptr;
    ::SelectObject(memory, old);
    ::DeleteObject(page);
    ::DeleteDC(memory);
}

// File Print on the test printer: the print dialog's Print sends every page to the printer.
TEST_F(ContentsFixture, PrintingOnTheTestPrinterSendsEveryPage)
{
    DocviewTest::TestPrinter printer;
    ASSERT_EQ("", printer.Error());
    MakeView(true);
    TestSupport::ModalDriver driver;
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    m_view->SendMessage(WM_APP_PRINT, 0, 0);
    EXPECT_EQ(1u, driver.HandledCount());
    std::string job;
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        job = printer.ReadOutput();
        return job.find("%%EOF") != std::string::npos;
    }));
    EXPECT_GE(m_view->GetPageCount(), 1);
    EXPECT_EQ(static_cast<size_t>(m_view->GetPageCount()), CountOf(job, "\n%%Page: "));
}

// The view lives in a plain window: its preview opens in a frame of its own with the view's pages, and
// closing it gives everything back.
TEST_F(ContentsFixture, PrintPreviewOfTheViewShowsItsPages)
{
    DocviewTest::TestPrinter printer;
    ASSERT_EQ("", printer.Error());
    MakeView(true);
    ASSERT_EQ(nullptr, m_view->GetParentFrame());
    EXPECT_EQ(1, m_view->SendMessage(WM_APP_PRINT_PREVIEW, 0, 0));
    CPreviewView* preview = nullptr;
    HWND frame = nullptr;
    TestSupport::PumpUntil(
        [&]() {
            for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                if (auto* p = DYNAMIC_DOWNCAST(CPreviewView,
                                               CWnd::FromHandlePermanent(::GetDlgItem(h, AFX_IDW_PANE_FIRST)))) {
                    preview = p;
                    frame = h;
                }
            return preview != nullptr;
        },
        3000);
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(m_parent->GetSafeHwnd(), ::GetWindow(frame, GW_OWNER));
    preview->UpdateWindow();
    EXPECT_EQ(static_cast<UINT>(m_view->GetPageCount()), preview->GetPageCount());
    HBITMAP shot = preview->RenderPage(1, CSize(425, 550));
    ASSERT_NE(nullptr, shot);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, shot);
    RECT all = {0, 0, 425, 550};
    const TestSupport::Image image = TestSupport::CaptureDc(memory, all);
    TestSupport::SavePng(image, TestSupport::PngPath(L"contents_preview_page1.png"));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(shot);
    int inkRows = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!TestSupport::ColorNear(image.At(x, y), RGB(255, 255, 255), 60)) {
                ++inkRows;
                break;
            }
    EXPECT_GT(inkRows, 20) << "the page holds the lines";
    ::SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_TRUE(::IsWindow(m_view->GetSafeHwnd()));
}
