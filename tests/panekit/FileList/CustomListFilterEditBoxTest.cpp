// The filter bar's edit box in a real toolkit grid: typed text reaches the grid and highlights the box
// (light blue, black text); emptied, the box returns to the default colours.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPGridCtrl.h>
#include "CustomListFilterEditBox.h"
#include "FilterBarGrid.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

const COLORREF kHighlight = RGB(160, 210, 255);

using CFilterGrid = CFilterBarGrid;

class CFilterBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 410, 210), &host, 34001));
        grid.InsertColumn(0, L"Name", 150);
        grid.InsertColumn(1, L"Size", 100);
        grid.EnableFilterBar(TRUE, L"Filter");
        box = dynamic_cast<CCustomListFilterEditBox*>(grid.GetFilterBarCtrl(0));
        ASSERT_NE(nullptr, box);
        TestSupport::PumpFor(50);
    }
    void TearDown() override { grid.DestroyWindow(); }

    void Type(const wchar_t* text)
    {
        for (const wchar_t* c = text; *c; ++c)
            box->SendMessage(WM_CHAR, *c, 1);
    }
    void DeleteAll()
    {
        box->SetSel(0, -1);
        box->SendMessage(WM_CHAR, VK_BACK, 1);
    }
    // A pixel of the box's background, right of its text.
    COLORREF BackgroundPixel()
    {
        const TestSupport::Image image = TestSupport::CaptureWindow(box->GetSafeHwnd());
        return image.At(image.width - 8, image.height / 2);
    }
    bool Highlighted()
    {
        const CBCGPEditColors& colors = box->GetColorTheme();
        return colors.m_clrBackground == kHighlight && colors.m_clrText == RGB(0, 0, 0);
    }
    bool Plain()
    {
        const CBCGPEditColors& colors = box->GetColorTheme();
        return colors.m_clrBackground == (COLORREF)-1 && colors.m_clrText == (COLORREF)-1;
    }

    TestSupport::CTestHostWnd host{L"Filter boxes", ::GetSysColorBrush(COLOR_WINDOW)};
    CFilterGrid grid;
    CCustomListFilterEditBox* box = nullptr;
};

} // namespace

TEST_F(CFilterBoxFixture, CreatedAsTheFilterBarNeedsIt)
{
    EXPECT_EQ(3082, box->GetDlgCtrlID());
    EXPECT_EQ(0x50010080u, box->GetStyle() & 0xFFFF00FFu);
    EXPECT_TRUE(box->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(box->IsSearchMode());
    EXPECT_EQ(CString(L"Filter"), box->GetPrompt());
    EXPECT_EQ(6, box->GetVerticalAlignment());
    EXPECT_TRUE(Plain());

    // A box takes its grid's font.
    CFont font;
    font.CreatePointFont(120, L"Tahoma");
    grid.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
    CCustomListFilterEditBox other(&grid, 1);
    ASSERT_TRUE(other.Create(CRect(0, 0, 80, 20), &grid, 3083));
    EXPECT_EQ(reinterpret_cast<LRESULT>(font.GetSafeHandle()), other.SendMessage(WM_GETFONT));
    other.DestroyWindow();
}

TEST_F(CFilterBoxFixture, TypingHighlightsAndEmptyingRestoresTheDefaultColours)
{
    const COLORREF plainBack = BackgroundPixel();
    EXPECT_FALSE(TestSupport::ColorNear(kHighlight, plainBack));
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"FilterBoxEmpty.png"));

    // This grid has no font of its own: the box keeps the one the filter row gave it.
    const LRESULT font = box->SendMessage(WM_GETFONT);
    Type(L"a");
    EXPECT_TRUE(Highlighted());
    EXPECT_EQ(font, box->SendMessage(WM_GETFONT));
    // The toolkit's own change handling still tells the grid.
    EXPECT_EQ(CString(L"a"), grid.GetFilterText(0));
    EXPECT_TRUE(TestSupport::ColorNear(kHighlight, BackgroundPixel()));
    Type(L"bc");
    EXPECT_TRUE(Highlighted());
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"FilterBoxHighlighted.png"));

    DeleteAll();
    EXPECT_TRUE(Plain());
    EXPECT_EQ(CString(), grid.GetFilterText(0));
    EXPECT_TRUE(TestSupport::ColorNear(plainBack, BackgroundPixel()));
    // The other column's box never had a text.
    auto* other = dynamic_cast<CCustomListFilterEditBox*>(grid.GetFilterBarCtrl(1));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ((COLORREF)-1, other->GetColorTheme().m_clrBackground);
}

TEST_F(CFilterBoxFixture, SetFilterTextColoursTheBoxForTheText)
{
    box->SetFilterText(L"*.txt");
    CString text;
    box->GetWindowText(text);
    EXPECT_EQ(CString(L"*.txt"), text);
    EXPECT_TRUE(Highlighted());
    // The same text again changes nothing.
    box->SetFilterText(L"*.txt");
    EXPECT_TRUE(Highlighted());
    box->SetFilterText(L"");
    box->GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(Plain());
}

TEST(CustomListFilterEditBox, UpdateColorsWaitsForWindows)
{
    CCustomListFilterEditBox box(nullptr, 0);
    box.UpdateFilterColors();
    EXPECT_EQ((COLORREF)-1, box.GetColorTheme().m_clrBackground);
}
