#pragma once
// One search run over folders: walks the locations, matches names, reads and matches contents on worker
// threads and hands each result to the caller as soon as it is found. Can be cancelled from any thread.
#include "LocationSpec.h"
#include "NamePatterns.h"
#include "SearchExpression.h"
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SEEKWELL {

// The separator between an archive's path and the path of an entry inside it in the printed form.
extern const wchar_t kArchiveSeparator[];

struct SearchOptions {
    std::wstring locations;       // "C:\a;D:\b"
    bool subfolders = true;
    std::wstring names;           // "*.txt;*.md;!*.bak"; empty for every file
    std::wstring text;            // contents text; empty for a name search
    int type = 0;                 // ExpressionType
    bool ignoreCase = false;
    bool archives = true;         // look inside .zip files
    unsigned threads = 0;         // readers beside the walker; 0 to choose as the search runs (see Run)
};

struct FoundItem {
    std::wstring path;            // the file, or the archive that holds the entry (plain form)
    std::wstring entry;           // the entry's path inside the archive; empty for a file
    uint64_t entryPlace = 0;      // the entry's place in the archive's directory (which entry it is)
    uint64_t size = 0;
    FILETIME modified = {};
    DWORD attributes = 0;
    size_t hits = 0;              // content hits; 0 for a name search
    int codePage = -1;            // how the contents were read; -1 when they were not
    // path, or path, the separator and entry.
    std::wstring DisplayPath() const;
};

struct SearchCounts {
    std::atomic<uint64_t> folders{0};  // folders searched
    std::atomic<uint64_t> files{0};    // files looked at (name or contents)
    std::atomic<uint64_t> skipped{0};  // not searched for contents (binary)
    std::atomic<uint64_t> binary{0};   // of those, the files whose contents are not text
    std::atomic<uint64_t> errors{0};   // folders or files that could not be read
    std::atomic<uint64_t> found{0};
    std::atomic<uint64_t> bytes{0};    // bytes searched for contents
};

class CFileSearch
{
public:
    using ResultSink = std::function<void(const FoundItem&)>;
    using ProgressSink = std::function<void(const SearchCounts&, const std::wstring& folder)>;

    CFileSearch();
    ~CFileSearch();
    // Reads the options; false with a readable message when they cannot be searched.
    bool Prepare(const SearchOptions& options, std::wstring& error);
    // Searches until done or cancelled; results come on worker threads, one at a time.
    void Run(const ResultSink& onResult, const ProgressSink& onProgress = ProgressSink());
    void Cancel() { m_cancel.store(true); }
    bool IsCancelled() const { return m_cancel.load(); }
    const SearchCounts& Counts() const { return m_counts; }
    // Readable texts of what could not be read (the first kMaxErrorTexts): what, the path, ": " and why.
    std::vector<std::wstring> Errors() const;
    static constexpr size_t kMaxErrorTexts = 1000;
    // Tests: the block contents are read in, and the total one archive may inflate (0 for the default).
    void SetBlockSizeForTests(size_t block) { m_block = block; }
    void SetArchiveBudgetForTests(uint64_t bytes) { m_archiveBudget = bytes; }
    bool HasContentsText() const { return static_cast<bool>(m_expression); }
    const std::shared_ptr<CSearchExpression>& Expression() const { return m_expression; }
    // The most readers that ran at once in the last run.
    unsigned ReadersUsed() const { return m_readersUsed; }
    // The most readers a run chooses (when the options leave the count open).
    static constexpr unsigned kMaxReaders = 4;

private:
    struct Queue;
    struct Readers;
    void Walk(const std::wstring& folder, Queue& queue, const ProgressSink& onProgress, DWORD& lastTick);
    void Work(Queue& queue, Readers& readers);
    void StartReader(Queue& queue, Readers& readers);
    // Between batches: one more reader while the last one raised the rate of files read; one fewer when it
    // lowered it.
    void ChooseReaders(Queue& queue, Readers& readers);
    void SearchFile(const FoundItem& item, std::vector<uint8_t>& buffer);
    void SearchArchive(const FoundItem& archive);
    // Delivers or skips an item that needs no reading (no contents to match, or too large); false otherwise.
    bool SettledUnread(const FoundItem& item);
    void MatchContents(const FoundItem& item, const ByteMatch& match);
    void Deliver(const FoundItem& item);
    // The reason is the system's text for the last error, or the one given.
    void AddError(const std::wstring& what, const std::wstring& path);
    void AddError(const std::wstring& what, const std::wstring& path, const std::wstring& reason);

    SearchOptions m_options;
    CLocationSpec m_locations;
    CNamePatterns m_patterns;
    std::shared_ptr<CSearchExpression> m_expression;
    std::atomic<bool> m_cancel{false};
    SearchCounts m_counts;
    SRWLOCK m_deliverLock = SRWLOCK_INIT;
    mutable std::mutex m_errorLock;
    std::vector<std::wstring> m_errors;
    ResultSink m_onResult;
    size_t m_block = kSearchBlock;
    unsigned m_readersUsed = 0;
    uint64_t m_archiveBudget = 0;
};

// Reads a whole file (any path length); false when it cannot be opened or read or is larger than limit.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& data, uint64_t limit);

} // namespace SEEKWELL
