#pragma once
// The result file list as the library builds it, over the host's own document: the host's generated rows
// made into the search engine's result items, the host's columns in a column manager, the file list
// document and the grid with its filler column in a visible host window.
#include <afxwin.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>

#include "ColumnFixture.h"
#include "CustomListColumnMgr.h"
#include "FileListCtrl.h"
#include "FileListDoc.h"
#include "HostDocument.h"
#include "HostListColumns.h"
#include "Settler.h"
#include "SyntheticResultItems.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace GridFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// The list window's own filler column: type 99, never in the column manager.
inline ColumnTest::ColumnPtr MakeFiller()
{
    return ColumnTest::MakeColumn((COLUMN::ColumnType)CFileListCtrl::FillerColumnType, L"", 99);
}

// The rows of the grid with any of their cells selected, in order.
inline std::vector<int> SelectedRows(const CBCGPGridCtrl* grid)
{
    std::vector<int> rows;
    for (int i = 0; i < grid->GetRowCount(); ++i)
        if (grid->IsRowSelected(i, FALSE))
            rows.push_back(i);
    return rows;
}

class CListFixture {
public:
    // Makes the host's document over the configuration (a test's own kind of host document).
    using HostMaker = std::function<HOST::CHostDocument*(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&)>;
    // Sets options before the grid is made.
    using Configure = std::function<void(INTERNAL_IFC::IConfigDataMgr*)>;

    explicit CListFixture(const std::vector<ItemPtr>& items, CRect rect = CRect(0, 0, 620, 440),
                          HostMaker makeHost = nullptr, Configure configure = nullptr)
        : window(L"File list", ::GetSysColorBrush(COLOR_WINDOW))
    {
        if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
            config.reset();
        if (configure)
            configure(config.get());
        host.reset(makeHost ? makeHost(config) : new HOST::CHostDocument(config));
        host->AddItems(items);
        doc.reset(new CFileListDoc);
        doc->SetHost(host.get(), host.get(), host.get());
        columns = MakeHostColumns(host.get());
        grid = new CFileListCtrl;
        created = grid->Create(doc, columns, rect, &window, 34001) != FALSE;
        filler = MakeFiller();
        if (created)
            grid->InsertColumn(filler.get(), -1);
        Pump();
    }
    ~CListFixture()
    {
        if (grid && grid->GetSafeHwnd())
            grid->DestroyWindow();
        TestSupport::PumpFor(0);
    }

    void Pump() const
    {
        if (grid->GetSafeHwnd())
            grid->UpdateWindow();
        TestSupport::PumpFor(0);
    }
    INTERNAL_RESULT_LIST::IResultList* Rows() const { return host->GetResultList(); }
    int GridColumnOf(COLUMN::ColumnType type) const { return columns->IndexOfId(type); }
    std::wstring CellText(int row, COLUMN::ColumnType type) const
    {
        CBCGPGridRow* gridRow = grid->GetRow(row);
        CBCGPGridItem* cell = gridRow ? gridRow->GetItem(GridColumnOf(type)) : nullptr;
        if (!cell)
            return L"<no cell>";
        const _variant_t& value = cell->GetValue();
        return value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    }
    // The name the host's name column shows for the row's item.
    std::wstring NameOf(int row) const
    {
        ItemPtr item = host->GetResultList()->GetItem(row);
        auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        return attributes ? std::wstring(attributes->GetName().GetString()) : std::wstring();
    }
    // The items' rows as the host's document holds them selected.
    void SelectInHost(const std::vector<int>& rows)
    {
        std::vector<INTERNAL_IFC::IContainerItem*> chosen;
        for (int row : rows)
            chosen.push_back(host->GetResultList()->GetItem(row).get());
        host->SetSelectedItems(chosen);
    }
    std::vector<int> SelectedRows() const { return GridFixture::SelectedRows(grid); }

    TestSupport::CTestHostWnd window;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    boost::shared_ptr<HOST::CHostDocument> host;
    boost::shared_ptr<CFileListDoc> doc;
    boost::shared_ptr<CCustomListColumnMgr> columns;
    ColumnTest::ColumnPtr filler;
    // Deletes itself when its window goes.
    CFileListCtrl* grid = nullptr;
    bool created = false;
};

} // namespace GridFixture
