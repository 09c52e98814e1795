#pragma once
// The host's columns in a column manager, as the list window makes it: the columns the user keeps visible
// are the active ones.
#include <boost/make_shared.hpp>

#include "CustomListColumnMgr.h"
#include "HostDocument.h"

namespace GridFixture {

inline boost::shared_ptr<CCustomListColumnMgr> MakeHostColumns(HOST::CHostDocument* host)
{
    auto columns = boost::make_shared<CCustomListColumnMgr>(
        [host](INTERNAL_IFC::ICustomListColumnMgr::ColumnVector* out) { host->GetAllColumns(out); });
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector all;
    columns->GetAllColumns(&all);
    for (const auto& column : all)
        column->SetActive(column->IsVisible());
    columns->Refresh(nullptr, nullptr);
    return columns;
}

} // namespace GridFixture
