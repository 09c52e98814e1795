// What a derived grid overrides shapes the toolkit's own work: header rectangle, row indent, selection
// frame, scroll bar place, row and cell classes, the truncated flag; and the redraw suppression.
#include "GridTestSupport.h"

namespace {

class CTruncatedItem : public CBCGPGridItem {
    DECLARE_DYNCREATE(CTruncatedItem)
public:
    // Claims to be cut off, as a cell that draws a shortened label of its own does.
    BOOL OnDrawValue(CDC* pDC, CRect rect) override {
        // The base draws first and the flag is set afterwards, so whatever the base drawing leaves
        // in it is overwritten.
        CBCGPGridItem::OnDrawValue(pDC, rect);
        m_bValueIsTruncated = TRUE;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CTruncatedItem, CBCGPGridItem)

class CMarkedRow : public CBCGPGridRow {
public:
    CMarkedRow(int nHeight) : CBCGPGridRow(0, 0, nHeight) {}
    BOOL OnDblClick(CPoint) override {
        ++s_dblClicks;
        return TRUE;
    }
    // Static because the grid makes the rows itself through CreateRow. It counts double clicks on
    // all rows of this class, so the test sets it to zero before its own click.
    static int s_dblClicks;
};
int CMarkedRow::s_dblClicks = 0;

// Each override changes one answer the toolkit asks for while it lays out or paints, and the test
// then measures the result in the window. The two members record what the toolkit passed in or was
// handed back.
class CShapedGrid : public CBCGPGridCtrl {
public:
    CRect m_rectBar;
    std::vector<std::pair<int, int>> m_headerParts;  // column, state
    // The grid calls this for its virtual rows too, which is how row 0 in the test comes to be a
    // CMarkedRow.
    CBCGPGridRow* CreateRow() override { return new CMarkedRow(GetRowHeight()); }
    CRect OnGetHeaderRect(CDC* pDC, const CRect& rectClient) override {
        CRect rc = CBCGPGridCtrl::OnGetHeaderRect(pDC, rectClient);
        // The list has to start below the enlarged header, so these six pixels show up both in the
        // header height and in the top of the list.
        rc.bottom += 6;
        return rc;
    }
    int GetRowLeftOffset() const override { return 30; }
    CRect OnGetSelectionRect() override { return CRect(); }
    void OnPosSizeVertScrollBar(const CRect& rect) override {
        m_rectBar = rect;
        // The bar is moved to start below the header, while its bottom stays where the toolkit put
        // it. The changed rectangle goes on to the base, which does the placing.
        m_rectBar.top = GetHeaderRect().bottom;
        CBCGPGridCtrl::OnPosSizeVertScrollBar(m_rectBar);
    }
    void DrawHeaderPart(CDC* pDC, const CBCGPGridHeaderParams& params) override {
        // The parameters are const, so a copy is changed and passed to the base. What gets
        // recorded is the state after the change, and so the state really drawn.
        CBCGPGridHeaderParams p = params;
        if (p.m_nColumn == 1) p.m_itemState = CBCGPGridHeaderParams::Neutral;
        m_headerParts.push_back({p.m_nColumn, (int)p.m_itemState});
        CBCGPGridCtrl::DrawHeaderPart(pDC, p);
    }
};

TEST(GridOverrides, DerivedAnswersShapeLayoutRowsAndCells) {
    CBcgTestHost host;
    CShapedGrid grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1));
    grid.InsertColumn(0, _T("Name"), 150);
    grid.InsertColumn(1, _T("Folder"), 150);
    // The cell class is set before the virtual rows are switched on, so that the rows made for the
    // first paint already use it.
    grid.SetColumnItemRTC(1, RUNTIME_CLASS(CTruncatedItem));
    VirtualSource source;
    grid.EnableVirtualMode(&VirtualSource::Callback, (LPARAM)&source);
    grid.SetVirtualRows(500);
    grid.UpdateWindow();

    // At 96 DPI this is the row height plus 4 for the margin and 6 from the override.
    EXPECT_EQ(grid.GetRowHeight() + ::MulDiv(4, globalData.GetDPI(), 96) + 6, grid.GetHeaderRect().Height());
    EXPECT_EQ(grid.GetHeaderRect().bottom, grid.GetListRect().top);
    CRect bar;
    grid.GetScrollBarCtrl(SB_VERT)->GetWindowRect(bar);
    grid.ScreenToClient(bar);
    EXPECT_EQ(grid.GetHeaderRect().bottom, bar.top);
    EXPECT_EQ(grid.GetListRect().bottom, bar.bottom);
    EXPECT_EQ(grid.GetListRect().right, bar.left);

    CBCGPGridRow* pRow = grid.GetRow(0);
    ASSERT_TRUE(pRow != NULL);
    EXPECT_TRUE(dynamic_cast<CMarkedRow*>(pRow) != NULL);
    EXPECT_TRUE(pRow->GetItem(1)->IsKindOf(RUNTIME_CLASS(CTruncatedItem)));
    EXPECT_FALSE(pRow->GetItem(0)->IsKindOf(RUNTIME_CLASS(CTruncatedItem)));
    // The cell's own truncated flag gives the full-value tip although the text fits.
    CPoint pt = pRow->GetItem(1)->GetRect().CenterPoint();
    EXPECT_EQ(CString(L"R0 C1"), grid.GetValueTipText(pt));
    EXPECT_EQ(CString(), grid.GetValueTipText(pRow->GetItem(0)->GetRect().CenterPoint()));

    // The first cell's text starts behind the indent.
    TestSupport::Image img = TestSupport::CaptureWindow(grid.m_hWnd);
    CRect rr = pRow->GetRect();
    int left = -1;
    // Columns are searched from the left, so the first hit is the leftmost dark pixel of the text.
    // The wide tolerance also takes the greyer edges of smoothed letters. If nothing is found,
    // left stays -1 and the check below fails.
    for (int x = 0; x < 100 && left < 0; ++x)
        for (int y = rr.top; y < rr.bottom && left < 0; ++y)
            if (TestSupport::ColorNear(img.At(x, y), RGB(0, 0, 0), 110)) left = x;
    EXPECT_GE(left, 30 + ::MulDiv(4, globalData.GetDPI(), 96));

    // Header parts: both columns and the rest at the right, column 1 in the neutral state.
    bool saw0 = false, saw1 = false, sawRest = false;
    // Column -1 stands for the part of the header to the right of the last column. Parts may be
    // drawn more than once, so the flags collect over all the records.
    for (auto& p : grid.m_headerParts) {
        saw0 |= p.first == 0;
        saw1 |= p.first == 1 && p.second == CBCGPGridHeaderParams::Neutral;
        sawRest |= p.first == -1 && p.second == CBCGPGridHeaderParams::Neutral;
    }
    EXPECT_TRUE(saw0 && saw1 && sawRest);

    // A double click handled by the row opens no editor.
    CMarkedRow::s_dblClicks = 0;
    // CMarkedRow returns TRUE from OnDblClick, which tells the grid that the click is dealt with.
    // Without that, a double click could go on to open the cell's editor.
    CPoint cell = pRow->GetItem(0)->GetRect().CenterPoint();
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    EXPECT_EQ(1, CMarkedRow::s_dblClicks);
    EXPECT_EQ(NULL, grid.GetEditedItem());
    grid.DestroyWindow();
}

TEST_F(GridFixture, SuppressedUpdatesOnlyInvalidate) {
    UsePlainRows(10);
    m_grid->UpdateWindow();
    // The call returns the previous setting: FALSE here, and TRUE when it is switched back below.
    EXPECT_FALSE(m_grid->SetNoUpdateWindow(TRUE));
    // While updates are suppressed, a new selection leaves its area waiting to be painted. Once
    // they are allowed again, the same call paints at once and leaves no update region behind.
    m_grid->SetCurSel(CBCGPGridItemID(3, 0));
    EXPECT_TRUE(::GetUpdateRect(m_grid->m_hWnd, NULL, FALSE));
    EXPECT_TRUE(m_grid->SetNoUpdateWindow(FALSE));
    m_grid->UpdateWindow();
    m_grid->SetCurSel(CBCGPGridItemID(5, 0));
    EXPECT_FALSE(::GetUpdateRect(m_grid->m_hWnd, NULL, FALSE));
}

TEST(GridFonts, DefaultFontFollowsTheSystemFontSwitch) {
    // The switch is static and shared by all grids, so its value is put back at the end. The grid
    // has no window here; the default font must be available without one.
    BOOL saved = CBCGPGridCtrl::m_bUseSystemFont;
    CBCGPGridCtrl grid;
    CBCGPGridCtrl::m_bUseSystemFont = FALSE;
    EXPECT_EQ((HFONT)globalData.fontRegular.GetSafeHandle(), grid.GetDefaultFont());
    CBCGPGridCtrl::m_bUseSystemFont = TRUE;
    EXPECT_NE((HFONT)NULL, grid.GetDefaultFont());
    CBCGPGridCtrl::m_bUseSystemFont = saved;
}

}  // namespace
