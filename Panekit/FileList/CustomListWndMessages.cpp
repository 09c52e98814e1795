// The list window's messages and commands, and the forwarding of the host's messages to the grid.
#include "CustomListWnd.h"
#include <BCGPGridCtrl.h>
#include <BCGPVisualManager.h>
#include "AppMessages.h"

namespace {
// The host's and the library's private messages that reach the grid through the list window.
const UINT kFirstForwarded = WM_APP + 100;
// Both ends belong to the range, so the numbers from WM_APP + 100 through WM_APP + 249 pass, 150
// in all.
const UINT kLastForwarded = WM_APP + 249;
} // namespace

BEGIN_MESSAGE_MAP(CCustomListWnd, CBCGPWnd)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_APP_LAYOUT_LIST_WND, OnLayoutListWnd)
    ON_MESSAGE(WM_APP_APPLY_FILTER_BAR, OnApplyFilterBar)
    ON_MESSAGE(WM_APP_COLUMNS_CHANGED, OnColumnsChanged)
    ON_MESSAGE(WM_APP_SORT_BY_COLUMN, OnSortByColumn)
    ON_MESSAGE(WM_APP_LIST_RESET, OnListReset)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_DEFERRED_FOCUS, OnDeferredFocus)
    ON_MESSAGE(WM_APP_COLUMN_OPTIONS, OnColumnOptions)
    ON_MESSAGE(WM_APP_LIST_SCALE_CHANGED, OnListScaleChanged)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsReset)
    ON_WM_MOUSEACTIVATE()
    ON_COMMAND(CCustomListWnd::kFilterButtonId, OnFilterButton)
    ON_WM_SETTINGCHANGE()
    ON_COMMAND(CCustomListWnd::kZoomInCommand, OnZoomIn)
    ON_COMMAND(CCustomListWnd::kZoomOutCommand, OnZoomOut)
    ON_REGISTERED_MESSAGE(BCGM_ONERASECHILDCONTROLBACKGROUND, OnEraseChildBackground)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CCustomListWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The message map and the base class go first. A message with an entry in the map above ends
    // here even when it lies in the forwarded range, so its handler has to pass it on itself if
    // the grid needs it too, as OnSettingsChanged does.
    if (CBCGPWnd::OnWndMsg(message, wParam, lParam, pResult))
        return TRUE;
    if (message < kFirstForwarded || message > kLastForwarded || !m_grid || !m_grid->GetSafeHwnd())
        return FALSE;
    // Sent, not posted: the sender gets the grid's own answer, and pointers in the parameters stay
    // valid while the grid uses them.
    const LRESULT result = m_grid->SendMessage(message, wParam, lParam);
    if (pResult)
        *pResult = result;
    return TRUE;
}

BOOL CCustomListWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // This step searches the window's own message map and finds the filter button and zoom
    // commands. Command state updates take the same route as the commands, so the grid also
    // decides whether its own commands are enabled.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_grid && m_grid->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CCustomListWnd::OnSize(UINT nType, int cx, int cy)
{
    CBCGPWnd::OnSize(nType, cx, cy);
    // A size message can come before AttachListCtrl has set the grid; no layout is done then.
    if (m_grid)
        RecalcLayout();
}

void CCustomListWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (!m_grid || !m_grid->GetSafeHwnd()) {
        CBCGPWnd::OnSetFocus(pOldWnd);
        return;
    }
    // Back to the child that had it (a filter box, say) when the focus only passed through this window.
    if (pOldWnd && pOldWnd->GetSafeHwnd() && ::IsChild(m_hWnd, pOldWnd->GetSafeHwnd()))
        pOldWnd->SetFocus();
    else
        m_grid->SetFocus();
}

LRESULT CCustomListWnd::OnLayoutListWnd(WPARAM, LPARAM)
{
    RecalcLayout();
    return 1;
}

LRESULT CCustomListWnd::OnApplyFilterBar(WPARAM, LPARAM)
{
    // Repeats the state this window holds and does not change it: 1 shows the row, 0 hides it.
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->SendMessage(WM_APP_SHOW_FILTER_BAR, m_filterBarShown ? 1 : 0, 0);
    return 1;
}

LRESULT CCustomListWnd::OnColumnsChanged(WPARAM, LPARAM)
{
    SaveColumns();
    return 1;
}

LRESULT CCustomListWnd::OnSortByColumn(WPARAM wParam, LPARAM)
{
    if (m_listMgr) {
        boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
        // Going through int keeps a negative column type intact: -1 widened into a 64-bit WPARAM
        // is -1 again here.
        m_listMgr->SortByColumn(&order, static_cast<COLUMN::ColumnType>(static_cast<int>(wParam)));
    }
    return 1;
}

LRESULT CCustomListWnd::OnListReset(WPARAM wParam, LPARAM lParam)
{
    return ForwardReset(WM_APP_LIST_RESET, wParam, lParam);
}

LRESULT CCustomListWnd::OnResultsReset(WPARAM wParam, LPARAM lParam)
{
    return ForwardReset(WM_APP_RESULTS_RESET, wParam, lParam);
}

LRESULT CCustomListWnd::OnSettingsChanged(WPARAM wParam, LPARAM lParam)
{
    // The map entry keeps this message from the general forwarding in OnWndMsg, hence the send by
    // hand. The grid's answer is dropped and the sender gets 1.
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->SendMessage(WM_APP_SETTINGS_CHANGED, wParam, lParam);
    return 1;
}

LRESULT CCustomListWnd::OnDeferredFocus(WPARAM, LPARAM lParam)
{
    HWND target = reinterpret_cast<HWND>(lParam);
    // The handle has waited in the message queue, so its window may be gone by now. A target that
    // already has the focus is left alone, which avoids a needless round of focus messages.
    if (target && ::IsWindow(target) && ::GetFocus() != target)
        ::SetFocus(target);
    return 1;
}

LRESULT CCustomListWnd::OnColumnOptions(WPARAM, LPARAM)
{
    return ShowColumnOptions() ? 1 : 0;
}

LRESULT CCustomListWnd::OnListScaleChanged(WPARAM, LPARAM)
{
    StoreZoomStep();
    RecalcLayout();
    return 1;
}

int CCustomListWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CBCGPWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CCustomListWnd::OnFilterButton()
{
    // The toggle comes first because the focus is read after it and the grid is then told the
    // resulting state.
    SetFilterBarVisible(!m_filterBarShown);
    // The first filter box when the row was just shown.
    HWND focus = ::GetFocus();
    RecalcLayout();
    // Posted so that the focus is set after this click has been dealt with, when the layout and
    // the grid's filter row are already up to date.
    PostMessage(WM_APP_DEFERRED_FOCUS, 0, reinterpret_cast<LPARAM>(focus));
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->SendMessage(WM_APP_SHOW_FILTER_BAR, m_filterBarShown ? 1 : 0, 0);
}

void CCustomListWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CBCGPWnd::OnSettingChange(uFlags, lpszSection);
    // The zoom and font are loaded again whatever setting was reported, since neither parameter is
    // looked at.
    LoadZoomAndFont();
}

void CCustomListWnd::OnZoomIn()
{
    // From scale 1.1, which is step 1, this asks for step 2. No limit is applied here.
    SetZoomStep(CurrentZoomStep() + 1);
}

void CCustomListWnd::OnZoomOut()
{
    SetZoomStep(CurrentZoomStep() - 1);
}

LRESULT CCustomListWnd::OnEraseChildBackground(WPARAM wParam, LPARAM lParam)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND child = reinterpret_cast<HWND>(lParam);
    if (!dc || !child)
        return FALSE;
    CRect rect;
    ::GetClientRect(child, &rect);
    // The brush belongs to the visual manager and must not be deleted here. The rectangle is the
    // child's client area, so the DC has to be in the child's coordinates.
    CBrush& brush = CBCGPVisualManager::GetInstance()->GetBackgroundBrush(CWnd::FromHandle(child));
    ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.GetSafeHandle()));
    return TRUE;
}

// TRUE tells Windows that the background is done, so no erase flashes behind the grid.
BOOL CCustomListWnd::OnEraseBkgnd(CDC*)
{
    // The grid covers the whole client area.
    return TRUE;
}
