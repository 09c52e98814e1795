// CMenu: loading through the resource chain, item state and text, editing, handle ownership, popups.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "ControlsTestIds.h"
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {

// Checks CMenu against a menu resource and against menus built in the tests, from plain item
// queries up to real popups on screen. The first three tests need no window: they load or create
// menus, edit items, and follow a handle as it moves between wrappers through Attach, Detach and
// the temporary map. The popup tests enter a modal menu loop over a host window, so a ModalDriver
// has to be told what to do before that loop starts. ItemText reads an item's text by position for
// the tests that compare it.
CString ItemText(CMenu* pMenu, UINT nPos) {
    CString s;
    pMenu->GetMenuString(nPos, s, MF_BYPOSITION);
    return s;
}

TEST(MenuTest, LoadsThroughTheResourceChain) {
    ASSERT_NE(nullptr, AfxFindResourceHandle(MAKEINTRESOURCE(IDR_CTL_TEST_MENU), RT_MENU));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CTL_TEST_MENU));
    ASSERT_NE(nullptr, menu.m_hMenu);
    EXPECT_EQ(1u, menu.GetMenuItemCount());
    // The popup still belongs to the loaded menu; the test only borrows this wrapper and must not
    // destroy it.
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    EXPECT_EQ(nullptr, pPopup->GetSubMenu(0)) << "plain items have no popup";
    ASSERT_EQ(4u, pPopup->GetMenuItemCount());
    EXPECT_EQ((UINT)IDM_CTL_FIRST, pPopup->GetMenuItemID(0));
    EXPECT_EQ(0u, pPopup->GetMenuItemID(1)) << "separator";
    EXPECT_EQ((UINT)IDM_CTL_THIRD, pPopup->GetMenuItemID(3));
    EXPECT_EQ(CString(_T("&Copy path")), ItemText(pPopup, 2));
    CString byId;
    // The returned length counts the ampersand but not the terminator, so "&Stop" gives 5.
    EXPECT_EQ(5, pPopup->GetMenuString(IDM_CTL_FIRST, byId, MF_BYCOMMAND));
    EXPECT_EQ(CString(_T("&Stop")), byId);

    CMenu missing;
    // A failed load must leave the wrapper empty, so the handle is checked as well as the result.
    EXPECT_FALSE(missing.LoadMenu(4799));
    EXPECT_EQ(nullptr, missing.GetSafeHmenu());
}

TEST(MenuTest, StatesAndEditing) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(MAKEINTRESOURCE(IDR_CTL_TEST_MENU)));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);

    // EnableMenuItem returns the state before the change, hence MF_ENABLED although the item is
    // grayed from here on.
    EXPECT_EQ((UINT)MF_ENABLED, pPopup->EnableMenuItem(IDM_CTL_SECOND, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_TRUE(pPopup->GetMenuState(IDM_CTL_SECOND, MF_BYCOMMAND) & MF_GRAYED);
    pPopup->CheckMenuItem(IDM_CTL_THIRD, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(pPopup->GetMenuState(IDM_CTL_THIRD, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(pPopup->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);

    ASSERT_TRUE(pPopup->AppendMenu(MF_STRING, 34100, _T("&Appended")));
    // Inserting at position 0 moves the loaded items down by one: 4 items and 2 new ones make 6,
    // with the appended item last at position 5.
    ASSERT_TRUE(pPopup->InsertMenu(0, MF_BYPOSITION | MF_STRING, 34101, _T("&Inserted")));
    ASSERT_EQ(6u, pPopup->GetMenuItemCount());
    EXPECT_EQ(34101u, pPopup->GetMenuItemID(0));
    EXPECT_EQ(34100u, pPopup->GetMenuItemID(5));
    // ModifyMenu replaces the command ID too, so the item at position 5 now answers to 34102 and
    // no longer to 34100.
    ASSERT_TRUE(pPopup->ModifyMenu(34100, MF_BYCOMMAND | MF_STRING, 34102, _T("&Modified")));
    EXPECT_EQ(CString(_T("&Modified")), ItemText(pPopup, 5));
    ASSERT_TRUE(pPopup->DeleteMenu(34101, MF_BYCOMMAND));
    EXPECT_EQ((UINT)IDM_CTL_FIRST, pPopup->GetMenuItemID(0));

    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(sub.AppendMenu(MF_STRING, 34200, _T("Inner")));
    // The parent menu takes over the popup and destroys it along with itself. Without Detach, the
    // destructor of sub would destroy the same menu.
    ASSERT_TRUE(pPopup->AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), _T("&More")));
    CMenu* pInner = pPopup->GetSubMenu((int)pPopup->GetMenuItemCount() - 1);
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ(34200u, pInner->GetMenuItemID(0));
}

TEST(MenuTest, OwnershipAndWrappers) {
    HMENU hKept = NULL;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        HMENU h = menu.m_hMenu;
        EXPECT_EQ(&menu, CMenu::FromHandle(h));
        EXPECT_EQ(&menu, CMenu::FromHandlePermanent(h));
        EXPECT_EQ(h, (HMENU)menu);
        // Detach also removes the wrapper from the permanent map, and leaves its destructor
        // nothing to destroy.
        hKept = menu.Detach();
        EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hKept));
    }
    EXPECT_TRUE(::IsMenu(hKept)) << "a detached menu survives its wrapper";
    CMenu* pTemp = CMenu::FromHandle(hKept);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hKept, pTemp->m_hMenu);
    // pTemp must not be used after this call, which deletes the temporary wrappers.
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(hKept)) << "temporary wrappers leave the menu alone";

    HMENU hOwned = NULL;
    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(hKept));
        EXPECT_FALSE(owner.Attach(::CreateMenu())) << "a wrapper holds one menu";
        // The handle is copied out because owner is gone by the time IsMenu is asked about it.
        hOwned = owner.m_hMenu;
    }
    EXPECT_FALSE(::IsMenu(hOwned)) << "the destructor destroys an attached menu";

    CMenu* pNull = nullptr;
    EXPECT_EQ(nullptr, pNull->GetSafeHmenu());
    EXPECT_EQ(nullptr, CMenu::FromHandle(NULL));
}

TEST(MenuTest, PopupReturnsTheChosenCommand) {
    CCtlTestHost host;
    host.SetForegroundWindow();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CTL_TEST_MENU));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    CRect rc;
    host.GetWindowRect(rc);

    {
        // Down twice skips the separator: the third item.
        TestSupport::ModalDriver driver;
        // TrackPopupMenu returns only when the menu has closed, so the driver is set up first.
        // #32768 is the window class of system menus.
        driver.Expect(L"#32768", TestSupport::ModalDriver::ChooseMenuItem(1));
        // TPM_RETURNCMD makes the BOOL result carry the command ID and sends no WM_COMMAND; the
        // last block relies on that when it expects exactly one command.
        BOOL cmd = pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, rc.left + 50, rc.top + 50, &host);
        EXPECT_EQ((BOOL)IDM_CTL_SECOND, cmd);
        EXPECT_EQ(1u, driver.HandledCount());
    }
    {
        TestSupport::ModalDriver driver;
        driver.Expect(L"#32768", TestSupport::ModalDriver::CloseMenu());
        // The structure must carry its own size; the empty rectangle excludes no screen area.
        TPMPARAMS params = {sizeof(params), {0, 0, 0, 0}};
        BOOL cmd = pPopup->TrackPopupMenuEx(TPM_RETURNCMD, rc.left + 60, rc.top + 60, &host, &params);
        EXPECT_EQ(0, cmd) << "a dismissed menu chooses nothing";
    }
    {
        // Without TPM_RETURNCMD the choice arrives at the owner as WM_COMMAND.
        TestSupport::ModalDriver driver;
        driver.Expect(L"#32768", TestSupport::ModalDriver::ChooseMenuItem(0));
        EXPECT_TRUE(pPopup->TrackPopupMenu(TPM_LEFTALIGN, rc.left + 50, rc.top + 50, &host));
        // The command is posted, so it may still be in the queue when TrackPopupMenu returns.
        TestSupport::PumpUntil([&] { return !host.m_commands.empty(); }, 3000);
        ASSERT_EQ(1u, host.m_commands.size());
        EXPECT_EQ((UINT)IDM_CTL_FIRST, host.m_commands[0]);
    }
}

// An owner-drawn item of a popup is measured by the menu object that holds it, as its owner window gets
// WM_MEASUREITEM while the popup opens, and drawn by it.
class COwnerDrawnMenu : public CMenu {
public:
    int measures = 0;
    int draws = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
        ++measures;
        lpMIS->itemWidth = 160;
        lpMIS->itemHeight = 48;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
};

TEST(MenuTest, OwnerDrawnItemsAreMeasuredByTheirMenuObject) {
    CCtlTestHost host;
    host.SetForegroundWindow();
    COwnerDrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // With MF_OWNERDRAW the last argument is item data, so the 1 is not read as a string.
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, IDM_CTL_FIRST, (LPCTSTR)1));
    CRect rc;
    host.GetWindowRect(rc);
    CRect menuRect;
    TestSupport::ModalDriver driver;
    // The popup's rectangle can be read only while it is open. Escape is posted, so the menu loop
    // handles it after this callback.
    driver.Expect(L"#32768", [&](const TestSupport::SeenWindow& w) {
        ::GetWindowRect(w.hwnd, &menuRect);
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, rc.left + 50, rc.top + 50, &host);
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_GE(menu.measures, 1);
    EXPECT_GE(menuRect.Height(), 48) << "the popup takes the measured height";
    EXPECT_GE(menu.draws, 1);
}

} // namespace

