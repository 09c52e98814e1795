#pragma once
// The library's access to Settler's log: looked up at every call, nothing cached; all do nothing without a log.
#include <boost/shared_ptr.hpp>
#include "LogMgr.h"

// Manager number 2 of the global manager, when it is a log manager.
boost::shared_ptr<INTERNAL_IFC::ILogMgr> GetLogMgr();
boost::shared_ptr<INTERNAL_IFC::ILogWriter> GetLogger();
// Writes one line to the log.
void LogMessage(const wchar_t* text);
