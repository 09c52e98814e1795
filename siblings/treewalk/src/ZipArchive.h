#pragma once
// Reading .zip archives: the list of entries and the bytes of one entry, through minizip. Entries are
// known by their place in the archive's directory, never by name (names may repeat), and everything
// inflated from one archive counts against one budget, so that a small archive cannot expand without end.
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace TREEWALK {

struct ZipEntry {
    std::wstring name;   // as stored (its whole stored length), with "\" separators
    uint64_t size = 0;   // uncompressed, as the directory says
    uint64_t packed = 0; // compressed
    uint64_t place = 0;  // position of its record in the archive's directory: the entry's identity
    FILETIME modified = {};
    bool folder = false;
};

// Why an entry could not be read.
enum class ZipRefusal { None, NotOpen, Damaged, Overlapping, OverBudget, OverLimit, Folder, Sink };

// The readable reason of a refusal ("the entry is damaged").
std::wstring ZipRefusalText(ZipRefusal why);

class CZipArchive
{
public:
    // What one archive may inflate in total: its size times kRatio, at least kFloor, at most kCeiling.
    static constexpr uint64_t kRatio = 250;
    static constexpr uint64_t kFloor = uint64_t(64) << 20;
    static constexpr uint64_t kCeiling = uint64_t(8) << 30;

    CZipArchive() = default;
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    bool Open(const std::wstring& path);
    void Close();
    const std::vector<ZipEntry>& Entries() const { return m_entries; }
    // The index of the entry whose directory record is at place, or -1.
    int FindPlace(uint64_t place) const;
    // Bytes this archive may still inflate; a test may set the total.
    uint64_t BudgetLeft() const { return m_budget > m_inflated ? m_budget - m_inflated : 0; }
    void SetBudget(uint64_t total) { m_budget = total; }

    // The uncompressed bytes of an entry; false when it is larger than limit or cannot be read.
    bool Read(size_t index, std::vector<uint8_t>& data, uint64_t limit = UINT64_MAX);
    // Writes the entry to a file (made anew); false on any failure, and then no file is left.
    bool ExtractTo(size_t index, const std::wstring& file);

    // Reading an entry piece by piece: Begin, then ReadSome until it gives 0 (end) or -1 (failure), then End,
    // which checks the entry's CRC. One entry at a time.
    bool Begin(size_t index);
    int ReadSome(void* into, size_t size);
    bool End();
    // Why the last Read, ExtractTo, Begin, ReadSome or End failed.
    ZipRefusal Refusal() const { return m_refusal; }

private:
    template <class Sink> bool ReadInto(size_t index, Sink sink);
    bool FindOverlaps();
    void* m_zip = nullptr;
    std::vector<ZipEntry> m_entries;
    std::vector<bool> m_overlapping; // filled on the first read
    bool m_spansKnown = false;
    uint64_t m_budget = 0, m_inflated = 0;
    bool m_reading = false;
    ZipRefusal m_refusal = ZipRefusal::None;
};

// True when the name is a ".zip" file name.
bool IsZipName(const std::wstring& name);

} // namespace TREEWALK
