// The log: timestamped lines with the writing thread's id, whole lines from many threads at once.
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <thread>
#include <vector>
#include "Settler.h"
#include "SettlerTestUtil.h"

using namespace SettlerTest;

namespace {
// A failure is noted with EXPECT because ASSERT can only be used in functions that return void.
// The manager pointer held here is released on return, so the tests go on with the writer alone.
boost::shared_ptr<INTERNAL_IFC::ILogWriter> WriterIn(const std::wstring& folder)
{
    boost::shared_ptr<INTERNAL_IFC::ILogMgr> logMgr;
    EXPECT_EQ(S_OK, SETTLER::CreateLogMgr(folder, logMgr));
    return logMgr->GetLog();
}

// "2026-12-27 13:45:01.123 [1234] text"
const std::wregex kLine(L"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[(\\d+)\\] (.*)$");
} // namespace

TEST(LogWriter, WritesTimestampedLinesWithTheThreadId)
{
    std::wstring folder = MakeTempFolder(L"log");
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = WriterIn(folder);
    // Making a writer must not create the file; the first line does.
    EXPECT_FALSE(FileExists(folder + L"\\Vantrel.log"));
    writer->WriteLine(L"first \x00e9 line");
    writer->WriteLine(L"second");
    // The writer is still alive here, so each line has to be in the file, and the file open to
    // readers, as soon as WriteLine returns.
    std::vector<std::wstring> lines = ReadLines(folder + L"\\Vantrel.log");
    ASSERT_EQ(2u, lines.size());
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, kLine)) << lines[0];
    EXPECT_EQ(std::to_wstring(GetCurrentThreadId()), match[1].str());
    EXPECT_EQ(L"first \x00e9 line", match[2].str());
}

TEST(LogWriter, AnErrorCarriesItsCodeLastErrorAndLine)
{
    std::wstring folder = MakeTempFolder(L"logerr");
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = WriterIn(folder);
    writer->WriteError(CCP_Exception(static_cast<HRESULT>(0x80070005), L"Opening", 5, false, 77), L"ERROR: Opening failed");
    CCP_Exception plain(E_FAIL, L"x", 0, false, -1);
    // Without details the prefix shrinks to "Error: " and the code E_FAIL is left out.
    plain.m_logDetails = false;
    writer->WriteError(plain, L"plain");
    std::vector<std::wstring> lines = ReadLines(folder + L"\\Vantrel.log");
    ASSERT_EQ(2u, lines.size());
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, kLine));
    EXPECT_EQ(L"Error 0x80070005 (last error 5) line 77: ERROR: Opening failed", match[2].str());
    ASSERT_TRUE(std::regex_match(lines[1], match, kLine));
    EXPECT_EQ(L"Error: plain", match[2].str());
}

TEST(LogWriter, LinesFromManyThreadsStayWhole)
{
    std::wstring folder = MakeTempFolder(L"logmt");
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = WriterIn(folder);
    // 8 threads with 200 lines each make 1600 lines. Thread and line number make each text unique,
    // and the 50 trailing characters make a line long enough for mixed writes to show.
    const int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    // The thread number is captured by value, because the loop changes it while the workers run.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                writer->WriteLine(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i) +
                                  std::wstring(50, L'x'));
        });
    for (std::thread& worker : workers)
        worker.join();
    std::vector<std::wstring> lines = ReadLines(folder + L"\\Vantrel.log");
    ASSERT_EQ(static_cast<size_t>(threads * perThread), lines.size());
    std::set<std::wstring> seen;
    std::set<std::wstring> threadIds;
    for (const std::wstring& line : lines) {
        std::wsmatch match;
        ASSERT_TRUE(std::regex_match(line, match, kLine)) << line;
        seen.insert(match[2].str());
        threadIds.insert(match[1].str());
    }
    // 1600 different texts in 1600 lines mean that none was lost, doubled or merged with another.
    EXPECT_EQ(static_cast<size_t>(threads * perThread), seen.size());
    // The id in a line must be that of the thread that called WriteLine, which gives one id for
    // each worker.
    EXPECT_EQ(static_cast<size_t>(threads), threadIds.size());
}

TEST(LogWriter, TheGlobalLogGoesToTheProfilesLogFolder)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    auto logMgr = boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG));
    ASSERT_TRUE(logMgr);
    EXPECT_EQ(logMgr->GetLog(), logMgr->GetLog());
    logMgr->GetLog()->WriteLine(L"global log check");
    bool found = false;
    // Other tests write to this log too, so the line is searched for and not expected at a fixed
    // place. The leading "] " ties the match to the start of the message.
    for (const std::wstring& line : ReadLines(ProfileFolder() + L"\\Logs\\Vantrel.log"))
        found = found || line.find(L"] global log check") != std::wstring::npos;
    EXPECT_TRUE(found);
}

// A log that cannot be opened is tried again at the next line; the lines written meanwhile are not lost.
TEST(LogWriter, ALogThatCouldNotBeOpenedIsTriedAgain)
{
    std::wstring folder = MakeTempFolder(L"logretry");
    std::wstring path = folder + L"\\Vantrel.log";
    // A folder in the file's place: the log cannot be opened.
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = WriterIn(folder);
    // The open fails here, and the call has no result to tell the caller, so the writer has to
    // keep the line itself.
    writer->WriteLine(L"while blocked");
    ASSERT_TRUE(RemoveDirectoryW(path.c_str()));
    writer->WriteLine(L"after");
    std::vector<std::wstring> lines = ReadLines(path);
    // The held line comes first, so the order of the calls is kept.
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"while blocked"));
    EXPECT_NE(std::wstring::npos, lines[1].find(L"after"));
}
