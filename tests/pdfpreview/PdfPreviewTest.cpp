// The PDF preview in a real preview host view over the host's document, after real searches of PDFs that write
// their meta data: pages, hit lines and highlights against the engine's own rectangles, hit navigation across
// pages, zoom commands, the find bar searching the PDF's text, damaged and password-protected files falling back
// to the next controller, and PDF and text results shown in turn without leaking.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <algorithm>
#include <functional>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "FileViewerFindPDF.h"
#include "FolioDocument.h"
#include "FolioDocumentPage.h"
#include "FolioDocumentPane.h"
#include "FolioLibrary.h"
#include "HostDocument.h"
#include "LibraryGlobals.h"
#include "PreviewHandlerView.h"
#include "PreviewImageController.h"
#include "PreviewPDFController.h"
#include "PreviewPDFDoc.h"
#include "PreviewPDFHits.h"
#include "PreviewPDFView.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestSupport.h"
#include "TestTree.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"
#include "ViewerCommands.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "../../Panekit/res/resource.h"

using TestSupport::PumpFor;
using TestSupport::PumpUntil;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string DataFile(const wchar_t* name)
{
    return ReadFile(std::wstring(PDFPREVIEW_DATA) + L"\\" + name);
}

// The host application as the preview reaches it: nothing kept.
class CQuietApp : public IPreviewViewerApp {
public:
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return nullptr; }
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return nullptr; }
    void NotifyApp(int) override {}
    IPreviewColorTarget* GetColorTarget() override { return nullptr; }
};

class CRecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override { enabled = on; }
    BOOL enabled = TRUE;
};

// The engine's rectangles of every match of word on a page, in page view space (y down from the page's top).
std::vector<Folio::CLayoutRect> EngineRects(const std::wstring& pdf, int pageIndex, const wchar_t* word)
{
    std::vector<Folio::CLayoutRect> rects;
    std::lock_guard<std::mutex> hold(Folio::GetReaderResources().mutex);
    char utf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, pdf.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    FPDF_DOCUMENT document = FPDF_LoadDocument(utf8, nullptr);
    if (!document)
        return rects;
    FS_SIZEF size = {0, 0};
    FPDF_GetPageSizeByIndexF(document, pageIndex, &size);
    const double height = size.height;
    FPDF_PAGE page = FPDF_LoadPage(document, pageIndex);
    FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
    FPDF_SCHHANDLE find = FPDFText_FindStart(text, reinterpret_cast<FPDF_WIDESTRING>(word), 0, 0);
    while (FPDFText_FindNext(find)) {
        const int count = FPDFText_CountRects(text, FPDFText_GetSchResultIndex(find), FPDFText_GetSchCount(find));
        for (int i = 0; i < count; ++i) {
            double l, t, r, b;
            if (FPDFText_GetRect(text, i, &l, &t, &r, &b))
                rects.push_back(Folio::CLayoutRect{l, height - t, r, height - b});
        }
    }
    FPDFText_FindClose(find);
    FPDFText_ClosePage(text);
    FPDF_ClosePage(page);
    FPDF_CloseDocument(document);
    return rects;
}

class PdfPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_config->SetInt(L"PreviewTabSettings", L"OriginalLineColor", 0x0000FF);
        m_config->SetInt(L"PreviewTabSettings", L"SecondaryLineColor", 0x00C000);
        m_tree.reset(new TESTTREE::CTempTree(L"pdfpreview"));
        const std::string pages = DataFile(L"pages.pdf");
        ASSERT_FALSE(pages.empty()) << "the build writes the test PDFs";
        m_pages = m_tree->Write(L"pages.pdf", pages);
        m_tree->Write(L"second.pdf", pages);
        // A good file whose header is gone: the engine refuses it, its bytes still hold the words.
        std::string damaged = pages;
        damaged.replace(0, 5, "%XYZ-");
        m_tree->Write(L"damaged.pdf", damaged.substr(0, damaged.size() - 40));
        m_tree->Write(L"locked.pdf", DataFile(L"locked.pdf"));
        m_tree->Write(L"owner-locked.pdf", DataFile(L"owner-locked.pdf"));
        m_tree->Write(L"notes.txt", "an Apple a day\r\n");
        m_host.reset(new HOST::CHostDocument(m_config));

        m_parent.CreateEx(0, AfxRegisterWndClass(0), L"PdfPreviewTest", WS_POPUP | WS_CLIPCHILDREN,
                          CRect(0, 0, 640, 720), nullptr, 0);
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        m_view.reset(new CPreviewHandlerView);
        m_view->m_document = m_host.get();
        m_view->m_container = m_host.get();
        m_view->m_app = &m_app;
        ASSERT_TRUE(m_view->CreateView(&m_parent, CRect(0, 0, 640, 720)));
    }
    void TearDown() override
    {
        m_view.reset();
        m_parent.DestroyWindow();
        m_tokens.reset();
        m_host.reset();
        m_tree.reset();
    }
    // A contents search of the tree, or with names only (no text) a list of every PDF.
    void Search(const wchar_t* text, const wchar_t* names = L"")
    {
        HOST::CSearchSession session(m_host);
        SEEKWELL::SearchOptions options;
        options.locations = m_tree->Root();
        options.names = names;
        options.text = text;
        options.ignoreCase = true;
        std::wstring error;
        ASSERT_TRUE(session.Start(options, m_config, error)) << CStringA(error.c_str()).GetString();
        session.Wait();
    }
    ItemPtr Result(const wchar_t* name)
    {
        INTERNAL_RESULT_LIST::IResultList* list = m_host->GetResultList();
        for (int i = 0; list && i < list->GetCount(); ++i) {
            ItemPtr item = list->GetItem(i);
            auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            if (attributes && attributes->GetName() == name)
                return item;
        }
        return ItemPtr();
    }
    // Loads the result into the view as the preview window does, and nothing more.
    void Load(const wchar_t* name)
    {
        ItemPtr item = Result(name);
        ASSERT_TRUE(item) << "not found: " << CStringA(name).GetString();
        // The host prepares the item's access token before the view reads it, as the preview window does.
        boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
        CTokenExtractParms parms = CTokenExtractParms::ForOpening();
        ASSERT_TRUE(SUCCEEDED(m_host->ExtractTokens({item}, tokens.get(), nullptr, &parms, nullptr)));
        m_tokens = tokens;
        m_view->m_item = item;
        m_view->m_hits.reset();
        m_view->SendMessage(WM_APP_LOAD_CONTENT);
    }
    // Shows the result as the preview window does and lets the windows settle.
    void Show(const wchar_t* name)
    {
        Load(name);
        PumpFor(50);
        m_view->UpdateWindow();
        m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    CPreviewPDFController* Controller() { return dynamic_cast<CPreviewPDFController*>(m_view->GetController().get()); }
    CPreviewPDFDoc* Doc() { return Controller() ? Controller()->GetDocument() : nullptr; }
    Folio::FolioDocumentPane* Pane() { return Doc() ? Doc()->GetPane() : nullptr; }
    int PaneWindows() const
    {
        int count = 0;
        EnumChildWindows(
            m_view->GetSafeHwnd(),
            [](HWND child, LPARAM param) -> BOOL {
                wchar_t name[64] = {};
                GetClassNameW(child, name, 64);
                if (std::wstring(name) == Folio::kPaneClassName)
                    ++*reinterpret_cast<int*>(param);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count;
    }
    std::shared_ptr<Folio::CHighlightRect> Current()
    {
        return Pane() && Pane()->m_document ? Pane()->m_document->m_currentHighlight : nullptr;
    }
    // The page's resolved highlights of a kind, fetched as the pane fetches them.
    Folio::HighlightList Highlights(int page, int kind)
    {
        std::shared_ptr<Folio::FolioDocumentPage> object = Pane()->m_document->GetDocumentPage(page);
        if (!object)
            return Folio::HighlightList();
        std::lock_guard<std::mutex> hold(Folio::GetReaderResources().mutex);
        return object->GetHighlightList(kind);
    }
    // The hit line of the middle of an engine rectangle on a 792-point page.
    static int LineOf(int page, const Folio::CLayoutRect& r)
    {
        return page * 50 + 1 + int(((r.top + (r.bottom - r.top) * 0.5) / 792.0) * 50.0);
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    std::wstring m_pages;
    boost::shared_ptr<HOST::CHostDocument> m_host;
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_tokens;
    CQuietApp m_app;
    CWnd m_parent;
    std::unique_ptr<CPreviewHandlerView> m_view;
};

} // namespace

TEST_F(PdfPreviewTest, PagesHitLinesAndHighlightsLieWhereTheEngineFindsTheHitTexts)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Controller()) << "the PDF controller shows the result";
    ASSERT_NE(nullptr, Pane());
    EXPECT_EQ(1, PaneWindows());
    EXPECT_EQ(200, Doc()->GetLineCount()) << "four pages of 50 lines";
    ASSERT_NE(nullptr, Controller()->GetFindBar());
    ASSERT_NE(nullptr, Controller()->GetLocationView());

    // Hit lines and highlights from the meta data against the engine's own rectangles of the hit texts.
    std::vector<int> expected;
    const size_t perPage[] = {2, 1, 0, 1};
    for (int page = 0; page < 4; ++page) {
        const std::vector<Folio::CLayoutRect> engine = EngineRects(m_pages, page, L"Apple");
        ASSERT_EQ(perPage[page], engine.size()) << "page " << page;
        const Folio::HighlightList shown = Highlights(page, Folio::kHighlightPrimary);
        ASSERT_EQ(engine.size(), shown.size()) << "page " << page;
        for (size_t i = 0; i < engine.size(); ++i) {
            expected.push_back(LineOf(page, engine[i]));
            // Drawn one point outside the glyphs all round.
            EXPECT_NEAR(engine[i].left - 1, shown[i]->left, 0.01) << "page " << page << " hit " << i;
            EXPECT_NEAR(engine[i].top - 1, shown[i]->top, 0.01);
            EXPECT_NEAR(engine[i].right + 1, shown[i]->right, 0.01);
            EXPECT_NEAR(engine[i].bottom + 1, shown[i]->bottom, 0.01);
            EXPECT_EQ(L"Apple", shown[i]->text);
            EXPECT_EQ(0x0000FFu, shown[i]->color->outline) << "the preview's own line colour";
        }
    }
    boost::shared_ptr<std::vector<int>> lines;
    Doc()->GetPrimaryHitLines(&lines);
    ASSERT_TRUE(lines);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, *lines);
    EXPECT_EQ(4, Doc()->GetPrimaryHitCount());
    // The location strip's rows for those lines lie inside the document's height.
    for (int line : *lines) {
        RECT rect = {};
        Doc()->GetLineRect(line - 1, &rect);
        EXPECT_LT(rect.top, rect.bottom);
        EXPECT_LE(rect.bottom, Doc()->GetDocumentHeight());
    }

    // A first showing starts at the first hit, made current.
    ASSERT_TRUE(Current());
    EXPECT_EQ(0u, Current()->page);

    // The pixels: the current hit's outline colour is drawn inside its rectangle on the screen.
    const TestSupport::Image picture = TestSupport::CaptureWindow(Pane()->m_window);
    TestSupport::SavePng(picture, TestSupport::PngPath(L"pdfpreview_hits.png"));
    const std::shared_ptr<Folio::CHighlightRect> first = Current();
    const double z = Pane()->m_zoom;
    const double offsetX = std::max(0.0, (Pane()->m_clientWidth / z - Pane()->m_documentWidth) / 2);
    const int x0 = int((Pane()->m_layout[0].left + first->left - Pane()->m_scrollX + offsetX) * z);
    const int x1 = int((Pane()->m_layout[0].left + first->right - Pane()->m_scrollX + offsetX) * z);
    const int y0 = int((Pane()->m_layout[0].top + first->top - Pane()->m_scrollY) * z);
    const int y1 = int((Pane()->m_layout[0].top + first->bottom - Pane()->m_scrollY) * z);
    int tinted = 0;
    for (int y = y0 + 3; y < y1 - 3; ++y)
        for (int x = x0 + 3; x < x1 - 3; ++x) {
            const COLORREF c = picture.At(x, y);
            if (GetRValue(c) < 245 || GetGValue(c) < 245 || GetBValue(c) < 245)
                ++tinted;
        }
    EXPECT_GT(tinted, (x1 - x0 - 6) * (y1 - y0 - 6) / 2) << "the hit is filled";
}

// A result shown for the first time goes to its first hit line, found from the first page with hits alone:
// the same line and place as all the lines give, its highlight current once the page is painted.
TEST_F(PdfPreviewTest, AFirstShowingGoesToTheFirstOfAllItsHitLines)
{
    const struct {
        const wchar_t* word;
        unsigned page;
    } cases[] = {{L"Apple", 0}, {L"Banana", 0}, {L"Cherry", 1}, {L"Zebra", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.word).GetString());
        Search(c.word);
        Show(L"pages.pdf");
        ASSERT_NE(nullptr, Pane());
        boost::shared_ptr<std::vector<int>> lines = Doc()->GetHitLines(Folio::kHighlightPrimary);
        ASSERT_TRUE(lines && !lines->empty());
        EXPECT_EQ(c.page, static_cast<unsigned>((lines->front() - 1) / kPreviewPDFLinesPerPage));
        for (int kind : {static_cast<int>(Folio::kHighlightPrimary), static_cast<int>(Folio::kHighlightBoth), 2})
            EXPECT_EQ(lines->front(), Doc()->GetFirstHitLine(kind)) << "kind " << kind;
        EXPECT_EQ(0, Doc()->GetFirstHitLine(Folio::kHighlightSecondary)) << "no find-bar search";
        const double y = Pane()->m_scrollY;
        Controller()->GetPDFView()->ScrollToLine(lines->front() - 1);
        EXPECT_EQ(y, Pane()->m_scrollY) << "placed at the first line";
        ASSERT_TRUE(Current());
        EXPECT_EQ(c.page, Current()->page);
        EXPECT_EQ(c.word, Current()->text);
    }
}

TEST_F(PdfPreviewTest, NextAndPreviousHitStepAcrossPagesAndWrapRound)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    ASSERT_TRUE(Current());
    // Forward: the two hits of page 0, page 1's, page 3's (page 2 has none), then round to the first.
    const unsigned forward[] = {0, 1, 3, 0, 0};
    std::vector<unsigned> pages;
    std::vector<std::shared_ptr<Folio::CHighlightRect>> seen = {Current()};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(Doc()->ExecuteCommand(ID_VIEWER_NEXT_HIT));
        ASSERT_TRUE(Current());
        pages.push_back(Current()->page);
        seen.push_back(Current());
    }
    EXPECT_EQ(std::vector<unsigned>(forward, forward + 5), pages);
    EXPECT_EQ(seen[0], seen[4]) << "round to the very first hit";
    EXPECT_EQ(seen[1], seen[5]);
    // The hit stepped to is brought into view.
    const Folio::FolioDocumentPane& pane = *Pane();
    const double top = pane.m_layout[Current()->page].top + Current()->top;
    EXPECT_GE(top, pane.m_scrollY);
    EXPECT_LE(top, pane.m_scrollY + pane.m_visibleHeight);

    // Backward from the second hit of page 0: its first, then round to page 3's, page 1's, page 0's last.
    const unsigned backward[] = {0, 3, 1, 0};
    pages.clear();
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(Doc()->ExecuteCommand(ID_VIEWER_PREVIOUS_HIT));
        pages.push_back(Current()->page);
        if (i == 0) {
            EXPECT_EQ(seen[0], Current());
        }
    }
    EXPECT_EQ(std::vector<unsigned>(backward, backward + 4), pages);
    EXPECT_EQ(seen[1], Current());
    EXPECT_GE(pane.m_layout[0].top + Current()->top, pane.m_scrollY);

    // The find bar's buttons run the same commands.
    Controller()->GetFindBar()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_NEXT_HIT, BN_CLICKED), 0);
    EXPECT_EQ(1u, Current()->page);
    Controller()->GetFindBar()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_PREVIOUS_HIT, BN_CLICKED), 0);
    EXPECT_EQ(seen[1], Current());
}

TEST_F(PdfPreviewTest, ZoomCommandsStepByAQuarterWithinTheirBoundsAndTheirUpdateHandlersFollow)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    Folio::FolioDocumentPane& pane = *Pane();
    const POINT origin = {0, 0};
    pane.SetZoom(1.0, origin);
    const int64_t height = Doc()->GetDocumentHeight();
    EXPECT_EQ(int64_t(pane.m_documentHeight), height);
    struct Step {
        UINT command;
        double zoom;
    } steps[] = {{ID_VIEWER_ZOOM_IN, 1.25},
                 {ID_VIEWER_ZOOM_IN, 1.5625},
                 {ID_VIEWER_ZOOM_OUT, 1.25},
                 {ID_VIEWER_ZOOM_OUT, 1.0},
                 {ID_VIEWER_ZOOM_OUT, 0.8}};
    for (const Step& step : steps) {
        EXPECT_TRUE(Doc()->ExecuteCommand(step.command));
        EXPECT_NEAR(step.zoom, pane.m_zoom, 1e-9) << step.command;
    }
    EXPECT_EQ(int64_t(double(int64_t(pane.m_documentHeight)) * 0.8), Doc()->GetDocumentHeight());

    auto enabled = [this](UINT id) {
        CRecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(Doc()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.enabled != FALSE;
    };
    EXPECT_TRUE(enabled(ID_VIEWER_ZOOM_IN));
    EXPECT_TRUE(enabled(ID_VIEWER_ZOOM_OUT));
    pane.SetZoom(pane.m_maxZoom, origin);
    EXPECT_FALSE(enabled(ID_VIEWER_ZOOM_IN));
    EXPECT_TRUE(enabled(ID_VIEWER_ZOOM_OUT));
    EXPECT_EQ(1, Doc()->Zoom(+1)) << "at the bound the pane is there: 1, and nothing changes";
    EXPECT_EQ(pane.m_maxZoom, pane.m_zoom);
    pane.SetZoom(pane.m_minZoom, origin);
    EXPECT_TRUE(enabled(ID_VIEWER_ZOOM_IN));
    EXPECT_FALSE(enabled(ID_VIEWER_ZOOM_OUT));

    // The find bar's zoom buttons.
    pane.SetZoom(1.0, origin);
    Controller()->GetFindBar()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_ZOOM_IN, BN_CLICKED), 0);
    EXPECT_NEAR(1.25, pane.m_zoom, 1e-9);
    Controller()->GetFindBar()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_ZOOM_OUT, BN_CLICKED), 0);
    EXPECT_NEAR(1.0, pane.m_zoom, 1e-9);

    // Lines at zoom 1: page 0's first row starts at the layout's 1 and is a fiftieth of 792 high.
    RECT first = {};
    Doc()->GetLineRect(0, &first);
    EXPECT_EQ(1, first.top);
    EXPECT_EQ(16, first.bottom);
    RECT beyond = {1, 1, 1, 1};
    Doc()->GetLineRect(200, &beyond);
    EXPECT_EQ(0, beyond.top) << "a line behind the last page has no place";
    EXPECT_EQ(0, beyond.bottom);

    // Without a pane nothing zooms and the commands are disabled.
    Controller()->GetPDFView()->DestroyDocumentPane();
    EXPECT_EQ(0, Doc()->Zoom(+1));
    EXPECT_FALSE(enabled(ID_VIEWER_ZOOM_IN));
}

// The bar was made in the light theme; after a switch to the dark one its zoom lenses are lightened, so no
// pixel of them is darker than the bar behind them (they drew black lines on the dark bar).
TEST_F(PdfPreviewTest, TheFindBarsZoomLensesReadInTheDarkThemeAfterASwitch)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Controller());
    ASSERT_NE(nullptr, Controller()->GetFindBar());
    struct CThemeBack {
        ~CThemeBack() { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    } back;
    auto luminance = [](COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; };
    for (const bool dark : {false, true}) {
        CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                                   : RUNTIME_CLASS(CBCGPVisualManager));
        for (const UINT id : {UINT(IDC_FIND_ZOOM_IN), UINT(IDC_FIND_ZOOM_OUT)}) {
            CWnd* button = Controller()->GetFindBar()->GetDlgItem(id);
            ASSERT_NE(nullptr, button);
            const TestSupport::Image picture = TestSupport::CaptureWindow(button->GetSafeHwnd());
            ASSERT_FALSE(picture.Empty());
            // The bar's colour fills the corner; the lens is what differs from it.
            const int back = luminance(picture.At(0, 0));
            int darker = 0, lighter = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const int l = luminance(picture.At(x, y));
                    darker += l < back - 8;
                    lighter += l > back + 24;
                }
            if (dark) {
                EXPECT_EQ(0, darker) << "the lens draws dark lines on the dark bar: " << id;
                EXPECT_GT(lighter, 10) << id;
            } else {
                EXPECT_GT(darker, 10) << "the lens's lines on the light bar: " << id;
            }
        }
    }
}

TEST_F(PdfPreviewTest, TheFindBarFindsAWordOnPageThreeInThePdfsText)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    CFileViewerFindPDF* bar = Controller()->GetFindBar();
    ASSERT_NE(nullptr, bar);
    bar->SetSearchText(L"Zebra");
    bar->RunSearch();
    PumpFor(50);
    boost::shared_ptr<std::vector<int>> lines;
    Doc()->GetSecondaryHitLines(&lines);
    ASSERT_TRUE(lines);
    const std::vector<Folio::CLayoutRect> engine = EngineRects(m_pages, 2, L"Zebra");
    ASSERT_EQ(1u, engine.size());
    EXPECT_EQ(std::vector<int>{LineOf(2, engine[0])}, *lines) << "one hit line, on page 3";
    EXPECT_EQ(1, Doc()->GetSecondaryHitCount());
    // Its highlight, in the secondary colour, made current and scrolled to.
    const Folio::HighlightList shown = Highlights(2, Folio::kHighlightSecondary);
    ASSERT_EQ(1u, shown.size());
    EXPECT_NEAR(engine[0].top - 1, shown[0]->top, 0.01);
    EXPECT_EQ(0x00C000u, shown[0]->color->outline);
    ASSERT_TRUE(Current());
    EXPECT_EQ(2u, Current()->page);
    EXPECT_EQ(L"Zebra", Current()->text);
    const Folio::FolioDocumentPane& pane = *Pane();
    EXPECT_LE(pane.m_scrollY, pane.m_layout[2].top + shown[0]->top);
    EXPECT_GE(pane.m_scrollY + pane.m_visibleHeight, pane.m_layout[2].top + shown[0]->bottom);
    // The page text follows the pane's current page.
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpUntil([&] { return Pane()->m_currentPage == 2; }, 3000);
    CString label;
    bar->GetDlgItem(IDC_FIND_PAGE)->GetWindowText(label);
    EXPECT_EQ(CString(PANEKIT::GetLanguageText(648)) + L" 3 / 4", label);
    // The result's own hits stay; hiding them leaves the find bar's alone.
    EXPECT_EQ(4, Doc()->GetPrimaryHitCount());
    Doc()->ShowPrimaryHits(false);
    EXPECT_EQ(Folio::kHighlightSecondary, Doc()->GetShownHitKind());
    EXPECT_TRUE(Highlights(0, Folio::kHighlightPrimary).empty());
    Doc()->ShowSecondaryHits(false);
    EXPECT_EQ(0, Doc()->GetShownHitKind());
    EXPECT_TRUE(Doc()->GetHitLines(2)->empty());
}

TEST_F(PdfPreviewTest, AnItemShownAgainGetsBackItsZoomAndPlaceAndTheWindowsAreReused)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    CPreviewPDFController* controller = Controller();
    CFileViewerFindPDF* bar = controller->GetFindBar();
    const POINT origin = {0, 0};
    Pane()->SetZoom(2.0, origin);
    Pane()->ScrollToY(900);
    const double y = Pane()->m_scrollY;
    Show(L"second.pdf");
    EXPECT_EQ(controller, Controller()) << "the next PDF reuses the controller";
    EXPECT_EQ(bar, Controller()->GetFindBar()) << "and its windows";
    EXPECT_EQ(1, PaneWindows());
    EXPECT_NE(2.0, Pane()->m_zoom) << "a new item starts fitted, at its first hit";
    Show(L"pages.pdf");
    EXPECT_NEAR(2.0, Pane()->m_zoom, 1e-9);
    EXPECT_NEAR(y, Pane()->m_scrollY, 1.0);
}

TEST_F(PdfPreviewTest, ANextPdfInTheSameWindowStartsAndDrawsAsInANewPane)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    const POINT origin = {0, 0};
    Pane()->SetZoom(2.0, origin);
    Pane()->ScrollTo(40, 900);
    const HWND window = Pane()->m_window;
    Show(L"second.pdf");
    ASSERT_NE(nullptr, Pane());
    EXPECT_EQ(window, Pane()->m_window) << "the window takes the next document";
    struct Shown {
        double zoom, x, y, width, height;
        size_t pages;
        int current;
        SCROLLINFO bars[2];
        TestSupport::Image picture;
    };
    auto shown = [](Folio::FolioDocumentPane* pane) {
        Shown s = {pane->m_zoom,
                   pane->m_scrollX,
                   pane->m_scrollY,
                   pane->m_documentWidth,
                   pane->m_documentHeight,
                   pane->m_layout.size(),
                   pane->m_currentPage,
                   {},
                   TestSupport::CaptureWindow(pane->m_window)};
        for (int bar = 0; bar < 2; ++bar) {
            s.bars[bar] = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            GetScrollInfo(pane->m_window, bar == 0 ? SB_HORZ : SB_VERT, &s.bars[bar]);
        }
        return s;
    };
    const Shown reused = shown(Pane());
    TestSupport::SavePng(reused.picture, TestSupport::PngPath(L"pdfpreview_next_pdf.png"));
    // The same document in a pane made anew (at the place the first one kept for it).
    Controller()->GetPDFView()->DestroyDocumentPane();
    Controller()->GetPDFView()->CreateDocumentPane();
    ASSERT_NE(nullptr, Pane());
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Shown fresh = shown(Pane());
    EXPECT_EQ(fresh.zoom, reused.zoom);
    EXPECT_EQ(fresh.x, reused.x);
    EXPECT_EQ(fresh.y, reused.y);
    EXPECT_EQ(fresh.width, reused.width);
    EXPECT_EQ(fresh.height, reused.height);
    EXPECT_EQ(fresh.pages, reused.pages);
    EXPECT_EQ(fresh.current, reused.current);
    for (int bar = 0; bar < 2; ++bar) {
        EXPECT_EQ(fresh.bars[bar].nMin, reused.bars[bar].nMin) << "bar " << bar;
        EXPECT_EQ(fresh.bars[bar].nMax, reused.bars[bar].nMax) << "bar " << bar;
        EXPECT_EQ(fresh.bars[bar].nPage, reused.bars[bar].nPage) << "bar " << bar;
        EXPECT_EQ(fresh.bars[bar].nPos, reused.bars[bar].nPos) << "bar " << bar;
    }
    ASSERT_EQ(fresh.picture.width, reused.picture.width);
    ASSERT_EQ(fresh.picture.height, reused.picture.height);
    EXPECT_TRUE(fresh.picture.pixels == reused.picture.pixels) << "the same pixels, bars and page";
}

// An item shown again goes back to its place before its hits are read, so that its page is drawn meanwhile: the
// page still gets its highlights, and the pane shows what a pane made anew at that place shows.
TEST_F(PdfPreviewTest, AnItemShownAgainIsDrawnAheadAtItsPlaceWithItsHighlights)
{
    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    const double zoom = Pane()->m_zoom, y = Pane()->m_scrollY;
    const int page = Pane()->m_currentPage;
    ASSERT_FALSE(Highlights(page, Folio::kHighlightPrimary).empty()) << "the first hit's page has highlights";
    Show(L"second.pdf");
    const int drawnAhead = Pane()->m_pagesDrawnAhead;
    Show(L"pages.pdf");
    EXPECT_EQ(drawnAhead + 1, Pane()->m_pagesDrawnAhead) << "its page was drawn ahead";
    EXPECT_EQ(zoom, Pane()->m_zoom);
    EXPECT_EQ(y, Pane()->m_scrollY);
    EXPECT_FALSE(Highlights(page, Folio::kHighlightPrimary).empty());
    const TestSupport::Image again = TestSupport::CaptureWindow(Pane()->m_window);
    Controller()->GetPDFView()->DestroyDocumentPane();
    Controller()->GetPDFView()->CreateDocumentPane();
    ASSERT_NE(nullptr, Pane());
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const TestSupport::Image fresh = TestSupport::CaptureWindow(Pane()->m_window);
    ASSERT_EQ(fresh.width, again.width);
    ASSERT_EQ(fresh.height, again.height);
    EXPECT_TRUE(fresh.pixels == again.pixels) << "the same page, highlights and bars";
}

// A next PDF in the same window draws only the scroll bars that changed: in both themes the bars stand as a
// whole redraw of the pane draws them as soon as the load returns, and the whole pane does once it has painted.
TEST_F(PdfPreviewTest, TheBarsOfANextPdfStandAsAWholeRedrawDrawsThem)
{
    // Each theme has two files of its own, so that neither starts from the other's saved places.
    const std::string pages = DataFile(L"pages.pdf");
    m_tree->Write(L"dark-first.pdf", pages);
    m_tree->Write(L"dark-second.pdf", pages);
    Search(L"Apple");
    struct CThemeBack {
        ~CThemeBack() { CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager)); }
    } back;
    auto asShown = [](HWND window) {
        RECT area;
        GetWindowRect(window, &area);
        const RECT whole = {0, 0, area.right - area.left, area.bottom - area.top};
        GdiFlush();
        HDC dc = GetWindowDC(window);
        TestSupport::Image image = TestSupport::CaptureDc(dc, whole);
        ReleaseDC(window, dc);
        return image;
    };
    // The pixels outside the client area: the bars and the box where they meet.
    auto barPixels = [](HWND window, const TestSupport::Image& image) {
        RECT client;
        GetClientRect(window, &client);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (x >= client.right || y >= client.bottom)
                    pixels.push_back(image.At(x, y));
        return pixels;
    };
    auto bars = [](HWND window) {
        std::vector<int> values;
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
            GetScrollInfo(window, bar, &info);
            values.insert(values.end(), {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos});
        }
        return values;
    };
    for (const bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        const wchar_t* first = dark ? L"dark-first.pdf" : L"pages.pdf";
        const wchar_t* second = dark ? L"dark-second.pdf" : L"second.pdf";
        CBCGPVisualManager::SetDefaultManager(dark ? RUNTIME_CLASS(CBCGPVisualManagerDark)
                                                   : RUNTIME_CLASS(CBCGPVisualManager));
        // The first showing is made before the pane has its final width: both files are shown once first.
        Show(first);
        Show(second);
        ASSERT_NE(nullptr, Pane());
        const HWND window = Pane()->m_window;
        struct Step {
            const char* what;
            std::function<void()> before;
            const wchar_t* next;
            bool horizontalChanges, verticalChanges;
            bool thumbStays = false;
        } steps[] = {
            {"the vertical bar", [this] { Pane()->ScrollTo(0, 900); }, first, false, true},
            {"neither bar", [] {}, first, false, false},
            // The next file is kept a pixel from here: its bar's values change, not its thumb's pixels.
            {"the vertical bar by a pixel",
             [this, second] {
                 const std::shared_ptr<Folio::FolioViewState> kept =
                     Controller()->GetPDFView()->SavedViewState(Result(second));
                 ASSERT_TRUE(kept);
                 const POINT origin = {0, 0};
                 Pane()->SetZoom(kept->zoom, origin);
                 Pane()->ScrollTo(kept->left / kept->zoom, (kept->top + 1) / kept->zoom);
             },
             second, false, true, true},
            {"both bars",
             [this] {
                 const POINT origin = {0, 0};
                 Pane()->SetZoom(2.0, origin);
                 Pane()->ScrollTo(40, 900);
             },
             first, true, true},
        };
        auto thumb = [](HWND window) {
            SCROLLBARINFO info = {};
            info.cbSize = sizeof info;
            GetScrollBarInfo(window, OBJID_VSCROLL, &info);
            return std::make_pair(info.xyThumbTop, info.xyThumbBottom);
        };
        for (const Step& step : steps) {
            step.before();
            m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
            const std::vector<int> last = bars(window);
            const auto lastThumb = thumb(window);
            Load(step.next);
            ASSERT_NE(nullptr, Pane()) << step.what;
            ASSERT_EQ(window, Pane()->m_window) << step.what;
            const TestSupport::Image loaded = asShown(window);
            // Only what the load left to paint, as the host's next paint does.
            PumpFor(50);
            m_view->RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
            const std::vector<int> now = bars(window);
            EXPECT_EQ(step.horizontalChanges, !std::equal(last.begin(), last.begin() + 4, now.begin()))
                << theme << ", " << step.what;
            EXPECT_EQ(step.verticalChanges, !std::equal(last.begin() + 4, last.end(), now.begin() + 4))
                << theme << ", " << step.what;
            if (step.thumbStays) {
                EXPECT_EQ(lastThumb, thumb(window)) << theme << ", " << step.what;
            }
            const TestSupport::Image shown = asShown(window);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            const TestSupport::Image redrawn = asShown(window);
            ASSERT_EQ(redrawn.width, shown.width) << step.what;
            ASSERT_EQ(redrawn.height, shown.height) << step.what;
            EXPECT_TRUE(barPixels(window, redrawn) == barPixels(window, loaded))
                << theme << ": the bars as the load left them after " << step.what << " changed";
            EXPECT_TRUE(redrawn.pixels == shown.pixels)
                << theme << ": the pane as painted after " << step.what << " changed";
        }
    }
}

TEST_F(PdfPreviewTest, ADamagedPdfClearsThePaneAndTheNextControllerShowsIt)
{
    Search(L"Apple");
    // Damaged after a good one: none of the good file's pages stay, the image controller takes over.
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Controller());
    ASSERT_TRUE(Result(L"damaged.pdf")) << "the damaged file is listed by its bytes";
    Show(L"damaged.pdf");
    EXPECT_EQ(nullptr, Controller());
    EXPECT_TRUE(dynamic_cast<CPreviewImageController*>(m_view->GetController().get()));
    EXPECT_EQ(0, PaneWindows()) << "no other file's pages";
    EXPECT_EQ(0, CPreviewPDFController::LiveCount());
    EXPECT_EQ(0, CPreviewPDFDoc::LiveCount());
    // Back to the good one: shown again.
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    EXPECT_EQ(4, Doc()->GetPrimaryHitCount());

    // The document alone: a file that does not open answers a failure and leaves nothing of the last one.
    ItemPtr damaged = Result(L"damaged.pdf");
    const HRESULT hr = Doc()->OpenPdfDocument(damaged, (m_tree->Root() + L"\\damaged.pdf").c_str(), nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(0, Doc()->GetLineCount());
    EXPECT_FALSE(Doc()->GetPdfDocument());
    EXPECT_FALSE(Doc()->GetResultItem());
    EXPECT_EQ(nullptr, Pane());
    EXPECT_EQ(0, Doc()->GetPrimaryHitCount());

    // A first PDF that cannot be opened: logged, no message box, the fallback shows it.
    m_view.reset(new CPreviewHandlerView);
    m_view->m_document = m_host.get();
    m_view->m_container = m_host.get();
    ASSERT_TRUE(m_view->CreateView(&m_parent, CRect(0, 0, 640, 720)));
    Show(L"damaged.pdf");
    EXPECT_EQ(nullptr, Controller());
    EXPECT_TRUE(m_view->GetController());
    bool dialog = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
                *reinterpret_cast<bool*>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    EXPECT_FALSE(dialog) << "no message box";
}

TEST_F(PdfPreviewTest, PasswordProtectedCopiesOpenOnlyWithoutAUserPassword)
{
    // The copy that needs a password only to be changed is read by the search and shown with its hits.
    Search(L"Apple");
    EXPECT_FALSE(Result(L"locked.pdf")) << "its text cannot be read without the password";
    Show(L"owner-locked.pdf");
    ASSERT_NE(nullptr, Controller());
    EXPECT_EQ(1, PaneWindows());
    EXPECT_EQ(200, Doc()->GetLineCount());
    EXPECT_EQ(4, Doc()->GetPrimaryHitCount());

    // The one that needs a password to be opened falls back, before and after a PDF that opens.
    Search(L"", L"*.pdf");
    const wchar_t* order[] = {L"locked.pdf", L"owner-locked.pdf", L"locked.pdf"};
    for (const wchar_t* name : order) {
        Show(name);
        const bool opens = std::wstring(name) == L"owner-locked.pdf";
        EXPECT_EQ(opens, Controller() != nullptr) << CStringA(name).GetString();
        EXPECT_EQ(opens ? 1 : 0, PaneWindows()) << CStringA(name).GetString();
        EXPECT_TRUE(m_view->GetController()) << "a controller shows it";
    }
}

TEST_F(PdfPreviewTest, SwitchingBetweenAPdfAndATextResultLeaksNoPagesOrBitmaps)
{
    Search(L"Apple");
    ASSERT_TRUE(Result(L"notes.txt"));
    auto round = [this] {
        Show(L"pages.pdf");
        ASSERT_NE(nullptr, Pane());
        ASSERT_EQ(1, CPreviewPDFController::LiveCount());
        ASSERT_EQ(1, CPreviewPDFDoc::LiveCount());
        Show(L"notes.txt");
        ASSERT_EQ(0, CPreviewPDFController::LiveCount());
        ASSERT_EQ(0, CPreviewPDFDoc::LiveCount());
        ASSERT_EQ(0, PaneWindows());
    };
    for (int i = 0; i < 5; ++i)
        round();
    PumpFor(400);
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 40; ++i)
        round();
    PumpFor(400);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 10);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user + 10);
}

TEST_F(PdfPreviewTest, ColoursSearchResultsAndTheControllersSmallAnswers)
{
    // Before any load: no document, nothing to size.
    CPreviewPDFController fresh(m_view.get());
    const RECT area = {0, 0, 100, 100};
    EXPECT_EQ(S_OK, fresh.Resize(area));
    EXPECT_EQ(S_OK, fresh.Unload(true));
    EXPECT_EQ(nullptr, fresh.GetDocument());
    EXPECT_TRUE(fresh.WantsHits());
    EXPECT_EQ(1, fresh.GetFocusMode());

    Search(L"Apple");
    Show(L"pages.pdf");
    ASSERT_NE(nullptr, Pane());
    CPreviewPDFDoc* doc = Doc();
    EXPECT_EQ(E_NOTIMPL, doc->OpenResultItem(Result(L"pages.pdf")));
    EXPECT_FALSE(doc->CanChangeFile());
    EXPECT_EQ(0x0000FFu, doc->GetOriginalLineColor()) << "read from the preview's settings";
    EXPECT_EQ(0x00C000u, doc->GetSecondaryLineColor());

    // The same colour again writes nothing; a new one is written and the pane is made again with it.
    m_config->SetInt(L"PreviewTabSettings", L"OriginalLineColor", 0x123456);
    Folio::FolioDocumentPane* before = Pane();
    doc->SetOriginalLineColor(0x0000FF);
    EXPECT_EQ(0x123456, m_config->GetInt(L"PreviewTabSettings", L"OriginalLineColor", 0));
    EXPECT_EQ(before, Pane()) << "nothing refreshed";
    doc->SetOriginalLineColor(0x00FFFF);
    EXPECT_EQ(0x00FFFF, m_config->GetInt(L"PreviewTabSettings", L"OriginalLineColor", 0));
    EXPECT_EQ(0x00FFFFu, Highlights(0, Folio::kHighlightPrimary).at(0)->color->outline);

    // A late result of an older search is ignored.
    CFileViewerFindPDF* bar = Controller()->GetFindBar();
    bar->SetSearchText(L"Zebra");
    bar->RunSearch();
    EXPECT_EQ(1, doc->GetSecondaryHitCount());
    doc->ApplySearchResult(doc->GetSearchMgr()->GetCurrentSearchId() - 1);
    EXPECT_EQ(1, doc->GetSecondaryHitCount());

    // Unload without saving keeps nothing; with saving the item keeps its place.
    const POINT origin = {0, 0};
    Pane()->SetZoom(3.0, origin);
    auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(Result(L"pages.pdf").get());
    ASSERT_TRUE(cache && cache->GetCache());
    cache->GetCache()->RemoveProperty(CPreviewPDFView::kViewStateProperty);
    EXPECT_EQ(S_OK, Controller()->Unload(false));
    EXPECT_FALSE(cache->GetCache()->HasProperty(CPreviewPDFView::kViewStateProperty));
    EXPECT_EQ(S_OK, Controller()->Unload(true));
    EXPECT_TRUE(cache->GetCache()->HasProperty(CPreviewPDFView::kViewStateProperty));
}
