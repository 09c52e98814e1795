#pragma once
// The document of one result file list: it forwards rows, sorting and filtering to the host's document
// and cells to the host's row source, runs the long sort and filter steps behind the progress dialog,
// gives each row its icon (stock icon first, then the worker's) and hands slow values to the column worker.
#include <afxwin.h>
#include <afxdocview.h>
#include <commctrl.h>
#include <map>
#include <unordered_map>
#include <utility>
#include <boost/shared_ptr.hpp>

#include "ColumnWorkThread.h"
#include "FileListDocument.h"
#include "FileTypeList.h"
#include "VNCriticalSection.h"

// Not in every toolchain's headers.
#ifndef LVFI_SUBSTRING
#define LVFI_SUBSTRING 0x0004
#endif

class CResultItemWrapper;

class CFileListDoc : public CDocument, public INTERNAL_IFC::IFileListRowSource
{
    DECLARE_DYNCREATE(CFileListDoc)

public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

    CFileListDoc();
    ~CFileListDoc() override;

    BOOL OnNewDocument() override;

    // The host's services; kept alive by the host, never released here.
    void SetHost(IFileListDocument* document, IFileListContainer* container,
                 INTERNAL_IFC::IFileListRowSource* rowSource);
    IFileListDocument* GetListDocument() const { return m_listDocument; }
    IFileListContainer* GetListContainer() const { return m_container; }
    void SetGridWindow(HWND window) { m_gridWindow = window; }
    HWND GetGridWindow() const { return m_gridWindow; }

    bool IsValueReady(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind) override;
    // Kind 3: the full value when it is known, else the quick value while the worker computes the full one.
    HRESULT GetCellData(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind, CString* text,
                        INTERNAL_IFC::IRunningStatus* status) override;
    HRESULT GetCellNumber(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int64_t* value) override;
    HRESULT GetCellTextColor(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item,
                             COLORREF* color) override;

    ItemPtr& GetItem(ItemPtr& out, int row);
    int FindItem(int start, const LVFINDINFO* find);
    // Gives the host the order of that column and direction.
    void Sort(COLUMN::ColumnType type, bool ascending);
    // The host's long preparation behind the progress dialog, then the order; a cancelled or failed
    // preparation leaves the rows as they were. S_FALSE when cancelled.
    HRESULT SortWithProgress(COLUMN::ColumnType type, bool ascending);
    HRESULT ApplyFilter(bool on);
    void ClearPendingWork(bool clearIconMap);
    bool IsLocationRightAligned();

    // The row's image in the small-icon list: known, or the stock icon while the worker finds the real one.
    int GetIconIndex(CResultItemWrapper& item, HWND window);
    int LookupItemIcon(INTERNAL_IFC::IContainerItem* item);
    // On the worker thread: the shell's icon for the item, recorded once per distinct shell icon.
    int GetShellIcon(CResultItemWrapper& item, DWORD attributes, UINT flags, bool replace);
    CColumnWorkThread* GetWorker();
    // The worker's finished records (under the document's lock).
    void TakeWorkerResults(std::vector<CColumnWorkThread::CCheckResult>* results);
    // The worker's full value of a cell that its host never reports ready, kept so it is computed once.
    void StoreComputedValue(const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& column, const ItemPtr& item,
                            const CString& text);
    CVNCriticalSection* GetLock() { return m_lock.get(); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    typedef std::pair<const void*, const void*> CellKey;
    struct CCellKeyHash
    {
        size_t operator()(const CellKey& key) const
        {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    struct CComputedValue
    {
        ItemPtr item;
        boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> column;
        CString text;
    };

    int StockIconIndex(bool folder);

    boost::shared_ptr<CVNCriticalSection> m_lock;
    boost::shared_ptr<CColumnWorkThread> m_worker;
    CWinThread* m_workerThread;
    int m_fileIconIndex;
    int m_folderIconIndex;
    HWND m_gridWindow;
    IFileListDocument* m_listDocument;
    IFileListContainer* m_container;
    INTERNAL_IFC::IFileListRowSource* m_rowSource;
    boost::shared_ptr<CFileTypeList> m_fileTypes;
    std::unordered_map<INTERNAL_IFC::IContainerItem*, int> m_itemIcons;
    std::unordered_map<CellKey, CComputedValue, CCellKeyHash> m_computedValues;
};
