// The contents view over 100,000 results of 10 hit lines each (fixed seed): the view made, filled and first
// painted in a 1200 x 900 window, and one page of scrolling (page down, repainted), beside the floor of the
// same window repainting without drawing anything.
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "ContentsView.h"
#include "Linecraft.h"
#include "Panekit.h"
#include "PaintboxFixture.h"
#include "Seekwell.h"
#include "Settler.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

// MFC needs one application object, constructed before AfxWinInit runs in main.
CWinApp g_benchApp(L"ContentsBench");

namespace {
// Together with the next constant this makes a million hit lines.
const int kItems = 100000;
const int kLinesPerItem = 10;
const int kWidth = 1200;
const int kHeight = 900;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The search the results came from: a contents search for "alpha".
class Source : public IResultSource {
public:
    explicit Source(const boost::shared_ptr<IResultMgr>& manager) : m_manager(manager) {}
    HRESULT GetResultMgr(boost::shared_ptr<IResultMgr>* manager) override
    {
        *manager = m_manager;
        return S_OK;
    }
    boost::shared_ptr<IResultMgr> m_manager;
};

// An item that can name its search: GetSource leads to the Source, and that to the result manager
// holding the search parameters.
class SourcedItem : public FakeItem {
public:
    SourcedItem(const boost::shared_ptr<IResultSource>& source)
        : FakeItem(L"C:\\bench\\", L"last.txt", 1200),
          m_source(source)
    {
    }
    boost::shared_ptr<IResultSource> GetSource() override { return m_source; }
    boost::shared_ptr<IResultSource> m_source;
};

// Answers the view's questions with fixed values: the search is over, the list is ready and
// expanded, and no message replaces it. The change count stays at 1, so it never signals a new
// state between the timed paints.
class Document : public IContentViewDocument {
public:
    // The list and the configuration are shared, but the terms are only borrowed: the empty
    // deleter keeps the shared pointer from deleting an object on main's stack. The terms must
    // therefore outlive the document.
    Document(const boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList>& list,
             const boost::shared_ptr<IConfigDataMgr>& config, FakeTermMgr* terms)
        : m_list(list),
          m_config(config),
          m_terms(terms, [](ISearchTermMgr*) {})
    {
    }
    int GetChangeCount() override { return 1; }
    bool IsLineView() override { return false; }
    bool GetWordWrap() override { return false; }
    void SetWordWrap(bool) override {}
    // Leaves the caller's options as they were.
    void GetViewOptions(CContentsViewOptions*) override {}
    void Zoom(int) override {}
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return m_list.get(); }
    bool IsSearchRunning() override { return false; }
    bool IsResultListReady() override { return true; }
    bool IsExpanded() override { return true; }
    bool IsActive() override { return true; }
    bool HasMessage() override { return false; }
    CString GetMessageTitle() override { return CString(); }
    CString GetMessageDetails() override { return CString(); }
    boost::shared_ptr<IConfigDataMgr> GetConfig() override { return m_config; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return m_terms; }
    void Notify(int) override {}

private:
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_list;
    boost::shared_ptr<IConfigDataMgr> m_config;
    boost::shared_ptr<ISearchTermMgr> m_terms;
};

// A window that paints nothing: what one repaint of that size costs by itself.
double EmptyPaintFloor(CWnd* parent)
{
    // A window class registered with 0 has no background brush, so nothing is filled on a repaint
    // either.
    CWnd blank;
    blank.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), parent, 9);
    double best = 1e30;
    for (int run = 0; run < 20; ++run) {
        auto start = std::chrono::steady_clock::now();
        blank.Invalidate(FALSE);
        // Sends WM_PAINT at once instead of leaving it for a message loop, which this program does
        // not run. Without it the clock would measure only the invalidation.
        blank.UpdateWindow();
        best = std::min(best, Milliseconds(start));
    }
    blank.DestroyWindow();
    return best;
}

} // namespace

int main()
{
    // A program with its own main has to start MFC itself, before any window is created.
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    boost::shared_ptr<IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    FakeTermMgr terms;
    terms.Add(L"alpha", RGB(0, 0, 0), RGB(255, 255, 0));
    terms.Add(L"omega", RGB(255, 255, 255), RGB(0, 0, 160));
    auto made = std::chrono::steady_clock::now();
    // One item fewer than kItems, since the SourcedItem added below completes the 100,000.
    auto fakes = MakeItems(kItems - 1, kLinesPerItem, terms, 2026, 2);
    // The last item tells the view that the search looked into the contents (its search's text).
    boost::shared_ptr<IResultMgr> manager;
    SEEKWELL::CreateResultMgr(config, &manager);
    boost::shared_ptr<ISearchParms> parms;
    SEEKWELL::CreateSearchParms(config, 1, &parms, false, false);
    // The text goes into the parameters before the manager is initialized with them.
    parms->SetSearchText(L"alpha");
    manager->Initialize(parms, true, 0);
    boost::shared_ptr<SourcedItem> last(new SourcedItem(boost::shared_ptr<IResultSource>(new Source(manager))));
    // Takes over the hit lines of the last made item, so this one is as much work to draw as its
    // neighbour.
    last->m_lines = fakes.back()->m_lines;
    // The copy converts the pointers to the interface type the list takes; the items themselves
    // are shared, not duplicated.
    std::vector<boost::shared_ptr<IContainerItem>> items(fakes.begin(), fakes.end());
    items.push_back(last);
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> list = LINECRAFT::CreateResultList(false);
    list->Assign(items);
    std::printf("made %d items of %d hit lines in %.0f ms\n", kItems, kLinesPerItem, Milliseconds(made));
    // Declared after the terms it borrows, so it is destroyed before them.
    Document document(list, config, &terms);

    CWnd host;
    // Visible from the start, because Windows sends no WM_PAINT to a hidden window and the timed
    // UpdateWindow calls would then do nothing.
    host.CreateEx(0, AfxRegisterWndClass(0), L"ContentsBench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                  nullptr, 0);
    // Measured before the view exists, so the blank window is the host's only child.
    const double floor = EmptyPaintFloor(&host);

    // The clock runs from before the creation to the end of the first paint; the printed line
    // splits that total into its two parts.
    auto start = std::chrono::steady_clock::now();
    CView* view = PANEKIT::CreateContentViewer(&host, &document, true);
    const double viewMade = Milliseconds(start);
    view->UpdateWindow();
    const double first = Milliseconds(start);
    std::printf("first paint %.1f ms (the view made in %.1f ms, its first paint %.1f ms)\n", first, viewMade,
                first - viewMade);
    // Gets the first figure out before the scrolling starts.
    std::fflush(stdout);
    // Gives null if the viewer is of another class; the height is then printed as 0.
    auto* contents = dynamic_cast<CContentsView*>(view);
    std::printf("total height %ld px over %d items\n", contents ? contents->GetTotalScrollSize().cy : 0L, kItems);

    // One page down at a time, each repainted; the median of the pages, as other work shares the machine.
    std::vector<double> pages;
    for (int page = 0; page < 5; ++page) {
        auto s = std::chrono::steady_clock::now();
        // SendMessage returns only once the view has handled the scroll, so the time includes that
        // as well as the repaint.
        view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        view->UpdateWindow();
        pages.push_back(Milliseconds(s));
    }
    std::sort(pages.begin(), pages.end());
    // Shows how far the five pages really moved the view, since a view that stayed put would make
    // the scroll figure meaningless.
    std::printf("scrolled to y %ld\n", static_cast<CScrollView*>(view)->GetScrollPosition().y);
    std::printf("floor: an empty %d x %d window repainted in %.2f ms\n", kWidth, kHeight, floor);
    std::printf("RESULT contents.first_paint_100k_ms %.1f ms\n", first);
    // Of the five sorted times, index 5 / 2 = 2 is the middle one.
    std::printf("RESULT contents.scroll_page_ms %.2f ms\n", pages[pages.size() / 2]);
    std::printf("RESULT contents.empty_paint_floor_ms %.2f ms\n", floor);
    // A CView deletes itself when its window is destroyed, so there is no delete and the pointer
    // must not be used afterwards. It goes before the host, while the document and list it refers
    // to still exist.
    view->DestroyWindow();
    host.DestroyWindow();
    return 0;
}
