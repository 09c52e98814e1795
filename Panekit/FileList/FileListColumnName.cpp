#include "FileListColumnName.h"
#include <BCGCBProInc.h>
#include <commctrl.h>

IMPLEMENT_DYNCREATE(CFileListColumnName, CBCGPGridItem)

CFileListColumnName::CFileListColumnName()
{
    // A rename selects the part of the name that the grid chooses, not the whole text.
    m_bSelectOnEdit = FALSE;
}

void CFileListColumnName::OnDrawIcon(CDC* pDC, CRect& rect)
{
    CBCGPGridCtrl* grid = GetOwnerList();
    CImageList* images = grid ? grid->GetImageList() : nullptr;
    if (m_iImage < 0 || !images || !images->GetSafeHandle()) {
        CBCGPGridItem::OnDrawIcon(pDC, rect);
        return;
    }
    const CSize size = grid->GetImageSize();
    const int y = (rect.top + rect.bottom - size.cy + 1) / 2;
    grid->DrawImage(pDC, m_iImage, rect.left, y);
    rect.left += size.cx + grid->ScaleDpi(grid->GetImageMargin());
}

BOOL CFileListColumnName::OnEdit(LPPOINT lptClick)
{
    // Renaming is always offered from the name cell; whether the item can be renamed is asked before.
    m_bAllowEdit = TRUE;
    return CBCGPGridItem::OnEdit(lptClick);
}
