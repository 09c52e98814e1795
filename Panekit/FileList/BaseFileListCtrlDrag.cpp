// The list actions' start of a drag.
#include "BaseFileListCtrl.h"

void CBaseFileListCtrl::BeginDrag(DWORD)
{
    NotifySelectionChange();
}
