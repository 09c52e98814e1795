/*
 * Finds the folder of the running executable, the user's profile folder and the log folder inside
 * it. The log folder is built on the profile folder, and both are created when missing. Each
 * function assigns its output only on success, so after a failure the caller's string is
 * unchanged.
 */
#include <shlobj.h>
#include "Settler.h"
#include "TextUtil.h"

namespace SETTLER {

HRESULT GetAppPath(std::wstring& path)
{
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size()));
        if (length == 0)
            return HRESULT_FROM_WIN32(GetLastError());
        // A length equal to the buffer size means the name was cut off, so the buffer doubles and
        // the call repeats.
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2);
    }
    size_t slash = module.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return E_FAIL;
    path = module.substr(0, slash);
    return S_OK;
}

HRESULT GetProfileFolder(std::wstring& folder)
{
    std::wstring result;
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableW(L"VANTREL_PROFILE_DIR", buffer, MAX_PATH * 2);
    // For a value that does not fit, the call returns the size it needs, so that case falls back
    // to the local application data folder.
    if (length > 0 && length < MAX_PATH * 2) {
        result = buffer;
    } else {
        HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
        if (FAILED(hr))
            return hr;
        result = std::wstring(buffer) + L"\\Vantrel";
    }
    // Stopping at three characters keeps the backslash of a drive root: "C:\" stays, "D:\data\"
    // becomes "D:\data".
    while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/'))
        result.pop_back();
    if (!SETTLER_IMPL::EnsureFolder(result))
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND);
    folder = result;
    return S_OK;
}

HRESULT GetLogFolder(std::wstring& folder)
{
    std::wstring profile;
    HRESULT hr = GetProfileFolder(profile);
    if (FAILED(hr))
        return hr;
    std::wstring logs = profile + L"\\Logs";
    if (!SETTLER_IMPL::EnsureFolder(logs))
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND);
    folder = logs;
    return S_OK;
}

} // namespace SETTLER
