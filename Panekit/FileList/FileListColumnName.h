#pragma once
// The name cell of the result grid: the item's icon from the grid's image list, then the name.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGPGridCtrl.h>

class CFileListColumnName : public CBCGPGridItem {
    DECLARE_DYNCREATE(CFileListColumnName)

public:
    CFileListColumnName();

    void OnDrawIcon(CDC* pDC, CRect& rect) override;
    BOOL OnEdit(LPPOINT lptClick) override;
};
