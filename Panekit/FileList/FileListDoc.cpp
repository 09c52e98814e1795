// The file list document: rows, cells, sort and filter of one result list.
#include "FileListDoc.h"

#include <algorithm>
#include <memory>
#include <boost/make_shared.hpp>

#include "ActionProgressDlg.h"
#include "CustomImageList.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "VNCritSecLock.h"
#include "WorkProgressDialog.h"
#include "resultitemwrapper.h"
#include "shellfunc.h"

// Answers the grid's questions about rows, cells and icons by way of the host objects given to
// SetHost. A slow cell value or icon goes to one worker thread while the caller gets a quick value
// or a stock icon; finished ones land in m_computedValues and m_itemIcons, where the next request
// finds them. m_lock, shared with the worker, guards both maps. SetHost has to come before the
// first request for rows or cells, since the host pointers are used there without a test.
IMPLEMENT_DYNCREATE(CFileListDoc, CDocument)

BEGIN_MESSAGE_MAP(CFileListDoc, CDocument)
END_MESSAGE_MAP()

namespace {

// Runs one host step as an action behind a progress dialog without parent; the dialog goes with the run.
HRESULT RunAction(std::function<long(INTERNAL_IFC::IWorkProgress*)> action)
{
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(nullptr));
    auto runner = dynamic_cast<IWorkProgressDialog*>(dialog.get());
    if (!runner)
        throw CCP_Exception(E_OUTOFMEMORY, L"Creating progress dialog", 0, false, __LINE__);
    CString name(PANEKIT::GetLanguageText(779, L"<no language>"));
    return runner->DoAction(name, true, std::move(action));
}

} // namespace

CFileListDoc::CFileListDoc()
    : m_lock(boost::make_shared<CVNCriticalSection>()), m_workerThread(nullptr), m_fileIconIndex(-1),
      m_folderIconIndex(-1), m_gridWindow(NULL), m_listDocument(nullptr), m_container(nullptr), m_rowSource(nullptr)
{
    GetOrCreateSmallIconList();
    GetFileTypeList(m_fileTypes);
}

CFileListDoc::~CFileListDoc()
{
    // The thread has to end before the members go, because it works with raw pointers to this
    // document and to the worker. Its CWinThread has m_bAutoDelete off, so the handle is still
    // valid for the wait and the object is deleted here.
    if (m_worker && m_workerThread)
    {
        m_worker->Stop();
        WaitForSingleObject(m_workerThread->m_hThread, INFINITE);
        m_worker.reset();
        delete m_workerThread;
        m_workerThread = nullptr;
    }
    m_worker.reset();
    m_itemIcons.clear();
    m_computedValues.clear();
    m_fileTypes.reset();
}

BOOL CFileListDoc::OnNewDocument()
{
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

void CFileListDoc::SetHost(IFileListDocument* document, IFileListContainer* container,
                           INTERNAL_IFC::IFileListRowSource* rowSource)
{
    m_listDocument = document;
    m_container = container;
    m_rowSource = rowSource;
}

bool CFileListDoc::IsValueReady(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind)
{
    return m_rowSource->IsValueReady(column, item, kind);
}

HRESULT CFileListDoc::GetCellNumber(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int64_t* value)
{
    return m_rowSource->GetCellNumber(column, item, value);
}

HRESULT CFileListDoc::GetCellTextColor(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item,
                                       COLORREF* color)
{
    return m_rowSource->GetCellTextColor(column, item, color);
}

// VALUE_QUICK and VALUE_FULL ask the host on the calling thread. VALUE_KNOWN tries the host's
// ready value, then m_computedValues, and last queues the cell for the worker and returns the
// quick value. Other kinds get S_FALSE with text untouched.
HRESULT CFileListDoc::GetCellData(INTERNAL_IFC::ICustomListColumn* column, const ItemPtr& item, int kind,
                                  CString* text, INTERNAL_IFC::IRunningStatus* status)
{
    if (kind == VALUE_QUICK || kind == VALUE_FULL)
        return m_rowSource->GetCellData(column, item, kind, text, status);
    if (kind != VALUE_KNOWN)
        return S_FALSE;
    if (m_rowSource->IsValueReady(column, item, VALUE_FULL))
        return m_rowSource->GetCellData(column, item, VALUE_FULL, text, status);
    {
        // A value the worker already computed is not asked for again, even when the host never marks it ready.
        CVNCritSecLock lock(m_lock.get());
        auto found = m_computedValues.find(CellKey(item.get(), column));
        if (found != m_computedValues.end())
        {
            if (text)
                *text = found->second.text;
            return S_OK;
        }
        // Asked under the lock in which the worker stores a value and ends its request: a value just finished
        // is found above, one not yet finished is still pending and is not asked for twice.
        boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> shared;
        column->GetSharedPtr(&shared);
        if (CColumnWorkThread* worker = GetWorker()) {
            // The lambda copies the host pointer instead of capturing the document, so the row
            // source has to outlive the worker's use of it.
            INTERNAL_IFC::IFileListRowSource* source = m_rowSource;
            worker->AddColumnCheck(item, shared, m_gridWindow,
                                   [source](const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& c,
                                            const ItemPtr& i, CString* t, INTERNAL_IFC::IRunningStatus* s) -> long {
                                       return source->GetCellData(c.get(), i, VALUE_FULL, t, s);
                                   });
        }
    }
    // Runs after the lock is released, so the worker can store values while the host works out the
    // quick one.
    return m_rowSource->GetCellData(column, item, VALUE_QUICK, text, nullptr);
}

void CFileListDoc::StoreComputedValue(const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& column,
                                      const ItemPtr& item, const CString& text)
{
    CVNCritSecLock lock(m_lock.get());
    // The key holds bare addresses. The shared pointers in the entry keep item and column alive,
    // so neither address can pass to another object while the entry exists. A later value for the
    // same cell replaces the earlier one.
    m_computedValues[CellKey(item.get(), column.get())] = CComputedValue{item, column, text};
}

CFileListDoc::ItemPtr& CFileListDoc::GetItem(ItemPtr& out, int row)
{
    // Emptied first, so that a row for which the host supplies nothing does not leave the caller
    // with the previous item.
    out.reset();
    m_listDocument->GetResultList()->GetItemAt(row, &out);
    return out;
}

// Turns the flags into a matcher and lets the host's result list search from start. LVFI_PARAM
// wins over the text flags and compares lParam with the item's address, not with a row number.
// Without a flag handled here the answer is -1 and nothing is searched.
int CFileListDoc::FindItem(int start, const LVFINDINFO* find)
{
    INTERNAL_RESULT_LIST::ItemMatcher matcher;
    if (find->flags & LVFI_PARAM)
    {
        const LPARAM wanted = find->lParam;
        matcher = [wanted](const ItemPtr& item) { return reinterpret_cast<LPARAM>(item.get()) == wanted; };
    }
    else if (find->flags & (LVFI_STRING | LVFI_SUBSTRING | LVFI_PARTIAL))
    {
        CString wanted(find->psz ? find->psz : L"");
        wanted.MakeLower();
        // Both flags mean a match at the start of the name, ignoring case: "rep" finds
        // "Report.txt", while LVFI_STRING alone needs the whole name. An empty text matches every
        // name as a prefix.
        const bool prefix = (find->flags & (LVFI_SUBSTRING | LVFI_PARTIAL)) != 0;
        matcher = [wanted, prefix](const ItemPtr& item) {
            CResultItemWrapper wrapper(item);
            CString name = wrapper.GetDisplayName();
            name.MakeLower();
            return prefix ? name.Left(wanted.GetLength()) == wanted : name == wanted;
        };
    }
    else
        return -1;
    return m_listDocument->GetResultList()->Find(start, (find->flags & LVFI_WRAP) != 0, matcher);
}

void CFileListDoc::Sort(COLUMN::ColumnType type, bool ascending)
{
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order = LINECRAFT::CreateSortOrder(type, ascending);
    m_listDocument->Sort(order);
}

HRESULT CFileListDoc::SortWithProgress(COLUMN::ColumnType type, bool ascending)
{
    HRESULT hr = S_OK;
    if (type != COLUMN::CT_NONE)
    {
        IFileListDocument* document = m_listDocument;
        hr = RunAction([document, type](INTERNAL_IFC::IWorkProgress* progress) -> long {
            return document->PrepareSort(type, progress);
        });
        // S_FALSE from a cancelled run is a success code, so a test with FAILED would go on and
        // sort rows whose preparation did not finish.
        if (hr != S_OK)
            return hr;
    }
    Sort(type, ascending);
    return hr;
}

HRESULT CFileListDoc::ApplyFilter(bool on)
{
    HRESULT hr = S_OK;
    try
    {
        IFileListDocument* document = m_listDocument;
        hr = RunAction([document, on](INTERNAL_IFC::IWorkProgress* progress) -> long {
            return document->ApplyFilter(on, progress);
        });
        ThrowIfFailed(hr, L"Applying filter to doc", 471);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

// Besides the icons, clearIconMap also drops the computed values. The keys of m_itemIcons are bare
// addresses that keep no item alive, so the map has to be cleared when the items are released;
// otherwise a new item at an old address would show the old icon.
void CFileListDoc::ClearPendingWork(bool clearIconMap)
{
    CVNCritSecLock lock(m_lock.get());
    if (m_worker)
        m_worker->ClearQueues();
    if (clearIconMap)
    {
        m_itemIcons.clear();
        m_computedValues.clear();
    }
}

bool CFileListDoc::IsLocationRightAligned()
{
    if (!m_container)
        return false;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_container->GetConfig();
    if (!config)
        return false;
    int value = config->GetInt(L"Options", L"RightAlignLocation", 0);
    return value == 1 || value == 2;
}

int CFileListDoc::LookupItemIcon(INTERNAL_IFC::IContainerItem* item)
{
    CVNCritSecLock lock(m_lock.get());
    auto found = m_itemIcons.find(item);
    return found == m_itemIcons.end() ? -1 : found->second;
}

namespace {

// The shell's stock folder icon or that of a document without association, small. Where the shell has no
// stock icons, the same pictures come from a lookup by attributes alone (no disk access).
HICON StockIcon(bool folder)
{
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof(info);
    if (SUCCEEDED(SHGetStockIconInfo(folder ? SIID_FOLDER : SIID_DOCNOASSOC, SHGSI_ICON | SHGSI_SMALLICON, &info)) &&
        info.hIcon)
        return info.hIcon;
    SHFILEINFOW file = {};
    if (SHGetFileInfoW(folder ? L"folder" : L"file", folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &file,
                       sizeof(file), SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
        return file.hIcon;
    return NULL;
}

} // namespace

int CFileListDoc::StockIconIndex(bool folder)
{
    // A reference, so the result is kept in the member for that kind. After a failure it stays -1
    // and the next call tries again.
    int& index = folder ? m_folderIconIndex : m_fileIconIndex;
    CCustomImageList* list = GetSmallIconList();
    if (index != -1 || !list)
        return index;
    HICON icon = StockIcon(folder);
    if (icon)
    {
        int image = list->AddIcon(icon, folder ? CCustomImageList::kFolderStockKey : CCustomImageList::kFileStockKey,
                                  false);
        if (image >= 0)
            index = image;
        // The shell hands the icon over to its caller, so it is destroyed here whether or not the
        // list took it.
        DestroyIcon(icon);
    }
    return index;
}

int CFileListDoc::GetIconIndex(CResultItemWrapper& item, HWND window)
{
    int known = LookupItemIcon(item.GetItem().get());
    if (known != -1)
        return known;
    INTERNAL_IFC::IContainerItemAttributes* attributes = item.GetAttributes();
    const bool folder = attributes && attributes->IsFolder();
    int stock = StockIconIndex(folder);
    {
        CVNCritSecLock lock(m_lock.get());
        // With emplace, an icon that the worker stored since the lookup above is not overwritten
        // by the stock one. The entry also keeps the next call from queueing the item again,
        // unless no stock icon was found: the stored -1 then reads as unknown.
        m_itemIcons.emplace(item.GetItem().get(), stock);
    }
    if (CColumnWorkThread* worker = GetWorker())
        worker->AddIconCheck(item.GetItem(), window);
    return stock;
}

namespace {

// The item's own name as the shell's type lookup needs it: no separator, no characters a name cannot hold.
CString TypeLookupName(CResultItemWrapper& item)
{
    CString name = item.GetFileName();
    // Trailing separators go before the replacement below, which would turn them into underscores:
    // "docs\" becomes "docs", "a:b.txt" becomes "a_b.txt" with its extension intact, and a name of
    // separators alone ends as "_".
    while (!name.IsEmpty() && (name.Right(1) == L"\\" || name.Right(1) == L"/"))
        name = name.Left(name.GetLength() - 1);
    for (int i = 0; i < name.GetLength(); ++i)
    {
        wchar_t c = name[i];
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            name.SetAt(i, L'_');
    }
    return name.IsEmpty() ? CString(L"_") : name;
}

bool NamesALink(const CString& name)
{
    return name.GetLength() > 4 && name.Right(4).CompareNoCase(L".lnk") == 0;
}

} // namespace

// An item that exists on disk is looked up by its path and can so get an icon of its own; any
// other, or any at all when flags hold SHGFI_USEFILEATTRIBUTES, is looked up by name and
// attributes. When the result is -1, m_itemIcons keeps the entry it had.
int CFileListDoc::GetShellIcon(CResultItemWrapper& item, DWORD attributes, UINT flags, bool replace)
{
    int image = -1;
    HRESULT hr = S_OK;
    try
    {
        CCustomImageList* list = GetSmallIconList();
        if (!list)
            return -1;
        CString path;
        if (!(flags & SHGFI_USEFILEATTRIBUTES))
        {
            CString full = item.GetFullPath();
            if (PathExists(full))
                path = full;
        }
        bool byType = path.IsEmpty();
        if (byType)
        {
            flags |= SHGFI_USEFILEATTRIBUTES | SHGFI_ADDOVERLAYS;
            path = TypeLookupName(item);
        }
        else
            flags |= SHGFI_ATTRIBUTES; // so that dwAttributes tells a link from a plain file
        SHFILEINFOW info = {};
        // Preset so that a call that succeeds without giving an index is still caught by the test
        // below.
        info.iIcon = -1;
        if (!SHGetFileInfoW(path, attributes, &info, sizeof(info), flags) || info.iIcon < 0)
            return -1;
        // The shell fills no attributes for a lookup by type, so a link is then known by its name.
        bool link = byType ? NamesALink(item.GetFileName()) : (info.dwAttributes & SFGAO_LINK) != 0;
        {
            // Search and change happen under one hold of the list's lock, or another thread could
            // add the same shell icon in between and the list would have it twice.
            CVNCritSecLock listLock(list->GetLock());
            int recorded = list->FindIcon(info.iIcon, link);
            if (recorded < 0)
                image = list->AddIcon(info.hIcon, info.iIcon, link);
            else if (replace)
                image = list->ReplaceIcon(info.hIcon, info.iIcon, link);
            else
                image = recorded;
        }
        if (info.hIcon)
            DestroyIcon(info.hIcon);
        if (image >= 0)
        {
            // Assigns where GetIconIndex uses emplace, because this icon is meant to replace the
            // stock one. The list's lock is already released, so this method does not hold both
            // locks at once.
            CVNCritSecLock lock(m_lock.get());
            m_itemIcons[item.GetItem().get()] = image;
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    (void)hr; // the log has the failure; the index found before it, if any, still holds
    return image;
}

CColumnWorkThread* CFileListDoc::GetWorker()
{
    if (!m_worker)
    {
        m_worker = boost::make_shared<CColumnWorkThread>(this, m_lock);
        // Started suspended so that m_bAutoDelete is off and the pointer stored before the thread
        // runs. A thread that ended early would otherwise delete the object the destructor waits
        // on.
        CWinThread* thread = AfxBeginThread(ColumnWorkThreadProc, m_worker.get(), THREAD_PRIORITY_NORMAL, 0,
                                            CREATE_SUSPENDED, nullptr);
        if (thread)
        {
            thread->m_bAutoDelete = FALSE;
            m_workerThread = thread;
            thread->ResumeThread();
        }
    }
    return m_worker.get();
}

void CFileListDoc::TakeWorkerResults(std::vector<CColumnWorkThread::CCheckResult>* results)
{
    CVNCritSecLock lock(m_lock.get());
    // Tests the member instead of calling GetWorker, so that asking for results does not start a
    // thread; without a worker, results stays as it was.
    if (m_worker)
        m_worker->TakeResults(results);
}
