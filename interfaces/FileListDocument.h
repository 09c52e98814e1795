#pragma once
// The host's result-list services: the document that owns the shown results, the container around the
// list window, and the row source that gives cell values. Kept alive by the host while its lists exist.
// All calls come from the UI thread, except ExtractTokens, PrepareSort and ApplyFilter (action threads)
// and GetCellData with kind 2 (the list's column worker).
#include <afx.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "ConfigDataMgr.h"
#include "ContainerItem.h"
#include "CustomListColumn.h"
#include "ItemTokens.h"
#include "ResultList.h"
#include "SearchTerms.h"
#include "SortOrder.h"
#include "WorkProgress.h"

namespace INTERNAL_IFC {

// A search of the viewer as the host keeps it, so that every viewer can repeat it.
class ISimpleSearch
{
public:
    virtual ~ISimpleSearch() {}
    virtual void GetSearchText(CString* text) = 0;
    virtual int GetFlags() = 0;
    virtual int GetId() = 0;
};

// Cell values of result rows.
class IFileListRowSource
{
public:
    virtual ~IFileListRowSource() {}
    // Kinds of value: 1 a quick value shown at once, 2 the full value (may be slow).
    enum { VALUE_QUICK = 1, VALUE_FULL = 2, VALUE_KNOWN = 3 };

    // True when the full value (kind 2) is known now.
    virtual bool IsValueReady(ICustomListColumn* column, const boost::shared_ptr<IContainerItem>& item,
                              int kind) = 0;
    // status (may be null) stops a slow computation; S_FALSE for a kind the source does not give.
    virtual HRESULT GetCellData(ICustomListColumn* column, const boost::shared_ptr<IContainerItem>& item,
                                int kind, CString* text, IRunningStatus* status) = 0;
    // The value behind a number or date cell (bytes, FILETIME ticks, hits); S_FALSE when it has none.
    virtual HRESULT GetCellNumber(ICustomListColumn* column, const boost::shared_ptr<IContainerItem>& item,
                                  int64_t* value) = 0;
    // The text colour of a cell; S_FALSE keeps the list's own.
    virtual HRESULT GetCellTextColor(ICustomListColumn* column, const boost::shared_ptr<IContainerItem>& item,
                                     COLORREF* color) = 0;
};

} // namespace INTERNAL_IFC

class IFileListContainer;

class IFileListDocument
{
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

    virtual ~IFileListDocument() {}
    // Owned by the document; valid until the results change.
    virtual INTERNAL_RESULT_LIST::IResultList* GetSelectedResultList() = 0;
    // All shown results in row order.
    virtual INTERNAL_RESULT_LIST::IResultList* GetResultList() = 0;
    // Grows with every change of the shown results.
    virtual unsigned GetChangeCount() = 0;
    virtual void AddItems(const std::vector<ItemPtr>& items) = 0;
    virtual void ClearItems() = 0;
    virtual void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) = 0;
    // The items leave the results (moved or deleted by the user).
    virtual void RemoveItems(const std::vector<ItemPtr>& items) = 0;
    // After items were moved away.
    virtual void OnSelectionChanged() = 0;
    // Fills tokens for the items; items that could not be prepared go to failures (may be null).
    virtual HRESULT ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                                  INTERNAL_IFC::CTokenExtractFailures* failures,
                                  INTERNAL_IFC::ITokenExtractParms* parms, INTERNAL_IFC::IWorkProgress* progress) = 0;
    virtual int GetSelectedCount() = 0;
    virtual bool IsSearchRunning() = 0;
    // In row order; GetSelectedResultList reflects it afterwards.
    virtual void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items) = 0;
    // The text of the status line (counts).
    virtual CString GetStatusText() = 0;
    // The long part of a sort; S_OK: the sort goes on, anything else stops it.
    virtual HRESULT PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress) = 0;
    virtual IFileListContainer* GetListContainer() = 0;
    // The number of results before the filter.
    virtual int GetUnfilteredCount() = 0;
    virtual void SetFilterBarVisible(bool visible) = 0;
    virtual void GetColumn(COLUMN::ColumnType type, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column) = 0;
    // Every column; returns their number.
    virtual int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns) = 0;
    // Applies (on) or removes the columns' filter texts.
    virtual HRESULT ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress) = 0;
    virtual bool IsFilterBarVisible() = 0;
    // The result list follows the order; an order of type -1 leaves the rows as found.
    virtual void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order) = 0;
    // The last order given to Sort, or empty.
    virtual void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) = 0;
    // On a worker thread: makes the items' values complete before a report reads them; with waitForSearch,
    // first waits for the running search to end. S_FALSE when the progress was cancelled.
    virtual HRESULT CompleteItems(INTERNAL_RESULT_LIST::IResultList* items, bool waitForSearch,
                                  INTERNAL_IFC::IWorkProgress* progress)
    {
        (void)items, (void)waitForSearch, (void)progress;
        return E_NOTIMPL;
    }
    // Ends a completion (its id, or -1 for every one); called right after CompleteItems.
    virtual void EndCompleteItems(int id) { (void)id; }
};

class IFileListContainer
{
public:
    virtual ~IFileListContainer() {}
    // Both reach the same store.
    virtual boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() = 0;
    virtual boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() = 0;
    // The answers of the menu document's GetOwner and CanModify.
    virtual HWND GetMenuOwner(HWND suggested) = 0;
    virtual bool CanModifyItems(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items) = 0;
    // The window that gets WM_COMMAND 32852 (wParam not 0) or 32847.
    virtual HWND GetCommandWindow(WPARAM wParam) = 0;
    // The viewer search the host keeps; empty when none.
    virtual void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search) = 0;
    virtual void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>& search) = 0;
    // The hit source of the item the preview is to show (its GetItem), or empty.
    virtual void GetPreviewHits(boost::shared_ptr<ITextLineList>* hits) { hits->reset(); }
    // Opens the item's file and gives the item's hit source.
    virtual HRESULT OpenItemFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                                 boost::shared_ptr<ITextLineList>* hits)
    {
        (void)item;
        hits->reset();
        return E_NOTIMPL;
    }
};

namespace INTERNAL_IFC {
using ::IFileListContainer;
using ::IFileListDocument;
} // namespace INTERNAL_IFC
