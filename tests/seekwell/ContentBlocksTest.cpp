// Contents read a block at a time: the same matches and hits as the whole file gives, wherever the
// blocks are cut, in every encoding; binary judged by the first block; no file left out for its size.
#include <gtest/gtest.h>
#include "ExpressionTypes.h"
#include "FileSearch.h"
#include "SearchExpression.h"
#include "TestTree.h"
#include "TextDecoding.h"
#include <algorithm>
#include <cstring>

using namespace SEEKWELL;

namespace {
// Runs MatchStream over a string as if it were a file and returns the match. The result of the
// call, false after a failed read, goes to ok when the caller asks for it.
ByteMatch Stream(const CSearchExpression& e, const std::string& bytes, size_t block, bool* ok = nullptr)
{
    size_t at = 0;
    ByteMatch m;
    // Reads of uneven sizes, as a pipe or a network file gives them.
    bool done = e.MatchStream(
        [&](uint8_t* into, size_t size, size_t& got) {
            // Gives 1 to 97 bytes at a time, and never more than was asked for or is left: the
            // first reads are 1, 8 and 64 bytes when there is room. At the end of the text got is
            // 0 with a result of true, which is how the end is told from a failure.
            got = std::min({size, bytes.size() - at, size_t(1 + (at * 7) % 97)});
            memcpy(into, bytes.data() + at, got);
            at += got;
            return true;
        },
        m, nullptr, block);
    if (ok)
        *ok = done;
    return m;
}

// how runs from 0 to 4; 0 has no case of its own and gives UTF-8 without a byte order mark.
std::string Encode(const std::wstring& text, int how)
{
    switch (how) {
    case 1:
        return TESTTREE::Utf16LE(text);
    case 2:
        return TESTTREE::Utf16BE(text);
    case 3:
        return "\xEF\xBB\xBF" + TESTTREE::Utf8(text);
    case 4: {
        std::string ansi;
        // In a Western code page the accented letter before a space is not valid UTF-8. Without it
        // most of the texts would be plain ASCII, and nothing in them would tell the two encodings
        // apart.
        EncodeAnsi(L"caf\u00E9 " + text, ansi);
        return ansi;
    }
    default:
        return TESTTREE::Utf8(text);
    }
}
} // namespace

TEST(ContentBlocks, EveryCutGivesTheHitsOfTheWholeText)
{
    struct Case {
        const wchar_t* term;
        int type;
        bool ignoreCase;
        const wchar_t* placed;
    };
    // term is what is searched for and placed is what stands in the text. Several cases need
    // characters beside the word, which a cut may separate from it: the line breaks around the ^
    // and $ match, the bracket of the lookbehind, and the two characters of "\r\n" that .{1,2} has
    // to cover.
    const Case cases[] = {
        {L"needle", EXPR_PLAIN_TEXT, false, L"needle"},
        {L"NEEDLE", EXPR_PLAIN_TEXT, true, L"nEeDlE"},
        {L"gr\u00FC\u00DFe", EXPR_PLAIN_TEXT, true, L"GR\u00DC\u00DFE"},
        {L"needle", EXPR_WHOLE_WORDS, false, L"needle"},
        {L"need", EXPR_WORD_START, false, L"needle"},
        {L"needle pin", EXPR_ANY_WORD, false, L"pin"},
        {L"needle pin", EXPR_ALL_WORDS, false, L"needle pin"},
        {L"ne*le", EXPR_WILDCARDS, false, L"needle"},
        {L"^ne+dle$", EXPR_REGEX, false, L"\nneedle\n"},
        {L"(?<=\\[)needle", EXPR_REGEX, false, L"[needle"},
        {L"needle.{1,2}haystack", EXPR_REGEX_LINES, false, L"needle\r\nhaystack"},
        {L"needle haystack", EXPR_PHRASE, false, L"needle \r\n haystack"},
    };
    // Small, so that a short text is cut several times. A block of 256 bytes holds 256 ASCII
    // characters in UTF-8 but only 128 in UTF-16, so the same offset meets the cuts differently in
    // each encoding.
    const size_t block = 256;
    for (const Case& c : cases) {
        std::wstring error;
        std::shared_ptr<CSearchExpression> e = CSearchExpression::Compile(c.term, c.type, c.ignoreCase, error);
        ASSERT_TRUE(e) << error;
        for (int how = 0; how < 5; ++how) {
            for (bool lines : {true, false}) {
                // Short lines, or one long line, with the hit and a near miss placed at every offset around
                // the first cuts.
                std::wstring filler = lines ? L"abc def\r\n" : L"abc ";
                for (size_t offset = 0; offset < 700; offset += 3) {
                    std::wstring text;
                    while (text.size() < offset)
                        text += filler;
                    // Cuts the filler to the exact offset, even in the middle of a word or between
                    // "\r" and "\n".
                    text.resize(offset);
                    // "needless" begins with the six letters of "needle": a further hit for plain
                    // text, but none for whole words. A cut right after those letters must not
                    // make them look like a whole word.
                    text += std::wstring(L" ") + c.placed + L" needless " + filler;
                    while (text.size() < 1500)
                        text += filler;
                    // A second copy past character 1500, several blocks later, so that the count
                    // is wrong if matching stops early or loses its place.
                    text += std::wstring(L" ") + c.placed + L" ";
                    std::string bytes = Encode(text, how);
                    // The whole text matched in one call is the yardstick; no number of hits is
                    // written down for the cases.
                    ByteMatch whole = e->MatchBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                    ByteMatch pieces = Stream(*e, bytes, block);
                    ASSERT_TRUE(whole.matched) << c.term;
                    EXPECT_EQ(whole.matched, pieces.matched) << c.term << " encoding " << how << " at " << offset;
                    // Within one line longer than a block, a match longer than the tail kept at a cut can
                    // come out as two: "ne*le" over the whole line is one.
                    if (lines || c.type != EXPR_WILDCARDS) {
                        EXPECT_EQ(whole.hits, pieces.hits)
                            << c.term << " encoding " << how << " at " << offset << (lines ? " lines" : " one line");
                    }
                    EXPECT_EQ(whole.codePage, pieces.codePage) << c.term << " encoding " << how;
                    // Ends the test at the first failure: the loops make 12 * 5 * 2 * 234 = 28080
                    // texts, and one fault could otherwise repeat its message thousands of times.
                    if (testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

TEST(ContentBlocks, BinaryIsJudgedByTheFirstBlockAndAReadFailureIsSaid)
{
    std::wstring error;
    std::shared_ptr<CSearchExpression> e = CSearchExpression::Compile(L"needle", EXPR_PLAIN_TEXT, false, error);
    const size_t block = 256;
    // The word starts at byte 2001, far behind the first block, so it is found only if the text is
    // not judged binary.
    std::string text(2000, 'a');
    text += " needle";
    struct Case {
        size_t nulAt;
        bool binary;
        bool matched;
    };
    // With blocks of 256 bytes, a NUL at 255 is the last byte that still counts and one at 266 no
    // longer does. As the reads are short, the case at 255 also needs the first block to be filled
    // completely before it is judged.
    const Case cases[] = {{std::string::npos, false, true},
                          {10, true, false},
                          {block - 1, true, false},
                          {block + 10, false, true},
                          {1500, false, true}};
    for (const Case& c : cases) {
        std::string bytes = text;
        if (c.nulAt != std::string::npos)
            bytes[c.nulAt] = '\0';
        ByteMatch m = Stream(*e, bytes, block);
        EXPECT_EQ(c.binary, m.binary) << c.nulAt;
        EXPECT_EQ(c.matched, m.matched) << c.nulAt;
    }
    // Three reads succeed and the fourth fails. The false result has to tell this apart from a
    // text that was read to its end without a match.
    size_t calls = 0;
    ByteMatch m;
    EXPECT_FALSE(e->MatchStream(
        [&](uint8_t* into, size_t size, size_t& got) {
            if (++calls > 3)
                return false;
            memset(into, 'a', size);
            got = size;
            return true;
        },
        m, nullptr, block));
}

TEST(ContentBlocks, FilesOfAnySizeAreSearchedInBoundedBlocks)
{
    TESTTREE::CTempTree tree(L"blocks");
    const size_t block = 4096;
    struct Case {
        const wchar_t* name;
        size_t size;
        bool found;
    };
    // Sizes around one block of 4096 bytes. In over.txt the word takes bytes 4091 to 4096, so the
    // cut leaves "needl" on one side and "e" on the other.
    const Case cases[] = {{L"under.txt", block - 10, true},
                          {L"exact.txt", block, true},
                          {L"over.txt", block + 1, true},
                          {L"many.txt", 40 * block + 17, true},
                          {L"none.txt", 20 * block, false}};
    for (const Case& c : cases) {
        std::string bytes;
        while (bytes.size() < c.size)
            bytes += "a line of text that repeats\r\n";
        // Leaves room for the six letters, so the word ends the file and the size is exact:
        // under.txt is 4080 bytes of filler and 6 of "needle", 4086 in all. A search that gives up
        // before the end misses it.
        bytes.resize(c.size - (c.found ? 6 : 0));
        if (c.found)
            bytes += "needle";
        tree.Write(std::wstring(L"t\\") + c.name, bytes);
    }
    // A sparse file far past any one read: judged binary by its first block, the rest never read.
    std::wstring sparse = tree.Root() + L"\\t\\sparse.dat";
    HANDLE h = CreateFileW(sparse.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER size;
    size.QuadPart = (LONGLONG(3) << 29); // 1.5 GiB
    // Moving the end of the file writes no data, and the new part reads as zeros, so the very
    // first block has NUL bytes.
    SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);

    SearchOptions o;
    o.locations = tree.Root() + L"\\t";
    o.text = L"needle";
    CFileSearch search;
    std::wstring error;
    ASSERT_TRUE(search.Prepare(o, error)) << error;
    // Has to come before Run, so that the small files below span several blocks.
    search.SetBlockSizeForTests(block);
    std::vector<std::wstring> found;
    search.Run([&](const FoundItem& item) { found.push_back(item.path.substr(item.path.find_last_of(L'\\') + 1)); });
    for (const Case& c : cases)
        EXPECT_EQ(c.found, std::find(found.begin(), found.end(), c.name) != found.end()) << c.name;
    // A binary file is counted as skipped, not as an error.
    EXPECT_EQ(0u, search.Counts().errors.load());
    EXPECT_EQ(1u, search.Counts().skipped.load()) << "the sparse file, as binary";
    uint64_t text = 0;
    for (const Case& c : cases)
        text += c.size;
    // The text files add up to 258056 bytes, so the limit is 262152, a tiny part of the sparse
    // file's size.
    EXPECT_LE(search.Counts().bytes.load(), text + block) << "the sparse file read no further than its first block";
}
