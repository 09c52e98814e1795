// Container styling of hits over the real editor: line backgrounds, hit and term styles, the marked word's box,
// columns on lines with characters outside the BMP, and next/previous hit over both lists.
#include "TextViewEditorFixture.h"
#include "FileViewerViewNavigation.h"
#include "SampleFiles.h"
#include "TestSupport.h"
#include <fstream>
#include <sstream>
#include <tuple>

using namespace TextViewTest;
using namespace VIEWER_STYLE;

namespace {

std::vector<int> Span(int style, int count)
{
    return std::vector<int>(static_cast<size_t>(count), style);
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class HitStyling : public EditorWindow {
protected:
    void Style(CHitStyler& styler, ITextLineList* primary, ITextLineList* secondary)
    {
        styler.ClearStyling();
        styler.StyleRange(0, Call(SCI_GETLENGTH), primary, secondary);
    }
};

TEST_F(HitStyling, LineInBothListsAndLinesInOne)
{
    SetText("alpha beta gamma\nplain line\nsecond only here\n");
    auto term = Term(1, RGB(255, 128, 0));
    auto primary = Lines({HitLine(1, {{6, 4, term}})});
    auto secondary = Lines({HitLine(1, {{11, 5, term}}), HitLine(3, {{7, 4, term}})});
    CHitStyler styler(Request());
    styler.ApplyHitStyles(LightSettings(), {term});
    Style(styler, primary.get(), secondary.get());
    // Primary hits first on the secondary line colour, then the secondary hit over them; gaps keep the first pass.
    EXPECT_EQ(Join({Span(130, 6), Span(131, 4), Span(130, 1), Span(129, 5)}), LineStyles(0));
    EXPECT_EQ(130, StyleAt(Call(SCI_GETLINEENDPOSITION, 0)));
    EXPECT_EQ(Span(0, 10), LineStyles(1));
    EXPECT_EQ(Join({Span(130, 7), Span(129, 4), Span(130, 5)}), LineStyles(2));

    // Secondary hits hidden: the first line is a primary line only.
    Style(styler, primary.get(), nullptr);
    EXPECT_EQ(Join({Span(132, 6), Span(131, 4), Span(132, 6)}), LineStyles(0));
    EXPECT_EQ(Span(0, 16), LineStyles(2));
}

TEST_F(HitStyling, TermStylesAndUnderline)
{
    SetText("one two three four five\n");
    auto a = Term(11, RGB(255, 200, 0));
    auto b = Term(22, RGB(0, 200, 255));
    auto off = Term(33, RGB(200, 0, 200), false);
    auto unlisted = Term(44, RGB(10, 10, 10));
    auto primary = Lines({HitLine(1, {{0, 3, a}, {4, 3, b}, {8, 5, off}, {14, 4, unlisted}, {19, 4, nullptr}})});
    CHitStyleSettings settings = LightSettings();
    settings.termColours = true;
    settings.underline = true;
    CHitStyler styler(Request());
    styler.ApplyHitStyles(settings, {a, b, off});
    Style(styler, primary.get(), nullptr);
    // A term whose highlight is off is not styled at all; a term without a style and a hit without a term
    // take style 0, but are still underlined.
    EXPECT_EQ(Join({Span(134, 3), Span(132, 1), Span(135, 3), Span(132, 7), Span(0, 4), Span(132, 1), Span(0, 4)}),
              LineStyles(0));
    EXPECT_EQ(static_cast<sptr_t>(RGB(255, 200, 0)), Call(SCI_STYLEGETBACK, 134));
    EXPECT_EQ(static_cast<sptr_t>(RGB(0, 200, 255)), Call(SCI_STYLEGETBACK, 135));
    for (int p : {0, 4, 14, 19})
        EXPECT_EQ(1, Call(SCI_INDICATORVALUEAT, INDICATOR_HIT, p)) << p;
    for (int p : {3, 8, 12})
        EXPECT_EQ(0, Call(SCI_INDICATORVALUEAT, INDICATOR_HIT, p)) << p;

    // Without term colours every primary hit takes the primary hit style.
    settings.termColours = false;
    settings.underline = false;
    styler.ApplyHitStyles(settings, {a, b});
    Style(styler, primary.get(), nullptr);
    EXPECT_EQ(Join({Span(131, 3), Span(132, 1), Span(131, 3), Span(132, 7), Span(131, 4), Span(132, 1), Span(131, 4)}),
              LineStyles(0));
    EXPECT_EQ(0, Call(SCI_INDICATORVALUEAT, INDICATOR_HIT, 0));
}

TEST_F(HitStyling, TermMapIsMadeAfreshAndWrapsPastTheLastStyle)
{
    auto a = Term(1, RGB(1, 1, 1));
    auto b = Term(2, RGB(2, 2, 2));
    CHitStyler styler(Request());
    styler.ApplyHitStyles(LightSettings(), {a, b});
    EXPECT_EQ(134, styler.TermStyle(1));
    EXPECT_EQ(135, styler.TermStyle(2));
    // The terms came back in another order: each takes the style now painted in its own colour.
    styler.ApplyHitStyles(LightSettings(), {b, a});
    EXPECT_EQ(134, styler.TermStyle(2));
    EXPECT_EQ(135, styler.TermStyle(1));
    EXPECT_EQ(static_cast<sptr_t>(RGB(2, 2, 2)), Call(SCI_STYLEGETBACK, styler.TermStyle(2)));
    styler.ApplyHitStyles(LightSettings(), {b});
    EXPECT_EQ(-1, styler.TermStyle(1));

    // 121 styles from 134 to 254, then 133 and on from 134 again; a term without highlight takes none.
    std::vector<boost::shared_ptr<ISearchTerm>> many;
    for (unsigned id = 100; id < 100 + 124; ++id)
        many.push_back(Term(id, RGB(id & 0xFF, 0, 0)));
    many.insert(many.begin() + 5, boost::make_shared<CTerm>(999, nullptr));
    styler.ApplyHitStyles(LightSettings(), many);
    EXPECT_EQ(-1, styler.TermStyle(999));
    EXPECT_EQ(134, styler.TermStyle(100));
    EXPECT_EQ(254, styler.TermStyle(100 + 120));
    EXPECT_EQ(133, styler.TermStyle(100 + 121));
    EXPECT_EQ(134, styler.TermStyle(100 + 122));
    EXPECT_EQ(135, styler.TermStyle(100 + 123));
    // Past the wrap, a later term's colour is in the reused style.
    EXPECT_EQ(static_cast<sptr_t>(RGB(100 + 122, 0, 0)), Call(SCI_STYLEGETBACK, 134));
}

TEST_F(HitStyling, ColumnsCountUtf16UnitsOnLinesWithCharactersOutsideTheBmp)
{
    // U+1F600 (four bytes, two UTF-16 units), e-acute (two bytes, one unit), then "hit".
    SetText("x\n\xF0\x9F\x98\x80 \xC3\xA9 hit \xF0\x9F\x98\x80hit\n");
    auto term = Term(1, RGB(255, 0, 0));
    auto primary = Lines({HitLine(2, {{5, 3, term}, {11, 3, term}})});
    CHitStyler styler(Request());
    const struct {
        int column;
        int64_t offset;
    } columns[] = {{0, 0}, {1, 4}, {2, 4}, {3, 5}, {4, 7}, {5, 8}, {8, 11}, {9, 12}, {11, 16}, {14, 19}, {99, 20}};
    for (const auto& c : columns)
        EXPECT_EQ(c.offset, styler.Utf8OffsetOfColumn(1, c.column)) << c.column;
    styler.ApplyHitStyles(LightSettings(), {term});
    Style(styler, primary.get(), nullptr);
    EXPECT_EQ(Join({Span(132, 8), Span(131, 3), Span(132, 5), Span(131, 3)}), LineStyles(1));

    // The caret's column counts the same units: after the first hit it is 8, and next hit finds the second.
    Call(SCI_GOTOPOS, Call(SCI_POSITIONFROMLINE, 1) + 11);
    EXPECT_EQ(8, CharacterCount(styler, Call(SCI_POSITIONFROMLINE, 1), Call(SCI_GETCURRENTPOS)));
    ASSERT_TRUE(GoToNextHit(styler, primary.get(), nullptr, true, 400));
    EXPECT_EQ(Call(SCI_POSITIONFROMLINE, 1) + 16, Call(SCI_GETSELECTIONSTART));
    EXPECT_EQ(Call(SCI_POSITIONFROMLINE, 1) + 19, Call(SCI_GETSELECTIONEND));
}

TEST_F(HitStyling, MarkedWordBoxAndHitsCutAtTheLineEnd)
{
    SetText("Word word WORD words\nword\ntail");
    auto term = Term(1, RGB(255, 0, 0));
    auto primary = Lines({HitLine(2, {{2, 100, term}})});
    CHitStyler styler(Request());
    styler.ApplyHitStyles(LightSettings(), {term});
    styler.SetMarkedWord("word");
    Style(styler, primary.get(), nullptr);
    // Every occurrence in any letter case, with no whole-word test.
    for (int p : {0, 3, 5, 10, 15, 18, 21, 24})
        EXPECT_EQ(1, Call(SCI_INDICATORVALUEAT, INDICATOR_MARKED_WORD, p)) << p;
    for (int p : {4, 9, 19})
        EXPECT_EQ(0, Call(SCI_INDICATORVALUEAT, INDICATOR_MARKED_WORD, p)) << p;
    EXPECT_EQ(static_cast<sptr_t>(INDIC_FULLBOX), Call(SCI_INDICGETSTYLE, INDICATOR_MARKED_WORD));
    EXPECT_EQ(static_cast<sptr_t>(RGB(0, 0, 0)), Call(SCI_INDICGETFORE, INDICATOR_MARKED_WORD));
    // The long hit stops at the end of its line (its end-of-line byte included), the next line is untouched.
    EXPECT_EQ(Join({Span(132, 2), Span(131, 2)}), LineStyles(1));
    EXPECT_EQ(131, StyleAt(Call(SCI_GETLINEENDPOSITION, 1)));
    EXPECT_EQ(Span(0, 4), LineStyles(2));
    // A disabled styler styles nothing.
    styler.ClearStyling();
    styler.SetEnabled(false);
    styler.StyleRange(0, Call(SCI_GETLENGTH), primary.get(), nullptr);
    EXPECT_EQ(Span(0, 4), LineStyles(1));
    EXPECT_EQ(0, Call(SCI_INDICATORVALUEAT, INDICATOR_MARKED_WORD, 0));
}

class HitNavigation : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        SetText("zero line\nabc   def abc xyz\nnothing\nxabcx\n   abc\nend");
        auto term = Term(1, RGB(255, 0, 0));
        primary = Lines({HitLine(2, {{0, 3, term}, {6, 3, term}}), HitLine(3, {}), HitLine(5, {{3, 3, term}})});
        secondary = Lines({HitLine(2, {{10, 3, term}}), HitLine(4, {{1, 3, term}})});
    }
    // The selection after the step as (one-based line, column of the start, selected bytes).
    std::tuple<int, int, int> Step(CHitStyler& styler, bool forward)
    {
        EXPECT_TRUE(GoToNextHit(styler, primary.get(), secondary.get(), forward, 400));
        sptr_t start = Call(SCI_GETSELECTIONSTART);
        sptr_t line = Call(SCI_LINEFROMPOSITION, start);
        return std::make_tuple(static_cast<int>(line + 1), static_cast<int>(start - Call(SCI_POSITIONFROMLINE, line)),
                               static_cast<int>(Call(SCI_GETSELECTIONEND) - start));
    }
    boost::shared_ptr<ITextLineList> primary, secondary;
};

TEST_F(HitNavigation, NextAndPreviousOverBothListsWithWrapAround)
{
    CHitStyler styler(Request());
    Call(SCI_GOTOPOS, 0);
    // Line 3 is a hit line without hits: gone to with the caret at its start and nothing selected.
    const std::tuple<int, int, int> forward[] = {{2, 0, 3}, {2, 6, 3}, {2, 10, 3}, {3, 0, 0},
                                                 {4, 1, 3}, {5, 3, 3}, {2, 0, 3}};
    for (const auto& expected : forward)
        EXPECT_EQ(expected, Step(styler, true));
    const std::tuple<int, int, int> backward[] = {{5, 3, 3}, {4, 1, 3}, {3, 0, 0}, {2, 10, 3},
                                                  {2, 6, 3}, {2, 0, 3}, {5, 3, 3}};
    for (const auto& expected : backward)
        EXPECT_EQ(expected, Step(styler, false));
    // The caret ends at the end of the selected hit.
    EXPECT_EQ(Call(SCI_GETSELECTIONEND), Call(SCI_GETCURRENTPOS));
}

TEST_F(HitNavigation, TieBreakAndEmptyLists)
{
    CHitStyler styler(Request());
    // Hits of both kinds on the caret's line: the nearer one in the direction of travel.
    Call(SCI_GOTOPOS, Call(SCI_POSITIONFROMLINE, 1) + 7);
    EXPECT_EQ(std::make_tuple(2, 10, 3), Step(styler, true));
    Call(SCI_GOTOPOS, Call(SCI_POSITIONFROMLINE, 1) + 14);
    EXPECT_EQ(std::make_tuple(2, 10, 3), Step(styler, false));
    // Only one list: its hits alone, wrapping within it.
    Call(SCI_GOTOPOS, Call(SCI_POSITIONFROMLINE, 4));
    EXPECT_TRUE(GoToNextHit(styler, nullptr, secondary.get(), true, 400));
    EXPECT_EQ(Call(SCI_POSITIONFROMLINE, 1) + 10, Call(SCI_GETSELECTIONSTART));
    // Nothing to go to: the caret stays.
    auto empty = LINECRAFT::CreateTextLineList();
    Call(SCI_GOTOPOS, 3);
    EXPECT_FALSE(GoToNextHit(styler, empty.get(), nullptr, true, 400));
    EXPECT_FALSE(GoToNextHit(styler, nullptr, nullptr, false, 400));
    EXPECT_EQ(3, Call(SCI_GETCURRENTPOS));
}

} // namespace

namespace {

// Hit lines of every occurrence of each term in the text (whole file lines, columns in bytes: ASCII text).
boost::shared_ptr<ITextLineList> HitsOf(
    const std::string& text, const std::vector<std::pair<std::string, boost::shared_ptr<ISearchTerm>>>& terms)
{
    std::vector<ITextLineList::LinePtr> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<CHitSpec> hits;
        for (size_t at = 0; at < line.size(); ++at)
            for (const auto& t : terms)
                if (line.compare(at, t.first.size(), t.first) == 0) {
                    hits.push_back({static_cast<int>(at), static_cast<int>(t.first.size()), t.second});
                    at += t.first.size() - 1;
                    break;
                }
        if (!hits.empty())
            lines.push_back(HitLine(number, hits));
    }
    return Lines(lines);
}

// The C++ sample lexed by the style file's lexer with the hits of two terms in their own colours, wrapped.
TEST_F(HitStyling, PictureOfALexedSampleWithTwoTermColours)
{
    std::string text = SampleBytes("code/parser.cpp");
    ASSERT_FALSE(text.empty());
    auto first = Term(1, RGB(255, 214, 102));
    auto second = Term(2, RGB(153, 221, 255));
    auto primary = HitsOf(text, {{"tokens", second}, {"Token", first}});
    const struct {
        const wchar_t* png;
        CStyleFileColors colours;
    } themes[] = {
        {L"viewer_text_cpp_terms_light.png", {RGB(0, 0, 0), RGB(255, 255, 255), false}},
        {L"viewer_text_cpp_terms_dark.png", {RGB(230, 230, 230), RGB(37, 37, 38), true}},
    };
    ::MoveWindow(m_hwnd, 0, 0, 480, 400, TRUE);
    for (const auto& theme : themes) {
        CHitStyler styler(Request());
        CHitStyleSettings settings = LightSettings();
        settings.text = theme.colours.text;
        settings.back = theme.colours.back;
        settings.dark = theme.colours.dark;
        settings.highlight = RGB(0, 0, 0);
        if (theme.colours.dark) {
            settings.originalLine = RGB(60, 56, 40);
            settings.highlight = RGB(0, 0, 0);
        }
        settings.termColours = true;
        Call(SCI_SETILEXER, 0, 0);
        Call(SCI_CLEARDOCUMENTSTYLE);
        styler.ApplyHitStyles(settings, {first, second});
        SetText(text);
        Call(SCI_SETMARGINWIDTHN, 0, 28);
        Call(SCI_SETWRAPMODE, SC_WRAP_WORD);
        ASSERT_EQ(S_OK, VIEWER_STYLE::LoadStyleFile(L"cpp", Request(), theme.colours));
        Call(SCI_COLOURISE, 0, -1);
        styler.StyleRange(0, Call(SCI_GETLENGTH), primary.get(), nullptr);
        size_t enumAt = text.find("enum");
        size_t tokenAt = text.find("Token");
        size_t tokensAt = text.find("tokens;");
        EXPECT_EQ(5, StyleAt(static_cast<sptr_t>(enumAt)));
        EXPECT_EQ(134, StyleAt(static_cast<sptr_t>(tokenAt)));
        EXPECT_EQ(135, StyleAt(static_cast<sptr_t>(tokensAt)));
        EXPECT_EQ(static_cast<sptr_t>(RGB(255, 214, 102)), Call(SCI_STYLEGETBACK, 134));
        EXPECT_EQ(static_cast<sptr_t>(RGB(153, 221, 255)), Call(SCI_STYLEGETBACK, 135));
        TestSupport::SaveWindowPng(m_hwnd, TestSupport::PngPath(theme.png));
    }
}

} // namespace
