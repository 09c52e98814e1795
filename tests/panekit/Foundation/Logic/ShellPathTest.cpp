// Path texts of the shell helpers: long-path prefixes, roots, existence, joins, the shell's path lists,
// attribute reads and global memory copies; on real files in a folder made by the test.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "DialogTestUtil.h"
#include "TempTreeUtil.h"
#include "shellfunc.h"

namespace {

using CTempTree = TempTree::CTree;

// One input text with the text expected for it. The prefix table and the root table share this
// shape, and each failure prints the input path, so rows need no names.
struct PathCase
{
    const wchar_t* path;
    const wchar_t* expected;
};

TEST(ShellPath, StripLongPathPrefix)
{
    // The prefix counts only at the very start of the text. The UNC form shrinks to the two
    // backslashes of a share, the drive form to the bare drive path. The fourth and fifth rows
    // carry the same characters further in and must come back untouched, as must a plain share and
    // an empty text.
    const PathCase cases[] = {
        {L"\\\\?\\UNC\\srv\\share", L"\\\\srv\\share"},
        {L"\\\\?\\UNC\\srv\\share\\a", L"\\\\srv\\share\\a"},
        {L"\\\\?\\D:\\x", L"D:\\x"},
        {L"\\\\?\\C:\\", L"C:\\"},
        {L"C:\\a\\\\?\\b", L"C:\\a\\\\?\\b"},
        {L"x\\\\?\\C:\\a", L"x\\\\?\\C:\\a"},
        {L"\\\\srv\\share", L"\\\\srv\\share"},
        {L"", L""},
    };
    for (const PathCase& c : cases)
        EXPECT_STREQ(c.expected, StripLongPathPrefix(c.path)) << c.path;
}

TEST(ShellPath, GetPathRoot)
{
    // Each root that is not empty ends in a backslash, even where the input has none: "C:" gives
    // "C:\" and "\\srv\share" gives "\\srv\share\". A long-path prefix stays part of the root, a
    // share's root takes in both server and share, and a relative path yields its first part.
    const PathCase cases[] = {
        {L"C:\\a\\b", L"C:\\"},
        {L"C:", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"\\\\srv\\share\\a", L"\\\\srv\\share\\"},
        {L"\\\\srv\\share", L"\\\\srv\\share\\"},
        {L"\\\\srv", L"\\\\srv\\"},
        {L"\\\\?\\C:\\a", L"\\\\?\\C:\\"},
        {L"\\\\?\\UNC\\srv\\share\\a", L"\\\\?\\UNC\\srv\\share\\"},
        {L"relative\\name", L"relative\\"},
        {L"", L""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(std::wstring(c.expected), GetPathRoot(c.path)) << c.path;
}

TEST(ShellPath, AppendPathPart)
{
    // Blanks and tabs around the base are trimmed before joining, and a separator is added only
    // when the base is not empty and does not already end in one. A base of blanks therefore gives
    // just "x", while an empty part still leaves "C:\dir\" with its separator.
    struct Case
    {
        const wchar_t* base;
        const wchar_t* part;
        const wchar_t* expected;
    } cases[] = {
        {L"  C:\\dir \t", L"x.dll", L"C:\\dir\\x.dll"},
        {L"C:\\dir\\", L"x", L"C:\\dir\\x"},
        {L"", L"x", L"x"},
        {L"   ", L"x", L"x"},
        {L"C:\\dir", L"", L"C:\\dir\\"},
    };
    for (const Case& c : cases)
    {
        // The call edits its first argument in place and also returns the joined text, so every
        // row needs its own copy, and both results are compared.
        std::wstring base = c.base;
        EXPECT_EQ(std::wstring(c.expected), AppendPathPart(base, c.part)) << c.base;
        EXPECT_EQ(std::wstring(c.expected), base);
    }
}

TEST(ShellPath, MakeDoubleNulList)
{
    // Old content must be dropped: the five 0xCC bytes have to shrink to one wide null character,
    // two bytes, which is the whole output for an empty list.
    std::vector<BYTE> out(5, 0xCC);
    MakeDoubleNulList({}, out);
    EXPECT_EQ(std::vector<BYTE>(2, 0), out);

    MakeDoubleNulList({L"a", L"bc"}, out);
    // "a" and its null take 2 characters, "bc" and its null 3, and the closing null 1: 6
    // characters of 2 bytes make 12.
    ASSERT_EQ(12u, out.size());
    const wchar_t expected[] = {L'a', 0, L'b', L'c', 0, 0};
    EXPECT_EQ(0, memcmp(expected, out.data(), sizeof(expected)));

    // 300 characters is more than MAX_PATH, so a fixed path buffer would not hold it. The size is
    // counted in bytes: 301 characters with the null make 602, and the closing null adds 2.
    CString longPath(L'x', 300);
    MakeDoubleNulList({longPath}, out);
    EXPECT_EQ(2u * 301 + 2, out.size());
    EXPECT_EQ(0, reinterpret_cast<const wchar_t*>(out.data())[300]);
}

TEST(ShellPath, PathExistsIgnoresTrailingSeparatorsDownToTheRoot)
{
    CTempTree tree(L"shellpath");
    std::wstring folder = tree.Folder(L"dir");
    std::wstring file = tree.File(L"dir\\a.txt");
    // One or two trailing backslashes do not change the answer for a folder, or even for a file.
    // The root "C:\" has to be found as well, although its backslash belongs to the path.
    struct Case
    {
        std::wstring path;
        bool exists;
    } cases[] = {
        {folder, true},
        {folder + L"\\", true},
        {folder + L"\\\\", true},
        {file, true},
        {file + L"\\\\", true},
        {folder + L"\\missing", false},
        {L"C:\\", true},
        {L"\\\\?\\" + file, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exists, PathExists(c.path.c_str())) << c.path;
    EXPECT_FALSE(PathExists(nullptr));
}

TEST(ShellPath, PathsOfMoreThan260Characters)
{
    CTempTree tree(L"shellpath");
    std::wstring relative;
    std::wstring deep = tree.root;
    // Folders are made one level at a time, each name 40 equal letters, until the full path has at
    // least 300 characters. Every single name stays far below the file system's limit for one
    // name; only the sum is long.
    for (int i = 0; deep.size() < 300; ++i)
    {
        relative += (i ? L"\\" : L"") + std::wstring(40, L'a' + i);
        deep = tree.Folder(relative);
    }
    // With the prefix, Windows accepts a path beyond MAX_PATH, so the checks below use this form,
    // with and without a trailing backslash.
    std::wstring longForm = L"\\\\?\\" + deep;
    EXPECT_TRUE(PathExists(longForm.c_str()));
    EXPECT_TRUE(PathExists((longForm + L"\\").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ReadPathAttributes((longForm + L"\\").c_str()));
    // Taking the root must keep the prefix and change nothing else, so the root of the long form
    // equals the prefix followed by the root of the plain form.
    EXPECT_EQ(GetPathRoot(longForm.c_str()), L"\\\\?\\" + GetPathRoot(deep.c_str()));
    EXPECT_EQ(CString(deep.c_str()), StripLongPathPrefix(longForm.c_str()));
}

TEST(ShellPath, ReadPathAttributes)
{
    CTempTree tree(L"shellpath");
    DialogTest::CLogCapture log;
    std::wstring folder = tree.Folder(L"sub");
    std::wstring file = tree.File(L"sub\\f.txt");
    // A trailing backslash is tolerated on a folder and on a file alike, and neither read may
    // leave an error in the log. That empty log is also what makes the count of one below belong
    // to the missing file.
    EXPECT_TRUE(ReadPathAttributes((folder + L"\\").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ReadPathAttributes((file + L"\\").c_str()));
    EXPECT_TRUE(log->Errors().empty());

    std::wstring missing = folder + L"\\none.txt";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ReadPathAttributes(missing.c_str()));
    ASSERT_EQ(1u, log->Errors().size());
    // The record carries the general E_FAIL. The path stands in the message text, which is
    // compared only up to "Err: ".
    EXPECT_EQ(E_FAIL, log->Errors()[0].m_hr);
    EXPECT_NE(std::wstring::npos, log->Lines().back().find(L"Unable to read attributes for: " + missing + L". Err: "));
}

TEST(ShellPath, CopyGlobalMemory)
{
    // A movable block is a handle and not an address, so each access locks it first and unlocks it
    // afterwards.
    HGLOBAL source = GlobalAlloc(GMEM_MOVEABLE, 16);
    memcpy(GlobalLock(source), "0123456789abcdef", 16);
    GlobalUnlock(source);

    // With no destination the function allocates a block of its own, which the caller has to free.
    HGLOBAL copy = CopyGlobalMemory(NULL, source);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0, memcmp(GlobalLock(copy), "0123456789abcdef", 16));
    GlobalUnlock(copy);

    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 15);
    // GlobalAlloc may round a request up, so 15 bytes can turn into a block that holds 16. The
    // refusal is checked only when the block really is too small; then null comes back and the
    // first byte is still zero.
    if (GlobalSize(small) < 16)
    {
        EXPECT_EQ(nullptr, CopyGlobalMemory(small, source));
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(small));
        EXPECT_EQ(0, bytes[0]);
        GlobalUnlock(small);
    }
    HGLOBAL large = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    // A destination with enough room is reused and the same handle returned. Source and large are
    // thus two blocks, and the loop at the end frees each of the four handles once.
    EXPECT_EQ(large, CopyGlobalMemory(large, source));
    EXPECT_EQ(0, memcmp(GlobalLock(large), "0123456789abcdef", 16));
    GlobalUnlock(large);
    for (HGLOBAL block : {source, copy, small, large})
        GlobalFree(block);
}

TEST(ShellPath, ShellItemForAPathWithoutPartsFails)
{
    DialogTest::CLogCapture log;
    // An empty text and texts made only of separators leave no part to look up.
    for (const wchar_t* path : {L"", L"\\\\\\", L"/"})
    {
        // The made-up pointer value shows that the output is not written on failure; it must never
        // be used or released.
        IShellItem* item = reinterpret_cast<IShellItem*>(1);
        EXPECT_EQ(static_cast<HRESULT>(0x80040612), GetShellItemForPath(path, &item)) << path;
        EXPECT_EQ(reinterpret_cast<IShellItem*>(1), item);
    }
}

TEST(ShellPath, InstallFilePathIsInTheApplicationFolder)
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    // Cutting at the last backslash leaves the folder of the running program without a trailing
    // separator, so the expected path adds one.
    folder.resize(folder.rfind(L'\\'));
    std::wstring path = L"unchanged";
    ASSERT_EQ(S_OK, GetInstallFilePath(L"x.dll", &path));
    EXPECT_EQ(0, _wcsicmp((folder + L"\\x.dll").c_str(), path.c_str())) << path;
}

} // namespace

namespace {

// The returned text is allocated by the shell and released here with CoTaskMemFree, which accepts
// null. An item without a file system path gives an empty string.
CString FileSystemPath(IShellItem* item)
{
    wchar_t* text = nullptr;
    CString path;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)))
        path = text;
    CoTaskMemFree(text);
    return path;
}

TEST(ShellPath, ShellItemsForPathsWalkTheNamespace)
{
    // The inner block makes the log capture and the folder tree go away before CoUninitialize
    // runs.
    CoInitialize(nullptr);
    {
        DialogTest::CLogCapture log;
        CTempTree tree(L"shellpath");
        tree.Folder(L"walk");
        std::wstring target = tree.root + L"\\walk";
        std::wstring forward = target;
        for (wchar_t& c : forward)
            if (c == L'\\')
                c = L'/';
        IShellItem* computer = nullptr;
        CString computerName;
        ASSERT_EQ(S_OK, SHGetKnownFolderItem(FOLDERID_ComputerFolder, static_cast<KNOWN_FOLDER_FLAG>(0x4000), nullptr,
                                             IID_IShellItem, reinterpret_cast<void**>(&computer)));
        ASSERT_EQ(S_OK, GetShellItemName(computer, computerName));
        computer->Release();
        // The computer folder's display name depends on the system, so it is asked for at run time
        // and put in front, as in "This PC\C:\...".
        const std::wstring led = std::wstring(computerName.GetString()) + L"\\" + target;
        // Four spellings must reach the same folder: backslashes, forward slashes, the computer's
        // name in front, and a trailing separator.
        for (const std::wstring& path : {target, forward, led, target + L"\\"}) {
            IShellItem* item = nullptr;
            // Under this machine's shell the items have no enumeration handler and a drive is named C:\ there.
            HRESULT hr = GetShellItemForPath(path.c_str(), &item);
            // Any success code is accepted, while a failure code is kept as it is so that the
            // message shows it.
            ASSERT_EQ(S_OK, SUCCEEDED(hr) ? S_OK : hr) << path.c_str();
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(0, FileSystemPath(item).CompareNoCase(target.c_str()));
            item->Release();
        }
        // A missing part fails with the child's code, logged by the search and by the walk.
        size_t before = log->Errors().size();
        EXPECT_EQ(static_cast<HRESULT>(0x80040607), GetShellItemForPath((target + L"\\missing").c_str(), nullptr));
        EXPECT_EQ(before + 2, log->Errors().size());
    }
    CoUninitialize();
}

} // namespace
