/*
 * Lets the user choose a report, a style with its format, and the items it covers, and starts the
 * report again after each change. FillReportList fills the combos from the document's list and
 * shows the report in use. The combos' handlers end in ApplySelection, which writes the choice
 * into the report objects through GetSelectedReport and passes the report to the document. The
 * report combo holds plain pointers to reports that the document owns, so the document's list has
 * to outlive its entries.
 */
#include "ReportsSelection.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "ReportsDoc.h"
#include "resource.h"

namespace {
const int kTextAllItems = 492;
const int kTextSelectedItems = 493;
const int kTextAllItemsClosed = 494;
const int kTextSelectedItemsClosed = 495;
// The position of the second entry that FillReportList adds to the items combo; the two have to
// change together.
const int kItemsSelected = 1;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}
} // namespace

CReportsSelection::CStyleFormat::~CStyleFormat()
{
    m_format.reset();
    m_style.reset();
}

// Joins both names, so a style "List" with the format caption "Text" reads "List - Text".
CString CReportsSelection::CStyleFormat::GetText()
{
    return m_style->GetName() + L" - " + m_format->GetCaption();
}

IMPLEMENT_DYNCREATE(CReportsSelection, CBaseFormView)

BEGIN_MESSAGE_MAP(CReportsSelection, CBaseFormView)
    ON_CBN_SELCHANGE(IDC_REPORTS_REPORT, OnReportChanged)
    ON_CBN_SELCHANGE(IDC_REPORTS_STYLE, OnSelectionChanged)
    ON_CBN_SELCHANGE(IDC_REPORTS_ITEMS, OnSelectionChanged)
END_MESSAGE_MAP()

CReportsSelection::CReportsSelection(UINT templateId) : CBaseFormView(templateId, templateId)
{
    EnableVisualManagerStyle(TRUE);
}

CReportsSelection::~CReportsSelection()
{
}

void CReportsSelection::DoDataExchange(CDataExchange* dx)
{
    CBaseFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_REPORTS_REPORT, m_reportCombo);
    DDX_Control(dx, IDC_REPORTS_STYLE, m_styleCombo);
    DDX_Control(dx, IDC_REPORTS_ITEMS, m_itemsCombo);
}

CReportsDoc* CReportsSelection::GetReportsDoc()
{
    return dynamic_cast<CReportsDoc*>(GetDocument());
}

void CReportsSelection::OnInitialUpdate()
{
    // The base class comes first: its data exchange attaches the combo members to their windows,
    // and FillReportList does nothing without them.
    CBaseFormView::OnInitialUpdate();
    FillReportList();
    // The fractions build on each other: each X is the sum of the CX values to its left, 0.5 and
    // then 0.5 + 0.3 = 0.8, and the CX values add up to 1. Changing one means adjusting those
    // after it.
    AddControl(IDC_REPORTS_REPORT, Geometry::MakeConstraint(L"CX[0.5]"), this);
    AddControl(IDC_REPORTS_STYLE_LABEL, Geometry::MakeConstraint(L"X[0.5]"), this);
    AddControl(IDC_REPORTS_STYLE, Geometry::MakeConstraint(L"X[0.5]+CX[0.3]"), this);
    AddControl(IDC_REPORTS_ITEMS_LABEL, Geometry::MakeConstraint(L"X[0.8]"), this);
    AddControl(IDC_REPORTS_ITEMS, Geometry::MakeConstraint(L"X[0.8]+CX[0.2]"), this);
}

HRESULT CReportsSelection::FillReportList()
{
    if (!m_reportCombo.GetSafeHwnd())
        return S_FALSE;
    m_reportCombo.m_bAllowGreyItems = true;
    m_styleCombo.m_bAllowGreyItems = true;
    m_reportCombo.ResetContent();
    CReportsDoc* doc = GetReportsDoc();
    std::vector<boost::shared_ptr<IReport>>* reports = doc ? doc->LoadReportList() : nullptr;
    // Read after LoadReportList, because that call is what sets the report in use on the first
    // load.
    IReport* inUse = doc ? doc->m_reportInUse : nullptr;
    int chosen = 0;
    if (reports) {
        for (const auto& report : *reports) {
            // The leading exclamation mark is how an entry is marked grey; the combos were told
            // above to allow such entries.
            const CString text = report->IsGrey() ? L"!" + report->GetName() : report->GetName();
            const int index = m_reportCombo.AddFormattedString(text);
            if (index < 0)
                continue;
            // The pointer is kept with the entry, so the handlers find the report by its data and
            // do not depend on its position in the list.
            m_reportCombo.SetItemDataPtr(index, report.get());
            if (report.get() == inUse)
                chosen = index;
        }
    }
    m_reportCombo.SetCurSel(chosen);
    if (inUse) {
        IReportStyle* style = inUse->GetCurrentStyle();
        FillStyleFormatList(inUse, style->GetId(), style->GetCurrentFormat()->GetId());
    }
    m_itemsCombo.ResetContent();
    m_itemsCombo.m_bDrawEditFromEntry = true;
    m_itemsCombo.AddEntry(PANEKIT::GetLanguageText(kTextAllItems),
                          new CCustomComboBox::CSelectedDisplay(PANEKIT::GetLanguageText(kTextAllItemsClosed)));
    m_itemsCombo.AddEntry(PANEKIT::GetLanguageText(kTextSelectedItems),
                          new CCustomComboBox::CSelectedDisplay(PANEKIT::GetLanguageText(kTextSelectedItemsClosed)));
    // The combo shows what runs: a report in use over the selected items shows that choice.
    m_itemsCombo.SetCurSel(inUse && inUse->UsesSelectedItems() ? kItemsSelected : 0);
    return S_OK;
}

// Each style gets a heading entry that stands for its first format, followed by an indented entry
// for each format. Style A with formats 1 and 2 and style B with format 1 fill the positions 0 to
// 4, with B's heading at 3. Styles without formats are left out. Without a chosen report the combo
// keeps its content.
HRESULT CReportsSelection::FillStyleFormatSteps(IReport* report, int styleId, int formatId)
{
    int exact = -1, styleMatch = -1, formatMatch = -1;
    if (m_reportCombo.GetCurSel() == CB_ERR || !report)
        return S_OK;
    m_styleCombo.ResetContent();
    std::vector<boost::shared_ptr<IReportStyle>> styles;
    ThrowIfFailed(report->GetStyles(&styles), L"Getting style list", __LINE__);
    for (const auto& style : styles) {
        std::vector<boost::shared_ptr<IReportFormat>> formats;
        ThrowIfFailed(style->GetFormats(&formats), L"Getting format list", __LINE__);
        if (formats.empty())
            continue;
        m_styleCombo.AddEntry(style->GetName(), new CStyleFormat(style, formats.front()));
        m_styleCombo.m_bDrawEditFromEntry = true;
        for (const auto& format : formats) {
            CString text = L"\t" + format->GetName();
            if (format->IsGrey())
                text = L"!" + text;
            const int index = m_styleCombo.AddEntry(text, new CStyleFormat(style, format));
            if (index < 0)
                continue;
            // Later matches overwrite earlier ones. In the example above, style A with an unknown
            // format ends at position 2, A's last format, and an unknown style with format 1 ends
            // at 4. A grey format can match through its style but not through its format id alone.
            if (style->GetId() == styleId) {
                styleMatch = index;
                if (format->GetId() == formatId)
                    exact = index;
            }
            if (format->GetId() == formatId && !format->IsGrey())
                formatMatch = index;
        }
    }
    // The order of preference is the same style and format, then the same style, then the same
    // format under another style, and last the first heading.
    int chosen = 0;
    if (exact >= 0)
        chosen = exact;
    else if (styleMatch >= 0)
        chosen = styleMatch;
    else if (formatMatch >= 0)
        chosen = formatMatch;
    m_styleCombo.SetCurSel(chosen);
    return S_OK;
}

// Logs what the steps throw, so a style list that cannot be read does not stop the caller from
// going on.
HRESULT CReportsSelection::FillStyleFormatList(IReport* report, int styleId, int formatId)
{
    HRESULT hr = S_OK;
    try {
        hr = FillStyleFormatSteps(report, styleId, formatId);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CReportsSelection::OnReportChanged()
{
    const int selected = m_reportCombo.GetCurSel();
    if (selected == CB_ERR)
        return;
    auto* report = static_cast<IReport*>(m_reportCombo.GetItemDataPtr(selected));
    // GetItemDataPtr reports an error as a pointer of -1, so a test for null alone would let it
    // through.
    if (!report || report == reinterpret_cast<IReport*>(-1))
        return;
    int styleId = -1, formatId = -1;
    // The ids are read before the refill clears the combo. They carry the user's style and format
    // over to the new report where it offers them.
    const int styleSelected = m_styleCombo.GetCurSel();
    if (styleSelected != CB_ERR && styleSelected < m_styleCombo.GetCount())
        if (auto* entry = dynamic_cast<CStyleFormat*>(m_styleCombo.GetEntryAt(styleSelected))) {
            styleId = entry->m_style->GetId();
            formatId = entry->m_format->GetId();
        }
    // The refill has to come before ApplySelection, which takes the style from this combo and
    // would otherwise set one that belongs to the previous report.
    FillStyleFormatList(report, styleId, formatId);
    ApplySelection();
}

void CReportsSelection::OnSelectionChanged()
{
    ApplySelection();
}

// Reads the combos and also writes the choice into the report, so calling it changes the report.
// When something is not chosen it still returns S_OK and leaves the output alone; callers set
// their pointer to null beforehand and test it.
HRESULT CReportsSelection::GetSelectedReport(IReport** out)
{
    const int selected = m_reportCombo.GetSafeHwnd() ? m_reportCombo.GetCurSel() : CB_ERR;
    if (selected == CB_ERR)
        return S_OK;
    auto* report = static_cast<IReport*>(m_reportCombo.GetItemDataPtr(selected));
    if (!report || report == reinterpret_cast<IReport*>(-1))
        return S_OK;
    const int styleSelected = m_styleCombo.GetCurSel();
    auto* entry =
        styleSelected == CB_ERR ? nullptr : dynamic_cast<CStyleFormat*>(m_styleCombo.GetEntryAt(styleSelected));
    if (!entry)
        return S_OK;
    // The format goes into the style and the style into the report, which is where the document
    // later looks them up.
    entry->m_style->SetCurrentFormat(entry->m_format.get());
    report->SetCurrentStyle(entry->m_style.get());
    report->SetUsesSelectedItems(m_itemsCombo.GetCurSel() == kItemsSelected);
    *out = report;
    return S_OK;
}

IReport* CReportsSelection::GetSelectedReport()
{
    IReport* report = nullptr;
    (void)GetSelectedReport(&report);
    return report;
}

// Runs on the user's own action, so errors appear in a message box and not just in the log. With
// no complete choice or no document nothing is started and the result is S_OK.
HRESULT CReportsSelection::ApplySelection()
{
    HRESULT hr = S_OK;
    try {
        IReport* report = nullptr;
        ThrowIfFailed(GetSelectedReport(&report), L"Getting selected report", __LINE__);
        CReportsDoc* doc = GetReportsDoc();
        if (report && doc) {
            // The user's choice is a new start: a stop made before must not keep it from running.
            doc->m_stoppedByUser = false;
            hr = doc->RestartReport(report);
            ThrowIfFailed(hr, L"Changing report", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), L"Changing report", hr)
    return hr;
}
