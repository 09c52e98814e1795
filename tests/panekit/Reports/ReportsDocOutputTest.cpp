// The reports document's output and its mended edges: the save path following the format (drive roots
// included), saving over a user's file with canaries around it and the path spelled every way, a failed save
// that leaves the old file, a stale progress message, a temporary file that cannot be made, a conversion
// that failed, the conversion's own manager and a clipboard that refuses.
#include "ReportsDocTestUtil.h"
#include <shlwapi.h>
#include <algorithm>
#include <thread>
#include "ProgressHelper.h"
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "ReportCommand.h"
#include "ClipboardTestUtil.h"
#include "inline.h"

using namespace ReportsDocTest;

namespace {

std::wstring Widen(const std::string& bytes)
{
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0), L'\0');
    if (!wide.empty())
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &wide[0], int(wide.size()));
    return wide;
}

std::string ReadAll(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

struct SavePathCase {
    const wchar_t* saved;
    int format;
    const wchar_t* expected;
};

} // namespace

// A format change rewrites the remembered save path's extension; a path in a drive root keeps one
// backslash, a path without one is forgotten, the same format leaves it.
TEST_F(ReportsDocFixture, TheSavePathFollowsTheFormat)
{
    const SavePathCase cases[] = {
        {L"C:\\out\\Report.txt", 3, L"C:\\out\\Report.htm"},
        {L"C:\\r1.txt", 3, L"C:\\r1.htm"},
        {L"C:\\r1.txt", 2, L"C:\\r1.csv"},
        {L"\\\\server\\share\\r.txt", 3, L"\\\\server\\share\\r.htm"},
        {L"C:\\out\\my.report.txt", 2, L"C:\\out\\my.report.csv"},
        {L"Report.txt", 3, L""},
        {L"C:\\out\\Report.txt", 1, L"C:\\out\\Report.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.saved).GetString() << " to format " << c.format);
        ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
        m_doc->SetSavePath(c.saved);
        ASSERT_TRUE(RunToEnd(Choose(1, 1, c.format)));
        EXPECT_EQ(CString(c.expected), m_doc->GetSavePath());
    }
}

// The save dialog proposes the stored folder's Report.<extension>, with the format's filter and all files;
// a cancelled dialog keeps the save path and writes nothing.
TEST_F(ReportsDocFixture, TheSaveDialogProposesTheStoredFolderAndCancelWritesNothing)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 2)));
    const std::pair<const wchar_t*, const wchar_t*> folders[] = {
        {L"C:\\Reports\\", L"C:\\Reports\\Report.csv"},
        {L"C:\\Reports\\\\", L"C:\\Reports\\Report.csv"},
        {L"", L"\\Report.csv"},
    };
    for (const auto& folder : folders) {
        m_config->SetString(L"FOLDERS", L"SaveReport", folder.first);
        m_doc->saveAnswer = IDCANCEL;
        EXPECT_EQ(S_FALSE, m_doc->SaveReport());
        EXPECT_EQ(CString(folder.second), m_doc->saveProposed);
        EXPECT_TRUE(m_doc->GetSavePath().IsEmpty());
    }
    IReportFormat* format = m_doc->m_reportInUse->GetCurrentStyle()->GetCurrentFormat();
    EXPECT_EQ(format->GetFilter() + L"|All files (*.*)|*.*||", m_doc->saveFilter);
    m_doc->SetSavePath(L"C:\\kept\\Report.csv");
    EXPECT_EQ(S_FALSE, m_doc->SaveReport());
    EXPECT_EQ(CString(L"C:\\kept\\Report.csv"), m_doc->saveProposed);
    EXPECT_EQ(CString(L"C:\\kept\\Report.csv"), m_doc->GetSavePath());
}

// Saving replaces the named file with the byte-order mark and the report, whichever way the path is spelled;
// the files beside it and in the current folder stay, and nothing of the save is left behind.
TEST_F(ReportsDocFixture, SavingReplacesOnlyTheNamedFileWhateverThePathsSpelling)
{
    ASSERT_TRUE(RunToEnd(Choose(2, 1, 3)));
    const std::string expected = "\xEF\xBB\xBF" + ReportBytes();
    TESTTREE::CTempTree out(L"reportsdoc-spell");
    const std::wstring folder = out.Folder(L"sub dir");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    std::wstring forward = folder;
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    const std::wstring spellings[] = {
        folder + L"\\Report.htm", forward + L"/Report.htm",   L"Report.htm",
        L".\\Report.htm",         L"..\\sub dir\\Report.htm", L"\\\\?\\" + folder + L"\\Report.htm",
        folder + L"\\REPORT.HTM",
    };
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(CStringA(spelling.c_str()).GetString());
        out.Write(L"sub dir\\Report.htm", "the user's old report");
        out.Write(L"sub dir\\Report.htm.bak", "canary beside");
        out.Write(L"sub dir\\Report.txt", "canary same title");
        out.Write(L"canary.txt", "canary above");
        EXPECT_EQ(S_OK, m_doc->SaveReportToFile(spelling.c_str()));
        EXPECT_EQ(expected, ReadAll(folder + L"\\Report.htm"));
        EXPECT_EQ("canary beside", ReadAll(folder + L"\\Report.htm.bak"));
        EXPECT_EQ("canary same title", ReadAll(folder + L"\\Report.txt"));
        EXPECT_EQ("canary above", ReadAll(out.Root() + L"\\canary.txt"));
        EXPECT_EQ((std::vector<std::wstring>{L"Report.htm", L"Report.htm.bak", L"Report.txt"}), FolderEntries(folder));
    }
    SetCurrentDirectoryW(previous);
}

// A save that cannot complete leaves the old file as it was and nothing beside it, and says so.
TEST_F(ReportsDocFixture, AFailedSaveLeavesTheOldFileAndNothingBesideIt)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    TESTTREE::CTempTree out(L"reportsdoc-fail");
    std::wstring target = out.Write(L"Report.txt", "read-only old report");
    out.Write(L"canary.txt", "canary");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(FAILED(m_doc->SaveReportToFile(target.c_str())));
    EXPECT_EQ("read-only old report", ReadAll(target));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FAILED(m_doc->SaveReportToFile((out.Root() + L"\\missing\\Report.txt").c_str())));
    EXPECT_TRUE(FAILED(m_doc->SaveReportToFile(out.Folder(L"a folder").c_str())));
    EXPECT_EQ((std::vector<std::wstring>{L"Report.txt", L"a folder", L"canary.txt"}), FolderEntries(out.Root()));
    EXPECT_TRUE(FolderEntries(out.Root() + L"\\a folder").empty());

    // Through the command the user is told (text 509), and the folder is remembered.
    m_doc->saveAnswer = IDOK;
    m_doc->saveChosen = (out.Root() + L"\\missing\\Report.txt").c_str();
    TestSupport::ModalDriver driver;
    driver.Expect(L"", TestSupport::ModalDriver::Press(IDOK));
    EXPECT_TRUE(FAILED(m_doc->SaveReport()));
    ASSERT_TRUE(driver.WaitAllHandled());
    EXPECT_NE(std::wstring::npos, driver.Seen().front().AllText().find(L"The report could not be saved."));
}

// The old run's progress message, still queued when a restart stopped at the completeness check, changes
// nothing: the refusal stays shown and the emptied stream is not loaded.
TEST_F(ReportsDocFixture, AQueuedMessageOfTheOldRunIsIgnoredAfterTheCompletenessCheck)
{
    m_host->Close();
    ASSERT_EQ(S_OK, m_doc->CreateReport(Choose(2, 1, 1)));
    ASSERT_EQ("progress", m_view->Last());
    unsigned oldRun = unsigned(m_doc->GetProgress()->GetId());
    m_host->Open();
    // The run ends and posts; the message waits in the queue.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return m_doc->GetProgress()->IsFinished(); }));
    Sleep(100);
    CIncompleteSession running(m_session.get());
    m_doc->m_searchSession = &running;
    int loads = m_view->Loads();
    ASSERT_EQ(S_OK, m_doc->RestartReport(Choose(2, 1, 1)));
    EXPECT_EQ(oldRun, unsigned(m_doc->GetProgress()->GetId())) << "no run starts";
    const std::string refusal =
        "message:The report \"Files with matching lines\" needs a complete search. It will be made when the search "
        "has finished.";
    EXPECT_EQ(refusal, m_view->Last());
    TestSupport::PumpFor(300);
    EXPECT_EQ(refusal, m_view->Last());
    EXPECT_EQ(loads, m_view->Loads());
    EXPECT_EQ(S_OK, m_doc->FinishReport(oldRun));
    EXPECT_EQ(refusal, m_view->Last());
}

// A report of an empty list runs even when the search is not complete.
TEST_F(ReportsDocFixture, AnEmptyListRunsWithoutACompleteSearch)
{
    CIncompleteSession running(m_session.get());
    m_doc->m_searchSession = &running;
    m_host->ClearItems();
    ASSERT_TRUE(RunToEnd(Choose(2, 1, 1)));
    EXPECT_EQ(0u, m_view->Last().find("text:"));
}

// A temporary file that cannot be made shows text 512 instead of leaving the previous report in view, and
// starts no run; the choice was stored all the same.
TEST_F(ReportsDocFixture, ATemporaryFileThatCannotBeMadeShowsTheFailure)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    unsigned lastRun = unsigned(m_doc->GetProgress()->GetId());
    m_doc->tempStream = [](CString* path, IStream** stream, const wchar_t**) {
        *path = L"X:\\nowhere\\Vnt_0.tmp";
        *stream = nullptr;
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    };
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), m_doc->CreateReport(Choose(1, 1, 3)));
    EXPECT_EQ("message:The report could not be made.", m_view->Last());
    EXPECT_EQ(lastRun, unsigned(m_doc->GetProgress()->GetId()));
    EXPECT_EQ(3, m_config->GetInt(L"ReportSettings", L"Format", -1));
    EXPECT_EQ(nullptr, m_doc->GetReportStream());
    EXPECT_EQ(S_FALSE, m_doc->SaveReportToFile(L"C:\\never.htm"));
}

// Only a complete conversion is kept: a failed or cancelled one is made again by the next preview, which
// then reuses the kept one.
TEST_F(ReportsDocFixture, OnlyACompleteHtmlConversionIsKept)
{
    ASSERT_TRUE(RunToEnd(Choose(2, 1, 1)));
    for (HRESULT failure : {E_FAIL, S_FALSE}) {
        m_doc->conversion = [failure](const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action) {
            CProgressHelper never;
            action(&never);
            return failure;
        };
        IStream* html = reinterpret_cast<IStream*>(1);
        EXPECT_EQ(failure, m_doc->ConvertReportToHtml(&html));
        EXPECT_EQ(reinterpret_cast<IStream*>(1), html) << "no stream handed out";
    }
    EXPECT_EQ(2, m_doc->conversions);
    m_doc->conversion = [](const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action) {
        CProgressHelper never;
        return HRESULT(action(&never));
    };
    for (int i = 0; i < 2; ++i) {
        IStream* html = nullptr;
        ASSERT_EQ(S_OK, m_doc->ConvertReportToHtml(&html));
        ASSERT_NE(nullptr, html);
        char start[16] = {};
        ULONG read = 0;
        html->Read(start, sizeof(start) - 1, &read);
        EXPECT_EQ(0, strncmp(start, "<!DOCTYPE html>", 15)) << start;
        html->Release();
    }
    EXPECT_EQ(3, m_doc->conversions);
    EXPECT_EQ(E_POINTER, m_doc->ConvertReportToHtml(nullptr));
}

// The print preview's conversion runs on the action runner's worker with a manager of its own: the
// document's manager is only ever called on the UI thread.
TEST_F(ReportsDocFixture, TheConversionUsesAManagerOfItsOwn)
{
    auto mgr = boost::make_shared<CRecordingMgr>();
    DestroyView();
    delete m_doc;
    DestroyWindow(m_parent);
    m_parent = nullptr;
    MakeDoc([mgr](CTestReportsDoc* doc) {
        doc->reportsMgr = [mgr](boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* out) {
            *out = mgr;
            return S_OK;
        };
    });
    ASSERT_TRUE(RunToEnd(Choose(2, 2, 1)));
    m_doc->OnCmdMsg(ID_REPORT_PRINT_PREVIEW, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(1, m_view->previews);
    EXPECT_EQ(S_OK, m_view->previewResult);
    EXPECT_NE(std::string::npos, m_view->previewHtml.find("needle"));
    EXPECT_EQ(0, mgr->conversions);
    EXPECT_EQ(0, mgr->generates);
    ASSERT_FALSE(mgr->threads.empty());
    for (DWORD thread : mgr->threads)
        EXPECT_EQ(GetCurrentThreadId(), thread);
}

// A clipboard held by another program fails the copy, and the failure is answered (and shown), not S_OK.
TEST_F(ReportsDocFixture, ACopyToARefusingClipboardAnswersTheFailure)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        // Opened for a window of its own: an open without a window is shared by every such caller.
        HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        bool held = false;
        for (int i = 0; i < 100 && !(held = OpenClipboard(window) != FALSE); ++i)
            Sleep(20);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        if (held)
            CloseClipboard();
        DestroyWindow(window);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 5000));
    TestSupport::ModalDriver driver;
    std::wstring shown;
    // Any window class: the application message box may be a themed window of its own.
    auto press = [&](const TestSupport::SeenWindow& w) {
        shown += w.AllText();
        TestSupport::ModalDriver::Press(IDOK)(w);
    };
    driver.Expect(L"", press).Expect(L"", press);
    EXPECT_TRUE(FAILED(m_doc->CopyReportToClipboard()));
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_TRUE(driver.WaitAllHandled(5000));
    EXPECT_NE(std::wstring::npos, shown.find(L"Opening clipboard"));

    EXPECT_EQ(S_OK, m_doc->CopyReportToClipboard());
    EXPECT_EQ(CString(Widen(ReportBytes()).c_str()), ClipboardTest::ClipboardText());
}

// The host's Tools > Save report...: the report of the shown results, made through the reports document
// without its windows, saved to the file the user types into the save dialog.
TEST_F(ReportsDocFixture, TheHostsSaveReportCommandSavesTheReportOfTheShownResults)
{
    TESTTREE::CTempTree out(L"reportsdoc-host");
    const std::wstring target = out.Root() + L"\\From the host.txt";
    out.Write(L"canary.txt", "canary");
    TestSupport::ModalDriver driver;
    driver.ExpectDialog([&](const TestSupport::SeenWindow& w) {
        HWND edit = nullptr;
        EnumChildWindows(
            w.hwnd,
            [](HWND child, LPARAM found) -> BOOL {
                wchar_t name[32] = {};
                GetClassNameW(child, name, 32);
                if (_wcsicmp(name, L"Edit") != 0 || !IsWindowVisible(child))
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&edit));
        if (edit)
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
        TestSupport::ModalDriver::Press(IDOK)(w);
    });
    HOST::CRunningTasks tasks;
    HOST::CNotificationDoc notices;
    HOST::RunSaveReportCommand(nullptr, m_config, m_host, m_session.get(), &tasks, &notices);
    EXPECT_TRUE(driver.WaitAllHandled(10000));
    std::string saved = ReadAll(target);
    EXPECT_EQ(0u, saved.find("\xEF\xBB\xBF")) << saved.substr(0, 40);
    EXPECT_NE(std::string::npos, saved.find("Tom & Jerry's.txt")) << saved.substr(0, 200);
    EXPECT_EQ("canary", ReadAll(out.Root() + L"\\canary.txt"));
    // The run was a running task while it ran and left a notice when it ended.
    EXPECT_EQ(0, tasks.GetCount());
    ASSERT_EQ(1, notices.GetCount());
    boost::shared_ptr<INotificationItem> notice;
    notices.GetItem(&notice, 0);
    ASSERT_TRUE(notice);
    EXPECT_EQ(0, notice->GetColumnText1().Find(L"Report \"")) << CStringA(notice->GetColumnText1()).GetString();
    EXPECT_EQ(CString(L"Finished"), notice->GetColumnText2());
}
