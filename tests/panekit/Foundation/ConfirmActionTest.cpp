// The confirmation: each button, "don't ask again" remembered only with a confirmation, and a stored choice
// that proceeds without asking.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <commctrl.h>
#include "ConfirmAction.h"
#include "DialogTestUtil.h"
#include "LibraryGlobals.h"
#include "TestSupport.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {
// The same number is spelled out in the stored value name "msg763", so changing it here means
// changing those literals in the tests below as well.
const int kMessage = 763;

// Each call gives a fresh configuration, so a choice remembered in one case cannot answer the
// dialog of another. The check is an EXPECT because an ASSERT returns without a value and would
// not compile in a function that returns one.
boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> BlankConfig()
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    EXPECT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    return config;
}

// Builds the handler that the driver runs on the dialog. The button and tick are captured by
// value, but `seen` is a pointer, so the caller's SeenWindow must still exist when the dialog
// appears.
ModalDriver::Action Answer(int button, bool tickDontAskAgain, SeenWindow* seen)
{
    return [=](const SeenWindow& window) {
        *seen = window;
        // The box has to be ticked first, because the button click closes the dialog.
        if (tickDontAskAgain)
            SendMessageW(window.hwnd, TDM_CLICK_VERIFICATION, TRUE, FALSE);
        SendMessageW(window.hwnd, TDM_CLICK_BUTTON, button, 0);
    };
}

long Confirm(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
{
    return PANEKIT::ConfirmAction(config, ActionType::Warning, kMessage, L"Show report.txt in the viewer?",
                                  L"The file has 2 000 000 lines.");
}

struct ConfirmCase
{
    int button;
    bool tick;
    // Result of the first call only; the result of the second call follows from asksAgain.
    long expected;
    // Whether the next call asks again.
    bool asksAgain;
};
} // namespace

class ConfirmActionAnswer : public testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmActionAnswer, GivesTheResultAndRemembersOnlyAConfirmation)
{
    ConfirmCase answer = GetParam();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = BlankConfig();
    SeenWindow seen;
    {
        // The block ends this driver before `next` is created, so the two never wait for a dialog
        // at the same time.
        ModalDriver driver;
        driver.ExpectDialog(Answer(answer.button, answer.tick, &seen));
        EXPECT_EQ(answer.expected, Confirm(config));
        EXPECT_EQ(1u, driver.HandledCount());
    }
    EXPECT_EQ(PANEKIT::GetLanguageText(641, L"?"), seen.caption);
    std::wstring texts = seen.AllText();
    EXPECT_NE(std::wstring::npos, texts.find(PANEKIT::GetLanguageText(kMessage, L"?")));
    EXPECT_NE(std::wstring::npos, texts.find(L"Show report.txt in the viewer?"));
    EXPECT_NE(std::wstring::npos, texts.find(PANEKIT::GetLanguageText(761, L"?")));
    // Only bit 0 holds the remembered choice, so the rest is masked off. With nothing stored the
    // default 0 gives 0, which means "ask again".
    EXPECT_EQ(answer.asksAgain ? 0 : 1, config->GetInt(L"Messages", L"msg763", 0) & 1);

    // The next call: asked again (and cancelled here), or proceeds at once.
    ModalDriver next(3000);
    SeenWindow again;
    // The answer is prepared even where no dialog is due. If one came up all the same, Cancel
    // would turn the result into S_FALSE and the handled count into 1, so both checks below would
    // fail.
    next.ExpectDialog(Answer(IDCANCEL, false, &again));
    EXPECT_EQ(answer.asksAgain ? S_FALSE : S_OK, Confirm(config));
    EXPECT_EQ(answer.asksAgain ? 1u : 0u, next.HandledCount());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmActionAnswer,
                         testing::Values(ConfirmCase{IDOK, false, S_OK, true}, ConfirmCase{IDCANCEL, false, S_FALSE, true},
                                         ConfirmCase{IDOK, true, S_OK, false},
                                         // Cancel with the box ticked must not turn every later call into "proceed".
                                         ConfirmCase{IDCANCEL, true, S_FALSE, true}));

TEST(ConfirmAction, StoredOddValueProceedsWithoutAsking)
{
    // All three values have bit 0 set (0x101 is 257, an odd number), so the other bits must make
    // no difference to the choice.
    for (int stored : {1, 3, 0x101}) {
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = BlankConfig();
        config->SetInt(L"Messages", L"msg763", stored);
        ModalDriver driver(2000);
        // Cancel is the telling answer here: a dialog that did appear would give S_FALSE instead
        // of the expected S_OK.
        driver.ExpectDialog([](const SeenWindow& window) { SendMessageW(window.hwnd, TDM_CLICK_BUTTON, IDCANCEL, 0); });
        EXPECT_EQ(S_OK, Confirm(config)) << stored;
        EXPECT_EQ(0u, driver.HandledCount()) << stored;
    }
}

TEST(ConfirmAction, RememberingKeepsTheOtherBits)
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = BlankConfig();
    // Bit 0 of 4 is clear, so the dialog is still shown. Remembering then sets that bit beside the
    // stored one: 4 | 1 = 5.
    config->SetInt(L"Messages", L"msg763", 4);
    SeenWindow seen;
    ModalDriver driver;
    driver.ExpectDialog(Answer(IDOK, true, &seen));
    EXPECT_EQ(S_OK, Confirm(config));
    EXPECT_EQ(5, config->GetInt(L"Messages", L"msg763", 0));
}

TEST(ConfirmAction, WithoutALanguageManagerShowsTheNoLanguageText)
{
    // The override holds a null language manager and has to be in place before Confirm looks up
    // its texts; the caption then shows the fallback.
    DialogTest::CLanguageOverride none{boost::shared_ptr<RES::ILanguageMgr>()};
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = BlankConfig();
    SeenWindow seen;
    ModalDriver driver;
    driver.ExpectDialog(Answer(IDOK, false, &seen));
    EXPECT_EQ(S_OK, Confirm(config));
    EXPECT_EQ(L"<no language>", seen.caption);
}
