#include "LibraryGlobals.h"
#include "LibraryStartup.h"
#include "Settler.h"

namespace PANEKIT {

CLibraryGlobals& Globals()
{
    static CLibraryGlobals globals;
    return globals;
}

const boost::shared_ptr<INTERNAL_IFC::IGlobalMgr>& GetLibraryGlobalMgr()
{
    return Globals().globalMgr;
}

const boost::shared_ptr<RES::ILanguageMgr>& GetLibraryLanguageMgr()
{
    return Globals().languageMgr;
}

const wchar_t kNoLanguage[] = L"<no language>";

const wchar_t* GetLanguageText(int number, const wchar_t* fallback)
{
    const boost::shared_ptr<RES::ILanguageMgr>& language = Globals().languageMgr;
    const wchar_t* text = language ? language->GetText(number) : nullptr;
    return text && *text ? text : fallback;
}

namespace {
// Runs before the entry point's process attach (static construction) and is undone after its process
// detach (static destruction); the members of the globals are then released in the reverse of their order.
struct CLibraryStartup
{
    CLibraryStartup()
    {
        CLibraryGlobals& globals = Globals();
        globals.globalMgr = SETTLER::GetGlobalMgr(globals.languageMgr);
        RegisterLoadTimeClasses();
    }
    ~CLibraryStartup()
    {
        // The sink's code leaves with this library.
        SETTLER::SetConfigFailureSink(boost::shared_ptr<IDisplayErr>());
        UnregisterLoadTimeClasses();
    }
};
CLibraryStartup g_startup;
} // namespace

} // namespace PANEKIT
