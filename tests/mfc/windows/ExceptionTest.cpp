// An exception thrown by a handler is caught by the dispatch and reported through the application.
#include "WindowsTestUtil.h"
#include <stdexcept>

namespace {

using TestSupport::ModalDriver;

// Three handlers each throw a different kind of exception, and OnFine counts its calls to prove
// that the window still answers afterwards.
class CThrowingWnd : public CWnd {
public:
    BOOL failCreate = FALSE;
    int afterwards = 0;
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        // Thrown before the base call, so WM_CREATE never completes and the creation has to fail.
        if (failCreate) AfxThrowNotSupportedException();
        return CWnd::OnCreate(cs);
    }
    // No return statement is needed, as AfxThrowInvalidArgException does not return.
    afx_msg LRESULT OnThrowMfc(WPARAM, LPARAM) { AfxThrowInvalidArgException(); }
    afx_msg LRESULT OnThrowStd(WPARAM, LPARAM) { throw std::runtime_error("disk on fire"); }
    afx_msg LRESULT OnThrowUser(WPARAM, LPARAM) { AfxThrowUserException(); }
    afx_msg LRESULT OnFine(WPARAM, LPARAM) { return ++afterwards; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_APP + 1, OnThrowMfc)
    ON_MESSAGE(WM_APP + 2, OnThrowStd)
    ON_MESSAGE(WM_APP + 3, OnThrowUser)
    ON_MESSAGE(WM_APP + 4, OnFine)
END_MESSAGE_MAP()

class CReportingApp : public CWinApp {
public:
    CReportingApp() : CWinApp(_T("ReportingApp")) {}
    std::vector<std::pair<UINT, CString>> reports;
    // Notes the message and the error text, then passes the exception on so that the default
    // report still appears. The text starts empty, so an exception without a message of its own
    // still records a defined string.
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override {
        TCHAR text[256] = _T("");
        e->GetErrorMessage(text, 256);
        reports.emplace_back(pMsg->message, text);
        return CWinApp::ProcessWndProcException(e, pMsg);
    }
};

TEST(HandlerExceptions, AreReportedThroughTheApplicationAndTheWindowGoesOn) {
    CReportingApp app;
    CThrowingWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    ModalDriver driver;  // the default report is a message box: answer each one
    // Two answers for three exceptions, because the user exception shows no box. They are queued
    // before the first send, as each box blocks its SendMessage.
    for (int i = 0; i < 2; i++) driver.ExpectDialog(ModalDriver::Press(IDOK));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 1), 0);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 0);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 3), 0);  // a user exception was already shown: no box
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(driver.HandledCount(), 2u);
    // Three reports against two boxes: the override sees the user exception too.
    ASSERT_EQ(app.reports.size(), 3u);
    EXPECT_EQ(app.reports[0].first, (UINT)(WM_APP + 1));
    EXPECT_EQ(app.reports[1].first, (UINT)(WM_APP + 2));
    EXPECT_EQ(app.reports[1].second, _T("disk on fire"));
    EXPECT_EQ(app.reports[2].first, (UINT)(WM_APP + 3));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 4), 1);  // the window still works
    auto seen = driver.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].AllText().find(L"disk on fire"), std::wstring::npos);
    wnd.DestroyWindow();
}

TEST(HandlerExceptions, WithoutAnApplicationTheyAreShownInAMessageBox) {
    // Application objects are locals of the tests that need them, so none may be alive here; one
    // left over would change the path under test.
    ASSERT_EQ(AfxGetApp(), (CWinApp*)NULL);
    CThrowingWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd));
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 0);
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(wnd.SendMessage(WM_APP + 4), 1);
    wnd.DestroyWindow();
}

TEST(HandlerExceptions, AnExceptionInOnCreateFailsTheCreation) {
    CReportingApp app;
    CThrowingWnd wnd;
    wnd.failCreate = TRUE;
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    // The exception is caught at WM_CREATE and turned into a failed creation, after which the
    // object holds no handle. The report still comes, with WM_CREATE as its message.
    EXPECT_FALSE(WinTest::CreateTop(wnd));
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(app.reports[0].first, (UINT)WM_CREATE);
    driver.WaitAllHandled();
}

}  // namespace
