#pragma once
// What the list window and the cells of a result list ask of the grid that shows it.
#include <afxwin.h>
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

namespace INTERNAL_IFC {

// What the list window asks of the grid it holds.
class ICustomListCtrl {
public:
    virtual ~ICustomListCtrl() {}
    // position -1: at the end (before the filler once the grid has one); returns the grid column index.
    virtual int InsertColumn(ICustomListColumn* column, int position) = 0;
    // Removes the grid column that stands for the column's type.
    virtual void DeleteColumn(ICustomListColumn* column) = 0;
    // Every grid column, the filler included.
    virtual int GetColumnCount() = 0;
    // Returns the previous state.
    virtual bool ShowFilterBar(bool show, bool focus) = 0;
    // Scrolls by the distance in pixels: vertically first, then horizontally.
    virtual void ScrollBy(CPoint distance) = 0;
    // Removes every sort mark of the header.
    virtual void ClearSortColumns() = 0;
};

} // namespace INTERNAL_IFC
