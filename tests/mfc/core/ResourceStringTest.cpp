// Strings from string tables: a module with a table is made at run time with UpdateResource.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One RT_STRING block: 16 counted strings, for ids (block - 1) * 16 ... + 15.
std::vector<WORD> StringBlock(const std::vector<std::pair<int, const wchar_t*>>& entries) {
    // The resource holds no offsets, so an empty slot must still be written as a zero length word;
    // leaving one out would shift every later id. Lengths count UTF-16 units, with no terminator
    // stored.
    std::vector<WORD> data;
    for (int slot = 0; slot < 16; ++slot) {
        const wchar_t* text = NULL;
        // Runs through all entries, so the last one wins if a slot is given twice; an entry
        // outside 0 to 15 never matches and is dropped.
        for (auto& e : entries) if (e.first == slot) text = e.second;
        size_t n = text ? wcslen(text) : 0;
        data.push_back((WORD)n);
        for (size_t i = 0; i < n; ++i) data.push_back((WORD)text[i]);
    }
    return data;
}

class ResourceStrings : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t self[MAX_PATH], dir[MAX_PATH];
        GetModuleFileNameW(NULL, self, MAX_PATH);
        GetTempPathW(MAX_PATH, dir);
        GetTempFileNameW(dir, L"str", 0, m_path);
        ASSERT_TRUE(CopyFileW(self, m_path, FALSE));
        // TRUE drops the resources the copied executable came with, leaving just the tables added
        // below.
        HANDLE h = BeginUpdateResourceW(m_path, TRUE);
        ASSERT_NE(nullptr, h);
        const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
        const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
        // Block 2 covers ids 16 to 31: slot 1 is id (2 - 1) * 16 + 1 = 17 and slot 15 is id 31.
        auto block2 = StringBlock({{1, L"Seventeen"}, {15, L"Thirty-one, the last of its block"}});
        auto block2de = StringBlock({{1, L"Siebzehn"}});
        // Slot 0 of block 40 is id 39 * 16 = 624, the first id of its block.
        auto block40 = StringBlock({{0, L"Six hundred twenty-four"}});
        ASSERT_TRUE(UpdateResourceW(h, RT_STRING, MAKEINTRESOURCEW(2), neutral, block2.data(),
                                    (DWORD)(block2.size() * 2)));
        ASSERT_TRUE(UpdateResourceW(h, RT_STRING, MAKEINTRESOURCEW(2), german, block2de.data(),
                                    (DWORD)(block2de.size() * 2)));
        ASSERT_TRUE(UpdateResourceW(h, RT_STRING, MAKEINTRESOURCEW(40), neutral, block40.data(),
                                    (DWORD)(block40.size() * 2)));
        // FALSE commits the queued updates to the file. This must come before the load, which maps
        // what is on disk.
        ASSERT_TRUE(EndUpdateResourceW(h, FALSE));
        // Mapped as data: resources can be read, but no code of the copied executable runs.
        m_module = LoadLibraryExW(m_path, NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_module);
    }
    void TearDown() override {
        // The order matters: Windows will not delete the file while it is still mapped. m_module
        // is NULL when SetUp stopped early, as TearDown runs even then.
        if (m_module) FreeLibrary(m_module);
        DeleteFileW(m_path);
    }
    wchar_t m_path[MAX_PATH] = L"";
    HMODULE m_module = NULL;
};

}  // namespace

TEST_F(ResourceStrings, LoadStringFindsEachIdOfABlock) {
    CString s;
    EXPECT_TRUE(s.LoadString(m_module, 17));
    EXPECT_STREQ(L"Seventeen", s.GetString());
    EXPECT_TRUE(s.LoadString(m_module, 31));
    EXPECT_STREQ(L"Thirty-one, the last of its block", s.GetString());
    // 624 / 16 + 1 = 40 and 624 % 16 = 0, so this reads the first slot of a block.
    EXPECT_TRUE(s.LoadString(m_module, 624));
    EXPECT_STREQ(L"Six hundred twenty-four", s.GetString());
    // The table stores UTF-16, so the narrow string has to convert what it loads.
    CStringA a;
    EXPECT_TRUE(a.LoadString(m_module, 17));
    EXPECT_STREQ("Seventeen", a.GetString());
}

TEST_F(ResourceStrings, MissingIdsFailAndLanguagesAreSeparate) {
    CString s(L"unchanged");
    EXPECT_FALSE(s.LoadString(m_module, 18));   // empty slot of a present block
    EXPECT_FALSE(s.LoadString(m_module, 100));  // no block at all
    // The German table fills just slot 1 of block 2, with the same id as the neutral text, so the
    // language argument alone decides which is returned.
    EXPECT_TRUE(s.LoadString(m_module, 17, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)));
    EXPECT_STREQ(L"Siebzehn", s.GetString());
    EXPECT_TRUE(s.LoadString(m_module, 17, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)));
    EXPECT_STREQ(L"Seventeen", s.GetString());
}

TEST_F(ResourceStrings, LoadByIdGoesThroughTheResourceChain) {
    // The resource handle outlives this test, while TearDown frees m_module, so the old handle
    // must be put back before the end.
    HINSTANCE saved = AfxGetResourceHandle();
    CString s;
    EXPECT_FALSE(s.LoadString(17));  // not in any module of the chain yet
    AfxSetResourceHandle(m_module);
    EXPECT_TRUE(s.LoadString(17));
    EXPECT_STREQ(L"Seventeen", s.GetString());
    // A pointer made by MAKEINTRESOURCE carries an id, not text; the constructor recognises this
    // and loads string 31.
    CString byResource(MAKEINTRESOURCE(31));
    EXPECT_STREQ(L"Thirty-one, the last of its block", byResource.GetString());
    CString fmt;
    // The overload taking an id loads the format itself from the string table; this one has no
    // placeholders, so the text comes out as stored.
    fmt.Format(624);
    EXPECT_STREQ(L"Six hundred twenty-four", fmt.GetString());
    AfxSetResourceHandle(saved);
    // The module is still loaded here, but with the old handle restored its ids can no longer be
    // reached without naming it.
    EXPECT_FALSE(s.LoadString(624));
}
