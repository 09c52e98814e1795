// The configuration store under faults: a file that was not read whole is never replaced (it is read again
// before the first write and moved aside only if that fails), every damaged copy is kept, a newer format's
// file is left as it is, and a write that fails keeps the old file and tells the user once.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include <boost/make_shared.hpp>
#include "CCPException.h"
#include "ConfigStore.h"
#include "Settler.h"
#include "SettlerTestUtil.h"
#include "TextUtil.h"

using namespace SettlerTest;
using SETTLER_IMPL::CConfigStore;
using SETTLER_IMPL::FileFaults;

namespace {
// A whole file: a header with the format version, sections of typed values, and an end line that
// gives the number of values. kDamaged is the same text without the end line, as if writing had
// stopped early.
const char kStored[] = "VantrelConfig 1\n[Options]\nSize=i:5\nend 1\n";
const char kDamaged[] = "VantrelConfig 1\n[Options]\nSize=i:5\n";
const char kEarlierDamaged[] = "an earlier damaged file";

// Records what the store tells the user.
class CRecordingSink : public IDisplayErr
{
public:
    // Keeps the text so that tests can count the messages and search them, and checks that the
    // record is marked as a message.
    void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring&) override
    {
        texts.push_back(text);
        EXPECT_TRUE(record.m_isMessage);
    }
    bool IsInteractive() const override { return true; }
    std::vector<std::wstring> texts;
};

// Holds a file open without any sharing, as another program that locks it does.
class CFileLock
{
public:
    explicit CFileLock(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        EXPECT_NE(INVALID_HANDLE_VALUE, m_handle);
    }
    ~CFileLock() { Release(); }
    // Can be called more than once: the handle is reset after closing, so the destructor does
    // nothing after an early release.
    void Release()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Sorted so that results can be compared with a fixed list whatever order the file system
    // returns. Subfolders are left out.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads a file back through the store's own parser, so a file that was written but doesn't parse
// fails the test with the parser's reason.
CConfigStore::Sections ParseFile(const std::wstring& path)
{
    CConfigStore::Sections sections;
    std::wstring reason;
    EXPECT_TRUE(CConfigStore::Parse(ReadBytes(path), sections, reason)) << reason;
    return sections;
}

enum class LoadState { Readable, LockedAtStart, Denied, Short, TooBig, ByteOrderMark, NewerVersion, DamagedTwice };

// One row describes a state of the file at load and what must be true after a single change to the
// store. When fileUnchanged is set the test returns early, and sizeInFile is not looked at.
struct LoadCase {
    const char* name;
    LoadState state;
    int sizeAtStart;                  // Options/Size as read (3: the default)
    std::vector<std::wstring> files;  // the folder's files after one change
    bool fileUnchanged;               // the store's file keeps its first bytes
    int sizeInFile;                   // Options/Size in the file after the change (0: absent)
};

std::string FirstBytes(LoadState state)
{
    switch (state) {
    case LoadState::ByteOrderMark: return std::string("\xEF\xBB\xBF") + kStored;
    // Apart from the higher version, this holds a value type that version 1 does not have and an
    // empty section. Size must still be readable from it.
    case LoadState::NewerVersion: return "VantrelConfig 2\n[Options]\nSize=i:5\nShape=z:round\n[Later]\nend 2\n";
    case LoadState::DamagedTwice: return kDamaged;
    default: return kStored;
    }
}

class ConfigStoreLoads : public testing::TestWithParam<LoadCase> {};

TEST_P(ConfigStoreLoads, KeepEveryStoredValueOrACopyOfTheFile)
{
    const LoadCase& c = GetParam();
    std::wstring folder = MakeTempFolder(L"load");
    std::wstring path = folder + L"\\store.cfg";
    std::string first = FirstBytes(c.state);
    WriteBytes(path, first);
    // A damaged copy from an earlier run is already there, so the new one has to find another
    // name.
    if (c.state == LoadState::DamagedTwice)
        WriteBytes(path + L".bad", kEarlierDamaged);
    FileFaults faults;
    faults.path = path;
    faults.openError = c.state == LoadState::Denied ? ERROR_ACCESS_DENIED : 0;
    faults.shortRead = c.state == LoadState::Short;
    // The faults are set through a free function rather than on the store, so they must be in
    // place before Load and cleared again before the files are checked.
    SETTLER_IMPL::SetFileFaults(faults);
    auto lock = c.state == LoadState::LockedAtStart ? std::make_unique<CFileLock>(path) : nullptr;

    // The limit of 16 is filled by the header line alone, so the 41 bytes of kStored go over it.
    // The other states get 1 MiB.
    CConfigStore store(path, c.state == LoadState::TooBig ? 16 : 1 << 20);
    store.Load();
    EXPECT_EQ(c.sizeAtStart, store.GetInt(L"Options", L"Size", 3));
    // The other program lets go before the first change; denied and short reads go on failing.
    if (lock)
        lock->Release();
    // The first change is what makes the store settle an unread file. For LockedAtStart the second
    // read succeeds and Size=5 is merged in; for Denied, Short and TooBig it fails again, the file
    // is moved to .unread and the new one holds only Added.
    store.SetInt(L"Options", L"Added", 1);
    SETTLER_IMPL::SetFileFaults(FileFaults());

    EXPECT_EQ(c.files, FilesIn(folder));
    // A file of a newer format is not written at all, so there is no Added in it and the checks
    // below don't apply.
    if (c.fileUnchanged) {
        EXPECT_EQ(first, ReadBytes(path));
        EXPECT_TRUE(store.ReadOnly());
        return;
    }
    CConfigStore::Sections written = ParseFile(path);
    EXPECT_EQ(1, written[L"Options"].count(L"Added"));
    // Size must be in the file exactly when the row expects a number; a default that was merely
    // read must not be written out.
    EXPECT_EQ(c.sizeInFile != 0, written[L"Options"].count(L"Size") == 1);
    if (c.sizeInFile) {
        EXPECT_EQ(c.sizeInFile, written[L"Options"][L"Size"].number);
    }
    for (const std::wstring& name : c.files) {
        // The copy moved aside must hold the original bytes in full, since it is now the only
        // place where the user's values survive.
        if (name.find(L".unread") != std::wstring::npos) {
            EXPECT_EQ(first, ReadBytes(folder + L"\\" + name));
        }
    }
    // The older .bad file keeps its content and the new damaged file becomes .bad.2; overwriting
    // .bad would lose the first copy.
    if (c.state == LoadState::DamagedTwice) {
        EXPECT_EQ(kEarlierDamaged, ReadBytes(path + L".bad"));
        EXPECT_EQ(first, ReadBytes(path + L".bad.2"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ConfigStoreLoads,
    testing::Values(
        LoadCase{"Readable", LoadState::Readable, 5, {L"store.cfg"}, false, 5},
        LoadCase{"LockedAtStart", LoadState::LockedAtStart, 3, {L"store.cfg"}, false, 5},
        LoadCase{"Denied", LoadState::Denied, 3, {L"store.cfg", L"store.cfg.unread"}, false, 0},
        LoadCase{"Short", LoadState::Short, 3, {L"store.cfg", L"store.cfg.unread"}, false, 0},
        LoadCase{"TooBig", LoadState::TooBig, 3, {L"store.cfg", L"store.cfg.unread"}, false, 0},
        LoadCase{"ByteOrderMark", LoadState::ByteOrderMark, 5, {L"store.cfg"}, false, 5},
        LoadCase{"NewerVersion", LoadState::NewerVersion, 5, {L"store.cfg"}, true, 5},
        LoadCase{"DamagedTwice", LoadState::DamagedTwice, 3, {L"store.cfg", L"store.cfg.bad", L"store.cfg.bad.2"},
                 false, 0}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(ConfigStoreLoad, ValuesChangedWhileTheFileWasLockedWinOverItsOwn)
{
    std::wstring path = MakeTempFolder(L"merge") + L"\\store.cfg";
    WriteBytes(path, "VantrelConfig 1\n[Options]\nSize=i:5\nFont=x:0102\nKept=s:yes\nend 3\n");
    auto lock = std::make_unique<CFileLock>(path);
    CConfigStore store(path);
    store.Load();
    // A null list removes the value. The store hasn't seen Font yet, so it must remember the
    // removal itself, or reading the file later would bring Font back.
    store.SetBinary(L"Options", L"Font", boost::shared_ptr<CT_BYTELIST>());
    lock.reset();
    // With the lock gone, this change reads the file and merges: Size is 9 from the store and not
    // 5 from the file, Kept comes from the file, and Font stays removed.
    store.SetInt(L"Options", L"Size", 9);
    EXPECT_EQ(9, store.GetInt(L"Options", L"Size", 0));
    EXPECT_EQ(L"yes", store.GetString(L"Options", L"Kept", L""));
    EXPECT_FALSE(store.GetBinary(L"Options", L"Font"));
    CConfigStore::Sections written = ParseFile(path);
    EXPECT_EQ(9, written[L"Options"][L"Size"].number);
    EXPECT_EQ(L"yes", written[L"Options"][L"Kept"].text);
    EXPECT_EQ(0u, written[L"Options"].count(L"Font"));
}

enum class WriteFault { Full, ReadOnlyFolder, Locked };

// The error is the code LastWriteError must report. A locked target shows up as
// ERROR_ACCESS_DENIED, because the failure comes when the old file is to be replaced.
struct WriteCase {
    const char* name;
    WriteFault fault;
    DWORD error;
};

class ConfigStoreFailingWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(ConfigStoreFailingWrites, KeepTheOldFileAndTellTheUserOnce)
{
    const WriteCase& c = GetParam();
    std::wstring folder = MakeTempFolder(L"write");
    std::wstring path = folder + L"\\store.cfg";
    auto sink = boost::make_shared<CRecordingSink>();
    SETTLER::SetConfigFailureSink(sink);
    CConfigStore store(path);
    store.Load();
    // A first good write, made before any fault, gives the old file that must survive.
    store.SetInt(L"Options", L"Size", 5);
    std::string before = ReadBytes(path);

    // Declared outside the switch so that the lock outlives its case and still holds during the
    // failing writes.
    std::unique_ptr<CFileLock> lock;
    switch (c.fault) {
    case WriteFault::Full: {
        FileFaults faults;
        faults.path = path;
        faults.writeError = ERROR_DISK_FULL;
        SETTLER_IMPL::SetFileFaults(faults);
        break;
    }
    case WriteFault::ReadOnlyFolder: {
        // Wine's folders have no access lists: the denial a read-only folder gives is made here.
        FileFaults faults;
        faults.path = path;
        faults.createError = ERROR_ACCESS_DENIED;
        SETTLER_IMPL::SetFileFaults(faults);
        break;
    }
    case WriteFault::Locked:
        lock = std::make_unique<CFileLock>(path);
        break;
    }
    // The lock is held on purpose: the writes give up after a short retry, not after the two seconds that
    // wait out another program.
    const SETTLER_IMPL::WritePolicy saved = SETTLER_IMPL::GetWritePolicy();
    // Works on a copy and puts the saved policy back right after the two writes, since the policy
    // is shared by all stores in the process.
    SETTLER_IMPL::WritePolicy shortRetry = saved;
    shortRetry.replaceRetryMs = 50;
    SETTLER_IMPL::SetWritePolicy(shortRetry);
    // Two changes fail in a row, yet the sink must have just one message afterwards. Both values
    // stay in memory for the next write that succeeds.
    store.SetInt(L"Options", L"Size", 6);
    store.SetInt(L"Options", L"Other", 7);
    SETTLER_IMPL::SetWritePolicy(saved);

    // On disk: the old file whole, no temporary file left behind.
    if (lock)
        lock->Release();
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_EQ(std::vector<std::wstring>{L"store.cfg"}, FilesIn(folder));
    EXPECT_EQ(c.error, store.LastWriteError());
    // The user: told once, with the file's name.
    ASSERT_EQ(1u, sink->texts.size());
    EXPECT_NE(std::wstring::npos, sink->texts[0].find(path));

    // Once the fault is gone, the next change saves every value and a later failure is told again.
    SETTLER_IMPL::SetFileFaults(FileFaults());
    lock.reset();
    // Only Last is changed here, but 6 and 7 from the failed writes must reach the file with it.
    store.SetInt(L"Options", L"Last", 8);
    EXPECT_EQ(0u, store.LastWriteError());
    CConfigStore::Sections written = ParseFile(path);
    EXPECT_EQ(6, written[L"Options"][L"Size"].number);
    EXPECT_EQ(7, written[L"Options"][L"Other"].number);
    EXPECT_EQ(8, written[L"Options"][L"Last"].number);
    EXPECT_EQ(1u, sink->texts.size());
    // The sink is shared too, so it is taken away again lest later tests report into this one.
    SETTLER::SetConfigFailureSink(boost::shared_ptr<IDisplayErr>());
}

INSTANTIATE_TEST_SUITE_P(Faults, ConfigStoreFailingWrites,
                         testing::Values(WriteCase{"Full", WriteFault::Full, ERROR_DISK_FULL},
                                         WriteCase{"ReadOnlyFolder", WriteFault::ReadOnlyFolder, ERROR_ACCESS_DENIED},
                                         WriteCase{"Locked", WriteFault::Locked, ERROR_ACCESS_DENIED}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(ConfigStoreWrite, WritersSideBySideNeverShareATemporaryFile)
{
    std::wstring folder = MakeTempFolder(L"writers");
    std::wstring path = folder + L"\\store.cfg";
    // Four stores on the same path, each used by just one thread, so the only thing the threads
    // compete for is the file.
    std::vector<std::unique_ptr<CConfigStore>> stores;
    for (int i = 0; i < 4; ++i) {
        stores.push_back(std::make_unique<CConfigStore>(path));
        stores.back()->Load();
    }
    std::atomic<int> failures{0};
    std::atomic<DWORD> lastError{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            for (int n = 0; n < 40; ++n) {
                // Each store rewrites the whole file 40 times with its own key, w0 to w3. The
                // length grows from 2000 to 2039 characters, so successive writes differ.
                stores[i]->SetString(L"Writer", L"w" + std::to_wstring(i), std::wstring(2000 + n, L'a' + i));
                if (stores[i]->LastWriteError()) {
                    ++failures;
                    lastError = stores[i]->LastWriteError();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Failures are counted in atomics and checked after the join, with the last error code to
    // explain them.
    EXPECT_EQ(0, failures.load()) << "error " << lastError.load();
    EXPECT_EQ(std::vector<std::wstring>{L"store.cfg"}, FilesIn(folder));
    CConfigStore::Sections written = ParseFile(path);
    // The stores loaded before there was a file and don't merge each other's changes, so the last
    // writer's file stands with its one key. A second key or a parse error would mean that writes
    // got mixed.
    EXPECT_EQ(1u, written[L"Writer"].size());
}
} // namespace
