#include "BaseTranslateMenu.h"
#include "Settler.h"

BOOL CBaseTranslateMenu::LoadMenu(UINT menuId)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(menuId), RT_MENU);
    HMENU menu = ::LoadMenuW(module, MAKEINTRESOURCEW(menuId));
    if (!menu || !Attach(menu))
        return FALSE;
    // Without a language text an item keeps the text of the resource.
    static_cast<void>(SETTLER::TranslateMenu(static_cast<int>(menuId), m_hMenu));
    return TRUE;
}
