// The search bar driven as a user drives it: a refused search goes back to idle with its reason.
#include "MainWndFixture.h"
#include "TestTree.h"
#include "NumberText.h"
#include "WindowPlacement.h"

using namespace HostWindow;

namespace {

// Runs searches over small temporary trees through the main window and checks the rows, the
// buttons and the status line afterwards. The window tests fill the fields in code, start the
// search by a real click or Enter, and wait for the window to be idle or the rows to arrive, since
// a search goes on after the click. Two plain tests need no window: they check the helpers that
// place a message box over its owner and write grouped numbers.
struct RefusedCase {
    const wchar_t* name;
    bool withFolder;
    const wchar_t* text;
    // Goes to SetSearchFields as it is; the malformed regular expression is tried with 4, the
    // plain text with 0.
    int type;
    const wchar_t* reason; // part of the message box's and the status line's text
};

class MainWndSearchTest : public CMainWndFixture {};

} // namespace

TEST_F(MainWndSearchTest, ARefusedSearchReturnsToIdleWithItsReasonInTheStatusLine)
{
    TESTTREE::CTempTree tree(L"host-refused");
    tree.Write(L"notes.txt", "an invoice\n");
    const RefusedCase cases[] = {
        {L"bad regular expression", true, L"inv(", 4, L"is not valid"},
        {L"no folder", false, L"invoice", 0, L"No folder to look in is given."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.name).GetString());
        // A search that ran first: its totals must not stand beside the refusal.
        wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, false);
        ClickCentre(Item(IDOK));
        ASSERT_TRUE(WaitForIdle());
        ASSERT_NE(std::wstring::npos, Status().find(L"1 items")) << CStringA(Status().c_str()).GetString();
        wnd->SetSearchFields(c.withFolder ? tree.Root() : L"", L"", c.text, c.type, false);
        // Has to be ready before the click: a modal box runs its own message loop until something
        // answers it.
        TestSupport::ModalDriver driver;
        RECT boxRect = {};
        std::wstring boxText;
        driver.ExpectDialog([&](const TestSupport::SeenWindow& seen) {
            ::GetWindowRect(seen.hwnd, &boxRect);
            // Read while the box still exists; the OK is posted, so this handler returns before
            // the box handles it.
            boxText = seen.AllText();
            ::PostMessageW(seen.hwnd, WM_COMMAND, IDOK, 0);
        });
        ClickCentre(Item(IDOK));
        ASSERT_TRUE(driver.WaitAllHandled(8000)) << CStringA(Status().c_str()).GetString();
        PumpFor(100);
        EXPECT_NE(std::wstring::npos, boxText.find(c.reason)) << CStringA(boxText.c_str()).GetString();
        // Centred over the window, not in a corner of the screen.
        RECT frame;
        ::GetWindowRect(hwnd, &frame);
        // Middles are compared, with 2 pixels to spare for halves lost in integer division.
        EXPECT_NEAR((frame.left + frame.right) / 2, (boxRect.left + boxRect.right) / 2, 2);
        EXPECT_NEAR((frame.top + frame.bottom) / 2, (boxRect.top + boxRect.bottom) / 2, 2);
        // Idle: Search can be pressed, Stop cannot, nothing says "Searching...".
        EXPECT_TRUE(Enabled(IDOK));
        EXPECT_FALSE(Enabled(IDCANCEL));
        ASSERT_TRUE(Grid());
        EXPECT_EQ(-1, Grid()->GetEmptyText().Find(L"Searching"));
        EXPECT_EQ(0, Grid()->GetRowCount());
        const std::wstring status = Status();
        EXPECT_NE(std::wstring::npos, status.find(c.reason)) << CStringA(status.c_str()).GetString();
        EXPECT_EQ(std::wstring::npos, status.find(L"Searching")) << CStringA(status.c_str()).GetString();
    }
}

TEST(CenteredMessageBox, StandsOverItsOwnerInsideTheWorkArea)
{
    const RECT work = {0, 0, 1000, 700};
    // The box's middle goes over the owner's, then the box is pulled inside the work area. First
    // case: (100 + 500) / 2 - 200 / 2 = 200. Third: 1000 - 150 = 850 across would end at 1150, so
    // it becomes 1000 - 300 = 700.
    struct {
        RECT owner;
        int cx, cy;
        POINT expected;
    } cases[] = {
        {{100, 100, 500, 400}, 200, 100, {200, 200}},
        {{-300, 10, 100, 300}, 300, 120, {0, 95}},     // owner partly off the left edge
        {{800, 600, 1200, 900}, 300, 200, {700, 500}}, // owner past the bottom right
        {{0, 0, 100, 80}, 400, 300, {0, 0}},           // box larger than its owner
    };
    for (const auto& c : cases) {
        const POINT at = HOST::CenterOver(c.owner, c.cx, c.cy, work);
        EXPECT_EQ(c.expected.x, at.x);
        EXPECT_EQ(c.expected.y, at.y);
    }
}

TEST_F(MainWndSearchTest, ANewSearchAfterSortingShowsNoSortArrowOverRowsInFoundOrder)
{
    TESTTREE::CTempTree tree(L"host-sort");
    for (const wchar_t* name : {L"b.txt", L"c.txt", L"a.txt"})
        tree.Write(name, "invoice\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 3 && Enabled(IDOK); }, 20000));
    // A click on the Name header sorts by name.
    CRect header = Grid()->GetHeaderRect();
    ClickAt(Grid()->GetSafeHwnd(), {header.left + 30, header.CenterPoint().y});
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetSortColumn() == 0; }, 3000));
    // Moves the focus from the grid to the text field, so that Enter starts a search.
    ClickCentre(Item(CMainWnd::kTextId));
    Press(VK_RETURN);
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 3 && Enabled(IDOK); }, 20000));
    EXPECT_EQ(-1, Grid()->GetSortColumn());
    for (int column = 0; column < Grid()->GetColumnCount(); ++column)
        EXPECT_EQ(0, Grid()->GetColumnSortState(column)) << "column " << column;
}

TEST_F(MainWndSearchTest, TheStatusLineCountsWhatTheFilterLeavesShown)
{
    TESTTREE::CTempTree tree(L"host-filter");
    for (const wchar_t* name : {L"alpha.txt", L"beta.txt", L"alpine.txt"})
        tree.Write(name, "invoice\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 3 && Enabled(IDOK); }, 20000));
    EXPECT_NE(std::wstring::npos, Status().find(L"3 items in total"));
    // With no filter set the line gives the total alone.
    EXPECT_EQ(std::wstring::npos, Status().find(L"Shown"));
    // View > Filter bar, then the name column's box.
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}, {'F', false}, {'F', true}});
    CWnd* box = nullptr;
    // The box can exist and still be hidden, so both are awaited; the lambda also leaves the
    // pointer in box for the click below.
    ASSERT_TRUE(
        PumpUntil([&] { return (box = Grid()->GetFilterBarCtrl(0)) != nullptr && box->IsWindowVisible(); }, 3000));
    ClickCentre(box->GetSafeHwnd());
    Type(L"alp");
    // "alp" leaves alpha.txt and alpine.txt. The status line has a wait of its own, as it may
    // follow the rows later.
    ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 2; }, 5000));
    ASSERT_TRUE(PumpUntil([this] { return Status().find(L"Shown: 2") != std::wstring::npos; }, 3000))
        << CStringA(Status().c_str()).GetString();
    EXPECT_NE(std::wstring::npos, Status().find(L"3 items in total"));
    // The status line drawn shows it too.
    EXPECT_NE(std::wstring::npos, wnd->StatusText().find(L"Shown: 2"));
}

TEST(GroupedNumber, WritesCountsWithTheLocalesThousandsSeparator)
{
    wchar_t separator[8] = {};
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
    const std::wstring sep = separator;
    // Only the separator comes from the user's locale; groups of three digits are expected
    // everywhere. 999 needs no separator, 1000 is the first with one, and the last value is the
    // largest uint64_t, with a group that keeps its leading zero.
    const struct {
        uint64_t value;
        std::wstring expected;
    } cases[] = {{0, L"0"},
                 {999, L"999"},
                 {1000, L"1" + sep + L"000"},
                 {17000, L"17" + sep + L"000"},
                 {1234567, L"1" + sep + L"234" + sep + L"567"},
                 {18446744073709551615ull,
                  L"18" + sep + L"446" + sep + L"744" + sep + L"073" + sep + L"709" + sep + L"551" + sep + L"615"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, HOST::GroupedNumber(c.value)) << c.value;
}

TEST_F(MainWndSearchTest, TheStatusLineSaysOnceHowManyBinaryFilesWereNotSearched)
{
    TESTTREE::CTempTree tree(L"host-binary");
    tree.Write(L"text.txt", "an invoice\n");
    const struct {
        int binaries;
        const wchar_t* said;
    } cases[] = {{0, nullptr}, {1, L"1 binary file not searched"}, {2, L"2 binary files not searched"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.binaries << " binary files");
        // Earlier files stay in the tree: the round for two rewrites stamp0.bin and adds
        // stamp1.bin. The length of 20 is given because a string built from the bare literal would
        // end at its first zero byte, as "inv". The whole word also occurs, so a file read as text
        // would add a row.
        for (int i = 0; i < c.binaries; ++i)
            tree.Write(L"stamp" + std::to_wstring(i) + L".bin", std::string("inv\0oice invoice\0\0\x01", 20));
        wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, true);
        ClickCentre(Item(IDOK));
        ASSERT_TRUE(WaitForIdle());
        ASSERT_TRUE(PumpUntil([this] { return Grid()->GetRowCount() == 1; }, 5000));
        const std::wstring status = Status();
        if (c.said) {
            const size_t at = status.find(c.said);
            EXPECT_NE(std::wstring::npos, at) << CStringA(status.c_str()).GetString();
            // In "1 binary file" the word starts at 2, so looking from 6 begins inside it and
            // finds only a second mention.
            EXPECT_EQ(std::wstring::npos, status.find(L"binary", at + 6)) << "said more than once";
        } else {
            EXPECT_EQ(std::wstring::npos, status.find(L"binary")) << CStringA(status.c_str()).GetString();
        }
    }
}
