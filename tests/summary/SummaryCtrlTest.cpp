// The summary control in real windows: the contents viewer until the host's statistics want a summary, the
// page composed and shown as the search goes on, a results reset racing a queued page load, link clicks
// reaching the parent, zoom on either child, and the way back with the browser's zoom made a font zoom.
#include <gtest/gtest.h>
#include "AppMessages.h"
#include "Panekit.h"
#include "SummaryCtrl.h"
#include "SummaryFixture.h"
#include "TestSupport.h"

using namespace SummaryFixture;
using namespace TestSupport;

namespace {

// The fields are public so that a test can change them between messages. Changing one tells the
// control nothing; the test must then send a message that makes it ask again. Every call hands out
// shared ownership of the same statistics object, so counts edited in place are visible to whoever
// still holds the pointer.
class FakeStatsDocument : public ISearchStatsDocument {
public:
    void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) override { *statistics = m_statistics; }
    void* GetStatisticsContext() override { return m_context; }
    bool IsSummaryAvailable() override { return m_available; }
    bool IsSummarySuppressed() override { return m_suppressed; }

    boost::shared_ptr<FakeStatistics> m_statistics{new FakeStatistics};
    // Address 1 is no real object: it only serves as a non-null context, and reading through it
    // would fault.
    void* m_context = reinterpret_cast<void*>(1);
    bool m_available = false;
    bool m_suppressed = false;
};

// The parent: records the link texts the control relays.
struct Parent {
    HWND hwnd = nullptr;
    std::vector<std::wstring> links;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is stored after CreateWindowExW has returned, so messages sent during
        // creation find null here and take the default path.
        auto* self = reinterpret_cast<Parent*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_APP_SUMMARY_LINK_CLICK) {
            // The text is copied at once, so the record does not depend on how long the sender
            // keeps its buffer.
            self->links.push_back(reinterpret_cast<const wchar_t*>(lParam));
            return 1;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

// Each test gets its own parent window, fakes and control. The fakes are members and the window is
// destroyed in TearDown, so they outlive the control's window, which was given their addresses.
class SummaryCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window class name can be registered only once per process, while SetUp runs for each
        // test; the static keeps the first atom for later runs.
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Parent::Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = L"SummaryCtrlTestParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        // The parent has to be visible, because IsWindowVisible, which Shows relies on, is false
        // for a child of a hidden window.
        m_parent.hwnd = ::CreateWindowExW(0, L"SummaryCtrlTestParent", L"Summary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                          0, 800, 600, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(m_parent.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_parent));
        m_contents.m_title = L"Search results";
        m_contents.m_details = L"Files: 12\r\nFolders: 3";
        m_stats.m_statistics->m_counts = {{1, 12}, {2, 3}};
        CWnd* made = PANEKIT::CreateSummaryCtrl(CWnd::FromHandle(m_parent.hwnd), &m_contents, &m_stats, true);
        // The cast gives null both when creation failed and when another class came back, so one
        // assertion covers the two cases.
        m_control = dynamic_cast<CSummaryCtrl*>(made);
        ASSERT_NE(m_control, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_parent.hwnd); }

    // Until the posted page load has arrived (bounded).
    void Settle() { PumpFor(150); }
    // Visibility and the control's own idea of its active child must agree. A null child counts as
    // not shown, which covers a summary page that has not been made yet.
    bool Shows(CWnd* child) { return child && child->IsWindowVisible() && m_control->GetActiveChild() == child; }

    Parent m_parent;
    FakeContentDocument m_contents;
    FakeStatsDocument m_stats;
    CSummaryCtrl* m_control = nullptr;
};

} // namespace

TEST_F(SummaryCtrlTest, TheSummaryIsShownOnlyWhileTheHostWantsIt)
{
    EXPECT_TRUE(Shows(m_control->GetContentsViewer())) << "the contents viewer after creation";
    // SendMessage runs the handler before it returns; Settle is needed for whatever the handler
    // posted.
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    EXPECT_TRUE(Shows(m_control->GetContentsViewer())) << "no summary before the search has one";

    m_stats.m_available = true;
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    ASSERT_NE(m_control->GetSummaryPage(), nullptr);
    EXPECT_TRUE(Shows(m_control->GetSummaryPage()));
    Image shown = CaptureWindow(m_parent.hwnd);
    SavePng(shown, PngPath(L"summary_ctrl.png"));

    // The summary stays available here, so this checks that suppression outweighs availability.
    m_stats.m_suppressed = true;
    m_control->SendMessage(WM_APP_REFRESH);
    Settle();
    EXPECT_TRUE(Shows(m_control->GetContentsViewer())) << "suppressed: back to the contents viewer";

    m_stats.m_suppressed = false;
    m_control->SendMessage(WM_APP_SETTINGS_CHANGED);
    Settle();
    EXPECT_TRUE(Shows(m_control->GetSummaryPage()));
    // No Settle follows: the switch back must be complete when SendMessage returns. The flags
    // still ask for a summary, so the reset alone causes it.
    m_control->SendMessage(WM_APP_RESULTS_RESET);
    EXPECT_TRUE(Shows(m_control->GetContentsViewer())) << "a results reset shows the contents viewer";
    EXPECT_FALSE(m_control->IsSummaryMode());
}

TEST_F(SummaryCtrlTest, AStatisticsChangeShowsTheNewCounts)
{
    m_stats.m_available = true;
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    // The count changes inside the same statistics object under the same context value, so the
    // message is the only hint that the page is out of date.
    m_stats.m_statistics->m_counts[1] = 4567;
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    IDispatch* document = m_control->GetSummaryPage()->GetHtmlDocument();
    ASSERT_NE(document, nullptr);
    IHTMLDocument2* html = nullptr;
    // QueryInterface gives html a reference of its own, so the dispatch pointer can be released
    // straight after it.
    document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html));
    document->Release();
    ASSERT_NE(html, nullptr);
    IHTMLElement* body = nullptr;
    html->get_body(&body);
    BSTR text = nullptr;
    body->get_innerText(&text);
    // A null BSTR is a valid empty string but must not reach the wstring constructor. The copy is
    // made before the BSTR is freed.
    std::wstring shown = text ? text : L"";
    ::SysFreeString(text);
    body->Release();
    html->Release();
    EXPECT_NE(shown.find(L"4,567"), std::wstring::npos) << "the page was composed again";
}

TEST_F(SummaryCtrlTest, AResetAfterAQueuedLoadKeepsTheContentsViewer)
{
    m_stats.m_available = true;
    // The statistics change composes the page and queues its showing; the reset arrives before it.
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    // Nothing pumps messages between the two sends, so the load queued by the first is still
    // waiting when the reset is handled. A Settle between them would remove the race under test.
    m_control->SendMessage(WM_APP_RESULTS_RESET);
    Settle();
    EXPECT_TRUE(Shows(m_control->GetContentsViewer())) << "a stale page load shows nothing";
    // A page that was shown and then hidden would keep its size, so an empty client area proves
    // more than invisibility does.
    CRect page;
    m_control->GetSummaryPage()->GetClientRect(&page);
    EXPECT_TRUE(page.IsRectEmpty()) << "the page was never given the pane";
}

TEST_F(SummaryCtrlTest, ALinkClickReachesTheParent)
{
    m_stats.m_available = true;
    m_stats.m_statistics->m_totals = {0, 0, 0, 2};
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    // The handler is called directly, so the test covers the relay to the parent and not the
    // browser's own click handling. No pumping follows: the parent must have the message by the
    // time this call returns.
    m_control->GetSummaryPage()->OnLinkClicked(L"LinkShowErrorReport");
    ASSERT_EQ(m_parent.links.size(), 1u);
    EXPECT_EQ(m_parent.links[0], L"click:LinkShowErrorReport");
}

TEST_F(SummaryCtrlTest, ZoomGoesToTheChildShownAndTheBrowsersZoomBecomesAFontZoom)
{
    m_control->SendMessage(WM_COMMAND, 32952);
    // No summary is shown yet. Either no recorded step or a single step of 1 is accepted, and the
    // list is cleared so that the later exact comparisons start empty.
    EXPECT_TRUE(m_contents.m_zoomSteps.empty() || m_contents.m_zoomSteps == std::vector<int>{1})
        << "the contents viewer takes its own zoom";
    m_contents.m_zoomSteps.clear();

    m_stats.m_available = true;
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    m_control->SendMessage(WM_COMMAND, 32952);
    Settle();
    EXPECT_EQ(m_contents.m_zoomSteps, std::vector<int>{1}) << "zoom in on the page raises the font zoom by one";
    // The list was not cleared after the zoom in, so the opposite command must append -1 behind
    // the earlier 1.
    m_control->SendMessage(WM_COMMAND, 32953);
    Settle();
    EXPECT_EQ(m_contents.m_zoomSteps, (std::vector<int>{1, -1}));

    // The user zooms the page to 150 % from 100 % with a font of height -13: 13 / 100 * 150 + 1 - 13 = 7.
    m_contents.m_hasOptions = true;
    // The height is negative, so its magnitude 13 is scaled: 19.5 + 1 - 13 is 7.5, and the
    // expected step drops the fraction.
    m_contents.m_options.m_font.lfHeight = -13;
    m_contents.m_zoomSteps.clear();
    m_control->GetSummaryPage()->SetOpticalZoom(150);
    // Leaving the page is what carries its zoom over to the contents viewer, again without any
    // pumping.
    m_control->SendMessage(WM_APP_RESULTS_RESET);
    EXPECT_EQ(m_contents.m_zoomSteps, std::vector<int>{7});
}

TEST_F(SummaryCtrlTest, WithoutStatisticsTheContentsViewerStays)
{
    ::DestroyWindow(m_parent.hwnd);
    SetUp();
    // SetUp has also made a control with statistics in this parent; the messages and checks below
    // concern only this second one.
    CWnd* made = PANEKIT::CreateSummaryCtrl(CWnd::FromHandle(m_parent.hwnd), &m_contents, nullptr, true);
    auto* control = dynamic_cast<CSummaryCtrl*>(made);
    ASSERT_NE(control, nullptr);
    control->SendMessage(WM_APP_STATS_CHANGED);
    PumpFor(100);
    EXPECT_EQ(control->GetActiveChild(), control->GetContentsViewer());
    // The page must not exist at all, which is stricter than being hidden.
    EXPECT_EQ(control->GetSummaryPage(), nullptr);
}

TEST_F(SummaryCtrlTest, FileCommandsOfTheSummaryDocumentDoNothing)
{
    m_stats.m_available = true;
    m_control->SendMessage(WM_APP_STATS_CHANGED);
    Settle();
    CDocument* document = m_control->GetSummaryPage()->GetDocument();
    ASSERT_NE(document, nullptr);
    // A true result means the document itself handled the command, so it is not routed any
    // further. The checks below then show that handling it closed and hid nothing.
    for (UINT id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        EXPECT_TRUE(document->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    EXPECT_TRUE(::IsWindow(m_control->GetSafeHwnd()));
    EXPECT_TRUE(m_control->GetSummaryPage()->IsWindowVisible());
}
