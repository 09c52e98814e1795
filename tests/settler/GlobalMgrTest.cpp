// The global manager: one per process, the log manager under number 2, managers registered by number.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include "Settler.h"

namespace {
// An empty manager type is enough here, because the test tells its objects apart only by address.
struct OtherMgr : INTERNAL_IFC::IUnknownMgr {};
} // namespace

TEST(GlobalMgr, EveryCallGivesTheSameManagers)
{
    boost::shared_ptr<RES::ILanguageMgr> first, second;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> a = SETTLER::GetGlobalMgr(first);
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> b = SETTLER::GetGlobalMgr(second);
    ASSERT_TRUE(a);
    // Shared pointers compare by address, so this proves one shared object and not merely two
    // equal ones.
    EXPECT_EQ(a, b);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // The cast gives an empty pointer for a manager of another type, so this checks both that the
    // number is taken and what is stored under it.
    EXPECT_TRUE(boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(a->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG)));
}

TEST(GlobalMgr, RegistersReplacesAndRemovesManagersByNumber)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    // The global manager outlives each test, so number 41 has to be free at the start.
    EXPECT_FALSE(global->GetMgr(41));
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> one = boost::make_shared<OtherMgr>();
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> two = boost::make_shared<OtherMgr>();
    global->SetMgr(41, one);
    EXPECT_EQ(one, global->GetMgr(41));
    global->SetMgr(41, two);
    EXPECT_EQ(two, global->GetMgr(41));
    // Setting an empty pointer removes the entry, which also leaves the shared manager as the test
    // found it.
    global->SetMgr(41, boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>());
    EXPECT_FALSE(global->GetMgr(41));
}

TEST(Paths, TheAppPathIsTheProgramsFolderWithoutATrailingBackslash)
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring expected(module);
    // Cutting before the last backslash turns C:\App\test.exe into C:\App.
    expected = expected.substr(0, expected.find_last_of(L'\\'));
    std::wstring path;
    ASSERT_EQ(S_OK, SETTLER::GetAppPath(path));
    EXPECT_EQ(expected, path);
    std::wstring logs;
    ASSERT_EQ(S_OK, SETTLER::GetLogFolder(logs));
    // The folder must already exist when its path is returned, since attributes can only be read
    // from something that is there.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(logs.c_str()));
}
