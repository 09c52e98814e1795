/*
 * Keeps the list of active columns in step with what the provider delivers. Refresh is the step
 * that changes that list; the lookups by type or index read it as the last Refresh left it. Saving
 * and resetting ask the provider afresh and so reach inactive columns too.
 */
#include "CustomListColumnMgr.h"
#include <algorithm>

namespace {
bool ByPosition(const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& a,
                const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& b)
{
    return a->GetPosition() < b->GetPosition();
}
} // namespace

void CCustomListColumnMgr::GetColumnIdsInPositionOrder(std::vector<int>& ids)
{
    // A copy is sorted, because callers use indices into m_active and its order must stay. Active
    // columns at positions 2, 0, 1 give the ids 1, 2, 0.
    ColumnVector ordered = m_active;
    std::sort(ordered.begin(), ordered.end(), ByPosition);
    std::vector<int> result;
    result.reserve(ordered.size());
    for (const auto& column : ordered)
        result.push_back(IndexOfId(column->GetType()));
    ids.swap(result);
}

int CCustomListColumnMgr::GetActiveColumns(ColumnVector* columns)
{
    if (columns != &m_active)
        *columns = m_active;
    return static_cast<int>(m_active.size());
}

int CCustomListColumnMgr::GetAllColumns(ColumnVector* columns)
{
    // Without a provider this throws std::bad_function_call.
    m_provider(columns);
    return static_cast<int>(columns->size());
}

int CCustomListColumnMgr::IndexOfId(COLUMN::ColumnType type)
{
    for (size_t i = 0; i < m_active.size(); ++i)
        if (m_active[i] && m_active[i]->GetType() == type)
            return static_cast<int>(i);
    return -1;
}

INTERNAL_IFC::ICustomListColumn* CCustomListColumnMgr::FindById(COLUMN::ColumnType type)
{
    const int index = IndexOfId(type);
    return index < 0 ? nullptr : m_active[index].get();
}

INTERNAL_IFC::ICustomListColumn* CCustomListColumnMgr::GetAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_active.size()))
        return nullptr;
    return m_active[index].get();
}

void CCustomListColumnMgr::Refresh(ColumnVector* added, ColumnVector* removed)
{
    ColumnVector all;
    GetAllColumns(&all);
    for (const auto& column : all) {
        const int index = IndexOfId(column->GetType());
        if (column->IsActive()) {
            if (index != -1) {
                // The newer object takes the old one's slot, so the column keeps its index. New
                // columns go to the end, and a removal moves the later ones down by one. An active
                // column that the provider no longer lists stays untouched.
                m_active[index] = column;
            } else {
                m_active.push_back(column);
                if (added)
                    added->push_back(column);
            }
        } else if (index != -1) {
            m_active.erase(m_active.begin() + index);
            if (removed)
                removed->push_back(column);
        }
    }
}

void CCustomListColumnMgr::BroadcastValue(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
{
    ColumnVector all;
    GetAllColumns(&all);
    for (const auto& column : all)
        column->SaveSettings(config);
}

void CCustomListColumnMgr::ResetColumns()
{
    ColumnVector all;
    GetAllColumns(&all);
    for (const auto& column : all)
        column->SetAutoWidth(-1);
}
