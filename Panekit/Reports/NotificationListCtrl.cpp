/*
 * Shows a document's notifications as a report list whose rows are inserted as callbacks and
 * filled from the document on demand, with the row index as the document index. Notices may arrive
 * on another thread, so Notify only posts a message; Refresh then runs on the window's own thread
 * and appends missing rows, or starts over if the document changed after the last load. Initialize
 * needs an existing window and stores the post target before it subscribes. m_postLock guards that
 * target, and OnDestroy withdraws it before the window goes.
 */
#include "NotificationListCtrl.h"

#include <cmath>
#include <boost/make_shared.hpp>

#include "AppImageList.h"
#include "AppMessages.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "Publisher.h"

namespace {

// One day below kFirstDate, so InDateRange rejects it and the next Refresh reloads.
const DATE kNeverLoaded = -657435.0;
const DATE kFirstDate = -657434.0;
const DATE kLastDate = 2958465.0;

struct ColumnInfo {
    int text;
    int width;
    COLUMN::ColumnType key;
};
// The position in this table is the column index that GetColumnText switches on and OnColumnClick
// looks up, so a reordering must be made in both places.
const ColumnInfo kColumns[] = {
    {654, 100, static_cast<COLUMN::ColumnType>(10)}, {371, 150, static_cast<COLUMN::ColumnType>(0)},
    {372, 300, static_cast<COLUMN::ColumnType>(1)},  {383, 400, static_cast<COLUMN::ColumnType>(8)},
    {655, 400, static_cast<COLUMN::ColumnType>(9)},
};
const int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

bool InDateRange(DATE date)
{
    return date >= kFirstDate && date <= kLastDate;
}

// OLE dates before 1899-12-30 count their time of day forward.
double Linear(DATE date)
{
    if (date >= 0)
        return date;
    // For -1.25, day is -1 and the result -0.75; for -1.75 it is -0.25. The later time of day thus
    // compares greater, which the raw values would get backwards.
    const double day = std::ceil(date);
    return day - (date - day);
}

CString Text(int number)
{
    return PANEKIT::GetLanguageText(number, L"<no language>");
}

} // namespace

IMPLEMENT_DYNAMIC(CNotificationListCtrl, CBCGPListCtrl)

BEGIN_MESSAGE_MAP(CNotificationListCtrl, CBCGPListCtrl)
    ON_NOTIFY_REFLECT_EX(LVN_GETDISPINFOW, OnGetDispInfo)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_RESULTS_UPDATED, OnResultsUpdated)
    ON_WM_CONTEXTMENU()
    ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CNotificationListCtrl::CNotificationListCtrl()
{
    EnableOptimizedErase(TRUE);
}

CNotificationListCtrl::~CNotificationListCtrl()
{
    // Covers an object destroyed without OnDestroy having run; after an earlier call m_publisher
    // is null and nothing is repeated.
    Unsubscribe();
    delete m_images;
}

void CNotificationListCtrl::PostNcDestroy()
{
    CBCGPListCtrl::PostNcDestroy();
    // Initialize sets this flag, so an initialized control must have been allocated with new.
    // Nothing may touch the object after the delete, hence the base call first.
    if (m_deleteWithWindow)
        delete this;
}

void CNotificationListCtrl::Initialize(INTERNAL_IFC::INotificationDoc* document)
{
    m_document = document;
    m_deleteWithWindow = true;
    for (int i = 0; i < kColumnCount; ++i)
        InsertColumn(i, Text(kColumns[i].text), LVCFMT_LEFT, kColumns[i].width);
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> strip;
    static_cast<void>(PANEKIT::GetAppImageList(&strip));
    CImageList* images = new CImageList;
    delete m_images;
    m_images = images;
    if (strip)
        strip->CreateImageList({19, 18, 17}, m_images);
    if (m_images->GetSafeHandle())
        SetImageList(m_images, LVSIL_SMALL);
    // These indexes follow the order of the ids passed to CreateImageList above, so the two must
    // change together.
    m_imageInformation = 0;
    m_imageWarning = 1;
    m_imageMessage = 2;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    {
        // The target is set before subscribing so that an early notice has a window to post to.
        // The Refresh at the end picks up what the document already holds.
        std::lock_guard<std::mutex> lock(m_postLock);
        m_postTarget = GetSafeHwnd();
    }
    Subscribe();
    Refresh();
}

void CNotificationListCtrl::Subscribe()
{
    if (m_publisher || !m_document)
        return;
    INTERNAL_IFC::IPublisher* publisher = dynamic_cast<INTERNAL_IFC::IPublisher*>(m_document);
    // m_publisher is set only after a successful subscription, so Unsubscribe never withdraws one
    // that was not made. A document that is no publisher is shown without live updates.
    if (publisher && SUCCEEDED(publisher->Subscribe(this, nullptr)))
        m_publisher = publisher;
}

void CNotificationListCtrl::Unsubscribe()
{
    {
        // The lock is released before the publisher is called: that call waits for a notice in
        // delivery, which may itself be waiting for this lock in Notify, and holding it would
        // deadlock.
        std::lock_guard<std::mutex> lock(m_postLock);
        m_postTarget = NULL;
    }
    // Waits for a notice being delivered on another thread; none comes after.
    if (m_publisher)
        m_publisher->Unsubscribe(this);
    m_publisher = nullptr;
}

// Empties the list and stamps the load time, but inserts nothing; Refresh adds the rows. If the
// time cannot be converted, the stamp stays at kNeverLoaded and the next Refresh reloads again.
void CNotificationListCtrl::Reload()
{
    DeleteAllItems();
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    now.wMilliseconds = 0;
    now.wDayOfWeek = 0;
    DATE loaded = kNeverLoaded;
    if (!::SystemTimeToVariantTime(&now, &loaded))
        loaded = kNeverLoaded;
    m_lastLoad = loaded;
}

bool CNotificationListCtrl::IsLaterDate(DATE changed, DATE loaded)
{
    // An unusable date on either side counts as later, which costs a reload rather than leaving
    // old rows on show.
    if (!InDateRange(loaded) || !InDateRange(changed))
        return true;
    return Linear(changed) > Linear(loaded);
}

void CNotificationListCtrl::Refresh()
{
    if (!m_document || !GetSafeHwnd())
        return;
    if (!InDateRange(m_lastLoad) || IsLaterDate(m_document->GetLastChangeTime(), m_lastLoad))
        Reload();
    const int count = m_document->GetCount();
    // Nothing to add: no redraw either, so that a stream of notices does not repaint the list each time.
    if (GetItemCount() >= count)
        return;
    SetRedraw(FALSE);
    // Only the missing tail is added: with 10 rows and a count of 12, rows 10 and 11 are inserted.
    // A failed insertion must leave the loop, because the item count would no longer grow.
    while (GetItemCount() < count) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        item.iItem = GetItemCount();
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        if (InsertItem(&item) < 0)
            break;
    }
    SetRedraw(TRUE);
}

long CNotificationListCtrl::Notify(void*, unsigned int code)
{
    if (code == WM_APP_RESULTS_UPDATED) {
        std::lock_guard<std::mutex> lock(m_postLock);
        // The flag allows one pending message at a time, so a burst of notices leads to one
        // refresh. If posting fails it is cleared, or later notices would be dropped.
        if (m_postTarget && !m_updatePosted.exchange(true) &&
            !::PostMessageW(m_postTarget, WM_APP_RESULTS_UPDATED, 0, 0))
            m_updatePosted = false;
    }
    return 0;
}

long CNotificationListCtrl::Notify(void* sender, unsigned int code,
                                   const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>&)
{
    return Notify(sender, code);
}

int CNotificationListCtrl::ImageForKind(int kind) const
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
        return m_imageInformation;
    case 4:
        return m_imageWarning;
    case 5:
        return m_imageMessage;
    default:
        return -1;
    }
}

CString CNotificationListCtrl::FitText(const CString& text, int maxLength)
{
    // With maxLength 10, a text of 10 or more characters becomes 6 plus three dots, 9 in all,
    // which leaves room for the terminator.
    if (maxLength > 4 && text.GetLength() >= maxLength)
        return text.Left(maxLength - 4) + L"...";
    return text;
}

CString CNotificationListCtrl::GetColumnText(INotificationItem* item, int column, int maxLength)
{
    CString text;
    switch (column) {
    case 0:
        switch (item->GetKind()) {
        case 1:
        case 2:
        case 3:
            text = Text(488);
            break;
        case 4:
            text = Text(641);
            break;
        case 5:
            text = Text(487);
            break;
        default:
            text = L"Unknown";
            break;
        }
        break;
    case 1:
        text = item->GetColumnText1();
        break;
    case 2:
        text = item->GetColumnText2();
        break;
    case 3:
        text = item->GetColumnText3();
        break;
    case 4:
        text = item->GetColumnText4();
        break;
    default:
        break;
    }
    return FitText(text, maxLength);
}

BOOL CNotificationListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    if (!m_document)
        return TRUE;
    boost::shared_ptr<INotificationItem> item;
    m_document->GetItem(&item, info->item.iItem);
    if (!item)
        return TRUE;
    // Makes the list store the answer and not ask again, so a changed item shows only after its
    // row has been deleted and inserted anew.
    info->item.mask |= LVIF_DI_SETITEM;
    if (info->item.mask & LVIF_IMAGE)
        info->item.iImage = ImageForKind(item->GetKind());
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        const CString text = GetColumnText(item.get(), info->item.iSubItem, info->item.cchTextMax);
        // wcsncpy writes no terminator when the text fills the count, so the last character is set
        // to zero explicitly.
        wcsncpy(info->item.pszText, text, info->item.cchTextMax - 1);
        info->item.pszText[info->item.cchTextMax - 1] = 0;
    }
    return TRUE;
}

LRESULT CNotificationListCtrl::OnRefresh(WPARAM, LPARAM)
{
    // Reloads whatever the change time says, unlike OnResultsUpdated.
    Reload();
    Refresh();
    return 1;
}

LRESULT CNotificationListCtrl::OnResultsUpdated(WPARAM, LPARAM)
{
    // Cleared before the reload, so a notice arriving during it posts again.
    m_updatePosted = false;
    Refresh();
    return 1;
}

void CNotificationListCtrl::OnContextMenu(CWnd*, CPoint)
{
}

BOOL CNotificationListCtrl::OnColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column < 0 || column >= kColumnCount || !m_document)
        return TRUE;
    const COLUMN::ColumnType key = kColumns[column].key;
    bool ascending = true;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    m_document->GetSortOrder(&order);
    // A click on the column already sorted by reverses its direction; another column starts
    // ascending.
    if (order && order->GetColumnType() == key)
        ascending = !order->IsAscending();
    SortByColumn(column, key, ascending);
    return TRUE;
}

void CNotificationListCtrl::SortByColumn(int column, COLUMN::ColumnType key, bool ascending)
{
    CWaitCursor wait;
    // The rows go before the sort because their stored text belongs to the old order.
    DeleteAllItems();
    if (m_document)
        m_document->Sort(LINECRAFT::CreateSortOrder(key, ascending));
    Refresh();
    HWND headerWnd = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!headerWnd)
        return;
    const int count = Header_GetItemCount(headerWnd);
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!Header_GetItem(headerWnd, i, &item))
            continue;
        // The existing format is read and kept apart from these bits, so alignment survives and
        // the arrow moves to the sorted column.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN | HDF_BITMAP);
        if (i == column)
            item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(headerWnd, i, &item);
    }
}

void CNotificationListCtrl::OnDestroy()
{
    // Done while the window still exists, so that no further notice is posted to a handle about to
    // become invalid.
    Unsubscribe();
    Reload();
    CBCGPListCtrl::OnDestroy();
}
