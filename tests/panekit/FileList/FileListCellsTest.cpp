// The grid's name and location cells drawn in a real grid: the location shortened to the cell's width by the
// "RightAlignLocation" option with the full text kept for the tooltip, and the name cell's icon.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPGridCtrl.h>
#include "CustomListMgr.h"
#include "FileListColumnLocation.h"
#include "FileListColumnName.h"
#include "Settler.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

// The grid is also the list manager, so whatever asks it for settings gets the config the test
// fills. The other overrides are inert: no columns, no sort order, no filter bar.
class CConfigGrid : public CBCGPGridCtrl, public INTERNAL_IFC::ICustomListMgr {
public:
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>*) override { return 0; }
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>*) override {}
    void SortByColumn(boost::shared_ptr<INTERNAL_IFC::ISortOrder>*, COLUMN::ColumnType) override {}
    bool IsFilterBarVisible() override { return false; }
    void GetConfig(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* out) override { *out = config; }
    // Handed out by GetConfig as this same object, so a value set between two paints is there for
    // the next reader.
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
};

// 53 characters: too long for the 120 and 180 pixel columns of the steps below, short enough for
// the 560 pixel one.
const wchar_t kFolder[] = L"C:\\Projects\\Vantrel\\samples\\reports\\quarterly\\archive";

} // namespace

TEST(FileListCells, LocationIsShortenedToItsWidthAndKeepsTheFullTextForTheTooltip)
{
    TestSupport::CTestHostWnd host(L"Cells", ::GetSysColorBrush(COLOR_WINDOW));
    CConfigGrid grid;
    // The settings exist before the grid's window, so a cell that asks for them during creation or
    // the first layout finds a real object.
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(grid.config));
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 610, 200), &host, 300));
    grid.InsertColumn(0, L"Name", 120);
    grid.InsertColumn(1, L"In Folder", 120);
    CBCGPGridRow* row = grid.CreateRow(0);
    CFileListColumnName* name = new CFileListColumnName;
    // FALSE skips the redraw: the cell is in no row yet and the row is not in the grid.
    name->SetValue(_variant_t(L"report.txt"), FALSE);
    row->AddItem(name);
    CFileListColumnLocation* location = new CFileListColumnLocation;
    location->SetValue(_variant_t(kFolder), FALSE);
    row->AddItem(location);
    grid.AddRow(row);

    // Layout comes first so that the cells have the new column width when the capture is taken;
    // the label and flags are checked after both.
    auto paint = [&] {
        grid.AdjustLayout();
        TestSupport::CaptureWindow(grid.GetSafeHwnd());
    };
    // The steps run in order on one grid and build on each other. The second expects dots at the
    // end only because the first cut the text there at 120 pixels.
    struct Step {
        const char* name;
        int width;
        int option;
        bool truncated;
        bool ellipsisAtStart;
    };
    const Step steps[] = {
        {"narrow, end ellipsis by default", 120, 0, true, false},
        // The option alone changes nothing until the width (or the value) does.
        {"option changed, same width", 120, 2, true, false},
        {"wider, right end kept", 180, 2, true, true},
        {"wide enough for the whole text", 560, 2, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Set before the width, so that a step changing the width has its text cut under the new
        // option: at 180 with option 2 the label starts with the dots.
        grid.config->SetInt(L"Options", L"RightAlignLocation", step.option);
        grid.SetColumnWidth(1, step.width);
        paint();
        EXPECT_EQ(step.truncated, location->IsTruncated());
        EXPECT_EQ(step.truncated, location->IsValueTruncated() != FALSE) << "the grid's tooltip follows";
        EXPECT_EQ(CString(kFolder), location->GetFullText());
        const CString label = location->GetLabel();
        if (step.truncated) {
            EXPECT_LT(label.GetLength(), static_cast<int>(wcslen(kFolder)));
            // Both ends are compared with the expected side, so a label with dots at both ends, or
            // at neither, fails whichever side is expected.
            EXPECT_EQ(step.ellipsisAtStart, label.Left(3) == L"...") << CT2A(label).m_psz;
            EXPECT_EQ(!step.ellipsisAtStart, label.Right(3) == L"...") << CT2A(label).m_psz;
        } else {
            EXPECT_EQ(CString(kFolder), label);
        }
    }

    // A new value is shortened again at the same width.
    grid.SetColumnWidth(1, 120);
    // The last step left the text whole at 560. Cutting it again here lets the short value replace
    // a truncated one, with no change of width to help.
    paint();
    location->SetValue(_variant_t(L"C:\\a"), FALSE);
    paint();
    EXPECT_FALSE(location->IsTruncated());
    EXPECT_EQ(CString(L"C:\\a"), location->GetLabel());
    grid.DestroyWindow();
}

TEST(FileListCells, NameCellDrawsItsIconFromTheGridsImageList)
{
    TestSupport::CTestHostWnd host(L"Name cell", ::GetSysColorBrush(COLOR_WINDOW));
    CBCGPGridCtrl grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 410, 120), &host, 301));
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP red = nullptr;
    {
        BITMAPINFO info = {};
        // The negative height makes a top-down bitmap; 16 by 16 pixels of 32 bits are the 256
        // values filled below.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
        void* bits = nullptr;
        red = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        for (int i = 0; i < 256; ++i)
            static_cast<uint32_t*>(bits)[i] = 0xFFDC1E1E;
    }
    images.Add(CBitmap::FromHandle(red), RGB(255, 0, 255));
    grid.SetImageList(&images);
    grid.InsertColumn(0, L"Name", 200);
    CBCGPGridRow* row = grid.CreateRow(0);
    CFileListColumnName* name = new CFileListColumnName;
    name->SetValue(_variant_t(L"report.txt"), FALSE);
    name->SetImage(0, FALSE);
    row->AddItem(name);
    grid.AddRow(row);
    grid.AdjustLayout();
    TestSupport::Image image = TestSupport::CaptureWindow(grid.GetSafeHwnd());
    TestSupport::SavePng(image, TestSupport::PngPath(L"FileListNameCell.png"));
    CRect cell = name->GetRect();
    ASSERT_FALSE(cell.IsRectEmpty());
    CRect window, client;
    grid.GetWindowRect(&window);
    grid.GetClientRect(&client);
    grid.ClientToScreen(&client);
    // The cell's rectangle is in client coordinates and the image covers the window with its
    // border, so dx and dy shift a point from one to the other.
    const int dx = client.left - window.left, dy = client.top - window.top;
    // The icon sits at the cell's left, vertically centred.
    const int y = (cell.top + cell.bottom - 16 + 1) / 2 + 8 + dy;
    bool found = false;
    // Searches 24 pixels along the icon's middle line, so the exact left margin does not matter.
    // For a cell from 20 to 40 that line is (20 + 40 - 16 + 1) / 2 + 8 = 30, before dy.
    for (int x = cell.left + dx; x < cell.left + dx + 24 && !found; ++x)
        found = TestSupport::ColorNear(RGB(0xDC, 0x1E, 0x1E), image.At(x, y), 10);
    EXPECT_TRUE(found);
    ::DeleteObject(red);
    grid.DestroyWindow();
}
