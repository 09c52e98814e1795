// TranslateDialog and TranslateMenu replace "{n}" placeholders with text n of the shipped language file.
#include <gtest/gtest.h>
#include "Settler.h"

namespace {
std::wstring Text(HWND hwnd)
{
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

std::wstring ItemText(HMENU menu, int position)
{
    wchar_t buffer[512] = {};
    GetMenuStringW(menu, position, buffer, 512, MF_BYPOSITION);
    return buffer;
}

std::wstring Expected(int number)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    const wchar_t* text = language ? language->GetText(number) : nullptr;
    return text ? text : L"<missing>";
}

struct Window {
    HWND hwnd;
    explicit Window(HWND h) : hwnd(h) {}
    ~Window() { DestroyWindow(hwnd); }
};
} // namespace

TEST(Translate, DialogReplacesThePlaceholdersOfItsCaptionAndControls)
{
    Window dialog(CreateWindowExW(0, L"STATIC", L"{539}", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(dialog.hwnd);
    HWND label = CreateWindowExW(0, L"STATIC", L"&{541}:", WS_CHILD, 0, 0, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"{540}", WS_CHILD, 0, 30, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExW(0, L"BUTTON", L"Plain {x}", WS_CHILD, 0, 60, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    HWND unknown = CreateWindowExW(0, L"STATIC", L"{987654}", WS_CHILD, 0, 80, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);

    EXPECT_EQ(S_OK, SETTLER::TranslateDialog(3521, dialog.hwnd));
    EXPECT_EQ(Expected(539), Text(dialog.hwnd));
    EXPECT_EQ(L"&" + Expected(541) + L":", Text(label));
    EXPECT_EQ(Expected(540), Text(button));
    EXPECT_EQ(L"Plain {x}", Text(plain));
    // A number without a text stays visible as its placeholder.
    EXPECT_EQ(L"{987654}", Text(unknown));
}

TEST(Translate, DialogRejectsAMissingWindow)
{
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateDialog(3521, nullptr));
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateDialog(3521, reinterpret_cast<HWND>(0x7777)));
}

TEST(Translate, MenuReplacesThePlaceholdersOfItsItemsAndSubmenus)
{
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 101, L"{539}\tCtrl+P");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, 102, L"Literal");
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 201, L"&{541}");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"{540}");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"{539}");

    EXPECT_EQ(S_OK, SETTLER::TranslateMenu(3507, bar));
    EXPECT_EQ(Expected(539), ItemText(bar, 0));
    EXPECT_EQ(Expected(539) + L"\tCtrl+P", ItemText(popup, 0));
    EXPECT_EQ(L"Literal", ItemText(popup, 2));
    EXPECT_EQ(Expected(540), ItemText(popup, 3));
    EXPECT_EQ(L"&" + Expected(541), ItemText(sub, 0));
    EXPECT_EQ(101u, GetMenuItemID(popup, 0));
    EXPECT_EQ(sub, GetSubMenu(popup, 3));
    DestroyMenu(bar);
    EXPECT_EQ(E_INVALIDARG, SETTLER::TranslateMenu(3507, nullptr));
}
