/*
 * Keeps one process-wide table of managers by number and makes further managers on request. The
 * first GetGlobalMgr call builds the table, registers a log manager in it and makes a language
 * manager beside it; later calls hand out the same two objects. The Create functions instead give
 * the caller a new object that is not entered in the table. g_globalsMutex guards the one-time
 * creation, while the table's own mutex guards its entries.
 */
#include <map>
#include <mutex>
#include <boost/make_shared.hpp>
#include "ConfigStore.h"
#include "LanguageFile.h"
#include "LogWriter.h"
#include "Settler.h"
#include "TextUtil.h"

namespace SETTLER_IMPL {

class CGlobalMgr : public INTERNAL_IFC::IGlobalMgr
{
public:
    // Returns null for a number with no entry. The pointer is copied under the lock, so a caller
    // keeps its manager alive even if SetMgr replaces or removes it meanwhile.
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> GetMgr(int number) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_managers.find(number);
        return found == m_managers.end() ? boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>() : found->second;
    }

    void SetMgr(int number, const boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>& manager) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A null manager removes the entry, so the table never holds a null pointer.
        if (manager)
            m_managers[number] = manager;
        else
            m_managers.erase(number);
    }

private:
    std::mutex m_mutex;
    std::map<int, boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>> m_managers;
};

namespace {
// The process's managers, made by the first GetGlobalMgr and kept until Settler unloads.
std::mutex g_globalsMutex;
boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> g_globalMgr;
boost::shared_ptr<RES::ILanguageMgr> g_languageMgr;

// Gives an empty path when the application folder cannot be found; both callers pass that on
// unchecked.
std::wstring DefaultLanguageFile()
{
    std::wstring folder;
    if (FAILED(SETTLER::GetAppPath(folder)))
        return std::wstring();
    return folder + L"\\lang\\english.txt";
}
} // namespace

} // namespace SETTLER_IMPL

namespace SETTLER {

using namespace SETTLER_IMPL;

boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> GetGlobalMgr(boost::shared_ptr<RES::ILanguageMgr>& languageMgr)
{
    std::lock_guard<std::mutex> lock(g_globalsMutex);
    if (!g_globalMgr) {
        boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = boost::make_shared<CGlobalMgr>();
        // The log folder is found at the first line written: this may run under the loader lock.
        global->SetMgr(INTERNAL_IFC::GLOBALMGR_LOG, boost::make_shared<CLogMgr>(std::wstring()));
        g_globalMgr = global;
        // Made while the library loads: the file is read at the first text, outside the loader lock.
        g_languageMgr = boost::make_shared<CLanguageFile>(DefaultLanguageFile(), true);
    }
    languageMgr = g_languageMgr;
    return g_globalMgr;
}

HRESULT CreateBlankConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& configMgr)
{
    configMgr = boost::make_shared<CConfigStore>(std::wstring());
    return S_OK;
}

HRESULT CreateConfigDataMgr(const std::wstring& filePath, boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& configMgr)
{
    std::wstring path = filePath;
    // An empty path selects the file in the profile folder. If that folder cannot be found,
    // configMgr is left untouched.
    if (path.empty()) {
        std::wstring profile;
        HRESULT hr = GetProfileFolder(profile);
        if (FAILED(hr))
            return hr;
        path = profile + L"\\Vantrel.cfg";
    }
    boost::shared_ptr<CConfigStore> store = boost::make_shared<CConfigStore>(path);
    // Loading comes before the store is handed out, so the caller never sees it without the file's
    // values. Load returns no result, so a damaged or unreadable file still ends in S_OK.
    store->Load();
    configMgr = store;
    return S_OK;
}

void SetConfigFailureSink(const boost::shared_ptr<IDisplayErr>& sink)
{
    SETTLER_IMPL::SetConfigFailureSink(sink);
}

HRESULT CreateLogMgr(const std::wstring& folder, boost::shared_ptr<INTERNAL_IFC::ILogMgr>& logMgr)
{
    logMgr = boost::make_shared<CLogMgr>(folder);
    return S_OK;
}

HRESULT CreateLanguageMgr(const std::wstring& filePath, boost::shared_ptr<RES::ILanguageMgr>& languageMgr)
{
    languageMgr = boost::make_shared<CLanguageFile>(filePath.empty() ? DefaultLanguageFile() : filePath);
    return S_OK;
}

} // namespace SETTLER
