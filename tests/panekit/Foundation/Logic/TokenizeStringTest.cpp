// TokenizeString: splitting at a whole separator string, with and without double-quote grouping.
#include <gtest/gtest.h>

#include <afx.h>
#include <random>
#include <string>
#include <vector>

#include "CCPException.h"
#include "TextHelpers.h"

namespace {

// Converts to CString and back so that tables can use plain literals. The input is read up to its
// first null, so test texts must not contain one; the results are copied by length. By default
// empty pieces are kept and quotes are ordinary characters.
std::vector<std::wstring> Tokens(const std::wstring& text, const std::wstring& sep, bool skipEmpty = false,
                                 bool honourQuotes = false, bool keepQuotes = false)
{
    std::vector<CString> tokens;
    TokenizeString(CString(text.c_str()), CString(sep.c_str()), tokens, skipEmpty, honourQuotes, keepQuotes);
    std::vector<std::wstring> out;
    for (const CString& t : tokens)
        out.emplace_back(t.GetString(), static_cast<size_t>(t.GetLength()));
    return out;
}

using W = std::vector<std::wstring>;

// The three flags stand in the order of the function's last three parameters. The keepQuotes flag
// matters only when honourQuotes is set.
struct Case {
    const wchar_t* text;
    const wchar_t* sep;
    bool skipEmpty, honourQuotes, keepQuotes;
    W expected;
};

TEST(TokenizeString, TableOfCases)
{
    // When empty pieces are kept, the number of pieces is one more than the number of separators
    // that split: ",a," gives three, and an empty text gives one empty piece. When they are
    // skipped, an empty text gives nothing.
    const Case cases[] = {
        {L"a,b,c", L",", false, false, false, {L"a", L"b", L"c"}},
        {L"a,,b", L",", false, false, false, {L"a", L"", L"b"}},
        {L"a,,b", L",", true, false, false, {L"a", L"b"}},
        {L"", L",", false, false, false, {L""}},
        {L"", L",", true, false, false, {}},
        {L",a,", L",", false, false, false, {L"", L"a", L""}},
        {L",a,", L",", true, false, false, {L"a"}},
        {L"abc", L",", false, false, false, {L"abc"}},
        // A separator of several characters splits only where the whole string stands.
        {L"one\r\ntwo\nstill two\r\nthree", L"\r\n", false, false, false, {L"one", L"two\nstill two", L"three"}},
        {L"x::y:z::", L"::", false, false, false, {L"x", L"y:z", L""}},
        // Left to right without overlaps.
        {L"aaaaa", L"aa", false, false, false, {L"", L"", L"a"}},
        // Quotes: a separator inside a quoted run does not split; quotes dropped unless kept.
        {L"a,\"b,c\",d", L",", false, true, false, {L"a", L"b,c", L"d"}},
        {L"a,\"b,c\",d", L",", false, true, true, {L"a", L"\"b,c\"", L"d"}},
        {L"a,\"b,c\",d", L",", false, false, false, {L"a", L"\"b", L"c\"", L"d"}},
        // An unbalanced quote protects the rest of the text.
        {L"a,\"b,c,d", L",", false, true, false, {L"a", L"b,c,d"}},
        {L"\"\"", L",", false, true, false, {L""}},
        {L"\"\"", L",", true, true, false, {}},
        {L"say \"hi there\" now", L" ", true, true, false, {L"say", L"hi there", L"now"}},
        {L"\"a\r\nb\"\r\nc", L"\r\n", false, true, false, {L"a\r\nb", L"c"}},
        // With the quotes dropped, the text left by them is split as it then reads.
        {L"a\"\"b", L"ab", false, true, false, {L"", L""}},
        {L"a\"\"b", L"ab", false, true, true, {L"a\"\"b"}},
    };
    for (const Case& c : cases) {
        // The texts are narrowed for the message, since the test library's stream takes narrow
        // characters.
        SCOPED_TRACE(testing::Message() << "text [" << CStringA(c.text).GetString() << "] sep ["
                                        << CStringA(c.sep).GetString() << "] skip " << c.skipEmpty << " quotes "
                                        << c.honourQuotes << c.keepQuotes);
        EXPECT_EQ(Tokens(c.text, c.sep, c.skipEmpty, c.honourQuotes, c.keepQuotes), c.expected);
    }
}

TEST(TokenizeString, AppendsWithoutClearing)
{
    // The vector starts with one entry, so a call that cleared it would leave two entries instead
    // of three.
    std::vector<CString> tokens{CString(L"kept")};
    TokenizeString(CString(L"x;y"), CString(L";"), tokens, false, false, false);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_STREQ(tokens[0].GetString(), L"kept");
    EXPECT_STREQ(tokens[2].GetString(), L"y");
}

TEST(TokenizeString, EmptySeparatorThrowsTheRecord)
{
    std::vector<CString> tokens;
    try {
        TokenizeString(CString(L"abc"), CString(), tokens, false, false, false);
        // Reached only if the call returns normally; otherwise an absent exception would let the
        // test pass.
        FAIL() << "no exception";
    } catch (const CCP_Exception& e) {
        // The error code is a signed type and negative here, so it is cast to compare with the
        // unsigned literal.
        EXPECT_EQ(static_cast<unsigned long>(e.m_hr), 0x80040602ul);
        EXPECT_EQ(e.m_context, L"Checking that valid separator specified");
        EXPECT_FALSE(e.m_isMessage);
    }
    // The separator is checked before anything is appended, so the caller's vector is as it was.
    EXPECT_TRUE(tokens.empty());
}

// U+0005 and U+0006 are ordinary characters: U+0006 does not split and U+0005 stays itself.
TEST(TokenizeString, ControlCharactersFiveAndSixAreOrdinaryText)
{
    const std::wstring five(1, L'\x0005'), six(1, L'\x0006');
    EXPECT_EQ(Tokens(L"a" + six + L"b,c", L","), (W{L"a" + six + L"b", L"c"}));
    EXPECT_EQ(Tokens(L"a" + five + L"b,c", L","), (W{L"a" + five + L"b", L"c"}));
    // The comma after U+0005 lies inside quotes and does not split; the one after the closing
    // quote does. The second piece is U+0006 alone.
    EXPECT_EQ(Tokens(L"\"x" + five + L",y\"," + six, L",", false, true, false), (W{L"x" + five + L",y", six}));
    // Both characters also work as the separator itself, the second one with quote handling
    // switched on.
    EXPECT_EQ(Tokens(L"p" + six + L"q", six), (W{L"p", L"q"}));
    EXPECT_EQ(Tokens(L"p" + five + L"q", five, false, true, false), (W{L"p", L"q"}));
}

// The marker form of the algorithm, kept here as the oracle for texts without U+0005 and U+0006.
std::vector<std::wstring> MarkerOracle(const std::wstring& text, const std::wstring& sep, bool skipEmpty,
                                       bool honourQuotes, bool keepQuotes)
{
    // Replaces from left to right and goes on behind each hit, so inserted text is not searched
    // again. The searched string must not be empty: the position would never advance and the loop
    // would not end.
    auto replaceAll = [](std::wstring s, const std::wstring& from, const std::wstring& to) {
        std::wstring out;
        size_t pos = 0;
        for (size_t hit; (hit = s.find(from, pos)) != std::wstring::npos; pos = hit + from.size())
            out += s.substr(pos, hit - pos) + to;
        return out + s.substr(pos);
    };
    // Traced for a,"b,c",d with quotes honoured and dropped: the quoted comma becomes U+0005, the
    // two others become U+0006, and the split gives a, b,c and d once U+0005 is turned back into a
    // comma.
    std::wstring work = text;
    if (honourQuotes && text.find(L'"') != std::wstring::npos) {
        work.clear();
        // Flips at each quote. After an unbalanced quote it stays true to the end, which is why
        // the rest of the text is protected.
        bool inQuotes = false;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == L'"') {
                inQuotes = !inQuotes;
                if (keepQuotes)
                    work += L'"';
                ++i;
                continue;
            }
            size_t end = text.find(L'"', i);
            if (end == std::wstring::npos)
                end = text.size();
            std::wstring piece = text.substr(i, end - i);
            // Only whole runs between quotes are searched, so a separator that itself contains a
            // quote is never protected here.
            work += inQuotes ? replaceAll(piece, sep, L"\x0005") : piece;
            i = end;
        }
    }
    // Runs over the joined text after the quotes are gone. Characters that a dropped pair of
    // quotes kept apart can now form a separator: a""b with the separator ab splits into two empty
    // pieces.
    work = replaceAll(work, sep, L"\x0006");
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;) {
        const size_t hit = work.find(L'\x0006', start);
        std::wstring piece = work.substr(start, hit == std::wstring::npos ? std::wstring::npos : hit - start);
        // The piece is stored before the test for the last hit, so the text after the final
        // separator counts as a piece too, even when it is empty.
        if (!piece.empty() || !skipEmpty)
            out.push_back(replaceAll(piece, L"\x0005", sep));
        if (hit == std::wstring::npos)
            break;
        start = hit + 1;
    }
    return out;
}

TEST(TokenizeString, AgreesWithTheMarkerFormOnOrdinaryTexts)
{
    // A fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    // Few characters, and all those the separators are made of, so that short random texts often
    // contain separators, broken separators and quotes.
    const wchar_t alphabet[] = L"ab,\"\r\n ;";
    const std::wstring separators[] = {L",", L"\r\n", L"ab", L"a", L"\",\"", L";;", L"b\""};
    for (int round = 0; round < 4000; ++round) {
        const size_t length = rng() % 14;
        std::wstring text;
        // The array size includes the closing null, and the subtraction keeps it from being drawn.
        for (size_t i = 0; i < length; ++i)
            text += alphabet[rng() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
        const std::wstring& sep = separators[rng() % (sizeof(separators) / sizeof(separators[0]))];
        const bool skip = rng() & 1, quotes = rng() & 1, keep = rng() & 1;
        ASSERT_EQ(Tokens(text, sep, skip, quotes, keep), MarkerOracle(text, sep, skip, quotes, keep))
            << "text [" << CStringA(text.c_str()).GetString() << "] sep [" << CStringA(sep.c_str()).GetString()
            << "] " << skip << quotes << keep;
    }
}

// The one-character split reads eight characters at a time: pieces must come out the same at every position in a
// block and across blocks, and characters that share the separator's low or high byte must not split.
TEST(TokenizeString, OneCharacterSplitAgreesWithACharacterWalkAtEveryOffset)
{
    std::mt19937 rng(777);
    // The comma is 0x002C. U+012C and U+FF2C share its low byte and U+2C00 has the same value as
    // its high byte, so a comparison by bytes would split there. The fifth entry is U+0001, not a
    // null, and 0xD83D is half a surrogate pair.
    const wchar_t alphabet[] = {L',',
                                L'x',
                                static_cast<wchar_t>(0x012C),
                                static_cast<wchar_t>(0x2C00),
                                L'\0' + 1,
                                static_cast<wchar_t>(0xD83D),
                                static_cast<wchar_t>(0xFF2C)};
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 69 give texts shorter than one block of eight, whole blocks, and
        // blocks with a rest of one to seven characters.
        const size_t length = rng() % 70;
        std::wstring text;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]))];
        // Starts with one empty piece, because a text without separators, even an empty one,
        // yields exactly one.
        W expected(1);
        for (wchar_t c : text) {
            if (c == L',')
                expected.emplace_back();
            else
                expected.back() += c;
        }
        ASSERT_EQ(Tokens(text, L","), expected) << "length " << length << " round " << round;
    }
}

} // namespace
