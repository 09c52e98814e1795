#pragma once
// The keyword colour popup: the current search terms, each on its highlight colour with a check box that
// switches its highlighting. It writes the check boxes back when it loses activation, tells the button that
// opened it, closes and deletes itself. Always made as Geometry::CGeometryWnd<CKeywordColorDlg>.
#include "BaseTranslateDialog.h"
#include "GeometryWnd.h"
#include "KeyworkColorList.h"

class CKeywordColorDlg : public CBaseTranslateDialog {
public:
    enum { IDD = 3542 };
    enum { IDC_LINK = 3067, IDC_LIST = 3068 };

    // button may be null; termMgr is read only while the dialog initialises.
    CKeywordColorDlg(CWnd* button, ISearchTermMgr* termMgr);
    ~CKeywordColorDlg() override;

    BOOL OnInitDialog() override;
    // From the successful creation on, the popup deletes itself after its window is destroyed.
    void DeleteWithWindow() { m_deleteWithWindow = true; }
    // The button is going away: the popup no longer reports to it.
    void ForgetButton() { m_button = nullptr; }
    CKeyworkColorList& List() { return m_list; }

    GEOMETRY_LAYOUT_HOOKS()

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnColorsLink();
    DECLARE_MESSAGE_MAP()

private:
    // Writes the check boxes back to the terms, tells the button and closes; once only, since the closing
    // itself deactivates the popup again. The popup is deleted when this returns.
    void WriteBackAndClose();
    bool WriteBack();

    CWnd* m_button;
    ISearchTermMgr* m_termMgr;
    CKeyworkColorList m_list;
    CBCGPURLLinkButton m_link;
    bool m_closing = false;
    bool m_deleteWithWindow = false;
};
