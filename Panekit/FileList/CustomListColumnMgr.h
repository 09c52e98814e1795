#pragma once
// The active columns of one result list (those the grid shows) and, through a provider, every available
// column. The grid, the list window, the document and the column options dialog share it.
#include <afx.h>
#include <functional>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "CustomListColumn.h"

namespace INTERNAL_IFC {

class ICustomListColumnMgr {
public:
    using ColumnVector = std::vector<boost::shared_ptr<ICustomListColumn>>;

    virtual ~ICustomListColumnMgr() {}
    // Indices (in the active list) of the active columns, ordered by their positions.
    virtual void GetColumnIdsInPositionOrder(std::vector<int>& ids) = 0;
    // A copy of the active list; its count.
    virtual int GetActiveColumns(ColumnVector* columns) = 0;
    // Every available column; its count.
    virtual int GetAllColumns(ColumnVector* columns) = 0;
    // Index of the first active column of this type, or -1.
    virtual int IndexOfId(COLUMN::ColumnType type) = 0;
    // The active column of this type (borrowed), or null.
    virtual ICustomListColumn* FindById(COLUMN::ColumnType type) = 0;
    // The active column at index (borrowed), or null.
    virtual ICustomListColumn* GetAt(int index) = 0;
    // Brings the active list up to date; added and removed may be null.
    virtual void Refresh(ColumnVector* added, ColumnVector* removed) = 0;
    // Every available column stores its settings in config.
    virtual void BroadcastValue(const boost::shared_ptr<IConfigDataMgr>& config) = 0;
    // Every available column forgets its cached automatic width.
    virtual void ResetColumns() = 0;
};

} // namespace INTERNAL_IFC

class CCustomListColumnMgr : public INTERNAL_IFC::ICustomListColumnMgr {
public:
    using Provider = std::function<void(ColumnVector*)>;

    CCustomListColumnMgr() {}
    explicit CCustomListColumnMgr(Provider provider) : m_provider(std::move(provider)) {}
    ~CCustomListColumnMgr() override {}

    void SetProvider(Provider provider) { m_provider = std::move(provider); }

    void GetColumnIdsInPositionOrder(std::vector<int>& ids) override;
    int GetActiveColumns(ColumnVector* columns) override;
    int GetAllColumns(ColumnVector* columns) override;
    int IndexOfId(COLUMN::ColumnType type) override;
    INTERNAL_IFC::ICustomListColumn* FindById(COLUMN::ColumnType type) override;
    INTERNAL_IFC::ICustomListColumn* GetAt(int index) override;
    void Refresh(ColumnVector* added, ColumnVector* removed) override;
    void BroadcastValue(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) override;
    void ResetColumns() override;

private:
    ColumnVector m_active;
    Provider m_provider;
};
