#pragma once
// The preview pane's thumbnail mode: an icon-view list of the selected results as thumbnails of 64, 160, 256
// or 512 pixels, one image cache per size. It offers the result list's actions (open, context menu, delete,
// rename, cut, copy, drag, select all) through the shared list actions, and so presents itself to them as a
// document, a container and a list; what it does not answer itself goes to the host's. UI thread only.
#include <afxwin.h>
#include <commctrl.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <BCGCBProInc.h>
#include "FileListCtrl.h"
#include "FileListDocument.h"

class CBaseFileListCtrl;
class CPreviewImageList;

class CPreviewListCtrl : public CBCGPListCtrl,
                         public IFileListDocument,
                         public IFileListContainer,
                         public INTERNAL_IFC::IFileListCtrl {
    DECLARE_DYNAMIC(CPreviewListCtrl)

public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
    static const UINT kControlId = 1000;
    static const int kCacheCount = 4;

    CPreviewListCtrl();
    ~CPreviewListCtrl() override;

    // The cell's width and height of a size index; 0 outside 0-3.
    static int CellSizeOf(int size);

    // Empties the list, stops every cache and shows the image list of that size (none outside 0-3).
    void SetThumbnailSize(int size);
    int GetThumbnailSize() const { return m_size; }
    // The cache of a size, made on first use; empty for an index outside 0-3.
    boost::shared_ptr<CPreviewImageList> GetThumbnailImageList(int size);
    // The cache of a size when it was made; never makes one.
    boost::shared_ptr<CPreviewImageList> FindThumbnailImageList(int size) const;
    void StopExtraction();
    // Releases every cache: their extraction ends and their images go.
    void ReleaseImageLists();
    // Appends a row for the item (text and image on demand); keeps rows and records in step.
    void AppendItem(const ItemPtr& item);
    ItemPtr GetResultItem(int row);
    CBaseFileListCtrl* GetListActions() const { return m_actions; }

    void SetHost(IFileListDocument* document, IFileListContainer* container)
    {
        m_hostDocument = document;
        m_hostContainer = container;
    }

    // INTERNAL_IFC::IFileListCtrl
    int GetSelectedCount() override;
    int GetItemCount() override;
    int FindItem(const LVFINDINFOW* find) override;
    int GetNextItem(int start) override;
    CEdit* GetEditControl() override;
    CEdit* EditLabel(int row) override;
    void CancelEditLabel() override;
    int HitTest(LVHITTESTINFO* hit) override;
    int GetSelectionMark() override;
    bool GetItemPosition(int row) override;
    bool GetItemRect(int row, RECT* rect) override;
    CWnd* GetWnd() override { return this; }
    IFileListDocument* GetFileListDocument() override { return this; }
    IFileListContainer* GetFileListContainer() override { return this; }
    bool RemoveItem(INTERNAL_IFC::IContainerItem* item) override;
    void GetResultItem(ItemPtr* item, int row) override;
    void SelectAll() override;
    void SelectItem(int row) override;
    void SetFocusedItem(int row) override;
    void ClearSelection() override;
    int GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items) override;
    int GetFirstSelected() override;

    // IFileListDocument: the selection is the list's own; the rest is the host document's.
    INTERNAL_RESULT_LIST::IResultList* GetSelectedResultList() override;
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override;
    unsigned GetChangeCount() override;
    void AddItems(const std::vector<ItemPtr>& items) override;
    void ClearItems() override;
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) override;
    void RemoveItems(const std::vector<ItemPtr>& items) override;
    void OnSelectionChanged() override;
    HRESULT ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                          INTERNAL_IFC::CTokenExtractFailures* failures, INTERNAL_IFC::ITokenExtractParms* parms,
                          INTERNAL_IFC::IWorkProgress* progress) override;
    bool IsSearchRunning() override;
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items) override;
    CString GetStatusText() override;
    HRESULT PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress) override;
    IFileListContainer* GetListContainer() override { return this; }
    int GetUnfilteredCount() override;
    void SetFilterBarVisible(bool visible) override;
    void GetColumn(COLUMN::ColumnType type, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column) override;
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns) override;
    HRESULT ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress) override;
    bool IsFilterBarVisible() override;
    void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order) override;
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override;

    // IFileListContainer: the host container's, except the viewer search, which the list neither keeps nor gives.
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() override;
    HWND GetMenuOwner(HWND suggested) override;
    bool CanModifyItems(const std::vector<ItemPtr>& items) override;
    HWND GetCommandWindow(WPARAM wParam) override;
    void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search) override;
    void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>& search) override;
    void GetPreviewHits(boost::shared_ptr<ITextLineList>* hits) override;
    HRESULT OpenItemFile(const ItemPtr& item, boost::shared_ptr<ITextLineList>* hits) override;

protected:
    // Answers a row's text (the name's end) and image (the cache's best one) on demand.
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg void OnGetInfoTip(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteAllItems(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginRightDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg LRESULT OnMenuInitPopup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuDrawItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuMeasureItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuCharMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbnailReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectAllMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRowsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRenameItemMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemsMoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCurrentItemsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOpenCommand();
    afx_msg void OnCancelCommand();
    afx_msg void OnDeleteCommand();
    afx_msg void OnUpdateDeleteCommand(CCmdUI* cmdUI);
    afx_msg void OnCopyCommand();
    afx_msg void OnCutCommand();
    afx_msg void OnUpdateCutCommand(CCmdUI* cmdUI);
    afx_msg void OnShellCommand(UINT id);
    afx_msg void OnRenameCommand();
    afx_msg void OnUpdateRenameCommand(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void SetRowState(int row, UINT state, UINT mask);
    // The index of the row whose item data is the item; -1 when none.
    int FindRowOfItem(const INTERNAL_IFC::IContainerItem* item);

    std::vector<ItemPtr> m_items;
    std::vector<boost::shared_ptr<CPreviewImageList>> m_caches;
    int m_size = 0;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_selection;
    IFileListDocument* m_hostDocument = nullptr;
    IFileListContainer* m_hostContainer = nullptr;
    CBaseFileListCtrl* m_actions = nullptr;
};
