/*
 * Finds the log by going from the global manager to the log manager to its writer, and each step
 * passes an empty pointer on when the one before it is missing.
 */
#include "Logging.h"
#include "LibraryGlobals.h"

boost::shared_ptr<INTERNAL_IFC::ILogMgr> GetLogMgr()
{
    const boost::shared_ptr<INTERNAL_IFC::IGlobalMgr>& global = PANEKIT::GetLibraryGlobalMgr();
    if (!global)
        return boost::shared_ptr<INTERNAL_IFC::ILogMgr>();
    // The cast also gives an empty pointer when the manager found is of another type.
    return boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG));
}

boost::shared_ptr<INTERNAL_IFC::ILogWriter> GetLogger()
{
    boost::shared_ptr<INTERNAL_IFC::ILogMgr> logMgr = GetLogMgr();
    return logMgr ? logMgr->GetLog() : boost::shared_ptr<INTERNAL_IFC::ILogWriter>();
}

void LogMessage(const wchar_t* text)
{
    if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = GetLogger())
        writer->WriteLine(std::wstring(text ? text : L""));
}
