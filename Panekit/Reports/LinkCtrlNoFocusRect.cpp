/*
 * Overrides the focus-rectangle hook with an empty body.
 */
#include "LinkCtrlNoFocusRect.h"

CMFCLinkCtrl_NoFocusRect::~CMFCLinkCtrl_NoFocusRect()
{
}

void CMFCLinkCtrl_NoFocusRect::OnDrawFocusRect(CDC*, const CRect&)
{
}
