// The type-ahead and history combos in a real window: prefix selection that keeps the typed text, Esc and
// Enter on the open and the closed list, and the history filled on attach and on every drop-down.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <boost/make_shared.hpp>
#include "ComboTestUtil.h"
#include "RegLoadedCombo.h"
#include "TestSupport.h"

using namespace ComboTest;

namespace {
// Drives a history combo through its parent window and its edit control, as a user would.
// AttachListSource fills the list from the shared history and a drop-down notification loads it
// again. Typed characters move the highlight, and Esc or Enter is handed straight to
// PreTranslateMessage because no message loop runs here. The host records the notifications it
// receives and supplies the answer to CBN_RETURNKEY, so the tests can check both sides of the
// exchange.
const int kComboId = 4102;

// The using-declaration makes PreTranslateMessage public, so that a test can call it directly with
// a prepared message.
class CTestRegCombo : public CRegLoadedCombo {
public:
    using CRegLoadedCombo::PreTranslateMessage;
};

struct HistoryComboFixture : testing::Test {
    CNotifyHost host;
    CTestRegCombo combo;
    // The order matters to the tests: "beta release" is index 1 and "Betamax" is index 2, so a
    // longer prefix has to move the highlight from one to the other.
    boost::shared_ptr<CFixedHistory> history =
        boost::make_shared<CFixedHistory>(std::vector<CString>{L"alpha", L"beta release", L"Betamax", L"gamma"});

    void SetUp() override
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL |
                                     CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                 CRect(20, 20, 320, 300), &host, kComboId));
        combo.SetFont(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
    }
    CString Text()
    {
        CString text;
        combo.GetWindowText(text);
        return text;
    }
    // SendMessage returns after the edit has handled the character, so the highlight and text can
    // be checked right after this call.
    void Type(const wchar_t* chars)
    {
        HWND edit = ComboEdit(combo.m_hWnd);
        for (const wchar_t* c = chars; *c; ++c)
            ::SendMessageW(edit, WM_CHAR, *c, 0);
    }
};
} // namespace

TEST_F(HistoryComboFixture, AttachFillsOnceAndEveryDropDownRefills)
{
    EXPECT_EQ(S_OK, combo.AttachListSource(history));
    EXPECT_EQ(4, combo.GetCount());
    for (int i = 0; i < 1000; ++i)
        host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_DROPDOWN), (LPARAM)combo.m_hWnd);
    // One load comes from attaching and 1000 from the notifications. The first recorded flag is
    // false for the attach and the last is true for a drop-down. The count stays at 4 because a
    // refill replaces the items instead of appending them.
    EXPECT_EQ(1001, history->loads);
    EXPECT_FALSE(history->dropDowns.front());
    EXPECT_TRUE(history->dropDowns.back());
    EXPECT_EQ(4, combo.GetCount());
    EXPECT_EQ(4u, combo.GetEntryCount());
    EXPECT_GT(combo.GetDroppedWidth(), 0);
    EXPECT_TRUE(host.Received(CBN_DROPDOWN));
}

TEST_F(HistoryComboFixture, DropDownWithoutSourceLeavesItemsAndWidth)
{
    combo.AddString(L"kept");
    // With no source attached, neither the item nor this width may change when the list drops
    // down.
    combo.SetDroppedWidth(456);
    host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_DROPDOWN), (LPARAM)combo.m_hWnd);
    EXPECT_EQ(1, combo.GetCount());
    EXPECT_EQ(456, combo.GetDroppedWidth());
}

TEST_F(HistoryComboFixture, TypingAPrefixHighlightsTheItemAndKeepsWhatWasTyped)
{
    combo.AttachListSource(history);
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(combo.GetDroppedState());
    Type(L"bet");
    // "bet" matches "beta release" first. Adding "am" makes "betam", which fits only "Betamax" at
    // index 2, so the match ignores case.
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(L"bet", Text());
    DWORD sel = combo.GetEditSel();
    // Low and high word are the start and end of the edit selection. Both are 3, so the caret
    // stands after "bet" with nothing selected, and the next character is appended rather than
    // replacing text.
    EXPECT_EQ(3, LOWORD(sel));
    EXPECT_EQ(3, HIWORD(sel));
    Type(L"am");
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(L"betam", Text());
    combo.ShowDropDown(FALSE);
}

TEST_F(HistoryComboFixture, EscapeOnTheOpenListRestoresTheTypedTextSilently)
{
    combo.AttachListSource(history);
    combo.ShowDropDown(TRUE);
    Type(L"gam");
    // Clearing here drops what opening the list and typing may have sent, so the checks below see
    // just what the key causes.
    host.notifications.clear();
    MSG msg = KeyDown(combo.m_hWnd, VK_ESCAPE);
    EXPECT_TRUE(combo.PreTranslateMessage(&msg));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(L"gam", Text());
    EXPECT_FALSE(host.Received(CBN_SELCHANGE));
    EXPECT_FALSE(host.Received(CBN_RETURNKEY));
}

TEST_F(HistoryComboFixture, EnterOnAHighlightedItemTakesItAndTellsTheParent)
{
    combo.AttachListSource(history);
    combo.ShowDropDown(TRUE);
    Type(L"alp");
    host.notifications.clear();
    MSG msg = KeyDown(combo.m_hWnd, VK_RETURN);
    EXPECT_TRUE(combo.PreTranslateMessage(&msg));
    EXPECT_FALSE(combo.GetDroppedState());
    // Enter replaces the typed "alp" with the full item text, whereas Esc keeps what was typed.
    EXPECT_EQ(L"alpha", Text());
    EXPECT_TRUE(host.Received(CBN_SELCHANGE));
}

TEST_F(HistoryComboFixture, EnterOnTheClosedListSendsReturnKeyAndTheAnswerDecides)
{
    combo.AttachListSource(history);
    // The parent's answer decides whether the key is consumed: 0 lets it go on to normal handling,
    // 1 stops it.
    for (LRESULT answer : {0, 1}) {
        host.returnKeyResult = answer;
        host.notifications.clear();
        MSG msg = KeyDown(combo.m_hWnd, VK_RETURN);
        BOOL consumed = combo.PreTranslateMessage(&msg);
        EXPECT_TRUE(host.Received(CBN_RETURNKEY));
        EXPECT_EQ(answer != 0, consumed != FALSE) << answer;
    }
}
