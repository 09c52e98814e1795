/*
 * Shows an action's percent and status text, and passes a click on Cancel to its CActionProgress.
 * The bar starts as a marquee; unless the dialog is indeterminate, the first UpdateProgress turns
 * it into a percent bar. Each update reads the values afresh from the progress object.
 */
#include "ActionProgressDlg.h"
#include "LibraryGlobals.h"
#include "resource.h"

namespace {
const int kTextCancelling = 356;
const int kTextWaitingForStop = 357;
const UINT kMarqueeMs = 30;

void SetTextIfChanged(CWnd& window, const CString& text)
{
    // Setting the same text again would only repaint the control and make it flicker at frequent
    // updates.
    CString shown;
    window.GetWindowText(shown);
    if (shown != text)
        window.SetWindowText(text);
}
} // namespace

IMPLEMENT_DYNAMIC(CActionProgressDlg, CBaseTranslateDialog)

BEGIN_MESSAGE_MAP(CActionProgressDlg, CBaseActionProgressDlg)
    ON_BN_CLICKED(IDCANCEL, OnCancelClicked)
END_MESSAGE_MAP()

CActionProgressDlg::CActionProgressDlg(CWnd* parent)
    : CBaseActionProgressDlg(IDD_ACTION_PROGRESS, parent, TRUE), m_marqueePending(false)
{
}

void CActionProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseActionProgressDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACTION_PROGRESS_BAR, m_progressBar);
    DDX_Control(pDX, IDC_ACTION_PROGRESS_STATUS, m_statusText);
    DDX_Control(pDX, IDCANCEL, m_cancelButton);
}

BOOL CActionProgressDlg::OnInitDialog()
{
    CBaseActionProgressDlg::OnInitDialog();

    CString title;
    GetWindowText(title);
    CString suffix;
    suffix.Format(L" %s", m_caption.GetString());
    SetWindowText(title + suffix);

    m_progressBar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The style has to be there before the marquee message can start the animation.
    m_progressBar.ModifyStyle(0, PBS_MARQUEE);
    m_progressBar.SendMessage(PBM_SETMARQUEE, TRUE, kMarqueeMs);
    // An indeterminate dialog never sets this and so keeps its marquee.
    if (!m_indeterminate)
        m_marqueePending = true;
    return TRUE;
}

void CActionProgressDlg::UpdateProgress(boost::shared_ptr<CActionProgress> progress)
{
    // Done once, and before the position is set, since a marquee bar does not show a percent.
    if (m_marqueePending) {
        m_progressBar.ModifyStyle(PBS_MARQUEE, 0);
        m_progressBar.SendMessage(PBM_SETMARQUEE, FALSE, kMarqueeMs);
        m_marqueePending = false;
    }
    CString status;
    int percent = progress->GetStatus(&status);
    m_progressBar.SendMessage(PBM_SETPOS, percent, 0);
    SetTextIfChanged(m_statusText, status);
}

void CActionProgressDlg::OnCancelClicked()
{
    // The dialog stays until the action has stopped; the worker's Finish closes it.
    if (!m_progress)
        return;
    m_progress->Cancel();
    // One request is enough; the disabled button shows that it was taken.
    m_cancelButton.EnableWindow(FALSE);
    m_cancelButton.SetWindowText(PANEKIT::GetLanguageText(kTextCancelling));
    // Written to the control only, not to the progress, so a later UpdateProgress replaces it with
    // the action's own status.
    m_statusText.SetWindowText(PANEKIT::GetLanguageText(kTextWaitingForStop));
}

namespace PANEKIT {

CDialog* CreateProgressDialog(CWnd* parent)
{
    return new CActionProgressDlg(parent);
}

} // namespace PANEKIT
