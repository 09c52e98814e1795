#pragma once
// The column options dialog: every available column in display order, with a check for the shown ones; the
// user drags entries into a new order. OK writes visibility and position to the columns; Cancel leaves them.
#include <afxwin.h>
#include "BaseTranslateDialog.h"
#include "CustomListColumnMgr.h"
#include "DragListCtrl.h"
#include "GeometryWnd.h"
#include "Separator.h"

class CColumnListOptionsDlg : public CBaseTranslateDialog {
public:
    CColumnListOptionsDlg(INTERNAL_IFC::ICustomListColumnMgr* manager, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CDragListCtrl& GetColumnList() { return m_list; }

    // Where a window of this size stands over its owner: centred on it, moved inside the work area.
    static POINT PlaceOver(const RECT& owner, SIZE size, const RECT& workArea);

    GEOMETRY_LAYOUT_HOOKS()

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    // The one column as wide as the list, so the list never scrolls sideways for it.
    void FitColumn();
    void PlaceOverOwner();

    CDragListCtrl m_list;
    INTERNAL_IFC::ICustomListColumnMgr* m_manager;
    CSeparator m_separator;
};

namespace PANEKIT {
// Opens the column options dialog over manager's columns; true when it ended with OK.
bool OpenColumnListOptionsDialog(INTERNAL_IFC::ICustomListColumnMgr* manager, CWnd* parent);
} // namespace PANEKIT
