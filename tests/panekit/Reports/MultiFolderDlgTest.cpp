// The multiple-folders dialog opened through its export and driven as a user would: the lists it shows,
// edits read back trimmed and without repeats, adds from the look-in combo, a resize, OK and Cancel, and the
// special folders that Linecraft lists.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <boost/make_shared.hpp>
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "LocationList.h"
#include "MultiFolderDlg.h"
#include "Panekit.h"
#include "Seekwell.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "../Foundation/ComboTestUtil.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {
typedef std::vector<CString> List;

// The order of the lists matters: in the dialog they are the controls 3004, 3005, 3061 and 3062,
// in that order.
boost::shared_ptr<INTERNAL_IFC::ILocationList> MakeList(const List& first, const List& second, const List& third,
                                                        const List& fourth)
{
    boost::shared_ptr<INTERNAL_IFC::ILocationList> list;
    EXPECT_EQ(S_OK, ODDMENTS::CreateLocationList(&list, false));
    list->SetLists(first, second, third, fourth);
    return list;
}

struct Lists {
    List first, second, third, fourth;
};

Lists ListsOf(const boost::shared_ptr<INTERNAL_IFC::ILocationList>& list)
{
    Lists lists;
    list->GetLists(0, &lists.first, &lists.second, &lists.third, &lists.fourth);
    return lists;
}

std::wstring Text(HWND dialog, int id)
{
    return TestSupport::ItemText(dialog, id);
}

void SetText(HWND dialog, int id, const wchar_t* text)
{
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text);
}

// Sends the dialog the command a button would send. The handler has finished when this returns, so
// the next line can read the changed controls.
void Click(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

struct MultiFolderFixture : testing::Test {
    TestSupport::CTestHostWnd host{L"Search", (HBRUSH)(COLOR_BTNFACE + 1)};
    // Two history entries, the second of which holds two folders in one text.
    boost::shared_ptr<ComboTest::CFixedHistory> history =
        boost::make_shared<ComboTest::CFixedHistory>(List{L"C:\\Windows", L"D:\\Data;E:\\Music"});

    // Opens the dialog and lets the action drive it. The action must close the dialog, since the
    // open call is modal and returns only then. The controls are gone by that time, so actions
    // copy what they see into locals that the test checks afterwards.
    boost::shared_ptr<INTERNAL_IFC::ILocationList> Run(const boost::shared_ptr<INTERNAL_IFC::ILocationList>& list,
                                                       ModalDriver::Action action)
    {
        ModalDriver driver;
        // Set up before the dialog opens, because this thread is held inside the modal call from
        // then on.
        driver.ExpectDialog(std::move(action));
        boost::shared_ptr<INTERNAL_IFC::ILocationList> result = PANEKIT::OpenMultiFolderDialog(list, history, &host);
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_EQ(0u, driver.UnexpectedCount());
        return result;
    }
};
} // namespace

TEST_F(MultiFolderFixture, ShowsTheListsAndHandsBackWhatWasEdited)
{
    auto list =
        MakeList({L"C:\\Projects", L"D:\\Photos", L"E:\\Music"}, {L"C:\\Projects\\obj"}, {L"*.txt", L"a;b"}, {});
    std::wstring first, second, third, lookIn, caption;
    auto result = Run(list, [&](const SeenWindow& window) {
        HWND dialog = window.hwnd;
        caption = window.caption;
        // Read before the edits below, so these are the texts the dialog filled in itself.
        first = Text(dialog, 3004);
        second = Text(dialog, 3005);
        third = Text(dialog, 3061);
        lookIn = Text(dialog, 1144);
        // The picture once the dialog has laid its lists out.
        Sleep(300);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestSupport::SaveWindowPng(dialog, TestSupport::PngPath(L"MultiFolderDlg.png"));
        // Leaves two entries: the blanks around C:\A are trimmed, the empty line is dropped, and
        // c:\a repeats the first entry in another case. D:\X;D:\Y stays one entry, as only line
        // breaks divide this box.
        SetText(dialog, 3004, L"  C:\\A\n\nc:\\a\nD:\\X;D:\\Y\n");
        // Here the semicolon divides, except inside quotes, so odd;name is one entry; *.OBJ
        // repeats *.obj.
        SetText(dialog, 3062, L"*.obj;\"odd;name\";*.OBJ");
        Click(dialog, IDOK);
    });
    // Compares the first 16 characters only, the length of the expected words; the caption may go
    // on after them.
    EXPECT_EQ(L"Multiple Folders", caption.substr(0, 16));
    EXPECT_EQ(L"C:\\Projects\nD:\\Photos\nE:\\Music\n", first);
    EXPECT_EQ(L"C:\\Projects\\obj\n", second);
    // This box joins its entries with semicolons, so an entry that has one itself is quoted. The
    // folder boxes above use a line for each entry and end with a line break.
    EXPECT_EQ(L"*.txt;\"a;b\"", third);
    // The combo starts with the first folder of the first list, not with the first history entry.
    EXPECT_EQ(L"C:\\Projects", lookIn);
    ASSERT_TRUE(result);
    Lists lists = ListsOf(result);
    EXPECT_EQ((List{L"C:\\A", L"D:\\X;D:\\Y"}), lists.first);
    EXPECT_EQ((List{L"C:\\Projects\\obj"}), lists.second);
    // Not edited, yet written out and read back: the quotes added for display are gone again.
    EXPECT_EQ((List{L"*.txt", L"a;b"}), lists.third);
    EXPECT_EQ((List{L"*.obj", L"odd;name"}), lists.fourth);
}

TEST_F(MultiFolderFixture, AddSplitsTheLookInTextIntoLinesAndEmptyAddsNothing)
{
    auto list = MakeList({L"C:\\Base"}, {}, {}, {});
    std::wstring afterEmpty, afterAdd;
    auto result = Run(list, [&](const SeenWindow& window) {
        HWND dialog = window.hwnd;
        HWND comboEdit = ComboTest::ComboEdit(GetDlgItem(dialog, 1144));
        // Blanks alone count as empty, so the add button 3002 leaves the first box as it was.
        SendMessageW(comboEdit, WM_SETTEXT, 0, (LPARAM)L"   ");
        Click(dialog, 3002);
        afterEmpty = Text(dialog, 3004);
        SendMessageW(comboEdit, WM_SETTEXT, 0, (LPARAM)L"C:\\X;C:\\Y");
        // This button adds to the second box. The semicolon text becomes two lines, with no line
        // break after the last one.
        Click(dialog, 1130);
        afterAdd = Text(dialog, 3005);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(L"C:\\Base\n", afterEmpty);
    EXPECT_EQ(L"C:\\X\nC:\\Y", afterAdd);
    ASSERT_TRUE(result);
    EXPECT_EQ((List{L"C:\\X", L"C:\\Y"}), ListsOf(result).second);
}

TEST_F(MultiFolderFixture, ResizingWidensTheListsAndKeepsButtonsAtTheRightEdge)
{
    auto list = MakeList({L"C:\\A"}, {L"C:\\B"}, {}, {});
    CRect boxBefore, boxAfter, okBefore, okAfter, clientBefore, clientAfter;
    Run(list, [&](const SeenWindow& window) {
        HWND dialog = window.hwnd;
        auto rectOf = [&](int id) {
            CRect r;
            GetWindowRect(GetDlgItem(dialog, id), &r);
            // Turns the two corners from screen to client coordinates, so the rectangles can be
            // set against the client size.
            MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
            return r;
        };
        GetClientRect(dialog, &clientBefore);
        boxBefore = rectOf(3004);
        okBefore = rectOf(IDOK);
        CRect frame;
        GetWindowRect(dialog, &frame);
        // The position 0, 0 is ignored because of SWP_NOMOVE; only the size changes.
        SetWindowPos(dialog, nullptr, 0, 0, frame.Width() + 200, frame.Height() + 100, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(dialog, &clientAfter);
        boxAfter = rectOf(3004);
        okAfter = rectOf(IDOK);
        TestSupport::SaveWindowPng(dialog, TestSupport::PngPath(L"MultiFolderDlg-resized.png"));
        Click(dialog, IDCANCEL);
    });
    // The growth is measured on the client area, and the checks use that instead of the 200 and
    // 100 asked for.
    int dx = clientAfter.Width() - clientBefore.Width();
    int dy = clientAfter.Height() - clientBefore.Height();
    ASSERT_GT(dx, 0);
    EXPECT_EQ(boxBefore.Width() + dx, boxAfter.Width());
    // The box takes half of the added height; the tolerance of 1 covers the rounding of an odd
    // half.
    EXPECT_NEAR(boxBefore.Height() + dy / 2, boxAfter.Height(), 1);
    // The OK button keeps its distance from the right and bottom edges.
    EXPECT_EQ(okBefore.left + dx, okAfter.left);
    EXPECT_EQ(okBefore.top + dy, okAfter.top);
}

TEST_F(MultiFolderFixture, CancelGivesNoListAndOkWithEmptyControlsGivesFourEmptyLists)
{
    auto list = MakeList({L"C:\\A"}, {}, {L"*.txt"}, {});
    // Cancel is told by a null pointer, which sets it apart from the real list with four empty
    // parts that OK gives below.
    EXPECT_FALSE(Run(list, ModalDriver::Press(IDCANCEL)));
    auto result = Run(list, [&](const SeenWindow& window) {
        // Only the first and third boxes need clearing, since the other two lists start empty.
        SetText(window.hwnd, 3004, L"");
        SetText(window.hwnd, 3061, L"");
        Click(window.hwnd, IDOK);
    });
    ASSERT_TRUE(result);
    Lists lists = ListsOf(result);
    EXPECT_TRUE(lists.first.empty() && lists.second.empty() && lists.third.empty() && lists.fourth.empty());
}

TEST_F(MultiFolderFixture, SpecialFoldersFillTheComboInOrderAndAddTheChosenFolder)
{
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> manager;
    ASSERT_EQ(S_OK, LINECRAFT::CreateSpecialFolderMgr(&manager));
    std::vector<boost::shared_ptr<INTERNAL_IFC::ISpecialFolderEntry>> folders;
    ASSERT_EQ(S_OK, manager->GetFolders(&folders));
    ASSERT_FALSE(folders.empty());
    auto list = MakeList({L"C:\\A"}, {}, {}, {});
    std::vector<std::wstring> items;
    std::vector<int> ids;
    std::wstring second, first, afterNone;
    ModalDriver driver;
    driver.ExpectDialog([&](const SeenWindow& window) {
        HWND dialog = window.hwnd, combo = GetDlgItem(dialog, 3018);
        // Clicked before the combo has any items, so there is no selection to add.
        Click(dialog, 3016);
        afterNone = Text(dialog, 3005);
        // The notification is sent directly, without opening the list; it is what makes the dialog
        // fill the combo.
        for (int pass = 0; pass < 2; ++pass)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3018, CBN_DROPDOWN), (LPARAM)combo);
        int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[1024] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
            items.push_back(text);
            ids.push_back((int)SendMessageW(combo, CB_GETITEMDATA, i, 0));
        }
        // CB_SETCURSEL sends the dialog no selection message, so the add buttons must ask the
        // combo for its choice when clicked.
        SendMessageW(combo, CB_SETCURSEL, count - 1, 0);
        Click(dialog, 3016);
        second = Text(dialog, 3005);
        Click(dialog, 3003);
        first = Text(dialog, 3004);
        // Posted, not sent, so the call returns at once and the dialog takes the Cancel from its
        // message queue.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    PANEKIT::OpenMultiFolderDialog(list, history, &host);
    EXPECT_TRUE(driver.WaitAllHandled());
    // Nothing chosen adds nothing; a second drop-down does not fill the combo again.
    EXPECT_EQ(L"", afterNone);
    // Must stop the test on a difference, because the loop reads items and ids by the folders'
    // index.
    ASSERT_EQ(folders.size(), items.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        std::vector<std::wstring> paths;
        folders[i]->GetPaths(&paths);
        ASSERT_EQ(1u, paths.size());
        // Each item reads "name = path" and carries the folder's id as item data, in the manager's
        // order.
        EXPECT_EQ(folders[i]->GetName() + L" = " + paths[0], items[i]);
        EXPECT_EQ(folders[i]->GetId(), ids[i]);
    }
    // The last id belongs to the item chosen above; the manager's own line for it is what both
    // boxes should have received.
    std::wstring last = manager->GetEntryLine(manager->GetFolderText(ids.back()));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last, second);
    // The first box already ended with a line break, so no second one is put between.
    EXPECT_EQ(L"C:\\A\n" + last, first);
}

TEST(MultiFolderLists, WriteReadAndAppend)
{
    using namespace MultiFolderLists;
    // The last argument asks for a separator after the final entry too; an empty list still gives
    // an empty text.
    EXPECT_EQ(L"C:\\A\nC:\\B\nC:\\C\n", Write({L"C:\\A", L"C:\\B", L"C:\\C"}, L"\n", true));
    EXPECT_EQ(L"", Write({}, L"\n", true));
    EXPECT_EQ(L"a;\"b;c\"", Write({L"a", L"b;c"}, L";", false));
    EXPECT_EQ((List{L"C:\\A"}), Read(L"C:\\A\n\n c:\\a \n", L"\n"));
    // The same text gives one entry or two, depending only on the separator passed.
    EXPECT_EQ((List{L"C:\\A;C:\\B"}), Read(L"C:\\A;C:\\B", L"\n"));
    EXPECT_EQ((List{L"C:\\A", L"C:\\B"}), Read(L"C:\\A;C:\\B", L";"));
    EXPECT_EQ((List{L"a", L"b;c"}), Read(L"a;\"b;c\"", L";"));
    // The added text is split by the last argument and joined by the second. A break already at
    // the end is not doubled.
    EXPECT_EQ(L"C:\\A\nC:\\X\nC:\\Y", Append(L"C:\\A\n", L"\n", L"C:\\X;C:\\Y", L";"));
    // An empty last argument means the added text is not split, and an empty box gets no leading
    // break.
    EXPECT_EQ(L"D:\\x;y", Append(L"", L"\n", L"D:\\x;y", L""));
    // The missing break is put in before the first new entry, and the quotes are dropped, as a
    // semicolon does not divide lines.
    EXPECT_EQ(L"C:\\A\nD:\\odd;name\nE:\\", Append(L"C:\\A", L"\n", L"\"D:\\odd;name\";E:\\", L";"));
}
