#pragma once
// A folder tree that a test makes under the temporary folder and removes again, and directory junctions in it.
// Nothing outside the folder the tree made is ever removed: links are removed as links, never followed.
#include <windows.h>
#include <winioctl.h>
#include <functional>
#include <string>
#include <vector>

namespace TempTree {

// Under Wine, the host file system's name of a Windows path; empty elsewhere.
inline std::string HostNameOf(const std::wstring& path)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    std::string text = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Runs a program of the host system (under Wine), then waits until done() holds; the host's process gives
// no handle to wait on. False when it could not run or done() did not come within five seconds.
inline bool RunHostProgram(const wchar_t* program, const std::string& commandLine, const std::function<bool()>& done)
{
    std::wstring wide(commandLine.begin(), commandLine.end());
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program, &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 250 && !done(); ++i)
        Sleep(20);
    return done();
}

// Whether the directory entry at path (a link or not) is still listed in its folder.
inline bool Listed(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

// Removes a link to a folder itself, never what it leads to. Wine's RemoveDirectoryW would remove the folder
// it leads to when that is empty: there the host's own rm removes the link.
inline bool RemoveLink(const std::wstring& link)
{
    const std::string name = HostNameOf(link);
    if (name.empty())
        return RemoveDirectoryW(link.c_str()) || DeleteFileW(link.c_str());
    if (name.find_first_of(" \t\"'") != std::string::npos)
        return false;
    return RunHostProgram(L"Z:\\bin\\rm", "rm -f -- " + name, [&] { return !Listed(link); });
}

class CTree {
public:
    // Under base when given (a folder that exists), else under the temporary folder.
    explicit CTree(const std::wstring& prefix = L"shelldelete", const std::wstring& base = std::wstring())
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = (base.empty() ? std::wstring(temp) : base + L"\\") + prefix + L"-" +
               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L"-" +
               std::to_wstring(++Serial());
        CreateDirectoryW(root.c_str(), nullptr);
    }
    // Removes whatever is left below the folder this test made, and nothing outside it; a junction is
    // removed as a link, never followed.
    ~CTree()
    {
        // Links first, while what they lead to is there to tell them by.
        RemoveLinksBelow(L"\\\\?\\" + root);
        RemoveBelow(L"\\\\?\\" + root);
    }

    std::wstring Folder(const std::wstring& relative)
    {
        std::wstring path = root + L"\\" + relative;
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
        return path;
    }
    std::wstring File(const std::wstring& relative, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        std::wstring path = root + L"\\" + relative;
        HANDLE file =
            CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        DWORD written = 0;
        WriteFile(file, "data", 4, &written, nullptr);
        CloseHandle(file);
        return path;
    }
    static bool Exists(const std::wstring& path)
    {
        return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::wstring root;

private:
    static int& Serial()
    {
        static int serial = 0;
        return serial;
    }
    static void RemoveLinksBelow(const std::wstring& folder)
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        std::vector<std::wstring> links, folders;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                links.push_back(folder + L"\\" + name);
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(folder + L"\\" + name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        for (const std::wstring& link : links)
            RemoveLink(link);
        for (const std::wstring& below : folders)
            RemoveLinksBelow(below);
    }
    static void RemoveBelow(const std::wstring& folder)
    {
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            RemoveLink(folder);
            return;
        }
        {
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
            if (find != INVALID_HANDLE_VALUE) {
                do {
                    std::wstring name = data.cFileName;
                    if (name == L"." || name == L"..")
                        continue;
                    std::wstring path = folder + L"\\" + name;
                    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                        RemoveLink(path);
                        continue;
                    }
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                        RemoveBelow(path);
                    else
                        DeleteFileW(path.c_str());
                } while (FindNextFileW(find, &data));
                FindClose(find);
            }
        }
        RemoveDirectoryW(folder.c_str());
    }
};

// A junction (mount point) at link that leads to target; false where the file system cannot make one.
inline bool MakeJunction(const std::wstring& link, const std::wstring& target)
{
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::wstring substitute = L"\\??\\" + target;
    std::vector<BYTE> buffer(64 + (substitute.size() + target.size() + 2) * sizeof(wchar_t), 0);
    struct MountPointHeader {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset;
        WORD substituteLength;
        WORD printOffset;
        WORD printLength;
    };
    auto header = reinterpret_cast<MountPointHeader*>(buffer.data());
    header->tag = IO_REPARSE_TAG_MOUNT_POINT;
    header->substituteOffset = 0;
    header->substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    header->printOffset = static_cast<WORD>(header->substituteLength + sizeof(wchar_t));
    header->printLength = static_cast<WORD>(target.size() * sizeof(wchar_t));
    BYTE* path = buffer.data() + sizeof(MountPointHeader);
    memcpy(path, substitute.c_str(), header->substituteLength);
    memcpy(path + header->printOffset, target.c_str(), header->printLength);
    header->dataLength = static_cast<WORD>(8 + header->printOffset + header->printLength + sizeof(wchar_t));
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), header->dataLength + 8, nullptr, 0,
                              &returned, nullptr);
    CloseHandle(handle);
    if (!ok)
        RemoveDirectoryW(link.c_str());
    return ok != FALSE;
}

} // namespace TempTree
