// The error record, the step texts and the five standard catch clauses with their codes, titles and texts.
#include <gtest/gtest.h>
#include <afx.h>
#include <comdef.h>
#include <stdexcept>
#include "ErrorReportTestUtil.h"
#include "Settler.h"

namespace {
// Checks how exceptions turn into an HRESULT, a title and a report text. ThrowIfFailed raises a
// CCP_Exception, the ReportCaught functions handle one kind of exception each, and
// STANDARD_CATCH_CLAUSES picks the handler for whatever was thrown. A recording sink keeps titles,
// texts and records for comparison. The last-error value is part of most texts, so tests set it
// just before the call under test. The formatting functions are also tested directly with tables
// of records and paths.
const wchar_t kSource[] = L"C:\\src\\Panekit\\Widget.cpp";

class CCountedException : public CException
{
public:
    // TRUE marks the object as one that Delete() frees, which suits the instances thrown with new.
    CCountedException() : CException(TRUE) {}
    ~CCountedException() override { ++destroyed; }
    BOOL GetErrorMessage(LPTSTR text, UINT max, PUINT) const override
    {
        wcsncpy(text, L"The frame broke.", max);
        return TRUE;
    }
    // Forwards to the const overload. The cast selects that overload; without it the call would
    // resolve to this function again and recurse without end.
    BOOL GetErrorMessage(LPTSTR text, UINT max, PUINT help) override
    {
        return const_cast<const CCountedException*>(this)->GetErrorMessage(text, max, help);
    }
    // Counts destructions across tests, so a test that checks it has to reset it first.
    static int destroyed;
};
int CCountedException::destroyed = 0;

// Builds a COM error that carries a description, by filling an error-info object and asking it for
// its reading interface.
_com_error ComErrorWithDescription(HRESULT hr, const wchar_t* description)
{
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(S_OK, CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    // _com_error takes over the reference obtained by QueryInterface, so it is not released here.
    // The creating interface holds its own reference, which was released above.
    return _com_error(hr, info);
}

// One row of the table: how to trigger the report, and the code, title and text it must give.
struct ClauseCase {
    const char* name;
    std::function<HRESULT(const boost::shared_ptr<IDisplayErr>&)> report;
    HRESULT code;
    const wchar_t* title;
    std::wstring text;
};

std::vector<ClauseCase> ClauseCases()
{
    // The last error as the report prints it: each lambda that expects this text sets 0x57 just
    // before reporting.
    const std::wstring lastError = L"(0x57)";
    return {
        {"CCPException",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             CCP_Exception record(E_ACCESSDENIED, L"Opening the file", 5, false, 88);
             return ReportCaughtCCPException(sink, L"Saving the report", kSource, record);
         },
         E_ACCESSDENIED, L"Application Error",
         L"ERROR: Problem running task: Saving the report\r\n\r\nOpening the file failed\r\n\r\n0x80070005 (0x5) - :88 - "
         L"Widget.cpp"},
        {"MfcException",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             // The framework report prints the last error in decimal, so 0x57 appears as the final
             // 87 in "Widget.cpp:120:87".
             SetLastError(0x57);
             return ReportCaughtMfcException(sink, new CCountedException, kSource, 120);
         },
         static_cast<HRESULT>(0x80040603), L"Application - Framework Error",
         L"MFC Error\r\n\r\nAdditional information:The frame broke.\r\nWidget.cpp:120:87"},
        {"StdException",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             // The text shows 0x00000000 where a failed step would show its code; the real code,
             // 0x80040604, is the return value.
             SetLastError(0x57);
             return ReportCaughtStdException(sink, std::runtime_error("disk on fire"), kSource, 121);
         },
         static_cast<HRESULT>(0x80040604), L"Application - STL Error",
         L"ERROR: disk on fire std::exception\r\n\r\n0x00000000 " + lastError + L" - :121 - Widget.cpp"},
        {"ComError",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             _com_error error = ComErrorWithDescription(DISP_E_TYPEMISMATCH, L"Type mismatch here");
             // Set after the error object is built, because the COM calls that build it could
             // change the last error.
             SetLastError(0x57);
             return ReportCaughtComError(sink, error, kSource, 122);
         },
         DISP_E_TYPEMISMATCH, L"Application - COM Error",
         L"ERROR: Type mismatch here _com_error\r\n\r\n0x00000000 " + lastError + L" - :122 - Widget.cpp"},
        {"ComErrorWithoutDescription",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             SetLastError(0x57);
             // With no error info the description is empty, which leaves two spaces between
             // "ERROR:" and "_com_error".
             return ReportCaughtComError(sink, _com_error(E_NOINTERFACE), kSource, 123);
         },
         E_NOINTERFACE, L"Application - COM Error",
         L"ERROR:  _com_error\r\n\r\n0x00000000 " + lastError + L" - :123 - Widget.cpp"},
        {"Unknown",
         [](const boost::shared_ptr<IDisplayErr>& sink) {
             SetLastError(0x57);
             return ReportCaughtUnknown(sink, kSource, 124);
         },
         static_cast<HRESULT>(0x80040605), L"Application - Unexpected Error",
         L"ERROR: Unexpected error \r\n\r\n0x00000000 " + lastError + L" - :124 - Widget.cpp"},
    };
}
} // namespace

class CatchClauses : public testing::TestWithParam<ClauseCase> {};

TEST_P(CatchClauses, GiveTheirCodeTitleAndText)
{
    auto sink = boost::make_shared<CRecordingSink>();
    HRESULT hr = GetParam().report(sink);
    EXPECT_EQ(GetParam().code, hr);
    ASSERT_EQ(1u, sink->texts.size());
    EXPECT_EQ(GetParam().title, sink->titles[0]);
    EXPECT_EQ(GetParam().text, sink->texts[0]);
    EXPECT_EQ(GetParam().code, sink->records[0].m_hr);
    EXPECT_TRUE(sink->records[0].m_logDetails);
    EXPECT_FALSE(sink->records[0].m_isMessage);
    // A CCP_Exception reaches the sink with its own context, and its handler asks the sink once
    // whether it is interactive. The other kinds get a new record and do not ask.
    if (std::string(GetParam().name) != "CCPException") {
        // A new record carries the report as its context and no line.
        EXPECT_EQ(GetParam().text, sink->records[0].m_context);
        EXPECT_EQ(-1, sink->records[0].m_line);
        EXPECT_EQ(0, sink->interactiveAsked);
    } else {
        EXPECT_EQ(L"Opening the file", sink->records[0].m_context);
        EXPECT_EQ(1, sink->interactiveAsked);
    }
}

// The row's name becomes part of the test name, so it has to be unique and limited to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Kinds, CatchClauses, testing::ValuesIn(ClauseCases()),
                         [](const testing::TestParamInfo<ClauseCase>& info) { return std::string(info.param.name); });

TEST(CatchClauses, TheMacroCatchesEachKindInOrderWithItsOwnFileAndLine)
{
    auto sink = boost::make_shared<CRecordingSink>();
    // One thrower for each clause, in the same order as the expected codes below. The thrown int
    // matches no typed clause and must reach the catch-all.
    std::vector<std::function<void()>> throwers = {
        [] { ThrowIfFailed(E_FAIL, L"Step", 7); },
        [] { throw new CCountedException; },
        [] { throw std::logic_error("logic"); },
        [] { throw _com_error(E_POINTER); },
        [] { throw 42; },
    };
    const HRESULT expected[] = {E_FAIL, static_cast<HRESULT>(0x80040603), static_cast<HRESULT>(0x80040604), E_POINTER,
                                static_cast<HRESULT>(0x80040605)};
    const std::wstring file = PANEKIT_WIDEN(__FILE__);
    for (size_t i = 0; i < throwers.size(); ++i) {
        HRESULT hr = S_OK;
        int line = 0;
        try {
            throwers[i]();
        }
        // The assignment shares the macro's line so that __LINE__ gives the same number the
        // clauses report. Moving it to the next line would break the checks below.
        STANDARD_CATCH_CLAUSES(sink, L"", hr) line = __LINE__;
        EXPECT_EQ(expected[i], hr) << i;
        ASSERT_EQ(i + 1, sink->texts.size());
        // The framework text writes the line as ":120:", the later kinds as " - :121 - ". The
        // first thrower is left out because its record carries its own line, 7.
        if (i == 1) {
            EXPECT_NE(std::wstring::npos, sink->texts[i].find(L":" + std::to_wstring(line) + L":")) << sink->texts[i];
        } else if (i > 1) {
            EXPECT_NE(std::wstring::npos, sink->texts[i].find(L" - :" + std::to_wstring(line) + L" - ")) << sink->texts[i];
        }
        if (i > 0) {
            EXPECT_NE(std::wstring::npos, sink->texts[i].find(FileNameFromPath(file))) << sink->texts[i];
        }
    }
}

TEST(CatchClauses, ACaughtMfcExceptionIsDeletedOnceAfterTheReport)
{
    CCountedException::destroyed = 0;
    auto sink = boost::make_shared<CRecordingSink>();
    // Starts at -1 so that a hook that did not run can be told from a count of 0. The hook samples
    // the counter while the report is shown, when the exception must still exist.
    int destroyedDuringReport = -1;
    sink->onDisplay = [&] { destroyedDuringReport = CCountedException::destroyed; };
    HRESULT hr = S_OK;
    try {
        throw new CCountedException;
    }
    STANDARD_CATCH_CLAUSES(sink, L"", hr)
    EXPECT_EQ(static_cast<HRESULT>(0x80040603), hr);
    EXPECT_EQ(0, destroyedDuringReport);
    EXPECT_EQ(1, CCountedException::destroyed);
}

TEST(CatchClauses, ANullSinkReportsNowhereButGivesTheCode)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(E_OUTOFMEMORY, L"Allocating", 3);
    }
    // The clauses must cope with an empty sink: nothing is shown, but hr still receives the code.
    STANDARD_CATCH_CLAUSES(boost::shared_ptr<IDisplayErr>(), L"", hr)
    EXPECT_EQ(E_OUTOFMEMORY, hr);
}

TEST(ThrowIfFailed, SuccessCodesThrowNothing)
{
    EXPECT_NO_THROW(ThrowIfFailed(S_OK, L"ok", 1));
    // S_FALSE is not S_OK but is still a success code, so a test for equality with S_OK would
    // wrongly throw here.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE, L"false", 2));
    EXPECT_NO_THROW(ThrowIfFailedWithMessage(S_FALSE, L"false"));
}

TEST(ThrowIfFailed, AFailureCarriesTheStepTheLastErrorAndTheLine)
{
    try {
        // Set immediately before the call, because ThrowIfFailed stores the thread's last error in
        // the record.
        SetLastError(ERROR_SHARING_VIOLATION);
        ThrowIfFailed(E_ACCESSDENIED, std::wstring(L"Getting path"), 314);
        FAIL() << "nothing thrown";
    } catch (const CCP_Exception& record) {
        EXPECT_EQ(E_ACCESSDENIED, record.m_hr);
        EXPECT_EQ(L"Getting path", record.m_context);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), record.m_lastError);
        EXPECT_FALSE(record.m_isMessage);
        EXPECT_TRUE(record.m_logDetails);
        EXPECT_EQ(314, record.m_line);
    }
    try {
        ThrowIfFailedWithMessage(E_FAIL, L"The disk is full.");
        FAIL() << "nothing thrown";
    } catch (const CCP_Exception& record) {
        // The message variant keeps the text as a finished message for the user: the flag is set
        // and the line is -1, meaning none.
        EXPECT_EQ(L"The disk is full.", record.m_context);
        EXPECT_TRUE(record.m_isMessage);
        EXPECT_EQ(-1, record.m_line);
    }
}

struct FormatCase {
    const char* name;
    bool interactive;
    const wchar_t* task;
    const wchar_t* path;
    CCP_Exception record;
    std::wstring expected;
};

class FormatCCPException : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatCCPException, BuildsTheReportText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.expected, FormatCCPExceptionMessage(c.interactive, c.task, c.path, c.record));
}

namespace {
// The built-in opening of an interactive report. A record flagged as a message goes without it,
// even when interactive.
const std::wstring kIntro =
    L"An error has occurred. If the problem persists please contact technical support.\r\n\r\nAdditional "
    L"information:\r\n\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatCCPException,
    testing::Values(
        FormatCase{"MessageWithTask", true, L"Copying", L"C:\\a\\b.cpp", CCP_Exception(E_FAIL, L"Disk full.", 1, true, -1),
                   L"Problem running task: Copying\r\n\r\nDisk full."},
        FormatCase{"MessageWithoutTask", false, L"", L"C:\\a\\b.cpp", CCP_Exception(E_FAIL, L"Disk full.", 1, true, 9),
                   L"Disk full."},
        FormatCase{"Interactive", true, L"", L"C:\\a\\b.cpp", CCP_Exception(E_FAIL, L"Reading", 2, false, 12),
                   kIntro + L"Reading failed\r\n\r\n0x80004005 (0x2) - :12 - b.cpp"},
        FormatCase{"InteractiveWithTask", true, L"Sorting", L"D:\\x.cpp", CCP_Exception(E_FAIL, L"Reading", 2, false, 0),
                   kIntro + L"Problem running task: Sorting\r\n\r\nReading failed\r\n\r\n0x80004005 (0x2) - :0 - x.cpp"},
        FormatCase{"NoLine", false, L"", L"C:\\a\\b.cpp", CCP_Exception(E_FAIL, L"Reading", 0xabc, false, -1),
                   L"ERROR: Reading failed\r\n\r\n0x80004005 (0xabc) - b.cpp"},
        FormatCase{"ShortPath", false, L"", L"ab", CCP_Exception(E_FAIL, L"Reading", 0, false, 1),
                   L"ERROR: Reading failed\r\n\r\n0x80004005 (0x0) - :1 - "},
        FormatCase{"RelativePathShownWhole", false, L"", L"src\\Panekit\\b.cpp", CCP_Exception(E_FAIL, L"R", 0, false, 1),
                   L"ERROR: R failed\r\n\r\n0x80004005 (0x0) - :1 - src\\Panekit\\b.cpp"},
        FormatCase{"ForwardSlashPathShownWhole", false, L"", L"/work/b.cpp", CCP_Exception(E_FAIL, L"R", 0, false, 1),
                   L"ERROR: R failed\r\n\r\n0x80004005 (0x0) - :1 - /work/b.cpp"},
        FormatCase{"SuccessCodeGivesTheContextAlone", false, L"", L"C:\\a\\b.cpp",
                   CCP_Exception(S_FALSE, L"Half done", 0, false, 5), L"ERROR: Half done - b.cpp"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatCCPException, UsesTheLanguageManagersTextsAndFallsBackWithoutThem)
{
    CCP_Exception record(E_FAIL, L"Reading", 2, false, -1);
    {
        // With an empty language manager the formatter has to use its built-in texts.
        CLanguageSwap none{boost::shared_ptr<RES::ILanguageMgr>()};
        EXPECT_EQ(kIntro + L"Problem running task: T\r\n\r\nReading failed\r\n\r\n0x80004005 (0x2) - b.cpp",
                  FormatCCPExceptionMessage(true, L"T", L"C:\\b.cpp", record));
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test runs that overlap from writing the same file.
    std::wstring path = std::wstring(temp) + L"panekit-lang-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // 539 replaces "Problem running task" and 541 replaces "Additional information". The colons
    // after them come from the formatter, not from these texts.
    const char texts[] = "539=Task trouble\n540=\n541=More\n";
    DWORD written = 0;
    // One byte less than the array, so the terminating zero of the literal is not written to the
    // file.
    WriteFile(file, texts, sizeof(texts) - 1, &written, nullptr);
    CloseHandle(file);
    boost::shared_ptr<RES::ILanguageMgr> language;
    EXPECT_EQ(S_OK, SETTLER::CreateLanguageMgr(path, language));
    // The file is gone before the texts are used, so the manager must have loaded them by now.
    DeleteFileW(path.c_str());
    CLanguageSwap swap(language);
    // 540 is empty in that file: an empty text counts as missing.
    EXPECT_EQ(L"An error has occurred. If the problem persists please contact technical support.\r\n\r\nMore:\r\n\r\n"
              L"Task trouble: T\r\n\r\nReading failed\r\n\r\n0x80004005 (0x2) - b.cpp",
              FormatCCPExceptionMessage(true, L"T", L"C:\\b.cpp", record));
}

TEST(FormatPieces, FileNameFromPathAndFailedStep)
{
    EXPECT_EQ(L"b.cpp", FileNameFromPath(L"C:\\a\\b.cpp"));
    EXPECT_EQ(L"", FileNameFromPath(L"C:\\a\\"));
    EXPECT_EQ(L"plain.cpp", FileNameFromPath(L"plain.cpp"));
    // A success code gives the bare step text; a failure adds "failed", the code and the last
    // error in hex, so 255 becomes 0xff.
    EXPECT_EQ(L"Step", FormatFailedStep(CCP_Exception(S_OK, L"Step", 3, false, 4)));
    EXPECT_EQ(L"Step failed\r\n\r\n0x8000ffff (0xff)", FormatFailedStep(CCP_Exception(E_UNEXPECTED, L"Step", 255, false, -1)));
}

TEST(FormatPieces, StdExceptionTextsAreConvertedFromTheAnsiCodePage)
{
    // The formatter reads the thread's last error, so it is cleared to make "(0x0)" predictable.
    SetLastError(0);
    // Byte E9 becomes U+00E9 under an ANSI code page such as 1252, so the expected text depends on
    // the system's code page.
    EXPECT_EQ(L"ERROR: caf\x00e9 std::exception\r\n\r\n0x00000000 (0x0) - :5 - f.cpp",
              FormatStdExceptionMessage("caf\xe9", "std::exception", L"C:\\f.cpp", 5));
}
