// The application object: AfxWinMain runs it, its loop pre-translates along the parent chain, idles, and
// ends when the main window closes.
#include "WindowsTestUtil.h"

namespace {

enum { IDC_APP_CHILD = 900 };

class CKeyChild : public CWnd {
public:
    int keys = 0;
    afx_msg void OnKeyDown(UINT, UINT, UINT) { keys++; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyChild, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CAppMainWnd : public CWnd {
public:
    static int s_eatenKeys;
    static int s_deleted;
    CKeyChild child;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // the main window sees its children's keys first, as accelerators do
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F2) {
            s_eatenKeys++;
            return TRUE;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }
    void PostNcDestroy() override {
        s_deleted++;
        delete this;
    }
};
int CAppMainWnd::s_eatenKeys = 0;
int CAppMainWnd::s_deleted = 0;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(_T("Test Application")) {}
    int idleCalls = 0;
    int childKeys = -1;
    bool closing = false;
    BOOL InitInstance() override {
        CAppMainWnd* pMain = new CAppMainWnd;
        if (!pMain->CreateEx(0, NULL, _T("Main"), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL)) return FALSE;
        if (!pMain->child.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 50, 20), pMain, IDC_APP_CHILD)) return FALSE;
        m_pMainWnd = pMain;
        HWND hChild = pMain->child.m_hWnd;
        ::PostMessage(hChild, WM_KEYDOWN, VK_F2, 0);  // taken by the main window
        ::PostMessage(hChild, WM_KEYDOWN, VK_F3, 0);  // reaches the child
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override {
        idleCalls++;
        if (m_pMainWnd != NULL && !closing) {
            // the queue ran dry: the keys were handled; now close the main window
            childKeys = static_cast<CAppMainWnd*>(m_pMainWnd)->child.keys;
            closing = true;
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override { return CWinApp::ExitInstance() + 5; }
};

TEST(Application, WinMainRunsTheAppUntilItsMainWindowCloses) {
    int eatenBefore = CAppMainWnd::s_eatenKeys;
    int deletedBefore = CAppMainWnd::s_deleted;
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    wchar_t cmdLine[] = L"--flag";
    int rc = AfxWinMain(::GetModuleHandle(NULL), NULL, cmdLine, SW_SHOWNORMAL);
    EXPECT_EQ(rc, 5);  // the quit code, through ExitInstance
    EXPECT_EQ(CAppMainWnd::s_eatenKeys, eatenBefore + 1);
    EXPECT_EQ(CAppMainWnd::s_deleted, deletedBefore + 1);
    EXPECT_EQ(app.m_pMainWnd, (CWnd*)NULL);
    EXPECT_EQ(AfxGetMainWnd(), (CWnd*)NULL);
    EXPECT_STREQ(app.m_lpCmdLine, L"--flag");
    EXPECT_EQ(app.m_hInstance, ::GetModuleHandle(NULL));
    EXPECT_STREQ(AfxGetAppName(), L"Test Application");
    EXPECT_GT(app.idleCalls, 0);
    EXPECT_EQ(app.childKeys, 1);  // only the key the main window let through
}

TEST(Application, MessageBoxesCarryTheApplicationsName) {
    CTestApp app;
    TestSupport::ModalDriver driver;
    std::wstring caption, text;
    driver.ExpectDialog([&](const TestSupport::SeenWindow& w) {
        caption = w.caption;
        text = w.AllText();
        TestSupport::ModalDriver::Press(IDYES)(w);
    });
    EXPECT_EQ(AfxMessageBox(_T("Keep the results?"), MB_YESNO), IDYES);
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(caption, L"Test Application");
    EXPECT_NE(text.find(L"Keep the results?"), std::wstring::npos);
}

}  // namespace
