#pragma once
// A toolkit grid whose filter bar is made of the library's boxes, as the file list's is.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <BCGPGridCtrl.h>
#include "CustomListFilterEditBox.h"

class CFilterBarGrid : public CBCGPGridCtrl {
public:
    CWnd* CreateFilterBarCtrl(int column) override
    {
        auto* box = new CCustomListFilterEditBox(this, column);
        if (!box->Create(CRect(0, 0, 0, 0), this, 3082 + column)) {
            delete box;
            return nullptr;
        }
        return box;
    }
};
