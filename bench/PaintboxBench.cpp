// Paintbox on the contents view's paths: the first screen of 10,000 result items of 20 hit lines each
// (fixed seed) composed, laid out and drawn into an off-screen bitmap, beside drawing the very same texts
// at the same places with plain ExtTextOutW calls (the floor); and one 1 MB line with 5,000 hits wrapped.
#include <afxwin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include "ContentsViewRenderer.h"
#include "FileGraphic.h"
#include "GlyphFaces.h"
#include "GlyphFont.h"
#include "Panekit.h"
#include "PaintboxFixture.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;

CWinApp g_benchApp(L"PaintboxBench");

namespace {
const int kItems = 10000;
const int kLinesPerItem = 20;
const int kWidth = 1200;
const int kHeight = 900;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Records each text as it is drawn: where, in which font and colours.
class RecordingRenderer : public CContentsViewRenderer {
public:
    struct Drawn {
        CString text;
        RECT box;
        HGDIOBJ font;
        COLORREF fore, back;
    };
    void DrawText(const CString& text, const CMeasurement* width) override
    {
        POINT pen;
        GetPosition(pen);
        CDC* dc = m_recordDC;
        int height = 0;
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc->GetSafeHdc(), &metrics);
        height = metrics.tmHeight;
        if (InBand(pen.y, pen.y + height))
            drawn.push_back(Drawn{text, RECT{pen.x, pen.y, pen.x + width->m_value, pen.y + height},
                                  ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT), dc->GetTextColor(),
                                  dc->GetBkColor()});
        CContentsViewRenderer::DrawText(text, width);
    }
    CDC* m_recordDC = nullptr;
    std::vector<Drawn> drawn;
};

// The screen pass of the contents view for the top of the list: the layout, the items' trees in order
// until they fill the visible band and two client heights below it, then drawing the band.
double g_layoutMs = 0, g_composeMs = 0, g_drawMs = 0;

double FirstScreen(std::vector<boost::shared_ptr<FakeItem>>& items, FakeTermMgr& terms, CDC* dc,
                   CContentsViewRenderer& renderer, int* itemsComposed)
{
    auto start = std::chrono::steady_clock::now();
    boost::shared_ptr<ILayoutMgr> layout;
    boost::shared_ptr<IContentsViewComposer> composer;
    (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
    (void)PAINTBOX::CreateContentsViewComposer(&composer);
    FakeSite site;
    const RECT view{0, 0, kWidth, kHeight};
    auto options = MakeOptions(-15);
    boost::shared_ptr<ISearchTermMgr> manager(&terms, [](ISearchTermMgr*) {});
    layout->Layout(dc, nullptr, &view, true, false, 9999, 0, &options, &manager);
    g_layoutMs = Milliseconds(start);
    auto composing = std::chrono::steady_clock::now();
    boost::shared_ptr<IComposition> screen;
    (void)PAINTBOX::CreateBlankComposition(&screen);
    boost::shared_ptr<IGlyph> origin;
    (void)PAINTBOX::CreatePositioner(&origin, 0, 0, CMeasurement::Absolute);
    screen->Add(origin);
    std::vector<boost::shared_ptr<CFileGraphic>> files;
    int running = 0;
    for (const auto& item : items) {
        if (running > 3 * kHeight)
            break;
        files.push_back(boost::shared_ptr<CFileGraphic>(new CFileGraphic(item)));
        boost::shared_ptr<IComposition> tree;
        files.back()->Compose(tree, &site, layout, composer, true);
        auto glyph = boost::dynamic_pointer_cast<IGlyph>(tree);
        screen->Add(glyph);
        running += GlyphSize(*glyph, GLYPH_AXIS_Y).m_value;
    }
    g_composeMs = Milliseconds(composing);
    auto drawing = std::chrono::steady_clock::now();
    renderer.Begin(dc, nullptr, &view);
    POINT zero{0, 0};
    renderer.SetPosition(&zero);
    boost::dynamic_pointer_cast<IGlyph>(screen)->Draw(&renderer);
    layout->EndLayout();
    ::GdiFlush();
    g_drawMs = Milliseconds(drawing);
    *itemsComposed = static_cast<int>(files.size());
    return Milliseconds(start);
}

// The same texts, fonts and colours drawn directly: a font or colour is set only when it changes.
double Floor(const std::vector<RecordingRenderer::Drawn>& drawn, CDC* dc)
{
    auto start = std::chrono::steady_clock::now();
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ font = nullptr;
    COLORREF fore = CLR_INVALID, back = CLR_INVALID;
    HGDIOBJ old = ::GetCurrentObject(hdc, OBJ_FONT);
    for (const auto& text : drawn) {
        if (text.font != font)
            ::SelectObject(hdc, font = text.font);
        if (text.fore != fore)
            ::SetTextColor(hdc, fore = text.fore);
        if (text.back != back)
            ::SetBkColor(hdc, back = text.back);
        ::ExtTextOutW(hdc, text.box.left, text.box.top, ETO_CLIPPED, &text.box, text.text.GetString(),
                      static_cast<UINT>(text.text.GetLength()), nullptr);
    }
    ::SelectObject(hdc, old);
    ::GdiFlush();
    return Milliseconds(start);
}

// One line of about 1 MB (words of 3 to 9 letters) with 5,000 hits evenly spread, laid out with word wrap.
double WrapLongLine(CDC* dc, int* glyphs, bool wordWrap = true)
{
    FakeTermMgr terms;
    auto term = terms.Add(L"needle", RGB(0, 0, 0), RGB(255, 255, 0));
    const int kLength = 1 << 20;
    const int kHits = 5000;
    CString text;
    wchar_t* buffer = text.GetBuffer(kLength);
    unsigned seed = 12345;
    for (int i = 0; i < kLength; ++i) {
        seed = seed * 1103515245u + 12345u;
        buffer[i] = (seed >> 16) % 7 == 0 ? L' ' : static_cast<wchar_t>(L'a' + (seed >> 8) % 26);
    }
    std::vector<HitSpec> hits;
    for (int h = 0; h < kHits; ++h) {
        int at = static_cast<int>(static_cast<long long>(h) * (kLength - 16) / kHits) + 5;
        std::copy(L" needle ", L" needle " + 8, buffer + at - 1);
        hits.push_back(HitSpec{at, 6, term});
    }
    text.ReleaseBuffer(kLength);
    auto item = MakeItem(L"huge.txt", {MakeHitLine(1, text, hits, 0, 0)});
    boost::shared_ptr<ILayoutMgr> layout;
    boost::shared_ptr<IContentsViewComposer> composer;
    (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
    (void)PAINTBOX::CreateContentsViewComposer(&composer);
    const RECT view{0, 0, kWidth, kHeight};
    auto options = MakeOptions(-15);
    boost::shared_ptr<ISearchTermMgr> manager(&terms, [](ISearchTermMgr*) {});
    layout->Layout(dc, nullptr, &view, wordWrap, false, 1, 0, &options, &manager);
    FakeSite site;
    CFileGraphic file(item);
    boost::shared_ptr<IComposition> warm;
    file.Compose(warm, &site, layout, composer, true);
    auto group = file.GetLineGraphic(0);
    group->DropTrees();
    auto start = std::chrono::steady_clock::now();
    boost::shared_ptr<IComposition> tree;
    group->GetComposition(tree, &site, layout, composer);
    double ms = Milliseconds(start);
    layout->EndLayout();
    std::vector<boost::shared_ptr<IGlyph>> children;
    tree->GetGlyphs(children);
    *glyphs = 0;
    for (const auto& child : children) {
        if (auto* line = dynamic_cast<IComposition*>(child.get()))
            *glyphs += line->GetCount();
    }
    return ms;
}
} // namespace

int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);

    FakeTermMgr terms;
    terms.Add(L"alpha", RGB(0, 0, 0), RGB(255, 255, 0));
    terms.Add(L"omega", RGB(255, 255, 255), RGB(0, 0, 160));
    terms.Add(L"kappa", RGB(0, 0, 0), RGB(0, 255, 255));
    auto made = std::chrono::steady_clock::now();
    auto items = MakeItems(kItems, kLinesPerItem, terms, 2024, 1);
    for (const auto& item : items) {
        const int64_t expanded = 1;
        item->m_cache.SetValue(ITEMPROP_EXPANDED, &expanded);
    }
    std::printf("made %d items of %d hit lines in %.0f ms\n", kItems, kLinesPerItem, Milliseconds(made));

    MemoryCanvas canvas(kWidth, kHeight);
    double best = 1e30, floor = 1e30;
    int composed = 0;
    for (int run = 0; run < 7; ++run) {
        // Each run is a new view over new file graphics; the items' lines keep their expansion.
        CContentsViewRenderer renderer;
        best = std::min(best, FirstScreen(items, terms, canvas.DC(), renderer, &composed));
    }
    RecordingRenderer recorder;
    recorder.m_recordDC = canvas.DC();
    FirstScreen(items, terms, canvas.DC(), recorder, &composed);
    for (int run = 0; run < 7; ++run)
        floor = std::min(floor, Floor(recorder.drawn, canvas.DC()));
    std::printf("layout %.2f ms, compose %.2f ms, draw %.2f ms\n", g_layoutMs, g_composeMs, g_drawMs);
    std::printf("first screen: %d items composed, %zu texts drawn; ExtTextOutW floor %.3f ms\n", composed,
                recorder.drawn.size(), floor);
    std::printf("RESULT paintbox.first_screen_10k_items_ms %.2f ms\n", best);
    std::printf("RESULT paintbox.first_screen_vs_exttextout %.2f x\n", best / floor);

    double wrap = 1e30;
    int glyphs = 0;
    for (int run = 0; run < 3; ++run)
        wrap = std::min(wrap, WrapLongLine(canvas.DC(), &glyphs));
    std::printf("1 MB line: %d glyphs; without wrapping %.2f ms\n", glyphs, WrapLongLine(canvas.DC(), &glyphs, false));
    std::printf("RESULT paintbox.wrap_1mb_line_ms %.2f ms\n", wrap);
    return 0;
}
