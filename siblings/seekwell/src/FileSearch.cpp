/*
 * Searches folders for files by name and, when there is an expression, by contents, looking inside
 * zip archives if asked. Prepare has to succeed before Run, which blocks until the search is over.
 * Run's own thread walks the folders and pushes batches of files into a bounded queue, while
 * reader threads pop them, match them and hand hits to the result sink one at a time. Counters and
 * the cancel flag are atomic; the queue, the reader bookkeeping, the error texts and the delivery
 * of results each have their own lock. Cancelling still drains the queue, so that neither side is
 * left waiting for the other.
 */
#include "FileSearch.h"
#include "PdfText.h"
#include "ZipArchive.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

namespace SEEKWELL {

// Windows allows no | in a file name, so the place where the archive's path ends stays clear in a
// joined path.
const wchar_t kArchiveSeparator[] = L"|";

namespace {
// In milliseconds, as GetTickCount counts.
const DWORD kProgressInterval = 100;

std::wstring SystemMessage(DWORD code)
{
    wchar_t* message = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, hence the cast; LocalFree must release it. IGNORE_INSERTS is needed
    // because no arguments are passed for placeholders in the message.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring m;
    if (message) {
        m = message;
        LocalFree(message);
    } else {
        m = L"error " + std::to_wstring(code);
    }
    // System messages end in a line break, which would split the error line that AddError builds.
    while (!m.empty() && (m.back() == L'\n' || m.back() == L'\r' || m.back() == L' '))
        m.pop_back();
    return m;
}
} // namespace

namespace {
// TREEWALK::IsZipName of a name as the listing gives it, without making a string of it for every file.
bool IsZipFileName(const wchar_t* name, size_t length)
{
    // A file named just ".zip" does not count. The comparison runs to the terminating zero, so
    // length must be the full length of name.
    return length > 4 && _wcsicmp(name + length - 4, L".zip") == 0;
}
} // namespace

// An entry docs\b.txt in C:\a.zip reads C:\a.zip|docs\b.txt.
std::wstring FoundItem::DisplayPath() const
{
    return entry.empty() ? path : path + kArchiveSeparator + entry;
}

// The walker hands files to the workers in batches, through Windows' own slim lock and condition variable:
// they wait in the process, where the C runtime's condition variables ask the system for every wait and wake,
// which under Wine costs a server round trip per file.
struct CFileSearch::Queue {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE notEmpty = CONDITION_VARIABLE_INIT, notFull = CONDITION_VARIABLE_INIT;
    std::deque<std::vector<FoundItem>> batches;
    bool closed = false;
    // Batches waiting, readable without the lock.
    std::atomic<size_t> waiting{0};
    // Together with kBatch this bounds what waits to 256 * 32 = 8192 files, so a fast walk cannot
    // fill the memory while reading lags behind.
    static const size_t kLimit = 256;      // batches waiting
    static const size_t kBatch = 32;       // files a batch

    void Push(std::vector<FoundItem>&& batch, const std::atomic<bool>& cancel)
    {
        AcquireSRWLockExclusive(&lock);
        // Sleeps at most 50 ms at a time because setting the cancel flag wakes nobody. After a
        // cancel the batch goes in even above the limit, so the walker gets out at once.
        while (batches.size() >= kLimit && !cancel.load())
            SleepConditionVariableSRW(&notFull, &lock, 50, 0);
        batches.push_back(std::move(batch));
        // Written under the lock but read without it in ChooseReaders, where a slightly old number
        // does no harm; relaxed order is therefore enough.
        waiting.store(batches.size(), std::memory_order_relaxed);
        ReleaseSRWLockExclusive(&lock);
        WakeConditionVariable(&notEmpty);
    }
    // Waits for a batch and gives false only when the queue is closed and also empty, so batches
    // pushed before Close are still handed out. The loop tests again after each wake, since
    // another reader may have taken the batch or the wake may be spurious.
    bool Pop(std::vector<FoundItem>& batch)
    {
        AcquireSRWLockExclusive(&lock);
        while (batches.empty() && !closed)
            SleepConditionVariableSRW(&notEmpty, &lock, INFINITE, 0);
        bool got = !batches.empty();
        if (got) {
            batch = std::move(batches.front());
            batches.pop_front();
            waiting.store(batches.size(), std::memory_order_relaxed);
        }
        ReleaseSRWLockExclusive(&lock);
        if (got)
            WakeConditionVariable(&notFull);
        return got;
    }
    void Close()
    {
        AcquireSRWLockExclusive(&lock);
        closed = true;
        ReleaseSRWLockExclusive(&lock);
        // Wakes all, not one: each sleeping reader has to see the flag and end, or Run would wait
        // for it forever.
        WakeAllConditionVariable(&notEmpty);
    }
};

// The readers of one run. Left to choose, a run starts with one and, every window while files wait for a reader,
// adds one as long as the last one added raised the rate of files read by a tenth; a reader that lowered it
// goes again. Concurrent opens overlap on a quiet machine and contend on a loaded one, so the count comes from
// what the run itself measures.
struct CFileSearch::Readers {
    // Guards the plain fields below. The two atomics are changed by readers without it, after each
    // batch.
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    std::vector<std::thread> threads;
    unsigned running = 0;
    unsigned limit = 1;
    bool choosing = false;
    std::atomic<uint64_t> filesRead{0};
    // Requests for a reader to end, not tied to a certain thread: whichever reader finishes a
    // batch next takes one.
    std::atomic<unsigned> leaving{0};
    DWORD windowStart = 0;
    uint64_t windowFiles = 0;
    double lastRate = 0;
    bool added = false;
    static const DWORD kWindow = 100;
};

CFileSearch::CFileSearch() = default;
CFileSearch::~CFileSearch() = default;

bool CFileSearch::Prepare(const SearchOptions& options, std::wstring& error)
{
    m_options = options;
    m_locations.Parse(options.locations);
    m_locations.subfolders = options.subfolders;
    m_patterns.Parse(options.names);
    if (m_locations.folders.empty()) {
        error = L"No folder to look in is given.";
        return false;
    }
    m_expression = CSearchExpression::Compile(options.text, options.type, options.ignoreCase, error);
    // No expression and no error text is a success: the run then goes by names alone. No
    // expression with an error text means that the search text could not be compiled.
    return m_expression || error.empty();
}

// Fails without reading anything if the file is larger than limit. On success data holds exactly
// the bytes read, which can be fewer than the size first reported if the file shrank meanwhile.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& data, uint64_t limit)
{
    HANDLE h = CreateFileW(ToLongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) && uint64_t(size.QuadPart) <= limit;
    if (ok) {
        data.resize(size_t(size.QuadPart));
        size_t done = 0;
        while (ok && done < data.size()) {
            // ReadFile takes a 32-bit count, so a large file is read in pieces of at most 1 GiB.
            DWORD want = DWORD(std::min<size_t>(data.size() - done, 1u << 30)), got = 0;
            ok = ReadFile(h, data.data() + done, want, &got, nullptr) != 0;
            if (got == 0)
                break;
            done += got;
        }
        data.resize(done);
    }
    CloseHandle(h);
    return ok;
}

namespace {
// Reads a file whose size the folder listing gave: one read of a byte more than expected, so that the size
// needs no call of its own; a file that changed meanwhile is read the general way.
bool ReadListedFile(const std::wstring& path, uint64_t listedSize, std::vector<uint8_t>& data, uint64_t limit)
{
    if (listedSize >= (64u << 20))
        return ReadWholeFile(path, data, limit);
    HANDLE h = CreateFileW(ToLongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // The spare byte shows growth: for a listed size of 100 the buffer holds 101, and getting 101
    // means there is more to read. Getting 100 or fewer means that the end was reached, and the
    // data is complete as it is.
    data.resize(size_t(listedSize) + 1);
    DWORD got = 0;
    bool ok = ReadFile(h, data.data(), DWORD(data.size()), &got, nullptr) != 0;
    CloseHandle(h);
    if (ok && got <= listedSize) {
        data.resize(got);
        return true;
    }
    return ok && ReadWholeFile(path, data, limit);
}
} // namespace

// Takes the reason from the thread's last error, so it has to be called before any other system
// call can change it.
void CFileSearch::AddError(const std::wstring& what, const std::wstring& path)
{
    AddError(what, path, SystemMessage(GetLastError()));
}

void CFileSearch::AddError(const std::wstring& what, const std::wstring& path, const std::wstring& reason)
{
    // Each error is counted, but texts are kept only up to kMaxErrorTexts; the count can therefore
    // exceed the size of the list.
    m_counts.errors.fetch_add(1);
    std::lock_guard<std::mutex> hold(m_errorLock);
    if (m_errors.size() >= kMaxErrorTexts)
        return;
    m_errors.push_back(what + L" " + path + (reason.empty() ? L"" : L": " + reason));
}

std::vector<std::wstring> CFileSearch::Errors() const
{
    // The list is copied under the lock, as readers may be adding to it while the caller asks.
    std::lock_guard<std::mutex> hold(m_errorLock);
    return m_errors;
}

// The lock is held during the callback, so results arrive one at a time although several readers
// find them. The sink must not cause another Deliver on its own thread: a slim lock cannot be
// taken twice. A slow sink holds up the other readers as well.
void CFileSearch::Deliver(const FoundItem& item)
{
    m_counts.found.fetch_add(1);
    AcquireSRWLockExclusive(&m_deliverLock);
    if (m_onResult)
        m_onResult(item);
    ReleaseSRWLockExclusive(&m_deliverLock);
}

// Tries the cheapest way first: no reading at all, then PDF text, then one read of a small file,
// then a stream of blocks. The buffer belongs to the calling reader and is used again for its next
// file, which saves an allocation each time.
void CFileSearch::SearchFile(const FoundItem& item, std::vector<uint8_t>& buffer)
{
    m_counts.files.fetch_add(1, std::memory_order_relaxed);
    if (SettledUnread(item))
        return;
    ByteMatch pdf;
    // A PDF for which MatchPdfFile gives false is not given up; it goes on below and its raw bytes
    // are searched.
    if (IsPdfName(item.path) && MatchPdfFile(*m_expression, item.path, pdf, &m_cancel)) {
        MatchContents(item, pdf);
        return;
    }
    // A small file is read whole in one call; a larger one (or one that grew) a block at a time.
    if (item.size < m_block && ReadListedFile(item.path, item.size, buffer, m_block)) {
        m_counts.bytes.fetch_add(buffer.size(), std::memory_order_relaxed);
        MatchContents(item, m_expression->MatchBytes(buffer.data(), buffer.size(), &m_cancel));
        return;
    }
    HANDLE h =
        CreateFileW(ToLongPath(item.path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        AddError(L"Cannot read", item.path);
        return;
    }
    DWORD failure = 0;
    ByteMatch match;
    bool ok = m_expression->MatchStream(
        [&](uint8_t* into, size_t size, size_t& got) {
            DWORD n = 0;
            if (!ReadFile(h, into, DWORD(std::min<size_t>(size, 1u << 30)), &n, nullptr)) {
                // Kept at once, since CloseHandle runs before the error is reported and could
                // change the last error.
                failure = GetLastError();
                return false;
            }
            // At the end of the file ReadFile succeeds with 0 bytes, so the end reaches
            // MatchStream as got = 0 and not as a failure.
            got = n;
            m_counts.bytes.fetch_add(n, std::memory_order_relaxed);
            return true;
        },
        match, &m_cancel, m_block);
    CloseHandle(h);
    if (!ok) {
        AddError(L"Cannot read", item.path, SystemMessage(failure));
        return;
    }
    MatchContents(item, match);
}

// Without an expression the name was the whole test, so the item is delivered unopened. True tells
// the caller that it is done; after false m_expression is known to be set, which the code
// following each call relies on.
bool CFileSearch::SettledUnread(const FoundItem& item)
{
    if (!m_expression) {
        Deliver(item);
        return true;
    }
    return false;
}

// The common end of all ways of reading. Binary contents are only counted, even if something
// matched, and a match that comes in after a cancel is dropped.
void CFileSearch::MatchContents(const FoundItem& item, const ByteMatch& match)
{
    if (match.binary) {
        m_counts.skipped.fetch_add(1);
        m_counts.binary.fetch_add(1);
        return;
    }
    if (match.matched && !m_cancel.load()) {
        // The item belongs to the reader's batch and is const, so the hit details go into a copy.
        FoundItem hit = item;
        hit.hits = match.hits;
        hit.codePage = match.codePage;
        Deliver(hit);
    }
}

// Treats each entry as a file of its own, on the calling reader's thread. An entry that cannot be
// read is reported and the next one is tried; only a failure to open the archive ends the whole of
// it.
void CFileSearch::SearchArchive(const FoundItem& archive)
{
    TREEWALK::CZipArchive zip;
    if (!zip.Open(archive.path)) {
        // Saved before the second open below, which would overwrite it.
        DWORD code = GetLastError();
        // minizip says no more than that it failed: a file that opens is no readable archive.
        HANDLE h =
            CreateFileW(ToLongPath(archive.path).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            AddError(L"Cannot open the archive", archive.path, L"it is damaged or not a zip archive");
        } else {
            AddError(L"Cannot open the archive", archive.path, SystemMessage(code ? code : GetLastError()));
        }
        return;
    }
    if (m_archiveBudget)
        zip.SetBudget(m_archiveBudget);
    const std::vector<TREEWALK::ZipEntry>& entries = zip.Entries();
    for (size_t i = 0; i < entries.size() && !m_cancel.load(); ++i) {
        const TREEWALK::ZipEntry& e = entries[i];
        if (e.folder)
            continue;
        // Name patterns apply to the last part only: docs\a.txt is tested as a.txt.
        size_t slash = e.name.find_last_of(L'\\');
        if (!m_patterns.Matches(slash == std::wstring::npos ? e.name : e.name.substr(slash + 1)))
            continue;
        m_counts.files.fetch_add(1, std::memory_order_relaxed);
        // Starting from the archive's item keeps its path, which with the entry name makes up the
        // display path; size, date and attributes become those of the entry.
        FoundItem item = archive;
        item.entry = e.name;
        item.entryPlace = e.place;
        item.size = e.size;
        item.modified = e.modified;
        item.attributes = FILE_ATTRIBUTE_READONLY;
        if (SettledUnread(item))
            continue;
        ByteMatch match;
        bool ok = zip.Begin(i) && m_expression->MatchStream(
                                      [&](uint8_t* into, size_t size, size_t& got) {
                                          int n = zip.ReadSome(into, size);
                                          if (n < 0)
                                              return false;
                                          got = size_t(n);
                                          m_counts.bytes.fetch_add(got, std::memory_order_relaxed);
                                          return true;
                                      },
                                      match, &m_cancel, m_block);
        // An entry left part way (binary, cancelled) needs no CRC check; a read to its end does.
        bool whole = ok && !match.binary && !m_cancel.load();
        // End stands first so that it runs for each entry, also after a failed or broken-off read.
        // With the operands swapped it would be left out whenever whole is false.
        if (!zip.End() && whole)
            ok = false;
        if (!ok) {
            AddError(L"Cannot read", archive.path + kArchiveSeparator + e.name,
                     TREEWALK::ZipRefusalText(zip.Refusal()));
            continue;
        }
        MatchContents(item, match);
    }
}

void CFileSearch::StartReader(Queue& queue, Readers& readers)
{
    // Under readers.lock.
    ++readers.running;
    m_readersUsed = std::max(m_readersUsed, readers.running);
    // The thread works on the queue and readers that live in Run's frame; Run must not return
    // before it has joined each of them.
    readers.threads.emplace_back([&, this] {
        Work(queue, readers);
        AcquireSRWLockExclusive(&readers.lock);
        --readers.running;
        ReleaseSRWLockExclusive(&readers.lock);
        WakeAllConditionVariable(&readers.changed);
    });
}

// Called by a reader after each batch; if another reader holds the lock it simply goes on reading.
// Say a window gives 2.0 files a millisecond and a reader is added. 2.3 in the next is over 2.2,
// so another may follow. If that one brings 2.1, below 2.53, the choice ends; it stays, as 2.1 is
// not below 2.07. At 2.0 one reader would leave.
void CFileSearch::ChooseReaders(Queue& queue, Readers& readers)
{
    if (!TryAcquireSRWLockExclusive(&readers.lock))
        return;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to zero.
    if (readers.choosing && now - readers.windowStart >= Readers::kWindow) {
        const uint64_t files = readers.filesRead.load();
        const double rate = double(files - readers.windowFiles) / double(now - readers.windowStart);
        if (readers.added && rate < readers.lastRate * 1.1) {
            // The last reader did not pay: the count stays, one fewer when it lowered the rate.
            readers.choosing = false;
            if (rate < readers.lastRate * 0.9 && readers.running > 1)
                readers.leaving.fetch_add(1);
        } else if (readers.running < readers.limit && queue.waiting.load(std::memory_order_relaxed) > 1) {
            StartReader(queue, readers);
            readers.added = true;
        } else {
            readers.added = false;
        }
        readers.lastRate = rate;
        readers.windowStart = now;
        readers.windowFiles = files;
    }
    ReleaseSRWLockExclusive(&readers.lock);
}

// The body of a reader thread. It ends when the queue is closed and empty, or after a batch when
// it takes a request to leave, so no batch is dropped half done.
void CFileSearch::Work(Queue& queue, Readers& readers)
{
    std::vector<uint8_t> buffer;
    std::vector<FoundItem> batch;
    while (queue.Pop(batch)) {
        for (const FoundItem& item : batch) {
            if (m_cancel.load())
                break;  // drain without work so the walker never blocks
            const size_t slash = item.path.find_last_of(L'\\');
            const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
            const wchar_t* name = item.path.c_str() + start;
            const bool zip = m_options.archives && IsZipFileName(name, item.path.size() - start);
            // An archive can count twice: as a file if its own name fits, and then for its
            // entries. Its entries are searched even if its own name does not fit.
            if (m_patterns.Matches(name))
                SearchFile(item, buffer);
            if (zip)
                SearchArchive(item);
        }
        readers.filesRead.fetch_add(batch.size());
        unsigned leaving = readers.leaving.load();
        // Takes one request without a lock. A failed exchange loads the current number into
        // leaving, so the loop ends either at 0, with nothing to take, or with leaving still above
        // 0 after a successful exchange. Two readers can never take the same request.
        while (leaving > 0 && !readers.leaving.compare_exchange_weak(leaving, leaving - 1)) {
        }
        if (leaving > 0)
            return;
        ChooseReaders(queue, readers);
    }
}

// Lists one folder completely, then goes down into its subfolders. The search handle is closed
// before that, so only one is open however deep the tree is. An excluded folder takes everything
// below it along.
void CFileSearch::Walk(const std::wstring& folder, Queue& queue, const ProgressSink& onProgress, DWORD& lastTick)
{
    if (m_cancel.load() || m_locations.IsExcluded(folder))
        return;
    m_counts.folders.fetch_add(1, std::memory_order_relaxed);
    DWORD now = GetTickCount();
    // lastTick is shared through the whole recursion, so the interval holds across folders and not
    // for each one separately.
    if (onProgress && now - lastTick >= kProgressInterval) {
        lastTick = now;
        onProgress(m_counts, folder);
    }
    std::wstring base = folder;
    if (base.back() != L'\\')
        base += L'\\';
    WIN32_FIND_DATAW data;
    // The basic level leaves out the short 8.3 names, which are not used here, and the large fetch
    // gets more entries with each request.
    HANDLE find = FindFirstFileExW(ToLongPath(base + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        AddError(L"Cannot list the folder", folder);
        return;
    }
    std::vector<std::wstring> subfolders;
    std::vector<FoundItem> batch;
    do {
        const wchar_t* name = data.cFileName;
        // Skips only "." and "..", which would lead the walk in circles; a name like .git goes on.
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Links to folders are not followed: they can loop.
            if (m_locations.subfolders && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subfolders.push_back(base + name);
            continue;
        }
        const bool zip = m_options.archives && IsZipFileName(name, wcslen(name));
        // A file that does not fit is counted here because no reader will see it; one that fits is
        // counted in SearchFile. An archive is passed on whatever its name, since its entries may
        // fit.
        if (!zip && !m_patterns.Matches(name)) {
            m_counts.files.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        FoundItem item;
        item.path = base + name;
        item.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        item.modified = data.ftLastWriteTime;
        item.attributes = data.dwFileAttributes;
        batch.push_back(std::move(item));
        if (batch.size() >= Queue::kBatch) {
            queue.Push(std::move(batch), m_cancel);
            // A vector that was moved from has no promised contents; clearing it gives a known
            // empty start.
            batch.clear();
        }
    } while (!m_cancel.load() && FindNextFileW(find, &data));
    FindClose(find);
    // The rest goes out before the subfolders are entered, so a few files do not wait until a
    // large tree below has been walked.
    if (!batch.empty())
        queue.Push(std::move(batch), m_cancel);
    for (const std::wstring& sub : subfolders)
        Walk(sub, queue, onProgress, lastTick);
}

// The sinks are called while this runs: progress on the calling thread, results on the readers'
// threads.
void CFileSearch::Run(const ResultSink& onResult, const ProgressSink& onProgress)
{
    m_onResult = onResult;
    Queue queue;
    Readers readers;
    m_readersUsed = 0;
    // A contents search waits on opening files; whether more readers overlap their opens or contend depends on
    // the machine's load, so, left open, the count is chosen as the search runs (a names search needs one).
    readers.choosing = m_options.threads == 0 && m_expression;
    // The number of processors can be reported as 0 when it is unknown, so at least one reader is
    // allowed.
    readers.limit = m_options.threads ? m_options.threads
                                      : std::max(1u, std::min(kMaxReaders, std::thread::hardware_concurrency()));
    readers.windowStart = GetTickCount();
    // StartReader expects the lock, and a reader already running could otherwise change the same
    // fields from ChooseReaders.
    AcquireSRWLockExclusive(&readers.lock);
    for (unsigned i = 0; i < (m_options.threads ? m_options.threads : 1); ++i)
        StartReader(queue, readers);
    ReleaseSRWLockExclusive(&readers.lock);
    // Set back by one interval so that the first folder is reported at once.
    DWORD lastTick = GetTickCount() - kProgressInterval;
    for (const std::wstring& folder : m_locations.folders) {
        DWORD attributes = GetFileAttributesW(ToLongPath(folder).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The path exists but is a file, so no call has failed and the last error would not
            // fit; this gives AddError a proper reason.
            if (attributes != INVALID_FILE_ATTRIBUTES)
                SetLastError(ERROR_DIRECTORY);
            AddError(L"Cannot search the folder", folder);
            continue;
        }
        Walk(folder, queue, onProgress, lastTick);
    }
    // Only after the last Walk, as readers end once the queue is closed and empty.
    queue.Close();
    // The caller keeps hearing of progress (and can cancel through it) while the workers finish.
    AcquireSRWLockExclusive(&readers.lock);
    while (readers.running > 0) {
        SleepConditionVariableSRW(&readers.changed, &readers.lock, kProgressInterval, 0);
        if (readers.running > 0 && onProgress) {
            // Released for the callback, because a reader needs this lock to sign off and would
            // otherwise wait for as long as the callback takes.
            ReleaseSRWLockExclusive(&readers.lock);
            onProgress(m_counts, std::wstring());
            AcquireSRWLockExclusive(&readers.lock);
        }
    }
    // No reader runs: none starts another.
    ReleaseSRWLockExclusive(&readers.lock);
    for (std::thread& t : readers.threads)
        t.join();
    // A last report, with all readers finished, gives the caller the final counts.
    if (onProgress)
        onProgress(m_counts, std::wstring());
    // Lets go of the sink and whatever it captured, rather than holding it until the next run.
    m_onResult = ResultSink();
}

} // namespace SEEKWELL
