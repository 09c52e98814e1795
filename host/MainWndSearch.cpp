// The main window's search bar, result list and status line.
#include "MainWnd.h"
#include <commctrl.h>
#include "HostSettler.h"
#include "PngFile.h"
#include "Panekit.h"
#include "SyntheticResults.h"
#include "AppMessages.h"
#include "SplitterSizeWnd.h"
#include <BCGCBProInc.h>

namespace {
enum {
    IDC_LOOK_IN_LABEL = 1001, IDC_NAMES_LABEL, IDC_TEXT_LABEL,
    IDC_LOOK_IN = 1010, IDC_NAMES, IDC_TEXT, IDC_TYPE, IDC_MATCH_CASE,
    IDC_RESULTS = 1100, IDC_STATUS
};
const int kBarHeight = 68;
const wchar_t kPaneSection[] = L"Window Settings";
const wchar_t kListPaneKey[] = L"ResultListWidth";
const int kMinListPaneWidth = 120;

// A language text, or the given English when there is no language manager.
std::wstring Text(int number, const wchar_t* fallback)
{
    const boost::shared_ptr<RES::ILanguageMgr> language = HostLanguageMgr();
    const wchar_t* text = language ? language->GetText(number) : nullptr;
    return text ? text : fallback;
}

// The expression types the host offers, in the combo's order, with their language texts.
struct TypeRow { int type; int text; const wchar_t* fallback; };
const TypeRow kTypes[] = {
    {0, 6, L"Plain text"}, {1, 7, L"Whole words"}, {7, 12, L"Words starting with the text"},
    {5, 10, L"Any of the words"}, {6, 11, L"All of the words"}, {10, 780, L"Phrase with any spacing"},
    {2, 8, L"Wildcards (* and ?)"}, {4, 9, L"Regular expression"}, {9, 700, L"Regular expression across lines"},
};

// A language text with its "%s" replaced by a value (the texts follow the Windows format rules).
std::wstring WithValue(const std::wstring& text, const std::wstring& value)
{
    std::wstring out = text;
    size_t at = out.find(L"%s");
    if (at != std::wstring::npos)
        out.replace(at, 2, value);
    return out;
}

std::wstring Grouped(uint64_t n)
{
    std::wstring digits = std::to_wstring(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

} // namespace

void CMainWnd::CreateSearchBar()
{
    HWND self = GetSafeHwnd();
    HINSTANCE instance = AfxGetInstanceHandle();
    auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int id) {
        HWND h = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, self,
                                 reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        return h;
    };
    // Labels stand before their fields, so the tab order and the accessible names come out right.
    make(L"STATIC", L"&Look in:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_LOOK_IN_LABEL);
    make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, IDC_LOOK_IN);
    make(L"STATIC", L"File &names:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_NAMES_LABEL);
    make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, IDC_NAMES);
    make(L"STATIC", L"Containing &text:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_TEXT_LABEL);
    make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, IDC_TEXT);
    HWND combo = make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, IDC_TYPE);
    for (const TypeRow& row : kTypes) {
        int index = int(::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(row.text, row.fallback).c_str())));
        ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(row.type));
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    make(L"BUTTON", L"&Match case", WS_TABSTOP | BS_AUTOCHECKBOX, 0, IDC_MATCH_CASE);
    make(L"BUTTON", L"&Search", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK);
    make(L"BUTTON", L"St&op", WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL);
    ::CheckDlgButton(GetSafeHwnd(), IDC_MATCH_CASE, BST_CHECKED);
    // The toolkit's skins draw the fields and buttons in the current theme's colours.
    auto skin = [this](CWnd* control, int id) {
        m_skins.emplace_back(control);
        control->SubclassDlgItem(id, this);
    };
    for (int id : {IDC_LOOK_IN, IDC_NAMES, IDC_TEXT})
        skin(new CBCGPEdit, id);
    skin(new CBCGPComboBox, IDC_TYPE);
    for (int id : {int(IDC_MATCH_CASE), IDOK, IDCANCEL})
        skin(new CBCGPButton, id);
}

LRESULT CMainWnd::OnChangeVisualManager(WPARAM, LPARAM)
{
    // The toolkit's windows repaint themselves; the window's own background, labels and status line follow.
    UpdateStatus();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

BOOL CMainWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager::GetInstance()->OnFillDialog(dc, this, client);
    return TRUE;
}

HBRUSH CMainWnd::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    HBRUSH skinned = CWnd::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC ||
        (control && dynamic_cast<CBCGPEdit*>(CWnd::FromHandlePermanent(control->GetSafeHwnd()))))
        return skinned;
    // The labels on the window's background.
    CBCGPVisualManager* theme = CBCGPVisualManager::GetInstance();
    dc->SetTextColor(theme->GetDlgTextColor(this));
    dc->SetBkColor(theme->GetDlgBackColor());
    return static_cast<HBRUSH>(theme->GetDlgBackBrush(this).GetSafeHandle());
}

void CMainWnd::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (item->hwndItem != m_status) {
        CWnd::OnDrawItem(id, item);
        return;
    }
    CBCGPVisualManager* theme = CBCGPVisualManager::GetInstance();
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    theme->OnFillDialog(dc, this, rect);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(theme->GetDlgTextColor(this));
    HGDIOBJ old = dc->SelectObject(m_font);
    rect.DeflateRect(4, 0);
    dc->DrawText(m_statusText.c_str(), int(m_statusText.size()), rect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SelectObject(old);
}

void CMainWnd::CreateResultList()
{
    // The splitter the list shares with the viewer (and later the preview): the list is its first pane, the
    // viewer its second; the user drags the bar between them and the list's width is kept.
    CSplitterSizeWnd* splitter = new CSplitterSizeWnd;
    m_splitter = splitter;
    if (splitter->CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, IDC_RESULTS)) {
        splitter->m_pNotifyWnd = this;
        m_fileList = PANEKIT::CreateFileListCtrl(splitter, m_document.get(), m_document.get(), m_document.get());
        if (m_fileList)
            m_fileList->SetDlgCtrlID(splitter->IdFromRowCol(0, 0));
    }
    if (!m_fileList)
        LogMessage(L"Vantrel host: the result list could not be made");
    m_status = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 10, 10,
                               GetSafeHwnd(), reinterpret_cast<HMENU>(INT_PTR(IDC_STATUS)), AfxGetInstanceHandle(),
                               nullptr);
    ::SendMessageW(m_status, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

void CMainWnd::LayoutChildren(int cx, int cy)
{
    if (!m_status)
        return;
    auto place = [&](int id, int x, int y, int w, int h) {
        ::MoveWindow(::GetDlgItem(GetSafeHwnd(), id), x, y, std::max(w, 0), h, FALSE);
    };
    const int m = 8, labelW = 100, rowH = 23, y1 = 8, y2 = 38;
    int right = cx - m;
    // Row 1: look in (three fifths) and file names.
    int namesW = std::max(160, (right - m - labelW) * 2 / 5 - labelW);
    int lookW = right - m - labelW - 8 - 80 - namesW;
    place(IDC_LOOK_IN_LABEL, m, y1, labelW, rowH);
    place(IDC_LOOK_IN, m + labelW, y1, lookW, rowH);
    place(IDC_NAMES_LABEL, m + labelW + lookW + 8, y1, 80, rowH);
    place(IDC_NAMES, right - namesW, y1, namesW, rowH);
    // Row 2: containing text, expression type, match case, Search, Stop.
    const int buttonW = 80, typeW = 210, caseW = 100;
    int textW = right - (m + labelW) - typeW - caseW - 2 * buttonW - 4 * 6;
    int x = m;
    place(IDC_TEXT_LABEL, x, y2, labelW, rowH);
    x += labelW;
    place(IDC_TEXT, x, y2, textW, rowH);
    x += textW + 6;
    place(IDC_TYPE, x, y2, typeW, 300);
    x += typeW + 6;
    place(IDC_MATCH_CASE, x, y2, caseW, rowH);
    x += caseW + 6;
    place(IDOK, x, y2 - 1, buttonW, rowH + 2);
    x += buttonW + 6;
    place(IDCANCEL, x, y2 - 1, buttonW, rowH + 2);
    ::SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status;
    ::GetWindowRect(m_status, &status);
    int statusH = status.bottom - status.top;
    const int listH = std::max(0, cy - kBarHeight - statusH);
    if (m_splitter && m_splitter->GetSafeHwnd()) {
        auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
        // The list's width as stored (half the window when none is), once; from then on the splitter keeps
        // it, and without a viewer the list takes the whole width.
        if (!m_viewer)
            splitter->SetColumnInfo(0, std::max(cx, 1), 0);
        else if (!m_listPaneSized && cx > 0) {
            const int stored = m_config ? m_config->GetInt(kPaneSection, kListPaneKey, 0) : 0;
            splitter->SetColumnInfo(0, stored > 0 ? stored : cx / 2, kMinListPaneWidth);
            m_listPaneSized = true;
        }
        splitter->MoveWindow(0, kBarHeight, cx, listH, FALSE);
        splitter->RecalcLayout();
    }
    ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

LRESULT CMainWnd::OnSplitterMoved(WPARAM, LPARAM)
{
    // The user moved the bar between the list and the viewer: the list keeps that width from now on.
    auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
    if (!splitter || !splitter->GetSafeHwnd() || !m_viewer || !m_config)
        return 0;
    int width = 0, minimum = 0;
    splitter->GetColumnInfo(0, width, minimum);
    if (width > 0)
        m_config->SetInt(kPaneSection, kListPaneKey, width);
    return 0;
}

std::wstring CMainWnd::FieldText(int id) const
{
    HWND h = ::GetDlgItem(GetSafeHwnd(), id);
    int n = ::GetWindowTextLengthW(h);
    std::wstring text(size_t(n) + 1, L'\0');
    ::GetWindowTextW(h, &text[0], n + 1);
    text.resize(size_t(n));
    return text;
}

int CMainWnd::SelectedType() const
{
    HWND combo = ::GetDlgItem(GetSafeHwnd(), IDC_TYPE);
    LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : int(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

void CMainWnd::SetSearchFields(const std::wstring& folder, const std::wstring& names, const std::wstring& text,
                               int type, bool matchCase)
{
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_LOOK_IN, folder.c_str());
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_NAMES, names.c_str());
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_TEXT, text.c_str());
    HWND combo = ::GetDlgItem(GetSafeHwnd(), IDC_TYPE);
    int count = int(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (int(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == type)
            ::SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
    ::CheckDlgButton(GetSafeHwnd(), IDC_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
}

void CMainWnd::StartSearch()
{
    SEEKWELL::SearchOptions o;
    o.locations = FieldText(IDC_LOOK_IN);
    o.names = FieldText(IDC_NAMES);
    o.text = FieldText(IDC_TEXT);
    o.type = SelectedType();
    o.ignoreCase = ::IsDlgButtonChecked(GetSafeHwnd(), IDC_MATCH_CASE) != BST_CHECKED;
    m_session->Stop();
    m_session->Wait();
    m_synthetic = -1;
    m_document->ClearItems();
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_LIST_RESET, 0, reinterpret_cast<LPARAM>(L"Searching..."));
    m_lastError.clear();
    if (!m_session->Start(o, m_config, m_lastError)) {
        LogMessage((L"Search refused: " + m_lastError).c_str());
        if (m_screenshotFolder.empty())
            ::MessageBoxW(GetSafeHwnd(), m_lastError.c_str(), L"Vantrel", MB_OK | MB_ICONEXCLAMATION);
    } else {
        m_searchEndSeen = false;
        SetTimer(kStatusTimer, 250, nullptr);
    }
    UpdateStatus();
    UpdateButtons();
}

void CMainWnd::StopSearch()
{
    m_session->Stop();
}

void CMainWnd::OnSearchClicked()
{
    StartSearch();
}

void CMainWnd::OnStopClicked()
{
    StopSearch();
}

LRESULT CMainWnd::OnResultsArrived(WPARAM, LPARAM)
{
    m_document->AcknowledgeArrival();
    TellListResultsChanged();
    UpdateStatus();
    if (!m_searchEndSeen && !m_document->IsSearchRunning())
        OnSearchEnded();
    return 0;
}

void CMainWnd::OnSearchEnded()
{
    m_searchEndSeen = true;
    m_session->Wait();
    KillTimer(kStatusTimer);
    TellListResultsChanged();
    UpdateStatus();
    UpdateButtons();
    LogMessage((L"Search done: " + StatusText()).c_str());
    // The tour pictures the window once the search has ended.
    if (!m_screenshotFolder.empty())
        SetTimer(kScreenshotTimer, 400, nullptr);
}

std::wstring CMainWnd::StatusText() const
{
    if (!m_lastError.empty())
        return m_lastError;
    if (m_synthetic >= 0) {
        return WithValue(Text(635, L"%s items in total"), Grouped(uint64_t(m_synthetic))) + L" (generated)";
    }
    HOST::SearchTotals t = m_session->Totals();
    std::wstring s = WithValue(Text(635, L"%s items in total"), Grouped(t.found));
    s += L"    " + Text(117, L"Folders searched") + L": " + Grouped(t.folders);
    s += L"    " + Text(119, L"Files searched") + L": " + Grouped(t.files);
    s += L"    " + Text(116, L"Errors") + L": " + Grouped(t.errors);
    wchar_t time[64];
    swprintf(time, 64, L"    %.1f s", t.seconds);
    s += time;
    if (t.running)
        s += L"    Searching...";
    else if (t.cancelled)
        s += L"    Stopped";
    return s;
}

void CMainWnd::UpdateStatus()
{
    if (!m_status)
        return;
    m_statusText = StatusText();
    // The bar's part is drawn by the window, so its text takes the theme's colours.
    ::SendMessageW(m_status, SB_SETBKCOLOR, 0, LPARAM(CBCGPVisualManager::GetInstance()->GetDlgBackColor()));
    ::SendMessageW(m_status, SB_SETTEXTW, SBT_OWNERDRAW, 0);
    ::InvalidateRect(m_status, nullptr, TRUE);
}

void CMainWnd::UpdateButtons()
{
    bool running = m_session->IsRunning();
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), IDOK), !running);
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), IDCANCEL), running);
}

void CMainWnd::TellListResultsChanged()
{
    if (!m_fileList)
        return;
    const bool running = m_document->IsSearchRunning();
    const wchar_t* empty = running ? L"Searching..." : L"No results";
    m_fileList->SendMessage(WM_APP_RESULTS_UPDATED, 0, reinterpret_cast<LPARAM>(empty));
}

void CMainWnd::ShowSyntheticResults(long long count)
{
    m_session->Stop();
    m_session->Wait();
    m_synthetic = count;
    m_document->ClearItems();
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_LIST_RESET, 0, 0);
    m_document->AddItems(HOST::MakeSyntheticItems(0, uint64_t(std::max(0LL, count))));
    TellListResultsChanged();
    UpdateStatus();
}

namespace {
std::wstring g_errorsShot;
bool g_errorsShotTaken = false;

// Runs inside the message box's own loop: pictures the box, then closes it.
void CALLBACK PictureErrorsBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ::GetActiveWindow();
    wchar_t cls[16] = {};
    ::GetClassNameW(box, cls, 16);
    if (!box || wcscmp(cls, L"#32770") != 0)
        return;
    ::KillTimer(nullptr, id);
    g_errorsShotTaken = HOST::SaveWindowAsPng(box, g_errorsShot);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}
} // namespace

void CMainWnd::ShowSearchErrors(const std::wstring& pngPath)
{
    const std::vector<std::wstring> errors = m_session->Errors();
    const uint64_t count = m_session->Totals().errors;
    std::wstring text;
    if (count == 0) {
        text = L"The last search read every file and archive it looked at.";
    } else {
        text = WithValue(L"%s files or archive entries could not be searched:", Grouped(count)) + L"\r\n";
        const size_t kShown = 30;
        for (size_t i = 0; i < errors.size() && i < kShown; ++i)
            text += L"\r\n" + errors[i];
        if (count > std::min<uint64_t>(errors.size(), kShown))
            text += L"\r\n\r\n... and " + Grouped(count - std::min<uint64_t>(errors.size(), kShown)) + L" more.";
    }
    UINT_PTR timer = 0;
    if (!pngPath.empty()) {
        g_errorsShot = pngPath;
        g_errorsShotTaken = false;
        timer = ::SetTimer(nullptr, 0, 300, PictureErrorsBox);
    }
    ::MessageBoxW(GetSafeHwnd(), text.c_str(), L"Search errors", MB_OK | (count ? MB_ICONWARNING : MB_ICONINFORMATION));
    if (timer && !g_errorsShotTaken)
        ::KillTimer(nullptr, timer);
}
