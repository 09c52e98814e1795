// The shell context menu of the selected results: its mode from the selection's size and the settings, its
// place from the keyboard, its guard against a second menu, the owner-drawn messages while it is open, the
// commands without a menu and the menu document the manager calls back.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "DialogTestUtil.h"
#include "ListActionsFixture.h"
#include "TestSupport.h"
#include "VantrelMenuDoc.h"

using namespace ListActionsTest;
using TestSupport::ModalDriver;

namespace {

// Opens the context menu of the list actions on a fake list and document and reads what the
// recorder behind menu noted: modes, points, owners, messages and commands. A test adds rows,
// selects some, and calls OnContextMenu or ShowContextMenu; whileOpen then runs at the moment the
// menu would be on screen, which is where a second menu, owner-drawn messages or a command are
// tried. The last two tests use CVantrelMenuDoc on its own, the document through which a menu gets
// its items and their prepared tokens.
class BaseFileListCtrlMenu : public CListActionsCase {
protected:
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
            fixture.Add(folder, L"file" + std::to_wstring(i) + L".txt");
    }
    std::vector<int> FirstRows(int count)
    {
        std::vector<int> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(i);
        return rows;
    }
    // The list reports row positions in its client area while a menu is placed in screen
    // coordinates, so expected points are converted the same way.
    CPoint ScreenOf(int x, int y)
    {
        CPoint point(x, y);
        fixture.list.window.ClientToScreen(&point);
        return point;
    }
};

TEST_F(BaseFileListCtrlMenu, TheModeFollowsTheSelectionSizeAndTheSettings)
{
    // Disabling gives mode 0 whatever the size. Otherwise a selection above the threshold gives 1
    // and one up to and including it gives 4: by default 51 gives 1 and 50 gives 4, and with a
    // threshold of 2, three rows give 1 and two give 4.
    struct Case {
        int selected;
        int threshold; // 0: the default
        bool disabled;
        int mode;
    } cases[] = {{51, 0, false, 1}, {50, 0, false, 4}, {1, 0, false, 4}, {51, 0, true, 0},
                 {1, 0, true, 0},   {3, 2, false, 1},  {2, 2, false, 4}};
    AddRows(51);
    for (const Case& c : cases) {
        // Cleared for each case so that exactly one mode is expected; itemCounts keeps growing,
        // which is why its last element is read below.
        menu->modes.clear();
        // A threshold once written stays in the configuration for the cases after it, so those
        // that count on the default have to come first in the table.
        if (c.threshold)
            fixture.container.config->SetInt(L"Options", L"FastContextMenu", c.threshold);
        fixture.container.config->SetBool(L"Options", L"FastContextMenuDisabled", c.disabled);
        fixture.list.Select(FirstRows(c.selected));
        fixture.actions.OnContextMenu(&fixture.list.window, CPoint(100, 120));
        ASSERT_EQ(1u, menu->modes.size()) << c.selected;
        EXPECT_EQ(c.mode, menu->modes[0]) << c.selected << " " << c.disabled;
        EXPECT_EQ(static_cast<size_t>(c.selected), menu->itemCounts.back());
    }
}

TEST_F(BaseFileListCtrlMenu, TheMenuOpensAtThePointOverTheListAndTheHostDropsItsItemsAfter)
{
    AddRows(3);
    fixture.list.Select({0, 2});
    fixture.actions.ShowContextMenu(CPoint(123, 45));
    ASSERT_EQ(1u, menu->shownAt.size());
    EXPECT_EQ(123, menu->shownAt[0].x);
    EXPECT_EQ(45, menu->shownAt[0].y);
    EXPECT_EQ(fixture.list.window.GetSafeHwnd(), menu->owners[0]);
    // The document is handed all items that the menu was opened for, although none of their files
    // has gone; deciding which ones to drop is left to it.
    ASSERT_EQ(1u, fixture.document.removeCalls.size());
    EXPECT_EQ((std::vector<ItemPtr>{fixture.items[0], fixture.items[2]}), fixture.document.removeCalls[0]);
    EXPECT_FALSE(fixture.actions.m_contextMenuMgr);
}

TEST_F(BaseFileListCtrlMenu, ASecondMenuWhileOneIsOpenIsRefusedAndLogged)
{
    DialogTest::CLogCapture log;
    AddRows(2);
    fixture.list.Select({0});
    bool heldWhileOpen = false;
    // Asks for a second menu from inside the first, as a message arriving while a menu is open
    // would. The manager held in m_contextMenuMgr is what marks the first one as open.
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) {
        heldWhileOpen = fixture.actions.m_contextMenuMgr != nullptr;
        fixture.actions.OnContextMenu(&fixture.list.window, CPoint(10, 10));
    };
    fixture.actions.OnContextMenu(&fixture.list.window, CPoint(100, 100));
    EXPECT_TRUE(heldWhileOpen);
    // The second request is refused before a manager is created for it, so there is still one
    // manager and one menu shown.
    EXPECT_EQ(1, menu->created);
    EXPECT_EQ(1u, menu->shownAt.size());
    ASSERT_EQ(1u, log->Errors().size());
    EXPECT_EQ(static_cast<HRESULT>(0x80040602), log->Errors()[0].m_hr);
    EXPECT_EQ(std::wstring(L"Menu still in use, ignoring."), log->Errors()[0].m_context);
    EXPECT_EQ(-1, log->Errors()[0].m_line);
    EXPECT_FALSE(fixture.actions.m_contextMenuMgr);

    // Once the menu has closed, the next one opens.
    menu->whileOpen = nullptr;
    // The callback must be cleared by now, or it would ask for yet another menu inside this one
    // and log a second error.
    fixture.actions.OnContextMenu(&fixture.list.window, CPoint(100, 100));
    EXPECT_EQ(2u, menu->shownAt.size());
}

TEST_F(BaseFileListCtrlMenu, OwnerDrawnMenuMessagesGoToTheOpenMenuOnly)
{
    AddRows(1);
    fixture.list.Select({0});
    // A value unlike the 0 returned without a menu, so the results show that the manager's own
    // answer is passed back.
    menu->menuMessageResult = 77;
    EXPECT_EQ(0, fixture.actions.OnDrawItem(0, 0));
    std::vector<LRESULT> results;
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument*) {
        results.push_back(fixture.actions.OnInitMenuPopup(1, 2));
        results.push_back(fixture.actions.OnDrawItem(3, 4));
        results.push_back(fixture.actions.OnMeasureItem(5, 6));
        results.push_back(fixture.actions.OnMenuChar(L'x', MF_POPUP, nullptr));
    };
    fixture.actions.ShowContextMenu(CPoint(1, 1));
    EXPECT_EQ((std::vector<LRESULT>{77, 77, 77, 77}), results);
    EXPECT_EQ((std::vector<UINT>{WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR}), menu->menuMessages);
    EXPECT_EQ(0, fixture.actions.OnMeasureItem(0, 0));
    // The message sent after the menu closed was answered with 0 and did not reach the manager, so
    // the number stays at four.
    EXPECT_EQ(4u, menu->menuMessages.size());
}

TEST_F(BaseFileListCtrlMenu, ShiftF10PlacesTheMenuHalfARowInFromTheFocusedRow)
{
    AddRows(5);
    // The point (-1, -1) stands for a menu opened with the keyboard, so the place has to come from
    // a row; with none selected there is nothing to show it for.
    fixture.actions.OnContextMenu(&fixture.list.window, CPoint(-1, -1));
    EXPECT_TRUE(menu->shownAt.empty()) << "no selected row, no menu";

    fixture.list.Select({1, 3});
    fixture.list.focused = 3;
    fixture.actions.OnContextMenu(&fixture.list.window, CPoint(-1, -1));
    ASSERT_EQ(1u, menu->shownAt.size());
    const int half = CFakeList::kRowHeight / 2;
    // Row 3 starts three row heights down, and half a height more is its middle; the same half is
    // the distance from the left edge.
    CPoint expected = ScreenOf(half, 3 * CFakeList::kRowHeight + half);
    EXPECT_EQ(expected.x, menu->shownAt[0].x);
    EXPECT_EQ(expected.y, menu->shownAt[0].y);

    // Without a focused row, the first selected one.
    fixture.list.focused = -1;
    fixture.actions.OnContextMenu(&fixture.list.window, CPoint(-1, -1));
    ASSERT_EQ(2u, menu->shownAt.size());
    // Rows 1 and 3 are still selected, so without a focus the place moves up to row 1.
    expected = ScreenOf(half, CFakeList::kRowHeight + half);
    EXPECT_EQ(expected.y, menu->shownAt[1].y);
}

TEST_F(BaseFileListCtrlMenu, NoSelectionOrNothingToShowOpensNoMenu)
{
    AddRows(2);
    fixture.actions.ShowContextMenu(CPoint(5, 5));
    EXPECT_EQ(0, menu->created);

    fixture.list.Select({0});
    // S_FALSE from the manager means that there is nothing to show and is not an error: the
    // manager was set up once, but no menu opens, no items are handed to the document for removal
    // and the manager is released.
    menu->initializeResult = S_FALSE;
    fixture.actions.ShowContextMenu(CPoint(5, 5));
    EXPECT_EQ(1u, menu->modes.size());
    EXPECT_TRUE(menu->shownAt.empty());
    EXPECT_TRUE(fixture.document.removeCalls.empty());
    EXPECT_FALSE(fixture.actions.m_contextMenuMgr);
}

TEST_F(BaseFileListCtrlMenu, AFailingManagerIsReportedInAMessageBoxAndReleased)
{
    AddRows(1);
    fixture.list.Select({0});
    menu->initializeResult = E_ACCESSDENIED;
    // The box is modal, so the call runs inside the helper, which returns the text shown. It holds
    // both the step that failed and the action it belonged to.
    std::wstring text = MessageBoxText([&] { fixture.actions.ShowContextMenu(CPoint(5, 5)); });
    EXPECT_NE(std::wstring::npos, text.find(L"initializing context menu mgr failed")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"Showing the context menu")) << text;
    // If the manager were kept after a failure, the next menu would be refused as still in use.
    EXPECT_FALSE(fixture.actions.m_contextMenuMgr);
    EXPECT_TRUE(menu->shownAt.empty());
}

TEST_F(BaseFileListCtrlMenu, ItemsThatCouldNotBePreparedForAMenuCommandAreCountedAfterTheMenu)
{
    AddRows(3);
    fixture.list.Select({0, 1, 2});
    // One of three items fails: the message counts 1, and the command still gets tokens for the
    // other 2.
    fixture.document.failing.insert(fixture.items[1].get());
    // Declared outside the callback because its tokens are read after the menu has closed.
    CCommand command;
    menu->whileOpen = [&](INTERNAL_IFC::IMenuDocument* document) { document->ExecuteCommand(&command); };
    std::wstring shown = MessageBoxText([&] { fixture.actions.ShowContextMenu(CPoint(5, 5)); });
    EXPECT_NE(std::wstring::npos, shown.find(L"1 of the items could not be prepared for the command."));
    ASSERT_TRUE(command.tokens);
    EXPECT_EQ(2, command.tokens->GetCount());
    // The items are extracted on a thread other than the one that runs the menu.
    EXPECT_NE(GetCurrentThreadId(), fixture.document.extractThread);
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), fixture.document.options);
}

TEST_F(BaseFileListCtrlMenu, CommandsRunWithoutAMenuOnTheSelection)
{
    AddRows(2);
    EXPECT_EQ(S_OK, fixture.actions.ExecuteMenuCommand(INTERNAL_IFC::CONTEXT_COMMAND_COPY));
    EXPECT_EQ(0, menu->created) << "copy with nothing selected does nothing";

    fixture.list.Select({1});
    // The five command numbers run one after another on the same selection, and each must reach
    // the manager unchanged and in order.
    for (int command = 1; command <= 5; ++command)
        EXPECT_EQ(S_OK, fixture.actions.ExecuteMenuCommand(command));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), menu->commands);
    EXPECT_EQ(fixture.list.window.GetSafeHwnd(), menu->owners.back());
    // The member that guards against a second menu stays empty, so running a command does not
    // block the next menu.
    EXPECT_FALSE(fixture.actions.m_contextMenuMgr) << "a command uses a manager of its own";

    // A result of S_FALSE is returned to the caller as it is and not turned into S_OK.
    menu->commandResult = S_FALSE;
    EXPECT_EQ(S_FALSE, fixture.actions.ExecuteMenuCommand(INTERNAL_IFC::CONTEXT_COMMAND_COPY));
}

TEST_F(BaseFileListCtrlMenu, AFailedCommandIsShownAndReturned)
{
    AddRows(1);
    fixture.list.Select({0});
    menu->commandResult = E_ACCESSDENIED;
    // The return value is checked inside the callback, since the helper itself returns only the
    // text of the box.
    std::wstring text = MessageBoxText(
        [&] { EXPECT_EQ(E_ACCESSDENIED, fixture.actions.ExecuteMenuCommand(INTERNAL_IFC::CONTEXT_COMMAND_COPY)); });
    EXPECT_NE(std::wstring::npos, text.find(L"Executing menu option failed")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"Running a menu command")) << text;
}

TEST_F(BaseFileListCtrlMenu, TheMenuDocumentTakesItsItemsOnceAndPreparesTheirTokensOnce)
{
    AddRows(3);
    fixture.document.Select({fixture.items[0], fixture.items[2]});
    CVantrelMenuDoc document(&fixture.document, &fixture.container, true);
    std::vector<ItemPtr> items;
    EXPECT_EQ(S_OK, document.GetItems(&items));
    EXPECT_EQ((std::vector<ItemPtr>{fixture.items[0], fixture.items[2]}), items);
    // The selection changes after the items were first taken. The second GetItems must still give
    // the first two, and it refills the vector, as adding to it would make four.
    fixture.document.Select({fixture.items[1]});
    document.GetItems(&items);
    EXPECT_EQ(2u, items.size()) << "the items of the moment the menu opened";

    // The first command gets the cancelled result back. The second gets S_OK and the same tokens
    // without a new extraction, so the items are extracted once for each menu document.
    fixture.document.extractResult = S_FALSE;
    CCommand first, second;
    EXPECT_EQ(S_FALSE, document.ExecuteCommand(&first));
    EXPECT_EQ(S_OK, document.ExecuteCommand(&second));
    EXPECT_EQ(1, fixture.document.extractions);
    ASSERT_TRUE(first.tokens) << "a cancelled extraction still reaches the command";
    EXPECT_EQ(first.tokens, second.tokens);
    EXPECT_TRUE(fixture.document.hadFailures);
}

TEST_F(BaseFileListCtrlMenu, TheMenuDocumentAsksTheContainerUnlessItIsReadOnly)
{
    AddRows(1);
    std::vector<ItemPtr> items = {fixture.items[0]};
    CVantrelMenuDoc readOnly(&fixture.document, &fixture.container, false);
    EXPECT_FALSE(readOnly.CanModify(items));
    // A document made with false as its last argument refuses at once and does not ask the
    // container.
    EXPECT_TRUE(fixture.container.modifyAsked.empty());

    CVantrelMenuDoc document(&fixture.document, &fixture.container, true);
    EXPECT_TRUE(document.CanModify(items));
    fixture.container.canModify = false;
    EXPECT_FALSE(document.CanModify(items));
    // Both questions to the container were about one item, and the second shows that its answer is
    // asked for again each time and not remembered.
    EXPECT_EQ((std::vector<size_t>{1, 1}), fixture.container.modifyAsked);
    HWND suggested = fixture.list.window.GetSafeHwnd();
    EXPECT_EQ(suggested, document.GetOwner(suggested));
    EXPECT_EQ(1u, fixture.container.ownerAsked.size());

    // The viewer's document comes with its one item.
    CVantrelMenuDoc viewer(&fixture.document, &fixture.container, false);
    // The item is put in beforehand, so GetItems returns it and does not take the selection, which
    // is empty here.
    viewer.Items() = items;
    std::vector<ItemPtr> got;
    viewer.GetItems(&got);
    EXPECT_EQ(items, got);
}

} // namespace
