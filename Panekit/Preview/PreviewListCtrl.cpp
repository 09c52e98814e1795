/*
 * Shows result items as a grid of thumbnails, answering the list control's callbacks for labels
 * and pictures from two things kept side by side: the rows, and m_items, whose shared pointers
 * keep alive the items that the rows know only by raw address. A row's picture is asked for while
 * the list draws; the cache for the current size answers at once, and a better image comes back
 * later as WM_APP_THUMBNAIL_READY and is written into the row. Clicks, keys, menus, drags and
 * renames go to m_actions, while questions about the whole result set or the surroundings go to
 * the host document and host container when these are set. Code that adds or removes rows must
 * change m_items in the same step, since an item is looked up by row index and then checked
 * against the row's data.
 */
#include "PreviewListCtrl.h"

#include <algorithm>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "Linecraft.h"
#include "PreviewImageList.h"
#include "resultitemwrapper.h"

namespace {

const UINT kOpenCommand = 32773;
const UINT kDeleteCommand = 32829;
// OnShellCommand turns these three ids into the commands 1, 2 and 3. The message map covers
// kShellCommand3 to kShellCommand2 (32771 to 32772) as one range, lowest id first, so those two
// must stay adjacent and in that order.
const UINT kShellCommand1 = 32783;
const UINT kShellCommand2 = 32772;
const UINT kShellCommand3 = 32771;
const UINT kRenameCommand = 32834;
// Passed straight to ExecuteMenuCommand, in the same numbering as the 1 to 3 that OnShellCommand
// produces; it is not a window command id.
const int kShellCopyCommand = 5;

// Copies the text's right-most characters, as many as the buffer holds, so that a long name shows its end.
void CopyTextEnd(const CString& text, wchar_t* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    // One place is kept for the terminating zero. With "report.txt" and a buffer of 5, room is 4,
    // count is 4 and the copy starts at offset 6, giving ".txt"; a text that fits is copied whole
    // from offset 0.
    const int room = length - 1;
    const int count = std::min(text.GetLength(), room);
    wmemcpy(buffer, text.GetString() + (text.GetLength() - count), count);
    buffer[count] = L'\0';
}

} // namespace

// The list view sends its notifications to its parent, and the reflecting entries below bring them
// back here, so the parent's own handlers do not see them. The menu messages use plain ON_MESSAGE
// entries because m_actions takes their raw parameters.
IMPLEMENT_DYNAMIC(CPreviewListCtrl, CBCGPListCtrl)

BEGIN_MESSAGE_MAP(CPreviewListCtrl, CBCGPListCtrl)
    ON_MESSAGE(WM_APP_THUMBNAIL_READY, OnThumbnailReady)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_GETINFOTIPW, OnGetInfoTip)
    ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
    ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITW, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(LVN_BEGINRDRAG, OnBeginRightDrag)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_INITMENUPOPUP, OnMenuInitPopup)
    ON_MESSAGE(WM_DRAWITEM, OnMenuDrawItem)
    ON_MESSAGE(WM_MEASUREITEM, OnMenuMeasureItem)
    ON_MESSAGE(WM_MENUCHAR, OnMenuCharMessage)
    ON_MESSAGE(WM_APP_SELECT_ALL, OnSelectAllMessage)
    ON_MESSAGE(WM_APP_ROWS_CHANGED, OnRowsChanged)
    ON_MESSAGE(WM_APP_RENAME_ITEM, OnRenameItemMessage)
    ON_MESSAGE(WM_APP_ITEMS_MOVED, OnItemsMoved)
    ON_MESSAGE(WM_APP_CURRENT_ITEMS_CHANGED, OnCurrentItemsChanged)
    ON_COMMAND(IDOK, OnOpenCommand)
    ON_COMMAND(kOpenCommand, OnOpenCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_COMMAND(kDeleteCommand, OnDeleteCommand)
    ON_UPDATE_COMMAND_UI(kDeleteCommand, OnUpdateDeleteCommand)
    ON_COMMAND(ID_EDIT_COPY, OnCopyCommand)
    ON_COMMAND(ID_EDIT_CUT, OnCutCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCutCommand)
    ON_COMMAND_RANGE(kShellCommand3, kShellCommand2, OnShellCommand)
    ON_COMMAND_RANGE(kShellCommand1, kShellCommand1, OnShellCommand)
    ON_COMMAND(kRenameCommand, OnRenameCommand)
    ON_UPDATE_COMMAND_UI(kRenameCommand, OnUpdateRenameCommand)
END_MESSAGE_MAP()

CPreviewListCtrl::CPreviewListCtrl()
{
    // Owned by this list and deleted in the destructor. It receives the list before any window
    // exists, which is one reason why the accessors below test GetSafeHwnd first.
    m_actions = new CBaseFileListCtrl(this);
    m_actions->m_bSelectionChanged = false;
    m_actions->m_bAcceptLabelEdit = true;
    EnableOptimizedErase(TRUE);
}

CPreviewListCtrl::~CPreviewListCtrl()
{
    // Extraction is stopped while the caches and the items still exist; only then are the objects
    // it works with let go.
    StopExtraction();
    delete m_actions;
    m_actions = nullptr;
    m_selection.reset();
    m_caches.clear();
    m_items.clear();
}

// Gives the side of the square cell in pixels: size 2 gives 256, while -1 or 4 gives 0.
int CPreviewListCtrl::CellSizeOf(int size)
{
    static const int cells[kCacheCount] = {64, 160, 256, 512};
    return size >= 0 && size < kCacheCount ? cells[size] : 0;
}

// Changing the size empties the list, so the caller has to append its items again. The rows go
// before m_items because they hold raw pointers to the items that m_items keeps alive. Extraction
// is stopped for every cache, not just the one shown until now.
void CPreviewListCtrl::SetThumbnailSize(int size)
{
    if (GetSafeHwnd())
        DeleteAllItems();
    m_items.clear();
    m_selection.reset();
    StopExtraction();
    boost::shared_ptr<CPreviewImageList> cache = GetThumbnailImageList(size);
    // Stays null for a size without a cache or a cache without an image list, and the message
    // below then takes the old image list away from the control.
    HIMAGELIST images = nullptr;
    if (cache && cache->GetImageList())
        images = cache->GetImageList()->GetSafeHandle();
    if (GetSafeHwnd())
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    m_size = size;
}

boost::shared_ptr<CPreviewImageList> CPreviewListCtrl::GetThumbnailImageList(int size)
{
    // Only the four thumbnail sizes have a cache; any other index has none.
    if (size < 0 || size >= kCacheCount)
        return boost::shared_ptr<CPreviewImageList>();
    // The slots are made together but stay empty; each cache is built when its size is first asked
    // for and is then kept, so going back to a size finds the same cache.
    if (m_caches.empty())
        m_caches.resize(kCacheCount);
    if (!m_caches[size]) {
        boost::shared_ptr<CPreviewImageList> cache(new CPreviewImageList);
        cache->Initialise(size, CellSizeOf(size), CellSizeOf(size), this);
        m_caches[size] = cache;
    }
    return m_caches[size];
}

// Unlike GetThumbnailImageList this never makes a cache, so it can be used while drawing. The
// limit is the vector's own size, because the vector is empty until the first cache is wanted.
boost::shared_ptr<CPreviewImageList> CPreviewListCtrl::FindThumbnailImageList(int size) const
{
    if (size < 0 || size >= static_cast<int>(m_caches.size()))
        return boost::shared_ptr<CPreviewImageList>();
    return m_caches[size];
}

// The caches stay in their slots; only their networks are stopped. Slots of sizes that were never
// shown are null and are skipped.
void CPreviewListCtrl::StopExtraction()
{
    for (const boost::shared_ptr<CPreviewImageList>& cache : m_caches)
        if (cache)
            cache->Shutdown();
}

void CPreviewListCtrl::ReleaseImageLists()
{
    // The list must not keep showing an image list that goes with its cache.
    if (GetSafeHwnd())
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
    StopExtraction();
    m_caches.clear();
}

void CPreviewListCtrl::AppendItem(const ItemPtr& item)
{
    if (!GetSafeHwnd() || !item)
        return;
    // Rows and records stand in step: the new row's index is the record's.
    LVITEMW row = {};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = static_cast<int>(m_items.size());
    // The record goes in before the row, so that a callback raised during the insertion already
    // finds its item. If the insertion fails, the record is taken out again to keep both in step.
    m_items.push_back(item);
    row.pszText = LPSTR_TEXTCALLBACKW;
    row.iImage = I_IMAGECALLBACK;
    // The raw address serves as the row's identity in lookups; the shared pointer just stored in
    // m_items is what keeps it valid.
    row.lParam = reinterpret_cast<LPARAM>(item.get());
    if (::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)) < 0)
        m_items.pop_back();
}

// Gives an empty pointer unless the row exists in both the control and m_items and both name the
// same item. Callers therefore have to test the result, even for a row number the control itself
// supplied.
CPreviewListCtrl::ItemPtr CPreviewListCtrl::GetResultItem(int row)
{
    if (row < 0 || !GetSafeHwnd() || row >= static_cast<int>(m_items.size()) || row >= GetItemCount())
        return ItemPtr();
    LVITEMW data = {};
    data.mask = LVIF_PARAM;
    data.iItem = row;
    if (!::SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return ItemPtr();
    const ItemPtr& item = m_items[static_cast<size_t>(row)];
    return reinterpret_cast<LPARAM>(item.get()) == data.lParam ? item : ItemPtr();
}

// Compares addresses and never reads through the pointer, so it may be given the address of an
// item that has since gone. The control is asked about a row only when its record matches; if no
// record is confirmed, the control searches its own row data, and -1 means not found.
int CPreviewListCtrl::FindRowOfItem(const INTERNAL_IFC::IContainerItem* item)
{
    // The records stand in row order for the rows; the row's own data confirms the match.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item && GetResultItem(static_cast<int>(i)))
            return static_cast<int>(i);
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    return FindItem(&find);
}

// Only the bits in mask change. A row of -1 makes the control apply the change to every row, which
// ClearSelection and SetFocusedItem use, so a failed lookup must not be passed on as a row.
void CPreviewListCtrl::SetRowState(int row, UINT state, UINT mask)
{
    LVITEMW item = {};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// ---- the list as the list actions see it ----------------------------------------------------------------

int CPreviewListCtrl::GetSelectedCount()
{
    // The accessors in this part send the control its messages directly and also answer when there
    // is no window: counts are then 0, row numbers -1 and pointers null.
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

int CPreviewListCtrl::GetItemCount()
{
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int CPreviewListCtrl::FindItem(const LVFINDINFOW* find)
{
    // A start of -1 makes the control search from the first row.
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                           reinterpret_cast<LPARAM>(find)))
                         : -1;
}

// The search begins after start, so -1 finds the first selected row and passing each result back
// in walks through the rest until -1 ends the loop.
int CPreviewListCtrl::GetNextItem(int start)
{
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(start),
                                                           MAKELPARAM(LVNI_SELECTED, 0)))
                         : -1;
}

CEdit* CPreviewListCtrl::GetEditControl()
{
    HWND editor = GetSafeHwnd() ? reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETEDITCONTROL, 0, 0)) : nullptr;
    // FromHandle may return a temporary MFC object that is deleted during idle processing, so the
    // pointer is for immediate use and must not be stored.
    return editor ? static_cast<CEdit*>(CWnd::FromHandle(editor)) : nullptr;
}

// The control sends LVN_BEGINLABELEDIT before it opens the editor, so OnBeginLabelEdit runs inside
// this call. If the edit is refused there, the result is null.
CEdit* CPreviewListCtrl::EditLabel(int row)
{
    if (!GetSafeHwnd())
        return nullptr;
    HWND editor = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_EDITLABELW, static_cast<WPARAM>(row), 0));
    return editor ? static_cast<CEdit*>(CWnd::FromHandle(editor)) : nullptr;
}

void CPreviewListCtrl::CancelEditLabel()
{
    if (GetSafeHwnd())
        ::SendMessageW(m_hWnd, LVM_CANCELEDITLABEL, 0, 0);
}

int CPreviewListCtrl::HitTest(LVHITTESTINFO* hit)
{
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(hit))) : -1;
}

int CPreviewListCtrl::GetSelectionMark()
{
    return GetSafeHwnd() ? static_cast<int>(::SendMessageW(m_hWnd, LVM_GETSELECTIONMARK, 0, 0)) : -1;
}

// The position itself is thrown away; the result only tells whether the control could give one for
// this row.
bool CPreviewListCtrl::GetItemPosition(int row)
{
    POINT point = {};
    return GetSafeHwnd() &&
           ::SendMessageW(m_hWnd, LVM_GETITEMPOSITION, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&point));
}

bool CPreviewListCtrl::GetItemRect(int row, RECT* rect)
{
    if (!GetSafeHwnd() || !rect)
        return false;
    // The message reads the wanted kind of rectangle from left before it overwrites the structure,
    // so this must be set first.
    rect->left = LVIR_BOUNDS;
    return ::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(rect)) != 0;
}

// Deletes the row and its record together, then drops the cached selection, which may still
// contain the item. Erasing the record can release the last reference, so a caller without a
// reference of its own must not use the pointer afterwards.
bool CPreviewListCtrl::RemoveItem(INTERNAL_IFC::IContainerItem* item)
{
    if (GetItemCount() == 0)
        return false;
    for (int row = 0; row < GetItemCount(); ++row) {
        LVITEMW data = {};
        data.mask = LVIF_PARAM;
        data.iItem = row;
        if (!::SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)) ||
            data.lParam != reinterpret_cast<LPARAM>(item))
            continue;
        ::SendMessageW(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
        if (row < static_cast<int>(m_items.size()))
            m_items.erase(m_items.begin() + row);
        m_selection.reset();
        return true;
    }
    return false;
}

void CPreviewListCtrl::GetResultItem(ItemPtr* item, int row)
{
    if (item)
        *item = GetResultItem(row);
}

void CPreviewListCtrl::SelectAll()
{
    for (int row = 0; row < GetItemCount(); ++row)
        SetRowState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void CPreviewListCtrl::SelectItem(int row)
{
    // Clearing first leaves exactly one row selected and focused, whatever was selected before.
    ClearSelection();
    SetRowState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Moves the focus alone: the first call takes it from whichever row has it, and the selection bits
// are outside the mask.
void CPreviewListCtrl::SetFocusedItem(int row)
{
    SetRowState(-1, 0, LVIS_FOCUSED);
    SetRowState(row, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CPreviewListCtrl::ClearSelection()
{
    SetRowState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// The pointers are borrowed from m_items and hold only as long as the records do. Rows that
// GetResultItem cannot confirm are left out, so the count returned can be lower than
// GetSelectedCount.
int CPreviewListCtrl::GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items)
{
    items.clear();
    items.reserve(static_cast<size_t>(std::max(0, GetSelectedCount())));
    for (int row = GetNextItem(-1); row >= 0; row = GetNextItem(row))
        if (ItemPtr item = GetResultItem(row))
            items.push_back(item.get());
    return static_cast<int>(items.size());
}

int CPreviewListCtrl::GetFirstSelected()
{
    return GetNextItem(-1);
}

// ---- the list as a document ------------------------------------------------------------------------------

INTERNAL_RESULT_LIST::IResultList* CPreviewListCtrl::GetSelectedResultList()
{
    // Built from the selected rows on the first call and then reused until SetSelectedItems,
    // RemoveItem or SetThumbnailSize drops it. The caller gets a borrowed pointer that ends with
    // that reset. If no list can be created nothing is kept, so the next call tries again.
    if (!m_selection) {
        m_selection = LINECRAFT::CreateResultList(false);
        if (!m_selection)
            return nullptr;
        for (int row = GetNextItem(-1); row >= 0; row = GetNextItem(row))
            if (ItemPtr item = GetResultItem(row))
                m_selection->Add(item);
    }
    return m_selection.get();
}

// The result set belongs to the host document, so this and the similar calls below are passed on.
// Without a host they return null, zero, false or an empty text, or do nothing.
INTERNAL_RESULT_LIST::IResultList* CPreviewListCtrl::GetResultList()
{
    return m_hostDocument ? m_hostDocument->GetResultList() : nullptr;
}

unsigned CPreviewListCtrl::GetChangeCount()
{
    return m_hostDocument ? m_hostDocument->GetChangeCount() : 0;
}

void CPreviewListCtrl::AddItems(const std::vector<ItemPtr>& items)
{
    if (m_hostDocument)
        m_hostDocument->AddItems(items);
}

void CPreviewListCtrl::ClearItems()
{
    if (m_hostDocument)
        m_hostDocument->ClearItems();
}

void CPreviewListCtrl::GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr)
{
    if (m_hostDocument)
        m_hostDocument->GetSearchTermMgr(termMgr);
    else if (termMgr)
        termMgr->reset();
}

void CPreviewListCtrl::RemoveItems(const std::vector<ItemPtr>& items)
{
    if (m_hostDocument)
        m_hostDocument->RemoveItems(items);
}

void CPreviewListCtrl::OnSelectionChanged()
{
    if (m_hostDocument)
        m_hostDocument->OnSelectionChanged();
}

HRESULT CPreviewListCtrl::ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                                        INTERNAL_IFC::CTokenExtractFailures* failures,
                                        INTERNAL_IFC::ITokenExtractParms* parms, INTERNAL_IFC::IWorkProgress* progress)
{
    // Without a host the work is reported as failed rather than as done with no tokens;
    // PrepareSort and ApplyFilter do the same.
    return m_hostDocument ? m_hostDocument->ExtractTokens(items, tokens, failures, parms, progress) : E_POINTER;
}

bool CPreviewListCtrl::IsSearchRunning()
{
    return m_hostDocument && m_hostDocument->IsSearchRunning();
}

void CPreviewListCtrl::SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>&)
{
    // The next GetSelectedResultList builds the selection again from the rows selected then.
    m_selection.reset();
}

CString CPreviewListCtrl::GetStatusText()
{
    return m_hostDocument ? m_hostDocument->GetStatusText() : CString();
}

HRESULT CPreviewListCtrl::PrepareSort(COLUMN::ColumnType type, INTERNAL_IFC::IWorkProgress* progress)
{
    return m_hostDocument ? m_hostDocument->PrepareSort(type, progress) : E_POINTER;
}

int CPreviewListCtrl::GetUnfilteredCount()
{
    return m_hostDocument ? m_hostDocument->GetUnfilteredCount() : 0;
}

void CPreviewListCtrl::SetFilterBarVisible(bool visible)
{
    if (m_hostDocument)
        m_hostDocument->SetFilterBarVisible(visible);
}

void CPreviewListCtrl::GetColumn(COLUMN::ColumnType type, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column)
{
    if (m_hostDocument)
        m_hostDocument->GetColumn(type, column);
    else if (column)
        column->reset();
}

int CPreviewListCtrl::GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>* columns)
{
    return m_hostDocument ? m_hostDocument->GetAllColumns(columns) : 0;
}

HRESULT CPreviewListCtrl::ApplyFilter(bool on, INTERNAL_IFC::IWorkProgress* progress)
{
    return m_hostDocument ? m_hostDocument->ApplyFilter(on, progress) : E_POINTER;
}

bool CPreviewListCtrl::IsFilterBarVisible()
{
    return m_hostDocument && m_hostDocument->IsFilterBarVisible();
}

void CPreviewListCtrl::Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>& order)
{
    if (m_hostDocument)
        m_hostDocument->Sort(order);
}

void CPreviewListCtrl::GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order)
{
    if (m_hostDocument)
        m_hostDocument->GetSortOrder(order);
    else if (order)
        order->reset();
}

// ---- the list as a container -----------------------------------------------------------------------------

boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CPreviewListCtrl::GetConfig()
{
    return m_hostContainer ? m_hostContainer->GetConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}

boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CPreviewListCtrl::GetListConfig()
{
    return m_hostContainer ? m_hostContainer->GetListConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}

HWND CPreviewListCtrl::GetMenuOwner(HWND suggested)
{
    // Without a container the window the caller suggested is used, so a menu still has an owner.
    return m_hostContainer ? m_hostContainer->GetMenuOwner(suggested) : suggested;
}

bool CPreviewListCtrl::CanModifyItems(const std::vector<ItemPtr>& items)
{
    // Without a container nobody can vouch for the items, so the answer is no.
    return m_hostContainer && m_hostContainer->CanModifyItems(items);
}

HWND CPreviewListCtrl::GetCommandWindow(WPARAM wParam)
{
    return m_hostContainer ? m_hostContainer->GetCommandWindow(wParam) : nullptr;
}

void CPreviewListCtrl::GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search)
{
    // The thumbnails keep no viewer search of their own.
    if (search)
        search->reset();
}

void CPreviewListCtrl::SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>&)
{
}

void CPreviewListCtrl::GetPreviewHits(boost::shared_ptr<ITextLineList>* hits)
{
    if (m_hostContainer)
        m_hostContainer->GetPreviewHits(hits);
    else if (hits)
        hits->reset();
}

HRESULT CPreviewListCtrl::OpenItemFile(const ItemPtr& item, boost::shared_ptr<ITextLineList>* hits)
{
    if (m_hostContainer)
        return m_hostContainer->OpenItemFile(item, hits);
    if (hits)
        hits->reset();
    // The failure code tells the caller that no file was opened, and hits has been emptied by
    // then.
    return E_NOTIMPL;
}

// ---- messages ---------------------------------------------------------------------------------------------

void CPreviewListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    ItemPtr item = GetResultItem(info->item.iItem);
    if (!item)
        return;
    // The mask says which parts the control wants; the others are left untouched. RequestImage
    // answers without waiting and may queue a better image, which is announced to the window
    // passed here and handled by OnThumbnailReady.
    if (info->item.mask & LVIF_IMAGE) {
        boost::shared_ptr<CPreviewImageList> cache = FindThumbnailImageList(m_size);
        info->item.iImage = cache ? cache->RequestImage(item, m_hWnd) : I_IMAGENONE;
    }
    // The label is the item's name: the wrapper's display text is the whole path, which the tip shows.
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText)
        CopyTextEnd(CResultItemWrapper(item).GetFileName(), info->item.pszText, info->item.cchTextMax);
}

void CPreviewListCtrl::OnDeleteAllItems(NMHDR*, LRESULT* result)
{
    // No notice per row while the list empties.
    *result = TRUE;
}

// The tip shows folder and name together. CopyTextEnd cuts a path that is too long at its start,
// so the file name is the part that survives.
void CPreviewListCtrl::OnGetInfoTip(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
    ItemPtr item = GetResultItem(tip->iItem);
    if (!item || !tip->pszText)
        return;
    CResultItemWrapper wrapper(item);
    CopyTextEnd(wrapper.GetDisplayFolder() + wrapper.GetFileName(), tip->pszText, tip->cchTextMax);
}

void CPreviewListCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    // The control reads the answer from result: a nonzero value left there stops the edit before
    // it starts.
    m_actions->OnBeginLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(header), result);
}

void CPreviewListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    m_actions->OnEndLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(header), result);
}

void CPreviewListCtrl::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    m_actions->OnDoubleClick(header, result);
}

void CPreviewListCtrl::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // The exclusive or leaves only the bits that changed. A row going from focused (1) to focused
    // and selected (3) gives 2, which is LVIS_SELECTED, and sets the flag; a mere focus move from
    // 0 to 1 does not. Nothing is announced here: the click and key handlers call
    // NotifySelectionChange afterwards.
    if (!m_actions->m_bSelectionChanged && change->iItem != -1 &&
        ((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
        m_actions->m_bSelectionChanged = true;
}

void CPreviewListCtrl::OnBeginDrag(NMHDR*, LRESULT* result)
{
    *result = 0;
    m_actions->BeginDrag(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

void CPreviewListCtrl::OnBeginRightDrag(NMHDR*, LRESULT* result)
{
    // The high bit of the key state means the key is down. With Shift the right drag offers move
    // and link, without it copy and link, so copy and move are never offered together as they are
    // in a left drag.
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    m_actions->BeginDrag(shift ? (DROPEFFECT_MOVE | DROPEFFECT_LINK) : (DROPEFFECT_COPY | DROPEFFECT_LINK));
    *result = 0;
}

void CPreviewListCtrl::OnClick(NMHDR*, LRESULT* result)
{
    m_actions->NotifySelectionChange();
    *result = 0;
}

void CPreviewListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The base class goes first because its handling of the key is what moves the selection; a
    // notice sent earlier would describe the old one. No notice is sent while a label is being
    // edited.
    CBCGPListCtrl::OnKeyDown(key, repeat, flags);
    if (!GetEditControl())
        m_actions->NotifySelectionChange();
}

void CPreviewListCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    CBCGPListCtrl::OnKeyUp(key, repeat, flags);
    if (!GetEditControl())
        m_actions->NotifySelectionChange();
}

void CPreviewListCtrl::OnContextMenu(CWnd* window, CPoint point)
{
    m_actions->OnContextMenu(window, point);
}

LRESULT CPreviewListCtrl::OnMenuInitPopup(WPARAM wParam, LPARAM lParam)
{
    return m_actions->OnInitMenuPopup(wParam, lParam);
}

LRESULT CPreviewListCtrl::OnMenuDrawItem(WPARAM wParam, LPARAM lParam)
{
    return m_actions->OnDrawItem(wParam, lParam);
}

LRESULT CPreviewListCtrl::OnMenuMeasureItem(WPARAM wParam, LPARAM lParam)
{
    return m_actions->OnMeasureItem(wParam, lParam);
}

LRESULT CPreviewListCtrl::OnMenuCharMessage(WPARAM wParam, LPARAM lParam)
{
    // WM_MENUCHAR packs the typed character into the low word and the menu's kind into the high
    // word; lParam is the menu's handle.
    return m_actions->OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
}

// wParam carries two numbers: the cache's size in the low three bits and the image index above
// them. For 42, 42 & 7 gives size 2 and 42 >> 3 gives image 5.
LRESULT CPreviewListCtrl::OnThumbnailReady(WPARAM wParam, LPARAM lParam)
{
    // The low bits name the cache's size: an image of a cache no longer shown is stale.
    if (static_cast<int>(wParam & 7) != m_size)
        return 0;
    // The message may arrive after its item has left the list. The pointer is only compared with
    // the records, and an unknown one ends the matter with 0.
    const int row = FindRowOfItem(reinterpret_cast<INTERNAL_IFC::IContainerItem*>(lParam));
    if (row < 0)
        return 0;
    LVITEMW image = {};
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    // A fixed index replaces I_IMAGECALLBACK in the row, so the control draws from it without
    // asking OnGetDispInfo for this row's picture again. A later image for the same item arrives
    // in a message of its own.
    image.iImage = static_cast<int>(wParam >> 3);
    ::SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    return 1;
}

LRESULT CPreviewListCtrl::OnSelectAllMessage(WPARAM, LPARAM)
{
    return m_actions->SelectAll();
}

// lParam is the address of an item whose row should go. It is used for comparison only, and an
// item that has no row here is ignored, with the same answer of 1.
LRESULT CPreviewListCtrl::OnRowsChanged(WPARAM, LPARAM lParam)
{
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = lParam;
    if (FindItem(&find) >= 0)
        RemoveItem(reinterpret_cast<INTERNAL_IFC::IContainerItem*>(lParam));
    return 1;
}

LRESULT CPreviewListCtrl::OnRenameItemMessage(WPARAM, LPARAM)
{
    m_actions->BeginRename();
    return 1;
}

LRESULT CPreviewListCtrl::OnItemsMoved(WPARAM, LPARAM)
{
    // The host document hears of the change before m_actions sends its own notice.
    OnSelectionChanged();
    m_actions->NotifySelectionChange();
    return 1;
}

LRESULT CPreviewListCtrl::OnCurrentItemsChanged(WPARAM, LPARAM)
{
    m_actions->NotifySelectionChange();
    return 1;
}

void CPreviewListCtrl::OnOpenCommand()
{
    // While a label is being edited, this command only closes the editor and opens nothing. Unlike
    // OnCancelCommand it leaves m_bAcceptLabelEdit as it is.
    if (GetEditControl()) {
        CancelEditLabel();
        return;
    }
    m_actions->OpenSelectedItems();
}

void CPreviewListCtrl::OnCancelCommand()
{
    if (!GetEditControl())
        return;
    // Ending the edit renames nothing.
    m_actions->m_bAcceptLabelEdit = false;
    // The flag has to be cleared before this call, because ending the edit sends LVN_ENDLABELEDIT
    // at once and OnEndLabelEdit runs before the call returns.
    CancelEditLabel();
}

void CPreviewListCtrl::OnDeleteCommand()
{
    m_actions->DeleteSelectedItems();
}

void CPreviewListCtrl::OnUpdateDeleteCommand(CCmdUI*)
{
}

void CPreviewListCtrl::OnCopyCommand()
{
    // With an editor open, the copy command means the text marked in the label; otherwise it means
    // the selected items.
    if (CEdit* editor = GetEditControl()) {
        editor->SendMessage(WM_COPY);
        return;
    }
    m_actions->ExecuteMenuCommand(kShellCopyCommand);
}

void CPreviewListCtrl::OnCutCommand()
{
    m_actions->Cut();
}

void CPreviewListCtrl::OnUpdateCutCommand(CCmdUI* cmdUI)
{
    m_actions->OnUpdateCut(cmdUI);
}

void CPreviewListCtrl::OnShellCommand(UINT id)
{
    // The message map lets just three ids through, so the last branch stands for kShellCommand3:
    // 32783 gives 1, 32772 gives 2 and 32771 gives 3. An id added to the map would also become 3
    // unless it gets a case here.
    const int command = id == kShellCommand1 ? 1 : (id == kShellCommand2 ? 2 : 3);
    m_actions->ExecuteMenuCommand(command);
}

void CPreviewListCtrl::OnRenameCommand()
{
    m_actions->BeginRename();
}

void CPreviewListCtrl::OnUpdateRenameCommand(CCmdUI* cmdUI)
{
    m_actions->OnUpdateRename(cmdUI);
}
