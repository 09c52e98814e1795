/*
 * Once its popup menu exists, the button gives the menu the toolbar's image scaling and then
 * measures itself again.
 */
#include "PreviewToolbarButton.h"

#include "PreviewToolBar.h"

IMPLEMENT_SERIAL(CPreviewToolbarButton, CBCGPToolbarMenuButton, 1)

CPreviewToolbarButton::CPreviewToolbarButton() {}

CPreviewToolbarButton::CPreviewToolbarButton(UINT id, HMENU menu, int image, LPCTSTR text, BOOL userButton)
    : CBCGPToolbarMenuButton(id, menu, image, text, userButton)
{
}

CPreviewToolbarButton::~CPreviewToolbarButton() {}

void CPreviewToolbarButton::OnAfterCreatePopupMenu()
{
    CBCGPPopupMenu* popup = GetPopupMenu();
    // Gives null when the parent is not a CPreviewToolBar; the button then leaves the menu as it
    // is.
    auto* toolbar = DYNAMIC_DOWNCAST(CPreviewToolBar, GetParentWnd());
    if (!popup || !popup->GetSafeHwnd() || !popup->GetMenuBar() || !toolbar)
        return;
    // The menu shows the same images at the same DPI size as the toolbar.
    CPreviewToolBar::ScaleToolbarImages(toolbar, popup->GetMenuBar());
    // A null window gives a device context for the whole screen, released when the method ends.
    CWindowDC screen(nullptr);
    OnCalculateSize(&screen, CSize(0, 0), TRUE);
}
