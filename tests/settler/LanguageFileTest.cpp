// The language file: numbered texts, dialog texts and settings, the caption, placeholders; a number
// without a text is missing (null), not an empty text.
#include <gtest/gtest.h>
#include "LanguageFile.h"
#include "Settler.h"
#include "SettlerTestUtil.h"

using SETTLER_IMPL::CLanguageFile;

namespace {
// The sample starts with a UTF-8 byte order mark and mixes both kinds of line end. In the file
// itself, text 2 holds two backslashes followed by the two-character escapes \r, \n and \t, which
// the reader has to turn into one backslash and the real characters. The lines "bogus" and "x12"
// must be skipped without harming the entries around them.
const char kSample[] =
    "\xEF\xBB\xBF# sample\r\n"
    "1=One\r\n"
    "2=Two \\\\ slash\\r\\nnext\\tTab\n"
    "3=\n"
    "caption=Sample Caption\n"
    "3539.7=Include folders\n"
    "setting.3539.1=13107400\n"
    "bogus line without equals\n"
    "x12=not a number key\n"
    "10=\xC3\xA9t\xC3\xA9\n";
} // namespace

TEST(LanguageFile, ReadsEveryKindOfEntry)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    EXPECT_TRUE(language->Loaded());
    EXPECT_STREQ(L"One", language->GetText(1));
    EXPECT_STREQ(L"Two \\ slash\r\nnext\tTab", language->GetText(2));
    // "3=" gives an empty text that is present, so the pointer must not be null.
    ASSERT_NE(nullptr, language->GetText(3));
    EXPECT_STREQ(L"", language->GetText(3));
    EXPECT_STREQ(L"\x00e9t\x00e9", language->GetText(10));
    EXPECT_STREQ(L"Sample Caption", language->GetMessageCaption());
    EXPECT_STREQ(L"Include folders", language->GetDialogText(3539, 7, -99));
    EXPECT_STREQ(L"13107400", language->GetDialogSetting(3539, 1));
    // The four are 1, 2, 3 and 10. The caption, the dialog text, the setting and the two malformed
    // lines do not count.
    EXPECT_EQ(4u, language->TextCount());
}

TEST(LanguageFile, AMissingTextIsNull)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    EXPECT_EQ(nullptr, language->GetText(4));
    // Dialog 3539 is known but its number 8 is not, while the next line asks for a dialog the
    // sample never mentions. Both must give null.
    EXPECT_EQ(nullptr, language->GetDialogText(3539, 8, -99));
    EXPECT_EQ(nullptr, language->GetDialogSetting(3521, 1));
    EXPECT_EQ(nullptr, CLanguageFile::FromText("1=a\n")->GetMessageCaption());
}

TEST(LanguageFile, AnUnreadableFileGivesAManagerWithoutTexts)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    // An unreadable file is not an error for the caller: creation succeeds and the manager answers
    // each lookup with null, while TranslateText hands the placeholder back unchanged.
    ASSERT_EQ(S_OK, SETTLER::CreateLanguageMgr(L"C:\\no\\such\\folder\\lang.txt", language));
    ASSERT_TRUE(language);
    EXPECT_EQ(nullptr, language->GetText(539));
    EXPECT_EQ(nullptr, language->GetMessageCaption());
    EXPECT_STREQ(L"{539}", language->TranslateText(-1, L"{539}", -99));
    EXPECT_EQ(nullptr, CLanguageFile::FromText("")->GetText(1));
}

struct PlaceholderCase {
    const wchar_t* source;
    const wchar_t* expected;
};

class LanguagePlaceholders : public testing::TestWithParam<PlaceholderCase> {};

// The first argument, -1, selects the general texts and not those of a dialog.
TEST_P(LanguagePlaceholders, TranslateTextReplacesEachKnownNumber)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    EXPECT_STREQ(GetParam().expected, language->TranslateText(-1, GetParam().source, -99));
}

// A placeholder is digits directly between braces, so "{ 1}", "{a}" and an unclosed "{1" stay as
// written. "{3}x" becomes "x" because text 3 exists and is empty, whereas 99 has no text and
// stays. In "{{1}}" only the inner pair is replaced, giving "{One}".
INSTANTIATE_TEST_SUITE_P(Cases, LanguagePlaceholders,
                         testing::Values(PlaceholderCase{L"{1}", L"One"},
                                         PlaceholderCase{L"&{1} and {10}:", L"&One and \x00e9t\x00e9:"},
                                         PlaceholderCase{L"{1}{1}", L"OneOne"},
                                         PlaceholderCase{L"{3}x", L"x"},
                                         PlaceholderCase{L"{99} stays", L"{99} stays"},
                                         PlaceholderCase{L"{a} {} { 1} {1", L"{a} {} { 1} {1"},
                                         PlaceholderCase{L"{{1}}", L"{One}"},
                                         PlaceholderCase{L"plain", L"plain"},
                                         PlaceholderCase{L"", L""}));

TEST(LanguageFile, ADialogsPlaceholdersTakeThatDialogsTexts)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText("1=Global one\n3521.1=Cancel\n3522.1=Menu\n");
    // Number 2 has no text for dialog 3521, so its placeholder remains next to the replaced one.
    EXPECT_EQ(L"Cancel {2}", language->ReplacePlaceholders(L"{1} {2}", 3521));
    EXPECT_EQ(L"Menu", language->ReplacePlaceholders(L"{1}", 3522));
    EXPECT_EQ(L"Global one", language->ReplacePlaceholders(L"{1}", -1));
    std::set<int> missing;
    // General text 1 exists, yet dialog 4000 does not fall back to it. The number is reported in
    // the optional set instead.
    EXPECT_EQ(L"{1}", language->ReplacePlaceholders(L"{1}", 4000, &missing));
    EXPECT_EQ(std::set<int>{1}, missing);
}

TEST(LanguageFile, TranslatedTextsStayValidWhileTheManagerLives)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    const wchar_t* first = language->TranslateText(-1, L"{1}!", -99);
    // A hundred further translations would overwrite or move the first text if the results shared
    // one buffer or a container that relocates its strings. Callers may keep the returned pointer,
    // and asking for the same source again gives that same pointer.
    for (int i = 0; i < 100; ++i)
        language->TranslateText(-1, (L"{2} " + std::to_wstring(i)).c_str(), -99);
    EXPECT_STREQ(L"One!", first);
    EXPECT_EQ(first, language->TranslateText(-1, L"{1}!", -99));
    EXPECT_EQ(nullptr, language->TranslateText(-1, nullptr, -99));
}

TEST(LanguageFile, TheShippedEnglishFileHasTheLibrarysTexts)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    ASSERT_TRUE(language);
    EXPECT_STREQ(L"Problem running task", language->GetText(539));
    EXPECT_STREQ(L"An error has occurred. If the problem persists please contact technical support.",
                 language->GetText(540));
    EXPECT_STREQ(L"Additional information", language->GetText(541));
    ASSERT_NE(nullptr, language->GetMessageCaption());
    EXPECT_STRNE(L"", language->GetMessageCaption());
    // TextCount is not part of the interface, so the test needs the concrete class. The count
    // shows that the file was read well beyond the three texts checked above.
    auto* file = dynamic_cast<CLanguageFile*>(language.get());
    ASSERT_NE(nullptr, file);
    EXPECT_GT(file->TextCount(), 100u);
}

namespace {
// The log belongs to a profile folder made for this run, so lines from earlier runs cannot match.
bool GlobalLogContains(const std::wstring& piece)
{
    for (const std::wstring& line : SettlerTest::ReadLines(SettlerTest::ProfileFolder() + L"\\Logs\\Vantrel.log"))
        if (line.find(piece) != std::wstring::npos)
            return true;
    return false;
}

// Writes the byte order mark FF FE and then each unit with its low byte first, so '1' becomes 31
// 00. Units are copied without checking, which lets a case contain half a surrogate pair.
std::string Utf16Le(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The same with the high byte first after the mark FE FF, so U+4E2D becomes 4E 2D.
std::string Utf16Be(const std::wstring& text)
{
    std::string bytes = "\xFE\xFF";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

// A null logged means that the source must not appear in the log at all, and line is then not
// used.
struct DamagedLanguageCase {
    const char* name;
    std::string bytes;
    const wchar_t* text1;   // text 1 as read
    const wchar_t* text2;   // text 2 as read: the other lines are never lost
    const wchar_t* logged;  // the log line's reason, after "Language file <source> line <n>: "
    int line;
};

class LanguageFileDamaged : public testing::TestWithParam<DamagedLanguageCase> {};
} // namespace

TEST_P(LanguageFileDamaged, KeepsEveryOtherTextAndLogsTheLineAndReason)
{
    const DamagedLanguageCase& c = GetParam();
    // The case name makes the source unique, so a log line from another case cannot satisfy or
    // spoil this one.
    std::wstring source = std::wstring(L"case-") + SettlerTest::Utf8ToWide(c.name) + L".txt";
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(c.bytes, source);
    EXPECT_STREQ(c.text1, language->GetText(1));
    EXPECT_STREQ(c.text2, language->GetText(2));
    if (c.logged) {
        EXPECT_TRUE(GlobalLogContains(L"Language file " + source + L" line " + std::to_wstring(c.line) + L": " +
                                      c.logged));
    } else {
        // Only the source is searched for, without a line or reason, so that any complaint about
        // this file fails the test.
        EXPECT_FALSE(GlobalLogContains(L"Language file " + source));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LanguageFileDamaged,
    testing::Values(
        DamagedLanguageCase{"InvalidByte", "1=Caf\xE9 ouvert\n2=Two\n", L"Caf\xFFFD ouvert", L"Two",
                            L"not valid UTF-8", 1},
        DamagedLanguageCase{"CutSequence", "# c\n2=Two\n1=End \xE2\x82\n", L"End \xFFFD\xFFFD", L"Two",
                            L"not valid UTF-8", 3},
        DamagedLanguageCase{"Utf16LittleEndian", Utf16Le(L"1=\x00e9t\x00e9 {1}\r\n2=Two\r\n"), L"\x00e9t\x00e9 {1}",
                            L"Two", nullptr, 0},
        DamagedLanguageCase{"Utf16BigEndian", Utf16Be(L"1=\x4e2d\n2=Two\n"), L"\x4e2d", L"Two", nullptr, 0},
        DamagedLanguageCase{"Utf16LoneSurrogate", Utf16Le(L"2=Two\n1=a\xD800z\n"), L"a\xFFFDz", L"Two",
                            L"not valid UTF-16", 2},
        DamagedLanguageCase{"DuplicateNumber", "1=First\n2=Two\n1=Second\n", L"Second", L"Two",
                            L"text 1 is given again", 3}),
    [](const testing::TestParamInfo<DamagedLanguageCase>& info) { return std::string(info.param.name); });

// The manager made at load reads its file only when the first text is asked for, not under the loader lock.
TEST(LanguageFile, IsReadAtTheFirstTextNotWhenMade)
{
    std::wstring path = SettlerTest::MakeTempFolder(L"lazy") + L"\\lang.txt";
    // The file does not exist yet at this point. A manager that read it while being constructed
    // would find nothing, and text 1 would then be null.
    CLanguageFile made(path, true);
    RES::ILanguageMgr* language = &made;
    SettlerTest::WriteBytes(path, "1=Written after the manager was made\n");
    EXPECT_STREQ(L"Written after the manager was made", language->GetText(1));
}
