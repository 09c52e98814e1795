/*
 * Lets the user pick a report's options and the order and visibility of its fields.
 * RunReportOptionsDialog lends the dialog its interfaces and copies the format's bits into the
 * BOOL members; the first data exchange carries these to the check boxes, and OnInitDialog fills
 * the list. OnOK goes the other way, from the boxes and rows back to the format and the fields.
 * Each row carries its field's pointer as item data, which leads OnOK from row to field.
 */
#include "ReportOptionsDlg.h"
#include <algorithm>
#include "resource.h"

namespace {
// Ordered fields sort by position and the others by position plus 1000: an ordered field at 7
// gives 7, an unordered one at 2 gives 1002. The two groups stay apart only while positions lie
// between 0 and 999.
int SortKey(IReportField* field)
{
    return (field->IsOrdered() ? 0 : 1000) + field->GetPosition();
}
} // namespace

IMPLEMENT_DYNAMIC(CReportFieldListCtrl, CDragListCtrl)

BEGIN_MESSAGE_MAP(CReportFieldListCtrl, CDragListCtrl)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

void CReportFieldListCtrl::OnClick(NMHDR*, LRESULT* result)
{
    *result = 0;
}

IMPLEMENT_DYNAMIC(CReportOptionsDlg, CBaseTranslateDialog)

BEGIN_MESSAGE_MAP(CReportOptionsDlg, CBaseTranslateDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CReportOptionsDlg::CReportOptionsDlg(CWnd* parent)
    : CBaseTranslateDialog(IDD_REPORT_OPTIONS, parent),
      m_report(nullptr),
      m_style(nullptr),
      m_format(nullptr),
      m_context(FALSE),
      m_headings(FALSE),
      m_totals(FALSE)
{
}

CReportOptionsDlg::~CReportOptionsDlg()
{
}

// Has to run before DoModal, since the first data exchange shows whatever these members hold.
// Without a format they keep the FALSE set by the constructor.
void CReportOptionsDlg::ReadOptions()
{
    if (!m_format)
        return;
    m_context = m_format->HasOption(IReportFormat::OPTION_CONTEXT) ? TRUE : FALSE;
    m_headings = m_format->HasOption(IReportFormat::OPTION_HEADINGS) ? TRUE : FALSE;
    m_totals = m_format->HasOption(IReportFormat::OPTION_TOTALS) ? TRUE : FALSE;
}

void CReportOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    CBaseTranslateDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REPORT_OPTIONS_UPPER, m_upperSeparator);
    DDX_Control(dx, IDC_REPORT_OPTIONS_LOWER, m_lowerSeparator);
    DDX_Control(dx, IDC_REPORT_OPTIONS_FIELDS, m_fieldList);
    DDX_Check(dx, IDC_REPORT_OPTIONS_CONTEXT, m_context);
    DDX_Check(dx, IDC_REPORT_OPTIONS_HEADINGS, m_headings);
    DDX_Check(dx, IDC_REPORT_OPTIONS_TOTALS, m_totals);
}

void CReportOptionsDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseTranslateDialog::OnSize(type, cx, cy);
    FitColumn();
}

void CReportOptionsDlg::FitColumn()
{
    // The list's own automatic column sizing is not there everywhere (Wine): the column fills the client.
    if (m_fieldList.GetSafeHwnd() && Header_GetItemCount(ListView_GetHeader(m_fieldList.GetSafeHwnd())) > 0)
        m_fieldList.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
}

BOOL CReportOptionsDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_fieldList to its window; the
    // list code below depends on it.
    CBaseTranslateDialog::OnInitDialog();
    CBCGPDialog::EnableLayout(TRUE);
    AdjustControlsLayout();
    AddControl(IDC_REPORT_OPTIONS_UPPER, Geometry::MakeConstraint(L"CX"), this);
    AddControl(IDC_REPORT_OPTIONS_LOWER, Geometry::MakeConstraint(L"CX"), this);
    AddControl(IDC_REPORT_OPTIONS_FIELDS, Geometry::MakeConstraint(L"CX+CY"), this);
    AddControl(IDOK, Geometry::MakeConstraint(L"X+Y"), this);
    AddControl(IDCANCEL, Geometry::MakeConstraint(L"X+Y"), this);
    AddControl(IDC_REPORT_OPTIONS_NOTE, Geometry::MakeConstraint(L"Y"), this);

    CReportFieldList fields;
    if (m_style)
        m_style->GetFields(&fields);
    // The style hands out a copy in its own order: the rows stand in the report's order, ordered fields first.
    std::stable_sort(fields.m_fields.begin(), fields.m_fields.end(),
                     [](const boost::shared_ptr<IReportField>& a, const boost::shared_ptr<IReportField>& b) {
                         return SortKey(a.get()) < SortKey(b.get());
                     });
    m_fieldList.ModifyStyle(0, LVS_REPORT | LVS_NOCOLUMNHEADER);
    m_fieldList.SetExtendedStyle(m_fieldList.GetExtendedStyle() | 0x10010064);
    m_fieldList.InsertColumn(0, L"Active", LVCFMT_LEFT, 1000);
    for (const auto& field : fields.m_fields) {
        const int row = m_fieldList.InsertItem(m_fieldList.GetItemCount(), field->GetName());
        // The row does not keep its field alive: the object must stay owned outside the dialog
        // until OnOK has run.
        m_fieldList.SetItemData(row, reinterpret_cast<DWORD_PTR>(field.get()));
        m_fieldList.SetCheck(row, field->IsActive() ? TRUE : FALSE);
    }
    FitColumn();
    return TRUE;
}

void CReportOptionsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_format) {
        m_format->SetOption(IReportFormat::OPTION_CONTEXT, m_context != FALSE);
        m_format->SetOption(IReportFormat::OPTION_HEADINGS, m_headings != FALSE);
        m_format->SetOption(IReportFormat::OPTION_TOTALS, m_totals != FALSE);
    }
    const int count = m_fieldList.GetItemCount();
    for (int i = 0; i < count; ++i) {
        auto* field = reinterpret_cast<IReportField*>(m_fieldList.GetItemData(i));
        if (!field)
            continue;
        field->SetActive(m_fieldList.GetCheck(i) != FALSE);
        // The row index after dragging becomes the position: a field moved from row 2 to row 0
        // gets 0, and the two it passed get 1 and 2.
        field->SetPosition(i);
    }
    CBCGPDialog::OnOK();
}

namespace PANEKIT {

// The three pointers are only borrowed and must stay valid until DoModal returns. A null style
// gives an empty list; a null format leaves the boxes clear and is skipped on OK.
INT_PTR RunReportOptionsDialog(IReport* report, IReportStyle* style, IReportFormat* format, CWnd* parent)
{
    Geometry::CGeometryWnd<CReportOptionsDlg> dialog(parent);
    dialog.m_report = report;
    dialog.m_style = style;
    dialog.m_format = format;
    dialog.ReadOptions();
    return dialog.DoModal();
}

} // namespace PANEKIT
