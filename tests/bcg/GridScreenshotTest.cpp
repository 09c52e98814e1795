// Pictures of the grid for a person to look at, in the light and the dark theme: a few hundred rows with
// icons, sort marks on two columns, a selected range, the filter bar with a text and an open in-place edit.
#include "GridTestSupport.h"

namespace {

// Three 16-px icons: a folder-yellow, a blue and a green square with a darker frame.
HIMAGELIST MakeIcons() {
    // The list is made with a mask, so the magenta ground around each square becomes transparent
    // when the icon is drawn.
    HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    const COLORREF colors[] = {RGB(240, 200, 80), RGB(70, 130, 220), RGB(80, 180, 90)};
    HDC screen = ::GetDC(NULL);
    for (COLORREF clr : colors) {
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        // The outer square spans 2 to 14 across and 3 to 14 down. Shrunk by one pixel on each
        // side, it leaves a fill of 10 by 9, which is 90 pixels of the plain colour; the yellow
        // check in the test needs more than 40.
        RECT all = {0, 0, 16, 16}, inner = {2, 3, 14, 14};
        HBRUSH mask = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(dc, &all, mask);
        HBRUSH frame = ::CreateSolidBrush(CBCGPDrawManager::ColorMakeDarker(clr, .35));
        HBRUSH fill = ::CreateSolidBrush(clr);
        ::FillRect(dc, &inner, frame);
        ::InflateRect(&inner, -1, -1);
        ::FillRect(dc, &inner, fill);
        ::SelectObject(dc, old);
        // The bitmap has been selected out of the DC by now, as the image list needs. The list
        // copies the pixels, so the bitmap can be deleted straight after.
        ImageList_AddMasked(il, bmp, RGB(255, 0, 255));
        ::DeleteObject(mask);
        ::DeleteObject(frame);
        ::DeleteObject(fill);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(NULL, screen);
    // The caller owns the list. The test attaches it to a CImageList, which destroys it.
    return il;
}

// Each cell is computed from its row and column alone, so repeated calls give the same picture.
// Row 4, for example, shows "result_004.md" with the blue icon, the docs folder and 149 KB, from 4
// * 37 % 900 + 1.
BOOL CALLBACK FileCells(BCGPGRID_DISPINFO* pdi, LPARAM) {
    static const wchar_t* folders[] = {L"C:\\Projects\\Vantrel\\src", L"C:\\Projects\\Vantrel\\docs",
                                       L"C:\\Users\\Public\\Documents\\Reports\\2026\\December\\Quarterly summaries"};
    static const wchar_t* exts[] = {L"cpp", L"md", L"pdf"};
    wchar_t text[160];
    int r = pdi->item.nRow;
    switch (pdi->item.nCol) {
    case 0:
        swprintf(text, 160, L"result_%03d.%ls", r, exts[r % 3]);
        pdi->item.iImage = r % 3;
        break;
    case 1:
        swprintf(text, 160, L"%ls", folders[r % 3]);
        break;
    case 2:
        swprintf(text, 160, L"%d KB", (r * 37) % 900 + 1);
        break;
    default:
        swprintf(text, 160, L"2026-12-%02d 10:%02d", r % 28 + 1, r % 60);
        break;
    }
    // A VT_BSTR variant owns its string, so a new one is allocated on every call. The local buffer
    // could not be handed out.
    pdi->item.varValue.vt = VT_BSTR;
    pdi->item.varValue.bstrVal = ::SysAllocString(text);
    return TRUE;
}

class GridScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(GridScreenshot, ShowsRowsIconsMarksSelectionFilterAndEdit) {
    const bool dark = GetParam();
    // The theme is chosen before the windows are made, so that they start out in its colours.
    CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                               : RUNTIME_CLASS(CBCGPVisualManager));
    CBcgTestHost host;
    host.SetWindowText(_T("Grid"));
    CRect rc;
    host.GetClientRect(rc);
    CTestGrid grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, &host, 100));
    grid.SetVisualManagerColorTheme(TRUE);
    grid.EnableMultipleSort(TRUE);
    CImageList icons;
    icons.Attach(MakeIcons());
    grid.SetImageList(&icons);
    grid.InsertColumn(0, _T("Name"), 150);
    grid.InsertColumn(1, _T("Folder"), 220);
    grid.InsertColumn(2, _T("Size"), 80);
    grid.InsertColumn(3, _T("Modified"), 150);
    grid.SetColumnAlign(2, HDF_RIGHT);
    grid.SetWholeRowSel(TRUE);
    grid.EnableVirtualMode(&FileCells, 0);
    grid.SetVirtualRows(300);
    grid.SetSortColumn(1, TRUE);
    // The last argument adds this mark to the one on column 1 and does not replace it.
    grid.SetSortColumn(2, FALSE, TRUE);
    grid.EnableFilterBar(TRUE, _T("Filter"));
    grid.GetFilterBarCtrl(0)->SetWindowText(_T("result"));
    grid.SetFocus();
    // Rows 3 to 6 become one range. The third call moves only the focus, to row 9, so the range
    // stays selected while that row is being edited.
    grid.SetCurSel(CBCGPGridItemID(3, -1), CBCGPGridCtrl::SM_SINGLE_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid.SetCurSel(CBCGPGridItemID(6, -1), CBCGPGridCtrl::SM_CONTINUE_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    grid.SetCurSel(CBCGPGridItemID(9, 0), CBCGPGridCtrl::SM_NONE);
    ASSERT_TRUE(grid.EditItem(grid.GetRow(9)));
    // Lets the waiting paint messages run before the picture is taken.
    TestSupport::PumpFor(100);

    TestSupport::Image img = TestSupport::CaptureWindow(host.m_hWnd);
    ASSERT_FALSE(img.Empty());
    TestSupport::SavePng(img, TestSupport::PngPath(dark ? L"grid_dark.png" : L"grid_light.png"));

    // Spot checks of the picture: the selection colour on a selected row, the theme's background on
    // an unselected one, and the yellow icon of row 0.
    TestSupport::Image gridImg = TestSupport::CaptureWindow(grid.m_hWnd);
    CBCGPVisualManager* vm = CBCGPVisualManager::GetInstance();
    CRect sel = grid.GetRow(4)->GetItem(3)->GetRect();
    // The focus sits in the in-place editor, so pixels of either highlight colour count. More than
    // half of the cell must match, which leaves room for its text.
    EXPECT_GT(CountColor(gridImg, sel, vm->GetHighlightFillColor(FALSE), 6) +
                  CountColor(gridImg, sel, vm->GetHighlightFillColor(TRUE), 6),
              sel.Width() * sel.Height() / 2);
    CRect plain = grid.GetRow(12)->GetItem(3)->GetRect();
    // Row 12 lies outside the selected range and is not the edited row, so it shows the plain
    // background.
    EXPECT_GT(CountColor(gridImg, plain, vm->GetWindowColor(), 6), plain.Width() * plain.Height() / 2);
    CRect icon = grid.GetRow(0)->GetItem(0)->GetRect();
    // The strip is 24 pixels wide so that the 16-pixel icon fits in it with some room to spare.
    icon.right = icon.left + 24;
    EXPECT_GT(CountColor(gridImg, icon, RGB(240, 200, 80), 10), 40);
    // The editor is closed and the grid's window destroyed while the icon list still exists: icons
    // is declared after grid and so is destroyed first.
    grid.EndEditItem(FALSE);
    grid.DestroyWindow();
    // The default manager is global. Setting the light one again keeps the dark run from colouring
    // later tests.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

INSTANTIATE_TEST_SUITE_P(Themes, GridScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Dark" : "Light");
                         });

}  // namespace
