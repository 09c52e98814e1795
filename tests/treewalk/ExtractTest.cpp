// Archive entries extracted on demand: read, removed with their last holder, never outside the folder.
#include <gtest/gtest.h>
#include "TempExtract.h"
#include "TestTree.h"
#include "ZipArchive.h"

using namespace TREEWALK;

namespace {
// The prefix switches off path normalisation and the usual length limit, so the exact name is
// looked up; it needs a full path with backslashes.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
// The entry of that name (the first of it), extracted by its place as the search's items do.
std::shared_ptr<CExtractedFile> Extract(const std::wstring& zipPath, const std::wstring& name)
{
    CZipArchive zip;
    if (!zip.Open(zipPath))
        return nullptr;
    for (const ZipEntry& e : zip.Entries())
        if (e.name == name)
            return ExtractArchiveEntry(zipPath, name, e.place);
    return nullptr;
}

// Builds a fresh folder tree for each test, with one archive and a folder that stands in for the
// product's temporary folder.
class ExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.reset(new TESTTREE::CTempTree(L"treewalk"));
        m_temp = m_tree->Folder(L"product-temp");
        // Redirects extraction into the test's own tree, where IsInsideFolder can check the
        // results.
        SetTempFolderForTests(m_temp);
        // The order matters, as tests use index 1 for the nested entry. Names are written with
        // forward slashes and read back with backslashes. The last three would lead out of the
        // folder if they were used as paths.
        m_zip = m_tree->Write(L"in\\bundle.zip",
                              TESTTREE::MakeZip({{"readme.txt", "top entry\n"},
                                                 {"docs/deep/notes.md", "nested entry\n"},
                                                 {"../../escape.txt", "hostile\n"},
                                                 {"C:/windows/abs.txt", "absolute\n"},
                                                 {"..", "dots\n"}}));
    }
    void TearDown() override
    {
        SetTempFolderForTests(L"");
        m_tree.reset();
    }
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    std::wstring m_temp, m_zip;
};
} // namespace

TEST_F(ExtractTest, ListsEntriesWithNestedFolders)
{
    CZipArchive zip;
    ASSERT_TRUE(zip.Open(m_zip));
    ASSERT_EQ(5u, zip.Entries().size());
    EXPECT_EQ(L"docs\\deep\\notes.md", zip.Entries()[1].name);
    // "nested entry" and its line end make 13 bytes.
    EXPECT_EQ(13u, zip.Entries()[1].size);
    EXPECT_EQ(1, zip.FindPlace(zip.Entries()[1].place));
    // One past a real place belongs to no entry, so the lookup gives -1.
    EXPECT_EQ(-1, zip.FindPlace(zip.Entries()[1].place + 1));
    std::vector<uint8_t> data;
    ASSERT_TRUE(zip.Read(1, data));
    EXPECT_EQ("nested entry\n", std::string(data.begin(), data.end()));
    // The entry has 13 bytes and the limit is 4, so the read is refused.
    EXPECT_FALSE(zip.Read(1, data, 4)) << "larger than the limit";
    EXPECT_FALSE(CZipArchive().Open(m_tree->Write(L"in\\broken.zip", "PK not really")));
}

TEST_F(ExtractTest, ExtractedEntryIsReadThenRemovedWithItsLastHolder)
{
    std::shared_ptr<CExtractedFile> first = Extract(m_zip, L"docs\\deep\\notes.md");
    ASSERT_TRUE(first);
    // Copied, because the path is still needed after both holders are gone.
    std::wstring path = first->Path();
    EXPECT_TRUE(IsInsideFolder(path, m_temp));
    EXPECT_EQ(L"notes.md", path.substr(path.find_last_of(L'\\') + 1));
    EXPECT_EQ("nested entry\n", TESTTREE::ReadStart(path));
    // Both pointers share one extracted file; releasing the first must leave it on disk, releasing
    // the second removes it.
    std::shared_ptr<CExtractedFile> second = first;
    first.reset();
    EXPECT_TRUE(Exists(path)) << "still held";
    second.reset();
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path.substr(0, path.find_last_of(L'\\')))) << "its folder goes too";
    EXPECT_FALSE(Extract(m_zip, L"missing.txt"));
    CZipArchive zip;
    ASSERT_TRUE(zip.Open(m_zip));
    // Name and place must agree: the place of entry 1 is given with the name of entry 0, and
    // nothing is extracted.
    EXPECT_FALSE(ExtractArchiveEntry(m_zip, L"readme.txt", zip.Entries()[1].place)) << "the place names another entry";
}

TEST_F(ExtractTest, HostileEntryNamesStayInsideTheTemporaryFolder)
{
    struct Case { const wchar_t* entry; const wchar_t* file; };
    // Only the last part of an entry's name becomes the file name; ".." leaves nothing usable and
    // turns into "_".
    const Case cases[] = {{L"..\\..\\escape.txt", L"escape.txt"}, {L"C:\\windows\\abs.txt", L"abs.txt"}, {L"..", L"_"}};
    for (const Case& c : cases) {
        std::shared_ptr<CExtractedFile> f = Extract(m_zip, c.entry);
        ASSERT_TRUE(f) << c.entry;
        EXPECT_TRUE(IsInsideFolder(f->Path(), m_temp)) << f->Path();
        EXPECT_EQ(c.file, f->Path().substr(f->Path().find_last_of(L'\\') + 1));
    }
    // Here the first name would land if it were followed two levels up from a folder directly
    // under product-temp.
    EXPECT_FALSE(Exists(m_tree->Root() + L"\\escape.txt"));
    EXPECT_FALSE(Exists(L"C:\\windows\\abs.txt"));
    struct Name { const wchar_t* in; const wchar_t* out; };
    // Cuts at the last slash, backslash or colon, replaces characters Windows forbids with "_",
    // and drops trailing dots and blanks. "dir\" has nothing after its backslash, so it becomes
    // "_" like the empty name.
    const Name names[] = {{L"a/b/c.txt", L"c.txt"}, {L"x:y", L"y"}, {L"bad|name?.txt", L"bad_name_.txt"},
                          {L"trailing. ", L"trailing"}, {L"", L"_"}, {L"dir\\", L"_"}};
    for (const Name& n : names)
        EXPECT_EQ(n.out, SafeEntryFileName(n.in)) << n.in;
}

TEST_F(ExtractTest, DeleteTempFileTouchesOnlyTheTemporaryFolder)
{
    std::wstring outside = m_tree->Write(L"keep.txt", "keep");
    EXPECT_FALSE(DeleteTemporaryFile(outside));
    // This path begins with the temporary folder's name yet leads out of it, so comparing prefixes
    // alone would not be enough.
    EXPECT_FALSE(DeleteTemporaryFile(m_temp + L"\\..\\keep.txt"));
    EXPECT_TRUE(Exists(outside));
    std::wstring inside = m_tree->Write(L"product-temp\\Vnt_0001.tmp", "temp");
    // Windows refuses to delete a read-only file, so the attribute has to be cleared on the way
    // for the deletion to succeed.
    SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteTemporaryFile(inside));
    EXPECT_FALSE(Exists(inside));
    EXPECT_TRUE(Exists(m_temp)) << "the temporary folder itself stays";
}
