// The preview window's thumbnails: 100,000 selected results shown at 160 pixels. First page: from the host's
// selection message (rows inserted, the list's image list set) to the first page painted with stock icons;
// scrolling: one page down and painted, the median page of twenty. Beside them the floor: a plain icon-view
// list of the same rows and image size, filled and painted by itself without the window, the caches or the
// host's interfaces.
#include "PreviewTestItems.h"

#include <commctrl.h>
#include <cstdio>
#include <vector>
#include <BCGCBProInc.h>
#include "Linecraft.h"
#include "Panekit.h"
#include "PreviewListCtrl.h"
#include "PreviewListWnd.h"
#include "WindowTiming.h"

using namespace PreviewTest;
using WindowTiming::MedianMs;
using WindowTiming::NowMs;
using WindowTiming::Pump;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> BenchItem;
// The printed captions spell out 100,000 as text, so a new value here must be carried into them by
// hand. The six digits of picture%06d hold indexes up to 999999.
const int kItems = 100000;

// The host document as the preview window asks it: every result selected, tokens already prepared.
class CBenchDocument : public IFileListDocument {
public:
    // The list is filled once, here. AddItems, RemoveItems and ClearItems do nothing and the
    // selected list is the whole list, so each message to the window finds the same rows.
    explicit CBenchDocument(const std::vector<BenchItem>& items) : m_list(LINECRAFT::CreateResultList(false))
    {
        m_list->AddItems(items);
    }
    // The raw pointer stays owned by m_list, so it is good only while this document lives; main
    // destroys the preview window before the document leaves scope.
    INTERNAL_RESULT_LIST::IResultList* GetSelectedResultList() override { return m_list.get(); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_list.get(); }
    // The count never moves, so a caller comparing two readings sees an unchanged document.
    unsigned GetChangeCount() override { return 1; }
    void AddItems(const std::vector<ItemPtr>&) override {}
    void ClearItems() override {}
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) override { termMgr->reset(); }
    void RemoveItems(const std::vector<ItemPtr>&) override {}
    void OnSelectionChanged() override {}
    // Succeeds without touching the token list or the failures, so no extraction work enters the
    // measured times.
    HRESULT ExtractTokens(const std::vector<ItemPtr>&, INTERNAL_IFC::IItemTokenList*,
                          INTERNAL_IFC::CTokenExtractFailures*, INTERNAL_IFC::ITokenExtractParms*,
                          INTERNAL_IFC::IWorkProgress*) override
    {
        return S_OK;
    }
    int GetSelectedCount() override { return m_list->GetCount(); }
    bool IsSearchRunning() override { return false; }
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>&) override {}
    CString GetStatusText() override { return CString(); }
    HRESULT PrepareSort(COLUMN::ColumnType, INTERNAL_IFC::IWorkProgress*) override { return S_OK; }
    IFileListContainer* GetListContainer() override { return nullptr; }
    int GetUnfilteredCount() override { return m_list->GetCount(); }
    void SetFilterBarVisible(bool) override {}
    // Callers get an empty pointer, in step with GetAllColumns, which reports no custom columns.
    void GetColumn(COLUMN::ColumnType, boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>* column) override
    {
        column->reset();
    }
    int GetAllColumns(std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>>*) override { return 0; }
    HRESULT ApplyFilter(bool, INTERNAL_IFC::IWorkProgress*) override { return S_OK; }
    bool IsFilterBarVisible() override { return false; }
    void Sort(const boost::shared_ptr<INTERNAL_IFC::ISortOrder>&) override {}
    void GetSortOrder(boost::shared_ptr<INTERNAL_IFC::ISortOrder>* order) override { order->reset(); }

private:
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_list;
};

// RDW_UPDATENOW has the paint messages handled before RedrawWindow returns, so a clock read after
// this call includes the painting. With RDW_INVALIDATE alone the painting would wait for a later
// Pump, outside the measured span.
void PaintNow(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// One page of an icon view: the client height.
void PageDown(HWND list)
{
    // LVM_SCROLL takes its vertical amount in pixels in icon view, so the client height can be
    // passed as it is: a client 600 pixels high scrolls by 600.
    RECT client;
    ::GetClientRect(list, &client);
    ::SendMessageW(list, LVM_SCROLL, 0, client.bottom - client.top);
}

} // namespace

// The preview window is measured first, in three ways (parts, replacement, first page) and then by
// scrolling; after that it is hidden and the plain list is measured in the same frame. The exit
// code is 1 only when the preview window cannot be made; slow figures or a wrong row count are
// just printed.
int main()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A console program has no MFC WinMain to do this, so MFC is initialized by hand before the
    // first CWnd is created.
    AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);

    std::vector<BenchItem> items;
    items.reserve(kItems);
    const wchar_t* extensions[] = {L"jpg", L"png", L"txt", L"pdf", L"docx"};
    // Index 1234 gives folder234\picture001234.docx. As 500 is a multiple of 5, the 200 paths of
    // one folder share one extension, while neighbouring rows differ. Only path strings are made
    // here; no file is written.
    for (int i = 0; i < kItems; ++i) {
        CString path;
        path.Format(L"C:\\thumbs-bench\\folder%03d\\picture%06d.%s", i % 500, i, extensions[i % 5]);
        items.push_back(MakeItem(path));
    }
    CBenchDocument document(items);
    CCountingContainer container;
    // Set before the window is created, so that the setting is already there if it is read during
    // creation. The same value is passed to SetThumbnailSize below.
    container.GetConfig()->SetInt(L"UserInterface", L"ThumbnailSize", 1);

    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                   L"ThumbsBench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 900, 700), nullptr, 0);
    // The frame has to be visible: a hidden window gets no paint messages, and PaintNow would then
    // measure nothing.
    frame.ShowWindow(SW_SHOW);
    frame.UpdateWindow();
    CWnd* made = PANEKIT::CreatePreviewListCtrl(&frame, nullptr, &document, &container);
    // The cast gives null both for a null window and for one of another class, so the single check
    // below covers both.
    auto* window = dynamic_cast<CPreviewListWnd*>(made);
    if (!window) {
        std::printf("the preview window could not be made\n");
        return 1;
    }
    HWND list = window->GetListCtrl()->GetSafeHwnd();
    Pump();

    // Where the time goes, once: emptying 100,000 rows, inserting them, painting the first page.
    {
        // An unclocked fill and paint. It takes first-use costs out of the parts below and leaves
        // the list full, so that there is something to empty.
        window->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
        PaintNow(list);
        Pump();
        CPreviewListCtrl* control = window->GetListCtrl();
        double t0 = NowMs();
        // The bench relies on this call to drop the rows: its time is reported as "empty", and the
        // appends that follow are meant to start from none.
        control->SetThumbnailSize(1);
        double t1 = NowMs();
        // With redraw off the list does not repaint for each appended row; it is turned on again
        // before t2, so the painting falls into the last part.
        control->SetRedraw(FALSE);
        for (const BenchItem& item : items)
            control->AppendItem(item);
        control->SetRedraw(TRUE);
        double t2 = NowMs();
        PaintNow(list);
        ::GdiFlush();
        // GDI batches drawing calls per thread. The flush before this reading pushes them out, so
        // that they count as painting.
        double t3 = NowMs();
        std::printf("parts: empty %.1f ms, insert %.1f ms, paint %.1f ms\n", t1 - t0, t2 - t1, t3 - t2);
    }
    // Replacing 100,000 shown rows by a new selection of 100,000.
    const double replace = MedianMs(
        1, [&] { Pump(); },
        [&] {
            // The parts block left the list full, so this message has to clear the old rows as
            // well as insert the new ones.
            window->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
            PaintNow(list);
        });
    std::printf("replacing 100,000 rows by 100,000: %.1f ms\n", replace);
    // First page: the host's message fills the rows of an empty list and it paints its first page of stock icons.
    const double firstPage = MedianMs(
        3,
        [&] {
            // Emptying, painting and pumping belong to the preparation, so each of the three runs
            // starts from an empty, settled list.
            window->GetListCtrl()->SetThumbnailSize(1);
            PaintNow(list);
            Pump();
        },
        [&] {
            window->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
            PaintNow(list);
        });
    // Read after the last run and printed beside kItems, so that a fast figure from a half-filled
    // list can be noticed.
    const int rows = window->GetListCtrl()->GetItemCount();
    Pump();

    std::vector<double> pages;
    // Each round starts again from item 0 and covers the same twenty pages, which gives 60 samples
    // in all.
    for (int round = 0; round < 3; ++round) {
        ::SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
        PaintNow(list);
        Pump();
        for (int i = 0; i < 20; ++i) {
            ::GdiFlush();
            // The flush before the start keeps drawing left over from earlier out of this page's
            // time.
            const double start = NowMs();
            PageDown(list);
            PaintNow(list);
            ::GdiFlush();
            pages.push_back(NowMs() - start);
            // Posted messages are handled after the sample is stored, so their cost is not part of
            // any page.
            Pump();
        }
    }
    std::sort(pages.begin(), pages.end());
    // With 60 sorted samples this is index 30, the upper of the two middle values.
    const double scrollPage = pages[pages.size() / 2];

    // The floor: the same rows in a plain icon view with an image list of the same cell size.
    HWND plain = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                                   WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS, 0, 0, 900,
                                   660, frame.GetSafeHwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // LVS_SHAREIMAGELISTS leaves this image list to the bench: the control does not destroy it, so
    // it is destroyed by hand once the control is gone.
    HIMAGELIST images = ImageList_Create(160, 160, ILC_COLOR32 | ILC_MASK, 4, 4);
    {
        HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        // Index -1 appends the icon, which becomes image 0, the one the zeroed LVITEMW rows below
        // refer to. The icon is a shared system one and must not be destroyed.
        ImageList_ReplaceIcon(images, -1, icon);
    }
    ::SendMessageW(plain, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)images);
    ::ShowWindow(made->GetSafeHwnd(), SW_HIDE);
    const double floorFirst = MedianMs(
        3, [&] { ::SendMessageW(plain, LVM_DELETEALLITEMS, 0, 0); },
        [&] {
            ::SendMessageW(plain, WM_SETREDRAW, FALSE, 0);
            LVITEMW row = {};
            row.mask = LVIF_TEXT | LVIF_IMAGE;
            row.pszText = const_cast<wchar_t*>(L"picture000000.jpg");
            for (int i = 0; i < kItems; ++i) {
                // An index equal to the current row count appends, so no existing row has to be
                // moved.
                row.iItem = i;
                ::SendMessageW(plain, LVM_INSERTITEMW, 0, (LPARAM)&row);
            }
            ::SendMessageW(plain, WM_SETREDRAW, TRUE, 0);
            PaintNow(plain);
        });
    ::SendMessageW(plain, WM_SETREDRAW, FALSE, 0);
    // Redraw is off at this point, so the figure is the deletion without a repaint.
    const double floorEmpty = NowMs();
    ::SendMessageW(plain, LVM_DELETEALLITEMS, 0, 0);
    std::printf("floor: emptying the plain icon view of 100,000 rows %.1f ms\n", NowMs() - floorEmpty);
    {
        LVITEMW row = {};
        row.mask = LVIF_TEXT | LVIF_IMAGE;
        row.pszText = const_cast<wchar_t*>(L"picture000000.jpg");
        // The deletion above left nothing to scroll, so the list is filled once more, outside any
        // clock.
        for (int i = 0; i < kItems; ++i) {
            row.iItem = i;
            ::SendMessageW(plain, LVM_INSERTITEMW, 0, (LPARAM)&row);
        }
        ::SendMessageW(plain, WM_SETREDRAW, TRUE, 0);
        PaintNow(plain);
    }
    std::vector<double> floorPages;
    for (int i = 0; i < 20; ++i) {
        ::GdiFlush();
        const double start = NowMs();
        PageDown(plain);
        PaintNow(plain);
        ::GdiFlush();
        floorPages.push_back(NowMs() - start);
    }
    std::sort(floorPages.begin(), floorPages.end());

    std::printf("rows %d of %d\n", rows, kItems);
    std::printf("floor (a plain icon view of the same rows): first page %.1f ms, page %.2f ms\n", floorFirst,
                floorPages[floorPages.size() / 2]);
    std::printf("RESULT thumbs.first_page_100k_ms %.1f ms\n", firstPage);
    std::printf("RESULT thumbs.scroll_page_ms %.2f ms\n", scrollPage);
    // Windows go first, then the image list they used, then the frame, and the UI library and COM
    // last, because the windows depend on them.
    made->DestroyWindow();
    ::DestroyWindow(plain);
    ImageList_Destroy(images);
    frame.DestroyWindow();
    PANEKIT::TerminateUILib();
    ::CoUninitialize();
    return 0;
}
