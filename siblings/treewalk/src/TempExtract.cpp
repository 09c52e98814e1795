#include "Rivulet.h"
#include "TempExtract.h"
#include "ZipArchive.h"
#include <windows.h>
#include <objbase.h>
#include <mutex>

namespace TREEWALK {

namespace {
std::mutex g_folderLock;
std::wstring g_folderOverride;

std::wstring FullPath(const std::wstring& path)
{
    std::wstring in = path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
    DWORD n = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring out(n, L'\0');
    n = GetFullPathNameW(in.c_str(), n, &out[0], nullptr);
    out.resize(n);
    return out.compare(0, 4, L"\\\\?\\") == 0 ? out.substr(4) : out;
}

std::wstring NewGuidText()
{
    GUID id;
    CoCreateGuid(&id);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&id);
    wchar_t text[33];
    for (int i = 0; i < 16; ++i)
        swprintf(text + 2 * i, 3, L"%02x", b[i]);
    return text;
}
// Windows opens these as devices whatever the extension and trailing blanks: "nul.txt", "COM1 .log".
bool IsDeviceName(const std::wstring& name)
{
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* d : kDevices)
        if (_wcsicmp(stem.c_str(), d) == 0)
            return true;
    if (stem.size() == 4 && (_wcsnicmp(stem.c_str(), L"COM", 3) == 0 || _wcsnicmp(stem.c_str(), L"LPT", 3) == 0))
        return (stem[3] >= L'0' && stem[3] <= L'9') || wcschr(L"\u00b9\u00b2\u00b3", stem[3]);
    return false;
}
} // namespace

std::wstring GetTempFolder()
{
    std::lock_guard<std::mutex> hold(g_folderLock);
    std::wstring folder = g_folderOverride;
    if (folder.empty() && FAILED(RIVULET::GetVTLTempPath(folder))) {
        // Without it extractions still go under the user's temporary folder, never elsewhere.
        wchar_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        folder = std::wstring(temp, n) + L"Vantrel";
    }
    if (folder.back() != L'\\')
        folder += L'\\';
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void SetTempFolderForTests(const std::wstring& folder)
{
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_folderOverride = folder;
}

std::wstring SafeEntryFileName(const std::wstring& entryName)
{
    size_t cut = entryName.find_last_of(L"\\/:");
    std::wstring name = cut == std::wstring::npos ? entryName : entryName.substr(cut + 1);
    for (wchar_t& c : name)
        if (c < 32 || wcschr(L"<>:\"/\\|?*", c))
            c = L'_';
    // Windows drops trailing dots and blanks, which would turn "x." into "x" and ".." into nothing.
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    if (name.empty())
        name = L"_";
    if (IsDeviceName(name))
        name = L"_" + name;
    // A stored name may be far longer than a name on disk can be: its start and its extension stay.
    const size_t kLongest = 200;
    if (name.size() > kLongest) {
        size_t dot = name.find_last_of(L'.');
        std::wstring extension = dot != std::wstring::npos && name.size() - dot <= 16 ? name.substr(dot) : L"";
        name = name.substr(0, kLongest - extension.size()) + extension;
    }
    return name;
}

bool IsInsideFolder(const std::wstring& path, const std::wstring& folder)
{
    std::wstring p = FullPath(path), f = FullPath(folder);
    if (!f.empty() && f.back() != L'\\')
        f += L'\\';
    return p.size() > f.size() && _wcsnicmp(p.c_str(), f.c_str(), f.size()) == 0;
}

CExtractedFile::~CExtractedFile()
{
    DeleteTemporaryFile(m_path);
}

std::shared_ptr<CExtractedFile> ExtractArchiveEntry(const std::wstring& archive, const std::wstring& entry,
                                                    uint64_t place)
{
    CZipArchive zip;
    if (!zip.Open(archive))
        return nullptr;
    // Names may repeat within an archive, so the entry is the one at its place; a rewritten archive whose
    // record there names another entry gives nothing rather than the wrong bytes.
    int index = zip.FindPlace(place);
    if (index < 0 || zip.Entries()[size_t(index)].name != entry)
        return nullptr;
    std::wstring root = GetTempFolder();
    std::wstring folder = root + L"Vnt_" + NewGuidText();
    std::wstring file = folder + L"\\" + SafeEntryFileName(entry);
    if (!IsInsideFolder(file, root) || !CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr))
        return nullptr;
    if (!zip.ExtractTo(size_t(index), file)) {
        RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
        return nullptr;
    }
    return std::make_shared<CExtractedFile>(file);
}

bool DeleteTemporaryFile(const std::wstring& path)
{
    std::wstring root = GetTempFolder();
    if (path.empty() || !IsInsideFolder(path, root))
        return false;
    std::wstring full = L"\\\\?\\" + FullPath(path);
    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    bool gone = DeleteFileW(full.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    // The extraction folder of this file goes when nothing else is in it.
    size_t slash = full.find_last_of(L'\\');
    std::wstring folder = full.substr(0, slash);
    if (IsInsideFolder(folder.substr(4), root) &&
        folder.substr(folder.find_last_of(L'\\') + 1).compare(0, 4, L"Vnt_") == 0)
        RemoveDirectoryW(folder.c_str());
    return gone;
}

} // namespace TREEWALK
