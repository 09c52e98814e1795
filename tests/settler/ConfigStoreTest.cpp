// The configuration store: typed values survive a round trip through the file, a damaged file is moved
// aside and the defaults are used, and a failed write loses nothing.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include "ConfigStore.h"
#include "Settler.h"
#include "SettlerTestUtil.h"
#include "TextUtil.h"

using INTERNAL_IFC::IConfigDataMgr;
using namespace SettlerTest;

namespace {
boost::shared_ptr<IConfigDataMgr> Open(const std::wstring& path)
{
    boost::shared_ptr<IConfigDataMgr> config;
    EXPECT_EQ(S_OK, SETTLER::CreateConfigDataMgr(path, config));
    return config;
}

// The log is shared by the tests that use this profile, so callers search for a text with their
// own file path in it.
bool LogContains(const std::wstring& piece)
{
    for (const std::wstring& line : ReadLines(ProfileFolder() + L"\\Logs\\Vantrel.log"))
        if (line.find(piece) != std::wstring::npos)
            return true;
    return false;
}
} // namespace

TEST(ConfigStore, EveryTypeSurvivesARoundTripThroughTheFile)
{
    std::wstring path = MakeTempFolder(L"cfg") + L"\\round.cfg";
    // Has the characters the file format itself uses (equals sign, brackets, backslash, line ends)
    // as well as a tab and non-ASCII letters, so escaping and encoding are both exercised.
    const std::wstring awkward = L"a=b [c] \\d\r\nline two\t\x00e9\x4e2d";
    CT_BYTELIST font(92);
    // The cast wraps at 256, so index 36 gives 252 and index 37 gives 3; the list holds high and
    // low byte values.
    for (size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<unsigned char>(i * 7);
    {
        // This manager goes out of scope before the file is opened again, so the values checked
        // below come from disk and not from its memory.
        boost::shared_ptr<IConfigDataMgr> config = Open(path);
        config->SetBool(L"Options", L"CVTruncate", true);
        config->SetInt(L"UserInterface", L"ThumbnailSize", -42);
        // A key with an equals sign and brackets must not be taken for the end of the key or for a
        // section line.
        config->SetString(L"Report Settings", L"key=with]odd[chars", awkward);
        config->SetString(L"Messages", L"msg12", L"");
        config->SetBinary(L"ViewerSettings", L"ContentsFont", boost::make_shared<CT_BYTELIST>(font));
        config->SetBinary(L"ViewerSettings", L"Empty", boost::make_shared<CT_BYTELIST>());
    }
    boost::shared_ptr<IConfigDataMgr> reread = Open(path);
    EXPECT_TRUE(reread->GetBool(L"Options", L"CVTruncate", false));
    EXPECT_EQ(-42, reread->GetInt(L"UserInterface", L"ThumbnailSize", 0));
    // A value stored as an int can be read as a 64-bit number too, with its sign kept.
    EXPECT_EQ(-42, reread->GetInt64(L"UserInterface", L"ThumbnailSize", 0));
    EXPECT_EQ(awkward, reread->GetString(L"Report Settings", L"key=with]odd[chars", L"default"));
    EXPECT_EQ(L"", reread->GetString(L"Messages", L"msg12", L"default"));
    boost::shared_ptr<CT_BYTELIST> bytes = reread->GetBinary(L"ViewerSettings", L"ContentsFont");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(font, *bytes);
    // An empty list is a stored value and comes back as a non-null pointer, whereas a missing one
    // gives null.
    ASSERT_TRUE(reread->GetBinary(L"ViewerSettings", L"Empty"));
    EXPECT_TRUE(reread->GetBinary(L"ViewerSettings", L"Empty")->empty());
    // The temporary file used for writing must be gone once the store has saved.
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST(ConfigStore, AbsentOrMistypedValuesGiveTheDefault)
{
    boost::shared_ptr<IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    EXPECT_FALSE(config->GetBool(L"S", L"missing", false));
    EXPECT_EQ(7, config->GetInt(L"S", L"missing", 7));
    EXPECT_EQ(L"dflt", config->GetString(L"S", L"missing", L"dflt"));
    EXPECT_FALSE(config->GetBinary(L"S", L"missing"));
    config->SetString(L"S", L"text", L"12");
    // Text is not converted, even when it looks like a number: the stored "12" gives the default
    // 5. The other way round, the number 12 read as a string gives its default as well.
    EXPECT_EQ(5, config->GetInt(L"S", L"text", 5));
    config->SetInt(L"S", L"number", 12);
    EXPECT_EQ(L"d", config->GetString(L"S", L"number", L"d"));
    EXPECT_FALSE(config->GetBinary(L"S", L"number"));
    // The exception to the rule on types: a non-zero int reads as true, although the default
    // passed is false.
    EXPECT_TRUE(config->GetBool(L"S", L"number", false));
    // Keys are told apart by section.
    EXPECT_EQ(9, config->GetInt(L"T", L"number", 9));
    // Removing a binary value.
    config->SetBinary(L"S", L"bin", boost::make_shared<CT_BYTELIST>(3, 1));
    // Setting a null pointer removes the value; it does not store an empty list.
    config->SetBinary(L"S", L"bin", boost::shared_ptr<CT_BYTELIST>());
    EXPECT_FALSE(config->GetBinary(L"S", L"bin"));
}

// The store must copy on the way in and on the way out. The test alters both the list it passed in
// and one it got back, and still expects four nines.
TEST(ConfigStore, ChangingAReturnedByteListDoesNotChangeTheStore)
{
    boost::shared_ptr<IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    boost::shared_ptr<CT_BYTELIST> value = boost::make_shared<CT_BYTELIST>(4, 9);
    config->SetBinary(L"S", L"b", value);
    (*value)[0] = 1;
    config->GetBinary(L"S", L"b")->push_back(5);
    EXPECT_EQ(CT_BYTELIST(4, 9), *config->GetBinary(L"S", L"b"));
}

TEST(ConfigStore, ABlankStoreWritesNoFile)
{
    std::wstring before = ProfileFolder() + L"\\Vantrel.cfg";
    boost::shared_ptr<IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    config->SetInt(L"S", L"k", 1);
    EXPECT_EQ(1, config->GetInt(L"S", L"k", 0));
    // Changes to a blank store stay in memory: the value can be read back, but the profile's
    // configuration file must not appear.
    EXPECT_FALSE(FileExists(before));
}

// A file content that the parser must refuse as a whole, with the name shown in the test's title.
struct DamagedFile {
    const char* name;
    std::string bytes;
};

class ConfigStoreDamaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(ConfigStoreDamaged, IsMovedAsideAndTheDefaultsAreUsed)
{
    std::wstring path = MakeTempFolder(L"bad") + L"\\damaged.cfg";
    WriteBytes(path, GetParam().bytes);
    boost::shared_ptr<IConfigDataMgr> config = Open(path);
    ASSERT_TRUE(config);
    // Several of these files contain a readable Size=i:5. The answer must still be the default 3,
    // because values from a damaged file are not used in part.
    EXPECT_EQ(3, config->GetInt(L"Options", L"Size", 3));
    // The file is moved aside by opening alone, before any change, and the .bad copy keeps its
    // exact bytes for the user to recover.
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(GetParam().bytes, ReadBytes(path + L".bad"));
    EXPECT_TRUE(LogContains(L"Configuration file " + path + L" is damaged"));
    // The store goes on working and writes a good file again.
    config->SetInt(L"Options", L"Size", 8);
    // Opened anew, so the 8 must have been written to a fresh file at the old path.
    EXPECT_EQ(8, Open(path)->GetInt(L"Options", L"Size", 0));
}

// Each entry breaks one rule of the format. CutShort lacks the end line, WrongCount claims 2
// values where there is 1, OddHex has three hex digits where bytes need pairs, and BadNumber has a
// letter after the digits. The explicit length of 12 for Garbage covers 4 raw bytes and 8
// characters of text.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigStoreDamaged,
    testing::Values(DamagedFile{"Garbage", std::string("\x01\x02\xff\xfe garbage", 12)},
                    DamagedFile{"NoHeader", "[Options]\nSize=i:5\nend 1\n"},
                    DamagedFile{"CutShort", "VantrelConfig 1\n[Options]\nSize=i:5\n"},
                    DamagedFile{"WrongCount", "VantrelConfig 1\n[Options]\nSize=i:5\nend 2\n"},
                    DamagedFile{"BadNumber", "VantrelConfig 1\n[Options]\nSize=i:5x\nend 1\n"},
                    DamagedFile{"BadType", "VantrelConfig 1\n[Options]\nSize=q:5\nend 1\n"},
                    DamagedFile{"OddHex", "VantrelConfig 1\n[Options]\nFont=x:abc\nend 1\n"},
                    DamagedFile{"BadEscape", "VantrelConfig 1\n[Options]\nName=s:\\zz\nend 1\n"},
                    DamagedFile{"ValueOutsideSection", "VantrelConfig 1\nSize=i:5\nend 1\n"},
                    DamagedFile{"Empty", ""}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// A missing file is a normal first start, not damage: no .bad file may be made, and the log must
// not mention the path.
TEST(ConfigStore, AMissingFileStartsEmptyWithoutComplaint)
{
    std::wstring path = MakeTempFolder(L"none") + L"\\absent.cfg";
    boost::shared_ptr<IConfigDataMgr> config = Open(path);
    EXPECT_EQ(4, config->GetInt(L"A", L"b", 4));
    EXPECT_FALSE(FileExists(path + L".bad"));
    EXPECT_FALSE(LogContains(path));
}

TEST(ConfigStore, AFailedWriteKeepsTheOldFileAndLosesNoValue)
{
    std::wstring path = MakeTempFolder(L"full") + L"\\store.cfg";
    boost::shared_ptr<IConfigDataMgr> config = Open(path);
    config->SetInt(L"S", L"first", 1);
    // Taken after one good write, so it is the file that the failed write must leave byte for byte
    // as it was.
    std::string good = ReadBytes(path);
    SETTLER_IMPL::FileFaults faults;
    // The fault is bound to this path and makes the next write end as if the disk were full.
    faults.path = path;
    faults.writeError = ERROR_DISK_FULL;
    SETTLER_IMPL::SetFileFaults(faults);
    config->SetInt(L"S", L"second", 2);
    // LastWriteError is asked of the concrete class, so the interface pointer is cast down, and
    // the test stops if the store is of another type.
    auto* store = dynamic_cast<SETTLER_IMPL::CConfigStore*>(config.get());
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), store->LastWriteError());
    EXPECT_EQ(good, ReadBytes(path));
    // The value that could not be saved must still be readable from the store.
    EXPECT_EQ(2, config->GetInt(L"S", L"second", 0));
    EXPECT_TRUE(LogContains(L"Configuration file " + path + L" could not be written"));
    // Once writing works again, the next change carries every value to the file.
    SETTLER_IMPL::SetFileFaults(SETTLER_IMPL::FileFaults());
    // Only third changes, but the file must then hold second as well, which failed to save before.
    // A new manager reads all three back, so they come from disk.
    config->SetInt(L"S", L"third", 3);
    EXPECT_EQ(0u, store->LastWriteError());
    boost::shared_ptr<IConfigDataMgr> reread = Open(path);
    EXPECT_EQ(1, reread->GetInt(L"S", L"first", 0));
    EXPECT_EQ(2, reread->GetInt(L"S", L"second", 0));
    EXPECT_EQ(3, reread->GetInt(L"S", L"third", 0));
}

TEST(ConfigStore, TheDefaultFileLivesInTheProfileFolder)
{
    {
        boost::shared_ptr<IConfigDataMgr> config = Open(L"");
        // The value is read back through a second manager after this one has gone, so both must
        // have used the same file in the profile folder.
        config->SetString(L"Window Settings", L"Placement", L"1,2,3,4");
    }
    EXPECT_TRUE(FileExists(ProfileFolder() + L"\\Vantrel.cfg"));
    EXPECT_EQ(L"1,2,3,4", Open(L"")->GetString(L"Window Settings", L"Placement", L""));
}
