// Printing and print preview through the platform's printing: the printer DC from the print dialog.
#include "Print.h"
#include <commdlg.h>
#include <algorithm>
#include "Browser.h"
#include "Paint.h"
#include "WebBrowserControl.h"

namespace wb {

// Returns one more entry than there are pages: page i runs from entry i to entry i + 1. With pages
// of 900 and a height of 2000, a line at 890 to 910 pulls the first break up to 890, the next
// falls at 1790, and the result is 0, 890, 1790, 2000. A layout that fits on one page, even an
// empty one, gives two entries.
std::vector<int> PageBreaks(const Layout& layout, int pageHeight) {
    std::vector<int> breaks{0};
    // A floor on the height keeps the loop below moving forward when the page size is zero or
    // negative.
    pageHeight = std::max(pageHeight, 16);
    std::vector<int> items;
    int top = 0;
    while (top + pageHeight < layout.Height()) {
        int cut = top + pageHeight;
        layout.Visible(cut - 1, cut + 1, &items);
        int best = cut;
        for (int i : items) {
            const Item& it = layout.Items()[i];
            // Backgrounds may be split between pages, so fills do not move the break. An item that
            // starts at or above the top of this page is cut as well: breaking at its top would
            // make no progress and the loop would not end.
            if (it.kind != Item::Fill && it.rc.top < cut && it.rc.bottom > cut && it.rc.top > top)
                best = std::min<int>(best, it.rc.top);
        }
        breaks.push_back(best);
        top = best;
    }
    breaks.push_back(layout.Height());
    return breaks;
}

PageGeometry GeometryOf(HDC printer) {
    PageGeometry g;
    g.dpiX = ::GetDeviceCaps(printer, LOGPIXELSX);
    g.dpiY = ::GetDeviceCaps(printer, LOGPIXELSY);
    g.printable = {0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES)};
    // Half an inch inside the printable area on every side.
    ::InflateRect(&g.printable, -g.dpiX / 2, -g.dpiY / 2);
    // The page is laid out in screen pixels, as many an inch as the screen has.
    g.pxPerInch = ScreenPixelsPerInch();
    // At 600 dpi, a printable width of 4800 device units loses 300 on both sides; the remaining
    // 4200 are 7 inches, or 672 layout pixels at 96 an inch.
    g.widthPx = MulDiv(g.printable.right - g.printable.left, g.pxPerInch, g.dpiX);
    g.heightPx = MulDiv(g.printable.bottom - g.printable.top, g.pxPerInch, g.dpiY);
    return g;
}

PageGeometry DefaultGeometry() {
    PageGeometry g;
    g.dpiX = g.dpiY = 96;
    g.printable = {72, 72, 816 - 72, 1056 - 72};
    // pxPerInch keeps its default of 96, equal to the dpi, so layout pixels and device units
    // coincide: 672 by 912.
    g.widthPx = 816 - 144;
    g.heightPx = 1056 - 144;
    return g;
}

void PaintPage(HDC dc, Layout& layout, const std::vector<int>& breaks, int index, const PageGeometry& g) {
    // The last entry of breaks is an end and starts no page.
    if (index < 0 || index + 1 >= int(breaks.size())) return;
    int top = breaks[index], bottom = breaks[index + 1];
    // The mapping makes pxPerInch logical units cover dpiX and dpiY device units, so the layout
    // paints in its own pixels at the page's resolution. The clip region is set after the mapping
    // because it is given in logical units. Saving the DC lets the caller go on to the next page
    // with its own mapping and clip.
    int saved = ::SaveDC(dc);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, g.pxPerInch, g.pxPerInch, nullptr);
    ::SetViewportExtEx(dc, g.dpiX, g.dpiY, nullptr);
    // The margins are added to the origin already in the DC, which lets the preview place a page
    // anywhere in its window.
    POINT origin;
    ::GetViewportOrgEx(dc, &origin);
    ::SetViewportOrgEx(dc, origin.x + g.printable.left, origin.y + g.printable.top, nullptr);
    ::IntersectClipRect(dc, 0, 0, g.widthPx, bottom - top);
    // The clip ends at this page's own break, so a line moved to the next page does not show at
    // the bottom of this one as well. The equal selection bounds mean that nothing is drawn
    // selected.
    RECT clip = {0, 0, g.widthPx, bottom - top};
    PaintLayout(dc, layout, POINT{0, top}, clip, 0, 0);
    ::RestoreDC(dc, saved);
}

namespace {

struct Preview {
    // Declared before the layout, which is given a pointer to it: members are destroyed in reverse
    // order, so the images outlive the layout.
    std::unique_ptr<Images> images;
    std::unique_ptr<Layout> layout;
    std::vector<int> breaks;
    PageGeometry geometry;
    int scroll = 0;
    // A counted reference, taken in PrintPreview and released when the window is destroyed.
    Document* document = nullptr;
};

const int kPreviewGap = 16;

// The paper size is taken as right + left and bottom + top, counting the far margin as equal to
// the near one. For the default geometry that is 816 by 1056, so a window 640 wide shows pages 608
// wide and 787 high.
int PageHeightOnScreen(const Preview& p, int width) {
    int pageWidth = std::max(100, width - 2 * kPreviewGap);
    return MulDiv(pageWidth, p.geometry.printable.bottom + p.geometry.printable.top,
                  p.geometry.printable.right + p.geometry.printable.left);
}

void PaintPreview(HWND window, Preview& p) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    RECT client;
    ::GetClientRect(window, &client);
    HBRUSH back = ::CreateSolidBrush(RGB(128, 128, 128));
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    int pageWidth = std::max(100, int(client.right) - 2 * kPreviewGap);
    int pageHeight = PageHeightOnScreen(p, client.right);
    int pageDeviceWidth = p.geometry.printable.right + p.geometry.printable.left;
    for (int i = 0; i + 1 < int(p.breaks.size()); ++i) {
        int y = kPreviewGap + i * (pageHeight + kPreviewGap) - p.scroll;
        // Pages wholly above or below the window are skipped.
        if (y > client.bottom || y + pageHeight < 0) continue;
        RECT page = {kPreviewGap, y, kPreviewGap + pageWidth, y + pageHeight};
        ::FillRect(dc, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // PaintPage takes its scale from the dpi and its offset from printable's left and top, so
        // those are what shrink in this copy. The sizes in layout pixels stay, as the layout and
        // its breaks do not change. With a page 608 wide out of 816, 96 dpi becomes 72 and a
        // margin of 72 becomes 54.
        PageGeometry g = p.geometry;
        // The page drawn at the preview's scale: device units shrink to screen pixels.
        g.dpiX = MulDiv(p.geometry.dpiX, pageWidth, pageDeviceWidth);
        g.dpiY = g.dpiX;
        g.printable.left = MulDiv(p.geometry.printable.left, pageWidth, pageDeviceWidth);
        g.printable.top = MulDiv(p.geometry.printable.top, pageWidth, pageDeviceWidth);
        int saved = ::SaveDC(dc);
        ::SetViewportOrgEx(dc, page.left, page.top, nullptr);
        PaintPage(dc, *p.layout, p.breaks, i, g);
        ::RestoreDC(dc, saved);
    }
    ::EndPaint(window, &ps);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_NCCREATE has stored the pointer, hence the checks
    // below.
    auto* p = reinterpret_cast<Preview*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_PAINT:
        if (p) {
            PaintPreview(window, *p);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, since PaintPreview fills the whole client area itself;
        // erasing first would flicker.
        return 1;
    case WM_KEYDOWN:
        if (p && (wParam == VK_NEXT || wParam == VK_PRIOR || wParam == VK_DOWN || wParam == VK_UP)) {
            RECT client;
            ::GetClientRect(window, &client);
            // Page keys move by the height of the window, arrow keys by 40 pixels.
            int step = wParam == VK_NEXT || wParam == VK_PRIOR ? client.bottom : 40;
            p->scroll = std::max(0, p->scroll + (wParam == VK_NEXT || wParam == VK_DOWN ? step : -step));
            ::InvalidateRect(window, nullptr, FALSE);
        } else if (wParam == VK_ESCAPE) ::DestroyWindow(window);
        return 0;
    case WM_NCDESTROY:
        // The window owns its Preview, and this is the last message it gets, so the state is freed
        // here.
        if (p) {
            if (p->document) p->document->Release();
            delete p;
        }
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The default printer's DC, or null when no printer is installed.
HDC PrinterDc(bool prompt, bool* cancelled) {
    PRINTDLGW pd = {sizeof(pd)};
    // With PD_RETURNDEFAULT the call shows no dialog and returns the default printer at once.
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | (prompt ? 0 : PD_RETURNDEFAULT);
    *cancelled = false;
    // PrintDlgW returns false both on failure and when the user cancels; an extended error of zero
    // means cancelled.
    if (!::PrintDlgW(&pd)) {
        *cancelled = ::CommDlgExtendedError() == 0;
        return nullptr;
    }
    // These two blocks belong to the caller after the call; the DC does not need them once it
    // exists.
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    return pd.hDC;
}

}  // namespace

HRESULT Browser::Print(bool prompt) {
    bool cancelled = false;
    HDC printer = PrinterDc(prompt, &cancelled);
    if (!printer) return cancelled ? OLECMDERR_E_CANCELED : HRESULT_FROM_WIN32(ERROR_PRINTER_NOT_FOUND);
    PageGeometry g = GeometryOf(printer);
    m_document->EnsureLayout(-1);
    // Printing uses a layout of its own at the paper's width, so the one on screen keeps its
    // width. The images are declared first so that they outlive the layout that points to them.
    Images images;
    Layout layout(m_document->GetTree(), &images, L"");
    layout.Run(g.widthPx);
    std::vector<int> breaks = PageBreaks(layout, g.heightPx);
    std::wstring title = m_document->GetTree()->Title();
    DOCINFOW info = {sizeof(info)};
    // The name points into title, which must live until the job has started.
    info.lpszDocName = title.empty() ? L"Document" : title.c_str();
    HRESULT hr = S_OK;
    if (::StartDocW(printer, &info) > 0) {
        for (int i = 0; i + 1 < int(breaks.size()); ++i) {
            ::StartPage(printer);
            PaintPage(printer, layout, breaks, i, g);
            ::EndPage(printer);
        }
        ::EndDoc(printer);
    } else hr = HRESULT_FROM_WIN32(::GetLastError());
    ::DeleteDC(printer);
    return hr;
}

bool Browser::PrintPreview() {
    // The window class is registered on the first call and the atom kept for later ones.
    static ATOM atom = [] {
        WNDCLASSEXW wc = {sizeof(wc)};
        wc.lpfnWndProc = PreviewProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = WEBBROWSER_PREVIEW_CLASS;
        return ::RegisterClassExW(&wc);
    }();
    if (!atom || !m_document) return false;
    auto* p = new Preview;
    // The page of the default printer when there is one; US Letter otherwise.
    PRINTDLGW pd = {sizeof(pd)};
    // An information context is enough here: the printer is asked for its measurements and nothing
    // is drawn on it.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
    p->geometry = DefaultGeometry();
    if (::PrintDlgW(&pd) && pd.hDC) {
        p->geometry = GeometryOf(pd.hDC);
        ::DeleteDC(pd.hDC);
    }
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    m_document->EnsureLayout(-1);
    // The preview window stays open after this method returns, so it holds its own reference to
    // the document.
    p->document = m_document;
    p->document->AddRef();
    p->images = std::make_unique<Images>();
    p->layout = std::make_unique<Layout>(m_document->GetTree(), p->images.get(), L"");
    p->layout->Run(p->geometry.widthPx);
    // The breaks depend on the layout's height, so they are computed after Run at the page's
    // width.
    p->breaks = PageBreaks(*p->layout, p->geometry.heightPx);
    HWND owner = m_window ? ::GetAncestor(m_window, GA_ROOT) : nullptr;
    HWND window =
        ::CreateWindowExW(0, WEBBROWSER_PREVIEW_CLASS, L"Print Preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                          CW_USEDEFAULT, CW_USEDEFAULT, 640, 800, owner, nullptr, ::GetModuleHandleW(nullptr), p);
    if (!window) {
        p->document->Release();
        delete p;
        return false;
    }
    return true;
}

}  // namespace wb
