#pragma once
// A link button that never draws a focus rectangle.
#include <BCGCBProInc.h>

class CMFCLinkCtrl_NoFocusRect : public CBCGPURLLinkButton {
public:
    ~CMFCLinkCtrl_NoFocusRect() override;

protected:
    void OnDrawFocusRect(CDC* pDC, const CRect& rectClient) override;
};
