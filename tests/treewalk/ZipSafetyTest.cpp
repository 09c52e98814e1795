// Hostile archives: long names, repeated names, entries that share bytes, archives that expand without
// end, and entry names Windows takes for devices.
#include <gtest/gtest.h>
#include "TempExtract.h"
#include "TestTree.h"
#include "ZipArchive.h"
#include <memory>

using namespace TREEWALK;

namespace {
// Gives the text after the last backslash. Without a backslash find_last_of returns npos, and npos
// + 1 wraps to 0, so the whole string comes back.
std::wstring Name(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}
bool Exists(const std::wstring& path)
{
    // The prefix lifts the MAX_PATH limit and stops Windows from rewriting the name. It works with
    // full paths written with backslashes, so callers must pass those.
    return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives each test a fresh folder tree and points extraction at a folder inside it, so extracted
// files can be checked and go away with the tree.
class ZipSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.reset(new TESTTREE::CTempTree(L"zipsafety"));
        m_temp = m_tree->Folder(L"product-temp");
        SetTempFolderForTests(m_temp);
    }
    void TearDown() override
    {
        // The setting is changed before the tree is removed, so it does not go on naming a folder
        // that is gone.
        SetTempFolderForTests(L"");
        m_tree.reset();
    }
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    std::wstring m_temp;
};
} // namespace

TEST_F(ZipSafetyTest, NamesAreReadWithTheirStoredLength)
{
    // The first three lengths lie just below, at and just above 1024. The last comes near 65535,
    // the most a zip's 16-bit name length can hold.
    for (size_t length : {size_t(1023), size_t(1024), size_t(1025), size_t(4000), size_t(65000)}) {
        // The ending -x.txt has 6 characters, so 1023 gives 1017 times n plus 6. The ending lets
        // the test see that the extension outlives the shortening on disk.
        std::string name = std::string(length - 6, 'n') + "-x.txt";
        std::wstring zip = m_tree->Write(L"long" + std::to_wstring(length) + L".zip",
                                         TESTTREE::MakeZip({{name, "long-named bytes"}, {"after.txt", "next"}}));
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(zip)) << length;
        ASSERT_EQ(2u, archive.Entries().size()) << length;
        EXPECT_EQ(std::wstring(name.begin(), name.end()), archive.Entries()[0].name) << length;
        // The second entry's name is found right only if the first name was stepped over by its
        // full stored length.
        EXPECT_EQ(L"after.txt", archive.Entries()[1].name) << length;
        std::vector<uint8_t> data;
        ASSERT_TRUE(archive.Read(0, data)) << length;
        EXPECT_EQ("long-named bytes", std::string(data.begin(), data.end()));
        std::shared_ptr<CExtractedFile> f =
            ExtractArchiveEntry(zip, archive.Entries()[0].name, archive.Entries()[0].place);
        ASSERT_TRUE(f) << length;
        // The temp folder's path plus a name of up to 200 characters can pass MAX_PATH, hence the
        // prefix.
        EXPECT_EQ("long-named bytes", TESTTREE::ReadStart(L"\\\\?\\" + f->Path()));
        std::wstring onDisk = Name(f->Path());
        // A single file name on NTFS may have 255 characters, so the longer entry names cannot be
        // used as they are. The shortened name must still end in the extension.
        EXPECT_LE(onDisk.size(), 200u) << length;
        EXPECT_EQ(L".txt", onDisk.substr(onDisk.size() - 4)) << length;
    }
}

TEST_F(ZipSafetyTest, RepeatedNamesAreEachTheirOwnEntry)
{
    // Two names are equal and the third differs just in case, so a lookup by name could not tell
    // the entries apart. The different contents show which one was really extracted.
    std::wstring zip = m_tree->Write(
        L"dup.zip", TESTTREE::MakeZip({{"dup.txt", "first"}, {"DUP.txt", "second"}, {"dup.txt", "third"}}));
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(zip));
    const char* const expected[] = {"first", "second", "third"};
    for (size_t i = 0; i < 3; ++i) {
        const ZipEntry& e = archive.Entries()[i];
        // The place identifies an entry within its archive and leads back to the entry's index,
        // whatever its name.
        EXPECT_EQ(int(i), archive.FindPlace(e.place));
        std::shared_ptr<CExtractedFile> f = ExtractArchiveEntry(zip, e.name, e.place);
        ASSERT_TRUE(f) << i;
        EXPECT_EQ(expected[i], TESTTREE::ReadStart(f->Path())) << i;
    }
}

TEST_F(ZipSafetyTest, EntriesThatShareBytesAreRefusedWithoutInflating)
{
    // Twenty directory records over one deflate stream of 64 MB: a megabyte-sized archive of gigabytes.
    std::vector<TESTTREE::ZipItem> items(1);
    // The one real stream: 1 MB of the same letter, repeated 64 times and deflated to very little.
    items[0].name = "bomb01.txt";
    items[0].bytes = std::string(1 << 20, 'a');
    items[0].repeat = 64;
    items[0].deflate = true;
    // Nineteen more records, bomb02 to bomb20, point at the bytes of item 0. With the first that
    // makes twenty records, which would inflate to 20 x 64 MB = 1280 MB.
    for (int i = 2; i <= 20; ++i) {
        TESTTREE::ZipItem same;
        same.name = "bomb" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
        same.sameBytesAs = 0;
        items.push_back(same);
    }
    TESTTREE::ZipItem fine;
    fine.name = "fine.txt";
    fine.bytes = "fine";
    // Added last, so it has index 20 and the overlapping entries have 0 to 19.
    items.push_back(fine);
    std::wstring zip = m_tree->Write(L"overlap.zip", TESTTREE::MakeZipOf(items));
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(zip));
    ASSERT_EQ(21u, archive.Entries().size());
    // Taken before the first read, to show afterwards that the refusals cost nothing.
    const uint64_t budget = archive.BudgetLeft();
    std::vector<uint8_t> data;
    for (size_t i = 0; i < 20; ++i) {
        // Index 0 is refused as well, although it is the record the stream was written for:
        // sharing counts against both sides. Extraction to disk must refuse just as reading to
        // memory does.
        EXPECT_FALSE(archive.Read(i, data)) << i;
        EXPECT_EQ(ZipRefusal::Overlapping, archive.Refusal()) << i;
        EXPECT_FALSE(ExtractArchiveEntry(zip, archive.Entries()[i].name, archive.Entries()[i].place)) << i;
    }
    EXPECT_EQ(budget, archive.BudgetLeft()) << "nothing inflated";
    ASSERT_TRUE(archive.Read(20, data)) << "an entry of its own bytes is read";
    EXPECT_EQ("fine", std::string(data.begin(), data.end()));
}

TEST_F(ZipSafetyTest, OneArchiveInflatesNoMoreThanItsBudget)
{
    // Builds an entry of the given number of megabytes from one repeated 1 MB block, so the test
    // need not hold the whole text in one string.
    auto deflated = [](const std::string& name, uint64_t megabytes) {
        TESTTREE::ZipItem item;
        item.name = name;
        item.bytes = std::string(1 << 20, 'z');
        item.repeat = megabytes;
        item.deflate = true;
        return item;
    };
    // A few kilobytes that expand to 100 MB: more than its size times the ratio, and more than the floor.
    std::wstring bomb = m_tree->Write(L"bomb.zip", TESTTREE::MakeZipOf({deflated("big.txt", 100)}));
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(bomb));
    // The archive is so small that its size times the ratio stays below the floor, so the floor is
    // the budget.
    EXPECT_EQ(CZipArchive::kFloor, archive.BudgetLeft());
    std::vector<uint8_t> data;
    EXPECT_FALSE(archive.Read(0, data));
    EXPECT_EQ(ZipRefusal::OverBudget, archive.Refusal());
    // A refused read hands out no partial data.
    EXPECT_TRUE(data.empty());

    // Entries that each fit spend one budget: the one that would pass it is refused, the later small one
    // still read.
    std::wstring many = m_tree->Write(
        L"many.zip",
        TESTTREE::MakeZipOf({deflated("a.txt", 3), deflated("b.txt", 3), deflated("c.txt", 3), {"d.txt", "small"}}));
    // The same object is opened on a second archive, so the refusal and budget of the first must
    // not carry over.
    ASSERT_TRUE(archive.Open(many));
    // Set after Open, because opening gives the archive a budget of its own. With 7 MB, a.txt and
    // b.txt use 6. c.txt would bring the total to 9 and is refused, while the 5 bytes of d.txt
    // still fit.
    archive.SetBudget((7u << 20));
    struct Case {
        size_t index;
        bool read;
        ZipRefusal why;
    };
    const Case cases[] = {{0, true, ZipRefusal::None},
                          {1, true, ZipRefusal::None},
                          {2, false, ZipRefusal::OverBudget},
                          {3, true, ZipRefusal::None}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.read, archive.Read(c.index, data)) << c.index;
        EXPECT_EQ(c.why, archive.Refusal()) << c.index;
    }
    // What remains is 7 MB less 6 MB less 5 bytes, or 1048571 bytes. The refused c.txt is not
    // charged.
    EXPECT_EQ((7u << 20) - (6u << 20) - 5, archive.BudgetLeft());
}

TEST_F(ZipSafetyTest, DeviceNamesAreExtractedAsFiles)
{
    // Windows takes these names for devices in either case, and some also with an extension or
    // with a space before it.
    const char* const names[] = {"CON", "aux", "nul", "Prn.txt", "com1.log", "LPT9", "CON .txt", "conin$"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* n : names)
        entries.push_back({std::string("dir/") + n, std::string("bytes of ") + n});
    std::wstring zip = m_tree->Write(L"devices.zip", TESTTREE::MakeZip(entries));
    // Canaries in the current folder and beside the extraction: nothing but the extracted files changes.
    std::wstring current = m_tree->Folder(L"current");
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    // A device name or a relative path opened by mistake would act on the current folder, so that
    // folder is made one the test can check. It is set back below, since Windows does not remove a
    // folder that is a process's current one.
    SetCurrentDirectoryW(current.c_str());
    std::wstring canaryHere = m_tree->Write(L"current\\canary.txt", "here");
    std::wstring canaryTemp = m_tree->Write(L"product-temp\\canary.txt", "beside");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(zip));
    for (size_t i = 0; i < archive.Entries().size(); ++i) {
        const ZipEntry& e = archive.Entries()[i];
        std::shared_ptr<CExtractedFile> f = ExtractArchiveEntry(zip, e.name, e.place);
        ASSERT_TRUE(f) << names[i];
        // The underscore in front makes it an ordinary file name. It is the first character of the
        // name itself, as the entry's folder dir is not part of it.
        EXPECT_EQ(L'_', Name(f->Path())[0]) << names[i];
        EXPECT_EQ(std::string("bytes of ") + names[i], TESTTREE::ReadStart(f->Path())) << names[i];
        // The path is copied because the next line lets go of the object, and with it the
        // extracted file is deleted.
        std::wstring path = f->Path();
        f.reset();
        EXPECT_FALSE(Exists(path)) << names[i];
    }
    SetCurrentDirectoryW(before);
    EXPECT_EQ("here", TESTTREE::ReadStart(canaryHere));
    EXPECT_EQ("beside", TESTTREE::ReadStart(canaryTemp));
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // A device name counts up to its first dot, so nul.tar.gz is changed too, and a superscript
    // digit counts like a plain one. Names that merely begin like a device, such as console and
    // com10, stay as they are. Folders are dropped, and so is a trailing dot.
    const Case cases[] = {{L"CON", L"_CON"},
                          {L"nul.tar.gz", L"_nul.tar.gz"},
                          {L"COM\u00b9", L"_COM\u00b9"},
                          {L"console", L"console"},
                          {L"com10", L"com10"},
                          {L"lpt", L"lpt"},
                          {L"x\\aux", L"_aux"},
                          {L"NUL.", L"_NUL"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SafeEntryFileName(c.in)) << c.in;
}

TEST_F(ZipSafetyTest, TheArchiveIsFoundHoweverItsPathIsSpelled)
{
    // The two names differ just in case, so the place below decides that the second entry, with
    // the text two, is the one extracted.
    std::wstring zip = m_tree->Write(L"in\\spell.zip", TESTTREE::MakeZip({{"a.txt", "one"}, {"A.TXT", "two"}}));
    // A neighbour with the archive's own base name. It must still hold its text after the
    // extractions.
    std::wstring canary = m_tree->Write(L"in\\spell.txt", "canary");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(zip));
    const uint64_t place = archive.Entries()[1].place;
    std::wstring forward = zip;
    for (wchar_t& c : forward)
        if (c == L'\\')
            c = L'/';
    std::wstring upper = zip;
    // Changes the string in place. Windows compares file names without regard to case, so this
    // still names the same file.
    CharUpperBuffW(&upper[0], DWORD(upper.size()));
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    // The last two spellings are relative and need the tree's root as the current folder.
    SetCurrentDirectoryW(m_tree->Root().c_str());
    const std::wstring spellings[] = {zip,   L"\\\\?\\" + zip, forward,
                                      upper, L"in\\spell.zip", L".\\in\\..\\in\\spell.zip"};
    for (const std::wstring& s : spellings) {
        std::shared_ptr<CExtractedFile> f = ExtractArchiveEntry(s, L"A.TXT", place);
        ASSERT_TRUE(f) << s;
        EXPECT_EQ("two", TESTTREE::ReadStart(f->Path())) << s;
        // However the archive is spelled, the extracted file belongs in the temp folder and not
        // beside the archive.
        EXPECT_TRUE(IsInsideFolder(f->Path(), m_temp)) << s;
    }
    SetCurrentDirectoryW(before);
    EXPECT_EQ("canary", TESTTREE::ReadStart(canary));
    EXPECT_TRUE(Exists(zip));
}
