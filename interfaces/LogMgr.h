#pragma once
// The log: a manager (number 2 of the global manager) and the writer it hands out. Safe from any thread.
#include <string>
#include <boost/shared_ptr.hpp>
#include "CCPException.h"
#include "GlobalMgr.h"

namespace INTERNAL_IFC {

class ILogWriter
{
public:
    virtual ~ILogWriter() {}
    // Writes one line.
    virtual void WriteLine(const std::wstring& text) = 0;
    // Writes one error: the record and its formatted text.
    virtual void WriteError(const CCP_Exception& record, const std::wstring& text) = 0;
};

class ILogMgr : public IUnknownMgr
{
public:
    virtual boost::shared_ptr<ILogWriter> GetLog() = 0;
};

} // namespace INTERNAL_IFC
