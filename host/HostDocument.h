#pragma once
// The host's document over a search's results: the shown and selected result lists, the columns, the sort
// order, the search terms and the row source the library's list asks for cell values. It is also the sink
// the result manager delivers to (on the search's threads) and the list container around the list.
#include <windows.h>
#include <atomic>
#include <mutex>
#include "FileListDocument.h"
#include "Search.h"
#include "SearchTermMgr.h"
#include "ShownResultList.h"

namespace HOST {

const UINT WM_APP_RESULTS_ARRIVED = WM_APP + 42;
// Posted to the notify window when the list told the document a new selection.
const UINT WM_APP_SELECTION_PUBLISHED = WM_APP + 43;
// Sent to the notify window when results left the list (their files are gone): the rows, the count and the
// viewer follow at once, before the list acts on a row again.
const UINT WM_APP_RESULTS_REMOVED = WM_APP + 44;

class CHostDocument : public IFileListDocument,
                      public IFileListContainer,
                      public INTERNAL_IFC::IFileListRowSource,
                      public INTERNAL_IFC::IResultSink
{
public:
    explicit CHostDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config);

    // The window told (posted, at most one message waiting) when results arrive and when the search ends.
    void SetNotifyWindow(HWND window) { m_notify = window; }
    // A new search: its terms replace the old ones, its results the old results.
    void BeginSearch(const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search, const std::vector<std::wstring>& terms,
                     bool caseSensitive, int type);
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> Search() const;
    // Called by the window when it handles the posted message.
    void AcknowledgeArrival() { m_arrivalPosted.store(false); }
    // How many of this search's results left the list because their files went.
    uint64_t RemovedCount() const { return m_removed.load(); }
    // The first row that the last removal emptied (the row the results after it moved up to), or -1.
    int LastRemovedRow() const { return m_lastRemovedRow; }

    // IResultSink (search threads)
    void OnResults(const std::vector<ItemPtr>& items) override;
    void OnSearchDone(HRESULT result) override;

    // IFileListDocument
    INTERNAL_RESULT_LIST::IResultList* GetSelectedResultList() override { return m_selected.get(); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_shown.get(); }
    unsigned GetChangeCount() override { return m_shown->GetChangeCount(); }
    void AddItems(const std::vector<ItemPtr>& items) override;
    void ClearItems() override;
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) override;
    void RemoveItems(const std::vector<ItemPtr>& items) override;
    void OnSelectionChanged() override {}
    HRESULT ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                          INTERNAL_IFC::CTokenExtractFailures* failures, INTERNAL_IFC::ITokenExtractParms* parms,
                          INTERNAL_IFC::IWorkProgress* progress) override;
    int GetSelectedCount() override { return m_selected->GetCount(); }
    bool IsSearchRunning() override { return m_running.load(); }
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items) override;
    CString GetStatusText() override;
    // On an action thread: the new order made (keys on worker threads), the rows left as they are.
    HRESULT PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress) override;
    IFileListContainer* GetListContainer() override { return this; }
    int GetUnfilteredCount() override { return m_shown->GetFoundCount(); }
    void SetFilterBarVisible(bool visible) override { m_filterBar = visible; }
    void GetColumn(COLUMN::ColumnType type, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column) override;
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns) override;
    HRESULT ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress) override;
    bool IsFilterBarVisible() override { return m_filterBar; }
    void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order) override;
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override;
    // On a report's worker thread: waits (when asked) for the search to end, then reads every column's full
    // value of each item, so that the report reads complete values.
    HRESULT CompleteItems(INTERNAL_RESULT_LIST::IResultList* items, bool waitForSearch,
                          INTERNAL_IFC::IWorkProgress* progress) override;
    // A completion holds nothing after it returns.
    void EndCompleteItems(int) override {}

    // IFileListContainer
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() override { return m_config; }
    HWND GetMenuOwner(HWND suggested) override { return m_notify ? m_notify : suggested; }
    bool CanModifyItems(const std::vector<ItemPtr>& items) override;
    HWND GetCommandWindow(WPARAM) override { return m_notify; }
    void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search) override;
    void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>& search) override;
    // The hit source of the item set by SetPreviewItem, when it has one.
    void GetPreviewHits(boost::shared_ptr<ITextLineList>* hits) override;
    // The item's hit lines: those it carries, else its file searched again with the search's own terms.
    HRESULT OpenItemFile(const ItemPtr& item, boost::shared_ptr<ITextLineList>* hits) override;
    // The item the preview is to show (the one the viewer shows); empty for the first selected.
    void SetPreviewItem(const ItemPtr& item);

    // IFileListRowSource
    bool IsValueReady(INTERNAL_IFC::ICustomListColumn*, const ItemPtr&, int) override { return true; }
    HRESULT GetCellData(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind, CString* text,
                        INTERNAL_IFC::IRunningStatus* status) override;
    HRESULT GetCellNumber(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int64_t* value) override;
    HRESULT GetCellTextColor(INTERNAL_IFC::ICustomListColumn*, const ItemPtr&, COLORREF*) override { return S_FALSE; }

private:
    void PostArrival();
    // What the rows are ordered by for a column of that type; false for a column that orders nothing.
    bool SortColumnOf(COLUMN::ColumnType type, SortColumn* column);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    HWND m_notify = nullptr;
    mutable std::mutex m_lock;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> m_search;
    // Every result in the order found, and the rows shown of them (after the filter and the sort).
    boost::shared_ptr<CShownResultList> m_shown;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_selected;
    std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> m_columns;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> m_order;
    // The order the last preparation made, for the column of that type; and whether the last one was cancelled
    // (the unsorted order the list then asks for leaves the rows as they were).
    std::mutex m_preparedLock;
    PreparedOrder m_prepared;
    COLUMN::ColumnType m_preparedType = COLUMN::CT_NONE;
    bool m_sortCancelled = false;
    boost::shared_ptr<CSearchTermMgr> m_terms;
    boost::shared_ptr<INTERNAL_IFC::ISimpleSearch> m_viewerSearch;
    ItemPtr m_previewItem;
    std::atomic<bool> m_running{false}, m_arrivalPosted{false};
    std::atomic<uint64_t> m_removed{0};
    int m_lastRemovedRow = -1;
    bool m_filterBar = false, m_filterOn = false;
};

} // namespace HOST
