// The library loader cache.
#include "LibraryLoader.h"

#include "ErrorReport.h"
#include "Logging.h"
#include "VNCritSecLock.h"
#include "shellfunc.h"

CLibraryLoader::CLibraryLoader() = default;

// Frees the modules that did load, so a handle from Load must not be used after the loader is
// gone.
CLibraryLoader::~CLibraryLoader()
{
    CVNCritSecLock lock(&m_lock);
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        if (it->second.module)
            FreeLibrary(it->second.module);
        it = m_entries.erase(it);
    }
}

HMODULE CLibraryLoader::Load(const std::wstring& fileName)
{
    // Held through the whole load, so two threads asking for one name cannot both load it.
    CVNCritSecLock lock(&m_lock);
    auto found = m_entries.find(fileName);
    if (found != m_entries.end())
        return found->second.module;
    std::wstring path;
    HRESULT hr = GetInstallFilePath(fileName, &path);
    // Thrown before an entry is stored, so the next call for this name looks for the folder again.
    if (FAILED(hr))
        throw CCP_Exception(hr, L"Get install location for library", GetLastError(), false, __LINE__);
    HMODULE module = LoadLibraryExW(path.c_str(), NULL, 0x00000200);
    if (!module)
    {
        // Read before GetLogger, whose calls could overwrite the thread's last error.
        DWORD error = GetLastError();
        if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> log = GetLogger())
            log->WriteError(CCP_Exception(E_FAIL, L"Loading library from install location", error, true, -1),
                            L"Loading library from install location");
    }
    m_entries[fileName] = CEntry{fileName, module};
    return module;
}
