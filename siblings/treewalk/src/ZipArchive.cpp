/*
 * Lists the entries of a zip archive through minizip and inflates them one at a time, with checks
 * before and during the reading. Open sets the budget from the archive's size and copies the
 * directory into m_entries. Read and ExtractTo both go through ReadInto, which runs Begin,
 * ReadSome and End and hands each piece to a sink. These calls share the minizip handle, the count
 * of inflated bytes and the refusal reason, and m_reading keeps a second entry from being begun
 * while one is open.
 */
#include "ZipArchive.h"
#include <minizip/unzip.h>
#include <minizip/iowin32.h>
#include <algorithm>

namespace TREEWALK {

namespace {
std::wstring ToWide(const char* text, size_t length, bool utf8)
{
    if (length == 0)
        return std::wstring();
    // The length is passed, so a zero byte inside a name is kept and n counts no terminator. With
    // no flags set, invalid bytes are replaced instead of making the call fail.
    int n = MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, text, int(length), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, text, int(length), &out[0], n);
    return out;
}

FILETIME DosTimeToFileTime(uLong dosDate)
{
    FILETIME local = {}, utc = {};
    DosDateTimeToFileTime(WORD(dosDate >> 16), WORD(dosDate & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

// The path made absolute ("/" and "." and ".." resolved, a relative path against the current folder) in
// the form without a length limit.
std::wstring LongForm(const std::wstring& path)
{
    // Windows takes a path with this prefix literally, so a path that already has it is not
    // prefixed again.
    if (path.compare(0, 4, L"\\\\?\\") == 0 || path.empty())
        return path;
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full = path;
    // The first count includes the terminating null and the second does not: "C:\a" gives 5, then
    // 4, and the resize drops the null.
    if (n > 0) {
        full.assign(n, L'\0');
        n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
        full.resize(n);
    }
    // A network path needs its own form: "\\server\share\a.zip" becomes
    // "\\?\UNC\server\share\a.zip".
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return full.size() < 3 ? full : L"\\\\?\\" + full;
}
} // namespace

std::wstring ZipRefusalText(ZipRefusal why)
{
    switch (why) {
    case ZipRefusal::None:
        return L"";
    case ZipRefusal::NotOpen:
        return L"the archive is not open";
    case ZipRefusal::Damaged:
        return L"the entry is damaged";
    case ZipRefusal::Overlapping:
        return L"the entry overlaps another entry of the archive";
    case ZipRefusal::OverBudget:
        return L"the archive expands to more than it may (a compression bomb?)";
    case ZipRefusal::OverLimit:
        return L"the entry is larger than the limit";
    case ZipRefusal::Folder:
        return L"the entry is a folder";
    case ZipRefusal::Sink:
        return L"the entry's bytes could not be written";
    }
    return L"";
}

bool IsZipName(const std::wstring& name)
{
    // A bare ".zip" is no archive name, as something must stand before the extension; "a.ZIP" is
    // one.
    return name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".zip") == 0;
}

CZipArchive::~CZipArchive()
{
    Close();
}

void CZipArchive::Close()
{
    if (m_zip) {
        if (m_reading)
            unzCloseCurrentFile(m_zip);
        unzClose(m_zip);
    }
    m_zip = nullptr;
    m_reading = false;
    m_entries.clear();
    m_overlapping.clear();
    // This must be reset together with m_overlapping: if it stayed true, FindOverlaps would leave
    // the vector empty and Begin would index past its end.
    m_spansKnown = false;
    m_inflated = 0;
    m_budget = 0;
}

bool CZipArchive::Open(const std::wstring& path)
{
    Close();
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    std::wstring full = LongForm(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    uint64_t archiveSize = 0;
    if (GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data))
        archiveSize = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    m_zip = unzOpen2_64(full.c_str(), &io);
    if (!m_zip)
        return false;
    // Comparing with the quotient first keeps the product from overflowing. An archive of 100,000
    // bytes would get 25,000,000, so the 64 MiB floor applies; 1 MiB gets 250 MiB; from about 34
    // MB on the ceiling holds. An unknown size counts as 0 and gets the floor.
    m_budget = archiveSize > kCeiling / kRatio ? kCeiling : std::max(kFloor, archiveSize * kRatio);
    // A stored name is at most 65,535 bytes; it is taken with its stored length, never as a C string.
    std::vector<char> name(65536);
    for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ZipEntry entry;
        // Flag bit 0x800 marks a name stored as UTF-8; other names are read in code page 437.
        entry.name = ToWide(name.data(), std::min<size_t>(info.size_filename, name.size()), (info.flag & 0x800) != 0);
        for (wchar_t& c : entry.name)
            if (c == L'/')
                c = L'\\';
        // A folder is known by its trailing separator, which is then dropped: "docs/" is listed as
        // "docs" with folder set.
        entry.folder = !entry.name.empty() && entry.name.back() == L'\\';
        if (entry.folder)
            entry.name.pop_back();
        entry.size = info.uncompressed_size;
        entry.packed = info.compressed_size;
        entry.modified = DosTimeToFileTime(info.dosDate);
        entry.place = unzGetOffset64(m_zip);
        m_entries.push_back(entry);
    }
    return true;
}

int CZipArchive::FindPlace(uint64_t place) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].place == place)
            return int(i);
    return -1;
}

bool CZipArchive::FindOverlaps()
{
    if (m_spansKnown)
        return true;
    m_spansKnown = true;
    m_overlapping.assign(m_entries.size(), false);
    // Where each entry's compressed bytes lie: entries that share bytes are how an archive of a megabyte
    // expands to gigabytes, and no archive written by a real tool has them.
    struct Span {
        uint64_t from, to;
        size_t index;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ZipEntry& e = m_entries[i];
        if (e.folder || e.packed == 0)
            continue;
        if (unzSetOffset64(m_zip, e.place) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
            continue; // refused as damaged when it is read
        // Opening the entry makes minizip read its local header, so the position is now that of
        // the first compressed byte, which the directory alone does not give.
        uint64_t from = unzGetCurrentFileZStreamPos64(m_zip);
        unzCloseCurrentFile(m_zip);
        spans.push_back({from, from + e.packed, i});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    // Going through the spans by start, reach is the furthest end so far and reacher the entry
    // that has it. With A 100-200, B 150-180 and C 190-250, B marks itself and A, and reach stays
    // 200; C then starts below 200 and is marked too, although it does not touch B. Spans that
    // merely meet, as 100-200 and 200-300, are not marked.
    uint64_t reach = 0;
    size_t reacher = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0 && spans[k].from < reach) {
            m_overlapping[spans[k].index] = true;
            m_overlapping[reacher] = true;
        }
        if (spans[k].to > reach) {
            reach = spans[k].to;
            reacher = spans[k].index;
        }
    }
    return true;
}

bool CZipArchive::Begin(size_t index)
{
    m_refusal = ZipRefusal::None;
    // This test comes before FindOverlaps, which opens and closes entries on the same handle and
    // would disturb an entry being read.
    if (!m_zip || m_reading || index >= m_entries.size()) {
        m_refusal = ZipRefusal::NotOpen;
        return false;
    }
    const ZipEntry& e = m_entries[index];
    if (e.folder) {
        m_refusal = ZipRefusal::Folder;
        return false;
    }
    FindOverlaps();
    if (m_overlapping[index]) {
        m_refusal = ZipRefusal::Overlapping;
        return false;
    }
    // minizip stops at the size the directory gives, so that size is what the entry can cost.
    if (e.size > BudgetLeft()) {
        // The budget is shared by all reads since Open, and reading an entry twice costs twice:
        // with 60 of 64 MiB used, an entry of 5 MiB is refused.
        m_refusal = ZipRefusal::OverBudget;
        return false;
    }
    if (unzSetOffset64(m_zip, e.place) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK) {
        m_refusal = ZipRefusal::Damaged;
        return false;
    }
    m_reading = true;
    return true;
}

int CZipArchive::ReadSome(void* into, size_t size)
{
    if (!m_reading) {
        m_refusal = ZipRefusal::NotOpen;
        return -1;
    }
    // The cap of 1 GiB keeps the count within the int that is returned.
    unsigned want = unsigned(std::min<size_t>(size, 1u << 30));
    if (want > BudgetLeft())
        want = unsigned(BudgetLeft());
    if (want == 0 && size > 0) {
        // The budget is spent: an entry that still has bytes is refused, one at its end is not.
        char probe;
        int n = unzReadCurrentFile(m_zip, &probe, 1);
        if (n == 0)
            return 0;
        m_refusal = n < 0 ? ZipRefusal::Damaged : ZipRefusal::OverBudget;
        return -1;
    }
    int n = unzReadCurrentFile(m_zip, into, want);
    if (n < 0) {
        m_refusal = ZipRefusal::Damaged;
        return -1;
    }
    m_inflated += uint64_t(n);
    return n;
}

bool CZipArchive::End()
{
    if (!m_reading)
        return false;
    m_reading = false;
    // The CRC check happens on close: a damaged entry fails here.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK) {
        if (m_refusal == ZipRefusal::None)
            m_refusal = ZipRefusal::Damaged;
        return false;
    }
    return m_refusal == ZipRefusal::None;
}

template <class Sink> bool CZipArchive::ReadInto(size_t index, Sink sink)
{
    if (!Begin(index))
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        int n = ReadSome(buffer, sizeof(buffer));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!sink(buffer, size_t(n))) {
            if (m_refusal == ZipRefusal::None)
                m_refusal = ZipRefusal::Sink;
            ok = false;
            break;
        }
    }
    // End comes first so that the entry is closed after a failure too; otherwise m_reading would
    // stay set and the next Begin would be refused.
    return End() && ok;
}

bool CZipArchive::Read(size_t index, std::vector<uint8_t>& data, uint64_t limit)
{
    data.clear();
    if (index < m_entries.size() && m_entries[index].size > limit) {
        m_refusal = ZipRefusal::OverLimit;
        return false;
    }
    // The size is the archive's own claim, so no more is reserved than the budget could still
    // deliver.
    if (index < m_entries.size())
        data.reserve(size_t(std::min<uint64_t>(m_entries[index].size, BudgetLeft())));
    bool over = false;
    bool ok = ReadInto(index, [&](const char* p, size_t n) {
        if (data.size() + n > limit) {
            over = true;
            return false;
        }
        data.insert(data.end(), p, p + n);
        return true;
    });
    // ReadInto has recorded the stopped sink as Sink; the real reason replaces it here.
    if (over)
        m_refusal = ZipRefusal::OverLimit;
    return ok;
}

bool CZipArchive::ExtractTo(size_t index, const std::wstring& file)
{
    std::wstring full = LongForm(file);
    // CREATE_NEW fails on an existing file, so nothing is overwritten and the deletion below can
    // only hit the file made here.
    HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_refusal = ZipRefusal::Sink;
        return false;
    }
    bool ok = ReadInto(index, [&](const char* p, size_t n) {
        DWORD written = 0;
        return WriteFile(h, p, DWORD(n), &written, nullptr) && written == n;
    });
    // The time is set after the last write, which would otherwise change it. A true ok also means
    // that Begin accepted the index.
    if (ok && m_entries[index].modified.dwHighDateTime)
        SetFileTime(h, nullptr, nullptr, &m_entries[index].modified);
    // The file was opened without sharing, so it has to be closed before it can be deleted.
    CloseHandle(h);
    if (!ok)
        DeleteFileW(full.c_str());
    return ok;
}

} // namespace TREEWALK
