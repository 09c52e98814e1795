// The lines with hits that the viewer's content searcher gives: UTF-16 columns, several terms, line ends.
#include <gtest/gtest.h>
#include "ExpressionTypes.h"
#include "TestTree.h"
#include "TextDecoding.h"
#include "TextLineSearch.h"
#include <thread>

using namespace SEEKWELL;

namespace {
// Compiles the expression and returns the lines that have hits. It uses EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value; an expression that fails to
// compile is reported with its error and gives no lines.
std::vector<HitLine> Lines(const std::wstring& text, const std::wstring& expr, int type, bool ignoreCase = false)
{
    std::wstring error;
    auto e = CSearchExpression::Compile(expr, type, ignoreCase, error);
    EXPECT_TRUE(e) << error;
    std::vector<HitLine> lines;
    if (e)
        FindHitLines(*e, text.data(), text.size(), lines);
    return lines;
}
} // namespace

TEST(TextLineSearch, ColumnsAreUtf16UnitsOfDecodedUtf16Text)
{
    // U+1F600 takes two UTF-16 units, so the needle after it stands at column 3.
    std::string file = TESTTREE::Utf16LE(L"first line\r\n\U0001F600 needle, \u00FC needle\r\nno\rneedle\n");
    std::wstring text;
    ASSERT_TRUE(DecodeFileText(reinterpret_cast<const uint8_t*>(file.data()), file.size(), text));
    std::vector<HitLine> lines = Lines(text, L"needle", EXPR_PLAIN_TEXT);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(1u, lines[0].line);
    EXPECT_EQ(L"\U0001F600 needle, \u00FC needle", lines[0].text);
    ASSERT_EQ(2u, lines[0].hits.size());
    EXPECT_EQ(3u, lines[0].hits[0].column);
    EXPECT_EQ(6u, lines[0].hits[0].length);
    EXPECT_EQ(13u, lines[0].hits[1].column);
    EXPECT_EQ(3u, lines[1].line) << "a lone \\r ends a line too";
    EXPECT_EQ(0u, lines[1].hits[0].column);
}

TEST(TextLineSearch, EveryTermGetsItsHitsAndLinesCutMultiLineHits)
{
    const std::wstring text = L"alpha beta\ngamma alpha\nbeta\n";
    std::vector<HitLine> lines = Lines(text, L"beta alpha", EXPR_ANY_WORD);
    ASSERT_EQ(3u, lines.size());
    ASSERT_EQ(2u, lines[0].hits.size());
    // Hits are ordered by column, while term is the word's place in the expression.
    EXPECT_EQ(1, lines[0].hits[0].term);   // alpha, the second word
    EXPECT_EQ(0u, lines[0].hits[0].column);
    EXPECT_EQ(0, lines[0].hits[1].term);   // beta
    EXPECT_EQ(6u, lines[0].hits[1].column);
    EXPECT_EQ(6u, lines[1].hits[0].column);

    // The dot matches the line feed here, so the hit runs over two lines but is reported only on
    // the line where it starts, with 4 of its 10 units.
    lines = Lines(text, L"beta.gamma", EXPR_REGEX_LINES);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].line);
    EXPECT_EQ(6u, lines[0].hits[0].column);
    EXPECT_EQ(4u, lines[0].hits[0].length) << "cut at the end of its first line";
}

TEST(TextLineSearch, CancelFromAnotherThreadEndsALongSearch)
{
    std::wstring text;
    for (int i = 0; i < 200000; ++i)
        text += L"some text with a needle in it\n";
    std::wstring error;
    auto e = CSearchExpression::Compile(L"(a|e|i|o|u)+\\w*", EXPR_REGEX, false, error);
    ASSERT_TRUE(e);
    std::atomic<bool> cancel{false};
    std::vector<HitLine> lines;
    // Starts as true, so the test passes only if the search itself returns false.
    bool finished = true;
    std::thread worker([&] { finished = FindHitLines(*e, text.data(), text.size(), lines, &cancel); });
    // The flag may be set before the worker has even begun; the search must return false in that
    // case too. finished is read only after join, so it needs no lock.
    cancel.store(true);
    worker.join();
    EXPECT_FALSE(finished);
}
