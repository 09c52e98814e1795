// Text decoding, the byte scan, name patterns and every expression type over small texts.
#include <gtest/gtest.h>
#include "ByteSearch.h"
#include "ExpressionTypes.h"
#include "NamePatterns.h"
#include "SearchExpression.h"
#include "TestTree.h"
#include "TextDecoding.h"
#include <algorithm>
#include <random>

using namespace SEEKWELL;

namespace {
// The pointer looks into the string's own buffer, so it holds only while that string lives and is
// not changed.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
} // namespace

TEST(TextDecoding, MarksUtf8AnsiAndBinary)
{
    struct Case { std::string bytes; TextEncoding encoding; std::wstring text; };
    // The mark's literal is kept apart from "caf" because c, a and f are hex digits and would be
    // read as part of the escape \xBF. The binary row gives its length, as it holds a zero byte.
    // Empty input counts as UTF-8 and decodes to empty text, not as a failure.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "caf\xC3\xA9", TextEncoding::Utf8Bom, L"caf\u00E9"},
        {TESTTREE::Utf16LE(L"Gr\u00FC\u00DFe \u4E2D"), TextEncoding::Utf16LE, L"Gr\u00FC\u00DFe \u4E2D"},
        {TESTTREE::Utf16BE(L"Gr\u00FC\u00DFe"), TextEncoding::Utf16BE, L"Gr\u00FC\u00DFe"},
        {"caf\xC3\xA9", TextEncoding::Utf8, L"caf\u00E9"},
        {"caf\xE9 cr\xE8me", TextEncoding::Ansi, L"caf\u00E9 cr\u00E8me"},     // Windows-1252
        {"\xC0\xAF", TextEncoding::Ansi, L"\u00C0\u00AF"},                       // overlong UTF-8 is not UTF-8
        {"\xED\xA0\x80", TextEncoding::Ansi, L"\u00ED\u00A0\u20AC"},             // an encoded surrogate neither
        {std::string("MZ\x90\0\x03", 5), TextEncoding::Binary, L""},
        {"", TextEncoding::Utf8, L""},
    };
    for (const Case& c : cases) {
        TextLayout layout = DetectTextLayout(Bytes(c.bytes), c.bytes.size());
        // The casts let a failure print the values, as a scoped enum has no output operator of its
        // own.
        EXPECT_EQ(int(c.encoding), int(layout.encoding)) << c.bytes;
        std::wstring text;
        // Decoding fails for binary input alone, and the text, empty at the start, must then still
        // be empty.
        EXPECT_EQ(c.encoding != TextEncoding::Binary, DecodeFileText(Bytes(c.bytes), c.bytes.size(), text));
        EXPECT_EQ(c.text, text);
    }
}

TEST(ByteSearch, AgreesWithAPlainScanOnRandomTexts)
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    // Nine characters, few enough that needles are often found, with a and b in both cases so that
    // ignoring case makes a difference. Taking the random number modulo 9 leaves out the
    // terminator.
    const char alphabet[] = "abAB \nxyz";
    for (int round = 0; round < 400; ++round) {
        // The text has 0 to 199 characters and the needle 1 to 5, so empty texts and needles
        // longer than the text come up too.
        std::string hay(random() % 200, ' '), needle(1 + random() % 5, ' ');
        for (char& c : hay) c = alphabet[random() % 9];
        for (char& c : needle) c = alphabet[random() % 9];
        for (bool ignore : {false, true}) {
            CByteSearch search(needle, ignore);
            const uint8_t* found = search.Find(Bytes(hay), Bytes(hay) + hay.size());
            auto eq = [ignore](char a, char b) { return ignore ? tolower(a) == tolower(b) : a == b; };
            // std::search gives the first match, so Find has to return the first as well, not just
            // some match. No match becomes npos on both sides, which makes the two comparable.
            auto expected = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), eq);
            size_t want = expected == hay.end() ? std::string::npos : size_t(expected - hay.begin());
            size_t got = found ? size_t(found - Bytes(hay)) : std::string::npos;
            ASSERT_EQ(want, got) << "needle '" << needle << "' in '" << hay << "' ignore " << ignore;
        }
    }
}

TEST(NamePatterns, WildcardsExclusionsAndPlainParts)
{
    struct Case { const wchar_t* patterns; const wchar_t* name; bool match; };
    const Case cases[] = {
        {L"", L"anything.bin", true},
        {L"*.txt;*.md", L"Notes.TXT", true},
        {L"*.txt;*.md", L"todo.md", true},
        {L"*.txt;*.md", L"todo.mdx", false},
        {L"*.txt;!draft*", L"draft-1.txt", false},
        {L"*.txt; -*.bak.txt", L"a.bak.txt", false},
        {L"!*.bak", L"a.txt", true},
        {L"report", L"Year-Report-2026.pdf", true},
        {L"r?p*.doc", L"rep.doc", true},
        {L"r?p*.doc", L"rp.doc", false},
        {L"\"my file*\"", L"my file 2.txt", true},
        {L"gr\u00DC*", L"gr\u00FC\u00DFe.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, CNamePatterns(c.patterns).Matches(c.name)) << c.patterns << L" ~ " << c.name;
}

namespace {
// Counts the hits in the decoded text and again in its UTF-8 and UTF-16 bytes, so every row of the
// table below tests both paths. A refused expression returns the largest size_t, which no row
// expects.
size_t CountIn(const std::wstring& text, int type, const std::wstring& expr, bool ignoreCase)
{
    std::wstring error;
    auto e = CSearchExpression::Compile(expr, type, ignoreCase, error);
    EXPECT_TRUE(e) << error;
    if (!e)
        return size_t(-1);
    std::vector<TextHit> hits;
    e->FindAll(text.data(), text.size(), hits);
    // The byte path must agree with the text path on UTF-8 and UTF-16 files.
    std::string utf8 = TESTTREE::Utf8(text), utf16 = TESTTREE::Utf16LE(text);
    ByteMatch a = e->MatchBytes(Bytes(utf8), utf8.size()), b = e->MatchBytes(Bytes(utf16), utf16.size());
    // IsMatch decides from the counts whether the text matches at all; where it does not, the byte
    // path must report zero hits.
    size_t expected = e->IsMatch(std::vector<size_t>(1, hits.size())) ? hits.size() : 0;
    // For all words a single total cannot tell whether each word was found: "mat dog" has a hit
    // for mat and none for dog. The comparison is left out and the byte path's count is the
    // answer.
    if (type != EXPR_ALL_WORDS) {
        EXPECT_EQ(expected, a.hits) << expr << L" utf-8";
        EXPECT_EQ(expected, b.hits) << expr << L" utf-16";
    }
    return type == EXPR_ALL_WORDS ? a.hits : hits.size();
}
} // namespace

TEST(SearchExpression, EveryTypeCountsItsHits)
{
    const std::wstring text = L"The cat sat on the mat.\r\nCatalogue of cats: category 7.\nconcat café Caf\u00C9\n";
    struct Case { int type; const wchar_t* expr; bool ignoreCase; size_t hits; };
    // In "s*mat" the star runs from "sat" to "mat" within the first line. "mat.*Catalogue" needs
    // the dot to pass the line break, which EXPR_REGEX_LINES allows and EXPR_REGEX does not. In a
    // phrase, spaces and line breaks are interchangeable and two spaces match one.
    const Case cases[] = {
        {EXPR_PLAIN_TEXT, L"cat", false, 4},          // cat, cats, category, concat
        {EXPR_PLAIN_TEXT, L"cat", true, 5},
        {EXPR_PLAIN_TEXT, L"caf\u00E9", false, 1},
        {EXPR_PLAIN_TEXT, L"caf\u00E9", true, 2},
        {EXPR_WHOLE_WORDS, L"cat", false, 1},
        {EXPR_WHOLE_WORDS, L"cat", true, 1},
        {EXPR_WORD_START, L"cat", true, 4},           // cat Catalogue cats category, not concat
        {EXPR_WILDCARDS, L"c?t", false, 4},
        {EXPR_WILDCARDS, L"s*mat", false, 1},
        {EXPR_WILDCARDS, L"mat*Cat", false, 0},       // * stays within a line
        {EXPR_REGEX, L"\\bcat[s]?\\b", false, 2},
        {EXPR_BOOST, L"[0-9]+", false, 1},
        {EXPR_REGEX, L"mat.$", false, 1},             // $ before \r\n
        {EXPR_REGEX, L"mat.\\s+Cat", false, 1},
        {EXPR_REGEX_LINES, L"mat.*Catalogue", false, 1},
        {EXPR_REGEX, L"mat.*Catalogue", false, 0},
        {EXPR_ANY_WORD, L"mat category", false, 2},
        {EXPR_ALL_WORDS, L"mat category", false, 2},
        {EXPR_ALL_WORDS, L"mat dog", false, 0},
        {EXPR_PHRASE, L"the mat. Catalogue", false, 1},
        {EXPR_PHRASE, L"cat  sat", false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hits, CountIn(text, c.type, c.expr, c.ignoreCase)) << "type " << c.type << " " << c.expr;
}

TEST(SearchExpression, BadExpressionsGiveAReadableMessage)
{
    struct Case { int type; const wchar_t* expr; const wchar_t* part; };
    // The first row checks the whole message, the others a telling part of it. "(cat" has four
    // characters, so the error is placed at 5, past its end.
    const Case cases[] = {
        {EXPR_REGEX, L"(cat", L"The regular expression \"(cat\" is not valid: missing closing parenthesis (at character 5)."},
        {EXPR_REGEX, L"a{2,1}", L"numbers out of order"},
        {EXPR_BOOST, L"[z-a]", L"range out of order"},
        {EXPR_PRESET, L"x", L"No preset"},
        {EXPR_ANY_WORD, L"  ", L"no words"},
        {42, L"x", L"type 42 is not known"},
    };
    for (const Case& c : cases) {
        std::wstring error;
        EXPECT_FALSE(CSearchExpression::Compile(c.expr, c.type, false, error));
        EXPECT_NE(std::wstring::npos, error.find(c.part)) << error;
    }
    // The message starts out filled to show that Compile clears it: an empty expression is refused
    // without a complaint.
    std::wstring error = L"x";
    EXPECT_FALSE(CSearchExpression::Compile(L"", EXPR_REGEX, false, error));
    EXPECT_TRUE(error.empty());
}

TEST(SearchExpression, BinaryBytesAreNotSearchedAndAnsiTextIs)
{
    std::wstring error;
    auto e = CSearchExpression::Compile(L"caf\u00E9", EXPR_PLAIN_TEXT, false, error);
    ASSERT_TRUE(e);
    // The first string holds a complete UTF-8 "café" before its zero byte, yet the bytes must
    // still be reported as binary.
    std::string binary("caf\xC3\xA9\0\x01", 7), ansi("un caf\xE9 noir");
    EXPECT_TRUE(e->MatchBytes(Bytes(binary), binary.size()).binary);
    ByteMatch m = e->MatchBytes(Bytes(ansi), ansi.size());
    EXPECT_FALSE(m.binary);
    EXPECT_EQ(1u, m.hits);
    // The pattern matches only if é counts as a letter: the dot takes it, and \b then needs a word
    // character before the space.
    auto regex = CSearchExpression::Compile(L"caf.\\b", EXPR_REGEX, true, error);
    EXPECT_EQ(1u, regex->MatchBytes(Bytes(ansi), ansi.size()).hits);
}
