// Paintbox on the contents view's paths: the first screen of 10,000 result items of 20 hit lines each
// (fixed seed) composed, laid out and drawn into an off-screen bitmap, beside drawing the very same texts
// at the same places with plain ExtTextOutW calls (the floor); and one 1 MB line with 5,000 hits wrapped.
#include <afxwin.h>
#include <ppl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include "BCGPToolBarImages.h"
#include "ContentsViewLayoutMgr.h"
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

// Records what the screen draws inside the band: each text (where, in which font and colours), each
// bracket or separator line (with its pen) and each expand or collapse image.
class RecordingRenderer : public CContentsViewRenderer {
public:
    struct Drawn {
        CString text;
        RECT box;
        HGDIOBJ font;
        COLORREF fore, back;
    };
    struct Line {
        POINT from, to;
        HGDIOBJ pen;
    };
    struct Image {
        CBCGPToolBarImages* strip;
        int index;
        POINT at;
    };
    void DrawText(const CString& text, const CMeasurement* width) override
    {
        POINT pen;
        GetPosition(pen);
        HDC dc = m_recordDC->GetSafeHdc();
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        if (InBand(pen.y, pen.y + metrics.tmHeight))
            drawn.push_back(Drawn{text, RECT{pen.x, pen.y, pen.x + width->m_value, pen.y + metrics.tmHeight},
                                  ::GetCurrentObject(dc, OBJ_FONT), ::GetTextColor(dc), ::GetBkColor(dc)});
        CContentsViewRenderer::DrawText(text, width);
    }
    void DrawLine(int direction, const CMeasurement* x, const CMeasurement* y, const CMeasurement* end) override
    {
        POINT from{Resolve(*x, GLYPH_AXIS_X), Resolve(*y, GLYPH_AXIS_Y)};
        POINT to = from;
        if (direction == 1)
            to.x = Resolve(*end, GLYPH_AXIS_X);
        else if (direction == 2)
            to.y = Resolve(*end, GLYPH_AXIS_Y);
        if (InBand(from.y, to.y))
            lines.push_back(Line{from, to, ::GetCurrentObject(m_recordDC->GetSafeHdc(), OBJ_PEN)});
        CContentsViewRenderer::DrawLine(direction, x, y, end);
    }
    void DrawImage(CBCGPToolBarImages* strip, int index) override
    {
        POINT pen;
        GetPosition(pen);
        if (InBand(pen.y, pen.y + strip->GetImageSize().cy))
            images.push_back(Image{strip, index, pen});
        CContentsViewRenderer::DrawImage(strip, index);
    }
    CDC* m_recordDC = nullptr;
    std::vector<Drawn> drawn;
    std::vector<Line> lines;
    std::vector<Image> images;
};

// The screen layout manager recording what composing measures: each font selected for measuring and each
// text measured (whole, or counted against a width).
class RecordingLayout : public CContentsViewLayoutMgr {
public:
    struct Measured {
        HGDIOBJ font;
        std::wstring text;
        int width; // -1: measured whole
    };
    BOOL GetTextExtent(const wchar_t* text, int length, SIZE* size) override
    {
        Record(std::wstring(text, static_cast<size_t>(std::max(length, 0))), -1);
        return CContentsViewLayoutMgr::GetTextExtent(text, length, size);
    }
    int FitCount(const wchar_t* text, int length, int width, std::vector<int>* extents) override
    {
        int fit = CContentsViewLayoutMgr::FitCount(text, length, width, extents);
        // The window it measured in is at most the text; recorded as the whole text against the width.
        Record(std::wstring(text, static_cast<size_t>(std::max(length, 0))), width);
        return fit;
    }
    void Record(std::wstring text, int width)
    {
        // The font chosen for measuring (it is put into the DC only when GDI measures).
        if (m_dc)
            measured.push_back(Measured{m_metricsFont ? m_metricsFont->GetSafeHandle()
                                                      : ::GetCurrentObject(m_dc->m_hAttribDC, OBJ_FONT),
                                        std::move(text), width});
    }
    std::vector<Measured> measured;
};

// The screen pass of the contents view for the top of the list: the layout, the items' trees in order
// that start in the visible band or one client height below it (the items the view composes at the top of
// its page), then drawing the band.
struct Split {
    double layout = 0, compose = 0, draw = 0, total = 1e30;
};

Split FirstScreen(std::vector<boost::shared_ptr<FakeItem>>& items, FakeTermMgr& terms, CDC* dc,
                  CContentsViewRenderer& renderer, int* itemsComposed, RecordingLayout* recording = nullptr)
{
    Split split;
    auto start = std::chrono::steady_clock::now();
    boost::shared_ptr<ILayoutMgr> layout;
    boost::shared_ptr<IContentsViewComposer> composer;
    if (recording)
        layout.reset(recording, [](ILayoutMgr*) {});
    else
        (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
    (void)PAINTBOX::CreateContentsViewComposer(&composer);
    FakeSite site;
    const RECT view{0, 0, kWidth, kHeight};
    auto options = MakeOptions(-15);
    boost::shared_ptr<ISearchTermMgr> manager(&terms, [](ISearchTermMgr*) {});
    layout->Layout(dc, nullptr, &view, true, false, 9999, 0, &options, &manager);
    split.layout = Milliseconds(start);
    auto composing = std::chrono::steady_clock::now();
    boost::shared_ptr<IComposition> screen;
    (void)PAINTBOX::CreateBlankComposition(&screen);
    boost::shared_ptr<IGlyph> origin;
    (void)PAINTBOX::CreatePositioner(&origin, 0, 0, CMeasurement::Absolute);
    screen->Add(origin);
    std::vector<boost::shared_ptr<CFileGraphic>> files;
    int running = 0;
    for (const auto& item : items) {
        if (running > 2 * kHeight + 10)
            break;
        files.push_back(boost::shared_ptr<CFileGraphic>(new CFileGraphic(item)));
        boost::shared_ptr<IComposition> tree;
        files.back()->Compose(tree, &site, layout, composer, true);
        auto glyph = boost::dynamic_pointer_cast<IGlyph>(tree);
        screen->Add(glyph);
        running += GlyphSize(*glyph, GLYPH_AXIS_Y).m_value;
    }
    split.compose = Milliseconds(composing);
    auto drawing = std::chrono::steady_clock::now();
    renderer.Begin(dc, nullptr, &view);
    POINT zero{0, 0};
    renderer.SetPosition(&zero);
    boost::dynamic_pointer_cast<IGlyph>(screen)->Draw(&renderer);
    layout->EndLayout();
    ::GdiFlush();
    split.draw = Milliseconds(drawing);
    *itemsComposed = static_cast<int>(files.size());
    split.total = Milliseconds(start);
    return split;
}

// What the screen drew, drawn directly: the same texts in the same fonts and colours, the same lines with
// the same pen and the same images blended from one prepared strip; an object or colour is set only when
// it changes.
double Floor(const RecordingRenderer& screen, CDC* dc)
{
    auto start = std::chrono::steady_clock::now();
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ font = nullptr, pen = nullptr;
    COLORREF fore = CLR_INVALID, back = CLR_INVALID;
    HGDIOBJ oldFont = ::GetCurrentObject(hdc, OBJ_FONT);
    HGDIOBJ oldPen = ::GetCurrentObject(hdc, OBJ_PEN);
    for (const auto& text : screen.drawn) {
        if (text.font != font)
            ::SelectObject(hdc, font = text.font);
        if (text.fore != fore)
            ::SetTextColor(hdc, fore = text.fore);
        if (text.back != back)
            ::SetBkColor(hdc, back = text.back);
        ::ExtTextOutW(hdc, text.box.left, text.box.top, ETO_CLIPPED, &text.box, text.text.GetString(),
                      static_cast<UINT>(text.text.GetLength()), nullptr);
    }
    for (const auto& line : screen.lines) {
        if (line.pen != pen)
            ::SelectObject(hdc, pen = line.pen);
        ::MoveToEx(hdc, line.from.x, line.from.y, nullptr);
        ::LineTo(hdc, line.to.x, line.to.y);
    }
    if (!screen.images.empty()) {
        CBCGPToolBarImages* strip = screen.images.front().strip;
        HDC memory = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(memory, strip->GetImageWell());
        const CSize size = strip->GetImageSize();
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        for (const auto& image : screen.images)
            ::AlphaBlend(hdc, image.at.x, image.at.y, size.cx, size.cy, memory, image.index * size.cx, 0, size.cx,
                         size.cy, blend);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::SelectObject(hdc, oldFont);
    ::SelectObject(hdc, oldPen);
    ::GdiFlush();
    return Milliseconds(start);
}

// What composing cannot do without: the same texts measured in the same fonts on the same DC, a font
// selected only when it changes (the fit against a width measured as GetTextExtentExPointW does it).
double MeasuringFloor(const RecordingLayout& layout, CDC* dc)
{
    auto start = std::chrono::steady_clock::now();
    HDC hdc = dc->m_hAttribDC;
    HGDIOBJ old = ::GetCurrentObject(hdc, OBJ_FONT);
    HGDIOBJ font = old;
    std::vector<int> extents;
    for (const auto& text : layout.measured) {
        if (text.font != font)
            ::SelectObject(hdc, font = text.font);
        SIZE size{0, 0};
        const int length = static_cast<int>(text.text.size());
        if (text.width < 0) {
            ::GetTextExtentPoint32W(hdc, text.text.c_str(), length, &size);
        } else {
            int fit = 0;
            extents.resize(static_cast<size_t>(std::max(length, 1)));
            ::GetTextExtentExPointW(hdc, text.text.c_str(), length, text.width, &fit, extents.data(), &size);
        }
    }
    ::SelectObject(hdc, old);
    return Milliseconds(start);
}

// What the parallel loops that make the items' line graphics cost by themselves: one loop per composed
// item over as many lines, doing nothing.
double ParallelLoopFloor(int loops)
{
    auto start = std::chrono::steady_clock::now();
    std::vector<int> touched(kLinesPerItem);
    for (int loop = 0; loop < loops; ++loop)
        Concurrency::parallel_for(0, kLinesPerItem, 1, [&touched](int i) { touched[i] = i; });
    return Milliseconds(start);
}

// What the strip's own drawing adds per image over the floor: a memory DC made, the strip selected into
// it and the DC deleted for each image (the strip is prepared for every image it draws).
double PreparePerImage(const RecordingRenderer& screen)
{
    auto start = std::chrono::steady_clock::now();
    for (const auto& image : screen.images) {
        CBCGPDrawState state;
        image.strip->PrepareDrawImage(state);
        image.strip->EndDrawImage(state);
    }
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
    double wrap = 1e30;
    int glyphs = 0;
    // First, before the screen runs fill the heap; the best of five, as other work shares the machine.
    for (int run = 0; run < 5; ++run)
        wrap = std::min(wrap, WrapLongLine(canvas.DC(), &glyphs));
    std::printf("1 MB line: %d glyphs; without wrapping %.2f ms\n", glyphs, WrapLongLine(canvas.DC(), &glyphs, false));
    std::printf("RESULT paintbox.wrap_1mb_line_ms %.2f ms\n", wrap);
    Split best;
    int composed = 0;
    for (int run = 0; run < 15; ++run) {
        // Each run is a new view over new file graphics; the items' lines keep their expansion.
        CContentsViewRenderer renderer;
        Split split = FirstScreen(items, terms, canvas.DC(), renderer, &composed);
        if (split.total < best.total)
            best = split;
    }
    RecordingRenderer recorder;
    recorder.m_recordDC = canvas.DC();
    FirstScreen(items, terms, canvas.DC(), recorder, &composed);
    RecordingLayout measuring;
    {
        CContentsViewRenderer renderer;
        FirstScreen(items, terms, canvas.DC(), renderer, &composed, &measuring);
    }
    double floor = 1e30, prepare = 1e30, measureFloor = 1e30, loops = 1e30;
    for (int run = 0; run < 15; ++run) {
        floor = std::min(floor, Floor(recorder, canvas.DC()));
        prepare = std::min(prepare, PreparePerImage(recorder));
        measureFloor = std::min(measureFloor, MeasuringFloor(measuring, canvas.DC()));
        loops = std::min(loops, ParallelLoopFloor(composed));
    }
    std::printf("first screen (best run): layout %.3f ms, compose %.3f ms, draw %.3f ms\n", best.layout, best.compose,
                best.draw);
    std::printf("first screen: %d items composed; drawn %zu texts, %zu lines, %zu images\n", composed,
                recorder.drawn.size(), recorder.lines.size(), recorder.images.size());
    std::printf("floor (the same texts, lines and images drawn directly) %.3f ms; the strip's prepare per image "
                "adds %.3f ms\n",
                floor, prepare);
    std::printf("composing measures %zu texts: measuring them directly takes %.3f ms; against drawing and "
                "measuring together (%.3f ms) the first screen is %.2f x\n",
                measuring.measured.size(), measureFloor, floor + measureFloor, best.total / (floor + measureFloor));
    const double platform = floor + measureFloor + loops;
    std::printf("the %d empty parallel loops the items' line graphics are made in take %.3f ms; against the "
                "three floors together (%.3f ms) the first screen is %.2f x\n",
                composed, loops, platform, best.total / platform);
    std::printf("RESULT paintbox.first_screen_10k_items_ms %.2f ms\n", best.total);
    std::printf("RESULT paintbox.first_screen_vs_exttextout %.2f x\n", best.total / floor);

    return 0;
}
