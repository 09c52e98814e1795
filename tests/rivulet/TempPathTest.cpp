#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "RivuletTestUtil.h"

using namespace RivuletTest;

namespace {

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// The run's TMP points to its own folder (see the test main), so the product's folder is made there.
TEST(TempPathTest, MadeOnFirstUseUnderTheUserTemporaryFolder)
{
    const std::wstring expected = RunFolder() + L"\\Vantrel";
    std::vector<std::thread> threads;
    std::vector<std::wstring> paths(8);
    std::vector<HRESULT> results(8, E_FAIL);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { results[i] = RIVULET::GetVTLTempPath(paths[i]); });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(S_OK, results[i]);
        EXPECT_EQ(expected, paths[i]);
    }
    EXPECT_TRUE(IsFolder(expected));

    // A file left in it stays: a later request does not make the folder anew.
    WriteFile(expected + L"\\kept.tmp", "kept");
    std::wstring again;
    EXPECT_EQ(S_OK, RIVULET::GetVTLTempPath(again));
    EXPECT_EQ(expected, again);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((expected + L"\\kept.tmp").c_str()));
}

TEST(TempPathTest, AFolderRemovedMeanwhileIsMadeAgain)
{
    std::wstring path;
    ASSERT_EQ(S_OK, RIVULET::GetVTLTempPath(path));
    RemoveTree(path);
    ASSERT_FALSE(IsFolder(path));
    std::wstring again;
    EXPECT_EQ(S_OK, RIVULET::GetVTLTempPath(again));
    EXPECT_EQ(path, again);
    EXPECT_TRUE(IsFolder(again));
}
