// A frame's menus get their command state when they open: update handlers set it, and with m_bAutoMenuEnable
// an item that no handler takes is disabled; idle time updates every visible frame of the thread.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace MenuUpdateTestCases {

enum : UINT { kHandled = 40300, kDisabledByUi, kChecked, kUnhandled, kFirstOfCascade, kSecondOfCascade };

class CMenuFrame : public CFrameWnd {
public:
    int idleUpdates = 0;
protected:
    void OnCommandStub() {}
    void OnUpdateDisable(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        ++idleUpdates;
        return 0;
    }
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(kHandled, OnCommandStub)
    ON_COMMAND(kDisabledByUi, OnCommandStub)
    ON_UPDATE_COMMAND_UI(kDisabledByUi, OnUpdateDisable)
    ON_COMMAND(kChecked, OnCommandStub)
    ON_UPDATE_COMMAND_UI(kChecked, OnUpdateCheck)
    ON_UPDATE_COMMAND_UI(kFirstOfCascade, OnUpdateDisable)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

struct MenuFrame {
    CMenuFrame frame;
    HMENU hBar = ::CreateMenu();
    HMENU hPopup = ::CreatePopupMenu();
    HMENU hCascade = ::CreatePopupMenu();
    MenuFrame() {
        ::AppendMenu(hPopup, MF_STRING, kHandled, L"Handled");
        ::AppendMenu(hPopup, MF_STRING, kDisabledByUi, L"Disabled");
        ::AppendMenu(hPopup, MF_SEPARATOR, 0, NULL);
        ::AppendMenu(hPopup, MF_STRING, kChecked, L"Checked");
        ::AppendMenu(hPopup, MF_STRING, kUnhandled, L"Unhandled");
        ::AppendMenu(hCascade, MF_STRING, kFirstOfCascade, L"First");
        ::AppendMenu(hCascade, MF_STRING, kSecondOfCascade, L"Second");
        ::AppendMenu(hPopup, MF_POPUP, (UINT_PTR)hCascade, L"More");
        ::AppendMenu(hBar, MF_POPUP, (UINT_PTR)hPopup, L"File");
        EXPECT_TRUE(frame.Create(NULL, _T("Menu frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 300, 200)));
        ::SetMenu(frame.m_hWnd, hBar);
    }
    ~MenuFrame() { frame.DestroyWindow(); }
    UINT State(UINT nPos) const { return ::GetMenuState(hPopup, nPos, MF_BYPOSITION); }
    void Open() { ::SendMessage(frame.m_hWnd, WM_INITMENUPOPUP, (WPARAM)hPopup, MAKELPARAM(0, FALSE)); }
};

} // namespace MenuUpdateTestCases
using namespace MenuUpdateTestCases;

TEST(MenuUpdate, OpeningAPopupAsksEachItemsUpdateHandler) {
    struct Case {
        bool bAutoEnable;
        UINT pos;
        bool grayed;
        bool checked;
    };
    const Case cases[] = {
        {true, 0, false, false},   // a command handler, no update handler: enabled
        {true, 1, true, false},    // its update handler disables it
        {true, 3, false, true},    // its update handler checks it
        {true, 4, true, false},    // nobody takes it: disabled
        {true, 5, false, false},   // a cascade is never disabled through its first item
        {false, 4, false, false},  // without auto enabling, an unhandled item keeps its state
    };
    for (const Case& c : cases) {
        MenuFrame m;
        m.frame.m_bAutoMenuEnable = c.bAutoEnable;
        m.Open();
        UINT state = m.State(c.pos);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << "item " << c.pos << " auto " << c.bAutoEnable;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << "item " << c.pos;
    }
}

TEST(MenuUpdate, IdleTimeUpdatesEveryVisibleFrameOfTheThread) {
    MenuFrame main, other;
    CWinApp app(_T("Idle frames"));
    app.m_pMainWnd = &main.frame;
    app.OnIdle(0);
    EXPECT_EQ(main.frame.idleUpdates, 1);
    EXPECT_EQ(other.frame.idleUpdates, 1) << "a frame that is not the main window is updated too";
    other.frame.ShowWindow(SW_HIDE);
    app.OnIdle(0);
    EXPECT_EQ(main.frame.idleUpdates, 2);
    EXPECT_EQ(other.frame.idleUpdates, 1) << "a hidden frame is not";
    app.m_pMainWnd = NULL;
}
