// What the grid paints: its icons, drawn from kept copies, look as the image list itself draws them over the
// same background (plain, alternate, selected and sorted-column cells, a cell that paints a background of its
// own, an image the list changed, an icon outside its cell); selected rows take the focused colours only
// while the grid or its in-place editor has the focus.
#include "GridTestSupport.h"

namespace {

const int kIcon = 16;

// A 32-bit image whose alpha runs from clear at the left to opaque at the right, half-transparent red in
// its middle rows: every blend of image and background shows.
HBITMAP MakeAlphaImage(COLORREF clr) {
    DWORD* bits = nullptr;
    HBITMAP bmp = TestSupport::CreateTopDownDib(NULL, kIcon, kIcon, (void**)&bits);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            int a = x * 255 / (kIcon - 1);
            COLORREF c = y >= 6 && y < 10 ? RGB(255, 0, 0) : clr;
            if (y >= 6 && y < 10) a = 128;
            // Premultiplied, as 32-bit image lists take their alpha images.
            bits[y * kIcon + x] = ((DWORD)a << 24) | ((DWORD)(GetRValue(c) * a / 255) << 16) |
                                  ((DWORD)(GetGValue(c) * a / 255) << 8) | (DWORD)(GetBValue(c) * a / 255);
        }
    return bmp;
}

// The image as the image list draws it over a plain colour.
std::vector<COLORREF> Reference(HIMAGELIST images, int image, COLORREF back) {
    HDC dc = ::CreateCompatibleDC(NULL);
    DWORD* bits = nullptr;
    HBITMAP bmp = TestSupport::CreateTopDownDib(NULL, kIcon, kIcon, (void**)&bits);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    HBRUSH brush = ::CreateSolidBrush(back);
    RECT all = {0, 0, kIcon, kIcon};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ImageList_DrawEx(images, image, dc, 0, 0, kIcon, kIcon, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    std::vector<COLORREF> out;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) out.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return out;
}

// A cell class with a background of its own: a colour the grid does not know.
class CTintedItem : public CBCGPGridItem {
    DECLARE_DYNCREATE(CTintedItem)
public:
    static const COLORREF kTint = RGB(40, 160, 140);
    void OnFillBackground(CDC* pDC, CRect rect) override { pDC->FillSolidRect(rect, kTint); }
};
IMPLEMENT_DYNCREATE(CTintedItem, CBCGPGridItem)

BOOL CALLBACK IconCells(BCGPGRID_DISPINFO* pdi, LPARAM) {
    pdi->item.varValue.vt = VT_BSTR;
    pdi->item.varValue.bstrVal = ::SysAllocString(L"x");
    pdi->item.iImage = 0;
    return TRUE;
}

// The whole grid drawn into a 32-bit memory DC, as its paint draws into its buffer.
class CGridPicture {
public:
    explicit CGridPicture(CBCGPGridCtrl& grid) {
        CRect rc;
        grid.GetClientRect(rc);
        m_dc = ::CreateCompatibleDC(NULL);
        void* bits = nullptr;
        m_bmp = TestSupport::CreateTopDownDib(NULL, rc.Width(), rc.Height(), &bits);
        m_old = ::SelectObject(m_dc, m_bmp);
        grid.OnDraw(CDC::FromHandle(m_dc));
        ::GdiFlush();
    }
    ~CGridPicture() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bmp);
        ::DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
};

struct IconCase {
    const char* name;
    BOOL alternate;
    BOOL markSorted;
    BOOL tinted;
};

class GridIcons : public GridFixture, public ::testing::WithParamInterface<IconCase> {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        m_images.Create(kIcon, kIcon, ILC_COLOR32, 2, 0);
        HBITMAP bmp = MakeAlphaImage(RGB(20, 60, 200));
        m_images.Add(CBitmap::FromHandle(bmp), (CBitmap*)NULL);
        ::DeleteObject(bmp);
        m_grid->SetImageList(&m_images);
        m_grid->SetWholeRowSel(TRUE);
    }
    void TearDown() override {
        GridFixture::TearDown();
        m_images.DeleteImageList();
    }
    // Every row in view: its icon's pixels against the image list's own drawing over the colour the cell
    // shows beside the icon.
    void ExpectIconsAsTheImageListDraws(const char* when) {
        CGridPicture picture(*m_grid);
        int rows = 0;
        for (int r = 0; r < 4; ++r) {
            CBCGPGridRow* row = m_grid->GetRow(r);
            ASSERT_TRUE(row != NULL);
            CRect cell = row->GetItem(0)->GetRect();
            const int x = cell.left, y = (cell.top + cell.bottom - kIcon + 1) / 2;
            // Away from the text, the focus frame and the icon: the colour the cell shows.
            const COLORREF back = picture.At(cell.right - 3, cell.CenterPoint().y);
            std::vector<COLORREF> expected = Reference(m_images.GetSafeHandle(), 0, back);
            int wrong = 0;
            for (int py = 0; py < kIcon; ++py)
                for (int px = 0; px < kIcon; ++px)
                    if (!TestSupport::ColorNear(expected[py * kIcon + px], picture.At(x + px, y + py), 3)) ++wrong;
            EXPECT_EQ(0, wrong) << when << ", row " << r << " on " << std::hex << back;
            ++rows;
        }
        EXPECT_EQ(4, rows);
    }
    CImageList m_images;
};

TEST_P(GridIcons, LookAsTheImageListDrawsThemOverTheCellsBackground) {
    const IconCase& c = GetParam();
    if (c.tinted) m_grid->SetColumnItemRTC(0, RUNTIME_CLASS(CTintedItem));
    m_grid->EnableAlternateRows(c.alternate);
    m_grid->EnableMarkSortedColumn(c.markSorted);
    if (c.markSorted) m_grid->SetSortColumn(0, TRUE);
    m_grid->EnableVirtualMode(&IconCells, 0);
    m_grid->SetVirtualRows(100);
    m_grid->SelectRow(1);
    m_grid->UpdateWindow();
    ExpectIconsAsTheImageListDraws("first drawing");
    // Drawn again from the copies now kept.
    ExpectIconsAsTheImageListDraws("second drawing");

    // The image list changes the image; once told, the grid shows the new picture everywhere.
    HBITMAP bmp = MakeAlphaImage(RGB(230, 200, 30));
    m_images.Replace(0, CBitmap::FromHandle(bmp), (CBitmap*)NULL);
    ::DeleteObject(bmp);
    m_grid->DropImageCache(0);
    ExpectIconsAsTheImageListDraws("after the image changed");

    // New colours: the copies are blended over them (in the slots the old ones left).
    m_grid->SetCustomColors(RGB(250, 228, 196), (COLORREF)-1);
    ExpectIconsAsTheImageListDraws("after the colours changed");
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, GridIcons,
                         ::testing::Values(IconCase{"Plain", FALSE, FALSE, FALSE},
                                           IconCase{"AlternateRows", TRUE, FALSE, FALSE},
                                           IconCase{"SortedColumn", FALSE, TRUE, FALSE},
                                           IconCase{"OwnBackground", TRUE, FALSE, TRUE}),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return info.param.name; });

// A cell class that draws its icon half a row higher than its cell.
class CRaisedIconItem : public CBCGPGridItem {
    DECLARE_DYNCREATE(CRaisedIconItem)
public:
    void OnDrawIcon(CDC* pDC, CRect& rect) override {
        GetOwnerList()->DrawImage(pDC, m_iImage, rect.left, rect.top - kIcon / 2);
        rect.left += kIcon;
    }
};
IMPLEMENT_DYNCREATE(CRaisedIconItem, CBCGPGridItem)

TEST_F(GridFixture, IconOutsideItsCellLeavesTheRowAboveAsItWas) {
    CImageList images;
    images.Create(kIcon, kIcon, ILC_COLOR32, 1, 0);
    HBITMAP bmp = MakeAlphaImage(RGB(20, 60, 200));
    images.Add(CBitmap::FromHandle(bmp), (CBitmap*)NULL);
    ::DeleteObject(bmp);
    m_grid->SetImageList(&images);
    m_grid->SetWholeRowSel(TRUE);
    m_grid->SetColumnItemRTC(0, RUNTIME_CLASS(CRaisedIconItem));
    // Rows of a colour far from the selection's.
    m_grid->SetCustomColors(RGB(255, 240, 120), RGB(0, 0, 0));
    m_grid->EnableVirtualMode(&IconCells, 0);
    m_grid->SetVirtualRows(100);
    m_grid->SelectRow(1);
    m_grid->UpdateWindow();
    {
        CGridPicture picture(*m_grid);
        CRect selected = m_grid->GetRow(1)->GetItem(0)->GetRect();
        const COLORREF selection = picture.At(selected.right - 3, selected.CenterPoint().y);
        // Row 2's icon reaches up into the selected row 1; the clear left edge of its top rows (above the
        // half-transparent band) lets the selection show.
        const int x = m_grid->GetRow(2)->GetItem(0)->GetRect().left;
        for (int y = selected.bottom - kIcon / 2; y < selected.bottom - kIcon / 2 + 6; ++y)
            EXPECT_TRUE(TestSupport::ColorNear(selection, picture.At(x, y), 3))
                << y << ": " << std::hex << selection << " " << picture.At(x, y);
    }
    m_grid->SetImageList(NULL);
}

class CSelectionColoursGrid : public CTestGrid {
public:
    using CTestGrid::m_clrSelBack;
    using CTestGrid::m_clrSelBackNoFocus;
};

TEST(GridSelectionColours, FocusedOnlyWhileTheGridOrItsEditorHasTheFocus) {
    CBcgTestHost host;
    CSelectionColoursGrid grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 500, 300), &host, 100));
    grid.InsertColumn(0, _T("Name"), 160);
    grid.InsertColumn(1, _T("Folder"), 200);
    for (int r = 0; r < 5; ++r) {
        CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
        row->GetItem(0)->SetValue(_variant_t(L"file.txt"), FALSE);
        row->GetItem(1)->SetValue(_variant_t(L"C:\\Work"), FALSE);
        grid.AddRow(row, FALSE);
    }
    grid.AdjustLayout();
    grid.SetWholeRowSel(TRUE);
    grid.SelectRow(1);
    CEdit elsewhere;
    ASSERT_TRUE(elsewhere.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 310, 100, 330), &host, 101));
    ASSERT_NE(grid.m_clrSelBack, grid.m_clrSelBackNoFocus);
    host.SetForegroundWindow();
    // Inside the selected row's second cell, right of its text.
    const CRect cell = grid.GetRow(1)->GetItem(1)->GetRect();
    const CPoint spot(cell.right - 3, cell.CenterPoint().y);
    auto selection = [&] { return CGridPicture(grid).At(spot.x, spot.y); };

    grid.SetFocus();
    ASSERT_EQ(grid.m_hWnd, ::GetFocus());
    EXPECT_TRUE(TestSupport::ColorNear(grid.m_clrSelBack, selection(), 1)) << std::hex << selection();
    elsewhere.SetFocus();
    ASSERT_EQ(elsewhere.m_hWnd, ::GetFocus());
    EXPECT_TRUE(TestSupport::ColorNear(grid.m_clrSelBackNoFocus, selection(), 1)) << std::hex << selection();
    grid.SetFocus();
    ASSERT_TRUE(grid.EditItem(grid.GetRow(1)));
    ASSERT_TRUE(grid.GetRow(1)->GetInPlaceWnd() != NULL);
    ASSERT_EQ(grid.GetRow(1)->GetInPlaceWnd()->m_hWnd, ::GetFocus());
    EXPECT_TRUE(TestSupport::ColorNear(grid.m_clrSelBack, selection(), 1)) << std::hex << selection();
    grid.EndEditItem(FALSE);
    grid.DestroyWindow();
}

}  // namespace
