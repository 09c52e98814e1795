#pragma once
// Window messages of the file viewer's panes.
#include <windows.h>

// Posted to the notify window when a background search has ended; wParam 0, lParam the search id.
#define WM_APP_VIEWER_SEARCH_DONE (WM_APP + 102)
// Sent to every view of a viewer document when its colours, font or hit visibility changed; wParam 0.
#define WM_APP_SETTINGS_CHANGED (WM_APP + 140)
// Sent to the text view's parent frame: search the current word elsewhere. wParam 1 for a new search,
// lParam the word (valid during the send only) or 0.
#define WM_APP_SEARCH_SELECTED_TEXT (WM_APP + 179)
// Tells the viewer to keep the text view's state with the shown item.
#define WM_APP_SAVE_VIEWER_STATE (WM_APP + 197)
