// Commands, control notifications and WM_NOTIFY through the map; routing to a second target; CCmdUI state.
#include "WindowsTestUtil.h"
#include <afxcmn.h>

namespace {

// The command ids start at 40001 and the control ids stay in the 500s, so one map can hold both
// without a clash. ID_CMD_NO_HANDLER must stay out of both message maps: the tests use it as the
// id that nobody handles.
enum {
    ID_CMD_PLAIN = 40001,
    ID_CMD_DISABLED = 40002,
    ID_CMD_RANGE_FIRST = 40010,
    // The range includes both ends, so 40010 to 40019 are ten ids, and OnRange names them 0 to 9.
    ID_CMD_RANGE_LAST = 40019,
    ID_CMD_EX_PASS = 40020,
    ID_CMD_EX_TAKE = 40021,
    ID_CMD_DOC_ONLY = 40022,
    ID_CMD_NO_HANDLER = 40023,
    ID_CMD_CHECKED = 40024,
    ID_CMD_TEXT = 40025,
    ID_CMD_RADIO = 40026,
    IDC_BUTTON = 501,
    IDC_EDIT = 502,
    IDC_COMBO_CTL = 503,
    IDC_LIST = 504,
    // The BN_CLICKED and NM_DBLCLK range entries both cover 510 to 511. IDC_LIST (504) has to stay
    // outside, as one case sends NM_DBLCLK from the list and expects no handler to run.
    IDC_RANGE_A = 510,
    IDC_RANGE_B = 511,
};

// A second command target, like a document behind a view.
class CTargetDoc : public CCmdTarget {
public:
    std::vector<std::string> calls;
    afx_msg void OnPass() { calls.push_back("Doc.Pass"); }
    afx_msg void OnTake() { calls.push_back("Doc.Take"); }
    afx_msg void OnDocOnly() { calls.push_back("Doc.Only"); }
    // The window has no entry for this id, so a check mark on its menu item proves that the update
    // request travelled on to the doc.
    afx_msg void OnUpdateDocOnly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTargetDoc, CCmdTarget)
    ON_COMMAND(ID_CMD_EX_PASS, OnPass)
    ON_COMMAND(ID_CMD_EX_TAKE, OnTake)
    ON_COMMAND(ID_CMD_DOC_ONLY, OnDocOnly)
    ON_UPDATE_COMMAND_UI(ID_CMD_DOC_ONLY, OnUpdateDocOnly)
END_MESSAGE_MAP()

class CCommandWnd : public CWnd {
public:
    CTargetDoc doc;
    std::vector<std::string> calls;
    void Rec(const std::string& s) { calls.push_back(s); }

    // The window's own map is tried first, and the doc is asked only if that gives FALSE. A plain
    // handler in the window therefore hides one for the same id in the doc. Commands, update
    // requests and handler queries all take this route, since nCode and pHandlerInfo go on
    // unchanged.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return doc.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    afx_msg void OnPlain() { Rec("Plain"); }
    // Records itself only so that a test can show it did not run: the command is checked against
    // OnUpdateDisabled first, and Enable(FALSE) there stops it.
    afx_msg void OnDisabled() { Rec("Disabled"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // The offset from the start of the range shows which id arrived: 40013 - 40010 is recorded as
    // "Range3".
    afx_msg void OnRange(UINT nID) { Rec("Range" + std::to_string(nID - ID_CMD_RANGE_FIRST)); }
    // The comparison adds 1 when the right id is passed, hence "ExPass1". FALSE means not handled,
    // so OnCmdMsg goes on to doc, where OnPass records too.
    afx_msg BOOL OnExPass(UINT nID) { Rec("ExPass" + std::to_string(nID == ID_CMD_EX_PASS)); return FALSE; }
    // TRUE ends the search, so the doc's OnTake is not reached although its map has an entry for
    // the same id.
    afx_msg BOOL OnExTake(UINT) { Rec("ExTake"); return TRUE; }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateText(CCmdUI* pCmdUI) { pCmdUI->SetText(_T("Renamed")); }
    // For a menu item SetRadio sets the check and also gives it the round radio mark, so the menu
    // test reads both the state and the item type.
    afx_msg void OnUpdateRadio(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
    // The body is empty but its map entry matters. OnUpdateChecked sets only the check, so whether
    // the item is enabled depends on finding a command handler; without this one it would be
    // grayed.
    afx_msg void OnChecked() {}
    afx_msg void OnButton() { Rec("Button"); }
    afx_msg void OnEditChange() { Rec("EditChange"); }
    afx_msg void OnComboSel() { Rec("ComboSel"); }
    afx_msg void OnControlRange(UINT nID) { Rec("CtlRange" + std::to_string(nID)); }
    // The id comes from the header, not from a parameter. What is stored in *pResult goes back to
    // the sender as the return value of its WM_NOTIFY.
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult) {
        Rec("ListClick" + std::to_string(pNMHDR->idFrom));
        *pResult = 5;
    }
    // Leaves the result alone, and the sender then gets 0.
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT*) { Rec("NotifyRange" + std::to_string(nID)); }
    // The _EX form decides by its return value whether the notification counts as handled; FALSE
    // would let the search continue.
    afx_msg BOOL OnNotifyEx(UINT nID, NMHDR*, LRESULT* pResult) {
        Rec("NotifyEx" + std::to_string(nID));
        *pResult = 9;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// The range entries for ID_CMD_EX_TAKE and ID_CMD_RADIO have the same id at both ends, which makes
// a range of one.
BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
    ON_COMMAND(ID_CMD_PLAIN, OnPlain)
    ON_COMMAND(ID_CMD_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_CMD_RANGE_FIRST, ID_CMD_RANGE_LAST, OnRange)
    ON_COMMAND_EX(ID_CMD_EX_PASS, OnExPass)
    ON_COMMAND_EX_RANGE(ID_CMD_EX_TAKE, ID_CMD_EX_TAKE, OnExTake)
    ON_COMMAND(ID_CMD_CHECKED, OnChecked)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_CMD_TEXT, OnUpdateText)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CMD_RADIO, ID_CMD_RADIO, OnUpdateRadio)
    ON_BN_CLICKED(IDC_BUTTON, OnButton)
    ON_EN_CHANGE(IDC_EDIT, OnEditChange)
    ON_CBN_SELCHANGE(IDC_COMBO_CTL, OnComboSel)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RANGE_A, IDC_RANGE_B, OnControlRange)
    ON_NOTIFY(NM_CLICK, IDC_LIST, OnListClick)
    ON_NOTIFY_RANGE(NM_DBLCLK, IDC_RANGE_A, IDC_RANGE_B, OnNotifyRange)
    ON_NOTIFY_EX(NM_RCLICK, IDC_LIST, OnNotifyEx)
END_MESSAGE_MAP()

void SendMenuCommand(CWnd& wnd, UINT id) { ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Each case names an id and the exact calls expected in the window and in its doc, so a handler
// that runs twice or in the wrong target fails as well as one that does not run.
TEST(Commands, MenuCommandsReachHandlersAndRouteOn) {
    CCommandWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    struct Case {
        UINT id;
        std::vector<std::string> wnd;
        std::vector<std::string> doc;
    } cases[] = {
        {ID_CMD_PLAIN, {"Plain"}, {}},
        {ID_CMD_DISABLED, {}, {}},  // its update handler disables it: nothing runs
        {ID_CMD_RANGE_FIRST + 3, {"Range3"}, {}},
        {ID_CMD_RANGE_LAST, {"Range9"}, {}},
        {ID_CMD_EX_PASS, {"ExPass1"}, {"Doc.Pass"}},  // _EX returning FALSE routes on
        {ID_CMD_EX_TAKE, {"ExTake"}, {}},             // _EX returning TRUE stops routing
        {ID_CMD_DOC_ONLY, {}, {"Doc.Only"}},
        {ID_CMD_NO_HANDLER, {}, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.id);
        wnd.calls.clear();
        wnd.doc.calls.clear();
        // SendMessage returns after the handlers have run, so both lists can be compared at once.
        SendMenuCommand(wnd, c.id);
        EXPECT_EQ(wnd.calls, c.wnd);
        EXPECT_EQ(wnd.doc.calls, c.doc);
    }
    // a handler query answers without running anything
    AFX_CMDHANDLERINFO info = {};
    EXPECT_TRUE(wnd.OnCmdMsg(ID_CMD_DOC_ONLY, CN_COMMAND, NULL, &info));
    // With a handler info structure OnCmdMsg fills in who would handle the command instead of
    // calling it. The target is the doc because the query falls through CCommandWnd::OnCmdMsg like
    // a real command.
    EXPECT_EQ(info.pTarget, &wnd.doc);
    EXPECT_FALSE(wnd.OnCmdMsg(ID_CMD_NO_HANDLER, CN_COMMAND, NULL, &info));
    // The last case of the loop cleared this list and added nothing, so an entry here could only
    // come from the queries.
    EXPECT_TRUE(wnd.doc.calls.empty());
    wnd.DestroyWindow();
}

TEST(Commands, ControlNotificationsReachTheirEntries) {
    CCommandWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    HWND hButton = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"Go", BS_PUSHBUTTON, IDC_BUTTON);
    HWND hEdit = WinTest::CreateChild(wnd.m_hWnd, L"EDIT", L"", WS_BORDER, IDC_EDIT, 10, 40);
    // A combo box sends no CBN_SELCHANGE when a program changes its selection, so the test sends
    // that notification itself, with this handle in lParam as the control would. The buttons and
    // the edit produce their own notifications.
    HWND hCombo = WinTest::CreateChild(wnd.m_hWnd, L"COMBOBOX", L"", CBS_DROPDOWNLIST, IDC_COMBO_CTL, 10, 70, 100, 100);
    HWND hA = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"A", BS_PUSHBUTTON, IDC_RANGE_A, 120, 10);
    HWND hB = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"B", BS_PUSHBUTTON, IDC_RANGE_B, 120, 40);
    ::SendMessage(hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"Button"}));
    wnd.calls.clear();
    ::SetWindowTextW(hEdit, L"changed");
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"EditChange"}));
    wnd.calls.clear();
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_COMBO_CTL, CBN_SELCHANGE), (LPARAM)hCombo);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"ComboSel"}));
    wnd.calls.clear();
    ::SendMessage(hA, BM_CLICK, 0, 0);
    ::SendMessage(hB, BM_CLICK, 0, 0);
    // One entry serves both buttons, and the id passed to it tells them apart; 510 and 511 are the
    // two ends of its range.
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"CtlRange510", "CtlRange511"}));
    wnd.DestroyWindow();
}

TEST(Commands, NotifyEntriesGetTheHeaderAndSetTheResult) {
    CCommandWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    HWND hList = WinTest::CreateChild(wnd.m_hWnd, WC_LISTVIEWW, L"", LVS_REPORT, IDC_LIST, 10, 10, 200, 100);
    HWND hA = WinTest::CreateChild(wnd.m_hWnd, L"STATIC", L"", 0, IDC_RANGE_A, 220, 10);
    // NM_ codes are negative numbers kept in an unsigned field, hence the int parameter and the
    // cast back to UINT. The header can live on the stack because SendMessage does not return
    // before the handler is done with it.
    auto notify = [&](HWND from, UINT id, int code) {
        NMHDR hdr = {from, id, (UINT)code};
        return ::SendMessage(wnd.m_hWnd, WM_NOTIFY, id, (LPARAM)&hdr);
    };
    EXPECT_EQ(notify(hList, IDC_LIST, NM_CLICK), 5);
    EXPECT_EQ(notify(hList, IDC_LIST, NM_RCLICK), 9);
    EXPECT_EQ(notify(hA, IDC_RANGE_A, NM_DBLCLK), 0);
    EXPECT_EQ(notify(hList, IDC_LIST, NM_DBLCLK), 0);  // outside the range
    // Four notifications were sent but three calls are recorded.
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"ListClick504", "NotifyEx504", "NotifyRange510"}));
    wnd.DestroyWindow();
}

TEST(CommandUI, MenuItemsTakeTheStateTheirHandlersGive) {
    CCommandWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const UINT ids[] = {ID_CMD_PLAIN, ID_CMD_DISABLED, ID_CMD_NO_HANDLER, ID_CMD_CHECKED, ID_CMD_TEXT, ID_CMD_RADIO,
                        ID_CMD_DOC_ONLY};
    for (UINT id : ids) menu.AppendMenu(MF_STRING, id, _T("Item"));
    // Walks the menu by hand, much as a frame window does before a popup opens. m_nIndex says
    // which item Enable, SetCheck and SetText change, while m_nID selects the handler, so both
    // must move together.
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = menu.GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = menu.GetMenuItemID(state.m_nIndex);
        // TRUE grays an item that has no command handler, unless its update handler already called
        // Enable.
        state.DoUpdate(&wnd, TRUE);
    }
    auto flags = [&](UINT id) { return ::GetMenuState(menu.m_hMenu, id, MF_BYCOMMAND); };
    EXPECT_EQ(flags(ID_CMD_PLAIN) & MF_GRAYED, 0u);          // handler, no update handler: enabled
    EXPECT_NE(flags(ID_CMD_DISABLED) & MF_GRAYED, 0u);       // disabled by its update handler
    EXPECT_NE(flags(ID_CMD_NO_HANDLER) & MF_GRAYED, 0u);     // no handler anywhere: disabled
    EXPECT_NE(flags(ID_CMD_CHECKED) & MF_CHECKED, 0u);
    EXPECT_EQ(flags(ID_CMD_CHECKED) & MF_GRAYED, 0u);
    EXPECT_NE(flags(ID_CMD_DOC_ONLY) & MF_CHECKED, 0u);      // the routed target answered
    EXPECT_NE(flags(ID_CMD_RADIO) & MF_CHECKED, 0u);
    MENUITEMINFOW mii = {sizeof(mii), MIIM_FTYPE};
    ::GetMenuItemInfoW(menu.m_hMenu, ID_CMD_RADIO, FALSE, &mii);
    // The radio mark is part of the item's type, so it is read from fType and not from the state
    // flags.
    EXPECT_NE(mii.fType & MFT_RADIOCHECK, 0u);
    wchar_t text[64] = L"";
    ::GetMenuStringW(menu.m_hMenu, ID_CMD_TEXT, text, 64, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Renamed");
    menu.DestroyMenu();
    wnd.DestroyWindow();
}

TEST(CommandUI, DialogControlsFollowTheirUpdateHandlers) {
    CCommandWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    HWND hDisabled = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"D", BS_PUSHBUTTON, ID_CMD_DISABLED, 10, 10);
    // It has to be a check box: a push button keeps no check state that BM_GETCHECK could return.
    HWND hChecked = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"C", BS_AUTOCHECKBOX, ID_CMD_CHECKED, 10, 40);
    HWND hText = WinTest::CreateChild(wnd.m_hWnd, L"STATIC", L"old", 0, ID_CMD_TEXT, 10, 70);
    HWND hOrphan = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"O", BS_PUSHBUTTON, ID_CMD_NO_HANDLER, 10, 100);
    HWND hPlain = WinTest::CreateChild(wnd.m_hWnd, L"BUTTON", L"P", BS_PUSHBUTTON, ID_CMD_PLAIN, 10, 130);
    // Matches each child to its update handler by control id, which is why the controls were
    // created with command ids. TRUE disables the button whose id has no handler.
    wnd.UpdateDialogControls(&wnd, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(hDisabled));
    EXPECT_EQ(::SendMessage(hChecked, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TestSupport::WindowText(hText), L"Renamed");
    EXPECT_FALSE(::IsWindowEnabled(hOrphan));
    EXPECT_TRUE(::IsWindowEnabled(hPlain));
    wnd.DestroyWindow();
}

TEST(CommandUI, WaitCursorCountsNestedUses) {
    // Wait cursors are counted in the current application object, so one must exist before the
    // first CWaitCursor.
    CWinApp app(_T("WaitCursorApp"));
    {
        CWaitCursor outer;
        EXPECT_EQ(app.m_nWaitCursorCount, 1);
        {
            CWaitCursor inner;
            EXPECT_EQ(app.m_nWaitCursorCount, 2);
        }
        EXPECT_EQ(app.m_nWaitCursorCount, 1);
    }
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
    CCmdTarget target;
    // The explicit calls use the same counter as CWaitCursor, so each Begin needs its own End to
    // bring it back to 0.
    target.BeginWaitCursor();
    EXPECT_EQ(app.m_nWaitCursorCount, 1);
    target.EndWaitCursor();
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

}  // namespace
