// Language texts: one fallback for every missing text, format texts whose translation asks for other
// arguments than the English text, and the dialog size a language file gives.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>

#include "BaseTranslateDialog.h"
#include "ErrorReportTestUtil.h"
#include "LanguageText.h"
#include "Settler.h"

namespace {

// A language manager over the given file contents.
boost::shared_ptr<RES::ILanguageMgr> LanguageWith(const std::string& texts)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    std::wstring path = std::wstring(temp) + L"panekit-format-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter) + L".txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, texts.data(), static_cast<DWORD>(texts.size()), &written, nullptr);
    CloseHandle(file);
    boost::shared_ptr<RES::ILanguageMgr> language;
    EXPECT_EQ(S_OK, SETTLER::CreateLanguageMgr(path, language));
    DeleteFileW(path.c_str());
    return language;
}

TEST(FormatSpecifiers, ListsTheConversionsInOrder)
{
    using List = std::vector<std::wstring>;
    EXPECT_EQ((List{L"d", L"s"}), PANEKIT::FormatSpecifiers(L"%d files in %s"));
    EXPECT_EQ((List{L"ls", L"I64u", L"*", L"d"}), PANEKIT::FormatSpecifiers(L"%-20ls %I64u%% %*d"));
    EXPECT_EQ((List{L"d", L"?"}), PANEKIT::FormatSpecifiers(L"%5d and %"));
    EXPECT_EQ(List{}, PANEKIT::FormatSpecifiers(L"100%% plain"));
    EXPECT_EQ(List{}, PANEKIT::FormatSpecifiers(nullptr));
}

struct FormatCase {
    const char* name;
    const char* translation; // the file's line for text 900, empty for none
    const wchar_t* expected;
};

class LanguageFormat : public testing::TestWithParam<FormatCase> {};

// The translation is used only when it asks for what the English text asks for; otherwise the English text is,
// so a translation can never make Format read a number as a string.
TEST_P(LanguageFormat, UsesTheTranslationOnlyWithTheSameSpecifiers)
{
    CLanguageSwap swap(LanguageWith(GetParam().translation));
    CString text = PANEKIT::FormatLanguageText(900, L"%d files in %s", 12, L"C:\\Data");
    EXPECT_STREQ(GetParam().expected, text.GetString());
}

INSTANTIATE_TEST_SUITE_P(
    Translations, LanguageFormat,
    testing::Values(FormatCase{"Same", "900=%d Dateien in %s\n", L"12 Dateien in C:\\Data"},
                    FormatCase{"SameWithWidthAndPercent", "900=%5d%% in %s\n", L"   12% in C:\\Data"},
                    FormatCase{"ChangedSpecifier", "900=%s Dateien in %s\n", L"12 files in C:\\Data"},
                    FormatCase{"SwappedOrder", "900=In %s: %d\n", L"12 files in C:\\Data"},
                    FormatCase{"ExtraSpecifier", "900=%d Dateien in %s (%d)\n", L"12 files in C:\\Data"},
                    FormatCase{"MissingSpecifier", "900=Dateien in %s\n", L"12 files in C:\\Data"},
                    FormatCase{"NoText", "", L"12 files in C:\\Data"},
                    FormatCase{"EmptyText", "900=\n", L"12 files in C:\\Data"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(LanguageText, EveryMissingTextHasTheOneFallback)
{
    {
        CLanguageSwap none{boost::shared_ptr<RES::ILanguageMgr>()};
        EXPECT_STREQ(L"<no language>", PANEKIT::GetLanguageText(641));
    }
    CLanguageSwap swap(LanguageWith("641=Confirm\n642=\n"));
    EXPECT_STREQ(L"Confirm", PANEKIT::GetLanguageText(641));
    EXPECT_STREQ(L"<no language>", PANEKIT::GetLanguageText(642));
    EXPECT_STREQ(L"<no language>", PANEKIT::GetLanguageText(643));
    EXPECT_STREQ(L"English", PANEKIT::GetLanguageText(643, L"English"));
}

// Regression: the halves of a dialog size were cast to short unchecked, so a setting whose half reads negative
// gave a negative size.
TEST(LanguageDialogSize, AHalfThatReadsNegativeIsNoSize)
{
    const struct {
        const char* setting;
        bool used;
        LONG cx, cy;
    } cases[] = {
        {"13107400", true, 200, 200},
        {"13107600", true, 400, 200},
        {"2147483647", false, 0, 0},  // 0x7FFFFFFF: width 0xFFFF, -1
        {"4294967295", false, 0, 0},  // over the range of an int
        {"65535", false, 0, 0},       // width 0xFFFF
        {"-5", false, 0, 0},
        {"0", false, 0, 0},
    };
    for (const auto& c : cases) {
        CLanguageSwap swap(LanguageWith(std::string("setting.3539.1=") + c.setting + "\n"));
        SIZE size = {};
        EXPECT_EQ(c.used, PANEKIT::ReadLanguageDialogSize(3539, &size)) << c.setting;
        if (c.used) {
            EXPECT_EQ(c.cx, size.cx) << c.setting;
            EXPECT_EQ(c.cy, size.cy) << c.setting;
        }
    }
}

} // namespace
