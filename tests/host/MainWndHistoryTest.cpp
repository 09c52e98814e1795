// The search bar's fields are the library's look-in and history combos: the last search comes back after a
// restart, and their lists hold the earlier ones, newest first.
#include "MainWndFixture.h"
#include "ComboHistory.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

std::vector<std::wstring> ListItems(HWND combo)
{
    std::vector<std::wstring> items;
    const int count = int(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = int(::SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0));
        std::wstring text(size_t(std::max(length, 0)) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(size_t(std::max(length, 0)));
        items.push_back(text);
    }
    return items;
}

bool Dropped(HWND combo)
{
    return ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The window over a configuration kept in a file, as the host keeps its own: closing it and opening a new
// one over a store read again from that file is a restart.
class MainWndHistoryTest : public CMainWndFixture {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + L"host-history-" + std::to_wstring(::GetCurrentProcessId()) + L".cfg";
        ::DeleteFileW(path.c_str());
        OpenWindow();
    }
    void TearDown() override
    {
        CMainWndFixture::TearDown();
        ::DeleteFileW(path.c_str());
    }
    void OpenWindow()
    {
        ASSERT_EQ(S_OK, SETTLER::CreateConfigDataMgr(path, config));
        wnd = new CMainWnd;
        ASSERT_TRUE(wnd->CreateMainWindow(config, true));
        hwnd = wnd->GetSafeHwnd();
        AfxGetApp()->m_pMainWnd = wnd;
        wnd->ShowWindow(SW_SHOWNORMAL);
        wnd->UpdateWindow();
        ::SetForegroundWindow(hwnd);
        PumpUntil([this] { return ::GetForegroundWindow() == hwnd; }, 2000);
        PumpFor(100);
    }
    // Alt+F4, then a new window over the configuration read again from its file.
    void Restart()
    {
        PressChord({VK_MENU, VK_F4});
        ASSERT_TRUE(PumpUntil([this] { return !::IsWindow(hwnd); }, 5000));
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        config.reset();
        OpenWindow();
    }
    // A search as the user makes one: each field chosen by its mnemonic, its text typed over, then Enter.
    void Search(const std::wstring& folder, const std::wstring& names, const std::wstring& text, size_t rows)
    {
        for (const auto& field :
             {std::make_pair(WORD('L'), folder), std::make_pair(WORD('N'), names), std::make_pair(WORD('T'), text)}) {
            PressChord({VK_MENU, field.first});
            if (field.second.empty())
                Press(VK_DELETE);
            else
                Type(field.second);
        }
        Press(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return size_t(Grid()->GetRowCount()) == rows && Enabled(IDOK); }, 20000))
            << CStringA(Status().c_str()).GetString();
    }
    std::wstring Text(int id) const { return TestSupport::WindowText(Item(id)); }

    std::wstring path;
};

} // namespace

TEST_F(MainWndHistoryTest, TheLastSearchComesBackAfterARestartAndTheListsHoldTheEarlierOnesNewestFirst)
{
    TESTTREE::CTempTree first(L"host-history-a"), second(L"host-history-b");
    first.Write(L"a.txt", "an invoice\n");
    first.Write(L"a.log", "an invoice\n");
    second.Write(L"b.txt", "a receipt\n");
    Search(first.Root(), L"*.txt", L"invoice", 1);
    Search(second.Root(), L"", L"receipt", 1);
    // Match case off for the last one.
    PressChord({VK_MENU, 'M'});
    Search(second.Root(), L"*.txt", L"receipt", 1);
    ASSERT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(hwnd, CMainWnd::kMatchCaseId));

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(second.Root(), Text(CMainWnd::kLookInId));
    EXPECT_EQ(L"*.txt", Text(CMainWnd::kNamesId));
    EXPECT_EQ(L"receipt", Text(CMainWnd::kTextId));
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(hwnd, CMainWnd::kMatchCaseId));

    // Each drop-down list opened with its key: every text once, newest first (an empty one is no entry).
    const struct {
        WORD letter;
        int id;
        std::vector<std::wstring> items;
    } lists[] = {
        {'L', CMainWnd::kLookInId, {second.Root(), first.Root()}},
        {'N', CMainWnd::kNamesId, {L"*.txt"}},
        {'T', CMainWnd::kTextId, {L"receipt", L"invoice"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.id);
        PressChord({VK_MENU, list.letter});
        Press(VK_F4);
        ASSERT_TRUE(PumpUntil([&] { return Dropped(Item(list.id)); }, 2000));
        EXPECT_EQ(list.items, ListItems(Item(list.id)));
        Press(VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return !Dropped(Item(list.id)); }, 2000));
    }

    // An earlier folder chosen from the look-in list with the keys is the folder searched.
    PressChord({VK_MENU, 'L'});
    Press(VK_F4);
    ASSERT_TRUE(PumpUntil([this] { return Dropped(Item(CMainWnd::kLookInId)); }, 2000));
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([this] { return !Dropped(Item(CMainWnd::kLookInId)); }, 2000));
    EXPECT_EQ(first.Root(), Text(CMainWnd::kLookInId));
    PressChord({VK_MENU, 'T'});
    Type(L"invoice");
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 1 && Enabled(IDOK); }, 20000))
        << CStringA(Status().c_str()).GetString();
    Press(VK_ESCAPE);
}

TEST(ComboHistory, KeepsEachTextOnceNewestFirstAndReadsBackWhatItStored)
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    struct {
        bool ignoreCase;
        std::vector<CString> added;
        std::vector<CString> kept;
    } cases[] = {
        {true, {L"C:\\Data", L"D:\\", L"c:\\data"}, {L"c:\\data", L"D:\\"}},
        {false, {L"Invoice", L"invoice", L"Invoice"}, {L"Invoice", L"invoice"}},
        {false, {L"", L"a"}, {L"a"}},
        // Texts that look like the stored form's own lengths and colons.
        {false, {L"3:abc", L"12:", L":", L"line\r\nnext"}, {L"line\r\nnext", L":", L"12:", L"3:abc"}},
    };
    for (const auto& c : cases) {
        HOST::CComboHistory history(config, L"Case", c.ignoreCase);
        history.ClearHistory();
        for (const CString& text : c.added)
            history.AddToHistory(text);
        std::vector<CString> texts;
        history.GetHistory(&texts);
        EXPECT_EQ(c.kept, texts);
        // What a new start reads.
        HOST::CComboHistory again(config, L"Case", c.ignoreCase);
        again.GetHistory(&texts);
        EXPECT_EQ(c.kept, texts);
    }
    // The oldest texts go past the longest history.
    HOST::CComboHistory history(config, L"Long", false);
    for (size_t i = 0; i < HOST::CComboHistory::kMaxEntries + 5; ++i)
        history.AddToHistory(CString(std::to_wstring(i).c_str()));
    std::vector<CString> texts;
    history.GetHistory(&texts);
    ASSERT_EQ(HOST::CComboHistory::kMaxEntries, texts.size());
    EXPECT_EQ(CString(std::to_wstring(HOST::CComboHistory::kMaxEntries + 4).c_str()), texts.front());
    // A damaged stored form gives what it holds whole.
    EXPECT_EQ(std::vector<CString>({L"ab"}), HOST::CComboHistory::Decode(L"2:ab9:cd"));
    EXPECT_EQ(std::vector<CString>(), HOST::CComboHistory::Decode(L"x:ab"));
}

// The viewer's find bar keeps the texts found in a file: after a restart its search combo lists them.
TEST_F(MainWndHistoryTest, TheFindBarListsTheTextsSearchedInAFileAfterARestart)
{
    const int kFindSearchId = 1089;
    auto findCombo = [this] {
        HWND found = nullptr;
        ::EnumChildWindows(
            hwnd,
            [](HWND child, LPARAM out) {
                wchar_t cls[16] = {};
                ::GetClassNameW(child, cls, 16);
                if (::GetDlgCtrlID(child) == kFindSearchId && _wcsicmp(cls, L"ComboBox") == 0) {
                    *reinterpret_cast<HWND*>(out) = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    TESTTREE::CTempTree tree(L"host-history-find");
    tree.Write(L"notes.txt", "an invoice\nand a receipt\nanother receipt\n");
    Search(tree.Root(), L"", L"invoice", 1);
    CRect row = Grid()->GetRow(0)->GetRect();
    ClickAt(Grid()->GetSafeHwnd(), {row.left + 40, row.CenterPoint().y});
    HWND combo = findCombo();
    ASSERT_NE(nullptr, combo);
    for (const wchar_t* text : {L"receipt", L"another"}) {
        ClickCentre(combo);
        Press(VK_HOME);
        PressChord({VK_SHIFT, VK_END});
        Type(text);
        Press(VK_RETURN);
        PumpFor(300);
    }
    ASSERT_NO_FATAL_FAILURE(Restart());
    combo = findCombo();
    ASSERT_NE(nullptr, combo);
    ClickCentre(combo);
    Press(VK_F4);
    ASSERT_TRUE(PumpUntil([&] { return Dropped(combo); }, 2000));
    EXPECT_EQ((std::vector<std::wstring>{L"another", L"receipt"}), ListItems(combo));
    Press(VK_ESCAPE);
}
