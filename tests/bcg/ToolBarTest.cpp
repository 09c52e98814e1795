// Toolbars: buttons from a toolbar resource and locked images from a PNG strip found in a test DLL's
// resources through MFC's chain, locked sizes, command states asked of the owner, clicks, a derived
// button drawn in place of a replaced one, a menu button with its popup.
#include <gtest/gtest.h>
#include "BcgTestHost.h"

using TestSupport::CaptureWindow;
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

// A derived, serialisable button that draws itself as a solid magenta block.
class CTestBlockButton : public CBCGPToolbarButton {
    DECLARE_SERIAL(CTestBlockButton)
public:
    // Loading from an archive creates the object through this default constructor, before its
    // stored data is read.
    CTestBlockButton() { m_nID = ID_TB_LABEL; }
    // The images and state flags are ignored, so the block looks the same in any state. ETO_OPAQUE
    // with no characters fills the rectangle with the background colour, without a brush to create
    // and free. The block stops 2 pixels short of each edge.
    void OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages*, BOOL, BOOL, BOOL, BOOL, BOOL) override {
        ++s_nDraws;
        CRect r = rect;
        r.DeflateRect(2, 2);
        ::SetBkColor(pDC->GetSafeHdc(), RGB(255, 0, 255));
        ::ExtTextOutW(pDC->GetSafeHdc(), 0, 0, ETO_OPAQUE, &r, NULL, 0, NULL);
    }
    // The base part is copied first. The source may be a button of another class; the downcast
    // then gives NULL and m_nMark keeps its value. Without this override the mark would be lost
    // when the bar makes its copy.
    void CopyFrom(const CBCGPToolbarButton& src) override {
        CBCGPToolbarButton::CopyFrom(src);
        if (const CTestBlockButton* p = DYNAMIC_DOWNCAST(CTestBlockButton, (CObject*)&src)) m_nMark = p->m_nMark;
    }
    int m_nMark = 0;
    // Static, because the bar draws its own copy of the button and the test counts draws whichever
    // object does them.
    static int s_nDraws;
};
// The number is the schema version written to the archive; loading data with a different one
// fails.
IMPLEMENT_SERIAL(CTestBlockButton, CBCGPToolbarButton, 1)
int CTestBlockButton::s_nDraws = 0;

class CTestMenuButton : public CBCGPToolbarMenuButton {
    DECLARE_SERIAL(CTestMenuButton)
public:
    CTestMenuButton() {}
    CTestMenuButton(UINT id, HMENU hMenu, int iImage, LPCTSTR text) : CBCGPToolbarMenuButton(id, hMenu, iImage, text) {}
    // Records what it finds instead of asserting, as it runs deep inside a click. The conditions
    // go from popup to window to menu bar, each needed for the next. The 3 items are two commands
    // and the separator between them.
    void OnAfterCreatePopupMenu() override {
        ++s_nAfterCreate;
        CBCGPPopupMenu* pPopup = GetPopupMenu();
        s_bHadMenuBar = pPopup && pPopup->GetSafeHwnd() && pPopup->GetMenuBar()->GetSafeHwnd() &&
                        pPopup->GetMenuBar()->GetCount() == 3;
    }
    static int s_nAfterCreate;
    static bool s_bHadMenuBar;
};
IMPLEMENT_SERIAL(CTestMenuButton, CBCGPToolbarMenuButton, 1)
int CTestMenuButton::s_nAfterCreate = 0;
bool CTestMenuButton::s_bHadMenuBar = false;

namespace {

class CTestToolBar : public CBCGPToolBar {
public:
    // Overridden so that the test can see a derived bar's answer come through.
    BOOL AllowShowOnList() const override { return FALSE; }
};

class ToolBarTest : public ::testing::Test {
protected:
    // The order matters: the test resources must be loaded before LoadToolBar looks for them, and
    // the bar must have its window before it takes buttons. ASSERT_TRUE ends the set-up at the
    // first failure, so later steps do not run on a half-built bar.
    void SetUp() override {
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
        ASSERT_TRUE(LoadBcgTestResources());
        CBCGPToolBar::UseDefaultResourceHandle(FALSE);
        ASSERT_TRUE(m_bar.Create(&m_host, AFX_DEFAULT_TOOLBAR_STYLE, 3527));
        ASSERT_TRUE(m_bar.LoadToolBar(IDR_TEST_TOOLBAR, 0, 0, TRUE));
        // The owner is the window asked for command states and sent the clicks, so the tests read
        // their results from m_host.
        m_bar.SetOwner(&m_host);
    }
    // The switch is static and outlives the fixture, so it is put back for tests that use no such
    // bar.
    void TearDown() override { CBCGPToolBar::UseDefaultResourceHandle(TRUE); }
    // Loads the PNG strip as the locked images at 24 pixels, as the library's DPI scaling does.
    BOOL LoadScaledImages() {
        // The sizes come first, because loading scales the strip to the locked image size in force
        // at that moment. Emptying the list next makes the helper repeatable: a second call again
        // ends with 4 images, not 8.
        m_bar.SetLockedSizes(CSize(33, 28), CSize(24, 24), TRUE);
        m_bar.CleanUpLockedImages();
        CBCGPToolBarParams params;
        params.m_uiColdResID = IDB_TEST_STRIP;
        params.m_uiHotResID = IDB_TEST_STRIP;
        // Names the module that holds the PNG, which need not be the executable.
        params.m_hInstImages = AfxFindResourceHandle(MAKEINTRESOURCE(IDB_TEST_STRIP), CBCGPPngImage::m_strPngResType);
        return m_bar.LoadBitmapEx(params, TRUE);
    }
    void Layout() {
        // Not stretched, horizontal. Item rectangles are valid after this step, so it comes before
        // GetItemRect, a capture or a click.
        CSize size = m_bar.CalcFixedLayout(FALSE, TRUE);
        m_bar.SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Moves the mouse over the button before pressing, as a real click does, in client
    // coordinates. The messages are sent, not posted, so the command has been handled on return;
    // for a menu button that means its popup has already closed.
    void ClickButton(int index) {
        CRect rc;
        m_bar.GetItemRect(index, &rc);
        CPoint pt = rc.CenterPoint();
        m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Declared before the bar, so it is destroyed after it: the child window goes before its
    // parent.
    CBcgTestHost m_host;
    CTestToolBar m_bar;
};

TEST_F(ToolBarTest, ButtonsComeFromTheToolbarResourceAndImagesFromTheChain) {
    // The separator counts as a button, which fixes the indices used throughout: run 0, stop 1,
    // separator 2, label 3, menu 4.
    ASSERT_EQ(5, m_bar.GetCount());
    EXPECT_EQ((UINT)ID_TB_RUN, m_bar.GetItemID(0));
    EXPECT_EQ((UINT)ID_TB_STOP, m_bar.GetItemID(1));
    EXPECT_TRUE(m_bar.GetButton(2)->IsSeparator());
    EXPECT_EQ((UINT)ID_TB_MENU, m_bar.GetItemID(4));
    EXPECT_EQ(3, m_bar.CommandToIndex(ID_TB_LABEL));
    EXPECT_EQ(CString(_T("Run")), m_bar.GetButtonText(0)) << "the tooltip part of the command's string";
    EXPECT_TRUE(m_bar.IsLocked());
    // No strip has the toolbar's id: the buttons wait for their images.
    EXPECT_EQ(0, m_bar.GetLockedImages()->GetCount());
    EXPECT_EQ(CSize(16, 16), m_bar.GetImageSize());
    // The strip (a resource of the test DLL only) is found by id through the resource chain.
    CBCGPToolBarParams params;
    // Naming the hot images alone is enough, and with no module given the lookup goes through the
    // chain.
    params.m_uiHotResID = IDB_TEST_STRIP;
    ASSERT_TRUE(m_bar.LoadBitmapEx(params, TRUE));
    EXPECT_EQ(4, m_bar.GetLockedImages()->GetCount());
    EXPECT_EQ(CSize(16, 16), m_bar.GetLockedImages()->GetImageSize());
    EXPECT_FALSE(m_bar.AllowShowOnList());
    EXPECT_FALSE(m_bar.LoadToolBar(4242, 0, 0, TRUE)) << "a missing toolbar resource fails";
}

TEST_F(ToolBarTest, LockedSizesAndScaledStripFromLoadBitmapEx) {
    ASSERT_TRUE(LoadScaledImages());
    EXPECT_EQ(CSize(33, 28), m_bar.GetButtonSize());
    EXPECT_EQ(CSize(24, 24), m_bar.GetImageSize());
    CBCGPToolBarImages* images = m_bar.GetLockedImages();
    EXPECT_EQ(4, images->GetCount());
    EXPECT_EQ(CSize(24, 24), images->GetImageSize()) << "the 16-pixel strip is scaled to the locked size";
    m_bar.CleanUpLockedImages();
    // The pointer taken before the clean-up is still good: the list is emptied in place, not
    // replaced.
    EXPECT_EQ(0, images->GetCount());
    CBCGPToolBarParams missing;
    missing.m_uiHotResID = 4243;
    EXPECT_FALSE(m_bar.LoadBitmapEx(missing, TRUE));

    ASSERT_TRUE(LoadScaledImages());
    Layout();
    CSize fixed = m_bar.CalcFixedLayout(FALSE, TRUE);
    // A lower bound, since the bar may add borders around its 28-pixel buttons.
    EXPECT_GE(fixed.cy, 28);
    CRect r0, r1;
    m_bar.GetItemRect(0, &r0);
    m_bar.GetItemRect(1, &r1);
    // Locked sizes are used as given, with no extra margin and no gap: the next button starts
    // where this one ends.
    EXPECT_EQ(33, r0.Width());
    EXPECT_EQ(28, r0.Height());
    EXPECT_EQ(r0.right, r1.left);
    // The bar style without gripper and borders, as the library sets it.
    DWORD style = (m_bar.GetPaneStyle() | CBRS_TOOLTIPS | CBRS_FLYBY) & ~(CBRS_GRIPPER | CBRS_BORDER_ANY | CBRS_SIZE_DYNAMIC);
    m_bar.SetPaneStyle(style);
    EXPECT_EQ(style, m_bar.GetPaneStyle());
    EXPECT_LT(m_bar.CalcFixedLayout(FALSE, TRUE).cx, fixed.cx) << "no gripper: narrower";
}

TEST_F(ToolBarTest, CommandStatesComeFromTheOwnerAndClicksReachIt) {
    ASSERT_TRUE(LoadScaledImages());
    Layout();
    m_host.m_bStopEnabled = FALSE;
    // TRUE disables buttons for which the owner has no handler. That is what greys the label
    // button, while stop is greyed by its handler's answer.
    m_bar.UpdateCmdUIFromOwner(TRUE);
    EXPECT_FALSE(m_bar.GetButtonStyle(0) & TBBS_DISABLED) << "run: enabled by its handler";
    EXPECT_TRUE(m_bar.GetButtonStyle(1) & TBBS_DISABLED) << "stop: disabled by its handler";
    EXPECT_TRUE(m_bar.GetButtonStyle(3) & TBBS_DISABLED) << "no handler at all: disabled";

    // The drawn state: the red image of run, a grey one for the disabled stop.
    TestSupport::Image img = CaptureWindow(m_bar.GetSafeHwnd());
    TestSupport::SavePng(img, TestSupport::PngPath(L"bcg_toolbar.png"));
    CRect r0, r1;
    m_bar.GetItemRect(0, &r0);
    m_bar.GetItemRect(1, &r1);
    // The tolerance of 40 leaves room for the blending that scaling from 16 to 24 pixels brings.
    EXPECT_TRUE(TestSupport::ColorNear(RGB(220, 30, 30), img.At(r0.CenterPoint().x, r0.CenterPoint().y), 40));
    COLORREF grey = img.At(r1.CenterPoint().x, r1.CenterPoint().y);
    EXPECT_FALSE(TestSupport::ColorNear(RGB(30, 170, 40), grey, 40)) << "not the enabled green";

    ClickButton(0);
    EXPECT_EQ(1, m_host.m_nRun);
    ClickButton(1);
    EXPECT_EQ(0, m_host.CountOf(ID_TB_STOP, BN_CLICKED)) << "a disabled button sends nothing";

    // Later the owner enables it; the idle update message asks again.
    m_host.m_bStopEnabled = TRUE;
    // The TRUE in wParam has the same meaning as in UpdateCmdUIFromOwner. Changing the host's flag
    // does nothing to the button until such an update runs.
    m_bar.SendMessage(0x0363 /* WM_IDLEUPDATECMDUI */, TRUE, 0);
    EXPECT_FALSE(m_bar.GetButtonStyle(1) & TBBS_DISABLED);
    ClickButton(1);
    // One and not two: the click made while the button was disabled was dropped, not kept for
    // later.
    EXPECT_EQ(1, m_host.CountOf(ID_TB_STOP, BN_CLICKED));
}

TEST_F(ToolBarTest, ReplacedButtonOfADerivedClassIsDrawnAndSerialised) {
    ASSERT_TRUE(LoadScaledImages());
    CTestBlockButton block;
    block.m_nMark = 7;
    block.m_strText = _T("Label");
    // The result tells whether a button with that id was found: 1 here, 0 for the unknown id
    // below, where the bar stays as it was.
    EXPECT_EQ(1, m_bar.ReplaceButton(ID_TB_LABEL, block));
    EXPECT_EQ(0, m_bar.ReplaceButton(ID_TB_LABEL + 100, block));
    CBCGPToolbarButton* p = m_bar.GetButton(3);
    ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CTestBlockButton)));
    EXPECT_EQ(7, ((CTestBlockButton*)p)->m_nMark) << "CopyFrom of the derived class ran";
    // The bar keeps a copy and ties it to itself; the block on the stack is just the pattern.
    EXPECT_EQ(&m_bar, p->GetParentWnd());
    Layout();
    CTestBlockButton::s_nDraws = 0;
    TestSupport::Image img = CaptureWindow(m_bar.GetSafeHwnd());
    EXPECT_GT(CTestBlockButton::s_nDraws, 0);
    CRect r;
    m_bar.GetItemRect(3, &r);
    // Compared exactly, as the block is a plain fill with no scaled image in it.
    EXPECT_EQ(RGB(255, 0, 255), img.At(r.CenterPoint().x, r.CenterPoint().y));

    // A serialised button comes back as its own class.
    CMemFile file;
    {
        // The inner scope ends the archive before the file is rewound, since its destructor writes
        // out what is still buffered.
        CArchive ar(&file, CArchive::store);
        // Stored through a CObject pointer, the object is preceded by its class name, from which
        // loading knows what to create.
        ar << (CObject*)p;
    }
    file.SeekToBegin();
    CObject* pLoaded = NULL;
    {
        CArchive ar(&file, CArchive::load);
        ar >> pLoaded;
    }
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_TRUE(pLoaded->IsKindOf(RUNTIME_CLASS(CTestBlockButton)));
    EXPECT_EQ((UINT)ID_TB_LABEL, ((CBCGPToolbarButton*)pLoaded)->m_nID);
    EXPECT_EQ(CString(_T("Label")), ((CBCGPToolbarButton*)pLoaded)->m_strText);
    // Loading allocates the object and hands it to the caller, who must delete it.
    delete pLoaded;
}

TEST_F(ToolBarTest, MenuButtonOpensItsPopupAndSendsTheChosenCommand) {
    ASSERT_TRUE(LoadScaledImages());
    CMenu menu;
    HINSTANCE hRes = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_TEST_MENU), RT_MENU);
    HMENU hMenu = ::LoadMenuW(hRes, MAKEINTRESOURCE(IDR_TEST_MENU));
    ASSERT_NE(nullptr, hMenu);
    // The resource is a menu bar, so its first popup is passed and not the bar itself. The
    // constructor reads the items, which allows the menu to be destroyed before the button is
    // used.
    CTestMenuButton button((UINT)-1, ::GetSubMenu(hMenu, 0), 2, _T("Size"));
    button.m_bText = TRUE;
    EXPECT_EQ(3, (int)button.GetCommands().GetCount());
    ASSERT_EQ(1, m_bar.ReplaceButton(ID_TB_MENU, button));
    ::DestroyMenu(hMenu);
    CBCGPToolbarMenuButton* pMenuButton = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, m_bar.GetButton(4));
    ASSERT_NE(nullptr, pMenuButton);
    EXPECT_EQ(3, (int)pMenuButton->GetCommands().GetCount()) << "the copy keeps the menu";
    Layout();

    CTestMenuButton::s_nAfterCreate = 0;
    ModalDriver driver;
    // The handler must be registered before the click, because ClickButton does not return while
    // the popup is open. Keys are posted, so the popup's own loop takes them after the handler
    // ends.
    driver.Expect(CBCGPPopupMenu::GetClassName(), [](const SeenWindow& w) {
        TestSupport::SaveWindowPng(w.hwnd, TestSupport::PngPath(L"bcg_popup_menu.png"));
        // Down twice skips the separator: the second command.
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_RETURN, 0);
    });
    ClickButton(4);
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_EQ(1, CTestMenuButton::s_nAfterCreate);
    EXPECT_TRUE(CTestMenuButton::s_bHadMenuBar);
    EXPECT_EQ(1, m_host.CountOf(ID_MENU_SECOND, 0));
    EXPECT_EQ(0, m_host.CountOf(ID_MENU_FIRST, 0));
    // The button forgets its popup once it closes, so no pointer to a dead window remains.
    EXPECT_EQ(nullptr, pMenuButton->GetPopupMenu());

    // Escape closes it without a command.
    ModalDriver driver2;
    driver2.Expect(CBCGPPopupMenu::GetClassName(),
                   [](const SeenWindow& w) { ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_ESCAPE, 0); });
    ClickButton(4);
    // Still 1, from the first popup: the counters were not reset.
    EXPECT_EQ(1, m_host.CountOf(ID_MENU_SECOND, 0));
    EXPECT_EQ(0, m_host.CountOf(ID_MENU_FIRST, 0));
}

} // namespace

// A menu button whose popup records its items' states as the menu opens.
class CStateMenuButton : public CBCGPToolbarMenuButton {
    DECLARE_SERIAL(CStateMenuButton)
public:
    CStateMenuButton() {}
    CStateMenuButton(UINT id, HMENU hMenu, LPCTSTR text) : CBCGPToolbarMenuButton(id, hMenu, -1, text) {}
    // Runs when the items' states have been updated and before a choice is made. Clearing first
    // keeps the styles of one opening from piling up on the last.
    void OnAfterCreatePopupMenu() override {
        s_styles.clear();
        CBCGPPopupMenuBar* pBar = GetPopupMenu()->GetMenuBar();
        for (int i = 0; i < pBar->GetCount(); ++i) s_styles.push_back(pBar->GetButton(i)->m_nStyle);
    }
    static std::vector<UINT> s_styles;
};
IMPLEMENT_SERIAL(CStateMenuButton, CBCGPToolbarMenuButton, 1)
std::vector<UINT> CStateMenuButton::s_styles;

namespace {

// A popup menu asks the owner for its items' states when it opens, takes the keyboard (mnemonics, arrows),
// opens a cascade for an item with items of its own, and sends the chosen command as a menu command.
TEST_F(ToolBarTest, PopupMenuUpdatesItsItemsCascadesAndSendsAMenuCommand) {
    HMENU hMenu = ::CreatePopupMenu();
    // Once appended with MF_POPUP, the submenu belongs to hMenu, and DestroyMenu frees both with a
    // single call.
    HMENU hMore = ::CreatePopupMenu();
    ::AppendMenuW(hMenu, MF_STRING, ID_TB_RUN, L"&Run");
    ::AppendMenuW(hMenu, MF_STRING, ID_TB_STOP, L"&Stop");  // the host's update handler disables it
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuW(hMore, MF_STRING, ID_MENU_FIRST, L"&First");
    ::AppendMenuW(hMore, MF_STRING, ID_MENU_SECOND, L"S&econd");
    ::AppendMenuW(hMenu, MF_POPUP, (UINT_PTR)hMore, L"&More");
    CStateMenuButton button((UINT)-1, hMenu, _T("Menu"));
    button.m_bText = TRUE;
    ::DestroyMenu(hMenu);
    ASSERT_EQ(1, m_bar.ReplaceButton(ID_TB_MENU, button));
    Layout();
    // The button now answers to the id (UINT)-1 and no longer to ID_TB_MENU, so it is found by its
    // new id.
    int index = m_bar.CommandToIndex((UINT)-1);
    ASSERT_GE(index, 0);

    ModalDriver driver;
    driver.Expect(CBCGPPopupMenu::GetClassName(), [](const SeenWindow& w) {
        TestSupport::SaveWindowPng(w.hwnd, TestSupport::PngPath(L"bcg_popup_states.png"));
        ::PostMessageW(w.hwnd, WM_CHAR, L'm', 0);  // "More" opens its cascade
    });
    // Both windows have the same class name, so the expectations are met in order: the first takes
    // the menu, this one the cascade it opens.
    driver.Expect(CBCGPPopupMenu::GetClassName(), [](const SeenWindow& w) {
        TestSupport::SaveWindowPng(w.hwnd, TestSupport::PngPath(L"bcg_popup_cascade.png"));
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_DOWN, 0);  // from "First", under the keyboard, to "Second"
        ::PostMessageW(w.hwnd, WM_KEYDOWN, VK_RETURN, 0);
    });
    m_host.m_commands.clear();
    ClickButton(index);
    EXPECT_EQ(2u, driver.HandledCount());
    EXPECT_EQ(0u, driver.UnexpectedCount());
    // Run, Stop, the separator and More: the cascade's two items belong to its own bar and are not
    // counted here.
    ASSERT_EQ(4u, CStateMenuButton::s_styles.size());
    EXPECT_FALSE(CStateMenuButton::s_styles[0] & TBBS_DISABLED) << "Run is enabled by its update handler";
    EXPECT_TRUE(CStateMenuButton::s_styles[1] & TBBS_DISABLED) << "Stop is disabled by its update handler";
    EXPECT_EQ(1, m_host.CountOf(ID_MENU_SECOND, 0));
    EXPECT_EQ(0, m_host.CountOf(ID_MENU_FIRST, 0));
    // The lParam of WM_COMMAND holds the control's window, and is zero when the command comes from
    // a menu.
    EXPECT_EQ(NULL, m_host.m_hLastCommandFrom) << "a menu command names no control";
}

} // namespace
