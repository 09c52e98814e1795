// The text view's editor path on a 100 MB text with 100,000 hits: from loading the text to the first painted
// screen (with the view's editor settings, hit styles and styling on demand) beside a bare editor that only
// takes the text and paints, in the same run; and next-hit through every hit, per hit.
#include <windows.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <Scintilla.h>
#include "FileViewerViewNavigation.h"
#include "FileViewerViewStyling.h"
#include "Linecraft.h"
#include "ViewerStyleFile.h"

namespace {

// Each line is 92 bytes (7 digits, 3 blanks, 6 for the word or dashes, 59 of prose, 16 of tail and
// the line feed), so the text comes to 92.0 MB.
const int kLines = 1000000;
const int kHitEvery = 10;

// One host window with its editor. styler and hits are borrowed and stay null for the bare editor,
// which makes ParentProc leave its style requests unanswered.
struct CEditor {
    HWND parent = nullptr, editor = nullptr;
    SciFnDirect fn = nullptr;
    sptr_t ptr = 0;
    VIEWER_STYLE::CHitStyler* styler = nullptr;
    ITextLineList* hits = nullptr;
    // Calls the editor's own function without going through the message system. Usable only after
    // Open has filled fn and ptr, and only on the thread that created the editor.
    sptr_t Call(unsigned int m, uptr_t w = 0, sptr_t l = 0) { return fn(ptr, m, w, l); }
};

// Scintilla sends its notifications to the parent window, so styling on demand is answered here,
// in the middle of the editor's paint.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        // Zero until Open stores the address, so e is tested before use.
        auto* e = reinterpret_cast<CEditor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        auto* n = reinterpret_cast<SCNotification*>(lParam);
        if (e && e->styler && n->nmhdr.code == SCN_STYLENEEDED) {
            // As the view answers: plain style up to the position, then the hits of those lines.
            sptr_t from = e->Call(SCI_GETENDSTYLED);
            e->Call(SCI_STARTSTYLING, from);
            e->Call(SCI_SETSTYLING, n->position - from, 0);
            // from was read before SCI_SETSTYLING moved the end of the styled text, so the hits
            // are laid over exactly the range just made plain.
            e->styler->StyleRange(from, n->position, e->hits, nullptr);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Open(CEditor& e, HMODULE module)
{
    e.parent = CreateWindowExW(0, L"ViewerTextBenchHost", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                               0, 0, 820, 640, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The window keeps the bare address of e, so e must stay in place until Close has destroyed
    // the window.
    SetWindowLongPtrW(e.parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&e));
    e.editor = CreateWindowExW(0, L"Scintilla", L"", 0x52010000, 0, 0, 800, 600, e.parent, nullptr, module, nullptr);
    SetWindowLongPtrW(e.editor, GWLP_ID, 900);
    // Both values belong to this one editor window and have to be fetched again for each new one.
    e.fn = reinterpret_cast<SciFnDirect>(SendMessageW(e.editor, SCI_GETDIRECTFUNCTION, 0, 0));
    e.ptr = static_cast<sptr_t>(SendMessageW(e.editor, SCI_GETDIRECTPOINTER, 0, 0));
}

// Destroying the parent destroys the editor with it. The queue is then emptied so that no leftover
// message is handled within the next timed round.
void Close(CEditor& e)
{
    DestroyWindow(e.parent);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The term that all hits share. No search runs here: main places the hits by hand, and the text
// only has to match the word written into the lines.
class CTerm : public ISearchTerm {
public:
    CString GetText() override { return L"needle"; }
    CString GetName() override { return L"needle"; }
    unsigned GetId() override { return 7; }
    int GetNumber() override { return 1; }
    bool IsCaseSensitive() override { return false; }
    int GetExpressionType() override { return 0; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return nullptr; }
};

} // namespace

int main()
{
    CString dll;
    GetInstallFilePath(L"Scintilla.dll", dll);
    // Loading the library registers the "Scintilla" window class, without which Open could not
    // create an editor.
    HMODULE module = LoadLibraryW(dll);
    if (!module) {
        std::printf("Scintilla.dll not found\n");
        return 1;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ViewerTextBenchHost";
    RegisterClassW(&wc);

    std::string text;
    // 101 bytes a line is more than the 92 used, so the text never moves while it grows.
    text.reserve(static_cast<size_t>(kLines) * 101);
    auto hits = LINECRAFT::CreateTextLineList();
    auto term = boost::make_shared<CTerm>();
    char line[128];
    for (int i = 0; i < kLines; ++i) {
        bool hit = i % kHitEvery == 0;
        int n =
            std::snprintf(line, sizeof line, "%07d %s the quick brown fox jumps over the lazy dog again and again %s\n",
                          i, hit ? "needle" : "------", "0123456789abcdef");
        text.append(line, static_cast<size_t>(n));
        if (hit) {
            CTextLineHits list;
            auto h = boost::make_shared<CTextLineHit>(term);
            // The hit starts at column 8, after seven digits and a blank, and covers the six
            // letters of the word.
            h->m_start = 8;
            h->m_length = 6;
            list.push_back(CTextLineHitPtr(h));
            // The hit list counts lines from 1, while i counts from 0.
            hits->Add(LINECRAFT::CreateTextLine(i + 1, -1, L"", 0, 0, &list));
        }
    }
    std::printf("text %.1f MB, %d lines, %d hits\n", text.size() / 1e6, kLines, hits->GetHitCount());
    std::fflush(stdout);

    // Larger than any real time, so the first round always replaces it.
    double bestBare = 1e9, bestView = 1e9;
    for (int round = 0; round < 3; ++round) {
        {
            CEditor e;
            Open(e, module);
            auto start = std::chrono::steady_clock::now();
            e.Call(SCI_SETCODEPAGE, SC_CP_UTF8);
            e.Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.c_str()));
            // RDW_UPDATENOW makes the paint happen before the call returns, so the time read next
            // includes it.
            RedrawWindow(e.editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            bestBare = std::min(bestBare, Seconds(start));
            std::printf("round %d: bare editor %.1f ms\n", round, Seconds(start) * 1e3);
            std::fflush(stdout);
            Close(e);
        }
        {
            CEditor e;
            Open(e, module);
            // The styler reaches the editor through e by reference. e is declared first and
            // therefore outlives it.
            VIEWER_STYLE::CHitStyler styler(
                [&e](unsigned int m, uintptr_t w, intptr_t l) -> intptr_t { return e.fn(e.ptr, m, w, l); });
            // Set before the text goes in, so that the first paint already finds a styler to
            // answer it.
            e.styler = &styler;
            e.hits = hits.get();
            auto start = std::chrono::steady_clock::now();
            // Without a lexer the editor asks its parent for styles by SCN_STYLENEEDED, which is
            // what brings ParentProc into play.
            e.Call(SCI_SETILEXER, 0, 0);
            e.Call(SCI_SETLAYOUTCACHE, SC_CACHE_DOCUMENT);
            e.Call(SCI_SETSCROLLWIDTHTRACKING, 1);
            e.Call(SCI_USEPOPUP, 0);
            e.Call(SCI_SETCODEPAGE, SC_CP_UTF8);
            // A read-only document ignores SCI_SETTEXT, so the lock is lifted for the load and put
            // back after it.
            e.Call(SCI_SETREADONLY, 0);
            e.Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.c_str()));
            e.Call(SCI_SETREADONLY, 1);
            VIEWER_STYLE::CHitStyleSettings s = {};
            s.back = RGB(255, 255, 255);
            s.originalLine = RGB(255, 250, 215);
            s.lightOriginal = RGB(255, 230, 120);
            s.secondaryLine = RGB(225, 240, 255);
            s.lightSecondary = RGB(150, 200, 255);
            // As the view does for a text the editor has just taken: nothing to clear.
            styler.ApplyHitStyles(s, {term});
            styler.ClearStyling(true);
            RedrawWindow(e.editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            bestView = std::min(bestView, Seconds(start));
            std::printf("round %d: view path %.1f ms\n", round, Seconds(start) * 1e3);
            std::fflush(stdout);
            // Only the last round walks the hits, after its opening time has been taken, so the
            // walk does not count in bestView.
            if (round == 2) {
                // Next hit from the top. Under Wine each step's scroll of the editor costs milliseconds, so the
                // walk covers the first kWalk hits; the same scrolls and selections made directly on the
                // editor give the floor.
                const int kWalk = 5000;
                e.Call(SCI_GOTOPOS, 0);
                auto walk = std::chrono::steady_clock::now();
                for (int i = 0; i < kWalk; ++i)
                    VIEWER_STYLE::GoToNextHit(styler, hits.get(), nullptr, true, 600);
                // Seconds for the whole walk to microseconds per step: 0.5 s over 5,000 steps is
                // 100 us.
                double perHit = Seconds(walk) / kWalk * 1e6;
                // If each step advances one hit, the last is hit 4,999 on line index 49,990,
                // printed as 49,991.
                sptr_t last = e.Call(SCI_LINEFROMPOSITION, e.Call(SCI_GETCURRENTPOS));
                e.Call(SCI_GOTOPOS, 0);
                auto floorStart = std::chrono::steady_clock::now();
                for (int i = 0; i < kWalk; ++i) {
                    int target = i * kHitEvery;
                    e.Call(SCI_ENSUREVISIBLE, target);
                    e.Call(SCI_GOTOLINE, target);
                    sptr_t y = e.Call(SCI_POINTYFROMPOSITION, 0, e.Call(SCI_GETCURRENTPOS));
                    // Aims as far beyond the target line as that line is from the middle (300) of
                    // the 600 pixel window. With y = 580 the point is 860, 280 pixels lower, and
                    // going there scrolls the line up to about the middle.
                    sptr_t p = e.Call(SCI_POSITIONFROMPOINT, 0, 2 * y - 300);
                    // Near the top the point can lie before the text; the start of the text is
                    // used then.
                    e.Call(SCI_GOTOPOS, p < 0 ? 0 : p);
                    sptr_t start = e.Call(SCI_POSITIONFROMLINE, target);
                    // Columns 8 to 14, the same six letters that the hits mark.
                    e.Call(SCI_SETSEL, start + 8, start + 14);
                }
                double floorPerHit = Seconds(floorStart) / kWalk * 1e6;
                std::printf("next hit: %d steps, caret ends on line %lld; the editor's own scroll and select per "
                            "hit: %.1f us\n",
                            kWalk, static_cast<long long>(last + 1), floorPerHit);
                std::printf("RESULT viewer.next_hit_us %.2f us\n", perHit);
                std::printf("RESULT viewer.next_hit_editor_floor_us %.2f us\n", floorPerHit);
            }
            Close(e);
        }
    }
    std::printf("open to first paint: view path %.1f ms, bare editor %.1f ms (best of 3)\n", bestView * 1e3,
                bestBare * 1e3);
    // Above 1 means the view is slower: 300 ms against 200 ms gives 1.500.
    std::printf("RESULT viewer.open_100mb_vs_scintilla %.3f x\n", bestView / bestBare);
    return 0;
}
