#pragma once
// One column of a result list: its type, name, width, position, visibility, sort direction, filter text,
// its value for an item, and how it keeps its settings.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "ConfigDataMgr.h"
#include "ContainerItem.h"

namespace INTERNAL_IFC {

class ICustomListColumn
{
public:
    virtual ~ICustomListColumn() {}
    // A shared owner of the column itself.
    virtual void GetSharedPtr(boost::shared_ptr<ICustomListColumn>* self) = 0;
    virtual void LoadSettings(const boost::shared_ptr<IConfigDataMgr>& config) = 0;
    virtual void SaveSettings(const boost::shared_ptr<IConfigDataMgr>& config) = 0;
    // The direction of a first sort by this column.
    virtual bool GetSortAscendingDefault() = 0;
    virtual int GetPosition() = 0;
    virtual int GetWidth() = 0;
    virtual CString GetName() = 0;
    // 0 left, 1 right.
    virtual int GetAlignment() = 0;
    virtual bool IsVisible() = 0;
    virtual void SetActive(bool active) = 0;
    // Shown in the grid.
    virtual bool IsActive() = 0;
    virtual COLUMN::ColumnType GetType() = 0;
    virtual CString GetFilterText() = 0;
    // The direction of the sort applied last.
    virtual bool GetSortAscending() = 0;
    // -1 clears the cached automatic width.
    virtual void SetAutoWidth(int width) = 0;
    // Not positive: none cached.
    virtual int GetAutoWidth() = 0;
    virtual void SetSortAscending(bool ascending) = 0;
    virtual void SetPosition(int position) = 0;
    // Unscaled pixels.
    virtual void SetWidth(int width) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual int GetDefaultWidth() = 0;
    virtual void SetFilterText(const CString& text) = 0;
    // The cell text of an item.
    virtual HRESULT GetCellText(const boost::shared_ptr<IContainerItem>& item, CString* text) = 0;
    // Negative, zero or positive as first sorts before, with or after second (ascending).
    virtual int CompareItems(const boost::shared_ptr<IContainerItem>& first,
                             const boost::shared_ptr<IContainerItem>& second) = 0;
    // True when the item passes the column's filter text (always without one).
    virtual bool MatchesFilter(const boost::shared_ptr<IContainerItem>& item) = 0;
};

} // namespace INTERNAL_IFC
