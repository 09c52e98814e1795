// The notification list as the host gets it from its factory, over the host's own notification document:
// rows and icons asked for as they are drawn, notices from other threads arriving through the publisher,
// sorting by each column with the header arrow, long texts cut to the buffer, and the list destroyed while
// eight threads keep posting notices.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <atomic>
#include <thread>
#include <vector>
#include "AppMessages.h"
#include "NoticePublisher.h"
#include "NotificationListCtrl.h"
#include "Panekit.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

// Each test adds its notices to the document before or after calling Make, which builds the list
// as a child of the host window. The list pointer stays null until then, so the helpers below need
// Make to have succeeded.
struct NotificationListFixture : testing::Test {
    TestSupport::CTestHostWnd host{L"Notices", (HBRUSH)(COLOR_WINDOW + 1)};
    HOST::CNotificationDoc document;
    CNotificationListCtrl* list = nullptr;

    void Make()
    {
        // The factory returns the base list type. The cast gives null both when creation fails and
        // when another class comes back, so one assertion covers both.
        list = dynamic_cast<CNotificationListCtrl*>(PANEKIT::CreateNotificationListCtrl(&host, &document));
        ASSERT_NE(nullptr, list);
    }
    std::wstring Cell(int row, int column) { return (LPCWSTR)list->GetItemText(row, column); }
    int Image(int row)
    {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        list->GetItem(&item);
        return item.iImage;
    }
    // Sends the host the notification a real header click would cause, so the click takes the
    // parent window's route to the list. SendMessage returns after the handling, and callers can
    // read the new order at once.
    void ClickHeader(int column)
    {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list->GetSafeHwnd();
        click.hdr.idFrom = list->GetDlgCtrlID();
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        host.SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    // Only the two arrow bits are kept, so 0 means no arrow whatever the column's alignment or
    // other format bits are.
    int HeaderFormat(int column)
    {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(reinterpret_cast<HWND>(list->SendMessage(LVM_GETHEADER)), column, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }
};

} // namespace

TEST_F(NotificationListFixture, RowsShowEachKindsNameIconAndTexts)
{
    document.AddNotice(1, L"Search \"red\"", L"Done", L"4 files found", L"in C:\\work");
    document.AddNotice(4, L"Search \"blue\"", L"Stopped", L"2 files found");
    document.AddNotice(5, L"Report", L"Failed", L"The file could not be written");
    document.AddNotice(6, L"Odd", L"", L"");
    Make();
    // The scroll bar bits are masked out because the control sets and clears them itself as its
    // contents and size change.
    EXPECT_EQ(0x50000049u, static_cast<unsigned>(list->GetStyle() & ~(WS_HSCROLL | WS_VSCROLL)));
    ASSERT_EQ(4, list->GetItemCount());
    EXPECT_EQ(L"Information", Cell(0, 0));
    EXPECT_EQ(L"Search \"red\"", Cell(0, 1));
    EXPECT_EQ(L"Done", Cell(0, 2));
    EXPECT_EQ(L"4 files found", Cell(0, 3));
    EXPECT_EQ(L"in C:\\work", Cell(0, 4));
    EXPECT_EQ(L"Warning", Cell(1, 0));
    EXPECT_EQ(L"Message", Cell(2, 0));
    EXPECT_EQ(L"Unknown", Cell(3, 0));
    EXPECT_EQ(0, Image(0));
    EXPECT_EQ(1, Image(1));
    EXPECT_EQ(2, Image(2));
    EXPECT_EQ(-1, Image(3)) << "an unknown kind has no icon";
    ASSERT_NE(nullptr, list->GetImageList(LVSIL_SMALL));
    EXPECT_EQ(3, list->GetImageList(LVSIL_SMALL)->GetImageCount());
    // Pumping lets the pending paint messages run before the window is captured.
    TestSupport::PumpFor(100);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"NotificationList.png"));
}

TEST_F(NotificationListFixture, NoticesFromOtherThreadsAppearThroughThePublisher)
{
    Make();
    EXPECT_EQ(1, document.GetObserverCount()) << "subscribed once";
    // SendMessage completes both reloads before the next check. A reload that subscribed again
    // would leave a count of 3.
    list->SendMessage(WM_APP_REFRESH);
    list->SendMessage(WM_APP_REFRESH);
    EXPECT_EQ(1, document.GetObserverCount()) << "a reload does not subscribe again";
    std::vector<std::thread> threads;
    // Four threads add five notices each, which gives the 20 rows awaited below. The counter t is
    // captured by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i)
                document.AddNotice(1 + t, L"Thread", L"", L"");
        });
    // The joins block the UI thread without pumping messages, so AddNotice must not wait for that
    // thread, or the test would hang here.
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return list->GetItemCount() == 20; }, 5000)) << list->GetItemCount();
    host.DestroyWindow();
    EXPECT_EQ(0, document.GetObserverCount()) << "the list leaves the publisher with its window";
}

TEST_F(NotificationListFixture, AHeaderClickSortsByItsColumnAndASecondClickReversesIt)
{
    // Each column holds three different values, so there are no ties and the descending order is
    // exactly the ascending one reversed.
    document.AddNotice(4, L"b", L"y", L"2", L"m");
    document.AddNotice(1, L"c", L"x", L"3", L"n");
    document.AddNotice(5, L"a", L"z", L"1", L"o");
    Make();
    struct Case {
        int column;
        COLUMN::ColumnType key;
        std::vector<std::wstring> ascending;
    };
    // A column's position differs from its sort key: position 0 has key 10, position 1 has key 0.
    // Column 0 follows the kind number, not the name shown: kinds 1, 4, 5 give c, b, a, while
    // Information, Message, Warning would give c, a, b.
    const Case cases[] = {
        {0, static_cast<COLUMN::ColumnType>(10), {L"c", L"b", L"a"}},
        {1, static_cast<COLUMN::ColumnType>(0), {L"a", L"b", L"c"}},
        {2, static_cast<COLUMN::ColumnType>(1), {L"c", L"b", L"a"}},
        {3, static_cast<COLUMN::ColumnType>(8), {L"a", L"b", L"c"}},
        {4, static_cast<COLUMN::ColumnType>(9), {L"b", L"c", L"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // From the second case on, the previous column was left descending, so this also checks
        // that a new column starts ascending again.
        ClickHeader(c.column);
        boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
        document.GetSortOrder(&order);
        ASSERT_TRUE(order);
        EXPECT_EQ(c.key, order->GetColumnType());
        EXPECT_TRUE(order->IsAscending()) << "the first click sorts ascending";
        std::vector<std::wstring> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(Cell(row, 1));
        EXPECT_EQ(c.ascending, names);
        EXPECT_EQ(HDF_SORTUP, HeaderFormat(c.column));
        for (int other = 0; other < 5; ++other) {
            if (other != c.column) {
                EXPECT_EQ(0, HeaderFormat(other)) << "the arrow moved to the clicked column";
            }
        }
        ClickHeader(c.column);
        // The order is fetched again, so the check holds whether the click changes the order
        // object or replaces it.
        document.GetSortOrder(&order);
        EXPECT_FALSE(order->IsAscending()) << "the second click reverses";
        std::vector<std::wstring> reversed;
        for (int row = 0; row < list->GetItemCount(); ++row)
            reversed.push_back(Cell(row, 1));
        EXPECT_EQ(std::vector<std::wstring>(c.ascending.rbegin(), c.ascending.rend()), reversed);
        EXPECT_EQ(HDF_SORTDOWN, HeaderFormat(c.column));
    }
}

TEST(NotificationListText, LongTextsAreCutToTheBufferAndDatesCompareAsOleDates)
{
    const CString ten(L"abcdefghij");
    // The size includes the terminating null. A buffer of 10 holds 9 characters, so 6 letters and
    // 3 dots remain; a buffer of 11 takes all ten letters.
    EXPECT_EQ(CString(L"abcdef..."), CNotificationListCtrl::FitText(ten, 10)) << "exactly the buffer size";
    EXPECT_EQ(ten, CNotificationListCtrl::FitText(ten, 11)) << "one shorter than the buffer";
    EXPECT_EQ(CString(L"abcdefg..."), CNotificationListCtrl::FitText(ten + L"k", 11));

    const double second = 1.0 / 86400.0;
    EXPECT_FALSE(CNotificationListCtrl::IsLaterDate(45000.5, 45000.5)) << "equal times do not reload";
    EXPECT_TRUE(CNotificationListCtrl::IsLaterDate(45000.5 + second, 45000.5));
    EXPECT_TRUE(CNotificationListCtrl::IsLaterDate(45000.5, -657435.0)) << "never loaded";
    EXPECT_TRUE(CNotificationListCtrl::IsLaterDate(3000000.0, 45000.5)) << "outside the date range";
    // Before 1899-12-30 the time of day counts forward: -1.25 (6 am on 1899-12-29) is before -1.75 (6 pm).
    EXPECT_TRUE(CNotificationListCtrl::IsLaterDate(-1.75, -1.25));
    // A plain comparison of the numbers would call -1.25 the later one, so the pair is checked
    // both ways round.
    EXPECT_FALSE(CNotificationListCtrl::IsLaterDate(-1.25, -1.75));
}

TEST(NotificationListDestroy, DestroyedWhileEightThreadsPostNotices)
{
    // Declared outside the loop so that it outlives every list and the posting threads.
    HOST::CNotificationDoc document;
    document.AddNotice(1, L"Search", L"Done", L"");
    document.AddNotice(4, L"Search", L"Stopped", L"");
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // The notice a change of the notices sends, without the notices growing.
            while (!done.load()) {
                document.Publish(static_cast<INTERNAL_IFC::INotificationDoc*>(&document), WM_APP_RESULTS_UPDATED);
                ::Sleep(1);
            }
        });
    for (int round = 0; round < 200; ++round) {
        // The host is local to the round, so its destruction takes the list along in even rounds.
        TestSupport::CTestHostWnd host{L"Notices", (HBRUSH)(COLOR_WINDOW + 1)};
        CBCGPListCtrl* list = PANEKIT::CreateNotificationListCtrl(&host, &document);
        ASSERT_NE(nullptr, list);
        // Waits of 0, 1 and 2 ms vary how much the list has handled before it is destroyed.
        TestSupport::PumpFor(round % 3);
        // Half the lists go with their host window, half on their own.
        if (round % 2)
            list->DestroyWindow();
    }
    // Must come before the joins, since the threads loop until they see it.
    done = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, document.GetObserverCount());
    // Handles messages still queued after the last list has gone.
    TestSupport::PumpFor(50);
}
