// The text view's context menu, opened as a user opens it and driven through the popup menu loop: its
// entries checked, enabled and labelled as the view and the document stand, a viewer command reaching the
// document, and the shell submenu filled and run by the context-menu manager on the item the view shows,
// while the host has already moved on to another item.
#include "ViewerTestFixture.h"
#include <afxpriv.h>
#include <shellapi.h>
#include "DialogHelpers.h"
#include "DialogTestUtil.h"
#include "FileViewerView.h"
#include "LibraryGlobals.h"
#include "TestSupport.h"
#include "ViewerCommands.h"

using namespace VIEWERTEST;
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

// A manager that offers one shell command and records what the menu document told it.
class CRecordingMenuMgr : public INTERNAL_IFC::IContextMenuMgr {
public:
    struct Record {
        int created = 0;
        UINT firstId = 0;
        std::vector<ItemPtr> shownItems, invokedItems;
        bool canModify = true;
        UINT invoked = 0;
        HWND owner = nullptr;
        std::vector<UINT> menuMessages;
        HRESULT invokeResult = S_OK;
    };
    explicit CRecordingMenuMgr(Record* record) : m_record(record) {}

    HRESULT Initialize(INTERNAL_IFC::IMenuDocument* document, CMenu* popup, UINT firstId, int) override
    {
        m_record->firstId = firstId;
        document->GetItems(&m_record->shownItems);
        m_record->canModify = document->CanModify(m_record->shownItems);
        popup->AppendMenu(MF_STRING, firstId, L"&Properties of the file");
        return S_OK;
    }
    HRESULT InvokeCommand(INTERNAL_IFC::IMenuDocument* document, HWND owner, UINT command) override
    {
        m_record->invoked = command;
        m_record->owner = owner;
        document->GetItems(&m_record->invokedItems);
        return m_record->invokeResult;
    }
    HRESULT HandleMenuMsg(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        m_record->menuMessages.push_back(message);
        *result = 0x1234;
        return S_OK;
    }
    HRESULT InitializeMode(INTERNAL_IFC::IMenuDocument*, int) override { return E_NOTIMPL; }
    HRESULT ShowMenu(INTERNAL_IFC::IMenuDocument*, HWND, POINT) override { return E_NOTIMPL; }
    HRESULT ExecuteCommand(INTERNAL_IFC::IMenuDocument*, int, HWND) override { return E_NOTIMPL; }
    HRESULT GetCommandHelp(UINT, CString*) override { return E_NOTIMPL; }

private:
    Record* m_record;
};

// What the open menu shows, read from the menu window by the driver.
struct MenuState {
    UINT wrap = 0, primary = 0, secondary = 0, editor = 0, openItem = 0;
    CString searchWord, findInFile, shellEntry;
    int items = 0;
};

CString MenuText(HMENU menu, UINT id)
{
    wchar_t text[256] = {};
    GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
    return text;
}

MenuState ReadMenu(HWND menuWindow)
{
    MenuState state;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    state.items = GetMenuItemCount(menu);
    state.wrap = GetMenuState(menu, ID_VIEWER_WORD_WRAP, MF_BYCOMMAND);
    state.primary = GetMenuState(menu, ID_VIEWER_TOGGLE_PRIMARY, MF_BYCOMMAND);
    state.secondary = GetMenuState(menu, ID_VIEWER_TOGGLE_SECONDARY, MF_BYCOMMAND);
    state.editor = GetMenuState(menu, ID_VIEWER_OPEN_AT_LINE_2, MF_BYCOMMAND);
    state.openItem = GetMenuState(menu, ID_VIEWER_OPEN_ITEM_AT_LINE, MF_BYCOMMAND);
    state.searchWord = MenuText(menu, ID_VIEWER_SEARCH_WORD);
    state.findInFile = MenuText(menu, ID_VIEWER_TOGGLE_FIND_FOCUS);
    wchar_t text[256] = {};
    GetMenuStringW(menu, state.items - 1, text, 256, MF_BYPOSITION);
    state.shellEntry = text;
    return state;
}

void PostChar(HWND window, wchar_t c)
{
    PostMessageW(window, WM_CHAR, c, 0);
}

void PostKey(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 0);
}

// Up from no selection reaches the last entry, the shell submenu; Right opens it.
void OpenShellSubmenu(HWND menu)
{
    PostKey(menu, VK_UP);
    PostKey(menu, VK_RIGHT);
}

// Waits (bounded) for the submenu window; without one the menu is closed, so the call under test returns.
bool WaitForSubmenu(HWND menu)
{
    for (int waited = 0; waited < 3000; waited += 50) {
        for (HWND other = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); other;
             other = FindWindowExW(nullptr, other, L"#32768", nullptr))
            if (other != menu && IsWindowVisible(other))
                return true;
        Sleep(50);
    }
    PostKey(menu, VK_ESCAPE);
    return false;
}

bool Logged(DialogTest::CCapturedLog& log, const wchar_t* context)
{
    for (const CCP_Exception& e : log.Errors())
        if (e.m_context == context)
            return true;
    return false;
}

class FileViewerViewMenuTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        m_savedFactory = CFileViewerView::ContextMenuMgrFactory();
        CFileViewerView::ContextMenuMgrFactory() = [this](boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* manager) {
            ++m_record.created;
            *manager = boost::make_shared<CRecordingMenuMgr>(&m_record);
            return S_OK;
        };
        m_parent = CreateWindowExW(0, L"STATIC", L"Viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 360, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        // The host's usual pale line colours, so that the picture shows the hit lines as a user sees them.
        m_config->SetInt(L"TextTab Settings", L"OriginalLineColor", RGB(255, 243, 189));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", RGB(204, 229, 255));
        m_config->SetInt(L"TextTab Settings", L"SelectedText", RGB(51, 153, 255));
        Search(L"apple");
        Show(L"a.txt");
    }
    void TearDown() override
    {
        if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
            m_view->DestroyWindow();
        DestroyWindow(m_parent);
        m_doc.reset();
        CFileViewerView::ContextMenuMgrFactory() = m_savedFactory;
        ViewerFixture::TearDown();
    }
    CFileViewerView* MakeView(IFileViewerApp* app = nullptr)
    {
        m_doc = MakeDoc(app);
        EXPECT_EQ(S_OK, m_doc->OpenCurrentItem(false));
        m_view = new CFileViewerView();
        m_doc->AddView(m_view);
        EXPECT_TRUE(m_view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 320),
                                   CWnd::FromHandle(m_parent), AFX_IDW_PANE_FIRST, nullptr));
        m_view->SendMessage(WM_INITIALUPDATE);
        ::UpdateWindow(m_view->GetEditorWindow());
        TestSupport::PumpFor(50);
        return m_view;
    }
    // Right-click in the middle of the view: the editor hands WM_CONTEXTMENU to the view.
    void OpenMenu(ModalDriver& driver)
    {
        CRect rect;
        m_view->GetWindowRect(&rect);
        SetCursorPos(rect.left + 120, rect.top + 60);
        ::SendMessageW(m_view->GetEditorWindow(), WM_CONTEXTMENU, (WPARAM)m_view->GetEditorWindow(),
                       MAKELPARAM(rect.left + 120, rect.top + 60));
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_EQ(0u, driver.UnexpectedCount());
    }
    MenuState OpenAndRead()
    {
        MenuState state;
        ModalDriver driver;
        driver.Expect(L"#32768", [&](const SeenWindow& menu) {
            state = ReadMenu(menu.hwnd);
            PostMessageW(menu.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        OpenMenu(driver);
        return state;
    }

    CRecordingMenuMgr::Record m_record;
    CFileViewerView::MenuMgrFactory m_savedFactory;
    HWND m_parent = nullptr;
    std::unique_ptr<CFileViewerDoc> m_doc;
    CFileViewerView* m_view = nullptr;
};

} // namespace

TEST_F(FileViewerViewMenuTest, EntriesFollowTheViewAndTheDocument)
{
    CFileViewerView* view = MakeView();
    view->SendEditor(SCI_SETSEL, 4, 9); // "apple"
    const CString language = PANEKIT::GetLanguageText(382, L"<no language>");
    MenuState state;
    ModalDriver driver;
    driver.Expect(L"#32768", [&](const SeenWindow& menu) {
        state = ReadMenu(menu.hwnd);
        // The menu over the view, for a person to look at.
        Sleep(300);
        CRect shown, under;
        GetWindowRect(menu.hwnd, &shown);
        GetWindowRect(m_parent, &under);
        under.UnionRect(&under, &shown);
        HDC screen = GetDC(nullptr);
        TestSupport::SaveDcPng(screen, under, TestSupport::PngPath(L"viewer_text_context_menu.png"));
        ReleaseDC(nullptr, screen);
        PostMessageW(menu.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    OpenMenu(driver);

    EXPECT_EQ(L"apple", view->GetCurrentWord());
    EXPECT_FALSE(state.wrap & MF_CHECKED);
    EXPECT_TRUE(state.primary & MF_CHECKED);
    EXPECT_TRUE(state.secondary & MF_CHECKED);
    // No external editor is configured; the host's viewer can change its file.
    EXPECT_TRUE(state.editor & MF_GRAYED);
    EXPECT_NE((UINT)-1, state.openItem);
    EXPECT_EQ(PANEKIT::DialogText(3522, 7) + CString(L":\tapple"), state.searchWord);
    EXPECT_EQ(PANEKIT::DialogText(3522, 9) + CString(L":\tapple"), state.findInFile);
    EXPECT_EQ(language, state.shellEntry);
    // Closing the menu without a choice runs nothing and leaves no manager behind.
    EXPECT_EQ(0, m_record.created);
    EXPECT_EQ(0, view->SendMessage(WM_MEASUREITEM));

    m_config->SetString(L"Options", L"ExternalEditor", L"notepad.exe \"%1\"");
    m_app->SetWordWrap(true);
    m_doc->ShowPrimaryHits(false);
    view->SendEditor(SCI_SETSEL, 0, 0);
    state = OpenAndRead();
    EXPECT_TRUE(state.wrap & MF_CHECKED);
    EXPECT_FALSE(state.primary & MF_CHECKED);
    EXPECT_TRUE(state.secondary & MF_CHECKED);
    EXPECT_FALSE(state.editor & MF_GRAYED);
    // The caret's word "red" now.
    EXPECT_EQ(PANEKIT::DialogText(3522, 7) + CString(L":\tred"), state.searchWord);
}

TEST_F(FileViewerViewMenuTest, OpenItemAtLineNeedsAViewerThatCanChangeItsFile)
{
    CPlainApp plain(m_app.get());
    plain.current = m_app->GetCurrentItem();
    MakeView(&plain);
    MenuState state = OpenAndRead();
    EXPECT_EQ((UINT)-1, state.openItem);
    EXPECT_NE((UINT)-1, state.editor);
}

TEST_F(FileViewerViewMenuTest, AViewerCommandReachesTheDocument)
{
    CFileViewerView* view = MakeView();
    view->SendEditor(SCI_GOTOPOS, 0);
    ModalDriver driver;
    // "Ne&xt hit".
    driver.Expect(L"#32768", [](const SeenWindow& menu) { PostChar(menu.hwnd, L'x'); });
    OpenMenu(driver);
    TestSupport::PumpFor(50);
    EXPECT_EQ(4, view->SendEditor(SCI_GETSELECTIONSTART));
    EXPECT_EQ(9, view->SendEditor(SCI_GETSELECTIONEND));
    EXPECT_EQ(0, m_record.created);
}

// The shell's command must act on the file the view shows, not on the host's current item, which has
// already moved to another file.
TEST_F(FileViewerViewMenuTest, ShellCommandRunsOnTheShownItemWhileTheHostMovedOn)
{
    CFileViewerView* view = MakeView();
    ItemPtr shown = Result(L"a.txt");
    Show(L"b.txt");
    ASSERT_EQ(Result(L"b.txt"), m_app->GetCurrentItem()->GetResultItem());

    LRESULT measured = 0;
    ModalDriver driver;
    // The shell submenu is opened and its first entry chosen.
    bool opened = false;
    driver.Expect(L"#32768", [&](const SeenWindow& menu) {
        OpenShellSubmenu(menu.hwnd);
        opened = WaitForSubmenu(menu.hwnd);
    });
    driver.Expect(L"#32768", [&](const SeenWindow& submenu) {
        MEASUREITEMSTRUCT measure = {ODT_MENU};
        measured = SendMessageW(view->GetSafeHwnd(), WM_MEASUREITEM, 0, (LPARAM)&measure);
        PostMessageW(submenu.hwnd, WM_KEYDOWN, VK_RETURN, 0);
    });
    OpenMenu(driver);
    TestSupport::PumpFor(50);

    ASSERT_TRUE(opened);
    ASSERT_EQ(1, m_record.created);
    EXPECT_EQ((std::vector<ItemPtr>{shown}), m_record.shownItems);
    EXPECT_FALSE(m_record.canModify);
    EXPECT_EQ(m_record.firstId, m_record.invoked);
    EXPECT_GT(m_record.firstId, (UINT)ID_VIEWER_SEARCH_WORD_NEW);
    EXPECT_EQ((std::vector<ItemPtr>{shown}), m_record.invokedItems);
    EXPECT_EQ(view->GetSafeHwnd(), m_record.owner);
    // Owner-drawn entries of the open shell menu go to its manager.
    EXPECT_EQ(0x1234, measured);
    EXPECT_NE(m_record.menuMessages.end(),
              std::find(m_record.menuMessages.begin(), m_record.menuMessages.end(), (UINT)WM_MEASUREITEM));
    // The manager went with the menu.
    EXPECT_EQ(0, view->SendMessage(WM_MEASUREITEM));
}

// The product's own context-menu manager over an archive entry: its shell submenu holds the manager's copy,
// every id of the menu fits the 16 bits of WM_COMMAND, and the chosen entry copies the entry's extracted file.
TEST_F(FileViewerViewMenuTest, ShellEntriesHaveCommandIdsOf16BitsAndTheChosenOneRuns)
{
    CFileViewerView::ContextMenuMgrFactory() = m_savedFactory;
    m_tree->Write(L"pack.zip", TESTTREE::MakeZip({{"inner/entry.txt", "an apple inside\n"}}));
    Search(L"apple");
    Show(L"entry.txt");
    CFileViewerView* view = MakeView();
    if (::OpenClipboard(view->GetSafeHwnd())) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }

    std::vector<UINT> menuIds, shellIds;
    auto idsOf = [](HWND window, std::vector<UINT>& ids) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info = {sizeof(info)};
            info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
            if (GetMenuItemInfoW(menu, i, TRUE, &info) && !(info.fType & MFT_SEPARATOR) && !info.hSubMenu)
                ids.push_back(info.wID);
        }
    };
    bool opened = false;
    ModalDriver driver;
    driver.Expect(L"#32768", [&](const SeenWindow& menu) {
        idsOf(menu.hwnd, menuIds);
        OpenShellSubmenu(menu.hwnd);
        opened = WaitForSubmenu(menu.hwnd);
    });
    driver.Expect(L"#32768", [&](const SeenWindow& submenu) {
        idsOf(submenu.hwnd, shellIds);
        PostKey(submenu.hwnd, VK_RETURN);
    });
    OpenMenu(driver);
    TestSupport::PumpFor(50);

    ASSERT_TRUE(opened);
    ASSERT_FALSE(menuIds.empty());
    ASSERT_EQ(1u, shellIds.size()) << "the manager's copy of an archive entry";
    const UINT lastViewerId = *std::max_element(menuIds.begin(), menuIds.end());
    for (UINT id : menuIds)
        EXPECT_LT(id, 0x10000u) << id;
    for (UINT id : shellIds) {
        EXPECT_LT(id, 0x10000u) << id;
        EXPECT_GT(id, lastViewerId) << "after the viewer's own commands";
    }
    std::wstring copied;
    if (::OpenClipboard(view->GetSafeHwnd())) {
        if (HANDLE data = ::GetClipboardData(CF_HDROP)) {
            wchar_t path[MAX_PATH * 2] = {};
            if (::DragQueryFileW(static_cast<HDROP>(data), 0, path, MAX_PATH * 2))
                copied = path;
        }
        ::CloseClipboard();
    }
    EXPECT_NE(std::wstring::npos, copied.find(L"entry.txt")) << copied;
}

TEST_F(FileViewerViewMenuTest, AManagerThatCannotBeMadeLeavesTheRestOfTheMenuWorking)
{
    CFileViewerView::ContextMenuMgrFactory() = [](boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>*) { return E_FAIL; };
    CFileViewerView* view = MakeView();
    view->SendEditor(SCI_GOTOPOS, 0);
    DialogTest::CLogCapture log;
    ModalDriver driver;
    driver.Expect(L"#32768", [](const SeenWindow& menu) {
        OpenShellSubmenu(menu.hwnd);
        Sleep(200);
        // The empty submenu, if one is shown, is closed first; then "Ne&xt hit".
        PostKey(menu.hwnd, VK_LEFT);
        PostChar(menu.hwnd, L'x');
    });
    OpenMenu(driver);
    TestSupport::PumpFor(50);
    EXPECT_EQ(4, view->SendEditor(SCI_GETSELECTIONSTART));
    EXPECT_TRUE(Logged(*log, L"Creating context menu mgr"));
}

TEST_F(FileViewerViewMenuTest, AFailingShellCommandIsLoggedNotShown)
{
    m_record.invokeResult = E_ACCESSDENIED;
    MakeView();
    DialogTest::CLogCapture log;
    ModalDriver driver;
    driver.Expect(L"#32768", [](const SeenWindow& menu) {
        OpenShellSubmenu(menu.hwnd);
        WaitForSubmenu(menu.hwnd);
    });
    driver.Expect(L"#32768", [](const SeenWindow& submenu) { PostKey(submenu.hwnd, VK_RETURN); });
    OpenMenu(driver);
    TestSupport::PumpFor(50);
    EXPECT_EQ(m_record.firstId, m_record.invoked);
    ASSERT_TRUE(Logged(*log, L"Unable to execute shell menu option on file"));
    for (const CCP_Exception& e : log->Errors())
        if (e.m_context == L"Unable to execute shell menu option on file") {
            EXPECT_EQ(E_ACCESSDENIED, e.m_hr);
        }
}

TEST_F(FileViewerViewMenuTest, NoMenuWithoutAShownItemOrForANotice)
{
    CPlainApp plain(m_app.get());
    plain.current = boost::make_shared<CTextItem>(L"Nothing to show here.", nullptr, true);
    CFileViewerView* view = MakeView(&plain);
    ModalDriver driver(500);
    view->SendMessage(WM_CONTEXTMENU, (WPARAM)view->GetSafeHwnd(), MAKELPARAM(100, 100));
    TestSupport::PumpFor(100);
    EXPECT_EQ(0u, driver.HandledCount());
    EXPECT_EQ(0u, driver.UnexpectedCount());
}
