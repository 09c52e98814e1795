// The column options dialog, opened modally over a column manager: every available column listed in position
// order with its check, the template's texts from the language file, a drag that reorders, OK that writes
// position and visibility, Cancel that writes nothing.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <commctrl.h>
#include "ColumnFixture.h"
#include "ColumnListOptionsDlg.h"
#include "TestSupport.h"

using namespace ColumnTest;
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

// The dialog's column list.
const int IDC_COLUMN_OPTIONS_LIST = 3044;

struct CListEntry {
    std::wstring text;
    bool checked;
    bool operator==(const CListEntry& o) const { return text == o.text && checked == o.checked; }
};

std::vector<CListEntry> ReadList(HWND list)
{
    std::vector<CListEntry> entries;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        ListView_GetItemText(list, i, 0, text, 128);
        entries.push_back({text, ListView_GetCheckState(list, i) != FALSE});
    }
    return entries;
}

// Drags entry from to the top half of entry to with the list's notification and mouse messages.
void DragEntry(HWND dialog, HWND list, int from, int to)
{
    RECT target = {};
    ListView_GetItemRect(list, to, &target, LVIR_BOUNDS);
    NMLISTVIEW begin = {};
    begin.hdr.hwndFrom = list;
    begin.hdr.idFrom = IDC_COLUMN_OPTIONS_LIST;
    begin.hdr.code = LVN_BEGINDRAG;
    begin.iItem = from;
    ::SendMessageW(dialog, WM_NOTIFY, IDC_COLUMN_OPTIONS_LIST, reinterpret_cast<LPARAM>(&begin));
    const LPARAM point = MAKELPARAM(target.left + 30, target.top + 1);
    ::SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, point);
    ::SendMessageW(list, WM_LBUTTONUP, 0, point);
}

class CColumnOptionsFixture : public ::testing::Test {
protected:
    // Provider order differs from position order; Hits is available but not shown.
    std::vector<ColumnPtr> all = {MakeColumn(COLUMN::CT_NAME, L"Name", 1), MakeColumn(COLUMN::CT_SIZE, L"Size", 0),
                                  MakeColumn(COLUMN::CT_HITS, L"Hits", 3, false, false),
                                  MakeColumn(COLUMN::CT_LOCATION, L"In Folder", 2)};
    CCustomListColumnMgr manager{ProviderOver(all)};

    struct Settings {
        int position;
        bool visible;
        bool operator==(const Settings& o) const { return position == o.position && visible == o.visible; }
    };
    std::vector<Settings> Snapshot()
    {
        std::vector<Settings> settings;
        for (const auto& column : all)
            settings.push_back({column->position, column->visible});
        return settings;
    }
};

} // namespace

TEST_F(CColumnOptionsFixture, ListsEveryColumnInPositionOrderAndOkStoresTheNewOrder)
{
    manager.Refresh(nullptr, nullptr);
    std::vector<CListEntry> before, after;
    SeenWindow seen;
    ModalDriver driver;
    driver.ExpectDialog([&](const SeenWindow& window) {
        seen = window;
        HWND list = ::GetDlgItem(window.hwnd, IDC_COLUMN_OPTIONS_LIST);
        before = ReadList(list);
        TestSupport::SaveWindowPng(window.hwnd, TestSupport::PngPath(L"ColumnOptionsDialog.png"));
        // Name before Size, In Folder hidden, Hits shown.
        DragEntry(window.hwnd, list, 1, 0);
        ListView_SetCheckState(list, 2, FALSE);
        ListView_SetCheckState(list, 3, TRUE);
        after = ReadList(list);
        TestSupport::SaveWindowPng(window.hwnd, TestSupport::PngPath(L"ColumnOptionsDialogChanged.png"));
        ModalDriver::Press(IDOK)(window);
    });
    EXPECT_TRUE(PANEKIT::OpenColumnListOptionsDialog(&manager, nullptr));
    ASSERT_TRUE(driver.WaitAllHandled(10000));

    EXPECT_EQ(L"Columns", seen.caption);
    for (const wchar_t* text : {L"Columns to show", L"Drag the columns into the order you want.", L"OK", L"Cancel"})
        EXPECT_NE(std::wstring::npos, seen.AllText().find(text)) << text;
    EXPECT_EQ((std::vector<CListEntry>{{L"Size", true}, {L"Name", true}, {L"In Folder", true}, {L"Hits", false}}),
              before);
    EXPECT_EQ((std::vector<CListEntry>{{L"Name", true}, {L"Size", true}, {L"In Folder", false}, {L"Hits", true}}),
              after);
    // Name, Size, Hits, In Folder in the provider's order.
    EXPECT_EQ((std::vector<Settings>{{0, true}, {1, true}, {3, true}, {2, false}}), Snapshot());
    // The dialog writes settings only: which columns are active is the list window's refresh.
    std::vector<int> ids;
    manager.GetColumnIdsInPositionOrder(ids);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), ids);
}

TEST_F(CColumnOptionsFixture, CancelLeavesEveryColumnAsItWas)
{
    const std::vector<Settings> original = Snapshot();
    ModalDriver driver;
    driver.ExpectDialog([&](const SeenWindow& window) {
        HWND list = ::GetDlgItem(window.hwnd, IDC_COLUMN_OPTIONS_LIST);
        DragEntry(window.hwnd, list, 3, 0);
        ListView_SetCheckState(list, 1, FALSE);
        ModalDriver::Press(IDCANCEL)(window);
    });
    EXPECT_FALSE(PANEKIT::OpenColumnListOptionsDialog(&manager, nullptr));
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    EXPECT_EQ(original, Snapshot());
}
