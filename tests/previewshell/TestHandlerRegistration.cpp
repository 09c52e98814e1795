/*
 * Makes the registry entries under HKEY_CLASSES_ROOT that lead COM and the shell to the test
 * handler, and takes them out again. The constructor empties the log, checks that both binaries
 * exist and writes each entry through Set, which notes in m_made the topmost key it had to create.
 * Remove deletes those keys, from the destructor or as soon as registering fails. Nothing is
 * thrown, so a caller must look at Error() before relying on the entries.
 */
#include "TestHandlerRegistration.h"
#include <sstream>
#include "TestHandlerIds.h"

namespace PreviewShellTest {

namespace {
const wchar_t kPreviewHandlerIid[] = L"{8895B1C6-B41F-4C1C-A562-0D564250836F}";

bool KeyExists(const std::wstring& key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}
} // namespace

std::wstring TestHandlerRegistration::ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

TestHandlerRegistration::TestHandlerRegistration()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the logs of test programs running side by side apart.
    m_log = std::wstring(temp) + L"panekit-preview-handler-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    ClearLog();

    const std::wstring folder = ProgramFolder();
    const std::wstring server = folder + L"\\PreviewShellHandler.exe";
    const std::wstring proxy = folder + L"\\PreviewHandlerProxy.dll";
    if (GetFileAttributesW(server.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(proxy.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_error = "the test handler or its proxy/stub DLL is not beside the test program";
        return;
    }
    const std::wstring psKey = std::wstring(L"CLSID\\") + kProxyStubClsid;
    bool ok = Set(psKey + L"\\InprocServer32", nullptr, proxy) &&
              Set(psKey + L"\\InprocServer32", L"ThreadingModel", L"Both");
    for (const wchar_t* iid : kMarshalledInterfaces) {
        const std::wstring key = std::wstring(L"Interface\\") + iid;
        // An interface that is already registered keeps its own proxy; only missing ones are
        // pointed at the test DLL.
        if (ok && !KeyExists(key))
            ok = Set(key + L"\\ProxyStubClsid32", nullptr, kProxyStubClsid);
    }
    for (const auto& kind : kHandlerKinds) {
        // The server reads these as its arguments 1 to 3. The quotes keep a path with spaces in
        // one piece.
        const std::wstring command = L"\"" + server + L"\" " + kind.name + L" " + kind.clsid + L" \"" + m_log + L"\"";
        // After the first failure ok stops further writes, so m_error keeps the reason for that
        // one.
        ok = ok && Set(std::wstring(L"CLSID\\") + kind.clsid + L"\\LocalServer32", nullptr, command) &&
             Set(std::wstring(kind.extension) + L"\\ShellEx\\" + kPreviewHandlerIid, nullptr, kind.clsid);
    }
    if (!ok)
        Remove();
}

TestHandlerRegistration::~TestHandlerRegistration()
{
    Remove();
    DeleteFileW(m_log.c_str());
}

bool TestHandlerRegistration::Set(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    // The first part of the key that does not exist yet is the one to remove afterwards.
    std::wstring made;
    // Tries ever longer parts: for CLSID\{x}\LocalServer32 first CLSID, then CLSID\{x}, then the
    // whole key. If CLSID exists and {x} does not, CLSID\{x} is noted, and deleting it takes
    // LocalServer32 along.
    for (size_t at = 0; at != std::wstring::npos;) {
        at = key.find(L'\\', at + 1);
        const std::wstring part = key.substr(0, at);
        if (!KeyExists(part)) {
            made = part;
            break;
        }
    }
    HKEY h = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
    if (rc == ERROR_SUCCESS) {
        // The size of a REG_SZ value is in bytes and includes the terminator: "ab" takes 6.
        rc = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    // Noted before the result is checked, so a key that was created but did not get its value is
    // removed as well.
    if (!made.empty())
        m_made.push_back(made);
    if (rc != ERROR_SUCCESS) {
        m_error = "registering HKCR\\" + std::string(key.begin(), key.end()) + " failed, error " + std::to_string(rc);
        return false;
    }
    return true;
}

void TestHandlerRegistration::Remove()
{
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
        RegDeleteTreeW(HKEY_CLASSES_ROOT, it->c_str()), RegDeleteKeyW(HKEY_CLASSES_ROOT, it->c_str());
    m_made.clear();
}

std::vector<std::string> TestHandlerRegistration::LogLines() const
{
    std::vector<std::string> lines;
    // Sharing for writing lets servers go on appending while the log is read. Without a file the
    // result is empty.
    HANDLE file = CreateFileW(m_log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The server ends its lines with CR LF and getline takes away just the LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void TestHandlerRegistration::ClearLog() const
{
    HANDLE file = CreateFileW(m_log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

} // namespace PreviewShellTest
