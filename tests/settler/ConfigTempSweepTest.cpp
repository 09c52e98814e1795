// A store that starts removes the temporary files its dead writers left beside its file, and nothing else.
#include <gtest/gtest.h>
#include "ConfigStore.h"
#include "Settler.h"
#include "SettlerTestUtil.h"
#include <tlhelp32.h>

using namespace SettlerTest;

namespace {
// A process that has ended can still be opened while somebody holds a handle to it, so a
// successful open is not enough and the exit code must still be STILL_ACTIVE. A process that
// cannot be opened counts as not running.
bool Runs(DWORD process)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    DWORD code = 0;
    bool runs = h && GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    if (h)
        CloseHandle(h);
    return runs;
}

// The id of a process that does not run, and of another one that does (no child is started: a console
// child would outlive the test under Wine).
DWORD NoProcess()
{
    // Windows process ids are multiples of four, so the search steps down by 4 from a range far
    // above the ids in normal use.
    for (DWORD id = 0xFFFFFFF0; id > 0xFFFF0000; id -= 4) {
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        // ERROR_INVALID_PARAMETER is how OpenProcess reports an id that no process has. Another
        // error, such as access denied, means that a process may exist there, so that id is passed
        // over.
        if (!h && GetLastError() == ERROR_INVALID_PARAMETER)
            return id;
        if (h)
            CloseHandle(h);
    }
    return 0;
}

DWORD OtherRunningProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize holds the size of the structure.
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    // Id 0 is the idle process, and the test's own id has a row of its own in the table. Runs also
    // drops processes that this one may not query.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId() && Runs(entry.th32ProcessID))
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}
} // namespace

TEST(ConfigTempSweep, OnlyDeadWritersTemporariesOfThisStoreGo)
{
    const DWORD dead = NoProcess(), running = OtherRunningProcess();
    ASSERT_NE(0u, dead);
    ASSERT_NE(0u, running);
    const std::wstring d = std::to_wstring(dead), self = std::to_wstring(GetCurrentProcessId());
    const std::wstring l = std::to_wstring(running);
    struct Name {
        std::wstring name;
        bool goes;
    };
    // The swept shape is the store's file name, a dead process id, two more numbers and ".tmp",
    // compared without regard to case. Each uncommented row that stays breaks that shape in one
    // place: a number missing or not numeric, an extra dot, a longer ending or another store's
    // name.
    const Name names[] = {
        {L"Vantrel.cfg." + d + L"-12-1.tmp", true},
        {L"VANTREL.CFG." + d + L"-7-300.tmp", true},
        {L"Vantrel.cfg." + l + L"-12-1.tmp", false},    // its writer still runs
        {L"Vantrel.cfg." + self + L"-12-1.tmp", false}, // a writer of this very process
        {L"Vantrel.cfg.tmp", false},
        {L"Vantrel.cfg." + d + L"-12.tmp", false},
        {L"Vantrel.cfg." + d + L"-12-1.tmp.keep", false},
        {L"Vantrel.cfg." + d + L"-1x-1.tmp", false},
        {L"Vantrel.cfg.." + d + L"-12-1.tmp", false},
        {L"Other.cfg." + d + L"-12-1.tmp", false},
    };
    struct Spelling {
        const wchar_t* tag;
        int form;
    };
    const Spelling spellings[] = {{L"plain", 0}, {L"slashes", 1}, {L"long", 2}, {L"relative", 3}, {L"case", 4}};
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    for (const Spelling& s : spellings) {
        std::wstring folder = MakeTempFolder(s.tag);
        std::wstring here = MakeTempFolder((std::wstring(s.tag) + L"-cwd").c_str());
        SetCurrentDirectoryW(here.c_str());
        for (const Name& n : names)
            WriteBytes(folder + L"\\" + n.name, "x");
        // Canaries in the current folder, named as dead writers' files: only the store's own folder is swept.
        WriteBytes(here + L"\\Vantrel.cfg." + d + L"-12-1.tmp", "canary");
        std::wstring path = folder + L"\\Vantrel.cfg";
        if (s.form == 1)
            for (wchar_t& c : path)
                if (c == L'\\')
                    c = L'/';
        if (s.form == 2)
            path = L"\\\\?\\" + path;
        // The current folder becomes the parent, so the path is just the folder's own name
        // followed by the file name.
        if (s.form == 3) {
            SetCurrentDirectoryW((folder + L"\\..").c_str());
            path = folder.substr(folder.find_last_of(L'\\') + 1) + L"\\Vantrel.cfg";
        }
        if (s.form == 4)
            CharUpperBuffW(&path[0], DWORD(path.size()));
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
        // Creating the store must do the sweep by itself, as nothing else is called on it before
        // the files are checked.
        ASSERT_EQ(S_OK, SETTLER::CreateConfigDataMgr(path, config));
        for (const Name& n : names)
            EXPECT_EQ(!n.goes, FileExists(folder + L"\\" + n.name))
                << s.tag << " " << std::string(n.name.begin(), n.name.end());
        EXPECT_TRUE(FileExists(here + L"\\Vantrel.cfg." + d + L"-12-1.tmp")) << s.tag;
        SetCurrentDirectoryW(before);
    }
}
