// The special folders of this machine: each one listed exists and has one path, its text is that path, and
// an unknown id gives nothing to add.
#include <gtest/gtest.h>
#include "Linecraft.h"

TEST(SpecialFolderMgr, ListsExistingFoldersWithTheirTexts)
{
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> manager;
    ASSERT_EQ(S_OK, LINECRAFT::CreateSpecialFolderMgr(&manager));
    std::vector<boost::shared_ptr<INTERNAL_IFC::ISpecialFolderEntry>> folders;
    ASSERT_EQ(S_OK, manager->GetFolders(&folders));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(folders.empty());
    bool temporary = false;
    for (const auto& entry : folders) {
        std::vector<std::wstring> paths;
        ASSERT_EQ(S_OK, entry->GetPaths(&paths));
        // paths[0] is read below, so any other count has to end the test here.
        ASSERT_EQ(1u, paths.size()) << entry->GetName();
        DWORD attributes = GetFileAttributesW(paths[0].c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so a missing path
        // must be ruled out before that bit is tested.
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << paths[0];
        EXPECT_NE(L'\\', paths[0].back()) << paths[0];
        EXPECT_FALSE(entry->GetName().empty());
        EXPECT_EQ(paths[0], manager->GetFolderText(entry->GetId()));
        temporary = temporary || entry->GetName() == L"Temporary files";
    }
    EXPECT_TRUE(temporary);
    // Ids that belong to no folder give an empty text and not an error.
    EXPECT_EQ(L"", manager->GetFolderText(0));
    EXPECT_EQ(L"", manager->GetFolderText(999));
}

TEST(SpecialFolderMgr, EntryLineIsTheFolderTrimmed)
{
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> manager;
    ASSERT_EQ(S_OK, LINECRAFT::CreateSpecialFolderMgr(&manager));
    // Both the outer blanks and the closing backslash go, although a blank follows the backslash.
    EXPECT_EQ(L"C:\\Users\\me", manager->GetEntryLine(L"  C:\\Users\\me\\ "));
    // A drive root keeps its backslash, because "C:" alone means the current directory on that
    // drive.
    EXPECT_EQ(L"C:\\", manager->GetEntryLine(L"C:\\"));
    EXPECT_EQ(L"", manager->GetEntryLine(L"   "));
    EXPECT_EQ(E_POINTER, LINECRAFT::CreateSpecialFolderMgr(nullptr));
}
