// TranslateDialog and TranslateMenu replace "{n}" placeholders with text n of the shipped language file.
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "Settler.h"

namespace {
// Items are addressed by position because entries that open a submenu have no ordinary command id
// to look them up by.
std::wstring ItemText(HMENU menu, int position)
{
    wchar_t buffer[512] = {};
    GetMenuStringW(menu, position, buffer, 512, MF_BYPOSITION);
    return buffer;
}

// Text n of dialog or menu id in the shipped language file.
std::wstring Expected(int id, int number)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    const wchar_t* text = language ? language->GetDialogText(id, number, -99) : nullptr;
    // The marker keeps a missing text from passing as an empty one.
    return text ? text : L"<missing>";
}

// Destroying a window also destroys its children, so only the parent needs this wrapper.
struct Window {
    HWND hwnd;
    explicit Window(HWND h) : hwnd(h) {}
    ~Window() { DestroyWindow(hwnd); }
};
} // namespace

TEST(Translate, DialogReplacesThePlaceholdersOfItsCaptionAndControlsWithItsOwnTexts)
{
    // A plain popup window with children stands in for a dialog, so no dialog template is needed.
    Window dialog(CreateWindowExW(0, L"STATIC", L"{1}", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(dialog.hwnd);
    HWND label = CreateWindowExW(0, L"STATIC", L"<{3}>", WS_CHILD, 0, 0, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"{1}", WS_CHILD, 0, 30, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExW(0, L"BUTTON", L"Plain {x}", WS_CHILD, 0, 60, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND unknown = CreateWindowExW(0, L"STATIC", L"{987654}", WS_CHILD, 0, 80, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);

    EXPECT_EQ(S_OK, SETTLER::TranslateDialog(3521, dialog.hwnd));
    // The caption and the button both hold "{1}", and both must get text 1 of dialog 3521.
    EXPECT_EQ(L"Cancel", TestSupport::WindowText(dialog.hwnd));
    EXPECT_EQ(L"<" + Expected(3521, 3) + L">", TestSupport::WindowText(label));
    EXPECT_EQ(L"Cancel", TestSupport::WindowText(button));
    EXPECT_EQ(L"Plain {x}", TestSupport::WindowText(plain));
    // A number without a text stays visible as its placeholder.
    EXPECT_EQ(L"{987654}", TestSupport::WindowText(unknown));
}

TEST(Translate, DialogRejectsAMissingWindow)
{
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateDialog(3521, nullptr));
    // The handle is not null but belongs to no window, so a check for null alone would not be
    // enough.
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateDialog(3521, reinterpret_cast<HWND>(0x7777)));
}

TEST(Translate, MenuReplacesThePlaceholdersOfItsItemsAndSubmenus)
{
    // The popup ends up with four positions: 0 is "{2}" with its shortcut, 1 the separator, 2 the
    // literal item and 3 the submenu. The checks below rely on this order.
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 101, L"{2}\tCtrl+P");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, 102, L"Literal");
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 201, L"[{5}]");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"{6}");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"{1}");

    EXPECT_EQ(S_OK, SETTLER::TranslateMenu(3507, bar));
    EXPECT_EQ(Expected(3507, 1), ItemText(bar, 0));
    // The tab and the shortcut after it are not part of the placeholder and must survive.
    EXPECT_EQ(Expected(3507, 2) + L"\tCtrl+P", ItemText(popup, 0));
    EXPECT_EQ(L"Literal", ItemText(popup, 2));
    EXPECT_EQ(Expected(3507, 6), ItemText(popup, 3));
    EXPECT_EQ(L"[" + Expected(3507, 5) + L"]", ItemText(sub, 0));
    EXPECT_NE(L"<missing>", Expected(3507, 5));
    // Changing an item's text must leave its command id alone, and the submenu must stay attached
    // under its old handle.
    EXPECT_EQ(101u, GetMenuItemID(popup, 0));
    EXPECT_EQ(sub, GetSubMenu(popup, 3));
    // Destroying the bar also frees the popup and the submenu attached to it.
    DestroyMenu(bar);
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateMenu(3507, nullptr));
}
