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

void CColumnListOptionsDlg::OnSize(UINT nType, int cx, int cy)
{
    CBaseTranslateDialog::OnSize(nType, cx, cy);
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
    std::stable_sort(columns.begin(), columns.end(),
                     [](const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& a,
                        const boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>& b) {
                         return a->GetPosition() < b->GetPosition();
                     });
    for (const auto& column : columns) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), column->GetName());
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(column.get()));
        m_list.SetCheck(row, column->IsVisible() ? TRUE : FALSE);
    }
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
