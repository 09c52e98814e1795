// The reports document's report list and stored settings: the report preselected from the last start, the
// report font and zoom, the tab size and the options command, each read back through the configuration.
#include "ReportsDocTestUtil.h"
#include "FontSetting.h"

using namespace ReportsDocTest;

namespace {

struct StoredChoice {
    int report, style, format;
    int inUse, inUseStyle, inUseFormat;
};

} // namespace

// The stored report, style and format preselect the report in use; an unknown id falls back to the first.
TEST_F(ReportsDocFixture, TheStoredChoicePreselectsTheReportInUse)
{
    const StoredChoice cases[] = {
        {-1, -1, -1, 1, 1, 1}, {2, 2, 3, 2, 2, 3}, {3, -1, -1, 3, 1, 1}, {99, 1, 2, 1, 1, 2}, {2, 1, -1, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.report << "/" << c.style << "/" << c.format);
        m_config->SetInt(L"ReportSettings", L"Report", c.report);
        m_config->SetInt(L"ReportSettings", L"Style", c.style);
        m_config->SetInt(L"ReportSettings", L"Format", c.format);
        CReportsDoc doc;
        doc.m_application = m_app.get();
        doc.m_searchSession = m_session.get();
        ASSERT_EQ(3u, doc.LoadReportList()->size());
        ASSERT_NE(nullptr, doc.m_reportInUse);
        EXPECT_EQ(c.inUse, doc.m_reportInUse->GetId());
        EXPECT_EQ(c.inUseStyle, doc.m_reportInUse->GetCurrentStyle()->GetId());
        EXPECT_EQ(c.inUseFormat, doc.m_reportInUse->GetCurrentStyle()->GetCurrentFormat()->GetId());
    }
}

// A stored report that needs a complete search gives way to one that does not while the search still runs
// with results; with no results it stays.
TEST_F(ReportsDocFixture, AReportNeedingACompleteSearchIsNotPreselectedWhileTheSearchRuns)
{
    CIncompleteSession running(m_session.get());
    m_config->SetInt(L"ReportSettings", L"Report", 2);
    CReportsDoc doc;
    doc.m_application = m_app.get();
    doc.m_searchSession = &running;
    doc.LoadReportList();
    ASSERT_NE(nullptr, doc.m_reportInUse);
    EXPECT_EQ(1, doc.m_reportInUse->GetId());

    m_host->ClearItems();
    CReportsDoc empty;
    empty.m_application = m_app.get();
    empty.m_searchSession = &running;
    empty.LoadReportList();
    ASSERT_NE(nullptr, empty.m_reportInUse);
    EXPECT_EQ(2, empty.m_reportInUse->GetId());
}

// A manager without reports leaves the report in use null, and the commands that need one do nothing.
TEST_F(ReportsDocFixture, AnEmptyReportListLeavesNoReportInUse)
{
    auto mgr = boost::make_shared<CRecordingMgr>(true);
    CTestReportsDoc doc;
    doc.reportsMgr = [mgr](boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* out) {
        *out = mgr;
        return S_OK;
    };
    doc.m_application = m_app.get();
    doc.m_searchSession = m_session.get();
    EXPECT_TRUE(doc.LoadReportList()->empty());
    EXPECT_EQ(nullptr, doc.m_reportInUse);
    EXPECT_EQ(S_OK, doc.CreateReport(nullptr));
    EXPECT_EQ(nullptr, doc.GetProgress());
    doc.optionsAnswer = IDOK;
    doc.OnCmdMsg(ID_REPORT_OPTIONS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(0, doc.optionsShown);
    EXPECT_EQ(S_FALSE, doc.SaveReport());
}

// The report font: the default 10-point Courier New, a stored font of exactly 92 bytes, anything else
// ignored; a set font is stored, read by the next document and applied to the shown text view.
TEST_F(ReportsDocFixture, TheReportFontRoundTripsThroughTheSettings)
{
    LOGFONTW* font = m_doc->GetContentsFont();
    EXPECT_EQ(10, font->lfHeight);
    EXPECT_EQ(FW_NORMAL, font->lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, font->lfCharSet);
    EXPECT_STREQ(L"Courier New", font->lfFaceName);

    LOGFONTW chosen = *font;
    chosen.lfHeight = 14;
    chosen.lfItalic = TRUE;
    wcscpy_s(chosen.lfFaceName, L"Consolas");
    int resets = m_view->styleResets;
    m_doc->SetContentsFont(&chosen);
    EXPECT_EQ(resets + 1, m_view->styleResets);
    boost::shared_ptr<CT_BYTELIST> stored = m_config->GetBinary(L"ReportSettings", L"ContentsFont");
    ASSERT_TRUE(stored);
    ASSERT_EQ(92u, stored->size());
    EXPECT_EQ(0, memcmp(stored->data(), &chosen, 92));
    {
        CReportsDoc next;
        next.m_application = m_app.get();
        EXPECT_EQ(0, memcmp(next.GetContentsFont(), &chosen, 92));
    }

    auto shortValue = boost::make_shared<CT_BYTELIST>(stored->begin(), stored->end() - 1);
    m_config->SetBinary(L"ReportSettings", L"ContentsFont", shortValue);
    CReportsDoc broken;
    broken.m_application = m_app.get();
    EXPECT_EQ(10, broken.GetContentsFont()->lfHeight);
    EXPECT_STREQ(L"Courier New", broken.GetContentsFont()->lfFaceName);
}

// The font dialog shows the point size as a device height; the chosen size is stored in points, and a new
// font starts without zoom. A cancelled dialog changes nothing.
TEST_F(ReportsDocFixture, TheFontCommandStoresPointsAndResetsTheZoom)
{
    m_doc->SetZoom(3);
    m_doc->fontAnswer = IDCANCEL;
    m_doc->OnCmdMsg(ID_REPORT_FONT, CN_COMMAND, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(-MulDiv(10, dpi, 72), m_doc->fontShownHeight);
    EXPECT_EQ(3, m_doc->GetZoom());
    EXPECT_FALSE(m_config->GetBinary(L"ReportSettings", L"ContentsFont"));

    m_doc->fontAnswer = IDOK;
    m_doc->fontTenths = 125;
    m_doc->OnCmdMsg(ID_REPORT_FONT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(12, m_doc->GetContentsFont()->lfHeight);
    EXPECT_STREQ(L"Consolas", m_doc->GetContentsFont()->lfFaceName);
    EXPECT_EQ(0, m_doc->GetZoom());
    LOGFONTW stored;
    EXPECT_TRUE(ByteListToLogFont(m_config->GetBinary(L"ReportSettings", L"ContentsFont"), &stored));
    EXPECT_EQ(12, stored.lfHeight);
}

// Zoom commands step the stored zoom without limit; the document's file commands are left to the routing.
TEST_F(ReportsDocFixture, ZoomCommandsStepTheStoredZoomAndFileCommandsAreNotHandled)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_doc->OnCmdMsg(ID_REPORT_ZOOM_OUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(-3, m_config->GetInt(L"ReportSettings", L"ContentsFontZoom", 0));
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_REPORT_ZOOM_IN, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(-2, m_doc->GetZoom());
    EXPECT_EQ(4, m_view->styleResets);
    for (UINT id : {UINT(ID_FILE_CLOSE), UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS)})
        EXPECT_FALSE(m_doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    CTestCmdUI disabled;
    disabled.m_nID = ID_REPORT_DISABLED;
    m_doc->OnCmdMsg(ID_REPORT_DISABLED, CN_UPDATE_COMMAND_UI, &disabled, nullptr);
    EXPECT_TRUE(disabled.m_bEnableChanged);
    EXPECT_FALSE(disabled.m_bEnabled);
}

// The stored tab size reaches the generator.
TEST_F(ReportsDocFixture, TheStoredTabSizeReachesTheReport)
{
    m_config->SetInt(L"Options", L"TabSize", 8);
    ASSERT_TRUE(RunToEnd(Choose(2, 1, 1)));
    EXPECT_NE(std::string::npos, m_view->Last().find("a       needle  b")) << m_view->Last();
}

// The options dialog's OK stores the list through the document's manager and runs the chosen report again;
// Cancel does neither.
TEST_F(ReportsDocFixture, TheOptionsCommandStoresTheListAndRunsAgainOnlyOnOk)
{
    auto mgr = boost::make_shared<CRecordingMgr>();
    DestroyView();
    delete m_doc;
    DestroyWindow(m_parent);
    m_parent = nullptr;
    MakeDoc([mgr](CTestReportsDoc* doc) {
        doc->reportsMgr = [mgr](boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* out) {
            *out = mgr;
            return S_OK;
        };
    });
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    m_view->selected = m_doc->m_reportInUse;
    size_t shown = m_view->shown.size();
    m_doc->optionsAnswer = IDCANCEL;
    m_doc->OnCmdMsg(ID_REPORT_OPTIONS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, m_doc->optionsShown);
    EXPECT_EQ(0, mgr->saves);
    EXPECT_EQ(shown, m_view->shown.size());

    m_doc->m_reportInUse->GetCurrentStyle()->GetCurrentFormat()->SetOption(IReportFormat::OPTION_HEADINGS, false);
    m_doc->optionsAnswer = IDOK;
    m_doc->OnCmdMsg(ID_REPORT_OPTIONS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, mgr->saves);
    ASSERT_TRUE(WaitRunEnded());
    EXPECT_EQ(shown + 1, m_view->shown.size());
    EXPECT_EQ(std::string::npos, m_view->Last().find("Name")) << "the run used the new options";
}
