#pragma once
// The preview window's toolbar button: serialisable, so that BCG can recreate it by its runtime class.
#include <afxwin.h>
#include <BCGCBProInc.h>

class CPreviewToolbarButton : public CBCGPToolbarButton
{
    DECLARE_SERIAL(CPreviewToolbarButton)

public:
    CPreviewToolbarButton();
    ~CPreviewToolbarButton() override;
};
