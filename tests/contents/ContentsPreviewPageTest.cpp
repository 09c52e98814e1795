// The print preview's page of the contents view on the 300 dpi test printer, drawn scaled onto the screen:
// every printed line's text shows, each within its own line box, and the footer in the same letters.
#include "ContentsFixture.h"
#include <afxpriv.h>
#include <algorithm>
#include "AppMessages.h"
#include "TestPrinter.h"

using namespace ContentsTest;

namespace {

// Rows of ink between blank rows, in the columns [left, right).
struct Band {
    int top, bottom; // bottom inclusive
};

bool RowHasInk(const TestSupport::Image& image, int y, int left, int right)
{
    for (int x = std::max(0, left); x < std::min(image.width, right); ++x)
        if (!TestSupport::ColorNear(image.At(x, y), RGB(255, 255, 255), 60))
            return true;
    return false;
}

std::vector<Band> InkBands(const TestSupport::Image& image, int top, int bottom, int left, int right)
{
    std::vector<Band> bands;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y) {
        if (!RowHasInk(image, y, left, right))
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1)
            bands.back().bottom = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

// The lines the view shows expanded: each item's header and, for each hit, the lines before it, the hit line
// and the lines after it.
size_t ShownLines(ContentsFixture::ItemGraphics graphics)
{
    size_t lines = 0;
    for (const boost::shared_ptr<CFileGraphic>& graphic : graphics) {
        ++lines;
        for (int k = 0; k < graphic->GetLineGraphicCount(); ++k) {
            CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(k);
            boost::shared_ptr<ITextLineList> before, after;
            group->GetSurrounding()->GetLinesBefore(&before);
            group->GetSurrounding()->GetLinesAfter(&after);
            lines += 1 + static_cast<size_t>(before->GetCount() + after->GetCount());
        }
    }
    return lines;
}

CPreviewView* FindPreview(HWND* frame)
{
    CPreviewView* preview = nullptr;
    TestSupport::PumpUntil(
        [&]() {
            for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                if (auto* p = DYNAMIC_DOWNCAST(CPreviewView,
                                               CWnd::FromHandlePermanent(::GetDlgItem(h, AFX_IDW_PANE_FIRST)))) {
                    preview = p;
                    *frame = h;
                }
            return preview != nullptr;
        },
        3000);
    return preview;
}

} // namespace

// The page at a third of the printer's size (100 pixels an inch): the text of every line is drawn, the lines
// stand apart (no letters taller than their line), and the footer's letters are as tall as the lines'.
TEST_F(ContentsFixture, APrintPreviewPageShowsEveryLineWithinItsLineBox)
{
    DocviewTest::TestPrinter printer;
    ASSERT_EQ("", printer.Error());
    MakeView(true);
    ContentsFixture::ItemGraphics graphics;
    for (const FileSpec& file : TreeFiles()) {
        graphics.push_back(Graphic(Find(file.name)));
        ASSERT_TRUE(graphics.back()) << file.name;
    }
    const size_t lines = ShownLines(graphics);
    ASSERT_GT(lines, 20u) << "the test tree's lines fill much of one page";
    ASSERT_EQ(1, m_view->SendMessage(WM_APP_PRINT_PREVIEW, 0, 0));
    HWND frame = nullptr;
    CPreviewView* preview = FindPreview(&frame);
    ASSERT_NE(nullptr, preview);
    preview->UpdateWindow();

    HDC printerDc = preview->GetPrintInfo()->m_pPD->m_pd.hDC;
    ASSERT_NE(nullptr, printerDc);
    const int dpi = ::GetDeviceCaps(printerDc, LOGPIXELSY);
    ASSERT_EQ(300, dpi);
    const CSize paper(::GetDeviceCaps(printerDc, HORZRES), ::GetDeviceCaps(printerDc, VERTRES));
    const CSize size(paper.cx / 3, paper.cy / 3);
    HBITMAP shot = preview->RenderPage(1, size);
    ASSERT_NE(nullptr, shot);
    const RECT printRect = m_view->GetPrintRect();
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, shot);
    const RECT all = {0, 0, size.cx, size.cy};
    const TestSupport::Image image = TestSupport::CaptureDc(memory, all);
    TestSupport::SavePng(image, TestSupport::PngPath(L"contents_preview_300dpi_page1.png"));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(shot);
    ::SendMessageW(frame, WM_CLOSE, 0, 0);

    // Right of the brackets and the line numbers' first pixels: each printed line is one band of ink.
    const int left = printRect.left / 3 + 8, right = printRect.right / 3;
    const std::vector<Band> bands = InkBands(image, printRect.top / 3, printRect.bottom / 3 + 1, left, right);
    EXPECT_EQ(lines, bands.size()) << "one band of letters a line";
    ASSERT_GE(bands.size(), 2u);
    const int pitch = bands[1].top - bands[0].top;
    // The base font prints at its screen size: about 9 points, 12 or 13 pixels a line at 100 dpi.
    EXPECT_GE(pitch, 9);
    EXPECT_LE(pitch, 25);
    int tallest = 0;
    for (const Band& band : bands)
        tallest = std::max(tallest, band.bottom - band.top + 1);
    EXPECT_GE(tallest, 6) << "letters, not just underlines";
    EXPECT_LT(tallest, pitch) << "no line's letters reach into the next line";

    // The footer below the printable area, centred, in letters of the lines' height.
    const std::vector<Band> footer = InkBands(image, printRect.bottom / 3 + 2, size.cy, 0, size.cx);
    ASSERT_EQ(1u, footer.size());
    EXPECT_GE(footer[0].bottom - footer[0].top + 1, 6);
    EXPECT_LT(footer[0].bottom - footer[0].top + 1, pitch);
}
