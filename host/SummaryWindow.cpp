/*
 * Holds at most one summary window, reached through the static pointer s_open. Opening sets the
 * pointer and the window's own destruction clears it; a second opening and the notifications go
 * through it. The window owns the document that its pane reads, and the pane hears of changes by
 * messages sent to it directly. The screenshot run uses the same window, switches themes by the
 * owner's commands and destroys the window at the end.
 */
#include "SummaryWindow.h"

#include <BCGCBProInc.h>
#include <memory>
#include "AppMessages.h"
#include "ContentsPane.h"
#include "PaneDocuments.h"
#include "Panekit.h"
#include "PngFile.h"
#include "PumpMessages.h"
#include "ToolWindow.h"

namespace {

// The pane's contents viewer shows the selected results, as the contents pane does (all of a large search's
// results would be composed at every change); the summary page's title says what the search came to.
class CSummaryContentsDocument : public HOST::CSelectionContentsDocument {
public:
    using CSelectionContentsDocument::CSelectionContentsDocument;
    CString GetMessageTitle() override { return CContentsDocument::GetMessageTitle(); }
};

class CSummaryToolWnd : public HOST::CToolWindow {
public:
    CSummaryToolWnd(const boost::shared_ptr<HOST::CHostDocument>& document, HOST::CSearchSession* session)
        : m_contents(document, session)
    {
    }
    bool Make(CWnd* owner)
    {
        if (!MakeToolWindow(owner, L"Summary", CRect(120, 100, 820, 560)))
            return false;
        m_pane = PANEKIT::CreateSummaryCtrl(this, &m_contents, &m_contents, true);
        return m_pane != nullptr;
    }
    CWnd* Pane() const { return m_pane; }
    static CSummaryToolWnd* s_open;

protected:
    HWND FillingChild() const override { return m_pane ? m_pane->GetSafeHwnd() : nullptr; }
    void PostNcDestroy() override
    {
        // Cleared before the base class deletes the object, so that no later call reaches a freed
        // window through s_open.
        if (s_open == this)
            s_open = nullptr;
        CToolWindow::PostNcDestroy();
    }
    afx_msg void OnDestroy()
    {
        // The pane's window goes with this one and deletes its object itself.
        m_pane = nullptr;
        // With m_pane null, FillingChild gives no window to a resize that comes during the
        // destruction.
        CToolWindow::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    // The host's answers for the pane; outlives the pane, whose window goes first.
    CSummaryContentsDocument m_contents;
    CWnd* m_pane = nullptr;
};

CSummaryToolWnd* CSummaryToolWnd::s_open = nullptr;

BEGIN_MESSAGE_MAP(CSummaryToolWnd, HOST::CToolWindow)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

namespace HOST {

CWnd* OpenSummaryWindow(CWnd* owner, const boost::shared_ptr<CHostDocument>& document, CSearchSession* session)
{
    if (CSummaryToolWnd* open = CSummaryToolWnd::s_open) {
        open->ShowWindow(SW_SHOWNORMAL);
        open->SetForegroundWindow();
        // A reused window keeps the document and session it was made with; those of this call are
        // not looked at.
        return open;
    }
    auto* window = new CSummaryToolWnd(document, session);
    if (!window->Make(owner)) {
        // Once the window exists, destroying it also deletes the object through PostNcDestroy, so
        // a delete as well would free it twice.
        if (window->GetSafeHwnd())
            window->DestroyWindow();
        else
            delete window;
        return nullptr;
    }
    CSummaryToolWnd::s_open = window;
    window->ShowWindow(SW_SHOW);
    // What the search came to so far.
    window->Pane()->SendMessage(WM_APP_STATS_CHANGED, 0, 0);
    window->UpdateWindow();
    return window;
}

void NotifySummaryWindow(unsigned int message)
{
    // Sent, not posted: the pane has handled the message when this returns. With no window open
    // the call does nothing.
    if (CSummaryToolWnd* open = CSummaryToolWnd::s_open)
        if (open->Pane() && open->Pane()->GetSafeHwnd())
            open->Pane()->SendMessage(message, 0, 0);
}

bool TakeSummaryScreenshots(CWnd* owner, const boost::shared_ptr<CHostDocument>& document, CSearchSession* session,
                            const std::wstring& folder, unsigned int lightCommand, unsigned int darkCommand)
{
    CWnd* window = OpenSummaryWindow(owner, document, session);
    if (!window)
        return false;
    bool saved = true;
    for (bool dark : {false, true}) {
        owner->SendMessage(WM_COMMAND, dark ? darkCommand : lightCommand, 0);
        NotifySummaryWindow(WM_APP_SETTINGS_CHANGED);
        HOST::PumpMessagesFor(400);
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::wstring path = folder + (dark ? L"\\summary-dark.png" : L"\\summary.png");
        // The save stands before the && so that the dark picture is still tried after the light
        // one failed; one failure makes the result false.
        saved = SaveWindowAsPng(window->GetSafeHwnd(), path) && saved;
    }
    owner->SendMessage(WM_COMMAND, lightCommand, 0);
    // This also closes a window that was open before the call, since OpenSummaryWindow hands that
    // one back.
    window->DestroyWindow();
    HOST::PumpMessagesFor(100);
    return saved;
}

} // namespace HOST
