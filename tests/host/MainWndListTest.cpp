// The result list as a user first meets it: names in other scripts drawn as letters.
#include "MainWndFixture.h"
#include <cstdio>
#include "TestTree.h"

using namespace HostWindow;

namespace {

class MainWndListTest : public CMainWndFixture {
protected:
    // The pixels of the text part of a row's name cell (past the icon), as the grid drew them.
    std::vector<COLORREF> NameText(const TestSupport::Image& image, int row) const
    {
        CBCGPGridItem* cell = Grid()->GetRow(row)->GetItem(0);
        CRect rect = cell->GetRect();
        std::vector<COLORREF> pixels;
        for (int y = rect.top + 1; y < rect.bottom - 1; ++y)
            for (int x = rect.left + 24; x < rect.right - 2; ++x)
                pixels.push_back(image.At(x, y));
        return pixels;
    }
};

// Draws text with a font on white and returns its pixels.
std::vector<uint32_t> Drawn(HFONT font, const std::wstring& text)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 240, 40);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all = {0, 0, 240, 40};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, 2, 2, text.c_str(), int(text.size()));
    TestSupport::Image image = TestSupport::CaptureDc(dc, all);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return image.pixels;
}

// Whether any face of this machine draws the letters: a Japanese one falls back to whatever has them.
bool MachineDrawsJapanese()
{
    LOGFONTW logFont = {};
    logFont.lfHeight = -13;
    logFont.lfCharSet = SHIFTJIS_CHARSET;
    HFONT font = ::CreateFontIndirectW(&logFont);
    const bool drawn = Drawn(font, L"\x65E5\x672C\x8A9E") != Drawn(font, L"\xE123\xE123\xE123");
    ::DeleteObject(font);
    return drawn;
}

} // namespace

// A row's Greek or Japanese name is drawn in letters, not in the boxes of a character the font lacks.
TEST_F(MainWndListTest, GreekAndJapaneseNamesAreDrawnInLetters)
{
    TESTTREE::CTempTree tree(L"host-scripts");
    const std::wstring greek = L"\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC";
    const std::wstring japanese = L"\x65E5\x672C\x8A9E";
    // Names the font cannot draw, as long as the others: the grid's boxes.
    const std::wstring boxes(greek.size(), L'\xE123');
    const std::wstring fewBoxes(japanese.size(), L'\xE123');
    for (const std::wstring& name : {greek, japanese, boxes, fewBoxes})
        tree.Write(name + L".txt", "invoice\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 4 && Enabled(IDOK); }, 20000));
    Grid()->ClearSelection(TRUE);
    ::SetFocus(Item(CMainWnd::kTextId));
    PumpFor(100);
    const TestSupport::Image image = TestSupport::CaptureWindow(Grid()->GetSafeHwnd());
    TestSupport::SavePng(image, TestSupport::PngPath(L"HostListScripts.png"));
    auto rowOf = [this](const std::wstring& stem) {
        for (int row = 0; row < Grid()->GetRowCount(); ++row) {
            CBCGPGridItem* cell = Grid()->GetRow(row)->GetItem(0);
            const _variant_t& value = cell->GetValue();
            if (value.vt == VT_BSTR && value.bstrVal && std::wstring(value.bstrVal) == stem + L".txt")
                return row;
        }
        return -1;
    };
    const int greekRow = rowOf(greek), japaneseRow = rowOf(japanese);
    const int boxesRow = rowOf(boxes), fewBoxesRow = rowOf(fewBoxes);
    ASSERT_TRUE(greekRow >= 0 && japaneseRow >= 0 && boxesRow >= 0 && fewBoxesRow >= 0);
    EXPECT_TRUE(NameText(image, boxesRow) != NameText(image, greekRow));

    // The grid's own font draws the letters, as the viewer's face does.
    HFONT font = reinterpret_cast<HFONT>(Grid()->SendMessage(WM_GETFONT));
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(Drawn(font, boxes) != Drawn(font, greek));
    if (MachineDrawsJapanese()) {
        EXPECT_TRUE(NameText(image, fewBoxesRow) != NameText(image, japaneseRow));
        EXPECT_TRUE(Drawn(font, fewBoxes) != Drawn(font, japanese));
    } else {
        std::printf("No face of this machine draws Japanese: only Greek is checked.\n");
    }
}

// The first start has no column widths of the user's: the shown columns fit the list left of the filter
// button, the file name and folder readable; a width the user gave is kept at the next size.
TEST_F(MainWndListTest, TheFirstStartFitsTheColumnsLeftOfTheFilterButton)
{
    CFileListCtrl* grid = Grid();
    ASSERT_NE(nullptr, grid);
    HWND button = ::GetDlgItem(List()->GetSafeHwnd(), CCustomListWnd::kFilterButtonId);
    ASSERT_NE(nullptr, button);
    CRect buttonRect;
    ::GetWindowRect(button, &buttonRect);
    grid->ScreenToClient(&buttonRect);
    const int filler = grid->GetColumnCount() - 1;
    int right = 0;
    for (int column = 0; column < filler; ++column) {
        CRect rect;
        ASSERT_TRUE(grid->GetColumnRect(column, rect)) << column;
        right = std::max(right, int(rect.right));
        if (column <= 1) {
            EXPECT_GE(rect.Width(), 100) << column;
        }
    }
    EXPECT_LE(right, buttonRect.left);
    TestSupport::SaveWindowPng(grid->GetSafeHwnd(), TestSupport::PngPath(L"HostListFirstStart.png"));

    // The user's own width stays when the window grows.
    ASSERT_TRUE(grid->SetHeaderItemWidth(0, 300));
    CRect window;
    ::GetWindowRect(hwnd, &window);
    ::SetWindowPos(hwnd, nullptr, 0, 0, window.Width() + 200, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(200);
    EXPECT_EQ(300, grid->GetColumnWidth(0));
}

// Columns... from the header's menu: the dialog stands centred over the window, on its monitor, and its list
// shows the column names without a sideways scroll bar.
TEST_F(MainWndListTest, TheColumnsDialogStandsOverTheWindowWithoutASidewaysScrollBar)
{
    CFileListCtrl* grid = Grid();
    ASSERT_NE(nullptr, grid);
    struct {
        POINT at;
        SIZE size;
    } placements[] = {{{60, 40}, {960, 640}}, {{1200, 900}, {700, 500}}};
    for (const auto& p : placements) {
        SCOPED_TRACE(testing::Message() << p.at.x << ", " << p.at.y);
        ::SetWindowPos(hwnd, nullptr, p.at.x, p.at.y, p.size.cx, p.size.cy, SWP_NOZORDER);
        PumpFor(150);
        RECT frame;
        ::GetWindowRect(hwnd, &frame);
        RECT dialog = {};
        LONG listStyle = 0;
        int listWidth = 0, columnWidth = 0;
        TestSupport::ModalDriver driver;
        driver.Expect(L"#32768", TestSupport::ModalDriver::ChooseMenuItem(0));
        driver.ExpectDialog([&](const TestSupport::SeenWindow& seen) {
            ::GetWindowRect(seen.hwnd, &dialog);
            HWND list = ::FindWindowExW(seen.hwnd, nullptr, L"SysListView32", nullptr);
            listStyle = ::GetWindowLongW(list, GWL_STYLE);
            RECT client;
            ::GetClientRect(list, &client);
            listWidth = client.right;
            columnWidth = int(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
            TestSupport::SaveWindowPng(seen.hwnd, TestSupport::PngPath(L"HostColumnsDialog.png"));
            TestSupport::ModalDriver::Press(IDCANCEL)(seen);
        });
        // A right click on the header, as the user opens its menu.
        CRect header = grid->GetHeaderRect();
        POINT point = {header.left + 40, header.CenterPoint().y};
        ::ClientToScreen(grid->GetSafeHwnd(), &point);
        ::SetCursorPos(point.x, point.y);
        PumpFor(30);
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        ::SendInput(2, click, sizeof(INPUT));
        ASSERT_TRUE(driver.WaitAllHandled(10000));
        PumpFor(100);
        EXPECT_EQ(0, listStyle & WS_HSCROLL);
        EXPECT_LE(columnWidth, listWidth);
        EXPECT_GT(columnWidth, listWidth / 2);
        MONITORINFO monitor = {sizeof(monitor)};
        ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        EXPECT_GE(dialog.left, work.left);
        EXPECT_GE(dialog.top, work.top);
        EXPECT_LE(dialog.right, work.right);
        EXPECT_LE(dialog.bottom, work.bottom);
        // Centred over the window as far as the monitor lets it.
        const RECT expected = {
            std::max(work.left, std::min((frame.left + frame.right) / 2 - (dialog.right - dialog.left) / 2,
                                         work.right - (dialog.right - dialog.left))),
            std::max(work.top, std::min((frame.top + frame.bottom) / 2 - (dialog.bottom - dialog.top) / 2,
                                        work.bottom - (dialog.bottom - dialog.top))),
            0, 0};
        EXPECT_NEAR(expected.left, dialog.left, 2);
        EXPECT_NEAR(expected.top, dialog.top, 2);
    }
}
