#pragma once
// A menu loaded from the library's resources with its placeholders replaced by the current language's texts.
#include <afxwin.h>

class CBaseTranslateMenu : public CMenu
{
public:
    // Loads the menu from the module MFC finds for it and translates it; FALSE when it could not be loaded.
    // A failed translation leaves the placeholders and is not reported.
    BOOL LoadMenu(UINT menuId);
};
