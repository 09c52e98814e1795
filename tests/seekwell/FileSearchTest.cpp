// Searches over a real folder tree: names, contents in each expression type, archives, long paths,
// odd encodings, cancelling.
#include <gtest/gtest.h>
#include "ExpressionTypes.h"
#include "FileSearch.h"
#include "TestTree.h"
#include <algorithm>
#include <set>

using namespace SEEKWELL;
using TESTTREE::CTempTree;

namespace {

// One tree on disk serves the whole suite, so a test must not change it; the tests that need other
// files build a tree of their own. A test fills in SearchOptions, passes them to Search and
// compares the sorted finds, mostly through Names, which cuts off the root so that expectations do
// not depend on where the tree lies.
class FileSearchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_tree = new CTempTree(L"search");
        CTempTree& t = *s_tree;
        t.Write(L"docs\\readme.txt", "Vantrel finds files.\r\nSearch by name and by contents.\r\n");
        // "needle" stands here twice, once by itself and once inside "needles". The contents test
        // counts both, so changing this text changes the hits it expects.
        t.Write(L"docs\\notes.md", "# Notes\nA needle in a haystack.\nneedles and pins\n");
        t.Write(L"docs\\empty.txt", "");
        std::wstring ro = t.Write(L"docs\\readonly.txt", "read-only needle\n");
        SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY);
        t.Write(L"intl\\gr\u00FC\u00DFe-\u65E5\u672C.txt", TESTTREE::Utf8(L"Sch\u00F6ne Gr\u00FC\u00DFe, needle\n"));
        t.Write(L"intl\\wide.txt", TESTTREE::Utf16LE(L"UTF-16 text with a needle and \u00FCmlauts\r\n"));
        t.Write(L"intl\\wide-be.txt", TESTTREE::Utf16BE(L"big-endian needle\n"));
        // The byte E9 followed by a space is not valid UTF-8, so the file has to be taken as ANSI
        // text, where E9 is é in Windows-1252.
        t.Write(L"intl\\ansi.txt", "caf\xE9 au lait, needle\r\n");
        // The length is given because a string built from the bare literal would end at its first
        // zero byte. The 13 bytes are four before the word, the six of "needle", two zeros and the
        // literal's own terminator.
        t.Write(L"bin\\tool.exe", std::string("MZ\x90\0needle\0\0", 13));
        // A path well past 260 characters.
        std::wstring deep;
        // Each folder name is 49 characters and a backslash, so the six levels alone come to 300,
        // while a single name stays below the 255 a file system allows.
        for (int i = 0; i < 6; ++i)
            deep += L"a-rather-long-folder-name-to-pass-the-old-limit-" + std::to_wstring(i) + L"\\";
        s_deepFile = t.Write(deep + L"deep-needle.txt", "needle at depth\n");
        // Entry names are stored with forward slashes and expected back with backslashes.
        // "nested/" is a folder entry without data, and two names point outside the archive: they
        // are reported as entries like the others.
        t.Write(L"arch\\bundle.zip",
                TESTTREE::MakeZip({{"top.txt", "needle on top\n"},
                                   {"nested/inner/deep.md", "inner needle\n"},
                                   {"nested/", ""},
                                   {"../../escape.txt", "needle outside?\n"},
                                   {"C:/abs.txt", "absolute\n"}}));
        t.Write(L"skip\\junk.bak", "needle in a backup\n");
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }

    // Runs one search from start to end. Empty locations are replaced by the tree's root, so a
    // missing folder cannot be tested through here. A refused Prepare gives an empty list, the
    // same as finding nothing; a caller that must tell them apart passes error.
    static std::vector<FoundItem> Search(SearchOptions options, std::wstring* error = nullptr)
    {
        if (options.locations.empty())
            options.locations = s_tree->Root();
        CFileSearch search;
        std::wstring why;
        bool ok = search.Prepare(options, why);
        if (error)
            *error = why;
        if (!ok)
            return {};
        std::vector<FoundItem> found;
        // The callback adds to the vector without a lock, so it relies on Run not calling it from
        // two threads at once. The order of the calls is not fixed, hence the sort.
        search.Run([&](const FoundItem& item) { found.push_back(item); });
        std::sort(found.begin(), found.end(),
                  [](const FoundItem& a, const FoundItem& b) { return a.DisplayPath() < b.DisplayPath(); });
        return found;
    }
    // Paths relative to the tree's root, archive entries as "archive|entry".
    static std::set<std::wstring> Names(const std::vector<FoundItem>& items)
    {
        std::set<std::wstring> names;
        // The extra 1 skips the backslash after the root. A set drops repeats, so a test that
        // cares about a file reported twice must look at the size of the vector instead.
        for (const FoundItem& i : items)
            names.insert(i.DisplayPath().substr(s_tree->Root().size() + 1));
        return names;
    }

    static CTempTree* s_tree;
    static std::wstring s_deepFile;
};
CTempTree* FileSearchTest::s_tree = nullptr;
std::wstring FileSearchTest::s_deepFile;

} // namespace

TEST_F(FileSearchTest, NamePatternsSelectFilesAndArchiveEntries)
{
    SearchOptions o;
    o.names = L"*.md;*.txt;!*escape*";
    std::set<std::wstring> names = Names(Search(o));
    EXPECT_TRUE(names.count(L"docs\\notes.md"));
    EXPECT_TRUE(names.count(L"docs\\empty.txt"));
    EXPECT_TRUE(names.count(L"intl\\gr\u00FC\u00DFe-\u65E5\u672C.txt"));
    EXPECT_TRUE(names.count(L"arch\\bundle.zip|nested\\inner\\deep.md"));
    EXPECT_TRUE(names.count(L"arch\\bundle.zip|top.txt"));
    EXPECT_FALSE(names.count(L"arch\\bundle.zip|..\\..\\escape.txt"));
    EXPECT_FALSE(names.count(L"skip\\junk.bak"));
    EXPECT_TRUE(names.count(s_deepFile.substr(s_tree->Root().size() + 1))) << "long path";

    // The root holds folders and no files of its own, so without subfolders even matching patterns
    // find nothing.
    o.subfolders = false;
    EXPECT_TRUE(Names(Search(o)).empty());
    o.subfolders = true;
    // The list is split at semicolons and a leading minus excludes. The intl folder is both named
    // and excluded, and the exclusion wins; the name patterns set above still hold.
    o.locations = s_tree->Root() + L"\\docs;" + s_tree->Root() + L"\\intl;-" + s_tree->Root() + L"\\intl";
    EXPECT_EQ((std::set<std::wstring>{L"docs\\empty.txt", L"docs\\notes.md", L"docs\\readme.txt",
                                      L"docs\\readonly.txt"}),
              Names(Search(o)));
}

TEST_F(FileSearchTest, ContentsInEveryEncodingButBinary)
{
    SearchOptions o;
    o.text = L"needle";
    std::vector<FoundItem> found = Search(o);
    std::set<std::wstring> names = Names(found);
    const wchar_t* expected[] = {L"docs\\notes.md", L"docs\\readonly.txt", L"intl\\gr\u00FC\u00DFe-\u65E5\u672C.txt",
                                 L"intl\\wide.txt", L"intl\\wide-be.txt", L"intl\\ansi.txt", L"skip\\junk.bak",
                                 L"arch\\bundle.zip|top.txt", L"arch\\bundle.zip|nested\\inner\\deep.md",
                                 L"arch\\bundle.zip|..\\..\\escape.txt"};
    for (const wchar_t* e : expected)
        EXPECT_TRUE(names.count(e)) << e;
    EXPECT_FALSE(names.count(L"bin\\tool.exe")) << "binary files are skipped";
    // Ten expected names and the deep file make 11. Comparing the count of the vector also catches
    // files that should not be there and files reported twice.
    EXPECT_EQ(std::size(expected) + 1, found.size()) << "and the long path";
    for (const FoundItem& f : found)
        if (f.path.find(L"notes.md") != std::wstring::npos) {
            EXPECT_EQ(2u, f.hits);
        }
}

TEST_F(FileSearchTest, ExpressionTypesOverFiles)
{
    struct Case { int type; const wchar_t* text; bool ignoreCase; std::set<std::wstring> names; };
    // Each row lists the complete result, so an extra find fails as well as a missing one. The
    // phrase row needs "files." and "Search" to match across the line break between them, and the
    // any-word row finds one word in each of two files.
    const Case cases[] = {
        {EXPR_WHOLE_WORDS, L"needles", false, {L"docs\\notes.md"}},
        {EXPR_PLAIN_TEXT, L"SEARCH", false, {}},
        {EXPR_PLAIN_TEXT, L"SEARCH", true, {L"docs\\readme.txt"}},
        {EXPR_PLAIN_TEXT, L"caf\u00E9", false, {L"intl\\ansi.txt"}},
        {EXPR_PLAIN_TEXT, L"\u00FCmlauts", false, {L"intl\\wide.txt"}},
        {EXPR_WILDCARDS, L"big-*needle", false, {L"intl\\wide-be.txt"}},
        {EXPR_REGEX, L"^inner\\s+ne+dle$", false, {L"arch\\bundle.zip|nested\\inner\\deep.md"}},
        {EXPR_ALL_WORDS, L"name contents", false, {L"docs\\readme.txt"}},
        {EXPR_ANY_WORD, L"haystack absolute", false, {L"docs\\notes.md", L"arch\\bundle.zip|C:\\abs.txt"}},
        {EXPR_PHRASE, L"files. Search", false, {L"docs\\readme.txt"}},
    };
    for (const Case& c : cases) {
        SearchOptions o;
        o.text = c.text;
        o.type = c.type;
        o.ignoreCase = c.ignoreCase;
        EXPECT_EQ(c.names, Names(Search(o))) << "type " << c.type << " " << c.text;
    }
}

TEST_F(FileSearchTest, BadRegularExpressionIsRefusedWithItsReason)
{
    SearchOptions o;
    o.text = L"needle(";
    o.type = EXPR_REGEX;
    std::wstring error;
    EXPECT_TRUE(Search(o, &error).empty());
    // Positions count from 1. The expression has seven characters, so the missing parenthesis is
    // reported at 8, just past its end.
    EXPECT_EQ(L"The regular expression \"needle(\" is not valid: missing closing parenthesis (at character 8).",
              error);
    // The bad text is cleared so that the missing folder is the one thing left to refuse.
    // CFileSearch is used directly because Search would fill in the root.
    o.locations = L"";
    o.text.clear();
    CFileSearch search;
    EXPECT_FALSE(search.Prepare(o, error));
    EXPECT_EQ(L"No folder to look in is given.", error);
}

TEST_F(FileSearchTest, CancelledHalfWayStopsAndKeepsWhatItFound)
{
    CTempTree big(L"cancel");
    for (int i = 0; i < 400; ++i)
        big.Write(L"f\\" + std::to_wstring(i / 50) + L"\\file" + std::to_wstring(i) + L".txt", "needle\n");
    SearchOptions o;
    o.locations = big.Root();
    o.text = L"needle";
    o.threads = 2;
    CFileSearch search;
    std::wstring error;
    ASSERT_TRUE(search.Prepare(o, error));
    std::vector<FoundItem> found;
    search.Run([&](const FoundItem& item) {
        found.push_back(item);
        // Comparing for equality cancels once, from inside the callback while Run is still at
        // work; Cancel therefore has to return without waiting for the search to end.
        if (found.size() == 100)
            search.Cancel();
    });
    EXPECT_TRUE(search.IsCancelled());
    // Workers finish the file in hand at most.
    EXPECT_GE(found.size(), 100u);
    // The bound is the 100 finds before the cancel and one file for each of the two threads.
    EXPECT_LE(found.size(), 102u);
    EXPECT_EQ(found.size(), search.Counts().found.load());
}

// However many readers read (given, or chosen as the search runs), a search finds the same files with the same
// hits, counts each file once, and never runs more readers than it may.
TEST_F(FileSearchTest, ReadersGivenOrChosenFindTheSameFiles)
{
    CTempTree many(L"readers");
    // Numbers divisible by three give 500 files with the word, and the one matching zip entry
    // makes the 501 expected below. The varying blank lines, one to seven, move the hits to
    // different lines.
    for (int i = 0; i < 1500; ++i)
        many.Write(L"r\\" + std::to_wstring(i / 100) + L"\\file" + std::to_wstring(i) + L".txt",
                   i % 3 == 0 ? std::string(i % 7 + 1, '\n') + "needle and needle\n" : std::string(200, 'x'));
    many.Write(L"r\\pack.zip", TESTTREE::MakeZip({{"in.txt", "a needle\n"}, {"out.txt", "none\n"}}));
    struct Run {
        std::vector<FoundItem> found;
        uint64_t files = 0, folders = 0;
        unsigned readers = 0;
    };
    auto search = [&](unsigned threads) {
        SearchOptions o;
        o.locations = many.Root();
        o.text = L"needle";
        o.threads = threads;
        CFileSearch s;
        std::wstring error;
        Run run;
        // A refused search returns an empty run, which the check for 501 finds then reports.
        if (!s.Prepare(o, error))
            return run;
        s.Run([&](const FoundItem& item) { run.found.push_back(item); });
        std::sort(run.found.begin(), run.found.end(),
                  [](const FoundItem& a, const FoundItem& b) { return a.DisplayPath() < b.DisplayPath(); });
        run.files = s.Counts().files.load();
        run.folders = s.Counts().folders.load();
        run.readers = s.ReadersUsed();
        return run;
    };
    const Run one = search(1);
    ASSERT_EQ(501u, one.found.size());
    EXPECT_EQ(1u, one.readers);
    // Zero leaves the number of readers to the search, so only its range can be checked; three
    // must be used exactly.
    for (unsigned threads : {0u, 3u}) {
        SCOPED_TRACE(threads);
        const Run other = search(threads);
        ASSERT_EQ(one.found.size(), other.found.size());
        // Comparing by index works because both lists are sorted by path and have just been found
        // equally long.
        for (size_t i = 0; i < one.found.size(); ++i) {
            EXPECT_EQ(one.found[i].DisplayPath(), other.found[i].DisplayPath());
            EXPECT_EQ(one.found[i].hits, other.found[i].hits);
        }
        EXPECT_EQ(one.files, other.files);
        EXPECT_EQ(one.folders, other.folders);
        if (threads)
            EXPECT_EQ(threads, other.readers);
        else
            EXPECT_TRUE(other.readers >= 1 && other.readers <= CFileSearch::kMaxReaders) << other.readers;
    }
}
