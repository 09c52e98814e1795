#pragma once
// The preview size toolbar's menu button: serialisable, so that BCG can recreate it by its runtime class.
// Its drop-down menu shows the size images at the toolbar's DPI size.
#include <afxwin.h>
#include <BCGCBProInc.h>

class CPreviewToolbarButton : public CBCGPToolbarMenuButton {
    DECLARE_SERIAL(CPreviewToolbarButton)

public:
    CPreviewToolbarButton();
    CPreviewToolbarButton(UINT id, HMENU menu, int image, LPCTSTR text, BOOL userButton);
    ~CPreviewToolbarButton() override;

    void OnAfterCreatePopupMenu() override;
};
