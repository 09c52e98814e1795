// The summary page as the HTML view draws it, at 96 and 144 DPI: the title and each detail line where the
// composer placed them, every value just right of its label, and the report icons shown.
#include <gtest/gtest.h>
#include "BaseHtmlView.h"
#include "SummaryFixture.h"
#include "TestSupport.h"

using namespace SummaryFixture;
using namespace TestSupport;

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool Dark(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
}

// Rows of a captured page that hold dark (text) pixels, grouped into bands of consecutive rows.
struct Band {
    int top, bottom;
};

std::vector<Band> TextBands(const Image& image, int left, int right)
{
    std::vector<Band> bands;
    for (int y = 0; y < image.height; ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = Dark(image.At(x, y));
        if (!ink)
            continue;
        // An underline a row or two below its text belongs to that text's band.
        if (!bands.empty() && y - bands.back().bottom <= 2)
            bands.back().bottom = y + 1;
        else
            bands.push_back(Band{y, y + 1});
    }
    return bands;
}

// The dark columns of a band, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(const Image& image, const Band& band, int gapToSplit)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width; ++x) {
        bool ink = false;
        for (int y = band.top; y < band.bottom && !ink; ++y)
            ink = Dark(image.At(x, y));
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().second <= gapToSplit)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

class SummaryPage : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = PlainProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = L"SummaryPageTestParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        m_parent = ::CreateWindowExW(0, L"SummaryPageTestParent", L"Summary", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700,
                                     nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        m_view = new CBaseHtmlView;
        CRect client;
        ::GetClientRect(m_parent, &client);
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, CWnd::FromHandle(m_parent), 1));
        ASSERT_TRUE(m_view->WaitForDocument());
    }
    void TearDown() override { ::DestroyWindow(m_parent); }

    HWND m_parent = nullptr;
    CBaseHtmlView* m_view = nullptr;
};

} // namespace

TEST_P(SummaryPage, LinesSitWhereTheyWereComposedAndValuesRightOfTheirLabels)
{
    const int dpi = GetParam();
    ScopedDpi screen(dpi);
    Page page(dpi);
    page.document.m_title = L"Search results";
    page.document.m_details = L"Files: 12\r\nContaining text: alpha\r\nIn: C:\\data";
    std::wstring html = page.Compose(false);
    ASSERT_EQ(m_view->LoadFromString(html.c_str()), S_OK);
    ASSERT_TRUE(m_view->WaitForDocument());
    Image image = CaptureWindow(m_parent);
    SavePng(image, PngPath(L"summary_page_" + std::to_wstring(dpi) + L".png"));

    // Left of the scroll bar.
    std::vector<Band> bands = TextBands(image, 0, image.width - 40);
    ASSERT_EQ(bands.size(), 4u) << "the title and three lines, none stacked on another";
    const int step = page.advance + 2 * page.gap;
    for (size_t i = 2; i < bands.size(); ++i)
        EXPECT_NEAR(bands[i].top - bands[i - 1].top, step, 1) << "lines follow each other by the composed step";
    int value =
        std::max({page.Width(L"Files:"), page.Width(L"Containing text:"), page.Width(L"In:")}) + page.Width(L"**");
    const wchar_t* labels[] = {L"Files:", L"Containing text:", L"In:"};
    for (size_t line = 0; line < 3; ++line) {
        auto runs = InkRuns(image, bands[line + 1], page.Width(L"*"));
        ASSERT_GE(runs.size(), 2u) << "a label and its value, apart";
        EXPECT_NEAR(runs.front().first, page.left, 2) << labels[line];
        // The value starts with a blank: its ink begins within a blank's width of its column.
        EXPECT_GE(runs[1].first, value) << labels[line];
        EXPECT_LE(runs[1].first, value + page.Width(L"  ")) << labels[line];
        EXPECT_LT(runs[0].second, value) << labels[line];
    }
}

TEST_P(SummaryPage, ReportIconsAreShownAtTheirSize)
{
    const int dpi = GetParam();
    ScopedDpi screen(dpi);
    Page page(dpi);
    page.document.m_title = L"T";
    page.statistics.m_totals = {0, 0, 0, 2};
    page.statistics.m_counts = {{1, 3}};
    std::wstring html = page.Compose();
    ASSERT_EQ(m_view->LoadFromString(html.c_str()), S_OK);
    ASSERT_TRUE(m_view->WaitForDocument());
    Image image = CaptureWindow(m_parent);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            red += ColorNear(image.At(x, y), RGB(0xD1, 0x34, 0x38), 12);
            blue += ColorNear(image.At(x, y), RGB(0x1E, 0x6F, 0xD9), 12);
        }
    const int size = CSummaryReportComposer::IconSizeForDpi(dpi);
    // A good part of an icon's square is its disc.
    EXPECT_GT(red, size * size / 4) << "the error icon";
    EXPECT_GT(blue, size * size / 4) << "the information icon";
    EXPECT_LT(red, size * size) << "one error icon of its own size";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SummaryPage, ::testing::Values(96, 144));
