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

    GEOMETRY_LAYOUT_HOOKS()

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CDragListCtrl m_list;
    INTERNAL_IFC::ICustomListColumnMgr* m_manager;
    CSeparator m_separator;
};

namespace PANEKIT {
// Opens the column options dialog over manager's columns; true when it ended with OK.
bool OpenColumnListOptionsDialog(INTERNAL_IFC::ICustomListColumnMgr* manager, CWnd* parent);
} // namespace PANEKIT
