// Archives searched for contents: each entry is itself (names repeat), and every entry or archive that
// could not be read is an error with its reason, never a silent "no match".
#include <gtest/gtest.h>
#include "FileSearch.h"
#include "ResultItem.h"
#include "TestTree.h"
#include "Treewalk.h"
#include <map>
#include <set>

using namespace SEEKWELL;

// Three entries whose names differ in case at most. Opening by name could give the first one,
// which has no needle, so the test compares the bytes behind each result and not its name.
TEST(ArchiveSearch, RepeatedNamesOpenTheEntryThatWasFound)
{
    TESTTREE::CTempTree tree(L"archdup");
    tree.Write(
        L"dup.zip",
        TESTTREE::MakeZip({{"dup.txt", "first\n"}, {"DUP.txt", "second needle\n"}, {"dup.txt", "third needle\n"}}));
    SearchOptions o;
    o.locations = tree.Root();
    o.text = L"needle";
    CFileSearch search;
    std::wstring error;
    ASSERT_TRUE(search.Prepare(o, error));
    std::vector<FoundItem> found;
    search.Run([&](const FoundItem& item) { found.push_back(item); });
    ASSERT_EQ(2u, found.size());
    std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>> containers;
    std::set<std::string> opened;
    for (const FoundItem& f : found) {
        boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = MakeResultItem(f, containers, nullptr, true);
        // An item is opened in three steps: it makes a token, the token gives access, and the
        // access gives a path on disk. The start of the file is read while the access object is
        // still held.
        boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
        ASSERT_EQ(S_OK,
                  dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get())->CreateToken(&token, nullptr, nullptr));
        boost::shared_ptr<IAccessToken> access;
        ASSERT_EQ(S_OK, token->GetAccess(&access));
        opened.insert(TESTTREE::ReadStart((LPCWSTR)access->GetPath()));
    }
    // A set, so the order of the results does not matter, but two results that open the same entry
    // would leave only one text and fail.
    EXPECT_EQ((std::set<std::string>{"second needle\n", "third needle\n"}), opened);
}

TEST(ArchiveSearch, EveryRefusalIsAnErrorOfItsArchiveWithItsReason)
{
    TESTTREE::CTempTree tree(L"archerr");
    // Starts with the signature of a zip entry, but no archive structure follows it.
    tree.Write(L"damaged.zip", "PK\x03\x04 not an archive at all");
    // Five entries over one stretch of compressed data: the first brings the bytes, and the other
    // four point to it by its index 0. All five must be refused, the first included, while
    // fine.txt in the same archive is still found.
    std::vector<TESTTREE::ZipItem> items(1);
    items[0].name = "bomb01.txt";
    items[0].bytes = std::string(1 << 20, 'n');
    items[0].repeat = 8;
    items[0].deflate = true;
    for (int i = 2; i <= 5; ++i) {
        TESTTREE::ZipItem same;
        same.name = "bomb0" + std::to_string(i) + ".txt";
        same.sameBytesAs = 0;
        items.push_back(same);
    }
    items.push_back({"fine.txt", "a needle\n"});
    tree.Write(L"overlap.zip", TESTTREE::MakeZipOf(items));
    // One entry that grows far beyond its packed size. Only this entry is refused; small.txt
    // beside it must still be searched.
    TESTTREE::ZipItem big;
    big.name = "big.txt";
    big.bytes = std::string(1 << 20, 'z');
    big.repeat = 100;
    big.deflate = true;
    tree.Write(L"bomb.zip", TESTTREE::MakeZipOf({big, {"small.txt", "needle too\n"}}));
    std::string crc = TESTTREE::MakeZip({{"bad.txt", "needle but damaged\n"}});
    // A local zip header is 30 bytes and the name bad.txt is 7, so index 39 is the third byte of
    // the text: the second "e" of "needle" becomes "E".
    crc[30 + 7 + 2] ^= 0x20; // a byte of the stored data, so that its CRC no longer holds
    tree.Write(L"crc.zip", crc);
    std::wstring locked = tree.Write(L"locked.txt", "needle\n");
    // Share mode 0 keeps everyone else from opening the file while this handle is open, so it is
    // closed only after the search has run.
    HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);

    SearchOptions o;
    o.locations = tree.Root();
    o.text = L"needle";
    CFileSearch search;
    std::wstring error;
    ASSERT_TRUE(search.Prepare(o, error));
    std::set<std::wstring> found;
    // A file on disk has an empty entry and is noted by its full path, so a hit in locked.txt
    // would show up here as well.
    search.Run([&](const FoundItem& item) { found.insert(item.entry.empty() ? item.path : item.entry); });
    CloseHandle(hold);
    EXPECT_EQ((std::set<std::wstring>{L"fine.txt", L"small.txt"}), found);
    std::vector<std::wstring> errors = search.Errors();
    struct Case {
        std::wstring what;
        std::wstring why;
        size_t count;
    };
    const std::wstring root = tree.Root() + L"\\";
    // Each case gives the start of a message, a part of its reason and how many messages start so.
    // The start "bomb0" covers bomb01.txt to bomb05.txt, hence 5. For the locked file only the
    // separator before a reason is asked for, not its words.
    const Case cases[] = {
        {L"Cannot open the archive " + root + L"damaged.zip", L"damaged or not a zip archive", 1},
        {L"Cannot read " + root + L"overlap.zip|bomb0", L"overlaps another entry", 5},
        {L"Cannot read " + root + L"bomb.zip|big.txt", L"expands to more than it may", 1},
        {L"Cannot read " + root + L"crc.zip|bad.txt", L"the entry is damaged", 1},
        {L"Cannot read " + root + L"locked.txt", L": ", 1},
    };
    size_t total = 0;
    for (const Case& c : cases) {
        size_t n = 0;
        for (const std::wstring& e : errors)
            if (e.compare(0, c.what.size(), c.what) == 0) {
                ++n;
                EXPECT_NE(std::wstring::npos, e.find(c.why)) << e;
            }
        EXPECT_EQ(c.count, n) << c.what;
        total += c.count;
    }
    // 1 + 5 + 1 + 1 + 1 = 9. The cases count only the messages they know, so this equality is what
    // catches an unexpected extra one. The counter must agree with the list.
    EXPECT_EQ(total, errors.size());
    EXPECT_EQ(total, search.Counts().errors.load());
}
