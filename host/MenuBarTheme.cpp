/*
 * Draws a window's menu bar and popups in the visual manager's colours while its theme is dark,
 * and leaves them to the system otherwise. ThemeMenuBar lists the items once, attaches a subclass
 * procedure to the window and keeps the list, brushes and font in one heap state that the
 * procedure receives with each message. Apply switches the items between owner-drawn and
 * system-drawn, tagging each with its place in the list. The measure and draw messages bring that
 * tag back, and Find turns it into the item again. The state lives until WM_NCDESTROY.
 */
#include "MenuBarTheme.h"
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

namespace HOST {
namespace {

// Together with MenuThemeProc this identifies the subclass, so removal must pass the same pair as
// attachment.
const UINT_PTR kSubclassId = 0x4d42; // "MB"

// An item is addressed by menu and position, and the position counts separators. Inserting or
// removing menu items after the list is made would leave later positions pointing at other items.
struct MenuItem {
    HMENU menu;
    UINT position;
    bool topLevel;
};

// Owns its brushes and font. Both brushes are null while the light theme is on, which FillFreeBar
// relies on. The order of items must not change once Apply has run, since the menus hold indexes
// into it.
struct MenuTheme {
    std::vector<MenuItem> items;
    HBRUSH barBrush = nullptr;
    HBRUSH popupBrush = nullptr;
    HFONT font = nullptr;
    bool dark = false;
};

bool DarkTheme()
{
    CBCGPVisualManager* theme = CBCGPVisualManager::GetInstance();
    return theme && theme->IsDarkTheme();
}

// The popup background the theme fills, read back from a pixel it filled.
COLORREF PopupBackColor()
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // A new memory DC holds a monochrome bitmap, which would reduce the theme's colour to black or
    // white; one made from the screen DC keeps it.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 1, 1);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    CBCGPVisualManager::GetInstance()->OnFillPopupMenuBackground(CDC::FromHandle(memory), CRect(0, 0, 1, 1));
    const COLORREF color = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return color;
}

// Walks depth first. A bar of File (Open, separator, Exit) and Edit gives File at 0, Open at 0,
// Exit at 2, Edit at 1: the separator is left out but still takes up a position. A failed count is
// -1, so the loop does not run.
void CollectItems(HMENU menu, bool topLevel, std::vector<MenuItem>& items)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(menu, UINT(i), TRUE, &info))
            continue;
        if (!(info.fType & MFT_SEPARATOR))
            items.push_back({menu, UINT(i), topLevel});
        if (info.hSubMenu)
            CollectItems(info.hSubMenu, false, items);
    }
}

// The menu keeps the handle without owning the brush, so the brush must outlive its use here. Null
// brings back the system's background.
void SetMenuBackground(HMENU menu, HBRUSH brush)
{
    MENUINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = brush;
    ::SetMenuInfo(menu, &info);
}

void Apply(HWND window, MenuTheme& state)
{
    state.dark = DarkTheme();
    // The old brushes are still set on the menus, so they are deleted only after the loop has put
    // the new ones, or null, in their place.
    HBRUSH oldBar = state.barBrush, oldPopup = state.popupBrush;
    state.barBrush = state.popupBrush = nullptr;
    if (state.dark) {
        state.barBrush = ::CreateSolidBrush(CBCGPVisualManager::GetInstance()->GetDlgBackColor());
        state.popupBrush = ::CreateSolidBrush(PopupBackColor());
    }
    for (size_t i = 0; i < state.items.size(); ++i) {
        const MenuItem& item = state.items[i];
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        // The present type is read first so that flags such as MFT_RADIOCHECK, which Draw needs,
        // survive the change of the owner-draw bit.
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(item.menu, item.position, TRUE, &info);
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType = state.dark ? (info.fType | MFT_OWNERDRAW) : (info.fType & ~UINT(MFT_OWNERDRAW));
        // The tag is the index plus one, leaving 0 for items that are not ours: items[2] carries
        // 3, and Find(3) returns items[2].
        info.dwItemData = state.dark ? ULONG_PTR(i + 1) : 0;
        ::SetMenuItemInfoW(item.menu, item.position, TRUE, &info);
        SetMenuBackground(item.menu, item.topLevel ? state.barBrush : state.popupBrush);
    }
    if (oldBar)
        ::DeleteObject(oldBar);
    if (oldPopup)
        ::DeleteObject(oldPopup);
    ::DrawMenuBar(window);
}

// The text can still be read from an owner-drawn item because Apply changes only its type and
// data, not its string. Longer text is cut to fit the buffer.
std::wstring ItemText(const MenuItem& item)
{
    wchar_t text[256] = {};
    ::GetMenuStringW(item.menu, item.position, text, 255, MF_BYPOSITION);
    return text;
}

const MenuItem* Find(const MenuTheme& state, ULONG_PTR data)
{
    return data >= 1 && data <= state.items.size() ? &state.items[data - 1] : nullptr;
}

// Room for the check mark before a popup item's text and for the submenu arrow after it.
const int kCheckWidth = 22;
const int kArrowWidth = 18;

void Measure(HWND window, const MenuTheme& state, MEASUREITEMSTRUCT* measure, const MenuItem& item)
{
    const std::wstring text = ItemText(item);
    HDC dc = ::GetDC(window);
    // Measured in the font Draw uses, or the text would not fit the width reported.
    HGDIOBJ old = ::SelectObject(dc, state.font);
    RECT rect = {0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), int(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    if (item.topLevel) {
        // The system adds the same margins around it as around its own items.
        measure->itemWidth = UINT(rect.right);
        measure->itemHeight = UINT(::GetSystemMetrics(SM_CYMENU));
    } else {
        // Text 50 wide gives 22 + 50 + 18 = 90. Text 15 high asks for 21, unless the system's menu
        // height is greater.
        measure->itemWidth = UINT(kCheckWidth + rect.right + kArrowWidth);
        measure->itemHeight = UINT(std::max<LONG>(rect.bottom + 6, ::GetSystemMetrics(SM_CYMENU)));
    }
}

void Draw(const MenuTheme& state, const DRAWITEMSTRUCT* draw, const MenuItem& item)
{
    CBCGPVisualManager* theme = CBCGPVisualManager::GetInstance();
    CDC* dc = CDC::FromHandle(draw->hDC);
    CRect rect(draw->rcItem);
    // The bar reports the mouse over an item as ODS_HOTLIGHT, an open or chosen item as
    // ODS_SELECTED; both look the same here. A disabled item gets no highlight, though its text
    // colour is still chosen from both flags.
    const bool hot = (draw->itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
    const bool disabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    if (hot && !disabled)
        theme->OnHighlightMenuItem(dc, rect);
    else if (item.topLevel)
        ::FillRect(draw->hDC, &rect, state.barBrush);
    else
        theme->OnFillPopupMenuBackground(dc, rect);
    const COLORREF textColor = theme->GetMenuItemTextColor(hot, disabled);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(textColor);
    HGDIOBJ oldFont = dc->SelectObject(state.font);
    const std::wstring text = ItemText(item);
    // Hides the underline of the access key when the system asks for it, while the ampersand is
    // still taken out of the text.
    const UINT prefix = (draw->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    if (item.topLevel) {
        dc->DrawText(text.c_str(), int(text.size()), rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix);
    } else {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        ::GetMenuItemInfoW(item.menu, item.position, TRUE, &info);
        if (draw->itemState & ODS_CHECKED) {
            CRect mark(rect.left, rect.top, rect.left + kCheckWidth, rect.bottom);
            // A dot for a choice among several, a tick for an option.
            const wchar_t* glyph = (info.fType & MFT_RADIOCHECK) ? L"\x25CF" : L"\x2713";
            dc->DrawText(glyph, 1, mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        CRect textRect(rect.left + kCheckWidth, rect.top, rect.right - kArrowWidth, rect.bottom);
        dc->DrawText(text.c_str(), int(text.size()), textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
        if (info.hSubMenu)
            theme->OnDrawMenuArrow(dc, CRect(rect.right - kArrowWidth, rect.top, rect.right, rect.bottom), textColor);
    }
    // The DC belongs to the system, so its font, colour and mode are put back.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

// The system fills the bar's free part right of its items in the system's colour whatever the menu's brush;
// it is filled again in the theme's.
void FillFreeBar(HWND window, const MenuTheme& state)
{
    HMENU bar = ::GetMenu(window);
    MENUBARINFO info = {};
    info.cbSize = sizeof(info);
    // Without a brush the theme is light, and the system's own colour is right.
    if (!bar || !state.barBrush || !::GetMenuBarInfo(window, OBJID_MENU, 0, &info))
        return;
    RECT frame;
    ::GetWindowRect(window, &frame);
    HDC dc = ::GetWindowDC(window);
    const int count = ::GetMenuItemCount(bar);
    // The items are cut out of the clip region so that the fill leaves them as drawn. Item and bar
    // rectangles are in screen coordinates while the window DC starts at the window's corner: with
    // the frame at 100, an item at 108 is excluded from 8.
    for (int i = 0; i < count; ++i) {
        RECT item;
        if (::GetMenuItemRect(window, bar, UINT(i), &item))
            ::ExcludeClipRect(dc, item.left - frame.left, item.top - frame.top, item.right - frame.left,
                              item.bottom - frame.top);
    }
    RECT free = info.rcBar;
    ::OffsetRect(&free, -frame.left, -frame.top);
    ::FillRect(dc, &free, state.barBrush);
    ::ReleaseDC(window, dc);
}

LRESULT CALLBACK MenuThemeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    MenuTheme& state = *reinterpret_cast<MenuTheme*>(data);
    // A wParam of 0 means the message comes from a menu; controls send their own id. Items that
    // Find does not know go on to the default handling.
    if (message == WM_MEASUREITEM && wParam == 0) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType == ODT_MENU)
            if (const MenuItem* item = Find(state, measure->itemData)) {
                Measure(window, state, measure, *item);
                return TRUE;
            }
    } else if (message == WM_DRAWITEM && wParam == 0) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlType == ODT_MENU)
            if (const MenuItem* item = Find(state, draw->itemData)) {
                Draw(state, draw, *item);
                return TRUE;
            }
    } else if (message == WM_NCPAINT || message == WM_NCACTIVATE) {
        // The default handling paints the bar, so it must run before the free part is filled over
        // it.
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        if (state.dark)
            FillFreeBar(window, state);
        return result;
    } else if (message == BCGM_CHANGEVISUALMANAGER) {
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        // Apply runs only when the theme has crossed between light and dark, after the other
        // handlers have seen the change.
        if (DarkTheme() != state.dark)
            Apply(window, state);
        return result;
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, MenuThemeProc, kSubclassId);
        if (state.barBrush)
            ::DeleteObject(state.barBrush);
        if (state.popupBrush)
            ::DeleteObject(state.popupBrush);
        if (state.font)
            ::DeleteObject(state.font);
        // Nothing below may touch state; the last call uses only the window and the message's own
        // values.
        delete &state;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

// Does nothing for a window without a menu. The menu must be complete by now, because items are
// collected only here.
void ThemeMenuBar(HWND window)
{
    HMENU bar = ::GetMenu(window);
    if (!bar)
        return;
    auto* state = new MenuTheme;
    CollectItems(bar, true, state->items);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    state->font = ::CreateFontIndirectW(&metrics.lfMenuFont);
    // From here the subclass owns the state; if attaching fails, it is freed at once and the menu
    // stays untouched.
    if (!::SetWindowSubclass(window, MenuThemeProc, kSubclassId, reinterpret_cast<DWORD_PTR>(state))) {
        ::DeleteObject(state->font);
        delete state;
        return;
    }
    // Applied after attaching, so that the procedure is there to answer when the system measures
    // the owner-drawn items. Under a light theme the items stay as they are until the theme
    // changes.
    if (DarkTheme())
        Apply(window, *state);
}

} // namespace HOST
