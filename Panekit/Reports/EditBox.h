#pragma once
// The list edit box: a child dialog that edits a list of lines in an editor with line numbers, with buttons
// that load the list from a file, save it, copy it and clear it. Its parent treats it like one control: the
// list is the box's window text, EM_SETSEL selects in it. It deletes itself with its window.
#include <BCGCBProInc.h>
#include "BaseTranslateDialog.h"
#include "SemiButton.h"

class IEditBox {
public:
    virtual ~IEditBox() {}
    // Moves wnd (a sibling of the box) down so that its top is level with the top of the editor.
    virtual void AttachBelow(CWnd* wnd) = 0;
};

// The editor of the box: Tab and Escape go to the dialog manager.
class CCustomEditCtrl : public CBCGPEditCtrl {
public:
    ~CCustomEditCtrl() override;

protected:
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()
};

class CEditBox : public CBaseTranslateDialog, public IEditBox {
public:
    explicit CEditBox(CWnd* parent);
    ~CEditBox() override;

    BOOL Create(CWnd* parent);
    void AttachBelow(CWnd* wnd) override;
    CBCGPEditCtrl& GetEditCtrl() { return m_edit; }
    const CString& GetLastFile() const { return m_lastFile; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    afx_msg LRESULT OnSetTextMessage(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGetTextMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLengthMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetSelMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnOpenList();
    afx_msg void OnSaveList();
    afx_msg void OnCopyList();
    afx_msg void OnClearList();
    afx_msg BOOL OnEditCommandEx(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CString GetListText();
    void CopyList();
    void SaveList();
    void OpenList();

    CSemiButton m_open;
    CSemiButton m_save;
    CSemiButton m_copy;
    CSemiButton m_clear;
    CCustomEditCtrl m_edit;
    HACCEL m_accelerators;
    CString m_lastFile;
};

namespace PANEKIT {
// A list edit box under parent at rect (parent client coordinates), with label and control id; null when it
// cannot be created.
CWnd* CreateEditBox(CWnd* parent, const CRect& rect, const CString& label, UINT id);
} // namespace PANEKIT
