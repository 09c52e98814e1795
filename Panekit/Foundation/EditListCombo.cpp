/*
 * Separates the text the field stands for from the text its window shows. An editing handler calls
 * BeginChange, which records the old state in m_pending and returns a monitor held until the edit
 * is done. Releasing the monitor posts a message, and OnEditListChanged then takes over the new
 * window text and decides whether the recorded state becomes the undo state. A non-empty
 * m_fullText means that the window shows a summary. Storing and summarising need a host, which
 * sets the length limit.
 */
#include "EditListCombo.h"
#include "ShortenText.h"
#include "inline.h"

IMPLEMENT_DYNAMIC(CEditListCombo, CBCGPEdit)

BEGIN_MESSAGE_MAP(CEditListCombo, CBCGPEdit)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_PASTE, OnPaste)
    ON_MESSAGE(WM_COPY, OnCopy)
    ON_MESSAGE(WM_CUT, OnCut)
    ON_MESSAGE(EM_UNDO, OnUndoMessage)
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP_EDIT_LIST_CHANGED, OnEditListChanged)
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

namespace {
const int kSummaryTextLimit = 5000;
}

CEditListCombo::CMonitorChange::~CMonitorChange()
{
    // Posted rather than sent, so it is handled after the handler that held the monitor has
    // returned. Both flags are needed for 1: a part of the summary was selected for editing, and
    // the text did change.
    if (::IsWindow(m_hwnd))
        ::PostMessageW(m_hwnd, WM_APP_EDIT_LIST_CHANGED, m_partial && m_changed ? 1 : 0, 0);
}

CEditListCombo::CEditListCombo()
    : m_mouseLeaveRequested(false),
      m_inSummaryUpdate(false),
      m_host(nullptr),
      m_hovered(false)
{
}

CEditListCombo::~CEditListCombo()
{
}

CString CEditListCombo::GetText()
{
    if (!m_fullText.IsEmpty())
        return m_fullText;
    CString text;
    if (GetSafeHwnd())
        GetWindowText(text);
    return text;
}

void CEditListCombo::SetText(const CString& text)
{
    // Taken before the text changes, because it records the old text for undo.
    boost::shared_ptr<CMonitorChange> monitor = BeginChange(kSetText);
    ShowStored(text);
}

// Stores text and shows it as it is when it needs no summary.
void CEditListCombo::ShowStored(const CString& text)
{
    // Storing comes first, since it decides whether the window gets the summary or the text
    // itself.
    StoreText(text);
    if (m_fullText.IsEmpty() && GetSafeHwnd())
        SetWindowText(text);
}

void CEditListCombo::StoreText(const CString& text)
{
    if (!m_host)
        return;
    // A text of exactly the limit still counts as short. With a limit of 100, 100 characters are
    // shown as they are and 101 are kept apart.
    if (text.GetLength() <= m_host->GetMaxDisplayLength()) {
        m_fullText.Empty();
        return;
    }
    if (m_fullText != text)
        m_fullText = text;
    // Called even when the text is unchanged, which puts the summary back after the window text
    // was edited.
    ShowSummary();
}

void CEditListCombo::TakeWindowText()
{
    CString text;
    if (GetSafeHwnd())
        GetWindowText(text);
    StoreText(text);
}

void CEditListCombo::ShowSummary()
{
    // The flag stops a second run while SetWindowText below is still at work, since setting the
    // text can raise notifications that lead back here.
    if (m_inSummaryUpdate || !m_host || !GetSafeHwnd())
        return;
    m_inSummaryUpdate = true;
    // Only the first 5000 characters of the list go into the line, which bounds the measuring work
    // for a very long text.
    CString line = m_host->GetSummaryText(m_fullText) + L": " + m_fullText.Left(kSummaryTextLimit);
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    // The line must be measured in the field's own font, or the shortened text would not match the
    // width on screen.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), (HFONT)SendMessage(WM_GETFONT));
    line = ShortenTextToFit(dc.GetSafeHdc(), 3, line, client.Width());
    ::SelectObject(dc.GetSafeHdc(), old);
    SetWindowText(line);
    Invalidate();
    m_inSummaryUpdate = false;
}

boost::shared_ptr<CEditListCombo::CMonitorChange> CEditListCombo::BeginChange(int kind)
{
    // An action that starts inside another joins it and keeps the first snapshot, so both are
    // undone together. If a paste arrives while OnChar holds the monitor for kType, the kind
    // becomes kPaste and the partial flag is cleared, to be judged anew by OnPaste.
    boost::shared_ptr<CMonitorChange> monitor = m_liveMonitor.lock();
    if (monitor) {
        if (m_pending && m_pending->kind != kind) {
            m_pending->kind = kind;
            monitor->m_partial = false;
        }
        return monitor;
    }
    monitor.reset(new CMonitorChange(GetSafeHwnd()));
    // Only a weak reference is kept, so the monitor ends with its last holder in the handlers.
    m_liveMonitor = monitor;
    boost::shared_ptr<CChangeState> state(new CChangeState);
    state->selection = GetSafeHwnd() ? (DWORD)SendMessage(EM_GETSEL) : 0;
    state->text = GetText();
    state->kind = kind;
    m_pending = state;
    return monitor;
}

void CEditListCombo::MarkChanged()
{
    // Without a running action there is nothing to mark, and the call has no effect.
    if (boost::shared_ptr<CMonitorChange> monitor = m_liveMonitor.lock())
        monitor->m_changed = true;
}

bool CEditListCombo::DoBrowse()
{
    if (!m_host)
        return false;
    CWaitCursor wait;
    CString text;
    if (!m_host->Browse(&text))
        return false;
    ShowStored(text);
    // With the whole summary selected, a following copy or cut takes the full list.
    if (!m_fullText.IsEmpty())
        SelectAllVisible();
    return true;
}

void CEditListCombo::OnBrowse()
{
    DoBrowse();
}

void CEditListCombo::OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot)
{
    // The button is visible only under the mouse or with the focus; otherwise its place is erased.
    if (m_hovered || ::GetFocus() == m_hWnd)
        CBCGPEdit::OnDrawBrowseButton(pDC, rect, bIsButtonPressed, bIsButtonHot);
    else
        DoEraseBrowseButton(pDC, rect);
}

bool CEditListCombo::IsWholeSelection()
{
    int start = 0, end = 0;
    GetSel(start, end);
    // An empty field counts as wholly selected, since start and end are both 0.
    return start == 0 && end == GetWindowTextLength();
}

void CEditListCombo::CheckPartial(const boost::shared_ptr<CMonitorChange>& monitor)
{
    // Only a summary can be edited in part. Its window text is not the real text, so
    // OnEditListChanged must not store it.
    if (!m_fullText.IsEmpty() && !IsWholeSelection())
        monitor->m_partial = true;
}

void CEditListCombo::SelectAllVisible()
{
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

BOOL CEditListCombo::PreTranslateMessage(MSG* pMsg)
{
    // A double click would normally select one word, but in a summary it selects the whole line,
    // which stands for the full list.
    if (pMsg->message == WM_LBUTTONDBLCLK && !m_fullText.IsEmpty()) {
        SelectAllVisible();
        return TRUE;
    }
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_DOWN) {
        // Alt+Down opens the combo's list, not the browse action.
        UINT browseKey = m_nBrowseKey;
        m_nBrowseKey = 0;
        BOOL result = CBCGPEdit::PreTranslateMessage(pMsg);
        m_nBrowseKey = browseKey;
        return result;
    }
    return CBCGPEdit::PreTranslateMessage(pMsg);
}

void CEditListCombo::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Ctrl+A and Ctrl+C arrive as characters but only select or copy: taken as typing, the summary line
    // would become the text and the location list would be lost.
    const UINT kSelectAll = 0x01, kCopy = 0x03;
    if (nChar == kSelectAll || nChar == kCopy) {
        Default();
        return;
    }
    // Backspace shares its kind with the Delete key, so a mixed series of both is one step for
    // undo. The monitor stays alive across Default, where the text changes.
    boost::shared_ptr<CMonitorChange> monitor = BeginChange(nChar == VK_BACK ? kDelete : kType);
    CheckPartial(monitor);
    Default();
}

void CEditListCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Declared outside the condition so that it lives until the base class has deleted the text.
    boost::shared_ptr<CMonitorChange> monitor;
    if (nChar == VK_DELETE) {
        monitor = BeginChange(kDelete);
        CheckPartial(monitor);
    }
    CBCGPEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CEditListCombo::OnPaste(WPARAM, LPARAM)
{
    boost::shared_ptr<CMonitorChange> monitor = BeginChange(kPaste);
    CheckPartial(monitor);
    return Default();
}

LRESULT CEditListCombo::OnCopy(WPARAM, LPARAM)
{
    // Copying the whole summary puts the full list on the clipboard. A partial selection is copied
    // as the visible text.
    if (!m_fullText.IsEmpty() && IsWholeSelection()) {
        CWnd* parent = GetParent();
        (void)CopyTextToClipboard(m_fullText, parent ? parent->GetSafeHwnd() : m_hWnd);
        return 0;
    }
    return Default();
}

LRESULT CEditListCombo::OnCut(WPARAM, LPARAM)
{
    boost::shared_ptr<CMonitorChange> monitor = BeginChange(kCut);
    if (!m_fullText.IsEmpty() && IsWholeSelection()) {
        CWnd* parent = GetParent();
        (void)CopyTextToClipboard(m_fullText, parent ? parent->GetSafeHwnd() : m_hWnd);
        // The full text is cleared before the window, so GetText does not return the old list once
        // the field is empty.
        StoreText(CString());
        SetWindowText(L"");
        return 0;
    }
    CheckPartial(monitor);
    CutPart(monitor);
    return 0;
}

// Cuts the selected part of the window text. Part of a summary is only the summary's text: the full list
// stays as it is, as it does for typing into the summary, so no location is lost.
void CEditListCombo::CutPart(const boost::shared_ptr<CMonitorChange>& monitor)
{
    int start = 0, end = 0;
    GetSel(start, end);
    CString window;
    GetWindowText(window);
    CString part = window.Mid(start, end - start);
    if (part.IsEmpty())
        part = L" ";
    CWnd* parent = GetParent();
    (void)CopyDataToClipboard((LPCWSTR)part, part.GetLength() * (int)sizeof(wchar_t), CF_UNICODETEXT,
                              parent ? parent->GetSafeHwnd() : m_hWnd);
    // Joins what lies before and after the selection: cutting positions 2 to 4 from "abcdef"
    // leaves "abef".
    CString rest = window.Left(start) + window.Mid(end);
    if (rest != window) {
        if (!m_fullText.IsEmpty()) {
            SetWindowText(rest);
            monitor->m_partial = true;
            monitor->m_changed = true;
        } else {
            ShowStored(rest);
        }
    }
    SetSel(start, start);
}

LRESULT CEditListCombo::OnUndoMessage(WPARAM, LPARAM)
{
    OnUndo();
    return TRUE;
}

void CEditListCombo::OnUndo()
{
    if (!m_undo)
        return;
    // The state before the undo is recorded with kind kUndo and later becomes m_undo, so a second
    // undo brings the undone text back. The snapshot is held separately while that happens.
    boost::shared_ptr<CMonitorChange> monitor = BeginChange(kUndo);
    boost::shared_ptr<CChangeState> snapshot = m_undo;
    if (!m_pending || snapshot->text != m_pending->text) {
        ShowStored(snapshot->text);
        // The selection is packed as EM_GETSEL returns it, with the start in the low word and the
        // end in the high word.
        SetSel(LOWORD(snapshot->selection), HIWORD(snapshot->selection));
        SendMessage(EM_SCROLLCARET);
    }
}

void CEditListCombo::OnSize(UINT nType, int cx, int cy)
{
    // Asked before resizing, because the summary is rebuilt for the new width and its length may
    // change. A whole selection is then restored, and a partial one is dropped because its
    // positions no longer fit the new line.
    bool whole = !m_fullText.IsEmpty() && IsWholeSelection();
    CBCGPEdit::OnSize(nType, cx, cy);
    if (m_fullText.IsEmpty())
        return;
    ShowSummary();
    if (whole)
        SetSel(0, -1);
    else
        SetSel(-1, 0);
    SendMessage(EM_SCROLLCARET);
}

LRESULT CEditListCombo::OnEditListChanged(WPARAM wParam, LPARAM)
{
    if (!m_pending)
        return 0;
    int kind = m_pending->kind;
    // Typing, deleting and pasting change the window only, so their text is fetched here. The
    // other kinds have stored theirs already. After a partial change of a summary the full list
    // stays as it is.
    if (wParam == 0 && (kind == kDelete || kind == kType || kind == kPaste))
        TakeWindowText();
    // Successive edits of the same kind keep the first snapshot. Typing "abc" therefore needs one
    // undo, which returns to the text before "a".
    bool run = (kind == kDelete || kind == kType) && m_undo && m_undo->kind == kind;
    if (!run && kind != 0)
        m_undo = m_pending;
    if (m_undo == m_pending)
        m_pending.reset();
    return 0;
}

void CEditListCombo::TrackHover()
{
    // A leave request is used up by one WM_MOUSELEAVE, so the flag is cleared there and the next
    // move asks again. A failed request leaves the flag false and is repeated on the next move.
    if (!m_mouseLeaveRequested) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_mouseLeaveRequested = ::TrackMouseEvent(&track) != FALSE;
    }
    if (!m_hovered) {
        m_hovered = true;
        // The frame is redrawn too, so that OnDrawBrowseButton can follow the new hover state.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
}

void CEditListCombo::OnMouseMove(UINT nFlags, CPoint point)
{
    TrackHover();
    CBCGPEdit::OnMouseMove(nFlags, point);
}

void CEditListCombo::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    TrackHover();
    CBCGPEdit::OnNcMouseMove(nHitTest, point);
}

LRESULT CEditListCombo::OnMouseLeave(WPARAM, LPARAM)
{
    m_mouseLeaveRequested = false;
    if (m_hovered) {
        m_hovered = false;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return Default();
}
