/*
 * Builds the byte strings and real folder trees that search tests read. The encoders and the two
 * zip builders work purely in memory and return their bytes in a std::string, which
 * CTempTree::Write can then put on disk. A CTempTree owns one root under the temporary folder: its
 * constructor makes the root, Folder and Write fill it, and its destructor hands it to RemoveTree.
 * Win32 failures are not reported, so a test notices them only through what it reads back.
 */
#include "TestTree.h"
#include <zlib.h>

namespace TESTTREE {

namespace {
std::wstring Long(const std::wstring& p) { return p.compare(0, 4, L"\\\\?\\") == 0 ? p : L"\\\\?\\" + p; }
void Put16(std::string& s, unsigned v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, unsigned long v) { Put16(s, unsigned(v & 0xFFFF)); Put16(s, unsigned(v >> 16)); }
} // namespace

std::string Utf16LE(const std::wstring& text, bool bom)
{
    std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
    // wchar_t is one UTF-16 unit on Windows, so a character outside the BMP goes out as its two
    // surrogates, low byte first within each.
    for (wchar_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

std::string Utf16BE(const std::wstring& text)
{
    std::string out("\xFE\xFF", 2);
    for (wchar_t c : text) {
        out += char(c >> 8);
        out += char(c & 0xFF);
    }
    return out;
}

std::string Utf8(const std::wstring& text)
{
    // The explicit length keeps a terminating null out of the count. Empty text makes this call
    // return 0, and the result is then an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string zip, directory;
    for (const auto& e : entries) {
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.second.data()), uInt(e.second.size()));
        // The offset is taken before the entry is appended, because the central directory has to
        // point at the start of the local header.
        unsigned long offset = zip.size();
        std::string local;
        Put32(local, 0x04034b50);
        Put16(local, 20);
        Put16(local, 0x800);
        Put16(local, 0);                 // stored
        Put16(local, 0x6000);            // 12:00
        Put16(local, (46 << 9) | (3 << 5) | 14);  // 14 March 2026
        Put32(local, crc);
        Put32(local, e.second.size());
        Put32(local, e.second.size());
        Put16(local, unsigned(e.first.size()));
        Put16(local, 0);
        zip += local + e.first + e.second;
        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        // Bytes 4 to 29 of the local header, from the version needed to the extra field length,
        // have the same layout in a directory record, so they are copied. The name length is
        // already among them.
        directory += local.substr(4, 26);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += e.first;
    }
    // The end record needs where the directory starts and how long it is. Counts are written in 16
    // bits and sizes in 32, with no Zip64 records, so entries and archive must stay within those
    // ranges.
    unsigned long start = zip.size();
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, unsigned(entries.size()));
    Put16(zip, unsigned(entries.size()));
    Put32(zip, directory.size());
    Put32(zip, start);
    Put16(zip, 0);
    return zip;
}

std::string MakeZipOf(const std::vector<ZipItem>& items)
{
    std::string zip, directory;
    std::vector<unsigned long> offsets;
    std::vector<std::string> headers;
    for (const ZipItem& item : items) {
        // Adds no local data, only a directory record that reuses an earlier item's offset and
        // header. The index must name an item before this one; offsets and headers get one element
        // per item, sharing ones included, so indexes stay aligned.
        if (item.sameBytesAs >= 0) {
            offsets.push_back(offsets[size_t(item.sameBytesAs)]);
            headers.push_back(headers[size_t(item.sameBytesAs)]);
        } else {
            unsigned long crc = 0;
            // The checksum is carried from one repeat to the next, which gives the CRC of the
            // whole unpacked entry without building it in memory.
            for (uint64_t i = 0; i < item.repeat; ++i)
                crc = crc32(crc, reinterpret_cast<const Bytef*>(item.bytes.data()), uInt(item.bytes.size()));
            std::string packed;
            if (item.deflate) {
                z_stream z = {};
                // Negative window bits make zlib write a raw deflate stream without its own header
                // and trailer, as zip entries require.
                deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
                std::string out(1 << 16, '\0');
                // Runs one pass more than repeat: the extra one supplies no input and finishes the
                // stream. With repeat 3, passes 0 to 2 feed the bytes and pass 3 flushes the end.
                for (uint64_t i = 0; i <= item.repeat; ++i) {
                    bool last = i == item.repeat;
                    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(item.bytes.data()));
                    z.avail_in = last ? 0 : uInt(item.bytes.size());
                    // A completely filled buffer means zlib may hold more output, so it is called
                    // again until it leaves room to spare.
                    do {
                        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
                        z.avail_out = uInt(out.size());
                        deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                        packed.append(out.data(), out.size() - z.avail_out);
                    } while (z.avail_out == 0);
                }
                deflateEnd(&z);
            } else {
                for (uint64_t i = 0; i < item.repeat; ++i)
                    packed += item.bytes;
            }
            std::string local;
            Put32(local, 0x04034b50);
            Put16(local, 20);
            Put16(local, 0x800);
            Put16(local, item.deflate ? 8 : 0);
            Put16(local, 0x6000);
            Put16(local, (46 << 9) | (3 << 5) | 14);
            Put32(local, crc);
            Put32(local, packed.size());
            Put32(local, (unsigned long)(item.bytes.size() * item.repeat));
            Put16(local, unsigned(item.name.size()));
            Put16(local, 0);
            offsets.push_back(zip.size());
            headers.push_back(local);
            zip += local + item.name + packed;
        }
        const std::string& local = headers.back();
        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        // Copies only up to the unpacked size, 22 bytes, because an item that shares data has its
        // own name and so needs its own name length.
        directory += local.substr(4, 22);
        Put16(directory, unsigned(item.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offsets.back());
        directory += item.name;
    }
    unsigned long start = zip.size();
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, unsigned(items.size()));
    Put16(zip, unsigned(items.size()));
    Put32(zip, directory.size());
    Put32(zip, start);
    Put16(zip, 0);
    return zip;
}

CTempTree::CTempTree(const wchar_t* tag)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id keeps test programs that run side by side apart, and the tick count separates
    // runs. Anything left under the same name is cleared before the root is made.
    m_root = std::wstring(temp) + L"pk-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount());
    RemoveTree(m_root);
    CreateDirectoryW(Long(m_root).c_str(), nullptr);
}

CTempTree::~CTempTree()
{
    RemoveTree(m_root);
}

std::wstring CTempTree::Folder(const std::wstring& relative)
{
    std::wstring path = m_root;
    size_t start = 0;
    // Creates one level at a time, since CreateDirectoryW does not make parents: "a\b" makes
    // root\a, then root\a\b. Levels that exist are simply passed, and empty parts from doubled or
    // trailing backslashes are skipped.
    while (start <= relative.size()) {
        size_t slash = relative.find(L'\\', start);
        std::wstring part = relative.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        if (!part.empty()) {
            path += L"\\" + part;
            CreateDirectoryW(Long(path).c_str(), nullptr);
        }
        if (slash == std::wstring::npos)
            break;
        start = slash + 1;
    }
    return path;
}

std::wstring CTempTree::Write(const std::wstring& relative, const std::string& bytes)
{
    size_t slash = relative.find_last_of(L'\\');
    if (slash != std::wstring::npos)
        Folder(relative.substr(0, slash));
    std::wstring path = m_root + L"\\" + relative;
    // CREATE_ALWAYS empties a file that is already there. The returned path lacks the long-path
    // prefix, so the code under test gets an ordinary path.
    HANDLE h = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    return path;
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Long(folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(Long(path).c_str());
            }
        } while (FindNextFileW(find, &data));
        // The search handle keeps the folder in use, so it must be closed before the folder itself
        // can be removed.
        FindClose(find);
    }
    RemoveDirectoryW(Long(folder).c_str());
}

std::string ReadStart(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string out(4096, '\0');
    DWORD got = 0;
    if (h != INVALID_HANDLE_VALUE) {
        ReadFile(h, &out[0], DWORD(out.size()), &got, nullptr);
        CloseHandle(h);
    }
    // Cuts the buffer to what was read; a file that can't be opened gives an empty string.
    out.resize(got);
    return out;
}

} // namespace TESTTREE
