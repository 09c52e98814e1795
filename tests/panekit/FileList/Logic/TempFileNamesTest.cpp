// Temporary file names and the names a dragged virtual item gets in the temporary folder: character
// sanitising, middle shortening, GUID digits, safe relative paths and the check that a join stays below.
#include <afxole.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <cwctype>
#include <string>
#include <boost/make_shared.hpp>
#include "CStringPrinter.h"
#include "ResultFixture.h"
#include "Rivulet.h"
#include "TempFileNames.h"
#include "resultitemwrapper.h"

namespace {

// One input and the text expected from it, shared by the table tests on sanitising and safe names.
struct TextCase {
    const wchar_t* text;
    const wchar_t* expected;
};

TEST(TempFileNames, SanitizeFileNameCharsReplacesEveryForbiddenCharacter)
{
    // Replacements are one for one, so the length never changes here: both separators and the
    // colon become dashes, and control characters become blanks. Trailing blanks stay, as removing
    // them is left to MakeSafeFileName.
    const TextCase cases[] = {
        {L"a\"b", L"a'b"},
        {L"*.txt", L"#.txt"},
        {L"a/b:c\\d", L"a-b-c-d"},
        {L"<x>", L"[x]"},
        {L"why?", L"why "},
        {L"a|b", L"a\uFFA6b"},
        {L"tab\tcr\r", L"tab cr "},
        {L"\x01\x1F ", L"   "},
        {L"plain name.txt", L"plain name.txt"},
        {L"", L""},
    };
    for (const TextCase& c : cases) {
        CString text = c.text;
        SanitizeFileNameChars(text);
        EXPECT_EQ(CString(c.expected), text) << testing::PrintToString(std::wstring(c.text));
    }
    CString bar = L"|";
    SanitizeFileNameChars(bar);
    // The bar becomes U+FFA6, not the similar-looking U+00A6, which shares its low byte.
    EXPECT_NE(L'\x00A6', bar[0]);
}

TEST(TempFileNames, ShortenMiddleKeepsHeadAndTail)
{
    struct Case {
        const wchar_t* text;
        int maximum;
        const wchar_t* expected;
    };
    // -1 means no limit, and a text that just fits is kept. Otherwise equal parts of head and tail
    // surround " - ": a limit of 9 keeps 2 on each side, 8 keeps 1, and 5 or less keeps none. The
    // three characters of " - " remain even when the limit is smaller.
    const Case cases[] = {
        {L"abcdefghij", -1, L"abcdefghij"}, {L"abcdefghij", 10, L"abcdefghij"},
        {L"abcdefghij", 9, L"ab - ij"},     {L"abcdefghij", 8, L"a - j"},
        {L"abcdefghij", 5, L" - "},         {L"abcdefghij", 4, L" - "},
        {L"abcdefghij", 0, L" - "},         {L"", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), ShortenMiddle(c.text, c.maximum)) << c.text << " " << c.maximum;

    CString longText(L'x', 300);
    // A limit of 130 keeps 62 characters on each side, and 62 + 3 + 62 gives 127, so the result
    // can stay below the limit.
    EXPECT_EQ(127, ShortenMiddle(longText, 130).GetLength());
    CString twoHundred = CString(L'a', 100) + CString(L'b', 100);
    EXPECT_EQ(CString(L'a', 62) + L" - " + CString(L'b', 62), ShortenMiddle(twoHundred, 130));
}

TEST(TempFileNames, GuidBytesAreWrittenInMemoryOrder)
{
    const GUID guid = {0x01234567, 0x89AB, 0xCDEF, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}};
    // The first three fields are stored low byte first on Windows, so 0x01234567 is written as
    // 67452301, while the last eight bytes keep their order. This differs from the usual printed
    // form of a GUID.
    EXPECT_EQ(L"67452301ab89efcd1032547698badcfe", GuidBytesToHex(guid));
    const GUID zero = {};
    EXPECT_EQ(std::wstring(32, L'0'), GuidBytesToHex(zero));
    const GUID ones = {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    EXPECT_EQ(std::wstring(32, L'f'), GuidBytesToHex(ones));
    const GUID small = {0x0000000A, 0x000B, 0x000C, {0, 1, 2, 3, 4, 5, 6, 7}};
    // Every byte takes two digits, zeros included, so the text always has 32 characters.
    EXPECT_EQ(L"0a0000000b000c000001020304050607", GuidBytesToHex(small));
}

TEST(TempFileNames, MakeSafeFileNameGivesARelativePathWithoutFinalSeparator)
{
    // Only the backslash separates pieces. A slash is replaced like other forbidden characters, so
    // "a/b" stays one piece. Empty pieces vanish, which removes the leading separators of a
    // network path and the final one of a folder.
    const TextCase cases[] = {
        {L"", L""},
        {L"report.txt", L"report.txt"},
        {L"C:\\a<b>\\c?.txt", L"C-\\a[b]\\c .txt"},
        {L"C:\\a|b.txt", L"C-\\a\uFFA6b.txt"},
        {L"\\\\server\\share\\x.doc", L"server\\share\\x.doc"},
        {L"C:\\dir\\", L"C-\\dir"},
        {L"a/b", L"a-b"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CString(c.expected), MakeSafeFileName(c.text)) << testing::PrintToString(std::wstring(c.text));

    CString longName(L'n', 200);
    // A single piece may use the whole 130 characters, which leaves 62 on each side of the dash.
    EXPECT_EQ(CString(L'n', 62) + L" - " + CString(L'n', 62), MakeSafeFileName(longName));
}

TEST(TempFileNames, MakeSafeFileNameSharesTheLengthAmongPieces)
{
    // 30 pieces over 130 characters: each gets 4, so longer pieces keep only the dash of " - ".
    CString text;
    for (int i = 0; i < 30; ++i)
        text += (i % 2 ? L"abcdefgh\\" : L"abc\\");
    // The loop builds 15 pieces of 3 and 15 of 8 characters, each with a separator, 195 in all.
    // The guard makes sure that shortening is really needed.
    ASSERT_GT(text.GetLength(), 130);
    CString expected;
    // An eight-letter piece shortened to 4 becomes " - ", and trimming its trailing blank leaves "
    // -". The three-letter pieces fit and stay whole.
    for (int i = 0; i < 30; ++i)
        expected += CString(i ? L"\\" : L"") + (i % 2 ? L" -" : L"abc");
    EXPECT_EQ(expected, MakeSafeFileName(text));

    // A short text with several pieces is not shortened at all.
    EXPECT_EQ(CString(L"abcdefgh\\ijklmnop"), MakeSafeFileName(L"abcdefgh\\ijklmnop"));
}

// A name of an archive entry may try to climb out of the folder it is extracted to; the pieces that name the
// folder or its parent, and trailing dots and blanks, never reach the joined path.
TEST(TempFileNames, MakeSafeFileNameNeutralisesDotPiecesAndTrailingDotsAndBlanks)
{
    // Trimming has to follow the character replacement: in "..?" the question mark first becomes a
    // blank, then blank and dots are trimmed, and the emptied piece becomes "_". A leading dot
    // before other characters is harmless to the path and stays, as in ".hidden".
    const TextCase cases[] = {
        {L"..", L"_"},
        {L".", L"_"},
        {L"...", L"_"},
        {L" . ", L"_"},
        {L"..\\..\\x", L"_\\_\\x"},
        {L"C:\\data\\pack.zip\\..\\..\\..\\evil.exe", L"C-\\data\\pack.zip\\_\\_\\_\\evil.exe"},
        {L"a\\.\\b", L"a\\_\\b"},
        {L"name.txt. . ", L"name.txt"},
        {L"folder. \\file ", L"folder\\file"},
        {L".hidden", L".hidden"},
        {L"x?", L"x"},
        {L"..?\\y", L"_\\y"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CString(c.expected), MakeSafeFileName(c.text)) << testing::PrintToString(std::wstring(c.text));
}

TEST(TempFileNames, GetSafeItemNameUsesTheDisplayName)
{
    auto archive = boost::make_shared<ResultFixture::CContainer>(L"C:\\Data\\pack.zip\\docs\\", L"C:\\Data\\pack.zip",
                                                                 INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    // The item holds only its own name; the folder part of the expected path comes from the
    // container.
    CResultItemWrapper item(
        boost::make_shared<ResultFixture::CItem>(archive, L"notes?.txt", 10, false, INTERNAL_IFC::ITEM_KIND_VIRTUAL));
    EXPECT_EQ(CString(L"C-\\Data\\pack.zip\\docs\\notes .txt"), GetSafeItemName(item));
}

TEST(TempFileNames, JoinBelowFolderRefusesPathsThatLeaveTheFolder)
{
    // A null path marks a refused case, in which the output must keep its earlier value.
    struct Case {
        const wchar_t* folder;
        const wchar_t* name;
        HRESULT result;
        const wchar_t* path;
    };
    // The check applies to the resolved path, but the joined text is returned as written:
    // "a\\..\\b" stays below the folder and keeps its dots. "..\\tx" resolves to C:\\tx, which a
    // prefix test without the separator would accept. Names that resolve to the folder itself are
    // refused too.
    const Case cases[] = {
        {L"C:\\t\\", L"a\\b.txt", S_OK, L"C:\\t\\a\\b.txt"}, {L"C:\\t", L"x", S_OK, L"C:\\t\\x"},
        {L"C:\\t\\", L"a\\..\\b", S_OK, L"C:\\t\\a\\..\\b"}, {L"C:\\t\\", L"a\\..\\..\\b", E_ACCESSDENIED, nullptr},
        {L"C:\\t\\", L"..", E_ACCESSDENIED, nullptr},        {L"C:\\t\\", L"..\\tx", E_ACCESSDENIED, nullptr},
        {L"C:\\t\\", L"", E_ACCESSDENIED, nullptr},          {L"C:\\t\\", L".", E_ACCESSDENIED, nullptr},
        {L"C:\\t\\", L"sub\\..", E_ACCESSDENIED, nullptr},   {L"c:\\T\\", L"ok", S_OK, L"c:\\T\\ok"},
    };
    for (const Case& c : cases) {
        CString path = L"untouched";
        EXPECT_EQ(c.result, JoinBelowFolder(c.folder, c.name, &path)) << c.folder << " + " << c.name;
        EXPECT_EQ(CString(c.path ? c.path : L"untouched"), path) << c.folder << " + " << c.name;
    }
}

// Accepts only digits and a to f, so uppercase hex fails. An empty text passes, so callers must
// check the length themselves.
bool IsLowerHex(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return false;
    return true;
}

TEST(TempFileNames, TwoTemporaryNamesDifferAndLieInTheProductFolder)
{
    std::wstring product;
    ASSERT_EQ(S_OK, RIVULET::GetVTLTempPath(product));
    std::wstring first, second, folder;
    ASSERT_EQ(S_OK, CreateTempFileNameW(&first, &folder));
    ASSERT_EQ(S_OK, CreateTempFileNameW(&second, nullptr));
    EXPECT_NE(first, second);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(L'\\', folder.back());
    // The product path comes without a final separator, while the returned folder has one, so it
    // is cut off before comparing.
    EXPECT_EQ(0, _wcsicmp(folder.substr(0, folder.size() - 1).c_str(), product.c_str()));
    for (const std::wstring& name : {first, second}) {
        // Stops the test on a wrong length, because the substr calls below would throw if the name
        // were too short.
        ASSERT_EQ(folder.size() + 40, name.size()) << name;
        EXPECT_EQ(folder, name.substr(0, folder.size()));
        EXPECT_EQ(L"Vnt_", name.substr(folder.size(), 4));
        EXPECT_TRUE(IsLowerHex(name.substr(folder.size() + 4, 32))) << name;
        EXPECT_EQ(L".tmp", name.substr(folder.size() + 36));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(name.c_str())) << "only the name is made";
    }

    CString file, onlyFolder;
    ASSERT_EQ(S_OK, CreateTempFileName(&file, nullptr));
    ASSERT_EQ(S_OK, CreateTempFileName(nullptr, &onlyFolder));
    EXPECT_EQ(CString(folder.c_str()), onlyFolder);
    // Finding the folder at index 0 means that the file name starts with it, although the two came
    // from separate calls.
    EXPECT_EQ(0, file.Find(onlyFolder));
    // Both outputs are optional, even together.
    EXPECT_EQ(S_OK, CreateTempFileName(nullptr, nullptr));
}

} // namespace
