/*
 * Lists the running tasks with their time, name and status, and lets the user stop one, copy its
 * path or open it in Explorer. Refresh is the centre: it fetches the tasks, rebuilds the rows and
 * runs the timer that calls it again. Rows hold bare task pointers while m_tasks owns the
 * references, so the two must change together. m_hotRow, set by hot tracking, the menu and
 * Refresh, decides where the stop link stands. Initialize needs an existing window, because it
 * inserts the columns.
 */
#include "RunningTasksList.h"

#include <algorithm>
#include <cstdio>
#include <boost/make_shared.hpp>

#include "AppMessageBox.h"
#include "AppMessages.h"
#include "BaseTranslateMenu.h"
#include "ErrorReport.h"
#include "ExplorerHelper.h"
#include "LibraryGlobals.h"
#include "resource.h"

namespace {

const UINT_PTR kRefreshTimer = 1;
const ULONGLONG kStopHoldMs = 200;

CString Text(int number)
{
    return PANEKIT::GetLanguageText(number, L"<no language>");
}

boost::shared_ptr<IDisplayErr> MessageBoxSink()
{
    return boost::make_shared<CDisplayMsgBox>();
}

void ExploreTaskItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    try {
        ExplorerItemList items(1, item);
        HRESULT hr = OpenItemsInExplorer(items);
        ThrowIfFailed(hr, L"Launching explorer", __LINE__);
        // S_FALSE is a success code and passes ThrowIfFailed, so it needs this message of its own.
        if (hr == S_FALSE)
            ShowAppMessageBox(L"The folder of the item could not be opened in Explorer.");
    }
    REPORTING_CATCH_CLAUSES(MessageBoxSink(), L"Explore here menu option")
}

void CopyTaskItemPath(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HWND owner)
{
    try {
        ExplorerItemList items(1, item);
        ThrowIfFailed(CopyItemPathsToClipboard(items, owner), L"Copying the path to the clipboard", __LINE__);
    }
    REPORTING_CATCH_CLAUSES(MessageBoxSink(), L"Copy path menu option")
}

} // namespace

IMPLEMENT_DYNAMIC(CRunningTasksList, CBCGPListCtrl)

BEGIN_MESSAGE_MAP(CRunningTasksList, CBCGPListCtrl)
    ON_WM_CREATE()
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_NOTIFY_REFLECT_EX(LVN_HOTTRACK, OnHotTrack)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
    ON_WM_CONTEXTMENU()
    ON_BN_CLICKED(IDC_RUNNING_TASK_STOP_LINK, OnLinkClicked)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_REGISTERED_MESSAGE(BCGM_ONERASECHILDCONTROLBACKGROUND, OnEraseChildBackground)
END_MESSAGE_MAP()

CRunningTasksList::CRunningTasksList()
{
    EnableOptimizedErase(TRUE);
}

CRunningTasksList::~CRunningTasksList()
{
}

// The last call a window object gets. After Initialize the object deletes itself here, so it must
// come from new and have no other owner; without Initialize its creator keeps it.
void CRunningTasksList::PostNcDestroy()
{
    CBCGPListCtrl::PostNcDestroy();
    if (m_deleteWithWindow)
        delete this;
}

void CRunningTasksList::Initialize(IRunningTasksDocument* document)
{
    m_document = document;
    m_deleteWithWindow = true;
    InsertColumn(0, Text(371), LVCFMT_LEFT, 150);
    InsertColumn(1, Text(770), LVCFMT_RIGHT, 100);
    InsertColumn(2, Text(372), LVCFMT_LEFT, 400);
    // Shows column 1, the time, at the far left. A list view keeps column 0 left-aligned, so the
    // right-aligned figures need another index and are moved by the order array instead.
    int order[3] = {1, 0, 2};
    SetColumnOrderArray(3, order);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_REGIONAL |
                     LVS_EX_UNDERLINEHOT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    EnableOptimizedErase(TRUE);
    Refresh();
}

// The pointer is borrowed from m_tasks and holds until the next Refresh. A row out of range, such
// as -1 for no hot row, gives null.
IRunningTask* CRunningTasksList::GetRowTask(int row)
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<IRunningTask*>(GetItemData(row));
}

void CRunningTasksList::KillRefreshTimer()
{
    if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
    }
}

void CRunningTasksList::Refresh()
{
    if (!GetSafeHwnd())
        return;
    const UINT interval = m_document ? m_document->GetRefreshInterval() : 0;
    // An interval of 0 stops the timer. A running timer keeps the interval it was started with.
    if (interval && !m_timer)
        m_timer = SetTimer(kRefreshTimer, interval, nullptr);
    else if (!interval)
        KillRefreshTimer();

    // After a stop the rows are left as they are for a moment: with a stop at 1000 ms, a refresh
    // at 1150 returns here and one at 1250 rebuilds. This needs a running timer, as otherwise no
    // later call would catch up, and so the timer is started above, before this test.
    if (m_stopTime && m_timer && ::GetTickCount64() - m_stopTime < kStopHoldMs)
        return;
    m_stopTime = 0;

    SetRedraw(FALSE);
    // The rows go before the references, so that no row is left pointing at a released task.
    DeleteAllItems();
    m_tasks.clear();
    if (m_document && FAILED(m_document->GetTasks(&m_tasks)))
        m_tasks.clear();
    // Null entries must be gone before the sort, whose comparison uses both pointers unchecked.
    // The longest-running task comes first: 5000 ms stands above 1200 ms.
    m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), nullptr), m_tasks.end());
    std::sort(m_tasks.begin(), m_tasks.end(),
              [](const boost::shared_ptr<IRunningTask>& a, const boost::shared_ptr<IRunningTask>& b) {
                  return a->GetElapsedMs() > b->GetElapsedMs();
              });
    for (const auto& task : m_tasks) {
        const int row =
            InsertItem(LVIF_TEXT | LVIF_PARAM, GetItemCount(), L"", 0, 0, 0, reinterpret_cast<LPARAM>(task.get()));
        if (row < 0)
            continue;
        SetItemText(row, 2, task->GetStatusText());
        SetItemText(row, 0, task->GetName());
        wchar_t elapsed[40];
        // Milliseconds become seconds with two decimals: 1234 gives 1.23.
        swprintf(elapsed, 40, L"%.2f", static_cast<double>(task->GetElapsedMs()) / 1000.0);
        SetItemText(row, 1, elapsed);
    }

    // The hot row is kept by number and given up when the list has become too short: row 4 is
    // dropped when 3 rows are left.
    if (m_hotRow >= 0 && m_hotRow < GetItemCount())
        SetHotItem(m_hotRow);
    else
        m_hotRow = -1;
    // The rows may have moved away under a mouse that stands still, which brings no hot-track
    // notification, so the cursor is tested here.
    if (m_hotRow >= 0) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (HitTest(cursor) < 0) {
            SetHotItem(-1);
            m_hotRow = -1;
        }
    }
    UpdateLinkPosition();
    SetRedraw(TRUE);
    Invalidate();
}

int CRunningTasksList::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CBCGPListCtrl::OnCreate(createStruct) == -1)
        return -1;
    // The size of the link text is measured once here and used by UpdateLinkPosition. The link
    // starts hidden, with an empty rectangle, until a row becomes hot.
    const CString text = Text(772);
    {
        CClientDC dc(this);
        ::GetTextExtentPoint32W(dc.GetSafeHdc(), text, text.GetLength(), &m_linkTextSize);
    }
    m_link.m_bDefaultClickProcess = TRUE;
    m_link.Create(text, WS_CHILD, CRect(0, 0, 0, 0), this, IDC_RUNNING_TASK_STOP_LINK);
    return 0;
}

LRESULT CRunningTasksList::OnRefresh(WPARAM, LPARAM)
{
    Refresh();
    return 1;
}

void CRunningTasksList::OnTimer(UINT_PTR id)
{
    // Timers with other ids are passed on, so that the control's own ones keep working.
    if (m_timer && id == m_timer)
        Refresh();
    else
        Default();
}

void CRunningTasksList::OnClose()
{
    KillRefreshTimer();
    Default();
}

BOOL CRunningTasksList::OnHotTrack(NMHDR* header, LRESULT* result)
{
    m_hotRow = reinterpret_cast<NMLISTVIEW*>(header)->iItem;
    if (m_hotRow < 0)
        m_hotRow = -1;
    UpdateLinkPosition();
    *result = 0;
    // With a reflected _EX handler, FALSE lets the parent receive the notification too.
    return FALSE;
}

BOOL CRunningTasksList::OnClick(NMHDR* header, LRESULT* result)
{
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (row >= 0)
        ShowTaskMenu(row);
    *result = 0;
    return FALSE;
}

void CRunningTasksList::OnContextMenu(CWnd*, CPoint point)
{
    ScreenToClient(&point);
    const int row = HitTest(point);
    if (row >= 0)
        ShowTaskMenu(row);
}

void CRunningTasksList::OnLinkClicked()
{
    // The link stands on the hot row, so that row's task is meant. Without a hot row the number is
    // -1 and StopTask does nothing.
    StopTask(m_hotRow);
}

LRESULT CRunningTasksList::OnMouseLeave(WPARAM, LPARAM)
{
    return Default();
}

// The stop link stands on a row: its background is the list's (the list's own erase leaves it to the rows).
LRESULT CRunningTasksList::OnEraseChildBackground(WPARAM wParam, LPARAM lParam)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND child = reinterpret_cast<HWND>(lParam);
    if (!dc || !child)
        return FALSE;
    CRect rect;
    ::GetClientRect(child, &rect);
    CBrush brush(GetBkColor());
    ::FillRect(dc, rect, static_cast<HBRUSH>(brush.GetSafeHandle()));
    return TRUE;
}

void CRunningTasksList::UpdateLinkPosition()
{
    if (!m_link.GetSafeHwnd())
        return;
    CRect cell;
    if (m_hotRow >= 0 && m_hotRow < GetItemCount() && GetSubItemRect(m_hotRow, 1, LVIR_LABEL, cell)) {
        const int textHeight = m_linkTextSize.cy;
        // Centres the text height in the cell: with top 20, bottom 40 and a text height of 14, y
        // is 40 - 3 - 14 = 23, leaving 3 above and 3 below. The link covers the time column of the
        // hot row.
        const int y = cell.bottom - (cell.bottom - textHeight - cell.top) / 2 - textHeight;
        m_link.SetWindowPos(nullptr, cell.left, y, m_linkTextSize.cx, cell.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        m_link.ShowWindow(SW_HIDE);
    }
}

// Compares addresses only and never uses the task itself; null or a task no longer listed gives
// -1.
int CRunningTasksList::FindRow(const IRunningTask* task)
{
    for (int row = 0; task && row < GetItemCount(); ++row)
        if (GetRowTask(row) == task)
            return row;
    return -1;
}

void CRunningTasksList::StopTask(int row)
{
    IRunningTask* task = GetRowTask(row);
    if (!task)
        return;
    // Set before Stop, so that a refresh arriving during that call already finds the hold in
    // Refresh.
    m_stopTime = ::GetTickCount64();
    task->Stop();
    RedrawItems(row, row);
}

// Takes the task instead of a row because the rows may have been rebuilt while the menu was open.
// The row is looked up afterwards, and a task that has left the list is still told to stop.
void CRunningTasksList::StopTaskOf(const boost::shared_ptr<IRunningTask>& task)
{
    m_stopTime = ::GetTickCount64();
    task->Stop();
    const int row = FindRow(task.get());
    if (row >= 0) {
        RedrawItems(row, row);
        SetItemState(row, 0, LVIS_SELECTED);
    }
}

void CRunningTasksList::ShowTaskMenu(int row)
{
    if (row < 0)
        return;
    // The timer rests while the menu is open, but WM_APP_REFRESH can still rebuild the rows. The
    // Refresh at the end starts the timer again, also when no menu could be shown.
    KillRefreshTimer();
    IRunningTask* rowTask = GetRowTask(row);
    CPoint cursor;
    if (rowTask && ::GetCursorPos(&cursor)) {
        // A refresh while the menu is open rebuilds the rows: keep the task this menu is about.
        boost::shared_ptr<IRunningTask> task;
        // The row gives a bare pointer, so the matching shared pointer is copied from m_tasks to
        // hold the task during the menu.
        for (const auto& kept : m_tasks)
            if (kept.get() == rowTask)
                task = kept;
        m_hotRow = row;
        SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        CBaseTranslateMenu menu;
        if (task && menu.LoadMenu(IDR_RUNNING_TASK_MENU)) {
            if (CMenu* popup = menu.GetSubMenu(0)) {
                boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
                task->GetItem(&item);
                // A task without an item has both path commands greyed, so the cases below that
                // use the item are chosen only when there is one.
                const UINT grayed = item ? MF_ENABLED : MF_GRAYED;
                popup->EnableMenuItem(ID_RUNNING_TASK_COPY_PATH, MF_BYCOMMAND | grayed);
                popup->EnableMenuItem(ID_RUNNING_TASK_EXPLORE, MF_BYCOMMAND | grayed);
                // With TPM_RETURNCMD the chosen id is returned instead of being sent as a command;
                // closing the menu without a choice gives 0 and falls to the default case.
                const UINT command = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
                if (!GetSafeHwnd())
                    return;
                switch (command) {
                case ID_RUNNING_TASK_STOP:
                    StopTaskOf(task);
                    break;
                case ID_RUNNING_TASK_COPY_PATH:
                    CopyTaskItemPath(item, GetSafeHwnd());
                    break;
                case ID_RUNNING_TASK_EXPLORE:
                    ExploreTaskItem(item);
                    break;
                default:
                    break;
                }
            }
            menu.DestroyMenu();
        }
    }
    Refresh();
}

COLORREF CRunningTasksList::OnGetCellTextColor(int nRow, int nColumn)
{
    IRunningTask* task = GetRowTask(nRow);
    if (task && task->IsHighlighted())
        return RGB(255, 0, 0);
    return CBCGPListCtrl::OnGetCellTextColor(nRow, nColumn);
}

void CRunningTasksList::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    // The text for an empty list is drawn at the first stage of a paint, as there are no rows to
    // carry it.
    if (m_document && GetItemCount() == 0 && draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_SKIPDEFAULT;
        const CString text = m_document->GetEmptyListFlag() ? Text(536) + Text(721) : Text(773);
        if (CDC* dc = CDC::FromHandle(draw->nmcd.hdc))
            DrawEmptyText(dc, text);
    }
    CBCGPListCtrl::OnCustomDraw(header, result);
}

void CRunningTasksList::DrawEmptyText(CDC* dc, const CString& text)
{
    // The italic font is derived from the current one at the first call and then kept, so later
    // calls don't create it again.
    if (!m_emptyFont) {
        LOGFONTW font{};
        CFont* current = dc->GetCurrentFont();
        if (current)
            current->GetLogFont(&font);
        font.lfItalic = TRUE;
        m_emptyFont = std::make_shared<CFont>();
        m_emptyFont->CreateFontIndirect(&font);
    }
    CFont* previous = dc->SelectObject(m_emptyFont.get());
    CRect client;
    GetClientRect(&client);
    const CSize size = dc->GetTextExtent(text);
    // Centres the text: a client width of 300 and a text of 200 give 50. A wider text would give a
    // negative start and lose its beginning, so it starts at 0.
    int x = (client.Width() - size.cx) / 2;
    if (x < 0)
        x = 0;
    int y = 5;
    RECT header{};
    // The text stands 5 below the header: a header 24 high gives y = 29, and without one y stays
    // 5.
    if (HWND headerWnd = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)))
        if (::GetWindowRect(headerWnd, &header))
            y = header.bottom - header.top + 5;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(globalData.clrBarText);
    dc->TextOut(x, y, text);
    // The device context belongs to the control's painting, so colour, mode and font are put back
    // as they were found.
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if (previous)
        dc->SelectObject(previous);
}
