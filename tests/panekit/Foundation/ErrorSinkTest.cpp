// The three error sinks, the log access with and without a log manager, and the message box text limit.
#include <gtest/gtest.h>
#include <fstream>
#include "AppMessageBox.h"
#include "ErrorReportTestUtil.h"
#include "Logging.h"
#include "Settler.h"
#include "TestSupport.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {
std::wstring LogPath()
{
    std::wstring folder;
    EXPECT_EQ(S_OK, SETTLER::GetLogFolder(folder));
    return folder + L"\\Vantrel.log";
}

// Read in binary mode so that "\r\n" arrives as written and can be compared. A file that cannot be
// opened gives an empty string.
std::string LogBytes()
{
    std::ifstream in(LogPath().c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring LogText()
{
    std::string bytes = LogBytes();
    // The byte count is always enough room: UTF-8 never needs fewer bytes than UTF-16 needs units,
    // for example two bytes for one unit, or four for a surrogate pair.
    std::wstring text(bytes.size(), L'\0');
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0],
                                   static_cast<int>(text.size()));
    // Cuts the buffer to the units really written. The conversion returns 0 for an empty log or on
    // failure, and the text is then empty.
    text.resize(std::max(size, 0));
    return text;
}

// The tests search the whole log file, so a text must not match one written earlier. The tick
// count tells runs apart and the counter tells calls within a run apart, as in "first #123456.1".
std::wstring Unique(const wchar_t* what)
{
    static int counter = 0;
    return std::wstring(what) + L" #" + std::to_wstring(GetTickCount()) + L"." + std::to_wstring(++counter);
}

// A manager that is nothing but an IUnknownMgr, so it cannot serve as a log manager.
struct OtherMgr : INTERNAL_IFC::IUnknownMgr {};

// A record for tests that look only at the text. The third argument is the last error and the
// fifth the line number, as the log line checked for the writer sink shows.
const CCP_Exception kRecord(E_FAIL, L"Step", 0, false, 1);
} // namespace

TEST(ErrorSinks, ToStringLogsAndAppendsTheTextUnchanged)
{
    std::wstring target = L"before|";
    boost::shared_ptr<IDisplayErr> sink = boost::make_shared<CDisplayToString>(&target);
    EXPECT_FALSE(sink->IsInteractive());
    std::wstring first = Unique(L"first\r\nreport");
    // The title must not turn up in the target: the expected string holds just the old content and
    // the two texts, with no separator between them.
    sink->Display(kRecord, first, L"Title");
    sink->Display(kRecord, L"second", L"");
    EXPECT_EQ(L"before|" + first + L"second", target);
    EXPECT_NE(std::wstring::npos, LogText().find(first));
    // Without a target string it still logs and does not fail.
    std::wstring lonely = Unique(L"no target");
    CDisplayToString(nullptr).Display(kRecord, lonely, L"");
    EXPECT_NE(std::wstring::npos, LogText().find(lonely));
}

TEST(ErrorSinks, ToLogWritesTheRecordAndTextToItsWriter)
{
    boost::shared_ptr<IDisplayErr> sink = boost::make_shared<CDisplayToLog>();
    EXPECT_FALSE(sink->IsInteractive());
    std::wstring text = Unique(L"logged report");
    // The values differ from one another so that each can be recognised in the log line:
    // E_ACCESSDENIED is printed as 0x80070005, then 5 as the last error and 17 as the line.
    sink->Display(CCP_Exception(E_ACCESSDENIED, L"Step", 5, false, 17), text, L"unused title");
    std::wstring log = LogText();
    // On failure only the last 400 characters of the log are printed, since the whole file may be
    // long.
    EXPECT_NE(std::wstring::npos, log.find(L"0x80070005 (last error 5) line 17: " + text)) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    EXPECT_EQ(std::wstring::npos, log.find(L"unused title"));
}

TEST(ErrorSinks, MsgBoxLogsThenShowsATaskModalBoxWithoutOwner)
{
    boost::shared_ptr<IDisplayErr> sink = boost::make_shared<CDisplayMsgBox>();
    EXPECT_TRUE(sink->IsInteractive());
    std::wstring text = Unique(L"shown report");
    ModalDriver driver;
    // These three start with the opposite of what is expected, so the checks fail if the handler
    // never runs.
    HWND owner = reinterpret_cast<HWND>(1);
    bool hasIcon = true;
    bool hasCancel = true;
    driver.ExpectDialog([&](const SeenWindow& seen) {
        owner = GetWindow(seen.hwnd, GW_OWNER);
        // Reset here, then set again by any icon control that really holds an icon; an icon
        // control without an image does not count.
        hasIcon = false;
        for (HWND child = GetWindow(seen.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                DWORD_PTR icon = 0;
                // The timeout keeps a box that does not answer from hanging the test for more than
                // two seconds; `icon` then stays 0.
                SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_BLOCK, 2000, &icon);
                hasIcon = hasIcon || icon != 0;
            }
        hasCancel = GetDlgItem(seen.hwnd, IDCANCEL) != nullptr;
        // Pressed last, because it closes the box whose owner and children are read above.
        ModalDriver::Press(IDOK)(seen);
    });
    // Answers the second box, the one displayed without a title, whose caption must fall back to
    // "Error".
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    sink->Display(kRecord, text, L"Application Error");
    sink->Display(kRecord, L"untitled", L"");
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    std::vector<SeenWindow> seen = driver.Seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(L"Application Error", seen[0].caption);
    EXPECT_NE(std::wstring::npos, seen[0].AllText().find(text));
    EXPECT_EQ(nullptr, owner);
    EXPECT_FALSE(hasIcon);
    EXPECT_FALSE(hasCancel);
    EXPECT_EQ(L"Error", seen[1].caption);
    EXPECT_EQ(0u, driver.UnexpectedCount());
    EXPECT_NE(std::wstring::npos, LogText().find(text));
}

TEST(ErrorSinks, MsgBoxShowsALongTextShortened)
{
    // Different letters in the two halves show which end each kept part comes from: of 3000
    // characters the first 1000 and the last 1000 remain.
    std::wstring text = std::wstring(1500, L'a') + std::wstring(1500, L'z');
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    CDisplayMsgBox().Display(kRecord, text, L"Long");
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    std::wstring shown = driver.Seen().at(0).AllText();
    EXPECT_NE(std::wstring::npos, shown.find(std::wstring(1000, L'a') + L"\r\n...\r\n" + std::wstring(1000, L'z')));
    // A run of 1001 would mean that more than the first 1000 characters were kept.
    EXPECT_EQ(std::wstring::npos, shown.find(std::wstring(1001, L'a')));
}

TEST(ShortenMessageText, KeepsUpTo2000CharactersAndCutsTheMiddleBeyond)
{
    std::wstring exact(2000, L'x');
    EXPECT_EQ(exact, ShortenMessageText(exact));
    EXPECT_EQ(L"", ShortenMessageText(L""));
    // 2001 is the first length that is cut. The result always has 1000 + 7 + 1000 = 2007
    // characters, so at this length it is even longer than the input.
    for (size_t length : {2001u, 2002u, 5000u}) {
        std::wstring text;
        // The running alphabet makes neighbouring characters differ, so a cut that is off by one
        // position fails the comparisons.
        for (size_t i = 0; i < length; ++i)
            text += static_cast<wchar_t>(L'a' + i % 26);
        std::wstring shortened = ShortenMessageText(text);
        ASSERT_EQ(2007u, shortened.size()) << length;
        EXPECT_EQ(text.substr(0, 1000), shortened.substr(0, 1000));
        EXPECT_EQ(L"\r\n...\r\n", shortened.substr(1000, 7));
        EXPECT_EQ(text.substr(length - 1000), shortened.substr(1007));
    }
}

TEST(Logging, LogMessageWritesOneLineThroughTheGlobalLogManager)
{
    ASSERT_TRUE(GetLogMgr());
    ASSERT_TRUE(GetLogger());
    std::wstring text = Unique(L"a log message");
    LogMessage(text.c_str());
    // The bracket before the text and the line end after it show that the message ends its line
    // unchanged, with nothing added behind it.
    EXPECT_NE(std::wstring::npos, LogText().find(L"] " + text + L"\r\n"));
    // Has no check of its own: the test passes if the call with null returns.
    LogMessage(nullptr);
}

TEST(Logging, WithoutALogManagerNothingIsLoggedAndNothingFails)
{
    std::wstring target;
    std::wstring text = Unique(L"unlogged");
    std::string before;
    {
        CManagerSwap none(INTERNAL_IFC::GLOBALMGR_LOG, boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>());
        // Taken after the swap, so lines logged before it do not count. Comparing the whole file
        // is stricter than searching for the text, as it also notices any other line a sink might
        // add.
        before = LogBytes();
        EXPECT_FALSE(GetLogMgr());
        EXPECT_FALSE(GetLogger());
        LogMessage(text.c_str());
        CDisplayToLog().Display(kRecord, text, L"");
        CDisplayToString(&target).Display(kRecord, text, L"");
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDOK));
        CDisplayMsgBox().Display(kRecord, text, L"Still shown");
        ASSERT_TRUE(driver.WaitAllHandled(10000));
        EXPECT_EQ(L"Still shown", driver.Seen().at(0).caption);
        EXPECT_EQ(before, LogBytes());
    }
    // The string sink delivers its text even though its logging step had nowhere to write.
    EXPECT_EQ(text, target);
    EXPECT_EQ(std::wstring::npos, LogText().find(text));
}

TEST(Logging, AManagerOfAnotherTypeUnderNumberTwoCountsAsNone)
{
    // There is an object under the log manager's number this time, but of an unrelated type;
    // GetLogMgr must give null and not hand it out as a log manager.
    CManagerSwap other(INTERNAL_IFC::GLOBALMGR_LOG, boost::make_shared<OtherMgr>());
    EXPECT_FALSE(GetLogMgr());
    EXPECT_FALSE(GetLogger());
    std::wstring text = Unique(L"wrong manager");
    LogMessage(text.c_str());
    EXPECT_EQ(std::wstring::npos, LogText().find(text));
}

TEST(Logging, WithoutAGlobalManagerNothingIsLogged)
{
    // This copy keeps the manager alive while the global is empty. Nothing between here and the
    // restoring line may leave the test early, so no ASSERT is used there; later tests would
    // otherwise run without a global manager.
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> saved = PANEKIT::Globals().globalMgr;
    PANEKIT::Globals().globalMgr.reset();
    EXPECT_FALSE(GetLogMgr());
    std::wstring text = Unique(L"no global manager");
    LogMessage(text.c_str());
    std::wstring target;
    // Starts as S_OK so that E_FAIL at the end proves the catch clauses ran and stored the code of
    // the exception.
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(E_FAIL, L"Step", 1);
    }
    // The macro supplies the catch clauses for the try block above. The report still reaches
    // `target` with no global manager to log through.
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToString>(&target), L"", hr)
    PANEKIT::Globals().globalMgr = saved;
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_FALSE(target.empty());
    EXPECT_EQ(std::wstring::npos, LogText().find(text));
}
