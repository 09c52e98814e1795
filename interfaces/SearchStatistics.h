#pragma once
// What a search counted as it ran: the summary pane shows it. Counts and messages are written by the
// search's threads and read by the UI thread; an object is safe from any thread.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>

class ISearchStatistics {
public:
    // Count kinds (GetItemCount).
    enum CountKind {
        COUNT_FILES = 1,   // result files
        COUNT_FOLDERS = 2, // result folders
        COUNT_FOLDERS_SEARCHED = 3,
        COUNT_FILES_SEARCHED = 4,
        COUNT_FILES_SKIPPED = 5,
        COUNT_SIZE_KB = 6, // the result files' size in KB, rounded up
        COUNT_HITS = 7,
        COUNT_LINES = 8,       // matching lines
        COUNT_ARCHIVES = 9,    // archives that results were found in
        COUNT_DUPLICATES = 10, // results delivered again under a path already found
        COUNT_LOCATIONS = 11,  // distinct containers holding results
    };
    // Message kinds (GetMessages): 2 the warnings, the others errors.
    enum MessageKind {
        MESSAGE_ACCESS = 1,
        MESSAGE_WARNING = 2,
        MESSAGE_READ = 3,
        MESSAGE_PASSWORD = 4,
        MESSAGE_ENCODING = 5,
        MESSAGE_SKIPPED = 6,
        MESSAGE_OTHER = 7,
        MESSAGE_TIMEOUT = 8,
    };
    // The elements of GetTotals.
    enum TotalIndex {
        TOTAL_RESULTS = 0,
        TOTAL_HITS = 1,
        TOTAL_WARNINGS = 2,
        TOTAL_ERRORS = 3,
        TOTAL_COUNT = 4,
    };

    virtual ~ISearchStatistics() {}
    // Everything back to zero.
    virtual void Reset() = 0;
    virtual void AddMessage(int kind, const CString& text) = 0;
    virtual void AddItemCount(int kind, int64_t count) = 0;
    // Replaces a count (for counts that the search keeps itself).
    virtual void SetItemCount(int kind, int64_t count) = 0;
    // Appends the messages of a kind; returns their number.
    virtual int GetMessages(int kind, std::vector<CString>* messages) = 0;
    // 0 for a kind never counted; a count beyond the int range answers INT_MAX.
    virtual int GetItemCount(int kind) = 0;
    // Replaces the vector with TOTAL_COUNT elements.
    virtual void GetTotals(std::vector<int>* totals) = 0;
};

// The host's document as the summary pane asks it.
class ISearchStatsDocument {
public:
    virtual ~ISearchStatsDocument() {}
    // Empty before the first search.
    virtual void GetStatistics(boost::shared_ptr<ISearchStatistics>* statistics) = 0;
    // Null when there is nothing to summarise.
    virtual void* GetStatisticsContext() = 0;
    virtual bool IsSummaryAvailable() = 0;
    // The user asked not to see the summary.
    virtual bool IsSummarySuppressed() = 0;
};

namespace INTERNAL_IFC {
using ::ISearchStatistics;
using ::ISearchStatsDocument;
} // namespace INTERNAL_IFC
