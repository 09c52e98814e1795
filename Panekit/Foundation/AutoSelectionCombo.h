#pragma once
// An editable combo with type-ahead: while the list is open, typing highlights the first item that begins with
// the typed text and keeps what was typed; Esc puts the typed text back, Enter takes the highlighted item or
// tells the parent (CBN_RETURNKEY).
#include "CustomComboBox.h"

// Sent in the high word of WM_COMMAND when Enter is pressed without a highlighted item.
#define CBN_RETURNKEY 0xF002

class CAutoSelectionCombo : public CCustomComboBox {
    DECLARE_DYNAMIC(CAutoSelectionCombo)
public:
    CAutoSelectionCombo();
    ~CAutoSelectionCombo() override;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg BOOL OnEditChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    BOOL OnEnterOrEscape(MSG* pMsg, bool escape);
    BOOL SendReturnKey(MSG* pMsg, bool wasDropped);
};
