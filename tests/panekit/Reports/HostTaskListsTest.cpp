// The task and notification lists over the host's own searches of a real tree: two contents searches held
// while they run are listed with their growing times, a stop from a row's menu and one from the hot row's
// link each reach their own search, and the notices the searches leave arrive in the notification list
// through the publisher.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <cwchar>
#include <memory>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "NotificationListCtrl.h"
#include "Panekit.h"
#include "RunningTasksList.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "TestTree.h"

using TestSupport::ModalDriver;

namespace {

// A host document whose deliveries can be held, so that a search is seen while it runs.
class CHeldDocument : public HOST::CHostDocument {
public:
    explicit CHeldDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
        : CHostDocument(config),
          m_arrived(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CHeldDocument() override
    {
        ::CloseHandle(m_arrived);
        ::CloseHandle(m_release);
    }
    void Release() { ::SetEvent(m_release); }
    bool WaitForArrival() { return ::WaitForSingleObject(m_arrived, 10000) == WAIT_OBJECT_0; }
    void OnResults(const std::vector<ItemPtr>& items) override
    {
        ::SetEvent(m_arrived);
        ::WaitForSingleObject(m_release, 10000);
        CHostDocument::OnResults(items);
    }

private:
    HANDLE m_arrived, m_release;
};

struct HostSearch {
    boost::shared_ptr<CHeldDocument> document;
    std::unique_ptr<HOST::CSearchSession> session;
};

struct HostTaskListsFixture : testing::Test {
    TestSupport::CTestHostWnd host{L"Host tasks", (HBRUSH)(COLOR_WINDOW + 1)};
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    TESTTREE::CTempTree tree{L"hosttasks"};
    boost::shared_ptr<HOST::CRunningTasks> tasks = boost::make_shared<HOST::CRunningTasks>();
    boost::shared_ptr<HOST::CNotificationDoc> notices = boost::make_shared<HOST::CNotificationDoc>();
    std::vector<HostSearch> searches;

    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        tree.Write(L"a.txt", "red\nblue\n");
        tree.Write(L"sub\\b.txt", "red and blue\n");
        tree.Write(L"c.md", "green\n");
    }
    void TearDown() override
    {
        for (HostSearch& search : searches)
            search.document->Release();
        for (HostSearch& search : searches)
            search.session->Wait();
        searches.clear();
    }
    // A contents search of the tree by the host's session; held at its first delivery when hold.
    HOST::CSearchSession* Start(const wchar_t* text, bool hold, const std::wstring& where = std::wstring())
    {
        HostSearch search;
        search.document = boost::make_shared<CHeldDocument>(config);
        if (!hold)
            search.document->Release();
        search.session.reset(new HOST::CSearchSession(search.document, tasks, notices));
        SEEKWELL::SearchOptions options;
        options.locations = where.empty() ? tree.Root() : where;
        options.text = text;
        std::wstring error;
        EXPECT_TRUE(search.session->Start(options, config, error)) << error;
        if (hold) {
            EXPECT_TRUE(search.document->WaitForArrival()) << "the search delivers its first results";
        }
        searches.push_back(std::move(search));
        return searches.back().session.get();
    }
};

std::wstring Cell(CListCtrl* list, int row, int column)
{
    return (LPCWSTR)list->GetItemText(row, column);
}

void OpenMenuOnRow(CListCtrl* list, int row)
{
    CRect rect;
    ASSERT_TRUE(list->GetItemRect(row, &rect, LVIR_BOUNDS));
    CPoint point(rect.left + 200, rect.CenterPoint().y);
    list->ClientToScreen(&point);
    list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->GetSafeHwnd()), MAKELPARAM(point.x, point.y));
}

} // namespace

TEST_F(HostTaskListsFixture, TwoRunningSearchesAreListedWithTheirTimesAndEachStopReachesItsOwnSearch)
{
    HOST::CSearchSession* red = Start(L"red", true);
    ::Sleep(30);
    HOST::CSearchSession* blue = Start(L"blue", true);
    auto* list = dynamic_cast<CRunningTasksList*>(PANEKIT::CreateRunningTaskListCtrl(&host, tasks.get()));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ(L"Search \"red\"", Cell(list, 0, 0)) << "the older search runs longer";
    EXPECT_EQ(L"Search \"blue\"", Cell(list, 1, 0));
    EXPECT_NE(std::wstring::npos, Cell(list, 0, 2).find(L" found, ")) << Cell(list, 0, 2);

    // The time is the search's own, in seconds with two decimals, and grows as the list's timer refreshes.
    const std::wstring first = Cell(list, 0, 1);
    wchar_t* end = nullptr;
    const double seconds = std::wcstod(first.c_str(), &end);
    EXPECT_TRUE(end && *end == 0 && seconds >= 0 && first.size() >= 4 && first[first.size() - 3] == L'.') << first;
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return Cell(list, 0, 1) != first; }, 5000)) << "the time runs";

    // The newer search stopped from its row's menu; the older one from the link on its hot row.
    ModalDriver driver;
    driver.Expect(L"#32768", ModalDriver::ChooseMenuItem(0));
    OpenMenuOnRow(list, 1);
    ASSERT_TRUE(driver.WaitAllHandled(5000));
    ASSERT_TRUE(blue->Current()->IsHighlighted()) << "asked to stop";
    EXPECT_FALSE(red->Current()->IsHighlighted()) << "the other search runs on";
    EXPECT_EQ(RGB(255, 0, 0), list->OnGetCellTextColor(list->GetItemCount() - 1, 0));

    NMLISTVIEW hot{};
    hot.hdr.hwndFrom = list->GetSafeHwnd();
    hot.hdr.idFrom = list->GetDlgCtrlID();
    hot.hdr.code = LVN_HOTTRACK;
    hot.iItem = 0;
    host.SendMessage(WM_NOTIFY, hot.hdr.idFrom, reinterpret_cast<LPARAM>(&hot));
    ASSERT_TRUE(list->GetStopLink()->IsWindowVisible()) << "the hot row carries the stop link";
    ASSERT_EQ(L"Search \"red\"", Cell(list, 0, 0));
    const TestSupport::Image link = TestSupport::CaptureWindow(list->GetStopLink()->GetSafeHwnd());
    ASSERT_FALSE(link.Empty());
    EXPECT_TRUE(TestSupport::ColorNear(link.At(link.width / 2, 0), list->GetBkColor(), 8))
        << "the link stands on the list's background";
    list->GetStopLink()->SendMessage(BM_CLICK);
    EXPECT_TRUE(red->Current()->IsHighlighted());
    TestSupport::PumpFor(100);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"RunningTasksListSearches.png"));

    for (HostSearch& search : searches)
        search.document->Release();
    for (HOST::CSearchSession* session : {red, blue}) {
        session->Wait();
        EXPECT_TRUE(session->Current()->GetState()->IsCancelled());
    }
    // Rows stay put for a while after a stop; the timer's refreshes then drop the ended searches.
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return list->GetItemCount() == 0; }, 10000)) << "ended searches leave";
    ASSERT_EQ(2, notices->GetCount());
    for (int i = 0; i < 2; ++i) {
        boost::shared_ptr<INotificationItem> notice;
        notices->GetItem(&notice, i);
        ASSERT_TRUE(notice);
        EXPECT_EQ(1, notice->GetKind());
        EXPECT_EQ(CString(L"Stopped"), notice->GetColumnText2());
    }
}

TEST_F(HostTaskListsFixture, TheNoticesOfTheHostsSearchesArriveInTheNotificationList)
{
    auto* list = dynamic_cast<CNotificationListCtrl*>(PANEKIT::CreateNotificationListCtrl(&host, notices.get()));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->GetItemCount());

    Start(L"red", false)->Wait();
    tree.Write(L"broken\\bad.zip", "PK\x03\x04 no archive at all");
    Start(L"blue", false, tree.Root() + L"\\broken")->Wait();
    // No refresh is asked for: the publisher's notices post it.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return list->GetItemCount() == 2; }, 5000)) << list->GetItemCount();
    EXPECT_EQ(L"Information", Cell(list, 0, 0));
    EXPECT_EQ(L"Search \"red\"", Cell(list, 0, 1));
    EXPECT_EQ(L"Finished", Cell(list, 0, 2));
    EXPECT_EQ(L"2 found, 3 files searched", Cell(list, 0, 3));
    EXPECT_EQ(L"Warning", Cell(list, 1, 0));
    EXPECT_EQ(L"Search \"blue\"", Cell(list, 1, 1));
    EXPECT_EQ(L"1 place could not be searched", Cell(list, 1, 2));
    EXPECT_NE(std::wstring::npos, Cell(list, 1, 3).find(L"bad.zip")) << Cell(list, 1, 3);
    TestSupport::PumpFor(100);
    TestSupport::SaveWindowPng(host.GetSafeHwnd(), TestSupport::PngPath(L"NotificationListSearches.png"));
}
