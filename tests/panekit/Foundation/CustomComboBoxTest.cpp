// The custom combo in a real window: indents, grey items that cannot be chosen, entries and their lookup,
// Enter/Esc on the open list, the closed box drawn from the entry, and refills that keep no stale items.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "ComboHelpers.h"
#include "ComboTestUtil.h"
#include "CustomComboBox.h"
#include "ScreenDpi.h"
#include "TestSupport.h"

using namespace ComboTest;

namespace {
const int kComboId = 4101;

// The using declarations make these members callable from the tests, which hand
// PreTranslateMessage a message directly instead of running a message loop.
class CTestCombo : public CCustomComboBox {
public:
    using CCustomComboBox::CalcRowHeight;
    using CCustomComboBox::PreTranslateMessage;
};

// The host is declared before the combo, so it is destroyed after it, and the child never outlives
// its parent object.
struct CustomComboFixture : testing::Test {
    CNotifyHost host;
    CTestCombo combo;
    // Each test calls this first, as the fixture creates no window by itself. CBS_HASSTRINGS makes
    // the owner-drawn combo keep its strings, which ItemText needs to read them back. A failed
    // ASSERT leaves only this function, not the test that called it.
    void Create(DWORD kind = CBS_DROPDOWNLIST)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                 CRect(20, 20, 320, 300), &host, kComboId));
        combo.SetFont(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
    }
    CString ItemText(int i)
    {
        CString text;
        combo.GetLBText(i, text);
        return text;
    }
    // Chooses an item as the list does: selection, then CBN_SELCHANGE through the parent.
    void Choose(int index)
    {
        // SetCurSel sends no notification, so the CBN_SELCHANGE that a user's click would cause is
        // sent by hand. It goes to the host with the combo's handle in lParam, which lets MFC
        // reflect it to the combo.
        combo.SetCurSel(index);
        host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELCHANGE), (LPARAM)combo.m_hWnd);
    }
};

struct FormatCase {
    const wchar_t* text;
    bool allowGrey;
    const wchar_t* shown;
    // Number of leading tabs; each one indents by 25 pixels at 96 DPI.
    int indentSteps;
    bool grey;
};

class CustomComboFormat : public CustomComboFixture, public testing::WithParamInterface<FormatCase> {};
} // namespace

TEST_P(CustomComboFormat, StripsTabsAndMarksAndIndents)
{
    Create();
    FormatCase c = GetParam();
    combo.m_bAllowGreyItems = c.allowGrey;
    // This item moves the tested one to index 1, so a format wrongly stored under index 0 would be
    // noticed.
    combo.AddString(L"first");
    int index = combo.AddFormattedString(c.text);
    ASSERT_EQ(1, index);
    EXPECT_EQ(CString(c.shown), ItemText(index));
    // The indent scales with the screen: two tabs are 50 pixels at 96 DPI and MulDiv(50, 144, 96)
    // = 75 at 144 DPI.
    EXPECT_EQ(MulDiv(25 * c.indentSteps, PANEKIT::GetScreenDpiX(), 96), combo.GetItemIndent(index));
    EXPECT_EQ(c.grey, combo.IsGreyItem(index));
}

// The marks count anywhere in the text, not just in front: "\tA!b!c" loses both and becomes a grey
// "Abc", one step in. With grey items off, "!" is ordinary text and stays.
INSTANTIATE_TEST_SUITE_P(Texts, CustomComboFormat,
                         testing::Values(FormatCase{L"\t\tDocuments", false, L"Documents", 2, false},
                                         FormatCase{L"!Network", true, L"Network", 0, true},
                                         FormatCase{L"!Network", false, L"!Network", 0, false},
                                         FormatCase{L"\tA!b!c", true, L"Abc", 1, true},
                                         FormatCase{L"plain", true, L"plain", 0, false}));

TEST_F(CustomComboFixture, GreyItemCannotBeChosenAndParentStillHearsTheChange)
{
    Create();
    combo.m_bAllowGreyItems = true;
    combo.AddFormattedString(L"C:\\");
    combo.AddFormattedString(L"!Network places");
    combo.AddFormattedString(L"\tD:\\Data");
    // A valid choice comes first, so that there is a selection to go back to when the grey item is
    // refused.
    Choose(2);
    EXPECT_EQ(2, combo.GetCurSel());
    // Cleared because the valid choice above may have left a CBN_SELCHANGE of its own, which would
    // satisfy the last check.
    host.notifications.clear();
    Choose(1);
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_TRUE(host.Received(CBN_SELCHANGE));
}

TEST_F(CustomComboFixture, EntriesAreFoundByIndexAndOutOfRangeGivesNull)
{
    Create();
    combo.AddString(L"no entry");
    auto* entry = new CCustomComboBox::CSelectedDisplay(L"shown when closed");
    int index = combo.AddEntry(L"listed", entry);
    // The combo gives back the very pointer it was handed. The test does not delete it, since the
    // combo goes on using it.
    EXPECT_EQ(entry, combo.GetEntryAt(index));
    EXPECT_EQ(L"shown when closed", combo.GetEntryAt(index)->GetText());
    EXPECT_EQ(nullptr, combo.GetEntryAt(-1));
    // GetCount() is one past the last item. Index 0 below is a valid item, but AddString gave it
    // no entry, so it yields null too.
    EXPECT_EQ(nullptr, combo.GetEntryAt(combo.GetCount()));
    EXPECT_EQ(nullptr, combo.GetEntryAt(0));
}

TEST_F(CustomComboFixture, EnterAndEscapeCloseTheOpenListWithTheirNotification)
{
    Create();
    combo.AddString(L"one");
    combo.AddString(L"two");
    struct {
        WPARAM key;
        int code;
    } keys[] = {{VK_RETURN, CBN_SELENDOK}, {VK_ESCAPE, CBN_SELENDCANCEL}};
    for (auto k : keys) {
        // Opened again for each key, because the key before has closed the list.
        combo.ShowDropDown(TRUE);
        ASSERT_TRUE(combo.GetDroppedState());
        host.notifications.clear();
        MSG msg = KeyDown(combo.m_hWnd, k.key);
        EXPECT_TRUE(combo.PreTranslateMessage(&msg));
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_TRUE(host.Received(k.code)) << k.code;
    }
    // With the list closed Enter is not consumed: FALSE leaves the message to its normal handling.
    MSG closed = KeyDown(combo.m_hWnd, VK_RETURN);
    EXPECT_FALSE(combo.PreTranslateMessage(&closed));
}

// Refilling must not keep the entries or grey marks of removed items: a combo refilled on every drop-down
// would otherwise grow without end and grey items by indexes of an earlier fill.
TEST_F(CustomComboFixture, RefillsKeepAConstantNumberOfEntriesAndGreyTheRightItems)
{
    Create();
    combo.m_bAllowGreyItems = true;
    // The grey mark alternates between the first and the third item. The last fill is number 999,
    // which is odd, so only "!D:\" is grey at the end; a mark kept from fill 998 would show up on
    // item 0.
    for (int fill = 0; fill < 1000; ++fill) {
        combo.ResetContent();
        bool greyFirst = fill % 2 == 0;
        combo.AddEntry(greyFirst ? L"!Header" : L"Header", new CCustomComboBox::CSelectedDisplay(L"h"));
        combo.AddEntry(L"\tC:\\", new CCustomComboBox::CSelectedDisplay(L"c"));
        combo.AddEntry(greyFirst ? L"D:\\" : L"!D:\\", new CCustomComboBox::CSelectedDisplay(L"d"));
    }
    // Three entries, not the 3000 that were added over all the fills.
    EXPECT_EQ(3u, combo.GetEntryCount());
    EXPECT_FALSE(combo.IsGreyItem(0));
    EXPECT_FALSE(combo.IsGreyItem(1));
    EXPECT_TRUE(combo.IsGreyItem(2));
    EXPECT_EQ(MulDiv(25, PANEKIT::GetScreenDpiX(), 96), combo.GetItemIndent(1));
}

TEST_F(CustomComboFixture, DeletingAnItemMovesLaterGreyMarksIndentsAndDropsItsEntry)
{
    Create();
    combo.m_bAllowGreyItems = true;
    combo.AddEntry(L"a", new CCustomComboBox::CSelectedDisplay(L"a"));
    combo.AddEntry(L"\t\tb", new CCustomComboBox::CSelectedDisplay(L"b"));
    combo.AddEntry(L"!c", new CCustomComboBox::CSelectedDisplay(L"c"));
    // "b" moves from index 1 to 0 and takes its two-step indent along; "c" moves from 2 to 1 and
    // stays grey.
    combo.DeleteString(0);
    EXPECT_EQ(2u, combo.GetEntryCount());
    EXPECT_EQ(L"b", combo.GetEntryAt(0)->GetText());
    EXPECT_EQ(MulDiv(50, PANEKIT::GetScreenDpiX(), 96), combo.GetItemIndent(0));
    EXPECT_EQ(0, combo.GetItemIndent(1));
    EXPECT_FALSE(combo.IsGreyItem(0));
    EXPECT_TRUE(combo.IsGreyItem(1));
    // Only "b" is left now, so index 1 is past the end and must answer false, not the mark of the
    // removed item.
    combo.DeleteString(1);
    EXPECT_FALSE(combo.IsGreyItem(1));
    EXPECT_EQ(1u, combo.GetEntryCount());
}

TEST_F(CustomComboFixture, DroppedWidthFitsTheWidestItemAndAnEmptyComboGetsWWW)
{
    Create();
    // The list is never narrower than the combo itself.
    combo.SetWindowPos(nullptr, 0, 0, 20, 200, SWP_NOMOVE | SWP_NOZORDER);
    CClientDC dc(&combo);
    // Text is measured in the combo's own font, as a new DC starts with the system font and would
    // give other widths. The old font is selected back before the DC is released.
    CFont* old = dc.SelectObject(combo.GetFont());
    int www = dc.GetTextExtent(L"WWW").cx;
    CString wide = L"C:\\A rather long folder name\\with a subfolder in it";
    int wideWidth = dc.GetTextExtent(wide).cx;
    dc.SelectObject(old);
    AdjustComboDroppedWidth(&combo);
    EXPECT_EQ(www, combo.GetDroppedWidth());
    combo.AddString(L"short");
    combo.AddString(wide);
    AdjustComboDroppedWidth(&combo);
    // The widest item decides, wherever it stands in the list; room for a scroll bar and the width
    // of "WWW" as a margin are added to it.
    EXPECT_EQ(wideWidth + GetSystemMetrics(SM_CXVSCROLL) + www, combo.GetDroppedWidth());
}

TEST(JoinStrings, QuotesItemsHoldingTheSeparator)
{
    EXPECT_EQ(L"C:\\A;\"D:\\x;y\";E:\\", JoinStrings({L"C:\\A", L"D:\\x;y", L"E:\\"}, L";", true));
    // Without quoting, the separator inside an item is left as it is, so this result reads as
    // three parts although two were joined.
    EXPECT_EQ(L"C:\\A;D:\\x;y", JoinStrings({L"C:\\A", L"D:\\x;y"}, L";", false));
    EXPECT_EQ(L"", JoinStrings({}, L";", true));
}

// The drawing itself is saved as two pictures to look at; the assertions only check that the list
// window exists and that its capture is not empty.
TEST_F(CustomComboFixture, ClosedBoxShowsTheEntryTextAndTheOpenListShowsIndentsAndGrey)
{
    Create();
    combo.m_bAllowGreyItems = true;
    combo.m_bDrawEditFromEntry = true;
    combo.AddEntry(L"Local disks", new CCustomComboBox::CSelectedDisplay(L"All local disks"));
    // A null entry is accepted: the item is still listed, with its indent or grey mark.
    combo.AddEntry(L"\tC:\\", nullptr);
    combo.AddEntry(L"\t\tC:\\Users", nullptr);
    combo.AddEntry(L"!Network (offline)", nullptr);
    combo.SetCurSel(0);
    combo.ShowDropDown(TRUE);
    // Painting happens through messages, so they are pumped before the capture; otherwise the
    // picture could be taken before the items are drawn.
    TestSupport::PumpFor(100);
    // The dropped list is a window of its own, so it is captured by its own handle and not as part
    // of the host.
    HWND list = ComboList(combo.m_hWnd);
    ASSERT_NE(nullptr, list);
    TestSupport::Image image = TestSupport::CaptureWindow(list);
    ASSERT_FALSE(image.Empty());
    TestSupport::SavePng(image, TestSupport::PngPath(L"CustomCombo-dropped.png"));
    combo.ShowDropDown(FALSE);
    TestSupport::SaveWindowPng(host.m_hWnd, TestSupport::PngPath(L"CustomCombo-closed.png"));
}
