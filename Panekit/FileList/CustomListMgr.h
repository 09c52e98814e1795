#pragma once
// What the cells of a result list ask of the grid that owns them.
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"

namespace INTERNAL_IFC {

class ICustomListMgr {
public:
    virtual ~ICustomListMgr() {}
    // The host's configuration (null without one).
    virtual boost::shared_ptr<IConfigDataMgr> GetConfig() = 0;
};

} // namespace INTERNAL_IFC
