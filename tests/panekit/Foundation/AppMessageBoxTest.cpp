// The application message box: the language's caption (or "Application Message"), an exclamation box with the
// caller's buttons, the shortened text, the button that closed it, the text in the log, the owner re-enabled.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <fstream>
#include <stdexcept>
#include "AppMessageBox.h"
#include "ErrorReportTestUtil.h"
#include "Settler.h"
#include "TestSupport.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {
// Returns the whole log as UTF-16. A file that cannot be opened gives an empty string, so a later
// search in it fails the calling test.
std::wstring LogText()
{
    std::wstring folder;
    EXPECT_EQ(S_OK, SETTLER::GetLogFolder(folder));
    std::ifstream in((folder + L"\\Vantrel.log").c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One wide character per byte is always enough, since no UTF-8 sequence turns into more UTF-16
    // units than it has bytes. A two-byte letter needs one unit, and the surplus is cut off below.
    std::wstring text(bytes.size(), L'\0');
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0],
                                   static_cast<int>(text.size()));
    // A failed conversion returns 0 and leaves an empty text.
    text.resize(std::max(size, 0));
    return text;
}

// A missing manager and a manager without a caption both give an empty string, so callers need no
// null check.
std::wstring CaptionOf(const boost::shared_ptr<RES::ILanguageMgr>& language)
{
    const wchar_t* caption = language ? language->GetMessageCaption() : nullptr;
    return caption ? caption : L"";
}
} // namespace

TEST(AppMessageBox, ShowsTheLanguagesCaptionReturnsTheButtonAndLogsTheText)
{
    // The tick count makes the text differ from run to run, so the search in the log is not
    // satisfied by a line left from an earlier run.
    std::wstring text = L"Delete the selected items? #" + std::to_wstring(GetTickCount());
    ModalDriver driver;
    // The expected box and its answer must be registered first, because ShowAppMessageBox does not
    // return until the box is closed.
    driver.Expect(L"", ModalDriver::Press(IDNO));
    int button = ShowAppMessageBox(text, MB_YESNO);
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    EXPECT_EQ(IDNO, button);
    std::vector<SeenWindow> seen = driver.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(CaptionOf(PANEKIT::GetLibraryLanguageMgr()), seen[0].caption);
    EXPECT_EQ(L"Vantrel", seen[0].caption);
    EXPECT_NE(std::wstring::npos, seen[0].AllText().find(text));
    // The bracket and space in front tie the match to the start of a log entry's message, directly
    // after its prefix.
    EXPECT_NE(std::wstring::npos, LogText().find(L"] " + text));
}

TEST(AppMessageBox, WithoutALanguageCaptionTheCaptionIsApplicationMessage)
{
    // With a null language manager there is nobody to ask for a caption, and the box falls back to
    // its built-in one.
    CLanguageSwap none{boost::shared_ptr<RES::ILanguageMgr>()};
    ModalDriver driver;
    driver.Expect(L"", ModalDriver::Press(IDOK));
    EXPECT_EQ(IDOK, ShowAppMessageBox(L"No language"));
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    EXPECT_EQ(L"Application Message", driver.Seen().at(0).caption);
}

TEST(AppMessageBox, ALongTextIsShownShortened)
{
    // Of the 2400 characters the first 1000 and the last 1000 are shown with a line of dots
    // between them. The different letters tell the two ends apart, and the search for 1001 times
    // "b" proves that the cut comes exactly there.
    std::wstring text = std::wstring(1200, L'b') + std::wstring(1200, L'e');
    ModalDriver driver;
    driver.Expect(L"", ModalDriver::Press(IDOK));
    ShowAppMessageBox(text);
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    std::wstring shown = driver.Seen().at(0).AllText();
    EXPECT_NE(std::wstring::npos, shown.find(std::wstring(1000, L'b') + L"\r\n...\r\n" + std::wstring(1000, L'e')));
    EXPECT_EQ(std::wstring::npos, shown.find(std::wstring(1001, L'b')));
}

TEST(AppMessageBox, TheMainWindowIsDisabledWhileTheBoxIsUpAndEnabledAfter)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(10, 10, 400, 300), nullptr, 0));
    // The test may run without an application object. There is then no main window to set, and the
    // checks on the owner are skipped.
    CWinApp* app = AfxGetApp();
    CWnd* savedMain = app ? app->m_pMainWnd : nullptr;
    if (app)
        app->m_pMainWnd = &main;
    BOOL enabledWhileUp = TRUE;
    HWND owner = nullptr;
    ModalDriver driver;
    driver.Expect(L"", [&](const SeenWindow& seen) {
        // The state has to be read inside this handler, while the box is up; after
        // ShowAppMessageBox returns the window is enabled again.
        enabledWhileUp = ::IsWindowEnabled(main.GetSafeHwnd());
        owner = ::GetWindow(seen.hwnd, GW_OWNER);
        // A handler of its own must also close the box, or the modal call would never return.
        ModalDriver::Press(IDOK)(seen);
    });
    ShowAppMessageBox(L"Owned box");
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    if (app) {
        EXPECT_FALSE(enabledWhileUp);
        EXPECT_EQ(main.GetSafeHwnd(), owner);
        // Put back before the local window is destroyed, so the application does not keep a
        // pointer to an object that is gone.
        app->m_pMainWnd = savedMain;
    }
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));
    main.DestroyWindow();
}

namespace {
// Fails on both kinds of log entry, so the test does not depend on which one the message box
// writes.
struct CThrowingWriter : INTERNAL_IFC::ILogWriter
{
    void WriteLine(const std::wstring&) override { throw std::runtime_error("log full"); }
    void WriteError(const CCP_Exception&, const std::wstring&) override { throw std::runtime_error("log full"); }
};
struct CThrowingLogMgr : INTERNAL_IFC::ILogMgr
{
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> GetLog() override { return boost::make_shared<CThrowingWriter>(); }
};
} // namespace

TEST(AppMessageBox, AFailureWhileLoggingStillGivesTheButton)
{
    // Replaces the log manager, so the logging done for this box runs into the exception.
    CManagerSwap throwing(INTERNAL_IFC::GLOBALMGR_LOG, boost::make_shared<CThrowingLogMgr>());
    ModalDriver driver;
    driver.Expect(L"", ModalDriver::Press(IDCANCEL));
    // Starts at 0, which is no button's id, so the final comparison passes only if the call really
    // returned IDCANCEL.
    int button = 0;
    EXPECT_NO_THROW(button = ShowAppMessageBox(L"Logging breaks", MB_OKCANCEL));
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    EXPECT_EQ(IDCANCEL, button);
}
