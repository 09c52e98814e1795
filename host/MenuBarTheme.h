#pragma once
// The main window's menu bar and its menus in the toolkit's theme: the system draws them light, so in a dark
// theme their items are drawn here (owner-drawn, with the same ids, texts and mnemonics) on the theme's
// background; in the light theme the system's own look comes back.
#include <windows.h>

namespace HOST {

// Follows the current theme now and at each theme switch (the toolkit's change message), until the window goes.
// Call once the window's menu is set.
void ThemeMenuBar(HWND window);

} // namespace HOST
