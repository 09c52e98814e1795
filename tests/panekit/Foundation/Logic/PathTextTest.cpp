// SplitPath and AppendToPath.
#include <gtest/gtest.h>

#include <afx.h>

#include "TextHelpers.h"

namespace {

// One path with the expected return value and the three expected parts. The title is the name up
// to its last dot, so "file.tar.gz" gives "file.tar".
struct SplitCase {
    const wchar_t* path;
    bool result;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* title;
};

TEST(SplitPath, TableOfPaths)
{
    // The folder loses its closing backslash except at a drive root: "C:\\file.txt" gives "C:\\",
    // but "C:\\dir\\noext" gives "C:\\dir". For "\\f.doc" the folder is empty.
    const SplitCase cases[] = {
        {L"C:\\file.txt", true, L"C:\\", L"file.txt", L"file"},
        {L"C:\\dir\\sub\\file.tar.gz", true, L"C:\\dir\\sub", L"file.tar.gz", L"file.tar"},
        // A trailing backslash is removed first, so the last folder is the file name.
        {L"C:\\dir\\sub\\", true, L"C:\\dir", L"sub", L"sub"},
        {L"C:\\dir\\\\\\", true, L"C:\\", L"dir", L"dir"},
        // A name that starts with its only "." is its own title.
        {L"C:\\dir\\.gitignore", true, L"C:\\dir", L".gitignore", L".gitignore"},
        {L"C:\\dir\\noext", true, L"C:\\dir", L"noext", L"noext"},
        {L"\\\\server\\share\\f.doc", true, L"\\\\server\\share", L"f.doc", L"f"},
        {L"\\f.doc", true, L"", L"f.doc", L"f"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(CStringA(c.path).GetString());
        // The outputs start with a text that no row expects. With empty strings, the empty folder
        // of "\\f.doc" could not be told from an output that was never written.
        CString folder = L"?", name = L"?", title = L"?";
        // Ends the test at a wrong return value, since the outputs then say nothing.
        ASSERT_EQ(SplitPath(c.path, &folder, &name, &title), c.result);
        EXPECT_STREQ(folder.GetString(), c.folder);
        EXPECT_STREQ(name.GetString(), c.name);
        EXPECT_STREQ(title.GetString(), c.title);
    }
}

TEST(SplitPath, NoBackslashLeavesOutputsUnchanged)
{
    // "C:\\" does contain a backslash, but it is a trailing one and is removed first. What is left
    // is "C:", which has nothing to split at.
    for (const wchar_t* path : {L"file.txt", L"", L"C:", L"C:\\"}) {
        CString folder = L"f", name = L"n", title = L"t";
        EXPECT_FALSE(SplitPath(path, &folder, &name, &title)) << CStringA(path).GetString();
        EXPECT_STREQ(folder.GetString(), L"f");
        EXPECT_STREQ(name.GetString(), L"n");
        EXPECT_STREQ(title.GetString(), L"t");
    }
}

// A null pointer skips that part without changing the others. With all three null, the return
// value still tells whether the path can be split.
TEST(SplitPath, EachOutputMayBeLeftOut)
{
    CString folder, title;
    EXPECT_TRUE(SplitPath(L"D:\\a\\b.c", &folder, nullptr, nullptr));
    EXPECT_STREQ(folder.GetString(), L"D:\\a");
    EXPECT_TRUE(SplitPath(L"D:\\a\\b.c", nullptr, nullptr, &title));
    EXPECT_STREQ(title.GetString(), L"b");
    EXPECT_TRUE(SplitPath(L"D:\\a\\b.c", nullptr, nullptr, nullptr));
}

TEST(AppendToPath, TableOfJoins)
{
    // Blanks around the folder are trimmed and the parts are joined by a single backslash. Only a
    // folder that is empty from the start returns the name untouched; in the other rows trailing
    // backslashes are cut from the result, so "C:\\" with an empty name becomes "C:" and no longer
    // names the root.
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\dir", L"file.txt", L"C:\\dir\\file.txt"},
        {L"C:\\dir\\", L"file.txt", L"C:\\dir\\file.txt"},
        {L"  C:\\dir  ", L"file.txt", L"C:\\dir\\file.txt"},
        {L"", L"name\\", L"name\\"},
        // A folder of blanks is trimmed away; the result loses its trailing backslash.
        {L"   ", L"name\\", L"name"},
        {L"C:\\dir", L"sub\\\\", L"C:\\dir\\sub"},
        {L"C:\\", L"", L"C:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.folder).GetString());
        EXPECT_STREQ(AppendToPath(c.folder, c.name).GetString(), c.expected);
    }
}

} // namespace
