#pragma once
// The host's way to Settler's log and language manager: the same objects the library holds, reached through
// Settler rather than the library's own headers.
#include <boost/shared_ptr.hpp>
#include "Settler.h"

// The language manager of Settler's global manager (empty when there is none).
inline boost::shared_ptr<RES::ILanguageMgr> HostLanguageMgr()
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    return language;
}

// A line in Settler's log (manager number 2 of its global manager); nothing without a log manager.
inline void LogMessage(const wchar_t* text)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    boost::shared_ptr<INTERNAL_IFC::ILogMgr> logMgr =
        global ? boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG))
               : boost::shared_ptr<INTERNAL_IFC::ILogMgr>();
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = logMgr ? logMgr->GetLog() : nullptr;
    if (writer)
        writer->WriteLine(text);
}
