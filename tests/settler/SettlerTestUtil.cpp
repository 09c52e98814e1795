/*
 * Gives the tests folders of their own and plain file access that does not go through the library
 * under test. UseFreshProfileFolder publishes a new folder in an environment variable and
 * ProfileFolder reads it back, so it has to run before anything looks up the profile. ReadLines
 * builds on ReadBytes and Utf8ToWide. The folders are not removed afterwards.
 */
#include "SettlerTestUtil.h"

namespace SettlerTest {

std::wstring MakeTempFolder(const wchar_t* tag)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    // Process id and tick count separate runs, and the counter separates calls within one tick.
    std::wstring folder = std::wstring(temp) + L"settler-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
                          L"-" + std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void UseFreshProfileFolder()
{
    SetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", MakeTempFolder(L"profile").c_str());
}

std::wstring ProfileFolder()
{
    // The zeroed buffer yields an empty string when the variable is not set.
    wchar_t buffer[MAX_PATH * 2] = {};
    GetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", buffer, MAX_PATH * 2);
    return buffer;
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    // Full sharing lets a test read a log that its writer still holds open. A file that cannot be
    // opened reads as empty.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Utf8ToWide(const std::string& bytes)
{
    // MultiByteToWideChar treats a length of zero as an error.
    if (bytes.empty())
        return std::wstring();
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
    return text;
}

std::vector<std::wstring> ReadLines(const std::wstring& path)
{
    std::wstring text = Utf8ToWide(ReadBytes(path));
    std::vector<std::wstring> lines;
    size_t pos = 0;
    // Only "\r\n" ends a line. "a\r\nb\r\n" gives two lines, with no empty one after the last end,
    // and an unfinished last line is kept.
    while (pos < text.size()) {
        size_t end = text.find(L"\r\n", pos);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

} // namespace SettlerTest
