/*
 * Fills a checked, one-column list from the column manager, sorted by position, and on OK writes
 * the checks and the row order back to the same column objects. Between those two steps the list
 * itself holds the edited state, so cancelling needs no undo. Each row carries a plain pointer to
 * its column as item data, which links the two steps. The rest keeps the column as wide as the
 * list and places the dialog over its owner.
 */
#include "ColumnListOptionsDlg.h"
#include <algorithm>
#include "resource.h"

BEGIN_MESSAGE_MAP(CColumnListOptionsDlg, CBaseTranslateDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CColumnListOptionsDlg::CColumnListOptionsDlg(INTERNAL_IFC::ICustomListColumnMgr* manager, CWnd* parent)
    : CBaseTranslateDialog(IDD_COLUMN_OPTIONS, parent),
      m_manager(manager)
{
}

int CColumnListOptionsDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CBaseTranslateDialog::OnCreate(lpCreateStruct);
}

// The base class moves the controls first, so that FitColumn measures the list at its new size.
void CColumnListOptionsDlg::OnSize(UINT nType, int cx, int cy)
{
    CBaseTranslateDialog::OnSize(nType, cx, cy);
    FitColumn();
}

// Size messages can arrive before OnInitDialog has attached the list or inserted its column, hence
// both checks. For the last column, which the only one is, LVSCW_AUTOSIZE_USEHEADER takes up the
// remaining width.
void CColumnListOptionsDlg::FitColumn()
{
    // The list's own automatic column sizing is not there everywhere (Wine): the column fills the client.
    if (m_list.GetSafeHwnd() && Header_GetItemCount(ListView_GetHeader(m_list.GetSafeHwnd())) > 0)
        m_list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
}

// An owner from 100 to 500 across and a window 200 wide give x = 300 - 100 = 200. In a work area
// from 0 to 1920, a window 2000 wide is first pulled to -80 and then pushed back to 0.
POINT CColumnListOptionsDlg::PlaceOver(const RECT& owner, SIZE size, const RECT& workArea)
{
    LONG x = (owner.left + owner.right) / 2 - size.cx / 2;
    LONG y = (owner.top + owner.bottom) / 2 - size.cy / 2;
    // The bottom right edge first, so that a window larger than the work area keeps its caption on it.
    x = std::max(workArea.left, std::min(x, workArea.right - size.cx));
    y = std::max(workArea.top, std::min(y, workArea.bottom - size.cy));
    return POINT{x, y};
}

void CColumnListOptionsDlg::PlaceOverOwner()
{
    // The parent may be a child window, so its top-level window is taken for centring.
    HWND owner = m_pParentWnd ? ::GetAncestor(m_pParentWnd->GetSafeHwnd(), GA_ROOT) : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner has no useful place on the screen; the dialog then stays where
    // it is.
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner))
        return;
    RECT ownerRect, self;
    ::GetWindowRect(owner, &ownerRect);
    ::GetWindowRect(m_hWnd, &self);
    MONITORINFO monitor = {sizeof(monitor)};
    if (!::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const POINT at = PlaceOver(ownerRect, SIZE{self.right - self.left, self.bottom - self.top}, monitor.rcWork);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CColumnListOptionsDlg::OnInitDialog()
{
    CBaseTranslateDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_COLUMN_OPTIONS_LIST, this);
    m_separator.SubclassDlgItem(IDC_COLUMN_OPTIONS_SEPARATOR, this);

    AddControl(IDC_COLUMN_OPTIONS_SEPARATOR, Geometry::MakeConstraint(L"CX"), this);
    AddControl(IDC_COLUMN_OPTIONS_LIST, Geometry::MakeConstraint(L"CX+CY"), this);
    AddControl(IDC_COLUMN_OPTIONS_HINT, Geometry::MakeConstraint(L"Y"), this);
    AddControl(IDOK, Geometry::MakeConstraint(L"X+Y"), this);
    AddControl(IDCANCEL, Geometry::MakeConstraint(L"X+Y"), this);

    m_list.ModifyStyle(0, LVS_REPORT | LVS_NOCOLUMNHEADER);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT |
                            LVS_EX_ONECLICKACTIVATE | LVS_EX_DOUBLEBUFFER | LVS_EX_AUTOSIZECOLUMNS);

    CBCGPDialog::EnableLayout(TRUE);
    AdjustControlsLayout();

    m_list.InsertColumn(0, L"Active", LVCFMT_LEFT, 1000);

    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector columns;
    m_manager->GetAllColumns(&columns);
    // The stable sort keeps columns of equal position in the order the manager gave them.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& a,
                        const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& b) {
                         return a->GetPosition() < b->GetPosition();
                     });
    for (const auto& column : columns) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), column->GetName());
        // The row does not share ownership, and the local vector ends with this method: the
        // manager must keep its columns alive until OnOK has read them.
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(column.get()));
        m_list.SetCheck(row, column->IsVisible() ? TRUE : FALSE);
    }
    FitColumn();
    PlaceOverOwner();
    return TRUE;
}

void CColumnListOptionsDlg::OnOK()
{
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        auto* column = reinterpret_cast<INTERNAL_IFC::ICustomListColumn*>(m_list.GetItemData(i));
        if (!column)
            continue;
        column->SetVisible(m_list.GetCheck(i) != FALSE);
        // Unchecked columns get a position too, so they keep their place in the order for when
        // they are shown again. A row dragged to the top gets 0.
        column->SetPosition(i);
    }
    EndDialog(IDOK);
}

namespace PANEKIT {

bool OpenColumnListOptionsDialog(INTERNAL_IFC::ICustomListColumnMgr* manager, CWnd* parent)
{
    Geometry::CGeometryWnd<CColumnListOptionsDlg> dialog(manager, parent);
    return dialog.DoModal() == IDOK;
}

} // namespace PANEKIT
