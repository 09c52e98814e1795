#pragma once
// The progress dialog (template 3521): a status line, a percentage bar and a cancel button that asks the action
// to stop; the dialog closes when the action has ended.
#include "BaseActionProgressDlg.h"

class CActionProgressDlg : public CBaseActionProgressDlg
{
    DECLARE_DYNAMIC(CActionProgressDlg)
public:
    explicit CActionProgressDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void UpdateProgress(boost::shared_ptr<CActionProgress> progress) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCancelClicked();
    DECLARE_MESSAGE_MAP()

    CBCGPProgressCtrl m_progressBar;
    CBCGPStatic m_statusText;
    CBCGPButton m_cancelButton;
    // The bar runs as a marquee that the first progress update switches off.
    bool m_marqueePending;
};

namespace PANEKIT {
// A new progress dialog under parent, its window not yet created; the caller owns it and reaches
// IWorkProgressDialog by dynamic_cast. Null only when it cannot be allocated.
CDialog* CreateProgressDialog(CWnd* parent);
} // namespace PANEKIT
