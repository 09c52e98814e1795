// A PDF result of 100 pages selected in the preview host view until its first page is on the screen with its
// hits marked (the document opened, its meta data read, the hit lines built, the page drawn and highlighted),
// beside the engine opening the same file and rendering that page at the same zoom straight into the same
// window: the floor. Two copies of the PDF are selected in turn, so that every selection loads a new file.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <afxwin.h>
#include <boost/make_shared.hpp>
#include "FolioDocument.h"
#include "FolioDocumentPane.h"
#include "HostDocument.h"
#include "Panekit.h"
#include "PreviewHandlerView.h"
#include "PreviewPDFController.h"
#include "PreviewPDFDoc.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestTree.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"
#include "WindowTiming.h"
#include "fpdfview.h"

CWinApp g_benchApp(L"PdfPreviewBench");

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ItemPtr Result(HOST::CHostDocument& host, const wchar_t* name)
{
    INTERNAL_RESULT_LIST::IResultList* list = host.GetResultList();
    for (int i = 0; list && i < list->GetCount(); ++i) {
        ItemPtr item = list->GetItem(i);
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        if (attributes && attributes->GetName() == name)
            return item;
    }
    return ItemPtr();
}

// The engine alone: the file opened, its first page rendered at zoom into a section the pane's size, copied to
// the window, closed again; ms.
double EngineFirstPage(const std::string& utf8, HWND window, double zoom, double offsetX)
{
    RECT client;
    GetClientRect(window, &client);
    const double t0 = WindowTiming::NowMs();
    FPDF_DOCUMENT doc = FPDF_LoadDocument(utf8.c_str(), "");
    FPDF_PAGE page = FPDF_LoadPage(doc, 0);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, section);
    FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(client.right, client.bottom, FPDFBitmap_BGRx, pixels, client.right * 4);
    FPDFBitmap_FillRect(bitmap, 0, 0, client.right, client.bottom, 0xFFFFFFFF);
    const float z = static_cast<float>(zoom);
    const FS_MATRIX matrix = {z, 0, 0, z, static_cast<float>(offsetX * zoom), static_cast<float>(zoom)};
    const FS_RECTF clip = {0, 0, static_cast<float>(client.right), static_cast<float>(client.bottom)};
    FPDF_RenderPageBitmapWithMatrix(bitmap, page, &matrix, &clip, FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
    FPDFBitmap_Destroy(bitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    GdiFlush();
    FPDF_ClosePage(page);
    FPDF_CloseDocument(doc);
    const double ms = WindowTiming::NowMs() - t0;
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const wchar_t* source = BENCH_PDF100;
    if (!*source) {
        std::printf("no benchmark PDF (the gri-pdf-doc package is not installed)\n");
        return 0;
    }
    const std::string pdf = ReadFile(source);
    if (pdf.empty()) {
        std::printf("cannot read the benchmark PDF\n");
        return 1;
    }
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config))) {
        std::printf("no configuration\n");
        return 1;
    }
    TESTTREE::CTempTree tree(L"pdfpreviewbench");
    const std::wstring first = tree.Write(L"manual-a.pdf", pdf);
    tree.Write(L"manual-b.pdf", pdf);
    // Copies shown once each, as a result selected for the first time (without a saved place to go back to).
    const wchar_t* const fresh[] = {L"manual-c.pdf", L"manual-d.pdf", L"manual-e.pdf", L"manual-f.pdf",
                                    L"manual-g.pdf", L"manual-h.pdf", L"manual-i.pdf"};
    for (const wchar_t* name : fresh)
        tree.Write(name, pdf);
    auto host = boost::make_shared<HOST::CHostDocument>(config);
    {
        HOST::CSearchSession session(host);
        SEEKWELL::SearchOptions options;
        options.locations = tree.Root();
        options.text = L"Gri";
        std::wstring error;
        if (!session.Start(options, config, error)) {
            std::printf("search failed\n");
            return 1;
        }
        session.Wait();
    }
    const ItemPtr items[] = {Result(*host, L"manual-a.pdf"), Result(*host, L"manual-b.pdf")};
    if (!items[0] || !items[1]) {
        std::printf("the search did not find the word in the PDFs\n");
        return 1;
    }

    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), L"PDF preview bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                   CRect(0, 0, 860, 900), nullptr, 0);
    CRect client;
    frame.GetClientRect(&client);
    auto view = std::make_unique<CPreviewHandlerView>();
    view->m_document = host.get();
    view->m_container = host.get();
    view->CreateView(&frame, client);
    WindowTiming::Pump();

    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens;
    std::vector<double> loads;
    auto show = [&](const ItemPtr& item) {
        // The preview window prepares the item's access first (not timed).
        tokens = TREEWALK::CreateItemTokenList();
        CTokenExtractParms parms = CTokenExtractParms::ForOpening();
        static_cast<void>(host->ExtractTokens({item}, tokens.get(), nullptr, &parms, nullptr));
        const double t0 = WindowTiming::NowMs();
        view->m_item = item;
        view->m_hits.reset();
        view->SendMessage(WM_APP_LOAD_CONTENT);
        view->SendMessage(WM_APP_PREVIEW_RESIZE);
        const double t1 = WindowTiming::NowMs();
        // What the load left to paint: the page with its hits, the strip and the page text.
        view->RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
        loads.push_back(t1 - t0);
        return WindowTiming::NowMs() - t0;
    };
    // The first showing makes the controller's windows; it is not counted.
    show(items[1]);
    if (!dynamic_cast<CPreviewPDFController*>(view->GetController().get()))
        show(items[1]);
    auto* controller = dynamic_cast<CPreviewPDFController*>(view->GetController().get());
    Folio::FolioDocumentPane* pane =
        controller && controller->GetDocument() ? controller->GetDocument()->GetPane() : nullptr;
    if (!pane) {
        std::printf("the preview did not show the PDF\n");
        return 1;
    }
    const int hits = controller->GetDocument()->GetPrimaryHitCount();
    HWND paneWindow = pane->m_window;

    char utf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, first.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    std::vector<double> preview, engine;
    for (int round = 0; round < 11; ++round) {
        preview.push_back(show(items[round % 2]));
        pane = controller->GetDocument()->GetPane();
        paneWindow = pane ? pane->m_window : paneWindow;
        RECT area;
        GetClientRect(paneWindow, &area);
        const double zoom = pane ? pane->m_zoom : 1.0;
        const double offsetX = pane ? std::max(0.0, (area.right / zoom - pane->m_documentWidth) / 2) : 0;
        engine.push_back(EngineFirstPage(utf8, paneWindow, zoom, offsetX));
        WindowTiming::Pump();
    }
    std::vector<double> firstShowings;
    for (const wchar_t* name : fresh)
        if (const ItemPtr item = Result(*host, name))
            firstShowings.push_back(show(item));
    // What the system takes to draw a scroll bar, which a next document whose bar's thumb moves costs the UI thread
    // while its page renders on the worker (the two copies' bars differ by no pixel).
    std::vector<double> bars;
    SCROLLINFO bar = {sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(paneWindow, SB_VERT, &bar);
    for (int round = 0; round < 11; ++round) {
        SCROLLINFO next = bar;
        next.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        next.nPage = bar.nPage + (round % 2 ? 0 : 2);
        const double t0 = WindowTiming::NowMs();
        SetScrollInfo(paneWindow, SB_VERT, &next, TRUE);
        GdiFlush();
        bars.push_back(WindowTiming::NowMs() - t0);
    }
    const double p = Median(preview), e = Median(engine);
    std::printf("100-page PDF, %d hit lines, pane %d x %d at zoom %.3f\n", hits, client.Width(), client.Height(),
                pane ? pane->m_zoom : 0.0);
    std::printf("selected and first page shown with hits: median %.2f ms (of which loading %.2f ms); engine alone: "
                "median %.2f ms\n",
                p, Median(std::vector<double>(loads.begin() + 1, loads.end())), e);
    if (!firstShowings.empty())
        std::printf("results selected for the first time: median %.2f ms, %.3f x the engine's\n", Median(firstShowings),
                    Median(firstShowings) / e);
    std::printf("a scroll bar drawn by the system: median %.2f ms\n", Median(bars));
    std::printf("RESULT pdfpreview.first_page_ms %.2f ms\n", p);
    std::printf("RESULT pdfpreview.engine_first_page_ms %.2f ms\n", e);
    std::printf("RESULT pdfpreview.first_page_vs_engine %.3f x\n", p / e);
    view.reset();
    frame.DestroyWindow();
    PANEKIT::TerminateUILib();
    return 0;
}
