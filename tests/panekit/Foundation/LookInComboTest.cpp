// The look-in combo and its edit-list field in a real window: the summary of a long location list, copy and
// cut of the full list, a cut of part of the summary that keeps the list, undo steps, the history, the
// selection of a history entry, and the folder picker opened on the nearest existing folder.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <commdlg.h>
#include <boost/make_shared.hpp>
#include "ClipboardTestUtil.h"
#include "ComboTestUtil.h"
#include "LibraryGlobals.h"
#include "LookInCombo.h"
#include "TestSupport.h"

using namespace ComboTest;

namespace {
// The tests also put this id into notifications they send to the host themselves, so it must match
// the id the combo was created with.
const int kComboId = 1144;

// Each location has 23 characters and a semicolon stands between two of them, so the length is 24
// times the count less one: 7199 for 300 and 11999 for 500. Both are well above the 2000
// characters up to which no summary is made.
CString Locations(int count)
{
    CString text;
    for (int i = 0; i < count; ++i) {
        CString one;
        one.Format(L"%sD:\\Projects\\Archive %03d", i ? L";" : L"", i);
        text += one;
    }
    return text;
}

CString Repeat(wchar_t ch, int count)
{
    return CString(ch, count);
}

using ClipboardTest::ClipboardText;

// The host is declared before the combo and so is destroyed after it; the combo is a child window
// of the host.
struct LookInFixture : testing::Test {
    CNotifyHost host;
    CLookInCombo combo;
    // The middle entry is a long list, so the same history serves the tests of plain entries and
    // of summaries.
    boost::shared_ptr<CFixedHistory> history =
        boost::make_shared<CFixedHistory>(std::vector<CString>{L"C:\\Windows", Locations(500), L"D:\\Data"});

    void SetUp() override
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                 CRect(20, 20, 420, 300), &host, kComboId));
        combo.SetFont(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
        // Raises the limit on entered text, so that a long location list is not cut off by the
        // control's default.
        combo.SendMessage(CB_LIMITTEXT, 0x7FFFFFFE);
        ASSERT_NE(nullptr, combo.GetEditListCtrl()->GetSafeHwnd());
    }
    CEditListCombo& Edit() { return *combo.GetEditListCtrl(); }
    // What the field displays. For a long list this is the summary line, while combo.GetText gives
    // the full list; many checks below rest on that difference.
    CString Shown()
    {
        CString text;
        Edit().GetWindowText(text);
        return text;
    }
    // Sends each character straight to the field and lets messages run after it, so that work the
    // field has posted is done before the next one.
    void Type(const wchar_t* chars)
    {
        for (const wchar_t* c = chars; *c; ++c) {
            Edit().SendMessage(WM_CHAR, *c, 0);
            TestSupport::PumpFor(20);
        }
    }
    // Delete arrives as a key message and not as a character, so Type cannot produce it.
    void KeyDelete()
    {
        Edit().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        TestSupport::PumpFor(20);
    }
    void Undo()
    {
        Edit().SendMessage(EM_UNDO);
        TestSupport::PumpFor(20);
    }
    // The word after the number comes from the language text, so the tests do not depend on the
    // language in use.
    CString SummaryOf(int count)
    {
        return CString(std::to_wstring(count).c_str()) + L" " + PANEKIT::GetLanguageText(630, L"<no language>");
    }
};

struct SummaryCase {
    CString text;
    int count;
};
} // namespace

TEST_F(LookInFixture, SummaryCountsTheLocationsOfALongText)
{
    // 1960 letters, 40 semicolons and one letter make 2001 characters, one more than the limit.
    // The 40 semicolons count as 41 locations, although most of those are empty.
    CString inner = Repeat(L'x', 2000 - 40) + Repeat(L';', 40) + L"y";
    // Eleven semicolons, but the first and the last stand at the edges and are not counted: the
    // nine inside give ten locations.
    CString edged = L";" + Repeat(L'a', 1000) + Repeat(L';', 9) + Repeat(L'b', 1989) + L";";
    EXPECT_EQ(L"", combo.GetSummaryText(Repeat(L'x', 2000)));
    EXPECT_EQ(2001, inner.GetLength());
    EXPECT_EQ(SummaryOf(41), combo.GetSummaryText(inner));
    EXPECT_EQ(3000, edged.GetLength());
    EXPECT_EQ(SummaryOf(10), combo.GetSummaryText(edged));
    EXPECT_EQ(L"C:\\A", combo.FormatListItem(L"C:\\A"));
    CString item = combo.FormatListItem(Locations(500));
    EXPECT_EQ(0, item.Find(SummaryOf(500) + L": D:\\Projects\\Archive 000"));
    // The list item is the summary, a colon and a blank, then the first 2000 characters of the
    // text.
    EXPECT_EQ(SummaryOf(500).GetLength() + 2 + 2000, item.GetLength());
}

TEST_F(LookInFixture, LongListShowsOneSummaryLineAndKeepsTheFullText)
{
    CString list = Locations(500);
    Edit().SetText(list);
    TestSupport::PumpFor(50);
    EXPECT_EQ(list, combo.GetText());
    EXPECT_TRUE(Edit().HasFullText());
    CString shown = Shown();
    EXPECT_EQ(0, shown.Find(SummaryOf(500) + L": D:\\Projects"));
    EXPECT_LT(shown.GetLength(), 200);
    EXPECT_EQ(-1, shown.Find(L'\n'));
    TestSupport::SaveWindowPng(host.m_hWnd, TestSupport::PngPath(L"LookInCombo-summary.png"));

    // Setting a short text must also drop the stored list; otherwise a later copy would still
    // return the old locations.
    Edit().SetText(L"C:\\Short");
    EXPECT_FALSE(Edit().HasFullText());
    EXPECT_EQ(L"C:\\Short", Shown());
}

TEST_F(LookInFixture, CopyAndCutOfTheWholeSummaryTakeTheFullList)
{
    CString list = Locations(300);
    Edit().SetText(list);
    Edit().SetSel(0, -1);
    Edit().SendMessage(WM_COPY);
    EXPECT_EQ(list, ClipboardText());
    EXPECT_EQ(list, combo.GetText());
    // Emptied between the two steps, so that the check after the cut cannot pass on what the copy
    // left behind.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    Edit().SetSel(0, -1);
    Edit().SendMessage(WM_CUT);
    TestSupport::PumpFor(50);
    EXPECT_EQ(list, ClipboardText());
    // Cutting the whole line removes the stored list too, not just the summary on display.
    EXPECT_EQ(L"", combo.GetText());
    EXPECT_EQ(L"", Shown());
}

// Cutting part of the summary line must not replace the user's locations with what is left of the summary.
TEST_F(LookInFixture, CutOfPartOfTheSummaryKeepsTheLocations)
{
    CString list = Locations(300);
    Edit().SetText(list);
    CString shown = Shown();
    // Selects only the first five characters of the summary line. The clipboard gets those
    // characters as shown, while a later copy of the whole line still gives the full list.
    Edit().SetSel(0, 5);
    Edit().SendMessage(WM_CUT);
    TestSupport::PumpFor(50);
    EXPECT_EQ(shown.Left(5), ClipboardText());
    EXPECT_EQ(list, combo.GetText());
    Edit().SetSel(0, -1);
    Edit().SendMessage(WM_COPY);
    EXPECT_EQ(list, ClipboardText());
}

// Ctrl+C and Ctrl+A reach the field as control characters: they copy or select, they are not typing, so the
// summary line must not replace the location list.
TEST_F(LookInFixture, CopyAndSelectAllKeysKeepTheLocations)
{
    CString list = Locations(300);
    // 0x03 is what Ctrl+C sends and 0x01 what Ctrl+A sends. After either one, a second Ctrl+C must
    // still find the full list.
    for (wchar_t key : {L'\x03', L'\x01'}) {
        SCOPED_TRACE((int)key);
        Edit().SetText(list);
        TestSupport::PumpFor(20);
        Edit().SetSel(0, -1);
        Edit().SendMessage(WM_CHAR, key, 0);
        TestSupport::PumpFor(50);
        EXPECT_EQ(list, combo.GetText());
        EXPECT_TRUE(Edit().HasFullText());
        Edit().SetSel(0, -1);
        Edit().SendMessage(WM_CHAR, L'\x03', 0);
        TestSupport::PumpFor(50);
        EXPECT_EQ(list, ClipboardText());
        EXPECT_EQ(list, combo.GetText());
    }
}

TEST_F(LookInFixture, ShortTextCutRemovesTheSelectedPart)
{
    Edit().SetText(L"C:\\Alpha;D:\\Beta");
    // C:\Alpha takes the positions 0 to 7, so 8 to 16 covers the semicolon and the second
    // location. With a short text the field holds the real text, and a cut works on it directly.
    Edit().SetSel(8, 16);
    Edit().SendMessage(WM_CUT);
    TestSupport::PumpFor(50);
    EXPECT_EQ(L";D:\\Beta", ClipboardText());
    EXPECT_EQ(L"C:\\Alpha", combo.GetText());
}

TEST_F(LookInFixture, TypingIsOneUndoStepAndUndoToggles)
{
    Edit().SetText(L"C:\\");
    TestSupport::PumpFor(20);
    Edit().SetSel(3, 3);
    Type(L"abc");
    EXPECT_EQ(L"C:\\abc", combo.GetText());
    Undo();
    EXPECT_EQ(L"C:\\", combo.GetText());
    // There is one step only: a second undo takes back the first and restores the typed text.
    Undo();
    EXPECT_EQ(L"C:\\abc", combo.GetText());
}

TEST_F(LookInFixture, TypingThenDeletingAreTwoUndoSteps)
{
    Edit().SetText(L"C:\\");
    TestSupport::PumpFor(20);
    Edit().SetSel(3, 3);
    Type(L"xy");
    // The caret moves to the start, so Delete removes the C. The change from typing to deleting
    // starts a new step, and one undo brings back the C but keeps the typed xy.
    Edit().SetSel(0, 0);
    KeyDelete();
    EXPECT_EQ(L":\\xy", combo.GetText());
    Undo();
    EXPECT_EQ(L"C:\\xy", combo.GetText());
}

TEST_F(LookInFixture, HistoryFillsOnDropDownAndSelectionShowsTheFullEntry)
{
    combo.SetHistorySource(history);
    EXPECT_EQ(S_OK, combo.RefreshList(false));
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(1, history->loads);
    // The list is already filled, so this call must not load the history again. Dropping the list
    // down does load it again, which raises the count to two.
    combo.RefreshList(false);
    EXPECT_EQ(1, history->loads);
    // Sent to the parent, as the control itself does, so it takes the same way back to the combo.
    // The host still receives this one.
    host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_DROPDOWN), (LPARAM)combo.m_hWnd);
    EXPECT_EQ(2, history->loads);
    EXPECT_TRUE(host.Received(CBN_DROPDOWN));
    EXPECT_GT(combo.GetDroppedWidth(), 0);
    CString listed;
    combo.GetLBText(1, listed);
    EXPECT_EQ(0, listed.Find(SummaryOf(500)));

    combo.SetCurSel(1);
    host.notifications.clear();
    // SetCurSel by itself sends no notification, so it is sent by hand. The combo handles it, puts
    // the full entry in place of the summary, and does not pass it on to the host.
    host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELCHANGE), (LPARAM)combo.m_hWnd);
    EXPECT_EQ(Locations(500), combo.GetText());
    EXPECT_FALSE(host.Received(CBN_SELCHANGE));
}

TEST_F(LookInFixture, RefillsOfTheDroppedListKeepAConstantNumberOfEntries)
{
    combo.SetHistorySource(history);
    for (int i = 0; i < 1000; ++i)
        host.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_DROPDOWN), (LPARAM)combo.m_hWnd);
    // Each refill has to replace the rows and the entries stored with them; if either were
    // appended, 1000 rounds would give thousands.
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(3u, combo.GetEntryCount());
}

TEST_F(LookInFixture, DroppedDownListPicture)
{
    combo.SetHistorySource(history);
    Edit().SetText(L"C:\\Windows");
    combo.ShowDropDown(TRUE);
    TestSupport::PumpFor(150);
    // The dropped list is a window of its own outside the combo, so its rectangle is fetched
    // separately.
    HWND list = ComboList(combo.m_hWnd);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(::IsWindowVisible(list));
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(combo.m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    CRect listRect, comboRect;
    ::GetWindowRect(list, &listRect);
    combo.GetWindowRect(&comboRect);
    EXPECT_LE(listRect.Width(), monitor.rcWork.right - monitor.rcWork.left);
    CRect both;
    both.UnionRect(&listRect, &comboRect);
    // Keeps the picture within the work area. It is taken from the screen because it spans two
    // windows.
    both.IntersectRect(&both, &monitor.rcWork);
    HDC screen = ::GetDC(nullptr);
    TestSupport::SaveDcPng(screen, both, TestSupport::PngPath(L"LookInCombo-dropped.png"));
    ::ReleaseDC(nullptr, screen);
    combo.ShowDropDown(FALSE);
}

TEST_F(LookInFixture, BrowseOpensThePickerOnTheNearestExistingFolder)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    CString root = CString(temp) + L"LookInBrowse";
    CString existing = root + L"\\Existing";
    CreateDirectoryW(root, nullptr);
    CreateDirectoryW(existing, nullptr);
    // Missing parts are removed from the end until a folder exists, and the answer ends in a
    // backslash. If nothing on the way exists, as with Q: here, the whole path comes back with a
    // backslash added.
    EXPECT_EQ(existing + L"\\", NearestExistingFolder(existing + L"\\missing\\deeper"));
    EXPECT_EQ(existing + L"\\", NearestExistingFolder(existing + L"\\"));
    EXPECT_EQ(L"Q:\\nowhere\\at all\\", NearestExistingFolder(L"Q:\\nowhere\\at all"));
    Edit().SetText(existing + L"\\missing\\deeper");
    int pickers = 0;
    bool chosen = true;
    {
        // Must exist before Browse is called, since Browse does not return until the dialog is
        // closed.
        TestSupport::ModalDriver driver;
        driver.ExpectDialog([&](const TestSupport::SeenWindow& window) {
            ++pickers;
            // Posted and not sent, so the handler returns before the dialog begins to close.
            PostMessageW(window.hwnd, WM_COMMAND, IDCANCEL, 0);
        });
        CString result;
        chosen = combo.Browse(&result);
        driver.WaitAllHandled();
    }
    EXPECT_EQ(1, pickers);
    // The variable starts as true, so false can only come from the cancelled picker. The typed
    // path stays, including its missing parts.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(existing + L"\\missing\\deeper", combo.GetText());
    // The inner folder goes first, because a folder can be removed only when it is empty.
    RemoveDirectoryW(existing);
    RemoveDirectoryW(root);
}
