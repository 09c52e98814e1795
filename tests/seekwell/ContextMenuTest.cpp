// The context-menu manager: the shell's menu for files, copy of archive entries through their extracted
// copies, cut refused for items that cannot change, the host's commands sent to the owner.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <shlobj.h>
#include <functional>
#include <memory>
#include "Seekwell.h"
#include "TestTree.h"
#include "Treewalk.h"

namespace {
using namespace INTERNAL_IFC;

// Searches by name only, without a text. The pattern applies to entries inside archives too: it
// finds inner.txt within pack.zip, but not pack.zip itself.
std::vector<boost::shared_ptr<IContainerItem>> Found(const std::wstring& root)
{
    boost::shared_ptr<ISearchParms> parms;
    SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false);
    boost::shared_ptr<IResultMgr> mgr;
    SEEKWELL::CreateResultMgr(nullptr, &mgr);
    mgr->Initialize(parms, false, 0);
    boost::shared_ptr<ILocationList> locations;
    ODDMENTS::CreateLocationList(&locations, false);
    locations->Parse(root.c_str());
    mgr->SetLocations(locations);
    mgr->SetNamePatterns(L"*.txt");
    mgr->Search(nullptr);
    std::vector<boost::shared_ptr<IContainerItem>> items;
    mgr->GetResults(&items);
    return items;
}

// The host's side of a menu, reduced to one item and one window. The manager asks it what the
// items are, whether they may change and who owns the menu, and hands commands back to it to be
// run.
class CMenuDocument : public IMenuDocument
{
public:
    CMenuDocument(HWND owner, const boost::shared_ptr<IContainerItem>& item) : m_owner(owner), m_items{item} {}
    HWND GetOwner(HWND) override { return m_owner; }
    bool CanModify(const std::vector<boost::shared_ptr<IContainerItem>>& items) override
    {
        // One item that is not on the file system is enough to refuse the whole selection.
        for (const auto& i : items)
            if (dynamic_cast<IContainerItemAttributes*>(i.get())->GetItemKind() != ITEM_KIND_FILE_SYSTEM)
                return false;
        return true;
    }
    HRESULT ExecuteCommand(IMenuCommand* command) override
    {
        // The command works on tokens, not on items. An item that cannot make a token is left out,
        // and the command still runs for the rest, with the same window as owner.
        boost::shared_ptr<IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
        for (const auto& i : m_items) {
            boost::shared_ptr<IItemToken> token;
            if (SUCCEEDED(dynamic_cast<ITokenizableItem*>(i.get())->CreateToken(&token, nullptr, nullptr)))
                tokens->AddToken(token);
        }
        command->SetTokenList(tokens);
        return command->Execute(m_owner);
    }
    HRESULT GetItems(std::vector<boost::shared_ptr<IContainerItem>>* items) override
    {
        *items = m_items;
        return S_OK;
    }

private:
    HWND m_owner;
    std::vector<boost::shared_ptr<IContainerItem>> m_items;
};

// The id of the last WM_COMMAND that reached the owner window. OwnerProc writes it and the test
// reads it; the low word of wParam holds the id.
UINT g_lastCommand = 0;
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_lastCommand = LOWORD(wParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns the first file on the clipboard, or an empty string if the clipboard cannot be opened or
// holds no files. The handle stays the clipboard's own and is not freed here. The clipboard is
// closed again because no other window can open it until then.
std::wstring ClipboardFile(HWND owner)
{
    std::wstring path;
    if (!OpenClipboard(owner))
        return path;
    if (HANDLE data = GetClipboardData(CF_HDROP)) {
        wchar_t buffer[MAX_PATH * 2];
        if (DragQueryFileW(static_cast<HDROP>(data), 0, buffer, MAX_PATH * 2))
            path = buffer;
    }
    CloseClipboard();
    return path;
}
// A file on disk and an entry of an archive beside it, found by a search, and a window that owns their menus.
class ContextMenuMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.reset(new TESTTREE::CTempTree(L"menu"));
        m_tree->Write(L"plain.txt", "on disk\n");
        m_tree->Write(L"pack.zip", TESTTREE::MakeZip({{"inner.txt", "in the archive\n"}}));
        // The conditional chooses which of the two members is assigned: the virtual item is the
        // archive's entry, the other one the file on disk. The assertion below stops the test if
        // either was not found.
        for (const auto& i : Found(m_tree->Root()))
            (dynamic_cast<IContainerItemAttributes*>(i.get())->GetItemKind() == ITEM_KIND_VIRTUAL ? entry : file) = i;
        ASSERT_TRUE(file && entry);
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = L"MenuOwnerTest";
        wc.hInstance = GetModuleHandleW(nullptr);
        // Runs before each test. From the second time on the class already exists and the call
        // fails, but the window is then made from the first registration.
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, L"MenuOwnerTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
        ASSERT_TRUE(owner);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at an assertion, so there may be no window yet.
        if (owner)
            DestroyWindow(owner);
    }
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<IContainerItem> file, entry;
    HWND owner = nullptr;
};
} // namespace

TEST_F(ContextMenuMgr, MenusCopiesAndHostCommands)
{

    boost::shared_ptr<IContextMenuMgr> mgr;
    ASSERT_EQ(S_OK, ODDMENTS::CreateContextMenuMgr(&mgr));
    CMenuDocument onDisk(owner, file), inArchive(owner, entry);
    CMenu popup;
    popup.CreatePopupMenu();
    // 100 is the first command id that the menu may use.
    EXPECT_EQ(S_OK, mgr->Initialize(&onDisk, &popup, 100, 0));
    EXPECT_GT(popup.GetMenuItemCount(), 0) << "the shell's commands for a file";
    EXPECT_EQ(S_OK, mgr->InitializeMode(&onDisk, CONTEXT_MENU_NORMAL));

    CMenu entryMenu;
    entryMenu.CreatePopupMenu();
    ASSERT_EQ(S_OK, mgr->Initialize(&inArchive, &entryMenu, 100, 0));
    // The shell has no menu for an entry inside an archive, so the manager's own copy command is
    // the only one.
    ASSERT_EQ(1, entryMenu.GetMenuItemCount());
    UINT copy = entryMenu.GetMenuItemID(0);
    CString help;
    EXPECT_EQ(S_OK, mgr->GetCommandHelp(copy, &help));
    // Copying an entry puts the path of an extracted copy on the clipboard. Its folder is not
    // fixed, so only the name is looked for.
    EXPECT_EQ(S_OK, mgr->InvokeCommand(&inArchive, owner, copy));
    std::wstring copied = ClipboardFile(owner);
    EXPECT_NE(std::wstring::npos, copied.find(L"inner.txt")) << copied;
    // CanModify of the document says no for an entry. The refusal is S_FALSE, which SUCCEEDED
    // counts as success, so the exact value is compared.
    EXPECT_EQ(S_FALSE, mgr->ExecuteCommand(&inArchive, CONTEXT_COMMAND_CUT, owner)) << "entries cannot be cut";

    EXPECT_EQ(S_OK, mgr->ExecuteCommand(&onDisk, CONTEXT_COMMAND_COPY, owner));
    // A file on disk needs no extracted copy: the clipboard gets its own path.
    EXPECT_EQ(std::wstring((LPCWSTR)dynamic_cast<IContainerItemAttributes*>(file.get())->GetFullPath()),
              ClipboardFile(owner));
    EXPECT_EQ(S_OK, mgr->ExecuteCommand(&onDisk, CONTEXT_COMMAND_HOST2, owner));
    // No message loop runs here, so the command must have been sent to the window, not posted, for
    // the id to be here already.
    EXPECT_EQ(32772u, g_lastCommand);
}

// Every command id of the menu fits the 16 bits of WM_COMMAND, however high the first id (the viewer's menu
// starts its shell entries above the framework's commands); a first id without room is refused.
TEST_F(ContextMenuMgr, CommandIdsFitIn16BitsFromAnyFirstId)
{
    CMenuDocument onDisk(owner, file), inArchive(owner, entry);

    // From 65533 three ids are left up to 65535, and that is still enough; 65534 leaves two and is
    // refused at the end of the test.
    for (UINT first : {1u, 100u, 57636u, 65533u}) {
        SCOPED_TRACE(first);
        for (CMenuDocument* document : {&onDisk, &inArchive}) {
            boost::shared_ptr<IContextMenuMgr> mgr;
            ASSERT_EQ(S_OK, ODDMENTS::CreateContextMenuMgr(&mgr));
            CMenu popup;
            popup.CreatePopupMenu();
            ASSERT_EQ(S_OK, mgr->Initialize(document, &popup, first, 0));
            std::vector<UINT> ids;
            // A std::function, because the lambda calls itself for submenus and needs a name it
            // can capture.
            std::function<void(HMENU)> walk = [&](HMENU menu) {
                for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                    // GetMenuItemInfoW needs the size of the structure in its first field; the
                    // other fields start as zero.
                    MENUITEMINFOW info = {sizeof(info)};
                    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
                    if (!GetMenuItemInfoW(menu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR))
                        continue;
                    // Only entries that can be chosen are collected: a submenu is walked in place
                    // of noting its own id, and separators were passed over above.
                    if (info.hSubMenu)
                        walk(info.hSubMenu);
                    else
                        ids.push_back(info.wID);
                }
            };
            walk(popup.GetSafeHmenu());
            for (UINT id : ids) {
                // Both ends matter: an id below first could clash with the host's own commands,
                // and one from 0x10000 on would lose its high bits in the low word of WM_COMMAND.
                EXPECT_GE(id, first);
                EXPECT_LT(id, 0x10000u);
            }
            if (document == &inArchive) {
                // The manager's own copy, reached through its id.
                ASSERT_EQ(1u, ids.size());
                // The id has to work as well as fit: copying through it must bring the entry to
                // the clipboard even when the ids start at 65533.
                EXPECT_EQ(S_OK, mgr->InvokeCommand(document, owner, ids[0]));
                EXPECT_NE(std::wstring::npos, ClipboardFile(owner).find(L"inner.txt"));
            }
        }
    }
    boost::shared_ptr<IContextMenuMgr> mgr;
    ASSERT_EQ(S_OK, ODDMENTS::CreateContextMenuMgr(&mgr));
    CMenu popup;
    popup.CreatePopupMenu();
    EXPECT_EQ(E_INVALIDARG, mgr->Initialize(&onDisk, &popup, 65534, 0)) << "no room for the manager's own commands";
}
