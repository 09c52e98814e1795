// The list actions over the host's own document and the results of a real search: a file opens where it is
// and an archive entry through its extracted copy; the entry cannot be deleted, cut or renamed, the file goes.
// In the real list window, deleting rows one after another (after a sort and a filter too) acts each time on
// the file of the row picked, and the rows follow what is on disk.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <algorithm>
#include <set>
#include "CustomListWnd.h"
#include "FileListGridFixture.h"
#include "FileListCtrl.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "TestHost.h"
#include "ListActionsFixture.h"
#include "SearchSession.h"
#include "TestSupport.h"
#include "TestTree.h"

using namespace ListActionsTest;
using TestSupport::ModalDriver;

namespace {

// Runs real searches over temporary folders into a CHostDocument and then drives the list actions
// on what was found. This fixture hands the document to a CFakeList and a CBaseFileListCtrl; its
// tests select rows, run an action and compare the disk with the document's results.
// BaseFileListCtrlHostRows uses a real list window instead, with a small notify window that passes
// the host's removals back to the grid, so that deletes can follow one another on rows that move.
// Rows are mostly looked up by name, because the order in which a search finds files is not
// assumed.
class BaseFileListCtrlHost : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        tree.reset(new TESTTREE::CTempTree(L"listhost"));
        file = tree->Write(L"notes.txt", "a needle here\n");
        archive = tree->Write(L"pack.zip", TESTTREE::MakeZip({{"inner/entry.txt", "needle in the archive\n"}}));
        host = boost::make_shared<HOST::CHostDocument>(config);
        // An ASSERT that fails inside the helper returns from the helper only, so the count on the
        // next line is what stops SetUp when the search did not fill the document.
        SearchForNeedles();
        // The two results are notes.txt and the entry inside pack.zip; the archive itself gets no
        // row.
        ASSERT_EQ(2, host->GetResultList()->GetCount());
        list.reset(new CFakeList(host.get(), host.get()));
        actions.reset(new CBaseFileListCtrl(list.get()));
        // The list and the actions point at each other, so the link back can be set only once both
        // exist.
        list->actions = actions.get();
    }
    // The host's document filled by a real search of the tree for "needle".
    void SearchForNeedles()
    {
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = tree->Root();
        options.text = L"needle";
        std::wstring error;
        ASSERT_TRUE(session.Start(options, config, error)) << error;
        session.Wait();
    }
    void TearDown() override
    {
        // Users go before what they use: the actions hold the list's raw pointer and the list
        // holds the host's. The folder goes last, when no result refers to its files any more.
        actions.reset();
        list.reset();
        host.reset();
        tree.reset();
    }
    // The row of the result whose name is name.
    int RowOf(const wchar_t* name)
    {
        INTERNAL_RESULT_LIST::IResultList* rows = host->GetResultList();
        for (int row = 0; row < rows->GetCount(); ++row) {
            // An item without the attributes interface gives null and is passed over. The raw
            // pointer stays good only while the result list keeps the item.
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(rows->GetItem(row).get());
            if (attributes && attributes->GetName() == name)
                return row;
        }
        // No such row. Callers check for this before they use the number as an index, or expect it
        // to show that a result has left.
        return -1;
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    std::unique_ptr<TESTTREE::CTempTree> tree;
    std::wstring file, archive;
    boost::shared_ptr<HOST::CHostDocument> host;
    std::unique_ptr<CFakeList> list;
    std::unique_ptr<CBaseFileListCtrl> actions;
};

TEST_F(BaseFileListCtrlHost, AFileOpensWhereItIsAndAnEntryThroughItsExtractedCopy)
{
    // The recorder has to exist before the open call, as it collects the paths that the actions
    // pass on for opening.
    COpenRecorder shell;
    const int fileRow = RowOf(L"notes.txt"), entryRow = RowOf(L"entry.txt");
    ASSERT_GE(fileRow, 0);
    ASSERT_GE(entryRow, 0);
    list->Select({fileRow, entryRow});
    EXPECT_EQ(S_OK, actions->OpenSelectedItems());
    const std::vector<CString>& opened = COpenRecorder::Opened();
    ASSERT_EQ(2u, opened.size());
    // Paths are recorded in row order, so the index depends on which row comes first: with the
    // file in row 0 and the entry in row 1, opened[0] is the file and opened[1] the extracted
    // copy.
    const CString& entryCopy = opened[fileRow < entryRow ? 1 : 0];
    EXPECT_EQ(CString(file.c_str()), opened[fileRow < entryRow ? 0 : 1]);
    // The copy's folder is not known here, so only the part after the last backslash is compared.
    EXPECT_EQ(L"entry.txt", entryCopy.Mid(entryCopy.ReverseFind(L'\\') + 1));
    EXPECT_NE(0, entryCopy.CompareNoCase(CString(archive.c_str())));
}

TEST_F(BaseFileListCtrlHost, TheEntryStaysAndTheFileGoesWhenTheOthersAreDeleted)
{
    const int entryRow = RowOf(L"entry.txt");
    // SetUp made sure that there are two results, so rows 0 and 1 are the whole list whatever
    // their order. One entry among them is enough to turn Cut off.
    list->Select({0, 1});
    CEnableRecorder cut;
    actions->OnUpdateCut(&cut);
    EXPECT_FALSE(cut.enabled) << "an archive entry cannot be cut";
    CEnableRecorder rename;
    list->Select({entryRow});
    actions->OnUpdateRename(&rename);
    EXPECT_FALSE(rename.enabled);

    // The rename check narrowed the selection to the entry, so both rows are selected again before
    // the delete.
    list->Select({0, 1});
    ModalDriver driver(3000);
    // The dialogs are modal and DeleteItems does not return while one is open, so the answers are
    // queued first. Only the first dialog is required below; the others are answered if they come.
    driver.Expect(L"", ModalDriver::Press(IDYES));
    for (int i = 0; i < 3; ++i)
        driver.Expect(L"", ModalDriver::Press(IDYES));
    actions->DeleteItems(true);
    ASSERT_FALSE(driver.Seen().empty());
    EXPECT_NE(std::wstring::npos, driver.Seen()[0].AllText().find(L"Some of the selected items cannot be deleted."));
    // GetFileAttributesW returns INVALID_FILE_ATTRIBUTES for a path that does not exist: the file
    // must be gone, while the archive that holds the refused entry must still be there.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(archive.c_str()));
    ASSERT_EQ(1, host->GetResultList()->GetCount()) << "only the deleted file leaves the results";
    // The entry is the only result left, so it is row 0 even if it was row 1 before.
    EXPECT_EQ(0, RowOf(L"entry.txt"));
}

// After a shell menu the host keeps every result whose file is still there: a file that the menu's command
// deleted leaves, a file beside it and an archive entry stay.
TEST_F(BaseFileListCtrlHost, AfterAShellMenuOnlyTheItemsWhoseFilesAreGoneLeave)
{
    tree->Write(L"kept.txt", "another needle\n");
    // The file was written after SetUp's search, so the tree is searched again. The new results
    // replace the old ones: the count is 3, where adding to the first two would give 5.
    SearchForNeedles();
    ASSERT_EQ(3, host->GetResultList()->GetCount());

    CFakeMenuScope menu;
    // Runs while the fake menu is open and deletes the file directly, so the list learns of it
    // only by looking at the disk after the menu has closed.
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) { ::DeleteFileW(file.c_str()); };
    list->Select({0, 1, 2});
    actions->ShowContextMenu(CPoint(100, 100));
    // One menu shown means that the callback had its chance to run; without this the checks below
    // could fail for another reason.
    ASSERT_EQ(1u, menu->shownAt.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_EQ(2, host->GetResultList()->GetCount());
    EXPECT_EQ(-1, RowOf(L"notes.txt"));
    EXPECT_GE(RowOf(L"kept.txt"), 0);
    EXPECT_GE(RowOf(L"entry.txt"), 0);
}

// After a shell menu whose command removed a selected file, the grid shows the rows that are left and the host
// holds the grid's selection of them: the removed row is gone from both, the other selected row stays selected.
TEST_F(BaseFileListCtrlHost, AfterAShellMenuTheGridsRowsAndTheHostsSelectionAgree)
{
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"})
        tree->Write(name, "one more needle\n");
    SearchForNeedles();
    std::vector<ItemPtr> found;
    for (int row = 0; row < host->GetResultList()->GetCount(); ++row)
        found.push_back(host->GetResultList()->GetItem(row));
    // The grid fixture has a document of its own, filled with the items found here. From this
    // point the test reads grid.host and not the host of the test class.
    GridFixture::CListFixture grid(found);
    ASSERT_TRUE(grid.created);
    const int count = grid.grid->GetRowCount();
    // Four new files, notes.txt and the archive entry.
    ASSERT_EQ(6, count);
    // RowOf searches the class's own host, so the same lookup is repeated here over the grid's
    // document.
    auto rowOf = [&](const wchar_t* name) {
        INTERNAL_RESULT_LIST::IResultList* rows = grid.host->GetResultList();
        for (int row = 0; row < rows->GetCount(); ++row) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(rows->GetItem(row).get());
            if (attributes && attributes->GetName() == name)
                return row;
        }
        return -1;
    };
    const int b = rowOf(L"b.txt"), c = rowOf(L"c.txt");
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    grid.grid->SelectItem(b);
    // SelectItem picked b alone; this adds c to it. Column -1 together with SM_ROW means the whole
    // row and not one cell.
    grid.grid->SetCurSel(CBCGPGridItemID(c, -1), CBCGPGridCtrl::SM_ADD_SEL_GROUP | CBCGPGridCtrl::SM_ROW);
    // The focus is put on the row whose file will go, so the grid also has to cope with losing its
    // focused row.
    grid.grid->SetFocusedItem(b);
    // Copies the grid's selection to the host, which the count of 2 on the next line confirms
    // before the menu opens.
    grid.grid->PublishSelection();
    ASSERT_EQ(2, grid.host->GetSelectedCount());

    CFakeMenuScope menu;
    const std::wstring gone = tree->Root() + L"\\b.txt";
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) { ::DeleteFileW(gone.c_str()); };
    // A position of (-1, -1) is how Windows marks a context menu asked for from the keyboard.
    // SendMessage returns after the handler has finished, so the results can be read at once.
    grid.grid->SendMessage(WM_CONTEXTMENU, (WPARAM)grid.grid->GetSafeHwnd(), MAKELPARAM(-1, -1));
    ASSERT_EQ(1u, menu->shownAt.size());
    ASSERT_EQ(count - 1, grid.host->GetResultList()->GetCount());
    EXPECT_EQ(count - 1, grid.grid->GetRowCount());
    std::vector<INTERNAL_IFC::IContainerItem*> shown;
    grid.grid->GetSelectedItems(shown);
    ASSERT_EQ(1u, shown.size());
    // The row of c is looked up again because the number taken before the menu may be one too high
    // now that b is gone. The pointers are compared, so it must be the same item object and not
    // just one with the same name.
    EXPECT_EQ(grid.host->GetResultList()->GetItem(rowOf(L"c.txt")).get(), shown[0]);
    ASSERT_EQ(1, grid.host->GetSelectedCount());
    EXPECT_EQ(shown[0], grid.host->GetSelectedResultList()->GetItem(0).get());
    EXPECT_EQ(1, grid.grid->GetSelectedCount());
}

// The host's main window as far as removed results go: it tells the list window that the rows changed.
LRESULT CALLBACK ForwardRemovals(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages go to DefWindowProcW, as this procedure takes the place of the STATIC class's
    // own and does not call it.
    if (message == HOST::WM_APP_RESULTS_REMOVED) {
        // The list window's handle is kept in the window's user data; while that is still zero the
        // message is dropped. SendMessageW lets the list finish its update before the host's
        // notification returns.
        if (HWND list = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            ::SendMessageW(list, WM_APP_RESULTS_UPDATED, 0, reinterpret_cast<LPARAM>(L"No results"));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Sets the Shift key in the calling thread's keyboard state for the length of a scope. GetKeyState
// reads that state, so a key message sent inside the scope is handled as if Shift were down or up;
// the destructor puts all 256 saved bytes back.
class CHeldShift {
public:
    explicit CHeldShift(bool held)
    {
        GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // The high bit of a key's byte means that it is down, and the low bit is its toggle state.
        // Only the high bit changes: 0x01 becomes 0x81 when held, and 0x81 becomes 0x01 when not.
        // Clearing it matters too, as the saved state may already have Shift down.
        if (held)
            state[VK_SHIFT] |= 0x80;
        else
            state[VK_SHIFT] &= 0x7F;
        SetKeyboardState(state);
    }
    ~CHeldShift() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

// One press of Delete. The rows are given by their text, not their number, because each delete
// moves the rows after it.
struct DeleteStep {
    std::vector<std::wstring> names; // the rows picked, by what they read; empty: every row
    bool shift;
};

// A list of deletes that run in order on the same folder and window, so each step starts from the
// rows the one before it left. The name becomes part of the test's name, which googletest allows
// only letters, digits and underscores in.
struct DeleteScenario {
    const char* name;
    enum { AsFound, Sorted, Filtered } before;
    std::vector<DeleteStep> steps;
};

// Puts the real list window over a searched folder of eight files. A second folder with the same
// eight names is made the current folder, so a delete that used a bare file name in place of a
// full path would hit a canary and be noticed.
class BaseFileListCtrlHostRows : public testing::TestWithParam<DeleteScenario> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        // The current folder holds files of the same names; none of them may go.
        here.reset(new TESTTREE::CTempTree(L"hostrowscwd"));
        for (int i = 0; i < 8; ++i)
            canaries.push_back(here->Write(Name(i), "canary\n"));
        wchar_t saved[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, saved);
        savedFolder = saved;
        ASSERT_TRUE(SetCurrentDirectoryW(here->Root().c_str()));
        tree.reset(new TESTTREE::CTempTree(L"hostrows"));
        for (int i = 0; i < 8; ++i)
            files.push_back(tree->Write(Name(i), "text\n"));
        // The name does not match the search pattern, so this ninth file of the searched folder
        // never gets a row. It must survive with the eight files of the current folder.
        canaries.push_back(tree->Write(L"keep.txt", "text\n"));
        host = boost::make_shared<HOST::CHostDocument>(config);
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = tree->Root();
        options.names = L"delete_me*";
        std::wstring error;
        ASSERT_TRUE(session.Start(options, config, error)) << error;
        session.Wait();
        ASSERT_EQ(8, host->GetResultList()->GetCount());
        window.reset(new TestSupport::CTestHostWnd(L"Results", ::GetSysColorBrush(COLOR_WINDOW)));
        window->SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER);
        // The one host object fills all three interfaces that the factory takes. The cast gives
        // null if the factory returns another kind of window, and the next check stops there.
        listWnd = dynamic_cast<CCustomListWnd*>(
            PANEKIT::CreateFileListCtrl(window.get(), host.get(), host.get(), host.get()));
        ASSERT_NE(nullptr, listWnd);
        grid = dynamic_cast<CFileListCtrl*>(listWnd->GetListCtrl());
        ASSERT_NE(nullptr, grid);
        listWnd->SetWindowPos(nullptr, 0, 0, 620, 400, SWP_NOZORDER);
        // Tells the grid that the results are in: the search ended before this window existed, so
        // it has had no update yet.
        grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
        notify = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // The procedure and the list's handle are both in place before the host is given the
        // window, so the first removal already reaches the list.
        SetWindowLongPtrW(notify, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForwardRemovals));
        SetWindowLongPtrW(notify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(listWnd->GetSafeHwnd()));
        host->SetNotifyWindow(notify);
        Pump();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT stopped SetUp half way, so each of these may still be
        // null. The host lets go of the notify window before that window is destroyed.
        if (host)
            host->SetNotifyWindow(nullptr);
        if (notify)
            DestroyWindow(notify);
        if (listWnd && listWnd->GetSafeHwnd())
            listWnd->DestroyWindow();
        window.reset();
        // Messages still in the queue are handled while the host exists, as the results and
        // windows they concern are tied to it.
        TestSupport::PumpFor(0);
        host.reset();
        tree.reset();
        // Windows does not remove a folder that is a process's current folder, so the old one is
        // restored before the canary folder is deleted.
        SetCurrentDirectoryW(savedFolder.c_str());
        here.reset();
    }
    static std::wstring Name(int i) { return L"delete_me_" + std::to_wstring(i) + L".txt"; }
    void Pump()
    {
        // Paints now whatever is waiting to be painted, then lets the queued messages run, so that
        // the rows are settled before they are read.
        grid->UpdateWindow();
        TestSupport::PumpFor(0);
    }
    // What the grid's row reads in its name column.
    std::wstring Shown(int row)
    {
        INTERNAL_IFC::ICustomListColumnMgr* columns = listWnd->GetColumnMgr();
        CBCGPGridRow* gridRow = grid->GetRow(row);
        CBCGPGridItem* cell = gridRow ? gridRow->GetItem(columns->IndexOfId(COLUMN::CT_NAME)) : nullptr;
        // A missing cell gets a text of its own, so a failed comparison tells it apart from a cell
        // that holds no string, which gives an empty one.
        if (!cell)
            return L"<no cell>";
        const _variant_t& value = cell->GetValue();
        return value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    }
    int RowReading(const std::wstring& name)
    {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (Shown(row) == name)
                return row;
        return -1;
    }
    // Every row reads the name of the result it acts on, and there is a row for each result.
    void ExpectRowsAgreeWithTheResults()
    {
        // The comparison goes by index, so the document's list and the grid must agree in order as
        // well as in number, also after a sort or a filter. A failing ASSERT leaves this helper
        // only; the calling test goes on.
        INTERNAL_RESULT_LIST::IResultList* results = host->GetResultList();
        ASSERT_EQ(results->GetCount(), grid->GetRowCount());
        for (int row = 0; row < results->GetCount(); ++row) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(results->GetItem(row).get());
            ASSERT_NE(nullptr, attributes);
            EXPECT_EQ(std::wstring(attributes->GetName().GetString()), Shown(row)) << row;
        }
    }
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    std::unique_ptr<TESTTREE::CTempTree> here, tree;
    std::wstring savedFolder;
    // files[i] is the path of Name(i), which the check after each delete relies on. The canaries
    // are the paths that must outlive every step.
    std::vector<std::wstring> files, canaries;
    boost::shared_ptr<HOST::CHostDocument> host;
    std::unique_ptr<TestSupport::CTestHostWnd> window;
    // Raw pointers to the window made in SetUp and the grid inside it; they are null until then,
    // which TearDown tests for.
    CCustomListWnd* listWnd = nullptr;
    CFileListCtrl* grid = nullptr;
    HWND notify = nullptr;
};

TEST_P(BaseFileListCtrlHostRows, EachDeleteTakesTheFileOfTheRowPickedAndTheRowsFollow)
{
    const DeleteScenario& scenario = GetParam();
    // The second call on the same column turns the order round, so the rows run from 7 down to 0.
    // After delete_me_5 leaves row 2, delete_me_4 moves up from row 3 into its place, which is the
    // row the next step has to get right.
    if (scenario.before == DeleteScenario::Sorted) {
        boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
        grid->SortByColumn(&order, COLUMN::CT_NAME);
        grid->SortByColumn(&order, COLUMN::CT_NAME);
        ASSERT_EQ(Name(7), Shown(0)) << "sorted by name, descending";
    }
    if (scenario.before == DeleteScenario::Filtered) {
        INTERNAL_IFC::ICustomListColumnMgr* columns = listWnd->GetColumnMgr();
        columns->GetAt(columns->IndexOfId(COLUMN::CT_NAME))->SetFilterText(L"delete_me_[4-7]*");
        grid->SendMessage(WM_APP_SHOW_FILTER_BAR, 1, 0);
        Pump();
        // The pattern should leave the four rows 4 to 7. If it does not, the plain text _me_ is
        // used, which all eight names contain, so the rows that the steps name are there in both
        // cases.
        if (grid->GetRowCount() != 4) {
            columns->GetAt(columns->IndexOfId(COLUMN::CT_NAME))->SetFilterText(L"_me_");
            grid->SendMessage(WM_APP_SHOW_FILTER_BAR, 1, 0);
        }
    }
    Pump();
    // Checked before the first delete, so that a later mismatch comes from a delete and not from
    // the sort or the filter.
    ExpectRowsAgreeWithTheResults();
    std::set<std::wstring> deleted;
    for (const DeleteStep& step : scenario.steps) {
        std::vector<std::wstring> picked = step.names;
        // An empty step means the rows shown at this moment, so results hidden by a filter are not
        // picked and their files must stay.
        if (picked.empty())
            for (int row = 0; row < grid->GetRowCount(); ++row)
                picked.push_back(Shown(row));
        SCOPED_TRACE(testing::PrintToString(picked) + (step.shift ? " Shift+Delete" : " Delete"));
        // The user picks the rows that read these names (next to each other).
        std::vector<int> rows;
        for (const std::wstring& name : picked) {
            rows.push_back(RowReading(name));
            ASSERT_GE(rows.back(), 0) << "no row reads " << testing::PrintToString(name);
        }
        // In a descending sort the picked names come in reverse row order, so the ends are found
        // by value and not by position in the list.
        const int first = *std::min_element(rows.begin(), rows.end());
        const int last = *std::max_element(rows.begin(), rows.end());
        // SelectRange takes only the two ends, so a gap would select rows that were not asked for.
        // Rows 2 and 3 pass, as 3 - 2 + 1 is 2; rows 2 and 4 would give 3 and stop the test.
        ASSERT_EQ(int(rows.size()), last - first + 1);
        grid->SelectItem(first);
        if (last > first)
            grid->SelectRange(first, last);
        // The rows were selected from code, so the grid is told of the change; the callback below
        // reads the selection from the document.
        grid->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
        Pump();
        // The shell's question is about the paths it was given: the results the document holds selected
        // while it asks (its text is painted, not a window text here).
        std::set<std::wstring> askedAbout;
        ModalDriver driver(3000);
        // The selected paths are noted before Yes is pressed, since the results leave the document
        // once the delete goes through.
        driver.Expect(L"", [&](const TestSupport::SeenWindow& window) {
            INTERNAL_RESULT_LIST::IResultList* selected = host->GetSelectedResultList();
            for (int i = 0; i < selected->GetCount(); ++i)
                if (auto a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(selected->GetItem(i).get()))
                    askedAbout.insert(std::wstring(a->GetFullPath().GetString()));
            ModalDriver::Press(IDYES)(window);
        });
        for (int n = 0; n < 3; ++n)
            driver.Expect(L"", ModalDriver::Press(IDYES));
        {
            // The scope ends right after the key message, so Shift is down only while the delete
            // is handled and the other steps and tests do not see it.
            CHeldShift shift(step.shift);
            grid->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        }
        Pump();
        ASSERT_FALSE(driver.Seen().empty()) << "the shell asked first";
        std::set<std::wstring> pickedPaths;
        // The expected paths are built on the searched folder, so a path in the current folder
        // with the same file name would not match.
        for (const std::wstring& name : picked)
            pickedPaths.insert(tree->Root() + L"\\" + name);
        EXPECT_EQ(pickedPaths, askedAbout) << "the question is about the files of the rows picked";
        // Adds up over the steps: each file must be gone exactly when its name is in this set, so
        // a file lost too early is noticed as well as one that stayed.
        deleted.insert(picked.begin(), picked.end());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(deleted.count(Name(i)) == 0, Exists(files[size_t(i)])) << Name(i);
        for (const std::wstring& canary : canaries)
            EXPECT_TRUE(Exists(canary)) << canary;
        for (const std::wstring& name : picked)
            EXPECT_EQ(-1, RowReading(name)) << name;
        // Counts the results that a filter hides as well. With only rows 4 to 7 shown, all four
        // are deleted by the end and this count is still 4 while the grid is empty.
        EXPECT_EQ(int(8 - deleted.size()), host->GetUnfilteredCount());
        EXPECT_EQ(deleted.size(), host->RemovedCount());
        ExpectRowsAgreeWithTheResults();
    }
}

// Each scenario starts with a plain Delete and goes on with Shift+Delete on neighbouring or
// remaining rows. In "All" the first step takes one file and the empty second step the other
// seven. The function at the end makes the scenario's name the test's suffix in place of a number.
INSTANTIATE_TEST_SUITE_P(
    RealSearch, BaseFileListCtrlHostRows,
    testing::Values(
        DeleteScenario{"OneThenTheRowBelow",
                       DeleteScenario::AsFound,
                       {{{L"delete_me_2.txt"}, false}, {{L"delete_me_3.txt"}, true}, {{L"delete_me_4.txt"}, true}}},
        DeleteScenario{"TwoThenTheRowsBelow",
                       DeleteScenario::AsFound,
                       {{{L"delete_me_2.txt", L"delete_me_3.txt"}, false},
                        {{L"delete_me_4.txt", L"delete_me_5.txt"}, true},
                        {{L"delete_me_6.txt"}, true}}},
        DeleteScenario{"All", DeleteScenario::AsFound, {{{L"delete_me_0.txt"}, false}, {{}, true}}},
        DeleteScenario{"AfterASort",
                       DeleteScenario::Sorted,
                       {{{L"delete_me_5.txt"}, false}, {{L"delete_me_4.txt"}, true}, {{}, true}}},
        DeleteScenario{"AfterAFilter",
                       DeleteScenario::Filtered,
                       {{{L"delete_me_5.txt"}, false}, {{L"delete_me_6.txt"}, true}, {{}, true}}}),
    [](const testing::TestParamInfo<DeleteScenario>& info) { return std::string(info.param.name); });

} // namespace
