// The keyword colour button and its popup in real windows: the popup opened under the button with the terms
// on their colours, a term switched and written back when the popup loses activation, the link, a second
// click on the button, a term without highlight settings, an owner without terms and a larger popup.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <boost/make_shared.hpp>
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "KeywordColorButton.h"
#include "KeywordColorDlg.h"
#include "TestSupport.h"

namespace {

// Keeps one term's highlight settings in memory so that a test can read them after the popup has
// gone. The text colour is fixed at black, and the second argument of SetColor is dropped.
class CTestHighlight : public ISearchTermHighlight {
public:
    CTestHighlight(COLORREF color, bool enabled) : m_color(color), m_enabled(enabled) {}
    COLORREF GetTextColor() override { return RGB(0, 0, 0); }
    COLORREF GetColor() override { return m_color; }
    void SetColor(COLORREF color, COLORREF) override { m_color = color; }
    void SetTextColor(COLORREF) override {}
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override
    {
        m_enabled = enabled;
        // Counts calls, not changes of value: writing back the state the term already has would
        // raise it too, so a test can tell an untouched term from one rewritten with the same
        // value.
        ++sets;
    }
    int sets = 0;

private:
    COLORREF m_color;
    bool m_enabled;
};

// A term whose text doubles as its name. The highlight may be null, which stands for a term
// without highlight settings; GetHighlight then hands out a null pointer that the caller has to
// check.
class CTestTerm : public ISearchTerm {
public:
    CTestTerm(const CString& text, const boost::shared_ptr<CTestHighlight>& highlight)
        : m_text(text),
          m_highlight(highlight)
    {
    }
    CString GetText() override { return m_text; }
    CString GetName() override { return m_text; }
    unsigned GetId() override { return 0; }
    int GetNumber() override { return 0; }
    bool IsCaseSensitive() override { return false; }
    int GetExpressionType() override { return 0; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return m_highlight; }

private:
    CString m_text;
    boost::shared_ptr<CTestHighlight> m_highlight;
};

// Serves the terms straight from a public vector that the fixture fills. GetTerm does not check
// its index, so it must lie between 0 and GetCount() - 1. AddTerm adds nothing and returns null.
class CTestTermMgr : public ISearchTermMgr {
public:
    int GetCount() override { return int(terms.size()); }
    boost::shared_ptr<ISearchTerm> GetTerm(int index) override { return terms[size_t(index)]; }
    boost::shared_ptr<ISearchTerm> AddTerm(const CString&, bool, int) override { return nullptr; }
    void Clear() override { terms.clear(); }
    void GetTerms(std::vector<boost::shared_ptr<ISearchTerm>>* out) override { *out = terms; }
    void ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&) override {}
    std::vector<boost::shared_ptr<ISearchTerm>> terms;
};

// What the button is given to reach the terms. termMgr may be null, for an owner that has no
// terms, and edits counts the requests to edit the colours.
class CTestProvider : public ISearchTermMgrProvider {
public:
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return termMgr; }
    void EditKeywordColors() override { ++edits; }
    boost::shared_ptr<ISearchTermMgr> termMgr;
    int edits = 0;
};

// The button's owner: counts the colour changes it is told of.
class CButtonOwner : public CWnd {
public:
    int changes = 0;

protected:
    afx_msg LRESULT OnColorsChanged(WPARAM, LPARAM)
    {
        ++changes;
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

// Without this entry the message would pass the owner by, and changes would stay 0 whatever the
// popup did.
BEGIN_MESSAGE_MAP(CButtonOwner, CWnd)
    ON_MESSAGE(WM_APP_KEYWORD_COLORS_CHANGED, OnColorsChanged)
END_MESSAGE_MAP()

const COLORREF YELLOW = RGB(255, 230, 80);
const COLORREF CYAN = RGB(120, 220, 250);

// Builds a real owner window with the button in it and three terms that cover the cases: enabled,
// disabled and without highlight settings. Google Test makes a new fixture object for every test,
// so the counters start at 0 each time.
class KeywordColorPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made with new: make_shared of this class trips a false overflow warning of GCC 12.
        m_termMgr.reset(new CTestTermMgr);
        m_apple = boost::make_shared<CTestHighlight>(YELLOW, true);
        m_pear = boost::make_shared<CTestHighlight>(CYAN, false);
        // The order matters: the tests address the terms by list row, with apple as 0, pear as 1
        // and plum as 2.
        m_termMgr->terms = {boost::make_shared<CTestTerm>(L"apple", m_apple),
                            boost::make_shared<CTestTerm>(L"pear", m_pear),
                            boost::make_shared<CTestTerm>(L"plum", nullptr)};
        m_provider.termMgr = m_termMgr;
        // Win32 takes a system colour index plus one in place of a brush handle for a window
        // class.
        const CString cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_owner.CreateEx(0, cls, L"Keyword owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 320,
                                     nullptr, nullptr));
        // The button gets the address of a fixture member, so m_provider has to outlive it; it is
        // declared before m_button and is therefore destroyed after it.
        m_button.reset(new CKeywordColorButton(&m_provider));
        ASSERT_TRUE(m_button->Create(L"K", 0x50018083, CRect(330, 10, 360, 34), &m_owner, 3546));
        m_owner.SetActiveWindow();
        TestSupport::PumpFor(20);
    }
    void TearDown() override
    {
        // A test may end with its popup still open. It goes first, because Popup() finds it
        // through the button, which must still exist at that point.
        if (HWND popup = Popup())
            ::DestroyWindow(popup);
        // The window is destroyed while the C++ object is still whole, so that its own message
        // handlers can still run; the parent window follows last.
        m_button->DestroyWindow();
        m_button.reset();
        m_owner.DestroyWindow();
    }
    HWND Popup() const { return m_button->GetPopup() ? m_button->GetPopup()->GetSafeHwnd() : nullptr; }
    // The cast is unchecked and gives null when no popup is open, so call this only after Open()
    // has returned a window.
    CKeywordColorDlg* PopupDlg() const { return static_cast<CKeywordColorDlg*>(m_button->GetPopup()); }
    bool Checked() const { return m_button->SendMessage(BM_GETCHECK) == BST_CHECKED; }
    // Clicks by message, without moving the cursor, then pumps so that posted messages are handled
    // too. The handle returned is kept by the tests to ask IsWindow once the popup is closed.
    HWND Open()
    {
        m_button->SendMessage(BM_CLICK);
        TestSupport::PumpFor(20);
        return Popup();
    }
    // Gives the activation back to the owner, as a click elsewhere does.
    void Deactivate(HWND popup)
    {
        m_owner.SetActiveWindow();
        // The wait is bounded and its result is dropped, so a test that depends on the popup being
        // gone checks that itself.
        TestSupport::PumpUntil([&] { return !::IsWindow(popup); }, 3000);
    }

    boost::shared_ptr<CTestTermMgr> m_termMgr;
    boost::shared_ptr<CTestHighlight> m_apple, m_pear;
    CTestProvider m_provider;
    CButtonOwner m_owner;
    std::unique_ptr<CKeywordColorButton> m_button;
};

TEST_F(KeywordColorPopupTest, OpensBelowTheButtonWithTheTermsOnTheirColours)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(popup, ::GetActiveWindow());
    CRect button, window;
    m_button->GetWindowRect(&button);
    ::GetWindowRect(popup, &window);
    // Both rectangles are in screen coordinates. The popup hangs from the button's lower edge with
    // the right edges in line, so any extra width reaches to the left.
    EXPECT_EQ(button.right, window.right);
    EXPECT_EQ(button.bottom, window.top);

    CKeyworkColorList& list = PopupDlg()->List();
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_STREQ(L"apple", list.GetItemText(0, 0).GetString());
    EXPECT_STREQ(L"plum", list.GetItemText(2, 0).GetString());
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    // A term without highlight settings is shown unchecked, on the window colour.
    EXPECT_FALSE(list.GetCheck(2));
    EXPECT_EQ(YELLOW, list.OnGetCellBkColor(0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), list.OnGetCellBkColor(2, 0));
    // Row -1 is no item and has to fall back to the window colour instead of indexing the terms.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), list.OnGetCellBkColor(-1, 0));
    // The link's text comes from the language file.
    EXPECT_EQ(L"More colours...", TestSupport::ItemText(popup, CKeywordColorDlg::IDC_LINK));

    // The rows are drawn on their colours.
    TestSupport::Image image = TestSupport::CaptureWindow(list.GetSafeHwnd());
    CRect label;
    list.GetSubItemRect(0, 0, LVIR_LABEL, label);
    // Sampled 4 pixels in from the right end of the label, clear of a short word that starts at
    // the left, so that the background is read and not a letter.
    EXPECT_EQ(YELLOW, image.At(label.right - 4, label.CenterPoint().y + 1));
    list.GetSubItemRect(1, 0, LVIR_LABEL, label);
    // Pear is disabled and its row is still drawn in cyan: the colour shown does not depend on the
    // check mark.
    EXPECT_EQ(CYAN, image.At(label.right - 4, label.CenterPoint().y + 1));
    TestSupport::SaveWindowPng(popup, TestSupport::PngPath(L"viewer_keyword_popup_light.png"));
    Deactivate(popup);
}

TEST_F(KeywordColorPopupTest, DeactivationWritesTheSwitchedTermBack)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    CKeyworkColorList& list = PopupDlg()->List();
    list.SetCheck(0, FALSE);
    // Plum has no highlight to write to, so its tick must be passed over on closing without harm.
    list.SetCheck(2, TRUE);
    // Nothing is written while the popup is open.
    EXPECT_TRUE(m_apple->IsEnabled());
    Deactivate(popup);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_EQ(nullptr, m_button->GetPopup());
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(m_apple->IsEnabled());
    EXPECT_EQ(1, m_apple->sets);
    // Pear was not switched, so it must not be written at all, not even with its old value.
    EXPECT_EQ(0, m_pear->sets);
    // Gives a notification that is still queued time to arrive; two switched rows must still add
    // up to one message.
    TestSupport::PumpFor(30);
    EXPECT_EQ(1, m_owner.changes);
}

TEST_F(KeywordColorPopupTest, ClosingWithoutChangesTellsNobody)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    Deactivate(popup);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_FALSE(Checked());
    // Pumped before the zero is checked, since a late message would otherwise go unnoticed.
    TestSupport::PumpFor(30);
    EXPECT_EQ(0, m_owner.changes);
    EXPECT_EQ(0, m_apple->sets + m_pear->sets);
    // Escape and Enter close it the same way.
    for (int command : {IDCANCEL, IDOK}) {
        // Opening again on each pass also shows that the button can be used anew after every way
        // of closing.
        popup = Open();
        ASSERT_NE(nullptr, popup);
        ::SendMessage(popup, WM_COMMAND, command, 0);
        TestSupport::PumpUntil([&] { return !::IsWindow(popup); }, 3000);
        EXPECT_FALSE(::IsWindow(popup)) << command;
        EXPECT_FALSE(Checked()) << command;
        EXPECT_EQ(nullptr, m_button->GetPopup()) << command;
    }
}

TEST_F(KeywordColorPopupTest, LinkClosesThenAsksTheOwnerToEditColours)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    PopupDlg()->List().SetCheck(1, TRUE);
    ::SendMessage(::GetDlgItem(popup, CKeywordColorDlg::IDC_LINK), BM_CLICK, 0, 0);
    // Written back and reported at once; the owner is asked to edit afterwards.
    EXPECT_TRUE(m_pear->IsEnabled());
    EXPECT_FALSE(Checked());
    // Checked before any messages are pumped: the write-back has already happened inside the
    // click, while the request to edit must still be pending.
    EXPECT_EQ(0, m_provider.edits);
    TestSupport::PumpUntil([&] { return !::IsWindow(popup); }, 3000);
    EXPECT_FALSE(::IsWindow(popup));
    TestSupport::PumpUntil([&] { return m_provider.edits > 0; }, 3000);
    EXPECT_EQ(1, m_provider.edits);
    EXPECT_EQ(1, m_owner.changes);
}

TEST_F(KeywordColorPopupTest, SecondClickOnTheButtonClosesThePopup)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    // The press can take the activation away only from a popup that has it, so this is a
    // precondition of the test.
    ASSERT_EQ(popup, ::GetActiveWindow());
    // A real press: the popup loses the activation to the owner before the button hears of the press.
    CRect button;
    m_button->GetWindowRect(&button);
    ::SetCursorPos(button.CenterPoint().x, button.CenterPoint().y);
    // Zeroed, and sent without a move flag, so both events happen wherever SetCursorPos has put
    // the cursor.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(2u, ::SendInput(2, input, sizeof(INPUT)));
    TestSupport::PumpUntil([&] { return !::IsWindow(popup) && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000); }, 3000);
    // Pumps on after the popup has gone, so that a popup wrongly reopened by the same click would
    // show up in the checks below.
    TestSupport::PumpFor(100);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_EQ(nullptr, m_button->GetPopup());
    EXPECT_FALSE(Checked());

    // The next click opens it again (away from the last one, so that it is not a double click).
    ::SetCursorPos(button.left + 4, button.top + 4);
    ASSERT_EQ(2u, ::SendInput(2, input, sizeof(INPUT)));
    TestSupport::PumpUntil([&] { return m_button->GetPopup() != nullptr; }, 3000);
    EXPECT_NE(nullptr, Popup());
    EXPECT_TRUE(Checked());
}

TEST_F(KeywordColorPopupTest, OwnerWithoutTermsOpensAnEmptyPopup)
{
    // Drops the provider's reference only; the fixture still holds the manager. The button
    // therefore meets a null manager, not one with an empty list.
    m_provider.termMgr.reset();
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(0, PopupDlg()->List().GetItemCount());
    // The list still has its one column, with its header text.
    HWND header = ListView_GetHeader(PopupDlg()->List().GetSafeHwnd());
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(1, Header_GetItemCount(header));
    wchar_t text[32] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    // Header_GetItem copies the text into the caller's buffer, so this has to match the size of
    // the array.
    item.cchTextMax = 32;
    ASSERT_TRUE(Header_GetItem(header, 0, &item));
    EXPECT_STREQ(L"Keyword", text);
    EXPECT_NE(0, PopupDlg()->List().GetExtendedStyle() & LVS_EX_CHECKBOXES);
    Deactivate(popup);
    EXPECT_FALSE(Checked());
}

TEST_F(KeywordColorPopupTest, LargerPopupWidensTheListAndKeepsTheLinkAtTheBottom)
{
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    CKeyworkColorList& list = PopupDlg()->List();
    HWND link = ::GetDlgItem(popup, CKeywordColorDlg::IDC_LINK);
    CRect client, listRect, linkRect;
    ::GetClientRect(popup, &client);
    ::GetWindowRect(link, &linkRect);
    ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&linkRect), 2);
    // Measured from the bottom of the client area to the top of the link. With a bottom of 200 and
    // a link top of 180 the gap is 20; 40 pixels taller, the link must be at 220.
    const int linkGap = client.bottom - linkRect.top;
    list.GetClientRect(&listRect);
    const int width = listRect.Width();
    CRect icon;
    list.GetItemRect(0, &icon, LVIR_ICON);
    // The single column fills the list except for the width of the icon area of row 0.
    EXPECT_EQ(width - icon.Width(), list.GetColumnWidth(0));

    CRect window;
    ::GetWindowRect(popup, &window);
    ::SetWindowPos(popup, nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    TestSupport::PumpFor(20);
    ::GetClientRect(popup, &client);
    list.GetClientRect(&listRect);
    // The list has to take up all of the 60 pixels added to the window; the column is then checked
    // against the new width.
    EXPECT_EQ(width + 60, listRect.Width());
    EXPECT_EQ(listRect.Width() - icon.Width(), list.GetColumnWidth(0));
    ::GetWindowRect(link, &linkRect);
    ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&linkRect), 2);
    EXPECT_EQ(linkGap, client.bottom - linkRect.top);
    Deactivate(popup);
}

TEST_F(KeywordColorPopupTest, DarkThemePicture)
{
    // Set before opening, so that the popup is created under the dark theme. Apart from the popup
    // opening, nothing is asserted here; the result is a picture to look at.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    HWND popup = Open();
    ASSERT_NE(nullptr, popup);
    TestSupport::SaveWindowPng(popup, TestSupport::PngPath(L"viewer_keyword_popup_dark.png"));
    Deactivate(popup);
    // The default manager is shared by the whole process, so the tests that run later would
    // otherwise be drawn dark.
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

} // namespace
