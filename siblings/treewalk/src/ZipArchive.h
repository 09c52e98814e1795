#pragma once
// Reading .zip archives: the list of entries and the bytes of one entry, through minizip.
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace TREEWALK {

struct ZipEntry {
    std::wstring name;    // as stored, with "\" separators
    uint64_t size = 0;
    FILETIME modified = {};
    bool folder = false;
};

class CZipArchive
{
public:
    CZipArchive() = default;
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    bool Open(const std::wstring& path);
    void Close();
    const std::vector<ZipEntry>& Entries() const { return m_entries; }
    // The index of the entry with that name (either separator, letter case ignored), or -1.
    int Find(const std::wstring& name) const;
    // The uncompressed bytes of an entry; false when it is larger than limit or cannot be read.
    bool Read(size_t index, std::vector<uint8_t>& data, uint64_t limit = UINT64_MAX);
    // Writes the entry to a file (made anew); false on any failure, and then no file is left.
    bool ExtractTo(size_t index, const std::wstring& file);

private:
    template <class Sink> bool ReadInto(size_t index, Sink sink);
    void* m_zip = nullptr;
    std::vector<ZipEntry> m_entries;
    std::vector<uint64_t> m_offsets;  // position of each entry in the archive's directory
};

// True when the name is a ".zip" file name.
bool IsZipName(const std::wstring& name);

} // namespace TREEWALK
