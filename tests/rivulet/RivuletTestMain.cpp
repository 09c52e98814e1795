// The run gets a temporary folder of its own before anything asks for one, so the product's temporary
// folder is made inside it, and the whole folder goes at the end.
#include <gtest/gtest.h>
#include <vector>
#include "RivuletTestUtil.h"

namespace RivuletTest {

namespace {

// Empty until MakeRunFolder has run, and without a backslash at its end, so NewFolder puts one in
// front of the name.
std::wstring g_runFolder;

void MakeRunFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    std::wstring folder(base, length);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    // The process id keeps runs that go on at the same time out of each other's folders.
    folder += L"RivuletTests-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    g_runFolder = folder;
    // Both are set because GetTempPathW looks at TMP first and at TEMP only when TMP is missing.
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
}

} // namespace

const std::wstring& RunFolder()
{
    return g_runFolder;
}

std::wstring NewFolder(const wchar_t* name)
{
    std::wstring folder = g_runFolder + L"\\" + name;
    CreateDirectoryW(RIVULET::MakeLongPath(folder).c_str(), nullptr);
    return folder;
}

// Returns void because ASSERT_ macros need it. A failed one leaves only this function, and the
// calling test goes on.
void WriteFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(RIVULET::MakeLongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
    // The leading :: of the next call picks the Win32 function; without it the name would mean
    // this function.
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(bytes.size(), written);
}

// Goes depth first, since RemoveDirectoryW takes only an empty folder. The plain path is passed
// down, and each call converts its own child path.
void RemoveTree(const std::wstring& path)
{
    const std::wstring longPath = RIVULET::MakeLongPath(path);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((RIVULET::MakeLongPath(path + L"\\*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(RIVULET::MakeLongPath(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(RIVULET::MakeLongPath(child).c_str());
            }
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it is closed before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryW(longPath.c_str());
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // i * 31 alone repeats every 256 bytes; i / 251 shifts it, so a block read from the wrong
    // place shows. Byte 0 is 0, byte 1 is 31, and byte 256 is 1 instead of 0 again.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
}

} // namespace RivuletTest

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    RivuletTest::MakeRunFolder();
    // The result is kept so that removing the folder comes after the last test and does not change
    // the exit code.
    const int result = RUN_ALL_TESTS();
    RivuletTest::RemoveTree(RivuletTest::RunFolder());
    return result;
}
