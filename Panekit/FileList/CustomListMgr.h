#pragma once
// What the list window and the cells of a result list ask of the grid that shows it.
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "ConfigDataMgr.h"
#include "CustomListColumn.h"
#include "SortOrder.h"

namespace INTERNAL_IFC {

class ICustomListMgr {
public:
    virtual ~ICustomListMgr() {}
    // Every available column; their number.
    virtual int GetAllColumns(std::vector<boost::shared_ptr<ICustomListColumn>>* columns) = 0;
    virtual void GetSortOrder(boost::shared_ptr<ISortOrder>* order) = 0;
    // Sorts by the column of this type (COLUMN::CT_NONE: unsorted) and gives the new order.
    virtual void SortByColumn(boost::shared_ptr<ISortOrder>* order, COLUMN::ColumnType type) = 0;
    virtual bool IsFilterBarVisible() = 0;
    // The host's configuration of the list (null without one).
    virtual void GetConfig(boost::shared_ptr<IConfigDataMgr>* config) = 0;
};

} // namespace INTERNAL_IFC
