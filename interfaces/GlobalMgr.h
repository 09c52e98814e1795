#pragma once
// The registry of process-wide managers, by number.
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {

// The common base of every registered manager; users reach the real type by dynamic_cast.
class IUnknownMgr
{
public:
    virtual ~IUnknownMgr() {}
};

// Manager numbers in use.
enum GlobalMgrNumber
{
    GLOBALMGR_LOG = 2,       // ILogMgr
    GLOBALMGR_FILETYPES = 6, // the shared file type list
};

class IGlobalMgr
{
public:
    virtual ~IGlobalMgr() {}
    // The manager registered under number; empty when none is.
    virtual boost::shared_ptr<IUnknownMgr> GetMgr(int number) = 0;
    // Registers manager under number, replacing any earlier one; an empty pointer unregisters.
    virtual void SetMgr(int number, const boost::shared_ptr<IUnknownMgr>& manager) = 0;
};

} // namespace INTERNAL_IFC
