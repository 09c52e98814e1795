/*
 * Supplies the path of one folder beneath the user's temporary folder, making it when it is
 * missing. GetVTLTempPath hands out the remembered path while that folder still exists; otherwise
 * it asks Windows for the temporary folder, appends its own name and makes the whole chain.
 * Threads share the remembered path, so the call holds one lock from start to end.
 */
#include "Rivulet.h"
#include <mutex>
#include <vector>
#include "DiskFileStream.h"

namespace RIVULET {

namespace {

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(MakeLongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and any missing folders above it.
HRESULT MakeFolder(const std::wstring& path)
{
    if (CreateDirectoryW(MakeLongPath(path).c_str(), nullptr))
        return S_OK;
    const DWORD error = GetLastError();
    // A plain file of that name gives the same error, hence the check.
    if (error == ERROR_ALREADY_EXISTS)
        return IsFolder(path) ? S_OK : HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    if (error != ERROR_PATH_NOT_FOUND)
        return HRESULT_FROM_WIN32(error);
    const size_t slash = path.find_last_of(L'\\');
    // Ends the recursion at a drive root such as "C:\x", where no parent can be made.
    if (slash == std::wstring::npos || slash == 0 || path[slash - 1] == L':')
        return HRESULT_FROM_WIN32(error);
    HRESULT hr = MakeFolder(path.substr(0, slash));
    if (FAILED(hr))
        return hr;
    // Another process may have made the folder in the meantime, which is as good as making it
    // here.
    return CreateDirectoryW(MakeLongPath(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS
               ? S_OK : LastErrorResult();
}

HRESULT UserTempFolder(std::wstring& folder)
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    // When the buffer is too small, the returned length is the size needed.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length >= buffer.size())
        return LastErrorResult();
    folder.assign(buffer.data(), length);
    // Without this the appended name would follow a double backslash.
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder.empty() ? E_FAIL : S_OK;
}

std::mutex g_tempLock;
// Set once the folder was made; a folder removed later is made again on the next request.
std::wstring g_tempFolder;

} // namespace

HRESULT GetVTLTempPath(std::wstring& path)
{
    std::lock_guard<std::mutex> lock(g_tempLock);
    if (!g_tempFolder.empty() && IsFolder(g_tempFolder)) {
        path = g_tempFolder;
        return S_OK;
    }
    std::wstring folder;
    HRESULT hr = UserTempFolder(folder);
    if (FAILED(hr))
        return hr;
    folder += L"\\Vantrel";
    hr = MakeFolder(folder);
    if (FAILED(hr))
        return hr;
    g_tempFolder = folder;
    path = folder;
    return S_OK;
}

} // namespace RIVULET
