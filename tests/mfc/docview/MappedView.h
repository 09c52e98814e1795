#pragma once
// A view that prints a one-inch square in a chosen mapping mode, and a frame that shows it and its preview.
#include "DocviewFixture.h"
#include <ostream>
#include <vector>

namespace PreviewMappingCases {

const int kPrinterWidth = 600, kPrinterHeight = 800;

// How a case's view maps its drawing; each draws a one-inch square with its top left corner at logical (0, 0)
// and moves it off the page's corner by a margin, as a printed page's margins do.
enum class Mapping { Text, LoEnglish, HiMetric, Anisotropic, HugeExtents, ScrolledViewport, OffsetMargins, SavedState };

struct MappingCase {
    const char* name;
    Mapping mapping;
};
inline void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

extern Mapping g_mapping;

class CMappedView : public CView {
    DECLARE_DYNCREATE(CMappedView)
public:
    HBITMAP m_hPage = nullptr;
    CSize m_sizePage{kPrinterWidth, kPrinterHeight};
    bool m_bSystemPrinter = false;       // print on the default printer instead of a memory DC
    bool m_bAskUser = false;             // with the system printer: through the print dialog
    std::vector<CPoint> m_printOrigins;  // the printer's viewport origin as each page was printed

    ~CMappedView() override {
        if (m_hPage != nullptr) ::DeleteObject(m_hPage);
    }
    void OnDraw(CDC*) override {}
    // Prints pages nFrom to nTo as one job, the way File Print does, onto the view's printer.
    void PrintRange(UINT nFrom, UINT nTo) {
        CPrintInfo info;
        if (!OnPreparePrinting(&info)) return;
        info.m_pPD->m_pd.nFromPage = (WORD)nFrom;
        info.m_pPD->m_pd.nToPage = (WORD)nTo;
        PrintPages(&info);
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        pInfo->SetMaxPage(2);
        if (m_bSystemPrinter) {
            pInfo->m_bDirect = !m_bAskUser;  // else the default printer, without the print dialog
            return DoPreparePrinting(pInfo);
        }
        if (m_hPage != nullptr) ::DeleteObject(m_hPage);
        HDC hScreen = ::GetDC(NULL);
        HDC hdc = ::CreateCompatibleDC(hScreen);
        m_hPage = ::CreateCompatibleBitmap(hScreen, m_sizePage.cx, m_sizePage.cy);
        ::ReleaseDC(NULL, hScreen);
        ::SelectObject(hdc, m_hPage);
        RECT all = {0, 0, m_sizePage.cx, m_sizePage.cy};
        ::FillRect(hdc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        pInfo->m_pPD->m_pd.hDC = hdc;
        return TRUE;
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        CView::OnPrepareDC(pDC, pInfo);
        const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
        switch (g_mapping) {
        case Mapping::Text:
            pDC->SetViewportOrg(dpiX / 4, dpiY / 2);
            break;
        case Mapping::LoEnglish:
            pDC->SetMapMode(MM_LOENGLISH);
            pDC->SetViewportOrg(dpiX / 4, dpiY / 2);
            break;
        case Mapping::HiMetric:
            pDC->SetMapMode(MM_HIMETRIC);
            pDC->SetWindowOrg(-635, 1270);  // a quarter inch in, half an inch down
            break;
        case Mapping::Anisotropic:
            // 1000 units to ten inches across and down
            pDC->SetMapMode(MM_ANISOTROPIC);
            pDC->SetWindowExt(1000, 1000);
            pDC->SetViewportExt(dpiX * 10, dpiY * 10);
            pDC->SetWindowOrg(-25, -25);
            pDC->OffsetViewportOrg(0, dpiY / 4);
            break;
        case Mapping::HugeExtents:
            // the same hundred units an inch, in extents whose products with any page size pass 32 bits
            pDC->SetMapMode(MM_ANISOTROPIC);
            pDC->SetWindowExt(1000000000, 1000000000);
            pDC->SetViewportExt(dpiX * 10000000, dpiY * 10000000);
            pDC->SetViewportOrg(dpiX / 4, dpiY / 2);
            break;
        case Mapping::SavedState: {
            // English units kept through a save, another mapping and the restore
            pDC->SetMapMode(MM_LOENGLISH);
            pDC->SetViewportOrg(dpiX / 4, dpiY / 2);
            int nSaved = pDC->SaveDC();
            pDC->SetMapMode(MM_TEXT);
            pDC->SetViewportOrg(0, 0);
            pDC->RestoreDC(nSaved);
            break;
        }
        case Mapping::OffsetMargins:
            // relative to whatever origin the page starts with
            pDC->OffsetViewportOrg(dpiX / 4, dpiY / 2);
            break;
        case Mapping::ScrolledViewport:
            // the view's page 2 lies below page 1: its origin is scrolled up by a page less the margin
            pDC->SetMapMode(MM_ISOTROPIC);
            pDC->SetWindowExt(100, 100);
            pDC->SetViewportExt(dpiX, dpiY);
            pDC->SetViewportOrg(dpiX / 4, dpiY / 2);
            if (pInfo != nullptr && pInfo->m_nCurPage == 2) {
                CSize page = AfxGetPrinterPageSize(pDC->m_hAttribDC);
                pDC->OffsetViewportOrg(0, -page.cy);
                pDC->SetWindowOrg(0, -page.cy * 100 / dpiY);
            }
            break;
        }
    }
    void OnPrint(CDC* pDC, CPrintInfo*) override {
        POINT org = {};
        ::GetViewportOrgEx(pDC->m_hAttribDC, &org);
        m_printOrigins.push_back(org);
        // one inch in the view's own units: device pixels in MM_TEXT, 2540 in HIMETRIC, else 100
        const bool text = g_mapping == Mapping::Text || g_mapping == Mapping::OffsetMargins;
        int inch = text ? pDC->GetDeviceCaps(LOGPIXELSX) : g_mapping == Mapping::HiMetric ? 2540 : 100;
        const bool yUp =
            g_mapping == Mapping::LoEnglish || g_mapping == Mapping::HiMetric || g_mapping == Mapping::SavedState;
        int down = yUp ? -inch : inch;
        HBRUSH hbr = ::CreateSolidBrush(RGB(200, 30, 30));
        HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, hbr);
        HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, ::GetStockObject(NULL_PEN));
        ::Rectangle(pDC->m_hDC, 0, 0, inch, down);
        ::SelectObject(pDC->m_hDC, hOldPen);
        ::SelectObject(pDC->m_hDC, hOldBrush);
        ::DeleteObject(hbr);
    }
    DECLARE_MESSAGE_MAP()
};

class CMappedDoc : public CDocument {};

// A frame showing one CMappedView; the preview is opened on demand.
class PreviewFrame {
public:
    explicit PreviewFrame(CWnd* pHost) {
        m_pDoc = new CMappedDoc;
        CCreateContext context;
        context.m_pCurrentDoc = m_pDoc;
        context.m_pNewViewClass = RUNTIME_CLASS(CMappedView);
        m_pFrame = new CFrameWnd;
        m_pFrame->Create(NULL, _T("preview"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 520), pHost, NULL, 0, &context);
        m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
        m_pView = dynamic_cast<CMappedView*>(m_pFrame->GetActiveView());
    }
    ~PreviewFrame() {
        if (m_pFrame->m_hWnd != NULL) m_pFrame->DestroyWindow();
    }
    CMappedView* View() const { return m_pView; }
    CFrameWnd* Frame() const { return m_pFrame; }
    CPreviewView* OpenPreview() {
        ::SendMessage(m_pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
        return dynamic_cast<CPreviewView*>(m_pFrame->GetActiveView());
    }
    void ClosePreview(CPreviewView* pPreview) { pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0); }

private:
    CMappedDoc* m_pDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    CMappedView* m_pView = nullptr;
};

}  // namespace PreviewMappingCases
