#pragma once
// Real folder trees for search tests, made under the temporary folder and removed afterwards.
#include <windows.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TESTTREE {

std::string Utf16LE(const std::wstring& text, bool bom = true);
std::string Utf16BE(const std::wstring& text);
std::string Utf8(const std::wstring& text);

// A zip archive of stored entries (name with "/" separators, bytes), names marked as UTF-8.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);
// The first 4096 bytes of a file, opened by the path as given (no "\\?\" form, so a device name stays one).
std::string ReadStart(const std::wstring& path);

// An entry of MakeZipOf: its bytes (repeated, so that a large entry need not be held), stored or
// deflated, or a directory record that points at another entry's bytes (entries that overlap).
struct ZipItem {
    std::string name;
    std::string bytes;
    uint64_t repeat = 1;
    bool deflate = false;
    int sameBytesAs = -1;
};
std::string MakeZipOf(const std::vector<ZipItem>& items);

class CTempTree
{
public:
    explicit CTempTree(const wchar_t* tag);
    ~CTempTree();
    const std::wstring& Root() const { return m_root; }
    // Writes a file at root\relative (folders made as needed, any length); returns the full path.
    std::wstring Write(const std::wstring& relative, const std::string& bytes);
    std::wstring Folder(const std::wstring& relative);

private:
    std::wstring m_root;
};

// Removes a folder and everything under it, whatever the path lengths and read-only marks.
void RemoveTree(const std::wstring& folder);

} // namespace TESTTREE
