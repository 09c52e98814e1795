// The dialog and menu bases: texts from the language file in place of the template's placeholders, the library
// font, tooltips from the string table translated by the language manager, and the language's dialog size.
#include <gtest/gtest.h>
#include "BaseTranslateMenu.h"
#include "FontMgr.h"
#include "MemoryDialog.h"
#include "TestSupport.h"

using DialogTest::CDialogTemplate;
using DialogTest::CLanguageOverride;
using DialogTest::TemplateItem;

namespace {
// Texts 1 to 3 of dialog 3521 in the shipped language file fill the placeholders.
const UINT kDialog = 3521;
const UINT kCopyButton = 3009;   // tooltip string "{232}"
const UINT kOpenButton = 3055;   // tooltip string "{233}"
const UINT kPlainEdit = 1001;    // no tooltip string

// The title and two of the controls hold placeholders, where {n} stands for text n of the dialog.
// "&Open" has none and must come through unchanged, and the edit starts empty.
CDialogTemplate TooltipTemplate()
{
    return CDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, L"{2}", 200, 80,
                           {{static_cast<UINT>(IDC_STATIC), L"STATIC", L"{3}", WS_CHILD | WS_VISIBLE, 7, 7, 120, 10},
                            {kPlainEdit, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 7, 20, 186, 14},
                            {kCopyButton, L"BUTTON", L"{1}", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 59, 50, 14},
                            {kOpenButton, L"BUTTON", L"&Open", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 59, 50, 14}});
}

// Builds a language from three lines: the numbers 232 and 233 match the placeholders in the
// buttons' tooltip strings, and the third line is the size setting of dialog 3521.
boost::shared_ptr<RES::ILanguageMgr> TestLanguage(const std::string& sizeSetting)
{
    return DialogTest::LanguageFromLines(L"translate-dialog", {"232=Copies the whole text", "233=Opens a text file",
                                                               "setting.3521.1=" + sizeSetting});
}

// Asks the dialog's tooltip handler for the tooltip of a child.
struct CToolTipAnswer
{
    BOOL handled = FALSE;
    std::wstring text;
};

// Calls the handler directly with a request built by hand, which lets a test vary the flags. With
// TTF_IDISHWND, idFrom holds the control's window handle and not its id.
CToolTipAnswer AskToolTip(CBaseTranslateDialog& dialog, UINT controlId, UINT flags = TTF_IDISHWND)
{
    NMTTDISPINFOW request = {};
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(dialog.GetSafeHwnd(), controlId));
    request.hdr.code = TTN_NEEDTEXTW;
    request.uFlags = flags;
    CToolTipAnswer answer;
    // Starting from -1 shows that the handler itself writes 0, also for a request that it
    // declines.
    LRESULT result = -1;
    answer.handled = dialog.OnToolTipText(0, &request.hdr, &result);
    EXPECT_EQ(0, result);
    // The text is copied at once, since lpszText only points at a buffer that the caller does not
    // own.
    if (answer.handled && request.lpszText)
        answer.text = request.lpszText;
    return answer;
}
} // namespace

TEST(TranslateDialog, PlaceholdersFontTooltipsAndSizeComeFromTheLanguage)
{
    // Height and width are packed into one number: 500 * 65536 + 600 = 32768600. The language must
    // be in place before Open, which is when the dialog takes its texts and size.
    CLanguageOverride language(TestLanguage(std::to_string(500 * 65536 + 600)));
    Geometry::CGeometryWnd<CMemoryDialog> dialog(kDialog, TooltipTemplate());
    ASSERT_TRUE(dialog.Open());

    // Placeholders: the shipped language file's texts of dialog 3521.
    EXPECT_EQ(L"Progress", TestSupport::WindowText(dialog.GetSafeHwnd()));
    EXPECT_EQ(L"Starting...", TestSupport::WindowText(::GetDlgItem(dialog.GetSafeHwnd(), IDC_STATIC)));
    EXPECT_EQ(L"Cancel", TestSupport::WindowText(::GetDlgItem(dialog.GetSafeHwnd(), kCopyButton)));
    EXPECT_EQ(L"&Open", TestSupport::WindowText(::GetDlgItem(dialog.GetSafeHwnd(), kOpenButton)));

    // Every window has the library font.
    HFONT libraryFont = static_cast<HFONT>(PANEKIT::GetFontMgr()->GetFont(0)->GetSafeHandle());
    // Handles are compared, not font properties, so each control must use the very font object of
    // the font manager and not a look-alike.
    for (UINT id : {static_cast<UINT>(IDC_STATIC), kPlainEdit, kCopyButton, kOpenButton})
        EXPECT_EQ(reinterpret_cast<LRESULT>(libraryFont), ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), WM_GETFONT, 0, 0))
            << id;

    // Tooltips: the string under the control's id, translated by the language manager.
    CToolTipAnswer copy = AskToolTip(dialog, kCopyButton);
    EXPECT_TRUE(copy.handled);
    EXPECT_EQ(L"Copies the whole text", copy.text);
    EXPECT_EQ(L"Opens a text file", AskToolTip(dialog, kOpenButton).text);
    // Without a string under its id the edit has no tooltip, and the handler reports the request
    // as not handled.
    EXPECT_FALSE(AskToolTip(dialog, kPlainEdit).handled);
    // The same button that was answered above is declined without TTF_IDISHWND, because idFrom is
    // then not marked as a window handle.
    EXPECT_FALSE(AskToolTip(dialog, kCopyButton, 0).handled);

    // The language's size: low 16 bits the width, high 16 bits the height.
    EXPECT_EQ(600, dialog.GetMaxLayoutSize().cx);
    EXPECT_EQ(500, dialog.GetMaxLayoutSize().cy);
    dialog.DestroyWindow();
}

TEST(TranslateDialog, SizeSettingThatIsNotAPositiveNumberLeavesTheSize)
{
    // Four ways of not being a positive number: zero, letters, a negative number and no text. Each
    // leaves both dimensions at 0, which means no cap on the layout.
    for (const char* setting : {"0", "wide", "-5", ""}) {
        // Each setting gets a language and a dialog of its own, because the size is taken while
        // the dialog opens.
        CLanguageOverride language(TestLanguage(setting));
        Geometry::CGeometryWnd<CMemoryDialog> dialog(kDialog, TooltipTemplate());
        ASSERT_TRUE(dialog.Open());
        EXPECT_EQ(0, dialog.GetMaxLayoutSize().cx) << setting;
        EXPECT_EQ(0, dialog.GetMaxLayoutSize().cy) << setting;
        dialog.DestroyWindow();
    }
}

TEST(TranslateDialog, WithoutALanguageManagerTooltipsSayNoLanguageAndNoSizeIsApplied)
{
    CLanguageOverride none{boost::shared_ptr<RES::ILanguageMgr>()};
    Geometry::CGeometryWnd<CMemoryDialog> dialog(kDialog, TooltipTemplate());
    ASSERT_TRUE(dialog.Open());
    // The button still has its tooltip string, but nobody can translate it, so the handler answers
    // with a fixed text instead of declining.
    EXPECT_EQ(L"<no language>", AskToolTip(dialog, kCopyButton).text);
    EXPECT_EQ(0, dialog.GetMaxLayoutSize().cx);
    dialog.DestroyWindow();
}

TEST(TranslateDialog, TooltipRequestThroughTheMessageMap)
{
    CLanguageOverride language(TestLanguage("0"));
    // No layout wrapper here: the tooltip handling belongs to the dialog base and has to work
    // without CGeometryWnd.
    CMemoryDialog dialog(kDialog, TooltipTemplate());
    ASSERT_TRUE(dialog.Open());
    // A real tooltip window serves as the sender, as in a genuine notification, so that code which
    // looks at hwndFrom finds a valid handle.
    HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, 0, 0, 0, 0, dialog.GetSafeHwnd(), nullptr,
                                   nullptr, nullptr);
    NMTTDISPINFOW request = {};
    request.hdr.hwndFrom = tooltip;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(dialog.GetSafeHwnd(), kCopyButton));
    request.hdr.code = TTN_NEEDTEXTW;
    request.uFlags = TTF_IDISHWND;
    // Unlike AskToolTip, this goes the whole way through WM_NOTIFY and the message map, so it also
    // covers the entry that leads to the handler.
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    ASSERT_NE(nullptr, request.lpszText);
    EXPECT_STREQ(L"Copies the whole text", request.lpszText);
    DestroyWindow(tooltip);
    dialog.DestroyWindow();
}

TEST(TranslateMenu, LoadMenuFailsForAMissingMenu)
{
    CBaseTranslateMenu menu;
    // No menu with this id exists for the test, so loading must report failure and leave the
    // object without a handle.
    EXPECT_FALSE(menu.LoadMenu(3));
    EXPECT_EQ(nullptr, menu.GetSafeHmenu());
}
