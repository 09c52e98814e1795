// The search bar as a dialog bar: Tab and Shift+Tab, the labels' mnemonics, Enter and Escape, all by real keys.
#include "MainWndFixture.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

class MainWndKeyboardTest : public CMainWndFixture {
protected:
    void SetUp() override
    {
        CMainWndFixture::SetUp();
        ClickCentre(Item(CMainWnd::kLookInId));
        ASSERT_TRUE(FocusIn(CMainWnd::kLookInId));
    }
    // Whether a menu (the menu bar's or a popup) is open or the menu bar is in menu mode.
    bool InMenuMode() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        ::GetGUIThreadInfo(::GetCurrentThreadId(), &info);
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0 || (popup && ::IsWindowVisible(popup));
    }
};

} // namespace

TEST_F(MainWndKeyboardTest, TabAndShiftTabVisitTheBarInOrderThenTheList)
{
    const int forward[] = {CMainWnd::kNamesId, CMainWnd::kTextId, CMainWnd::kTypeId, CMainWnd::kMatchCaseId, IDOK};
    for (int id : forward) {
        Press(VK_TAB);
        EXPECT_TRUE(FocusIn(id)) << "Tab should reach control " << id;
    }
    // Stop is grey while nothing runs: the list comes next, then the bar again.
    Press(VK_TAB);
    ASSERT_TRUE(Grid());
    EXPECT_EQ(Grid()->GetSafeHwnd(), ::GetFocus());
    Press(VK_TAB);
    EXPECT_TRUE(FocusIn(CMainWnd::kLookInId));
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_EQ(Grid()->GetSafeHwnd(), ::GetFocus());
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(FocusIn(IDOK));
    PressChord({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(FocusIn(CMainWnd::kMatchCaseId));
    // Tab typed nothing into the fields it passed.
    EXPECT_EQ(0, ::GetWindowTextLengthW(Item(CMainWnd::kLookInId)));
    EXPECT_EQ(0, ::GetWindowTextLengthW(Item(CMainWnd::kNamesId)));
}

TEST_F(MainWndKeyboardTest, EveryMnemonicReachesItsControlBeforeTheMenus)
{
    struct {
        WORD letter;
        int target;
    } cases[] = {
        {'T', CMainWnd::kTextId}, {'N', CMainWnd::kNamesId}, {'L', CMainWnd::kLookInId}, {'M', CMainWnd::kMatchCaseId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Alt+" << char(c.letter));
        TestSupport::ModalDriver driver(300);
        const UINT checked = ::IsDlgButtonChecked(hwnd, CMainWnd::kMatchCaseId);
        PressChord({VK_MENU, c.letter});
        PumpFor(150);
        EXPECT_TRUE(FocusIn(c.target));
        EXPECT_FALSE(InMenuMode());
        EXPECT_EQ(0u, driver.Seen().size()) << "a menu opened";
        if (c.target == CMainWnd::kMatchCaseId) {
            EXPECT_NE(checked, ::IsDlgButtonChecked(hwnd, CMainWnd::kMatchCaseId));
        }
        if (InMenuMode())
            Press(VK_ESCAPE);
    }
    // No two of the bar's and the menu bar's letters are the same.
    std::vector<wchar_t> letters;
    auto collect = [&](const std::wstring& text) {
        const size_t amp = text.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < text.size())
            letters.push_back(wchar_t(towlower(text[amp + 1])));
    };
    for (int id : {int(CMainWnd::kLookInLabelId), int(CMainWnd::kNamesLabelId), int(CMainWnd::kTextLabelId),
                   int(CMainWnd::kMatchCaseId), int(IDOK), int(IDCANCEL)})
        collect(TestSupport::WindowText(Item(id)));
    HMENU bar = ::GetMenu(hwnd);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
        wchar_t text[64] = {};
        ::GetMenuStringW(bar, UINT(i), text, 64, MF_BYPOSITION);
        collect(text);
    }
    std::vector<wchar_t> sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
    EXPECT_EQ(9u, letters.size());
}

TEST_F(MainWndKeyboardTest, EnterSearchesAndEscapeStops)
{
    TESTTREE::CTempTree tree(L"host-keys");
    tree.Write(L"a.txt", "an invoice\n");
    tree.Write(L"b.txt", "nothing\n");
    Type(tree.Root());
    PressChord({VK_MENU, 'T'});
    Type(L"invoice");
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 1 && Enabled(IDOK); }, 20000))
        << CStringA(Status().c_str()).GetString();
    EXPECT_TRUE(FocusIn(CMainWnd::kTextId));

    // A long search (the whole Windows folder for a text no file holds), stopped by Escape.
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    wnd->SetSearchFields(windows, L"", L"zq-no-file-holds-this-qz", 0, true);
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(IDCANCEL); }, 3000));
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitForIdle(10000));
    EXPECT_NE(std::wstring::npos, Status().find(L"Stopped")) << CStringA(Status().c_str()).GetString();
}
