#pragma once
// The progress of a long report run: a bar, the run's status text and Cancel. It follows the run's progress
// object, which posts WM_APP_PROGRESS here, and hands the finished run to the reports document.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include "ActionProgress.h"
#include "BaseFormView.h"

class CReportsProgressView : public CBaseFormView {
    DECLARE_DYNCREATE(CReportsProgressView)

public:
    enum { IDD = 3530 };
    CReportsProgressView();
    ~CReportsProgressView() override;

    virtual BOOL Create(const RECT& rect, CWnd* parent, CCreateContext* context);
    void AttachProgress(const boost::shared_ptr<CActionProgress>& progress);

    CBCGPProgressCtrl& GetProgressBar() { return m_bar; }
    CBCGPStatic& GetStatusText() { return m_status; }
    CBCGPButton& GetCancelButton() { return m_cancel; }
    const boost::shared_ptr<CActionProgress>& GetProgress() const { return m_progress; }
    // How often the status text was set (an unchanged text is not set again).
    int GetStatusTextSets() const { return m_statusSets; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCancel();
    DECLARE_MESSAGE_MAP()

private:
    boost::shared_ptr<CActionProgress> m_progress;
    CBCGPProgressCtrl m_bar;
    CBCGPStatic m_status;
    CBCGPButton m_cancel;
    int m_statusSets;
};
