// The reports document's report list and its stored settings: the report in use preselected from the last
// start, the report font and its zoom, and the report options command.
#include "ReportsDoc.h"
#include <afxdlgs.h>
#include <cstring>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "FontSetting.h"
#include "ReportOptionsDlg.h"
#include "Seekwell.h"

namespace {
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// The height is in points, a positive 10, and not in the device units that a LOGFONTW usually
// carries. The document keeps its font in this form throughout, and OnFont converts it for the
// dialog.
LOGFONTW DefaultReportFont()
{
    LOGFONTW font;
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = 10;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(font.lfFaceName, L"Courier New");
    return font;
}
} // namespace

// The first call that succeeds creates the manager, loads the list and picks the report in use;
// later calls return the filled list and leave that choice alone. Errors are logged, and what is
// returned is the address of the member, so callers have to expect an empty list rather than null.
std::vector<boost::shared_ptr<IReport>>* CReportsDoc::LoadReportList()
{
    try {
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
        if (!m_reportsMgr)
            ThrowIfFailed(MakeReportsMgr(config, &m_reportsMgr), L"Creating report mgr", __LINE__);
        if (!m_reportList.empty())
            return &m_reportList;
        ThrowIfFailed(m_reportsMgr->GetReportList(config, &m_reportList), L"Retrieving report list", __LINE__);
        // An empty list leaves no report in use.
        if (m_reportList.empty())
            return &m_reportList;

        int storedId = config ? config->GetInt(L"ReportSettings", L"Report", -1) : -1;
        IReport* chosen = nullptr;
        // With the ids 3, 7 and 9 and a stored 7, the second report is chosen. If 7 is grey or no
        // longer listed, nothing is chosen and the first report, 3, comes into use below.
        for (const auto& report : m_reportList) {
            if (report->GetId() == storedId && !report->IsGrey()) {
                chosen = report.get();
                break;
            }
        }
        if (chosen && chosen->NeedsCompleteSearch()) {
            boost::shared_ptr<IFileListDocument> source;
            GetItemSource(&source);
            INTERNAL_RESULT_LIST::IResultList* list = source ? source->GetResultList() : nullptr;
            boost::shared_ptr<ISessionSearch> search;
            if (m_searchSession)
                m_searchSession->GetCurrentSearch(&search);
            // A report that needs the complete search gives way while the search is unfinished and
            // has already listed items. The first report that is neither grey nor in need of a
            // complete search replaces it; if there is none, the front of the list is taken.
            if (list && list->GetCount() > 0 && search && !search->GetState()->IsComplete()) {
                chosen = nullptr;
                for (const auto& report : m_reportList) {
                    if (!report->NeedsCompleteSearch() && !report->IsGrey()) {
                        chosen = report.get();
                        break;
                    }
                }
            }
        }
        // A plain pointer to a report that m_reportList owns, so it is valid only as long as the
        // list holds that report.
        m_reportInUse = chosen ? chosen : m_reportList.front().get();
        int styleId = config ? config->GetInt(L"ReportSettings", L"Style", -1) : -1;
        int formatId = config ? config->GetInt(L"ReportSettings", L"Format", -1) : -1;
        if (styleId >= 0)
            m_reportInUse->SelectStyleAndFormat(styleId, formatId);
    }
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
    return &m_reportList;
}

// Reads the stored font on first use and keeps it; the caller gets a pointer to the document's own
// copy. Stored data of any size but that of LOGFONTW is ignored, since copying it would leave
// fields unset or misread them, and the default font is used.
LOGFONTW* CReportsDoc::GetContentsFont()
{
    if (!m_contentsFont) {
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
        boost::shared_ptr<CT_BYTELIST> stored =
            config ? config->GetBinary(L"ReportSettings", L"ContentsFont") : boost::shared_ptr<CT_BYTELIST>();
        if (stored && stored->size() == sizeof(LOGFONTW)) {
            m_contentsFont = new LOGFONTW;
            std::memcpy(m_contentsFont, stored->data(), sizeof(LOGFONTW));
        }
    }
    if (!m_contentsFont)
        m_contentsFont = new LOGFONTW(DefaultReportFont());
    return m_contentsFont;
}

// Takes a font with its height in points, copies it, stores it and has the text view read it
// again. Null changes nothing.
void CReportsDoc::SetContentsFont(const LOGFONTW* font)
{
    if (!font)
        return;
    if (!m_contentsFont)
        m_contentsFont = new LOGFONTW;
    std::memcpy(m_contentsFont, font, sizeof(LOGFONTW));
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig())
        config->SetBinary(L"ReportSettings", L"ContentsFont", LogFontToByteList(m_contentsFont));
    ApplyToTextView();
}

// The zoom lives in the configuration and not in a member. Without a configuration it reads as 0
// and SetZoom has no effect.
int CReportsDoc::GetZoom()
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
    return config ? config->GetInt(L"ReportSettings", L"ContentsFontZoom", 0) : 0;
}

void CReportsDoc::SetZoom(int zoom)
{
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig())
        config->SetInt(L"ReportSettings", L"ContentsFontZoom", zoom);
}

void CReportsDoc::ChangeZoom(int delta)
{
    // The steps add up in the stored value: from 0, two steps in and one out leave 1.
    SetZoom(GetZoom() + delta);
    ApplyToTextView();
}

void CReportsDoc::ApplyToTextView()
{
    if (IReportsContainer* container = GetContainerView())
        container->ApplyTextStyles();
}

// FALSE tells the caller that the id is not one of the two zoom commands.
BOOL CReportsDoc::OnZoomCommand(UINT id)
{
    if (id == ID_REPORT_ZOOM_IN)
        ChangeZoom(1);
    else if (id == ID_REPORT_ZOOM_OUT)
        ChangeZoom(-1);
    else
        return FALSE;
    return TRUE;
}

// Both outputs are written on IDOK alone. The size comes in tenths of a point.
INT_PTR CReportsDoc::RunFontDialog(LOGFONTW* font, int* pointTenths)
{
    CFontDialog dialog(font, CF_SCREENFONTS | CF_EFFECTS, nullptr, nullptr);
    dialog.m_cf.Flags |= CF_FORCEFONTEXIST;
    INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) {
        dialog.GetCurrentFont(font);
        *pointTenths = dialog.GetSize();
    }
    return answer;
}

void CReportsDoc::OnFont()
{
    // A copy, so that a cancelled dialog leaves the document's font untouched.
    LOGFONTW font = *GetContentsFont();
    int dpi = 96;
    CWnd* window = dynamic_cast<CWnd*>(GetContainerView());
    // Without a view window this is the screen's device context; if even that fails, the 96 set
    // above stands.
    HDC dc = ::GetDC(window ? window->GetSafeHwnd() : nullptr);
    if (dc) {
        dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ::ReleaseDC(window ? window->GetSafeHwnd() : nullptr, dc);
    }
    // Points become the negative pixel height that the dialog expects: 10 points at 96 dpi give
    // -13, at 120 dpi -17.
    font.lfHeight = -MulDiv(font.lfHeight, dpi, 72);
    int pointTenths = 0;
    if (RunFontDialog(&font, &pointTenths) != IDOK)
        return;
    // Back to whole points, the form in which the document stores its font: 105 tenths become 10.
    font.lfHeight = pointTenths / 10;
    // The zoom goes first: the editor then shows the new font at zoom 0 at once.
    SetZoom(0);
    SetContentsFont(&font);
}

HRESULT CReportsDoc::MakeReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                    boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* mgr)
{
    return SEEKWELL::CreateReportsMgr(config, mgr);
}

INT_PTR CReportsDoc::RunReportOptionsDialog(IReport* report, IReportStyle* style, IReportFormat* format)
{
    return PANEKIT::RunReportOptionsDialog(report, style, format, dynamic_cast<CWnd*>(GetContainerView()));
}

// The dialog works on the report in use itself. Only OK writes the whole list back to the
// configuration and then has the report changed.
void CReportsDoc::OnReportOptions()
{
    if (!m_reportInUse)
        return;
    IReportStyle* style = m_reportInUse->GetCurrentStyle();
    IReportFormat* format = style ? style->GetCurrentFormat() : nullptr;
    if (RunReportOptionsDialog(m_reportInUse, style, format) != IDOK)
        return;
    if (m_reportsMgr)
        m_reportsMgr->SaveReportList(GetConfig(), &m_reportList);
    ChangeReport();
}
