#include "ZipArchive.h"
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

namespace TREEWALK {

namespace {
std::wstring ToWide(const char* text, bool utf8)
{
    int n = MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return std::wstring();
    std::wstring out(size_t(n - 1), L'\0');
    MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, text, -1, &out[0], n);
    return out;
}

FILETIME DosTimeToFileTime(uLong dosDate)
{
    FILETIME local = {}, utc = {};
    DosDateTimeToFileTime(WORD(dosDate >> 16), WORD(dosDate & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

std::wstring LongForm(const std::wstring& path)
{
    if (path.compare(0, 4, L"\\\\?\\") == 0 || path.size() < 3)
        return path;
    if (path.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}
} // namespace

bool IsZipName(const std::wstring& name)
{
    return name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".zip") == 0;
}

CZipArchive::~CZipArchive()
{
    Close();
}

void CZipArchive::Close()
{
    if (m_zip)
        unzClose(m_zip);
    m_zip = nullptr;
    m_entries.clear();
    m_offsets.clear();
}

bool CZipArchive::Open(const std::wstring& path)
{
    Close();
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    std::wstring full = LongForm(path);
    m_zip = unzOpen2_64(full.c_str(), &io);
    if (!m_zip)
        return false;
    for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ZipEntry entry;
        entry.name = ToWide(name, (info.flag & 0x800) != 0);
        for (wchar_t& c : entry.name)
            if (c == L'/')
                c = L'\\';
        entry.folder = !entry.name.empty() && entry.name.back() == L'\\';
        if (entry.folder)
            entry.name.pop_back();
        entry.size = info.uncompressed_size;
        entry.modified = DosTimeToFileTime(info.dosDate);
        m_entries.push_back(entry);
        m_offsets.push_back(unzGetOffset64(m_zip));
    }
    return true;
}

int CZipArchive::Find(const std::wstring& name) const
{
    std::wstring wanted = name;
    for (wchar_t& c : wanted)
        if (c == L'/')
            c = L'\\';
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (_wcsicmp(m_entries[i].name.c_str(), wanted.c_str()) == 0)
            return int(i);
    return -1;
}

template <class Sink> bool CZipArchive::ReadInto(size_t index, Sink sink)
{
    if (!m_zip || index >= m_entries.size() || m_entries[index].folder)
        return false;
    if (unzSetOffset64(m_zip, m_offsets[index]) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(m_zip, buffer, sizeof(buffer));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!sink(buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    // The CRC check happens on close: a damaged entry fails here.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK)
        ok = false;
    return ok;
}

bool CZipArchive::Read(size_t index, std::vector<uint8_t>& data, uint64_t limit)
{
    data.clear();
    if (index >= m_entries.size() || m_entries[index].size > limit)
        return false;
    data.reserve(size_t(m_entries[index].size));
    return ReadInto(index, [&](const char* p, size_t n) {
        if (data.size() + n > limit)
            return false;
        data.insert(data.end(), p, p + n);
        return true;
    });
}

bool CZipArchive::ExtractTo(size_t index, const std::wstring& file)
{
    std::wstring full = LongForm(file);
    HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = ReadInto(index, [&](const char* p, size_t n) {
        DWORD written = 0;
        return WriteFile(h, p, DWORD(n), &written, nullptr) && written == n;
    });
    if (ok && m_entries[index].modified.dwHighDateTime)
        SetFileTime(h, nullptr, nullptr, &m_entries[index].modified);
    CloseHandle(h);
    if (!ok)
        DeleteFileW(full.c_str());
    return ok;
}

} // namespace TREEWALK
