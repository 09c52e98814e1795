/*
 * Gives the list window a working grid to drive and lets a test read back what happened. The grid
 * is created with new, and Make then opens its window and fills in the columns. After that,
 * requests such as sorting or scrolling and otherwise unhandled private messages are appended to
 * public vectors and counters, while other public fields decide what the grid answers. A column is
 * found again by its type, stored as the grid's column data. Changes of scale or column order
 * travel the other way, to the parent window.
 */
#pragma once
// A toolkit grid that stands in for the file list grid under the list window: it implements the two list
// interfaces and records what the list window asks of it and which private messages reach it.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPGridCtrl.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "CustomListColumnMgr.h"
#include "FilterBarGrid.h"
#include "CustomListMgr.h"
#include "CustomListWnd.h"

namespace ListWndTest {

// Fixed sort answer; with CT_NONE it reports unsorted, whatever ascending says.
class CSortOrder : public INTERNAL_IFC::ISortOrder {
public:
    CSortOrder(COLUMN::ColumnType type, bool ascending) : type(type), ascending(ascending) {}
    COLUMN::ColumnType GetColumnType() const override { return type; }
    bool IsAscending() const override { return ascending; }
    bool IsSorted() const override { return type != COLUMN::CT_NONE; }
    COLUMN::ColumnType type;
    bool ascending;
};

class CFakeListGrid : public CFilterBarGrid, public INTERNAL_IFC::ICustomListMgr, public INTERNAL_IFC::ICustomListCtrl {
public:
    // A command that only the grid handles, to see commands routed through the list window.
    enum { kGridCommand = 32990 };
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct FilterBarCall {
        bool show;
        bool focus;
    };

    explicit CFakeListGrid(INTERNAL_IFC::ICustomListColumnMgr* columns) : columns(columns) {}

    // Returns false with no column inserted if the window cannot be created. The window starts
    // with an empty rectangle, so it has no area until it is laid out.
    bool Make(CWnd* parent)
    {
        if (!Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 34001))
            return false;
        // The grid starts with the manager's active columns, in the manager's order.
        INTERNAL_IFC::ICustomListColumnMgr::ColumnVector active;
        columns->GetActiveColumns(&active);
        for (const auto& column : active)
            InsertColumn(column.get(), -1);
        return true;
    }

    // ICustomListMgr
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* out) override
    {
        return columns->GetAllColumns(out);
    }
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override { *order = sortOrder; }
    void SortByColumn(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order, COLUMN::ColumnType type) override
    {
        // The request is only recorded and answered as ascending; sortOrder stays as it was, so
        // GetSortOrder does not follow it.
        sortRequests.push_back(type);
        *order = boost::make_shared<CSortOrder>(type, true);
    }
    bool IsFilterBarVisible() override { return documentFilterBar; }
    void GetConfig(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* out) override { *out = config; }

    // ICustomListCtrl
    int InsertColumn(INTERNAL_IFC::ICustomListColumn* column, int position) override
    {
        if (position < 0)
            position = CBCGPGridCtrl::GetColumnCount();
        CBCGPGridCtrl::InsertColumn(position, column->GetName(), column->GetWidth());
        // DeleteColumn and ColumnTypesInDisplayOrder recognise the column by this value, because
        // grid indices shift as columns come and go.
        SetColumnData(position, static_cast<DWORD_PTR>(column->GetType()));
        if (column->GetType() == COLUMN::CT_FILLER)
            SetColumnAutoWidth(position, TRUE);
        // Simulates a reorder arriving in the middle of an insertion, so the list window is called
        // back before InsertColumn has returned.
        if (dragWhileInserting)
            UserDragsFirstColumnToTheEnd();
        return position;
    }
    void DeleteColumn(INTERNAL_IFC::ICustomListColumn* column) override
    {
        for (int i = 0; i < CBCGPGridCtrl::GetColumnCount(); ++i)
            if (GetColumnData(i) == static_cast<DWORD_PTR>(column->GetType())) {
                CBCGPGridCtrl::DeleteColumn(i);
                return;
            }
    }
    int GetColumnCount() override { return CBCGPGridCtrl::GetColumnCount(); }
    // Returns whether the bar was enabled before the call. The bar is toggled only on a real
    // change, but focus moves to the first column's box even if it was already showing.
    bool ShowFilterBar(bool show, bool focus) override
    {
        filterBarCalls.push_back({show, focus});
        const bool before = IsFilterBarEnabled() != FALSE;
        if (show != before)
            EnableFilterBar(show, L"Filter");
        if (show && focus) {
            if (CWnd* box = GetFilterBarCtrl(0))
                box->SetFocus();
        }
        return before;
    }
    void ScrollBy(CPoint distance) override { scrolls.push_back(distance); }
    void ClearSortColumns() override
    {
        ++clearedSortMarks;
        RemoveAllSortColumns();
    }

    void OnScaleChanged() override
    {
        CBCGPGridCtrl::OnScaleChanged();
        // Posted, not sent: the parent handles it from its message queue, after this call has
        // returned.
        GetParent()->PostMessage(WM_APP_LIST_SCALE_CHANGED);
    }
    void OnColumnsOrderChanged() override
    {
        if (auto* list = dynamic_cast<CCustomListWnd*>(GetParent()))
            list->StoreColumnOrder();
    }
    // What a header drag does: the first shown column goes to the end, and the list window hears of it.
    void UserDragsFirstColumnToTheEnd()
    {
        const int count = CBCGPGridCtrl::GetColumnCount();
        std::vector<int> order(static_cast<size_t>(count));
        GetColumnOrderArray(order.data(), count);
        // Needs at least one column. With three columns in order 0, 1, 2 the result is 1, 2, 0.
        std::rotate(order.begin(), order.begin() + 1, order.end());
        SetColumnOrderArray(count, order.data());
        OnColumnsOrderChanged();
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The toolkit goes first, so a private message it handles itself is never recorded.
        if (CBCGPGridCtrl::OnWndMsg(message, wParam, lParam, result))
            return TRUE;
        if (message < WM_APP || message > WM_APP + 0x3FFF)
            return FALSE;
        // The reply depends on the message, so a test can tell that it came back from the grid:
        // WM_APP + 5 answers 7005.
        messages.push_back({message, wParam, lParam});
        *result = 7000 + (message - WM_APP);
        return TRUE;
    }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (id == kGridCommand && code == CN_COMMAND) {
            // MFC passes info when it only looks for a handler; that query is answered TRUE but
            // not counted as a run.
            if (!info)
                ++gridCommands;
            return TRUE;
        }
        return CBCGPGridCtrl::OnCmdMsg(id, code, extra, info);
    }
    // A child window deletes itself, as the file list grid does.
    void PostNcDestroy() override
    {
        CBCGPGridCtrl::PostNcDestroy();
        // Must come last, and requires a grid made with new. The records vanish with the window,
        // so read them before it is destroyed.
        delete this;
    }
    std::vector<Message> Received(UINT message) const
    {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    std::vector<DWORD_PTR> ColumnTypesInDisplayOrder() const
    {
        const int count = CBCGPGridCtrl::GetColumnCount();
        std::vector<int> order(static_cast<size_t>(count));
        GetColumnOrderArray(order.data(), count);
        std::vector<DWORD_PTR> types;
        for (int index : order)
            types.push_back(GetColumnData(index));
        return types;
    }

    // Not owned; it must stay alive while Make or GetAllColumns can be called.
    INTERNAL_IFC::ICustomListColumnMgr* columns;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> sortOrder;
    // Answers IsFilterBarVisible only; ShowFilterBar neither reads nor changes it.
    bool documentFilterBar = false;
    bool dragWhileInserting = false;
    std::vector<Message> messages;
    std::vector<FilterBarCall> filterBarCalls;
    std::vector<CPoint> scrolls;
    std::vector<COLUMN::ColumnType> sortRequests;
    int clearedSortMarks = 0;
    int gridCommands = 0;
};

} // namespace ListWndTest
