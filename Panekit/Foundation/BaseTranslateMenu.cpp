#include "BaseTranslateMenu.h"
#include "Settler.h"

BOOL CBaseTranslateMenu::LoadMenu(UINT menuId)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(menuId), RT_MENU);
    HMENU menu = ::LoadMenuW(module, MAKEINTRESOURCEW(menuId));
    if (!menu || !Attach(menu))
        return FALSE;
    SETTLER::TranslateMenu(static_cast<int>(menuId), m_hMenu);
    return TRUE;
}
