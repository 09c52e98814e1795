// The language file: numbered texts, dialog texts and settings, the caption, placeholders; a number
// without a text is missing (null), not an empty text.
#include <gtest/gtest.h>
#include "LanguageFile.h"
#include "Settler.h"
#include "SettlerTestUtil.h"

using SETTLER_IMPL::CLanguageFile;

namespace {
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
    ASSERT_NE(nullptr, language->GetText(3));
    EXPECT_STREQ(L"", language->GetText(3));
    EXPECT_STREQ(L"\x00e9t\x00e9", language->GetText(10));
    EXPECT_STREQ(L"Sample Caption", language->GetMessageCaption());
    EXPECT_STREQ(L"Include folders", language->GetDialogText(3539, 7, -99));
    EXPECT_STREQ(L"13107400", language->GetDialogSetting(3539, 1));
    EXPECT_EQ(4u, language->TextCount());
}

TEST(LanguageFile, AMissingTextIsNull)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    EXPECT_EQ(nullptr, language->GetText(4));
    EXPECT_EQ(nullptr, language->GetDialogText(3539, 8, -99));
    EXPECT_EQ(nullptr, language->GetDialogSetting(3521, 1));
    EXPECT_EQ(nullptr, CLanguageFile::FromText("1=a\n")->GetMessageCaption());
}

TEST(LanguageFile, AnUnreadableFileGivesAManagerWithoutTexts)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    ASSERT_EQ(S_OK, SETTLER::CreateLanguageMgr(L"C:\\no\\such\\folder\\lang.txt", language));
    ASSERT_TRUE(language);
    EXPECT_EQ(nullptr, language->GetText(539));
    EXPECT_EQ(nullptr, language->GetMessageCaption());
    EXPECT_STREQ(L"{539}", language->TranslateText(-1, L"{539}", -99));
    EXPECT_EQ(nullptr, CLanguageFile::FromText("1=\xff\xfe\n")->GetText(1));
}

struct PlaceholderCase {
    const wchar_t* source;
    const wchar_t* expected;
};

class LanguagePlaceholders : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(LanguagePlaceholders, TranslateTextReplacesEachKnownNumber)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    EXPECT_STREQ(GetParam().expected, language->TranslateText(-1, GetParam().source, -99));
}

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
    EXPECT_EQ(L"Cancel {2}", language->ReplacePlaceholders(L"{1} {2}", 3521));
    EXPECT_EQ(L"Menu", language->ReplacePlaceholders(L"{1}", 3522));
    EXPECT_EQ(L"Global one", language->ReplacePlaceholders(L"{1}", -1));
    std::set<int> missing;
    EXPECT_EQ(L"{1}", language->ReplacePlaceholders(L"{1}", 4000, &missing));
    EXPECT_EQ(std::set<int>{1}, missing);
}

TEST(LanguageFile, TranslatedTextsStayValidWhileTheManagerLives)
{
    boost::shared_ptr<CLanguageFile> language = CLanguageFile::FromText(kSample);
    const wchar_t* first = language->TranslateText(-1, L"{1}!", -99);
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
    auto* file = dynamic_cast<CLanguageFile*>(language.get());
    ASSERT_NE(nullptr, file);
    EXPECT_GT(file->TextCount(), 100u);
}
