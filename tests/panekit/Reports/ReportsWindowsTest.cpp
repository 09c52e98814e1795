// The reports windows in real windows over a real search of a test tree: the control with its toolbar, the
// selection form, the container's text, HTML and progress views, the options dialog, and what they keep
// across reports; the failure paths of a pane that cannot be made, a missing editor and a page that fails.
#include <afxpriv.h>
#include <commctrl.h>
#include <boost/make_shared.hpp>
#include "AppImageList.h"
#include "ClipboardTestUtil.h"
#include "Panekit.h"
#include "ReportOptionsDlg.h"
#include "ReportsContainerView.h"
#include "ReportsCtrl.h"
#include "ReportsDocTestUtil.h"
#include "ReportsHTMLView.h"
#include "ReportsProgressView.h"
#include "ReportsSelection.h"
#include "ReportsTextView.h"
#include "Seekwell.h"
#include "StaticSplitter.h"

using namespace ReportsDocTest;
using TestSupport::ModalDriver;
using TestSupport::PumpUntil;

namespace {

// The controls of the selection form and the options dialog.
const int IDC_REPORTS_REPORT = 3038, IDC_REPORTS_STYLE = 3040, IDC_REPORTS_ITEMS = 3041;
const int IDC_REPORT_OPTIONS_HEADINGS = 3031, IDC_REPORT_OPTIONS_TOTALS = 3033, IDC_REPORT_OPTIONS_FIELDS = 3044;

class CWrapApp : public IReportViewerApp {
public:
    CWrapApp(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
             const boost::shared_ptr<IFileListDocument>& source)
        : m_config(config),
          m_source(source)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    void GetItemSource(boost::shared_ptr<IFileListDocument>* source) override { *source = m_source; }
    bool GetWordWrap() override { return wrap; }
    bool wrap = false;

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<IFileListDocument> m_source;
};

// A lower pane whose window is never made.
class CUnmadeView : public CReportsContainerView {
    DECLARE_DYNCREATE(CUnmadeView)

protected:
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CUnmadeView, CReportsContainerView)

class CNoContainerCtrl : public CReportsCtrl {
protected:
    CRuntimeClass* ContainerViewClass() override { return RUNTIME_CLASS(CUnmadeView); }
};

// An HTML view whose browser answers the load with a given result (S_FALSE: nothing loaded).
class CFailingHtmlView : public CReportsHTMLView {
public:
    HRESULT answer = S_FALSE;
    std::wstring PageText()
    {
        std::wstring text;
        IDispatch* dispatch = nullptr;
        if (m_pBrowserApp && SUCCEEDED(m_pBrowserApp->get_Document(&dispatch)) && dispatch) {
            IHTMLDocument2* document = nullptr;
            if (SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document)))) {
                IHTMLElement* body = nullptr;
                if (SUCCEEDED(document->get_body(&body)) && body) {
                    BSTR inner = nullptr;
                    if (SUCCEEDED(body->get_innerText(&inner)) && inner)
                        text = inner;
                    SysFreeString(inner);
                    body->Release();
                }
                document->Release();
            }
            dispatch->Release();
        }
        return text;
    }

protected:
    HRESULT LoadStreamIntoBrowser(IStream*) override
    {
        if (FAILED(answer))
            throw CCP_Exception(answer, L"Reading <report> & more", 0, true, __LINE__);
        return answer;
    }
};

std::string StreamBytes(IStream* stream)
{
    std::string bytes;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

IStream* MemoryStream(const std::string& bytes)
{
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    ULONG written = 0;
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

class ReportsWindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_tree.reset(new TESTTREE::CTempTree(L"reportswindows"));
        m_tree->Write(L"sub & 'x'\\Tom & Jerry's.txt", "one\r\ntwo needle <b>\"bold\"</b>\r\nthree\r\n");
        m_tree->Write(L"tabs.txt", "a\tneedle\tb\r\n");
        m_tree->Write(L"more.txt", "needle\r\nneedle again\r\n");
        m_host = boost::make_shared<CGatedHostDocument>(m_config);
        m_app = boost::make_shared<CWrapApp>(m_config, m_host);
        m_session.reset(new HOST::CSearchSession(m_host));
        SEEKWELL::SearchOptions options;
        options.locations = m_tree->Root();
        options.text = L"needle";
        std::wstring error;
        ASSERT_TRUE(m_session->Start(options, m_config, error));
        m_session->Wait();
        m_parent = CreateWindowExW(0, L"STATIC", L"Reports", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 720, 480,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
    }
    void TearDown() override
    {
        if (m_host)
            m_host->Open();
        if (m_control && ::IsWindow(m_controlWindow))
            m_control->DestroyWindow();
        m_control = nullptr;
        if (m_parent)
            DestroyWindow(m_parent);
        TestSupport::PumpFor(50);
        m_session.reset();
        m_app.reset();
        m_host.reset();
        m_tree.reset();
    }

    void MakeControl()
    {
        CWnd* made = PANEKIT::CreateReportsCtrl(CWnd::FromHandle(m_parent), m_app.get(), m_session.get(), true);
        m_control = dynamic_cast<CReportsCtrl*>(made);
        ASSERT_NE(nullptr, m_control);
        m_controlWindow = m_control->GetSafeHwnd();
    }
    CReportsDoc* Doc() { return m_control->GetReportsDocument(); }
    CReportsContainerView* Container() { return m_control->GetContainerView(); }
    CReportsSelection* Form() { return m_control->GetSelectionForm(); }
    CReportsTextView* TextView() { return Container() ? Container()->GetTextView() : nullptr; }

    bool WaitRunShown(DWORD timeoutMs = 10000)
    {
        return PumpUntil(
            [&] {
                return !Doc()->IsRunning() && Doc()->GetProgress() &&
                       Doc()->GetLastFinishedRunId() == unsigned(Doc()->GetProgress()->GetId());
            },
            timeoutMs);
    }
    // Chooses the report, style and format in the form as a user's picks do.
    void Pick(int reportId, int styleId, int formatId, int items = 0)
    {
        CCustomComboBox& reports = Form()->GetReportCombo();
        int index = -1;
        for (int i = 0; i < reports.GetCount(); ++i)
            if (static_cast<IReport*>(reports.GetItemDataPtr(i))->GetId() == reportId)
                index = i;
        ASSERT_GE(index, 0);
        reports.SetCurSel(index);
        Form()->FillStyleFormatList(static_cast<IReport*>(reports.GetItemDataPtr(index)), styleId, formatId);
        Form()->GetItemsCombo().SetCurSel(items);
        SendSelChange(IDC_REPORTS_ITEMS);
    }
    void SendSelChange(int id)
    {
        Form()->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(Form()->GetDlgItem(id)->GetSafeHwnd()));
    }
    bool ButtonEnabled(UINT id)
    {
        CReportsCtrlToolbar* bar = m_control->GetToolbar();
        bar->UpdateCmdUIFromOwner(TRUE);
        const int index = bar->CommandToIndex(id);
        return index >= 0 && !(bar->GetButtonStyle(index) & TBBS_DISABLED);
    }
    std::string EditorText() { return TextView() ? TextView()->GetEditorText() : std::string(); }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<CGatedHostDocument> m_host;
    boost::shared_ptr<CWrapApp> m_app;
    std::unique_ptr<HOST::CSearchSession> m_session;
    HWND m_parent = nullptr;
    CReportsCtrl* m_control = nullptr;
    HWND m_controlWindow = nullptr;
};

} // namespace

// The control's layout: the toolbar's five buttons and two separators along the top at 96 DPI, the form one
// row high below it, the container filling the rest; the toolbar is not offered in a frame's list.
TEST_F(ReportsWindowsFixture, TheControlLaysOutItsToolbarFormAndContainer)
{
    MakeControl();
    CReportsCtrlToolbar* bar = m_control->GetToolbar();
    ASSERT_NE(nullptr, bar);
    const UINT expected[] = {34033, 0, 34032, 34034, 34035, 0, 34036};
    ASSERT_EQ(7, bar->GetCount());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], bar->GetItemID(i)) << i;
    EXPECT_EQ(CSize(22, 19), bar->GetButtonSize());
    EXPECT_EQ(CSize(16, 16), bar->GetImageSize());
    EXPECT_EQ(5, bar->GetLockedImages()->GetCount());
    EXPECT_FALSE(bar->AllowShowOnList());
    EXPECT_EQ(0u, bar->GetPaneStyle() & CBRS_GRIPPER);
    EXPECT_NE(0u, bar->GetPaneStyle() & CBRS_TOOLTIPS);
    CRect client, barRect, splitRect;
    m_control->GetClientRect(&client);
    bar->GetWindowRect(&barRect);
    m_control->ScreenToClient(&barRect);
    m_control->GetSplitter()->GetWindowRect(&splitRect);
    m_control->ScreenToClient(&splitRect);
    EXPECT_EQ(0, barRect.top);
    EXPECT_EQ(client.Width(), barRect.Width());
    EXPECT_EQ(barRect.bottom, splitRect.top);
    EXPECT_EQ(client.bottom, splitRect.bottom);
    ASSERT_NE(nullptr, Form());
    ASSERT_NE(nullptr, Container());
    CRect formRect;
    Form()->GetWindowRect(&formRect);
    EXPECT_EQ(Form()->GetTotalSize().cy, formRect.Height()) << "the form row is as high as its template";
    // The DPI table: 16 below 144, 24 from 144, 32 from 192, 48 from 281.
    const int dpis[][2] = {{96, 16}, {120, 16}, {143, 16}, {144, 24}, {191, 24}, {192, 32}, {280, 32}, {281, 48}};
    for (const auto& row : dpis)
        EXPECT_EQ(row[1], CReportsCtrlToolbar::ImageSizeForLevel(CReportsCtrlToolbar::LevelForDpi(row[0]))) << row[0];
    EXPECT_EQ(33, CReportsCtrlToolbar::ButtonSizeForImage(24).cx);
    EXPECT_EQ(28, CReportsCtrlToolbar::ButtonSizeForImage(24).cy);
    EXPECT_EQ(67, CReportsCtrlToolbar::ButtonSizeForImage(48).cx);
    EXPECT_EQ(57, CReportsCtrlToolbar::ButtonSizeForImage(48).cy);
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"ReportsCtrlEmpty.png"));
}

// Each view for its state: the message and text report in the text view, the HTML report in the HTML view,
// a long run in the progress view with its status, and its stop; the toolbar's output commands are off while
// a run lives and on once its report is shown.
TEST_F(ReportsWindowsFixture, EachStateHasItsViewAndTheOutputCommandsFollowTheRun)
{
    MakeControl();
    Pick(1, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    ASSERT_NE(nullptr, TextView());
    EXPECT_EQ(TextView(), Container()->GetShownChild());
    EXPECT_EQ(EditorText(), StreamBytes(Doc()->GetReportStream()));
    EXPECT_NE(std::string::npos, EditorText().find("Tom & Jerry's.txt"));
    EXPECT_TRUE(ButtonEnabled(ID_REPORT_SAVE));
    EXPECT_TRUE(ButtonEnabled(ID_REPORT_COPY_REPORT));
    EXPECT_TRUE(ButtonEnabled(ID_REPORT_PRINT_PREVIEW));
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"ReportsCtrlText.png"));

    Pick(1, 1, IReportFormat::FORMAT_HTML);
    ASSERT_TRUE(WaitRunShown());
    ASSERT_NE(nullptr, Container()->GetHtmlViewIfMade());
    EXPECT_EQ(Container()->GetHtmlViewIfMade(), Container()->GetShownChild());
    EXPECT_FALSE(TextView()->IsWindowVisible()) << "one child at a time";
    EXPECT_EQ(Doc()->GetReportStream(), Container()->GetHtmlViewIfMade()->GetHeldStream());
    TestSupport::PumpFor(200);
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"ReportsCtrlHtml.png"));

    // The lines report waits for the host's completion step: a long run.
    m_host->Close();
    Pick(2, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(Doc()->IsRunning());
    CReportsProgressView* progress = Container()->GetProgressView();
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ(progress, Container()->GetShownChild());
    EXPECT_TRUE(progress->GetCancelButton().IsWindowEnabled());
    ASSERT_TRUE(PumpUntil([&] {
        CString text;
        progress->GetStatusText().GetWindowText(text);
        return !text.IsEmpty();
    }));
    for (UINT id : {ID_REPORT_SAVE, ID_REPORT_COPY_REPORT, ID_REPORT_PRINT_PREVIEW})
        EXPECT_FALSE(ButtonEnabled(id)) << id << " during the run";
    EXPECT_TRUE(ButtonEnabled(ID_REPORT_REFRESH));
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"ReportsCtrlProgress.png"));
    // Cancel in the progress view: the stopping state, then the stopped message in the text view.
    progress->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(progress->GetCancelButton().IsWindowEnabled());
    CString stopping;
    progress->GetStatusText().GetWindowText(stopping);
    EXPECT_EQ(CString(L"Stopping the report..."), stopping);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_EQ(TextView(), Container()->GetShownChild());
    EXPECT_EQ("The report was cancelled.", EditorText());
    EXPECT_TRUE(Doc()->m_stoppedByUser);
}

// The progress view alone: a message before any progress changes nothing; an unchanged status is not set
// again; a finished run's message reaches the document once with the run's id.
TEST_F(ReportsWindowsFixture, TheProgressViewFollowsItsProgressAndSetsAnUnchangedTextOnce)
{
    MakeControl();
    ASSERT_EQ(S_OK, Container()->ShowProgressView());
    CReportsProgressView* view = Container()->GetProgressView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(1, view->SendMessage(WM_APP_PROGRESS, 0, 12345));
    EXPECT_EQ(0, view->GetStatusTextSets());
    auto progress = boost::make_shared<CActionProgress>(L"Making", boost::shared_ptr<INTERNAL_IFC::IWorkData>());
    progress->SetProgress(30, 100, L"Item 3");
    view->AttachProgress(progress);
    TestSupport::PumpFor(100);
    const int sets = view->GetStatusTextSets();
    EXPECT_EQ(1, sets);
    view->SendMessage(WM_APP_PROGRESS, 0, progress->GetId());
    view->SendMessage(WM_APP_PROGRESS, 0, progress->GetId());
    EXPECT_EQ(sets, view->GetStatusTextSets()) << "the same text is set once";
    EXPECT_EQ(30, int(view->GetProgressBar().SendMessage(PBM_GETPOS)));
    // The id of no run of the document: FinishReport ignores it.
    progress->Finish(L"Done");
    view->SendMessage(WM_APP_PROGRESS, 0, progress->GetId());
    EXPECT_EQ(0u, Doc()->GetLastFinishedRunId());
}

// The selection form: the reports listed, a report's styles with their formats (a style header applies its
// first format), the items combo's effect on the run, and the current-items message restarting such a report.
TEST_F(ReportsWindowsFixture, TheSelectionFormsCombosChooseWhatRuns)
{
    MakeControl();
    CCustomComboBox& reports = Form()->GetReportCombo();
    ASSERT_EQ(3, reports.GetCount());
    CString name;
    reports.GetLBText(0, name);
    EXPECT_EQ(CString(L"List of files"), name);
    Pick(2, 1, IReportFormat::FORMAT_HTML);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_EQ(2, Doc()->m_reportInUse->GetId());
    EXPECT_EQ(IReportFormat::FORMAT_HTML, Doc()->GetCurrentFormat()->GetId());
    // Another report keeps the style and format ids where it offers them.
    reports.SetCurSel(0);
    SendSelChange(IDC_REPORTS_REPORT);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_EQ(1, Doc()->m_reportInUse->GetId());
    EXPECT_EQ(IReportFormat::FORMAT_HTML, Doc()->GetCurrentFormat()->GetId());
    // The header of the first style applies that style's first format.
    CCustomComboBox& styles = Form()->GetStyleCombo();
    styles.SetCurSel(0);
    SendSelChange(IDC_REPORTS_STYLE);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_EQ(IReportFormat::FORMAT_TEXT, Doc()->GetCurrentFormat()->GetId());
    auto* entry = dynamic_cast<CReportsSelection::CStyleFormat*>(styles.GetEntryAt(0));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry->m_style->GetName() + L" - " + entry->m_format->GetCaption(), entry->GetText());

    // The selected items only: none are selected, so the list is empty; a changed selection runs it again.
    Form()->GetItemsCombo().SetCurSel(1);
    SendSelChange(IDC_REPORTS_ITEMS);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_TRUE(Doc()->m_reportInUse->UsesSelectedItems());
    EXPECT_EQ(std::string::npos, EditorText().find("tabs.txt"));
    const long before = Doc()->GetProgress()->GetId();
    {
        std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> items;
        m_host->GetResultList()->GetItems(&items);
        ASSERT_FALSE(items.empty());
        m_host->SetSelectedItems({items.front().get()});
    }
    m_control->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_NE(before, Doc()->GetProgress()->GetId());
    // All items: the results message arms the restart, the selection changes nothing.
    Form()->GetItemsCombo().SetCurSel(0);
    SendSelChange(IDC_REPORTS_ITEMS);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_NE(std::string::npos, EditorText().find("tabs.txt"));
    const long all = Doc()->GetProgress()->GetId();
    m_control->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED);
    EXPECT_EQ(all, Doc()->GetProgress()->GetId());
    m_control->SendMessage(WM_APP_RESULTS_UPDATED);
    ASSERT_TRUE(PumpUntil([&] { return Doc()->GetProgress()->GetId() != all; }, 5000)) << "timer 1 restarted it";
}

// Mended: the items combo shows what runs when the stored report covers the selected items; after the user's
// stop, a report chosen in the form runs.
TEST_F(ReportsWindowsFixture, TheItemsComboShowsWhatRunsAndAChoiceRunsAfterAStop)
{
    {
        // A first viewer stores the lines report over the selected items.
        MakeControl();
        Pick(2, 1, IReportFormat::FORMAT_TEXT, 1);
        ASSERT_TRUE(WaitRunShown());
        Doc()->m_reportInUse->SetUsesSelectedItems(true);
        boost::shared_ptr<INTERNAL_IFC::IReportsMgr> mgr;
        ASSERT_EQ(S_OK, SEEKWELL::CreateReportsMgr(m_config, &mgr));
        ASSERT_EQ(S_OK, mgr->SaveReportList(m_config, Doc()->LoadReportList()));
        m_control->DestroyWindow();
        m_control = nullptr;
    }
    MakeControl();
    ASSERT_TRUE(Doc()->m_reportInUse->UsesSelectedItems());
    EXPECT_EQ(1, Form()->GetItemsCombo().GetCurSel()) << "the combo must not say all items";
    IReport* chosen = Form()->GetSelectedReport();
    ASSERT_NE(nullptr, chosen);
    EXPECT_TRUE(chosen->UsesSelectedItems()) << "reading the form keeps the report's own choice";

    m_host->Close();
    Pick(2, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(Doc()->IsRunning());
    Doc()->OnStop();
    m_host->Open();
    ASSERT_TRUE(WaitRunShown());
    ASSERT_TRUE(Doc()->m_stoppedByUser);
    const long stopped = Doc()->GetProgress()->GetId();
    Pick(1, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_NE(stopped, Doc()->GetProgress()->GetId()) << "the choice ran";
    EXPECT_FALSE(Doc()->m_stoppedByUser);
    EXPECT_NE(std::string::npos, EditorText().find("tabs.txt"));
}

// Font, zoom, tab size and wrap hold across new reports (each replaces the editor); a new font starts
// without zoom at once (mended), and a new editor keeps the host's wrap (mended).
TEST_F(ReportsWindowsFixture, FontZoomTabSizeAndWrapHoldAcrossNewReports)
{
    m_config->SetInt(L"Options", L"TabSize", 8);
    MakeControl();
    Pick(2, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    LOGFONTW font = *Doc()->GetContentsFont();
    wcscpy_s(font.lfFaceName, L"DejaVu Sans Mono");
    font.lfHeight = 12;
    font.lfWeight = FW_BOLD;
    Doc()->SetContentsFont(&font);
    Doc()->ChangeZoom(2);
    m_app->wrap = true;
    m_control->SendMessage(WM_APP_WORD_WRAP_CHANGED);
    EXPECT_EQ(SC_WRAP_WORD, TextView()->SendEditor(SCI_GETWRAPMODE));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HWND old = TextView()->GetEditorWindow();
        Pick(2, 1, IReportFormat::FORMAT_TEXT);
        ASSERT_TRUE(WaitRunShown());
        ASSERT_NE(old, TextView()->GetEditorWindow()) << "a report of more than two lines gets a new editor";
        char face[64] = {};
        TextView()->SendEditor(SCI_STYLEGETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>(face));
        EXPECT_STREQ("DejaVu Sans Mono", face);
        EXPECT_EQ(12, TextView()->SendEditor(SCI_STYLEGETSIZE, STYLE_DEFAULT));
        EXPECT_EQ(1, TextView()->SendEditor(SCI_STYLEGETBOLD, STYLE_DEFAULT));
        EXPECT_EQ(2, TextView()->SendEditor(SCI_GETZOOM));
        EXPECT_EQ(8, TextView()->SendEditor(SCI_GETTABWIDTH));
        EXPECT_EQ(SC_WRAP_WORD, TextView()->SendEditor(SCI_GETWRAPMODE)) << "the new editor keeps the wrap";
    }
    // The font command: the dialog's choice shows at zoom 0 at once.
    ModalDriver driver(8000);
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    Doc()->OnFont();
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(0, Doc()->GetZoom());
    EXPECT_EQ(0, TextView()->SendEditor(SCI_GETZOOM)) << "the new font starts without zoom";
    // The editor's own zoom (Ctrl+wheel) is stored.
    TextView()->SendEditor(SCI_SETZOOM, 3);
    TestSupport::PumpFor(50);
    EXPECT_EQ(3, Doc()->GetZoom());
    m_app->wrap = false;
    m_control->SendMessage(WM_APP_WORD_WRAP_CHANGED);
    EXPECT_EQ(SC_WRAP_NONE, TextView()->SendEditor(SCI_GETWRAPMODE));
}

// The toolbar's commands reach the document: copy puts the report on the clipboard, print preview of a text
// report comes from a hidden HTML view (the text view stays shown), refresh runs again.
TEST_F(ReportsWindowsFixture, TheToolbarsCommandsCopyPreviewAndRefresh)
{
    MakeControl();
    Pick(1, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    m_control->SendMessage(WM_COMMAND, ID_REPORT_COPY_REPORT, 0);
    const CString copied = ClipboardTest::ClipboardText();
    EXPECT_NE(-1, copied.Find(L"Tom & Jerry's.txt"));
    EXPECT_EQ(CString(CA2W(StreamBytes(Doc()->GetReportStream()).c_str(), CP_UTF8)), copied);

    m_control->SendMessage(WM_COMMAND, ID_REPORT_PRINT_PREVIEW, 0);
    HWND preview = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (preview = ::FindWindowW(L"WebBrowserPrintPreview", nullptr)) != nullptr; }));
    ::DestroyWindow(preview);
    ASSERT_NE(nullptr, Container()->GetHtmlViewIfMade());
    EXPECT_EQ(TextView(), Container()->GetShownChild()) << "the preview comes from a hidden HTML view";
    EXPECT_FALSE(Container()->GetHtmlViewIfMade()->IsWindowVisible());

    const long before = Doc()->GetProgress()->GetId();
    m_control->SendMessage(WM_COMMAND, ID_REPORT_REFRESH, 0);
    ASSERT_TRUE(WaitRunShown());
    EXPECT_NE(before, Doc()->GetProgress()->GetId());
    // The host's print message previews, it never prints.
    m_control->SendMessage(WM_APP_PRINT);
    ASSERT_TRUE(PumpUntil([&] { return (preview = ::FindWindowW(L"WebBrowserPrintPreview", nullptr)) != nullptr; }));
    ::DestroyWindow(preview);
}

// The options dialog: the format's options and the style's fields come in, a drag and unticking go out on OK
// (and the next opening shows them), Cancel changes nothing.
TEST_F(ReportsWindowsFixture, TheOptionsDialogRoundTripsOptionsAndFields)
{
    MakeControl();
    Pick(1, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    IReportStyle* style = Doc()->m_reportInUse->GetCurrentStyle();
    IReportFormat* format = style->GetCurrentFormat();
    const bool headings = format->HasOption(IReportFormat::OPTION_HEADINGS);
    const bool totals = format->HasOption(IReportFormat::OPTION_TOTALS);
    struct Seen {
        std::vector<std::wstring> rows;
        std::vector<bool> checks;
        bool headings = false, totals = false;
    };
    auto read = [](HWND dialog, Seen* seen) {
        HWND list = ::GetDlgItem(dialog, IDC_REPORT_OPTIONS_FIELDS);
        const int count = int(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            LVITEMW item = {};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = 64;
            ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            seen->rows.push_back(text);
            const UINT state = UINT(::SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
            seen->checks.push_back((state >> 12) == 2);
        }
        seen->headings = ::IsDlgButtonChecked(dialog, IDC_REPORT_OPTIONS_HEADINGS) == BST_CHECKED;
        seen->totals = ::IsDlgButtonChecked(dialog, IDC_REPORT_OPTIONS_TOTALS) == BST_CHECKED;
    };
    Seen first, second;
    {
        ModalDriver driver(10000);
        driver.ExpectDialog([&](const TestSupport::SeenWindow& w) {
            read(w.hwnd, &first);
            HWND list = ::GetDlgItem(w.hwnd, IDC_REPORT_OPTIONS_FIELDS);
            // The third row (Size) goes to the top as a drag puts it there, and Modified is unticked.
            wchar_t text[64] = {};
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = 2;
            item.pszText = text;
            item.cchTextMax = 64;
            ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            ::SendMessageW(list, LVM_DELETEITEM, 2, 0);
            item.iItem = 0;
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            for (int i : {0, 3}) {
                LVITEMW check = {};
                check.stateMask = LVIS_STATEIMAGEMASK;
                check.state = INDEXTOSTATEIMAGEMASK(i == 0 ? 2 : 1);
                ::SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&check));
            }
            ::SendMessageW(::GetDlgItem(w.hwnd, IDC_REPORT_OPTIONS_TOTALS), BM_CLICK, 0, 0);
            ::SendMessageW(::GetDlgItem(w.hwnd, IDOK), BM_CLICK, 0, 0);
        });
        m_control->SendMessage(WM_COMMAND, ID_REPORT_OPTIONS, 0);
        EXPECT_TRUE(driver.WaitAllHandled());
    }
    ASSERT_EQ(5u, first.rows.size());
    EXPECT_EQ(L"Name", first.rows[0]);
    EXPECT_EQ(L"Size", first.rows[2]);
    EXPECT_EQ(headings, first.headings);
    EXPECT_EQ(totals, first.totals);
    EXPECT_EQ(!totals, format->HasOption(IReportFormat::OPTION_TOTALS));
    EXPECT_EQ(headings, format->HasOption(IReportFormat::OPTION_HEADINGS));
    CReportFieldList fields;
    style->GetFields(&fields);
    for (const auto& field : fields.m_fields) {
        const std::wstring fieldName = field->GetName();
        if (fieldName == L"Size") {
            EXPECT_EQ(0, field->GetPosition());
        } else if (fieldName == L"Name") {
            EXPECT_EQ(1, field->GetPosition());
        } else if (fieldName == L"Modified") {
            EXPECT_FALSE(field->IsActive());
        }
    }
    ASSERT_TRUE(WaitRunShown()) << "OK stores the list and runs again";
    ASSERT_TRUE(headings) << "the list of files has headings by default";
    const std::string text = EditorText();
    ASSERT_NE(std::string::npos, text.find("Size")) << text.substr(0, 200);
    EXPECT_LT(text.find("Size"), text.find("Name")) << "the dragged field leads the report";
    {
        ModalDriver driver(10000);
        driver.ExpectDialog([&](const TestSupport::SeenWindow& w) {
            read(w.hwnd, &second);
            ::SendMessageW(::GetDlgItem(w.hwnd, IDC_REPORT_OPTIONS_HEADINGS), BM_CLICK, 0, 0);
            ::SendMessageW(::GetDlgItem(w.hwnd, IDCANCEL), BM_CLICK, 0, 0);
        });
        m_control->SendMessage(WM_COMMAND, ID_REPORT_OPTIONS, 0);
        EXPECT_TRUE(driver.WaitAllHandled());
    }
    ASSERT_EQ(5u, second.rows.size());
    EXPECT_EQ(L"Size", second.rows[0]);
    EXPECT_EQ(L"Name", second.rows[1]);
    EXPECT_FALSE(second.checks[3]) << "Modified unticked";
    EXPECT_EQ(!totals, second.totals);
    EXPECT_EQ(headings, format->HasOption(IReportFormat::OPTION_HEADINGS)) << "Cancel writes nothing";
    EXPECT_EQ(!totals, format->HasOption(IReportFormat::OPTION_TOTALS));
}

// Mended: without a container window the control is still returned, and every later message does nothing.
TEST_F(ReportsWindowsFixture, AControlWithoutItsContainerAnswersEveryMessageAndDoesNothing)
{
    {
        ModalDriver driver(8000);
        driver.ExpectDialog(ModalDriver::Press(IDOK));
        CWnd* made = PANEKIT::CreateReportsCtrlWith(new CNoContainerCtrl, CWnd::FromHandle(m_parent), m_app.get(),
                                                    m_session.get(), true);
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_NE(std::wstring::npos, driver.Seen().front().AllText().find(L"Creating report window"));
        m_control = dynamic_cast<CReportsCtrl*>(made);
    }
    ASSERT_NE(nullptr, m_control);
    m_controlWindow = m_control->GetSafeHwnd();
    EXPECT_EQ(nullptr, Container());
    const UINT messages[] = {WM_APP_REFRESH,        WM_APP_RESULTS_UPDATED,   WM_APP_CURRENT_ITEMS_CHANGED,
                             WM_APP_RESULTS_SORTED, WM_APP_WORD_WRAP_CHANGED, WM_APP_PRINT_PREVIEW,
                             WM_APP_PRINT,          WM_APP_SETTINGS_CHANGED,  WM_APP_STOP_REPORT,
                             WM_APP_RESULTS_RESET,  WM_APP_REDRAW_RESULTS};
    for (UINT message : messages)
        EXPECT_EQ(1, m_control->SendMessage(message)) << std::hex << message;
    for (UINT id : {ID_REPORT_COPY_REPORT, ID_REPORT_PRINT_PREVIEW, ID_REPORT_REFRESH})
        m_control->SendMessage(WM_COMMAND, id, 0);
    TestSupport::PumpFor(1200);
    EXPECT_TRUE(::IsWindow(m_controlWindow));
}

// Mended: after the stopped message an empty report shows empty; a report past 50 MiB is cut with its note.
TEST_F(ReportsWindowsFixture, TheTextViewShowsAnEmptyReportAfterAMessageAndCutsAHugeOne)
{
    MakeControl();
    ASSERT_EQ(S_OK, Container()->ShowMessage(L"The report was cancelled."));
    EXPECT_EQ("The report was cancelled.", EditorText());
    IStream* empty = MemoryStream("");
    EXPECT_EQ(S_OK, Container()->LoadTextReport(empty));
    empty->Release();
    EXPECT_EQ("", EditorText()) << "an empty report must not leave the message shown";

    const std::string note = "\r\n\r\n... Report text too large, results truncated...\r\n";
    for (ULONG extra : {0u, 1u}) {
        std::string big(CReportsTextView::kMaxReportBytes + extra, 'a');
        for (size_t i = 99; i < big.size(); i += 100)
            big[i] = '\n';
        IStream* stream = MemoryStream(big);
        EXPECT_EQ(S_OK, Container()->LoadTextReport(stream));
        stream->Release();
        const std::string shown = EditorText();
        if (extra == 0) {
            EXPECT_EQ(big.size(), shown.size());
        } else {
            ASSERT_EQ(CReportsTextView::kMaxReportBytes + note.size(), shown.size());
            EXPECT_EQ(note, shown.substr(CReportsTextView::kMaxReportBytes));
        }
    }
}

// Without the editor's library the view says so once per attempt and every text operation does nothing.
TEST_F(ReportsWindowsFixture, WithoutTheEditorLibraryTheTextViewSaysSoAndStaysEmpty)
{
    MakeControl();
    const std::wstring saved = CReportsTextView::EditorModuleName();
    CReportsTextView::EditorModuleName() = L"no-such-editor.dll";
    {
        ModalDriver driver(8000);
        driver.ExpectDialog(ModalDriver::Press(IDOK));
        EXPECT_EQ(S_OK, Container()->ShowMessage(L"text"));
        EXPECT_TRUE(driver.WaitAllHandled());
        EXPECT_NE(std::wstring::npos, driver.Seen().front().AllText().find(L"scintilla.dll"));
    }
    CReportsTextView::EditorModuleName() = saved;
    ASSERT_NE(nullptr, TextView());
    EXPECT_FALSE(TextView()->HasEditor());
    EXPECT_EQ(0, TextView()->GetEndPosition());
    EXPECT_EQ(S_FALSE, Container()->CopySelection());
}

// The HTML view: S_FALSE from the browser shows "Report failed to load"; the same stream twice is held once.
TEST_F(ReportsWindowsFixture, TheHtmlViewHoldsItsStreamOnceAndNeverShowsABlankPage)
{
    MakeControl();
    IStream* page = MemoryStream("<html><body><p>report page</p></body></html>");
    ASSERT_EQ(S_OK, Container()->LoadHtmlReport(page));
    TestSupport::PumpFor(100);
    page->AddRef();
    const ULONG once = page->Release();
    Container()->LoadHtmlReport(page);
    TestSupport::PumpFor(100);
    CReportsHTMLView* view = Container()->GetHtmlViewIfMade();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(page, view->GetHeldStream());
    page->AddRef();
    EXPECT_EQ(once, page->Release()) << "the same stream again takes no second reference";
    page->Release();
    EXPECT_EQ(S_OK, view->PrintPreview());
    if (HWND preview = ::FindWindowW(L"WebBrowserPrintPreview", nullptr))
        ::DestroyWindow(preview);
}

// A page the browser did not load says so; a failure shows its text literally (escaped), never as markup.
TEST_F(ReportsWindowsFixture, AReportPageThatFailsToLoadShowsWhy)
{
    auto* view = new CFailingHtmlView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(m_parent),
                             77, nullptr));
    IStream* page = MemoryStream("<p>never read</p>");
    EXPECT_EQ(S_FALSE, view->LoadStream(page));
    ASSERT_TRUE(PumpUntil([&] { return view->PageText().find(L"Report failed to load") != std::wstring::npos; }));
    view->answer = E_ACCESSDENIED;
    EXPECT_EQ(S_OK, view->LoadStream(page)) << "the error page itself loaded";
    ASSERT_TRUE(PumpUntil([&] { return view->PageText().find(L"Reading <report> & more") != std::wstring::npos; }))
        << CStringA(view->PageText().c_str()).GetString();
    page->Release();
    view->DestroyWindow();
}

// In the dark theme the progress view's whole pane is dark, beyond its template too (it was drawn light).
TEST_F(ReportsWindowsFixture, TheProgressViewTakesTheDarkThemeOverItsWholePane)
{
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    MakeControl();
    m_host->Close();
    Pick(2, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(Doc()->IsRunning());
    CReportsProgressView* view = Container()->GetProgressView();
    ASSERT_NE(nullptr, view);
    TestSupport::PumpFor(100);
    TestSupport::Image shot = TestSupport::CaptureWindow(view->GetSafeHwnd());
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    m_host->Open();
    ASSERT_FALSE(shot.Empty());
    TestSupport::SavePng(shot, TestSupport::PngPath(L"ReportsProgressDark.png"));
    const COLORREF corner = shot.At(shot.width - 20, shot.height - 20);
    EXPECT_LT(GetRValue(corner) + GetGValue(corner) + GetBValue(corner), 3 * 100) << std::hex << corner;
    ASSERT_TRUE(WaitRunShown());
}

// A theme change restyles the shown text once, when the editor next paints; the text's menu reaches the
// document (Refresh runs the report again).
TEST_F(ReportsWindowsFixture, TheTextViewFollowsTheThemeAndItsMenuReachesTheDocument)
{
    MakeControl();
    Pick(1, 1, IReportFormat::FORMAT_TEXT);
    ASSERT_TRUE(WaitRunShown());
    const sptr_t lightBack = TextView()->SendEditor(SCI_STYLEGETBACK, 0);
    EXPECT_EQ(sptr_t(GetVisualManagerBackColor()), lightBack);
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    const COLORREF darkBack = GetVisualManagerBackColor();
    ::RedrawWindow(TextView()->GetEditorWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const bool restyled =
        PumpUntil([&] { return TextView()->SendEditor(SCI_STYLEGETBACK, 0) == sptr_t(darkBack); }, 3000);
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    EXPECT_TRUE(restyled) << "the painted editor took the dark theme's background";
    EXPECT_NE(lightBack, sptr_t(darkBack));

    const long before = Doc()->GetProgress()->GetId();
    ModalDriver driver(8000);
    std::vector<std::wstring> items;
    driver.Expect(L"#32768", [&](const TestSupport::SeenWindow& w) {
        items = TestSupport::MenuItemTexts(TestSupport::MenuOfPopup(w.hwnd));
        ModalDriver::ChooseMenuItem(2)(w);
    });
    CRect rect;
    TextView()->GetWindowRect(&rect);
    ::SetCursorPos(rect.left + 40, rect.top + 40);
    TextView()->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(TextView()->GetSafeHwnd()),
                            MAKELPARAM(rect.left + 40, rect.top + 40));
    EXPECT_TRUE(driver.WaitAllHandled());
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(L"&Copy", items[0]);
    EXPECT_EQ(L"Select &all", items[1]);
    EXPECT_EQ(L"&Refresh", items.back());
    ASSERT_TRUE(PumpUntil([&] { return Doc()->GetProgress()->GetId() != before; }, 5000)) << "Refresh ran it again";
    ASSERT_TRUE(WaitRunShown());
}

// A cancelled save dialog is a cancel even when an earlier dialog of the thread left its error (the print
// preview's printer query here has none to find); only the save dialog's own failure is told to the user.
TEST_F(ReportsDocFixture, AnOlderDialogsErrorIsNotTakenForTheSaveDialogs)
{
    ASSERT_TRUE(RunToEnd(Choose(1, 1, 1)));
    PRINTDLGW query = {sizeof(query)};
    query.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
    if (::PrintDlgW(&query) && query.hDC)
        ::DeleteDC(query.hDC);
    if (query.hDevMode)
        ::GlobalFree(query.hDevMode);
    if (query.hDevNames)
        ::GlobalFree(query.hDevNames);
    ModalDriver driver(3000);
    m_doc->saveAnswer = IDCANCEL;
    EXPECT_EQ(S_FALSE, m_doc->SaveReport());
    m_doc->saveAnswer = -1;
    driver.ExpectDialog(ModalDriver::Press(IDOK));
    EXPECT_EQ(E_FAIL, m_doc->SaveReport());
    EXPECT_TRUE(driver.WaitAllHandled());
    ASSERT_EQ(1u, driver.Seen().size()) << "one message, for the failed dialog only";
    EXPECT_NE(std::wstring::npos, driver.Seen().front().AllText().find(L"dialog could not be shown"));
}
