// The file list as the host gets it from PANEKIT::CreateFileListCtrl, over the host's own document: the host's
// messages and the grid's commands with their effects, the two context menus, the column options from the
// header menu, the filter row and its timer, zoom; and the factories' failures leaving nothing behind.
#include <gtest/gtest.h>
#include "FileListGridFixture.h"
#include "ListActionsFixture.h"

#include <set>
#include "AppMessages.h"
#include "ColumnListOptionsDlg.h"
#include "CustomListWnd.h"
#include "FileListFactories.h"
#include "FileListFrame.h"
#include "SemiButton.h"
#include "SearchSession.h"
#include "TestTree.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// Records the commands and private messages a window gets (WM_COMMAND ids, and WM_APP messages in order).
class CRecorderWnd : public CWnd {
public:
    // A popup without WS_VISIBLE or a parent: it never shows, but messages can be posted to it and
    // are delivered when the test pumps.
    CRecorderWnd() { CreateEx(0, AfxRegisterWndClass(0), L"recorder", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
    ~CRecorderWnd() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class sees the message, so a command without a handler is recorded
        // too. The low word is the command id; the high word would be the notification code.
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A host window whose own WM_APP messages are recorded in order, with their answers.
class CMessageParent : public TestSupport::CTestHostWnd {
public:
    CMessageParent() : TestSupport::CTestHostWnd(L"Parent", ::GetSysColorBrush(COLOR_WINDOW)) {}
    std::vector<UINT> messages;
    std::function<void(UINT)> onMessage;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // WM_APP to 0xBFFF is the range Windows leaves to applications; registered messages begin
        // at 0xC000. Messages in the range stop here with the answer 1, so no real handling, such
        // as opening a dialog, follows from them.
        if (message >= WM_APP && message <= 0xBFFF) {
            messages.push_back(message);
            if (onMessage)
                onMessage(message);
            return 1;
        }
        return TestSupport::CTestHostWnd::WindowProc(message, wParam, lParam);
    }
};

std::vector<CString> g_opened;
// Appends instead of replacing, so an action that opened its files twice shows up as a doubled
// count. A test therefore clears g_opened before each action it counts.
void RecordOpen(const std::vector<CString>& paths)
{
    g_opened.insert(g_opened.end(), paths.begin(), paths.end());
}

// The list the host makes: the factory's list window with its grid over the host's document and the rows.
class CFactoryList {
public:
    explicit CFactoryList(int rows = 40, CRect rect = CRect(0, 0, 640, 420))
        : window(L"File list", ::GetSysColorBrush(COLOR_WINDOW))
    {
        // The rows are in the document before the list exists, so the list gets them with the
        // WM_APP_RESULTS_UPDATED that MakeList sends, as after a finished search.
        MakeHost(rect);
        host->AddItems(GridFixture::SyntheticResults(rows));
        MakeList();
    }
    // The results of a real search of the files that a temporary folder holds.
    CFactoryList(TESTTREE::CTempTree& tree, CRect rect = CRect(0, 0, 640, 420))
        : window(L"File list", ::GetSysColorBrush(COLOR_WINDOW))
    {
        MakeHost(rect);
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = tree.Root();
        options.names = L"*.txt";
        std::wstring error;
        // The search is waited for, so the list is made when it has ended. If it does not start,
        // the list is simply made without results, and a test that needs the files checks the row
        // count.
        if (session.Start(options, config, error))
            session.Wait();
        MakeList();
    }
    // Over settings stored before the host's document and the list are made.
    using Configure = std::function<void(INTERNAL_IFC::IConfigDataMgr*)>;
    CFactoryList(const Configure& configure, int rows, CRect rect = CRect(0, 0, 900, 420))
        : window(L"File list", ::GetSysColorBrush(COLOR_WINDOW))
    {
        MakeHost(rect, configure);
        host->AddItems(GridFixture::SyntheticResults(rows));
        MakeList();
    }
    // The order is the point: settings first, then what configure stores in them, then the
    // document built over them. Stored after the document, the values could come too late for
    // columns that read them when made. If the settings cannot be created, configure is skipped.
    void MakeHost(CRect rect, const Configure& configure = nullptr)
    {
        window.SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
        if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
            config.reset();
        if (configure && config)
            configure(config.get());
        host = boost::make_shared<HOST::CHostDocument>(config);
    }
    // The factory returns a plain CWnd, and either cast can give null, so a test asserts grid, or
    // listWnd, before using it. The one document plays all three host parts the factory asks for.
    void MakeList()
    {
        listWnd =
            dynamic_cast<CCustomListWnd*>(PANEKIT::CreateFileListCtrl(&window, host.get(), host.get(), host.get()));
        grid = listWnd ? dynamic_cast<CFileListCtrl*>(listWnd->GetListCtrl()) : nullptr;
        // Loads the document's rows into the grid. The null text clears the empty text, and the
        // first row gets selected, so a test starts with row 0 selected unless there are no rows.
        if (grid)
            grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
        Pump();
    }
    // Runs before the members go, so the list window is destroyed while the document it was given
    // still exists. IsWindow covers a window already gone, and the pump then lets the messages
    // left behind run.
    ~CFactoryList()
    {
        if (listWnd && ::IsWindow(listHwnd()))
            listWnd->DestroyWindow();
        TestSupport::PumpFor(0);
    }
    HWND listHwnd() const { return listWnd ? listWnd->GetSafeHwnd() : nullptr; }
    // UpdateWindow draws a pending paint at once; the pump then handles what is queued, such as
    // posted messages.
    void Pump() const
    {
        if (grid && grid->GetSafeHwnd())
            grid->UpdateWindow();
        TestSupport::PumpFor(0);
    }
    std::vector<int> SelectedRows() const { return GridFixture::SelectedRows(grid); }
    ItemPtr Item(int row) const { return host->GetResultList()->GetItem(row); }
    // Gives null for a type the manager does not have, where IndexOfId is negative.
    INTERNAL_IFC::ICustomListColumn* Column(COLUMN::ColumnType type) const
    {
        INTERNAL_IFC::ICustomListColumnMgr* columns = listWnd->GetColumnMgr();
        const int index = columns->IndexOfId(type);
        return index >= 0 ? columns->GetAt(index) : nullptr;
    }
    // In the order of the column indexes, not in display order, and without the filler. After a
    // drag the two orders differ; GetColumnOrderArray gives the displayed one.
    std::vector<std::wstring> ColumnNames() const
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < grid->GetColumnCount(); ++i)
            if (i != grid->GetFillerColumn())
                names.push_back(std::wstring(grid->GetColumnName(i).GetString()));
        return names;
    }

    TestSupport::CTestHostWnd window;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    boost::shared_ptr<HOST::CHostDocument> host;
    // Not owned: the destructor destroys the window and deletes neither object.
    CCustomListWnd* listWnd = nullptr;
    CFileListCtrl* grid = nullptr;
};

// Fails the creation of the n-th window (1-based) made on this thread while it lives.
class CFailNthWindow {
public:
    // The hook procedure gets no context pointer, so the countdown is static and one instance may
    // live at a time. It sees windows made by the whole thread, nested children included. s_made
    // and s_ids are not reset here; the counting run clears them itself.
    explicit CFailNthWindow(int n)
    {
        s_left = n;
        s_hook = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CFailNthWindow() { ::UnhookWindowsHookEx(s_hook); }
    static int s_made;
    static bool s_record;
    static std::vector<UINT> s_ids;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            // HCBT_CREATEWND arrives before the creation is finished; a nonzero answer makes
            // CreateWindowEx give up and return null.
            ++s_made;
            if (s_record) {
                // hMenu holds the control id for a child window but a menu handle for others.
                // Those get 0, so that each window has an entry and s_ids[n - 1] belongs to window
                // n.
                const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
                s_ids.push_back((create->style & WS_CHILD) ? UINT(reinterpret_cast<UINT_PTR>(create->hMenu)) : 0);
            }
            // Reaches 0 a single time: with n = 3 the values are 2, 1, 0 and the third window
            // fails. Later ones take it below 0 and are made normally.
            if (--s_left == 0)
                return 1;
        }
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }
    static HHOOK s_hook;
    static int s_left;
};
HHOOK CFailNthWindow::s_hook = nullptr;
int CFailNthWindow::s_left = 0;
int CFailNthWindow::s_made = 0;
bool CFailNthWindow::s_record = false;
std::vector<UINT> CFailNthWindow::s_ids;

// Counts direct children only; a grandchild cannot remain without its parent, so 0 means nothing
// is left.
int ChildCount(HWND parent)
{
    int count = 0;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

} // namespace

// ---- the host's messages ----

TEST(FileListCommands, TheFactoryGivesAListWindowWithTheGridOverTheHostsRows)
{
    CFactoryList list;
    ASSERT_NE(nullptr, list.listWnd);
    ASSERT_NE(nullptr, list.grid);
    // The notification headers built by later tests carry this id, and the factory test looks for
    // it to find the grid's own creation.
    EXPECT_EQ(34001, list.grid->GetDlgCtrlID());
    EXPECT_EQ(list.listWnd, list.grid->GetParent());
    EXPECT_EQ(40, list.grid->GetRowCount());
    // Cast down to CWnd first, so that the interface is looked up at run time from what the
    // factory's caller really holds.
    EXPECT_NE(nullptr, dynamic_cast<INTERNAL_IFC::ICustomListWnd*>(static_cast<CWnd*>(list.listWnd)));
    // The host's visible columns, then the filler.
    EXPECT_EQ(list.grid->GetColumnCount() - 1, list.grid->GetFillerColumn());
    EXPECT_GE(list.grid->GetColumnCount(), 4);
    TestSupport::SaveWindowPng(list.window.GetSafeHwnd(), TestSupport::PngPath(L"FactoryList.png"));
}

TEST(FileListCommands, ResultsUpdatedKeepsOrChangesTheEmptyTextAndSelectsTheFirstRow)
{
    CFactoryList list(5);
    ASSERT_NE(nullptr, list.grid);
    list.grid->SendMessage(WM_APP_SET_EMPTY_TEXT, 0, reinterpret_cast<LPARAM>(L"Nothing yet"));
    EXPECT_EQ(CString(L"Nothing yet"), list.grid->GetEmptyText());
    // This exact text is a marker and not something to show: the grid keeps the text it has.
    list.grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, reinterpret_cast<LPARAM>(L"<nochange>"));
    EXPECT_EQ(CString(L"Nothing yet"), list.grid->GetEmptyText());
    list.grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, reinterpret_cast<LPARAM>(L"No results"));
    EXPECT_EQ(CString(L"No results"), list.grid->GetEmptyText());
    EXPECT_EQ(std::vector<int>{0}, list.SelectedRows());
    // Through the list window, as the host sends it.
    list.listWnd->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
    // A null text is different from the marker: it clears the empty text.
    EXPECT_EQ(CString(), list.grid->GetEmptyText());
}

TEST(FileListCommands, ResetsAndRefreshEmptyTheListOrReloadIt)
{
    CFactoryList list(12);
    ASSERT_NE(nullptr, list.grid);
    // Empties the grid but not the document, which still holds its 12 items; that is why the
    // refresh below can bring them back.
    list.grid->SendMessage(WM_APP_LIST_RESET, 0, reinterpret_cast<LPARAM>(L"Searching"));
    EXPECT_EQ(0, list.grid->GetRowCount());
    EXPECT_EQ(CString(L"Searching"), list.grid->GetEmptyText());

    list.grid->SendMessage(WM_APP_REFRESH, 0, 0);
    EXPECT_EQ(12, list.grid->GetRowCount());
    EXPECT_EQ(CString(), list.grid->GetEmptyText());
    // No first row chosen: the rows the host holds selected, nothing else.
    EXPECT_EQ(list.host->GetSelectedCount(), int(list.SelectedRows().size()));

    list.grid->SendMessage(WM_APP_RESULTS_RESET, 0, reinterpret_cast<LPARAM>(L"Again"));
    EXPECT_EQ(0, list.grid->GetRowCount());
    EXPECT_EQ(CString(L"Again"), list.grid->GetEmptyText());

    // Rows added by the host show after WM_APP_ROWS_CHANGED.
    list.grid->SendMessage(WM_APP_REFRESH, 0, 0);
    list.host->AddItems(GridFixture::SyntheticResults(3, 100));
    list.grid->SendMessage(WM_APP_ROWS_CHANGED, 0, 0);
    // The 12 reloaded rows and the 3 new ones: the grid takes up the document's new count without
    // a full results update.
    EXPECT_EQ(15, list.grid->GetRowCount());
}

TEST(FileListCommands, ShowFilterBarAppliesOrDropsTheColumnFiltersAndSelectsTheFirstRow)
{
    CFactoryList list(30);
    ASSERT_NE(nullptr, list.grid);
    INTERNAL_IFC::ICustomListColumn* name = list.Column(COLUMN::CT_NAME);
    ASSERT_NE(nullptr, name);
    // The whole name of row 7 is the filter, so at least that row passes; others stay only if
    // their names contain it.
    const std::wstring first =
        std::wstring(dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Item(7).get())->GetName().GetString());
    // Only stored here. The rows change when the message below turns the filter bar on.
    name->SetFilterText(first.c_str());
    list.grid->SelectItem(3);

    list.grid->SendMessage(WM_APP_SHOW_FILTER_BAR, 1, 0);
    ASSERT_GE(list.grid->GetRowCount(), 1);
    EXPECT_LT(list.grid->GetRowCount(), 30);
    for (int i = 0; i < list.grid->GetRowCount(); ++i) {
        CString shown = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Item(i).get())->GetName();
        EXPECT_NE(-1, shown.Find(first.c_str())) << i;
    }
    EXPECT_EQ(std::vector<int>{0}, list.SelectedRows());

    // The first filtered row was published: it stays selected where it stands in the whole list.
    list.grid->SendMessage(WM_APP_SHOW_FILTER_BAR, 0, 0);
    EXPECT_EQ(30, list.grid->GetRowCount());
    // No earlier name contains the name of row 7, so it was row 0 of the filtered list. The
    // selection follows the item, not the row number, and is at 7 again.
    EXPECT_EQ(std::vector<int>{7}, list.SelectedRows());
}

TEST(FileListCommands, SelectItemSelectsAndFocusesItsRowButKeepsAMultipleSelection)
{
    // 200 pixels cannot hold 60 rows, so row 50 starts out of view and the rectangle checks below
    // show that the message scrolled to it.
    CFactoryList list(60, CRect(0, 0, 500, 200));
    ASSERT_NE(nullptr, list.grid);
    list.grid->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(list.Item(50).get()));
    EXPECT_EQ(std::vector<int>{50}, list.SelectedRows());
    EXPECT_EQ(1, list.host->GetSelectedCount()) << "published";
    // The message carries the bare item pointer, so identity is compared: the published item must
    // be that very object and not an equal one.
    EXPECT_EQ(list.Item(50).get(), list.host->GetSelectedResultList()->GetItem(0).get());
    EXPECT_EQ(50, list.grid->GetCurSelItemID().m_nRow);
    RECT shown = {};
    ASSERT_TRUE(list.grid->GetItemRect(50, &shown));
    EXPECT_GE(shown.top, list.grid->GetListRect().top) << "made visible";
    EXPECT_LE(shown.bottom, list.grid->GetListRect().bottom) << "made visible";

    list.grid->SelectRange(2, 4);
    list.grid->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(list.Item(40).get()));
    EXPECT_EQ((std::vector<int>{2, 3, 4}), list.SelectedRows());
    // Only the focus goes to row 40. Replacing the selection here would lose the three rows chosen
    // together.
    EXPECT_EQ(40, list.grid->GetCurSelItemID().m_nRow);

    // No item, or one that is not in the list: nothing.
    list.grid->SendMessage(WM_APP_SELECT_ITEM, 0, 0);
    ItemPtr stranger = GridFixture::SyntheticResults(1, 5000)[0];
    list.grid->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(stranger.get()));
    EXPECT_EQ((std::vector<int>{2, 3, 4}), list.SelectedRows());
}

TEST(FileListCommands, SelectAllItemsMovedAndCurrentItemsChangedPublishTheSelection)
{
    CFactoryList list(8);
    ASSERT_NE(nullptr, list.grid);
    list.grid->SendMessage(WM_APP_SELECT_ALL, 0, 0);
    EXPECT_EQ(8u, list.SelectedRows().size());
    list.grid->SelectRange(2, 6);
    // SelectRange changes the grid alone; the message carries the selection over to the document.
    // Both ends belong to the range, so 2 to 6 makes 5 rows.
    list.grid->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
    EXPECT_EQ(5, list.host->GetSelectedCount());

    list.grid->SelectRange(1, 2);
    list.grid->SendMessage(WM_APP_ITEMS_MOVED, 0, 0);
    EXPECT_EQ(2, list.host->GetSelectedCount());
}

TEST(FileListCommands, ActivateItemAndTheOpenCommandsOpenTheSelection)
{
    g_opened.clear();
    // The open function is shared by all lists, so the old one is kept and put back at the end.
    // The inner block makes sure the list is gone before that happens.
    CBaseFileListCtrl::ShellOpenFunction saved = CBaseFileListCtrl::SetShellOpenFunction(&RecordOpen);
    {
        // Real files, because a synthetic item has none behind it and opening it would end in a
        // failure notice.
        TESTTREE::CTempTree tree(L"listopen");
        for (int i = 0; i < 10; ++i)
            tree.Write(L"file" + std::to_wstring(i) + L".txt", "text\n");
        CFactoryList list(tree);
        ASSERT_NE(nullptr, list.grid);
        ASSERT_EQ(10, list.grid->GetRowCount());
        // Three rows are selected on purpose: wParam names row 6, which must replace them, so one
        // path is opened and not three or four.
        list.grid->SelectRange(0, 2);
        list.grid->SendMessage(WM_APP_ACTIVATE_ITEM, 6, 0);
        EXPECT_EQ(std::vector<int>{6}, list.SelectedRows());
        ASSERT_EQ(1u, g_opened.size());
        EXPECT_NE(
            -1, g_opened[0].Find(dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Item(6).get())->GetName()));

        // Both ids take the same way to the opening: two selected rows, two paths, whichever of
        // them is sent.
        for (UINT command : {UINT(CFileListCtrl::kOpenCommand), UINT(IDOK)}) {
            g_opened.clear();
            list.grid->SelectRange(3, 4);
            list.grid->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
            list.grid->SendMessage(WM_COMMAND, command, 0);
            EXPECT_EQ(2u, g_opened.size()) << command;
        }
        // Enter opens them too, and starts no edit of a cell.
        g_opened.clear();
        // A real Enter gives both messages. The key opens the files; the character that follows
        // must neither open them again, which would make 4 paths, nor start the cell editor.
        list.grid->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        list.grid->SendMessage(WM_CHAR, VK_RETURN, 1);
        EXPECT_EQ(2u, g_opened.size());
        EXPECT_EQ(nullptr, list.grid->GetEditControl());
        EXPECT_EQ(nullptr, list.grid->GetEditedItem());
        // Through the list window, as the host's command routing gives it.
        g_opened.clear();
        // TRUE tells the routing that the command was taken, so it is not offered to anyone else.
        EXPECT_TRUE(list.listWnd->OnCmdMsg(CFileListCtrl::kOpenCommand, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(2u, g_opened.size());

        // The reflected double click opens the row under the cursor, not the selection it replaced.
        g_opened.clear();
        RECT row = {};
        ASSERT_TRUE(list.grid->GetItemRect(7, &row));
        // NMHDR has no position, so the handler has to take the row from the real cursor, which is
        // therefore moved to the middle of row 7 first.
        CPoint cursor((row.left + row.right) / 2, (row.top + row.bottom) / 2);
        list.grid->ClientToScreen(&cursor);
        ASSERT_TRUE(::SetCursorPos(cursor.x, cursor.y));
        NMHDR header = {list.grid->GetSafeHwnd(), 34001, UINT(NM_DBLCLK)};
        // Starts at 5 so that the 0 checked below can only have been written by the handler.
        LRESULT result = 5;
        // Calls the reflection entry directly, the way a parent hands a control's own WM_NOTIFY
        // back to it.
        static_cast<CWnd*>(list.grid)->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), &result);
        EXPECT_EQ(0, result);
        EXPECT_EQ(std::vector<int>{7}, list.SelectedRows());
        ASSERT_EQ(1u, g_opened.size());
        EXPECT_NE(
            -1, g_opened[0].Find(dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Item(7).get())->GetName()));
    }
    CBaseFileListCtrl::SetShellOpenFunction(saved);
}

TEST(FileListCommands, FrameAndViewCommandsReachTheirWindows)
{
    // The list in a frame: WM_APP_FRAME_COMMAND becomes command 32826 of the frame.
    class CRecordingFrame : public CFrameWnd {
    public:
        std::vector<UINT> commands;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            // Noted before the base class routes it, so the id is recorded whether or not the
            // frame has a handler for it.
            commands.push_back(LOWORD(wParam));
            return CFrameWnd::OnCommand(wParam, lParam);
        }
    };
    // On the heap and never deleted here: a CFrameWnd deletes itself when its window is destroyed.
    CRecordingFrame* frame = new CRecordingFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_HRESULT_SUCCEEDED(SETTLER::CreateBlankConfigDataMgr(config));
    HOST::CHostDocument host(config);
    host.AddItems(GridFixture::SyntheticResults(3));
    CWnd* listWnd = PANEKIT::CreateFileListCtrl(frame, &host, &host, &host);
    ASSERT_NE(nullptr, listWnd);
    CWnd* grid = dynamic_cast<CCustomListWnd*>(listWnd)->GetListCtrl();
    grid->SendMessage(WM_APP_FRAME_COMMAND, 0, 0);
    EXPECT_EQ(std::vector<UINT>{CFileListCtrl::kFrameCommand}, frame->commands);

    // WM_APP_POST_VIEW_COMMAND posts 32852 (wParam not 0) or 32847 (wParam 0) to the container's window.
    CRecorderWnd target;
    host.SetNotifyWindow(target.GetSafeHwnd());
    grid->SendMessage(WM_APP_POST_VIEW_COMMAND, 1, 0);
    grid->SendMessage(WM_APP_POST_VIEW_COMMAND, 0, 0);
    // 7 besides 1 shows that wParam is tested against zero and not for one particular value.
    grid->SendMessage(WM_APP_POST_VIEW_COMMAND, 7, 0);
    EXPECT_TRUE(target.commands.empty()) << "posted, not sent";
    TestSupport::PumpUntil([&] { return target.commands.size() >= 3; }, 3000);
    EXPECT_EQ((std::vector<UINT>{32852, 32847, 32852}), target.commands);
    // The target is declared after the host and so is destroyed before it; the host must not keep
    // the handle of a window that is gone.
    host.SetNotifyWindow(nullptr);
    // The list is a child of the frame and was given the host on this stack, so the frame has to
    // go while the host still exists.
    frame->DestroyWindow();
    TestSupport::PumpFor(0);
}

TEST(FileListCommands, ShellCommandsDeleteAndCutGoToTheListActions)
{
    // Declared before the list, so the fake menu is in place when the list first asks for one and
    // is still there while the list is taken down.
    ListActionsTest::CFakeMenuScope menu;
    CFactoryList list(6);
    ASSERT_NE(nullptr, list.grid);
    list.grid->SelectRange(1, 2);
    // Pairs of a grid command and the number the fake shell menu must record for it. Whole vectors
    // are compared, so a second or an additional shell command would fail as well.
    const struct {
        UINT command;
        int shell;
    } cases[] = {{ID_EDIT_COPY, 5}, {32783, 1}, {32772, 2}, {32771, 3}};
    for (const auto& c : cases) {
        menu->commands.clear();
        list.grid->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(std::vector<int>{c.shell}, menu->commands) << c.command;
    }
    EXPECT_EQ(2, list.host->GetSelectedCount()) << "the selection was published first";

    // The update handlers: delete is always on; cut and rename follow whether the items may change.
    ListActionsTest::CEnableRecorder deleteUi;
    deleteUi.m_nID = CFileListCtrl::kDeleteCommand;
    // Sends the update through the grid's own routing. FALSE means that a command is not disabled
    // merely because nobody handles it.
    deleteUi.DoUpdate(list.grid, FALSE);
    EXPECT_TRUE(deleteUi.enabled);
}

TEST(FileListCommands, RenameCancelAndCopyWhileANameIsEdited)
{
    TESTTREE::CTempTree tree(L"listrename");
    for (int i = 0; i < 5; ++i)
        tree.Write(L"name" + std::to_wstring(i) + L".txt", "text\n");
    CFactoryList list(tree);
    ASSERT_NE(nullptr, list.grid);
    list.grid->SelectRange(1, 1);
    list.grid->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
    // WM_APP_RENAME_ITEM and command 32834 open the editor exactly when the update handler allows renaming.
    ListActionsTest::CEnableRecorder renameUi;
    renameUi.m_nID = CFileListCtrl::kRenameCommand;
    // The handler's answer is taken as the expected value for what follows, in place of a fixed
    // true. The test asks that the menu state and the action agree, whether or not renaming is
    // allowed.
    renameUi.DoUpdate(list.grid, FALSE);
    list.grid->SendMessage(WM_APP_RENAME_ITEM, 0, 0);
    list.Pump();
    EXPECT_EQ(renameUi.enabled, list.grid->GetEditControl() != nullptr);
    // Closes an editor the message may have opened, so that the command is measured from a grid
    // without one.
    list.grid->CancelEditLabel();
    list.grid->SendMessage(WM_COMMAND, CFileListCtrl::kRenameCommand, 0);
    list.Pump();
    EXPECT_EQ(renameUi.enabled, list.grid->GetEditControl() != nullptr);
    // If renaming was not allowed, the editor is opened directly, so the steps on copy, Escape and
    // IDOK run in both cases.
    if (!list.grid->GetEditControl())
        list.grid->EditLabel(1);
    list.Pump();
    CEdit* editor = list.grid->GetEditControl();
    ASSERT_NE(nullptr, editor);

    // Copy copies the editor's selected text, not the files.
    editor->SetWindowText(L"copied name");
    // Marks the first 6 characters of "copied name", so the clipboard must hold "copied" and
    // neither the whole text nor a list of files.
    editor->SetSel(0, 6);
    list.grid->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    // The clipboard keeps ownership of the handle, so the text is copied into a string while the
    // block is locked and nothing is freed here.
    std::wstring clip = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
    if (data)
        ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(L"copied", clip);

    // Escape ends the edit as cancelled; the name is not changed.
    EXPECT_TRUE(list.grid->OnCmdMsg(IDCANCEL, CN_COMMAND, nullptr, nullptr));
    list.Pump();
    EXPECT_EQ(nullptr, list.grid->GetEditControl());
    // "copied name" is still what was typed; with the flag false it is not taken as the file's new
    // name.
    EXPECT_FALSE(list.grid->GetListActions()->m_bAcceptLabelEdit);
    // Without an editor Escape belongs to the windows above.
    EXPECT_FALSE(list.grid->OnCmdMsg(IDCANCEL, CN_COMMAND, nullptr, nullptr));

    // IDOK while a name is edited ends the edit as cancelled and opens nothing.
    g_opened.clear();
    // In place so that a file opened by IDOK would be recorded in g_opened and not really be
    // started.
    CBaseFileListCtrl::ShellOpenFunction saved = CBaseFileListCtrl::SetShellOpenFunction(&RecordOpen);
    list.grid->EditLabel(1);
    list.Pump();
    ASSERT_NE(nullptr, list.grid->GetEditControl());
    list.grid->SendMessage(WM_COMMAND, IDOK, 0);
    list.Pump();
    EXPECT_EQ(nullptr, list.grid->GetEditControl());
    EXPECT_TRUE(g_opened.empty());
    CBaseFileListCtrl::SetShellOpenFunction(saved);
}

TEST(FileListCommands, ReflectedNotificationsAndMenuMessages)
{
    ListActionsTest::CFakeMenuScope menu;
    // Made before the list, so the recording window outlives the time the grid spends under it.
    CMessageParent parent;
    CFactoryList list(4);
    ASSERT_NE(nullptr, list.grid);
    // The grid under a recording parent for the layout notice.
    list.grid->SetParent(&parent);
    NMHDR header = {list.grid->GetSafeHwnd(), 34001, UINT(CFileListCtrl::kLayoutNotification)};
    LRESULT result = 5;
    EXPECT_TRUE(static_cast<CWnd*>(list.grid)->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), &result));
    EXPECT_EQ(0, result);
    // Comparing the whole vector also shows that moving the grid under this parent sent no private
    // message of its own.
    EXPECT_EQ(std::vector<UINT>{WM_APP_LAYOUT_LIST_WND}, parent.messages);
    // Back under the list window, so that the grid is destroyed together with it when the list
    // goes.
    list.grid->SetParent(list.listWnd);

    // A click notice publishes a pending selection.
    list.grid->SelectRange(0, 1);
    // The header is reused with another code. The result is set to 5 again because the notice
    // before left 0 in it.
    header.code = NM_CLICK;
    result = 5;
    static_cast<CWnd*>(list.grid)->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(2, list.host->GetSelectedCount());

    // While the shell menu is open its menu messages reach its manager.
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) {
        // Runs nested inside the WM_CONTEXTMENU sent below, so the callback has to be set before
        // that message.
        list.grid->SendMessage(WM_INITMENUPOPUP, 0, 0);
        list.grid->SendMessage(WM_MEASUREITEM, 0, 0);
        list.grid->SendMessage(WM_DRAWITEM, 0, 0);
        list.grid->SendMessage(WM_MENUCHAR, 0, 0);
    };
    // -1, -1 is the position Windows gives when the menu was asked for from the keyboard, so the
    // mouse plays no part here.
    list.grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.grid->GetSafeHwnd()), MAKELPARAM(-1, -1));
    EXPECT_EQ((std::vector<UINT>{WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR}), menu->menuMessages);
}

// ---- context menus ----

TEST(FileListCommands, RowMenuFromTheMouseOrTheKeyboardShowsTheShellMenuOfTheSelection)
{
    ListActionsTest::CFakeMenuScope menu;
    TESTTREE::CTempTree tree(L"listmenu");
    for (int i = 0; i < 5; ++i)
        tree.Write(L"menu" + std::to_wstring(i) + L".txt", "text\n");
    CFactoryList list(tree, CRect(0, 0, 600, 400));
    ASSERT_NE(nullptr, list.grid);
    list.grid->SelectRange(1, 2);
    // Below the last row, inside the rows area: the selection is published and its menu shown there.
    CRect rows = list.grid->GetListRect();
    // Five rows do not fill a 400 pixel window, so 10 pixels above the bottom there is no row that
    // the click could select in place of rows 1 and 2.
    CPoint below(rows.left + 40, rows.bottom - 10);
    list.grid->ClientToScreen(&below);
    list.grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.grid->GetSafeHwnd()),
                           MAKELPARAM(below.x, below.y));
    ASSERT_EQ(1u, menu->shownAt.size());
    EXPECT_EQ(below.x, menu->shownAt[0].x);
    EXPECT_EQ(below.y, menu->shownAt[0].y);
    EXPECT_EQ(std::vector<size_t>{2}, menu->itemCounts);

    // From the keyboard: at the focused row, not at the mouse. (The host let the menu's items go.)
    list.grid->SendMessage(WM_APP_RESULTS_UPDATED, 0, 0);
    list.grid->SelectRange(0, 1);
    list.grid->SetFocusedItem(1);
    list.grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.grid->GetSafeHwnd()), MAKELPARAM(-1, -1));
    ASSERT_EQ(2u, menu->shownAt.size());
    RECT rowRect;
    // The row expected is that of the selection mark, or row 1 if there is no mark. Only the
    // height is checked below, since the place within the row is left open.
    ASSERT_TRUE(
        list.grid->GetItemRect(list.grid->GetSelectionMark() >= 0 ? list.grid->GetSelectionMark() : 1, &rowRect));
    CRect screenRow(rowRect);
    list.grid->ClientToScreen(&screenRow);
    EXPECT_GE(menu->shownAt[1].y, screenRow.top);
    EXPECT_LT(menu->shownAt[1].y, screenRow.bottom);

    // Outside the header and the rows (the filter row's place when it is hidden is neither): nothing more.
    CPoint outside(-5000, -5000);
    list.grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.grid->GetSafeHwnd()),
                           MAKELPARAM(outside.x, outside.y));
    EXPECT_EQ(2u, menu->shownAt.size());
}

TEST(FileListCommands, HeaderMenuOpensTheColumnOptionsAfterSavingTheColumns)
{
    CMessageParent parent;
    CFactoryList list(3);
    ASSERT_NE(nullptr, list.grid);
    // The grid's notices go to its parent. Under this one they are recorded and answered, so the
    // column options dialog does not really open.
    list.grid->SetParent(&parent);
    CRect header = list.grid->GetHeaderRect();
    CPoint point(header.left + 30, header.CenterPoint().y);
    list.grid->ClientToScreen(&point);
    std::vector<std::wstring> items;
    bool enabled = false;
    ModalDriver driver;
    // The menu runs its own loop inside the SendMessage below, so the reaction is registered
    // first. "#32768" is the system's window class for menus. Texts and state are read while it is
    // open, as nothing of it is left afterwards.
    driver.Expect(L"#32768", [&](const SeenWindow& window) {
        HMENU menu = TestSupport::MenuOfPopup(window.hwnd);
        if (menu) {
            items = TestSupport::MenuItemTexts(menu);
            enabled =
                !(::GetMenuState(menu, CFileListCtrl::kColumnOptionsCommand, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
        }
        // Choosing the entry also ends the menu's loop; without it the SendMessage below would not
        // return.
        ModalDriver::ChooseMenuItem(0)(window);
    });
    list.grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.grid->GetSafeHwnd()),
                           MAKELPARAM(point.x, point.y));
    ASSERT_TRUE(driver.WaitAllHandled(5000));
    // A notice may be posted and so arrive after SendMessage has returned. The comparison then
    // fixes the order: the columns are saved before the options are asked for.
    TestSupport::PumpUntil([&] { return parent.messages.size() >= 2; }, 3000);
    EXPECT_EQ(std::vector<std::wstring>{L"&Columns..."}, items);
    EXPECT_TRUE(enabled);
    EXPECT_EQ((std::vector<UINT>{WM_APP_COLUMNS_CHANGED, WM_APP_COLUMN_OPTIONS}), parent.messages);
    list.grid->SetParent(list.listWnd);
}

TEST(FileListCommands, TheColumnOptionsFromTheHeaderMenuHideAndShowAColumn)
{
    CFactoryList list(3);
    ASSERT_NE(nullptr, list.grid);
    const std::vector<std::wstring> before = list.ColumnNames();
    ASSERT_GE(before.size(), 3u);
    // The second of at least three columns, so it has a neighbour on each side and the comparison
    // after hiding it shows whether the others kept their order.
    const std::wstring hidden = before[1];
    auto toggle = [&](int entry, bool check) {
        ModalDriver driver;
        // Registered before the command, because the dialog is modal and the SendMessage below
        // returns only when it has been closed.
        driver.ExpectDialog([&](const SeenWindow& window) {
            HWND columns = ::GetDlgItem(window.hwnd, 3044); // the list of columns
            // Looks the column up by its text, as its line in the dialog need not be its index in
            // the grid.
            for (int i = 0; i < ListView_GetItemCount(columns); ++i) {
                wchar_t text[128] = {};
                ListView_GetItemText(columns, i, 0, text, 128);
                if (hidden == text)
                    ListView_SetCheckState(columns, i, check);
            }
            ModalDriver::Press(IDOK)(window);
        });
        list.grid->SendMessage(WM_COMMAND, CFileListCtrl::kColumnOptionsCommand, 0);
        EXPECT_TRUE(driver.WaitAllHandled(10000));
        list.Pump();
        (void)entry;
    };
    toggle(1, false);
    std::vector<std::wstring> without = before;
    without.erase(without.begin() + 1);
    EXPECT_EQ(without, list.ColumnNames());
    toggle(1, true);
    std::vector<std::wstring> again = list.ColumnNames();
    // After the column is shown again its presence and the number of columns are checked, not the
    // place it comes back to.
    EXPECT_EQ(before.size(), again.size());
    EXPECT_NE(again.end(), std::find(again.begin(), again.end(), hidden));
}

TEST(FileListCommands, StoredColumnSettingsChooseTheShownColumnsTheirOrderAndWidths)
{
    // The columns the host stores (as the column options and the header leave them) decide what a new list
    // shows: a column stored visible is in the grid in its stored place with its stored width, one stored
    // hidden is not, and the filler stays last.
    struct Stored {
        // Also the first part of the names of the settings: "Hits" is stored as "Hits.Width",
        // "Hits.Position" and "Hits.Visible". A column with no entry keeps its defaults.
        const wchar_t* key;
        int width;
        int position;
        bool visible;
    };
    struct Case {
        std::vector<Stored> stored;
        std::vector<COLUMN::ColumnType> shown; // in display order
        int hitsWidth;                         // 0: not checked
    };
    using C = COLUMN::ColumnType;
    // In the second case the name has no entry and stays first; then come Hits at 1, Location at
    // 2, Size at 3 and Modified at 4, while Type at 5 is hidden. In the third, Name at 6 moves
    // behind Size, Modified and Type, which keep their default order.
    const Case cases[] = {
        {{}, {C::CT_NAME, C::CT_LOCATION, C::CT_SIZE, C::CT_MODIFIED, C::CT_TYPE, C::CT_HITS}, 0},
        {{{L"Type", 90, 5, false},
          {L"Hits", 77, 1, true},
          {L"Location", 200, 2, true},
          {L"Size", 60, 3, true},
          {L"Modified", 120, 4, true}},
         {C::CT_NAME, C::CT_HITS, C::CT_LOCATION, C::CT_SIZE, C::CT_MODIFIED},
         77},
        {{{L"Hits", 50, 0, false}, {L"Location", 200, 1, false}, {L"Name", 150, 6, true}},
         {C::CT_SIZE, C::CT_MODIFIED, C::CT_TYPE, C::CT_NAME},
         0},
    };
    for (const Case& c : cases) {
        CFactoryList list(
            [&c](INTERNAL_IFC::IConfigDataMgr* config) {
                // Set explicitly, so that the exact width check, 77 stored and 77 read back, does
                // not hang on the default zoom.
                config->SetInt(L"Window Settings", L"FileListFontZoom", 0);
                for (const Stored& s : c.stored) {
                    const std::wstring key = s.key;
                    config->SetInt(L"Columns", key + L".Width", s.width);
                    config->SetInt(L"Columns", key + L".Position", s.position);
                    config->SetBool(L"Columns", key + L".Visible", s.visible);
                }
            },
            3);
        ASSERT_NE(nullptr, list.grid);
        std::vector<std::wstring> expected;
        for (C type : c.shown) {
            boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> column;
            // The headers are compared by the names the host gives its columns, so the expected
            // texts are not repeated here.
            list.host->GetColumn(type, &column);
            expected.push_back(std::wstring(column->GetName().GetString()));
        }
        // The headers in display order, and the filler last.
        auto shown = [&list]() {
            const int count = list.grid->GetColumnCount();
            std::vector<int> order(static_cast<size_t>(count));
            // order[i] is the index of the column displayed at place i. The loop below stops one
            // short, since the last place must be the filler's, which is checked apart.
            list.grid->GetColumnOrderArray(order.data(), count);
            std::vector<std::wstring> names;
            for (int i = 0; i + 1 < count; ++i)
                names.push_back(std::wstring(list.grid->GetColumnName(order[static_cast<size_t>(i)]).GetString()));
            // With no columns there is no last entry to read; -2 is no column index and also
            // differs from a usual -1 for "none", so the check fails then.
            EXPECT_EQ(list.grid->GetFillerColumn(), count > 0 ? order.back() : -2);
            return names;
        };
        EXPECT_EQ(expected, shown()) << c.stored.size();
        // A new search's reset applies the same columns again.
        list.listWnd->SendMessage(WM_APP_LIST_RESET, 0, 0);
        EXPECT_EQ(expected, shown()) << c.stored.size();
        if (c.hitsWidth) {
            // The manager's index of a column is used directly as the grid's column number, so the
            // two must stay in step.
            const int hits = list.listWnd->GetColumnMgr()->IndexOfId(C::CT_HITS);
            ASSERT_GE(hits, 0);
            EXPECT_EQ(c.hitsWidth, list.grid->GetColumnWidth(hits));
        }
    }
}

TEST(FileListCommands, ADraggedColumnKeepsItsNewPlaceInTheColumns)
{
    CFactoryList list(3);
    ASSERT_NE(nullptr, list.grid);
    INTERNAL_IFC::ICustomListColumnMgr* columns = list.listWnd->GetColumnMgr();
    const int count = list.grid->GetColumnCount();
    std::vector<int> order(static_cast<size_t>(count));
    list.grid->GetColumnOrderArray(order.data(), count);
    // With the order 0, 1, 2 this gives 1, 0, 2: the second column is now displayed first. The
    // indexes stay as they are; only the places change.
    std::swap(order[0], order[1]);
    list.grid->SetColumnOrderArray(count, order.data());
    // What the header does after the user dropped a column.
    list.grid->OnColumnsOrderChanged();
    // order already holds the new sequence, so its first entry must have position 0 and its second
    // position 1, whatever their indexes are.
    EXPECT_EQ(1, columns->GetAt(order[1])->GetPosition());
    EXPECT_EQ(0, columns->GetAt(order[0])->GetPosition());
    std::vector<int> ids;
    columns->GetColumnIdsInPositionOrder(ids);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(order[0], ids[0]);
    EXPECT_EQ(order[1], ids[1]);
}

// ---- filter row and zoom ----

TEST(FileListCommands, FilterButtonShowsTheRowAndABoxFiltersAfterItsTimer)
{
    CFactoryList list(30);
    ASSERT_NE(nullptr, list.grid);
    CSemiButton* button = list.listWnd->GetFilterButton();
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(list.grid->IsFilterBarEnabled());
    // What a click on the button sends: BN_CLICKED in the high word, the button's window in
    // lParam. The same message works as a switch and turns the row off again further down.
    list.listWnd->SendMessage(WM_COMMAND, MAKEWPARAM(CCustomListWnd::kFilterButtonId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    list.Pump();
    EXPECT_TRUE(list.grid->IsFilterBarEnabled());
    EXPECT_TRUE(list.listWnd->IsFilterBarVisible());

    // The manager's index is the grid's column number, and so also names the filter box that
    // belongs to the column.
    const int nameColumn = list.listWnd->GetColumnMgr()->IndexOfId(COLUMN::CT_NAME);
    CWnd* box = list.grid->GetFilterBarCtrl(nameColumn);
    ASSERT_NE(nullptr, box);
    const CString name = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list.Item(11).get())->GetName();
    box->SetWindowText(name);
    // No message has been pumped since the text was set, and a timer needs that to fire, so all 30
    // rows must still be there.
    EXPECT_EQ(30, list.grid->GetRowCount()) << "not before the timer";
    // Pumping lets the timer fire. The filter is the whole name of row 11, so the count falls
    // below 30 but not below 1.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return list.grid->GetRowCount() < 30; }, 5000));
    EXPECT_GE(list.grid->GetRowCount(), 1);
    list.Pump();
    TestSupport::SaveWindowPng(list.window.GetSafeHwnd(), TestSupport::PngPath(L"FactoryListFiltered.png"));

    // The button again: the row goes and every row is back.
    list.listWnd->SendMessage(WM_COMMAND, MAKEWPARAM(CCustomListWnd::kFilterButtonId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    list.Pump();
    EXPECT_FALSE(list.grid->IsFilterBarEnabled());
    EXPECT_EQ(30, list.grid->GetRowCount());
}

TEST(FileListCommands, ZoomByCommandAndByControlWheel)
{
    CFactoryList list(10);
    ASSERT_NE(nullptr, list.grid);
    // The scale is compared with its starting value, which need not be 1. From 1.0, one step in
    // gives 1.1, and two steps out from there give 0.9.
    const double start = list.grid->GetScale();
    EXPECT_TRUE(list.listWnd->OnCmdMsg(CCustomListWnd::kZoomInCommand, CN_COMMAND, nullptr, nullptr));
    list.Pump();
    EXPECT_NEAR(start + 0.1, list.grid->GetScale(), 0.001);
    EXPECT_TRUE(list.listWnd->OnCmdMsg(CCustomListWnd::kZoomOutCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(list.listWnd->OnCmdMsg(CCustomListWnd::kZoomOutCommand, CN_COMMAND, nullptr, nullptr));
    list.Pump();
    EXPECT_NEAR(start - 0.1, list.grid->GetScale(), 0.001);

    BYTE keys[256];
    ::GetKeyboardState(keys);
    // A copy of the real key state, put back right after the wheel message so that Ctrl does not
    // seem held down in later tests.
    BYTE saved[256];
    memcpy(saved, keys, sizeof(keys));
    // The high bit means that the key is down. This covers a handler that asks for the key's
    // state, as MK_CONTROL in wParam covers one that reads the message.
    keys[VK_CONTROL] |= 0x80;
    ::SetKeyboardState(keys);
    CRect rect;
    // WM_MOUSEWHEEL carries screen coordinates, which is what GetWindowRect gives.
    list.grid->GetWindowRect(&rect);
    const double before = list.grid->GetScale();
    list.grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA),
                           MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    ::SetKeyboardState(saved);
    list.Pump();
    // Half of a 0.1 step as the limit: the test asks for a clear growth and not for an exact
    // amount per wheel notch.
    EXPECT_GT(list.grid->GetScale(), before + 0.05);
}

// ---- factories that fail ----

TEST(FileListFactories, EachFailingWindowLeavesNoWindowAndNoObjectBehind)
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_HRESULT_SUCCEEDED(SETTLER::CreateBlankConfigDataMgr(config));
    TestSupport::CTestHostWnd window(L"Factory", ::GetSysColorBrush(COLOR_WINDOW));
    HOST::CHostDocument host(config);
    host.AddItems(GridFixture::SyntheticResults(4));
    std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> columns;
    host.GetAllColumns(&columns);
    // The sum of the use counts of all the columns: a list that still holds one raises it. The
    // references in the vector above are part of every reading, so only the difference from the
    // first one counts.
    auto holders = [&] {
        long count = 0;
        for (const auto& column : columns)
            count += column.use_count();
        return count;
    };
    const long alone = holders();

    // How many windows a good list makes, in order: the list window, its filter button, the grid and its parts.
    CFailNthWindow::s_made = 0;
    CFailNthWindow::s_ids.clear();
    CFailNthWindow::s_record = true;
    {
        // Far more windows than a list makes, so the countdown never reaches 0 and the hook only
        // counts and records.
        CFailNthWindow none(100000);
        CWnd* made = PANEKIT::CreateFileListCtrl(&window, &host, &host, &host);
        ASSERT_NE(nullptr, made);
        made->DestroyWindow();
    }
    CFailNthWindow::s_record = false;
    const int windows = CFailNthWindow::s_made;
    // Without the grid's id among the recorded ones, the loop below could not tell the grid's
    // failure from that of a lesser part.
    ASSERT_NE(CFailNthWindow::s_ids.end(),
              std::find(CFailNthWindow::s_ids.begin(), CFailNthWindow::s_ids.end(), 34001u));
    ASSERT_GE(windows, 3);
    // Lets the messages left by the destroyed list run before the counts are compared, so that a
    // reference released late is not taken for a leak.
    TestSupport::PumpFor(0);
    EXPECT_EQ(alone, holders());

    // Every one of them failing in turn: null, no window left under the parent, the columns let go.
    for (int n = 1; n <= windows; ++n) {
        CWnd* made = nullptr;
        {
            // Lives only around the factory call, so that windows made while pumping or destroying
            // do not use up the count.
            CFailNthWindow fail(n);
            made = PANEKIT::CreateFileListCtrl(&window, &host, &host, &host);
        }
        // The good run recorded the ids in order of creation, so entry n - 1 names the window that
        // fails now. A number beyond the record gives 0.
        const UINT id = n <= int(CFailNthWindow::s_ids.size()) ? CFailNthWindow::s_ids[size_t(n - 1)] : 0;
        if (made) {
            // A part whose own failure the grid survives; the list window, its button and the grid are not.
            EXPECT_TRUE(id != CCustomListWnd::kWindowId && id != CCustomListWnd::kFilterButtonId && id != 34001)
                << "window " << n;
            made->DestroyWindow();
            TestSupport::PumpFor(0);
            EXPECT_EQ(alone, holders()) << "window " << n;
            continue;
        }
        TestSupport::PumpFor(0);
        // Checked after each failure and not once at the end, so the message names the window
        // whose failure left something behind.
        EXPECT_EQ(0, ChildCount(window.GetSafeHwnd())) << "window " << n;
        EXPECT_EQ(alone, holders()) << "window " << n;
    }
    // No parent: no window can be made.
    EXPECT_EQ(nullptr, PANEKIT::CreateFileListCtrl(nullptr, &host, &host, &host));
    EXPECT_EQ(alone, holders());
}

TEST(FileListFactories, TheListFrameIsShownWithItsViewOrNothingIsLeft)
{
    TestSupport::CTestHostWnd window(L"Frames", ::GetSysColorBrush(COLOR_WINDOW));
    CFrameWnd* frame = PANEKIT::CreateFileListFrame(&window, nullptr);
    ASSERT_NE(nullptr, frame);
    EXPECT_NE(nullptr, dynamic_cast<CFileListFrame*>(frame));
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_NE(nullptr, frame->GetActiveDocument());
    EXPECT_EQ(nullptr, frame->GetActiveDocument()->GetDocTemplate()) << "the template is gone";
    frame->DestroyWindow();
    TestSupport::PumpFor(0);
    EXPECT_EQ(0, ChildCount(window.GetSafeHwnd()));

    // Fails the first window that is made, then the second one, so the clean-up is tested both
    // with nothing created yet and with one window already there.
    for (int n = 1; n <= 2; ++n) {
        // A frame that cannot be made may be reported in a message box; it is closed.
        ModalDriver driver(300);
        // Made after the driver, so that no window of the driver can use up the count, and for
        // that reason also removed before it.
        CFailNthWindow fail(n);
        EXPECT_EQ(nullptr, PANEKIT::CreateFileListFrame(&window, nullptr)) << n;
    }
    TestSupport::PumpFor(0);
    EXPECT_EQ(0, ChildCount(window.GetSafeHwnd()));
}
