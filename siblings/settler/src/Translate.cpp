/*
 * Replaces the "{n}" placeholders in a dialog's window texts and a menu's items with texts from
 * the current language file. Both entry points check the handle, fetch the language from the
 * global manager and gather missing numbers in one set for the whole dialog or menu, so a number
 * missing in several places is logged once. A text is written back only if it changed.
 */
#include <set>
#include <vector>
#include "LanguageFile.h"
#include "Settler.h"
#include "TextUtil.h"

namespace SETTLER_IMPL {

namespace {
// Null when there is no language manager or it is of another class; the entry points then return
// E_UNEXPECTED.
boost::shared_ptr<CLanguageFile> CurrentLanguage()
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    SETTLER::GetGlobalMgr(language);
    return boost::dynamic_pointer_cast<CLanguageFile>(language);
}

std::wstring WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(length + 1, L'\0');
    length = GetWindowTextW(hwnd, &text[0], length + 1);
    // The length asked for beforehand can be larger than the real text, so the string is cut to
    // what was copied, which also drops the terminator.
    text.resize(std::max(length, 0));
    return text;
}

void TranslateWindowText(const CLanguageFile& language, int dialogId, HWND hwnd, std::set<int>& missing)
{
    std::wstring text = WindowText(hwnd);
    if (text.find(L'{') == std::wstring::npos)
        return;
    std::wstring translated = language.ReplacePlaceholders(text, dialogId, &missing);
    if (translated != text)
        SetWindowTextW(hwnd, translated.c_str());
}

void LogMissing(const wchar_t* what, int id, const std::set<int>& missing)
{
    if (missing.empty())
        return;
    std::wstring numbers;
    for (int number : missing)
        numbers += (numbers.empty() ? L"" : L", ") + std::to_wstring(number);
    LogLine(std::wstring(L"Language texts missing for ") + what + L" " + std::to_wstring(id) + L": " + numbers);
}

void TranslateMenuItems(const CLanguageFile& language, int menuId, HMENU menu, std::set<int>& missing, int depth)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
        // With no buffer set, this call gives the item's type, its submenu and the length of its
        // text in cch.
        if (!GetMenuItemInfoW(menu, i, TRUE, &info))
            continue;
        if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) && info.cch > 0) {
            std::vector<wchar_t> buffer(info.cch + 1);
            info.dwTypeData = buffer.data();
            // On input cch is the buffer size with the terminator: 6 for a text of 5 characters.
            info.cch = static_cast<UINT>(buffer.size());
            if (GetMenuItemInfoW(menu, i, TRUE, &info)) {
                std::wstring text(buffer.data());
                std::wstring translated = language.ReplacePlaceholders(text, menuId, &missing);
                if (translated != text) {
                    MENUITEMINFOW change{};
                    change.cbSize = sizeof(change);
                    change.fMask = MIIM_STRING;
                    change.dwTypeData = &translated[0];
                    SetMenuItemInfoW(menu, i, TRUE, &change);
                }
            }
        }
        // Stands outside the text check, so the submenu of a bitmap or owner-drawn item is
        // translated too. Submenus use the same menuId for their texts. The top menu has depth 0,
        // so at most 17 levels are visited.
        if (info.hSubMenu && depth < 16)
            TranslateMenuItems(language, menuId, info.hSubMenu, missing, depth + 1);
    }
}
} // namespace

} // namespace SETTLER_IMPL

namespace SETTLER {

using namespace SETTLER_IMPL;

HRESULT TranslateDialog(int dialogId, HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return E_INVALIDARG;
    boost::shared_ptr<CLanguageFile> language = CurrentLanguage();
    if (!language)
        return E_UNEXPECTED;
    std::set<int> missing;
    TranslateWindowText(*language, dialogId, hwnd, missing);
    // Visits the direct children only; windows nested inside a child keep their text.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        TranslateWindowText(*language, dialogId, child, missing);
    LogMissing(L"dialog", dialogId, missing);
    return S_OK;
}

HRESULT TranslateMenu(int menuId, HMENU hMenu)
{
    if (!hMenu || !IsMenu(hMenu))
        return E_INVALIDARG;
    boost::shared_ptr<CLanguageFile> language = CurrentLanguage();
    if (!language)
        return E_UNEXPECTED;
    std::set<int> missing;
    TranslateMenuItems(*language, menuId, hMenu, missing, 0);
    LogMissing(L"menu", menuId, missing);
    return S_OK;
}

} // namespace SETTLER
