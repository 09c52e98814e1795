// Hit lines keep the highlight colour as text on their line colours in both themes; the box of a selected word lies
// under the text and a selection keeps its colour without the focus, so every hit stays readable.
#include "ViewerCtrlFixture.h"
#include <cmath>
#include <map>
#include <string>
#include "AppImageList.h"
#include "FileViewerViewStyling.h"

using namespace VIEWERTEST;
using namespace VIEWER_STYLE;

namespace {

const char* const MINUTES = "Budget: the invoice for the build server\n"
                            "Search speed was measured\n"
                            "March review, and again in March\n";
const COLORREF ORIGINAL_LINE = RGB(255, 244, 170);
const COLORREF SECONDARY_LINE = RGB(200, 228, 255);
const COLORREF HIGHLIGHT = RGB(0, 0, 0);
const COLORREF SELECTION = RGB(192, 192, 192);

// How exactly a run is drawn as its style says: a run under the marked word's box keeps its text colour only;
// the selection tints both, so only the contrast is asked of it.
enum class CDrawnAs { Exactly, TextOnly, Readably };

double Luminance(COLORREF c)
{
    auto channel = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(COLORREF a, COLORREF b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a run of text is drawn with: its most common colour is the fill, the pixel furthest from it the text.
struct CDrawn {
    COLORREF fill = 0;
    COLORREF text = 0;
};

CDrawn DrawnIn(const TestSupport::Image& image, const CRect& r)
{
    std::map<COLORREF, int> counts;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ++counts[image.At(x, y)];
    CDrawn drawn;
    int most = 0;
    for (const auto& c : counts)
        if (c.second > most) {
            most = c.second;
            drawn.fill = c.first;
        }
    double furthest = -1;
    for (const auto& c : counts) {
        double d = std::fabs(Luminance(c.first) - Luminance(drawn.fill));
        if (d > furthest) {
            furthest = d;
            drawn.text = c.first;
        }
    }
    return drawn;
}

std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

class HitLinesDarkTheme : public ViewerCtrlFixture {
protected:
    void SetUp() override
    {
        ViewerCtrlFixture::SetUp();
        m_config->SetInt(L"TextTab Settings", L"HighlightColor", int(HIGHLIGHT));
        m_config->SetInt(L"TextTab Settings", L"SelectedText", int(SELECTION));
        m_tree->Write(L"minutes.txt", MINUTES);
        Search(L"invoice");
        MakeCurrent(L"minutes.txt");
    }
    void TearDown() override
    {
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
        ViewerCtrlFixture::TearDown();
    }
    int64_t At(const char* text, int nth = 0)
    {
        std::string all = MINUTES;
        size_t at = all.find(text);
        while (nth-- > 0)
            at = all.find(text, at + 1);
        return static_cast<int64_t>(at);
    }
    // The client pixels of the text from..to, on one line.
    CRect Run(int64_t from, int64_t to)
    {
        int line = static_cast<int>(Text()->SendEditor(SCI_LINEFROMPOSITION, static_cast<WPARAM>(from)));
        int x0 = static_cast<int>(Text()->SendEditor(SCI_POINTXFROMPOSITION, 0, from));
        int x1 = static_cast<int>(Text()->SendEditor(SCI_POINTXFROMPOSITION, 0, to));
        int y = static_cast<int>(Text()->SendEditor(SCI_POINTYFROMPOSITION, 0, from));
        return CRect(x0, y, x1, y + static_cast<int>(Text()->SendEditor(SCI_TEXTHEIGHT, line)));
    }
    // Switches the theme the way the host does and waits (bounded) until the text view took its colours.
    void SwitchTheme(bool dark)
    {
        if (dark)
            CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
        else
            CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
        COLORREF back = GetVisualManagerBackColor();
        EXPECT_TRUE(TestSupport::PumpUntil(
            [&] {
                Paint();
                return static_cast<COLORREF>(Text()->SendEditor(SCI_STYLEGETBACK, STYLE_DEFAULT)) == back;
            },
            3000));
        Paint();
    }
};

TEST_F(HitLinesDarkTheme, HitTextKeepsItsColourOnItsFillInBothThemes)
{
    ASSERT_NE(nullptr, MakeControl());
    Find()->SetSearchText(L"March");
    Find()->RunSearch();
    // The search selected its first hit, a whole word: every "March" is boxed, the second one is not selected.
    const int64_t secondMarch = At("March", 1);
    ASSERT_TRUE(TestSupport::PumpUntil(
        [&] {
            Paint();
            return Text()->SendEditor(SCI_INDICATORVALUEAT, INDICATOR_MARKED_WORD, secondMarch) == 1;
        },
        3000));
    ASSERT_LT(Text()->SendEditor(SCI_GETSELECTIONEND), secondMarch);
    // The selection as the user sees it while going from hit to hit: in the focused editor.
    m_frame->SetForegroundWindow();
    ::SetFocus(Text()->GetEditorWindow());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return ::GetFocus() == Text()->GetEditorWindow(); }, 3000));

    const COLORREF lightOriginal = Doc()->GetLightOriginalColor();
    const COLORREF lightSecondary = Doc()->GetLightSecondaryColor();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SwitchTheme(dark);
        const COLORREF back = GetVisualManagerBackColor();
        const COLORREF text = Doc()->GetTextColor();
        ASSERT_EQ(dark, CBCGPDrawManager::IsDarkColor(back) != FALSE);
        const struct {
            const char* what;
            int64_t from, to;
            int style;
            COLORREF text, fill;
            CDrawnAs drawnAs;
        } runs[] = {
            {"primary line", At("Budget"), At("Budget") + 6, STYLE_PRIMARY_LINE, HIGHLIGHT, ORIGINAL_LINE,
             CDrawnAs::Exactly},
            {"primary hit", At("invoice"), At("invoice") + 7, STYLE_PRIMARY_HIT, HIGHLIGHT, lightOriginal,
             CDrawnAs::Exactly},
            {"secondary line", At("review"), At("review") + 6, STYLE_SECONDARY_LINE, HIGHLIGHT, SECONDARY_LINE,
             CDrawnAs::Exactly},
            {"boxed secondary hit", secondMarch, secondMarch + 5, STYLE_SECONDARY_HIT, HIGHLIGHT, lightSecondary,
             CDrawnAs::TextOnly},
            {"selected secondary hit", At("March"), At("March") + 5, STYLE_SECONDARY_HIT, HIGHLIGHT, lightSecondary,
             CDrawnAs::Readably},
            {"plain line", At("Search"), At("Search") + 6, STYLE_PLAIN, text, back, CDrawnAs::Exactly},
        };
        TestSupport::Image image = TestSupport::CaptureWindow(Text()->GetEditorWindow());
        ASSERT_FALSE(image.Empty());
        for (const auto& run : runs) {
            SCOPED_TRACE(run.what);
            // The styles the control reports: the line colours and the highlight colour, whatever the theme.
            EXPECT_EQ(run.style, Text()->SendEditor(SCI_GETSTYLEAT, static_cast<WPARAM>(run.from)) & 0xFF);
            EXPECT_EQ(run.text, static_cast<COLORREF>(Text()->SendEditor(SCI_STYLEGETFORE, run.style)));
            EXPECT_EQ(run.fill, static_cast<COLORREF>(Text()->SendEditor(SCI_STYLEGETBACK, run.style)));
            // What is drawn: the text in its own colour, readable on its fill.
            CDrawn drawn = DrawnIn(image, Run(run.from, run.to));
            if (run.drawnAs != CDrawnAs::Readably) {
                EXPECT_TRUE(TestSupport::ColorNear(run.text, drawn.text, 12)) << "text " << Hex(drawn.text);
            }
            if (run.drawnAs == CDrawnAs::Exactly) {
                EXPECT_TRUE(TestSupport::ColorNear(run.fill, drawn.fill, 4)) << "fill " << Hex(drawn.fill);
            }
            EXPECT_GE(Contrast(drawn.text, drawn.fill), 4.5) << Hex(drawn.text) << " on " << Hex(drawn.fill);
        }
        TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(dark ? L"viewer_hit_lines_dark.png"
                                                                                     : L"viewer_hit_lines_light.png"));

        // With the focus in the find bar the selected hit keeps the selection's colour, and so stays readable.
        const auto& selected = runs[4];
        ::SetFocus(::GetDlgItem(Find()->GetSafeHwnd(), 1089));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return ::GetFocus() != Text()->GetEditorWindow(); }, 3000));
        CDrawn unfocused =
            DrawnIn(TestSupport::CaptureWindow(Text()->GetEditorWindow()), Run(selected.from, selected.to));
        EXPECT_GE(Contrast(unfocused.text, unfocused.fill), 4.5)
            << "unfocused " << Hex(unfocused.text) << " on " << Hex(unfocused.fill);
        ::SetFocus(Text()->GetEditorWindow());
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return ::GetFocus() == Text()->GetEditorWindow(); }, 3000));
    }
}

} // namespace
