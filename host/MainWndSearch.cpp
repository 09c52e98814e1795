// The main window's search bar, result list and status line.
#include "MainWnd.h"
#include "SummaryWindow.h"
#include "ReportsPane.h"
#include <commctrl.h>
#include "HostSettler.h"
#include "PngFile.h"
#include "Panekit.h"
#include "SyntheticResults.h"
#include "AppMessages.h"
#include "SplitterSizeWnd.h"
#include "CustomListWnd.h"
#include "FileListCtrl.h"
#include "WindowPlacement.h"
#include "NumberText.h"
#include "ShownResultList.h"
#include "ComboHistory.h"
#include <boost/make_shared.hpp>
#include "CCPException.h"
#include "ExpressionComboBox.h"
#include "LookInCombo.h"
#include "RegLoadedCombo.h"
#include <BCGCBProInc.h>

namespace {
const int IDC_LOOK_IN_LABEL = CMainWnd::kLookInLabelId, IDC_NAMES_LABEL = CMainWnd::kNamesLabelId,
          IDC_TEXT_LABEL = CMainWnd::kTextLabelId, IDC_LOOK_IN = CMainWnd::kLookInId, IDC_NAMES = CMainWnd::kNamesId,
          IDC_TEXT = CMainWnd::kTextId, IDC_TYPE = CMainWnd::kTypeId, IDC_MATCH_CASE = CMainWnd::kMatchCaseId,
          IDC_RESULTS = CMainWnd::kResultsId, IDC_STATUS = CMainWnd::kStatusId;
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

// The expression types the host offers, in the combo's order.
const int kTypes[] = {0, 1, 7, 5, 6, 10, 2, 4, 9};

// The last search as the configuration keeps it.
const wchar_t kLastSearchSection[] = L"Last Search";
const wchar_t kLastLookInKey[] = L"LookIn";
const wchar_t kLastNamesKey[] = L"FileNames";
const wchar_t kLastTextKey[] = L"ContainingText";
const wchar_t kLastTypeKey[] = L"ExpressionType";
const wchar_t kLastMatchCaseKey[] = L"MatchCase";

// A language text with its "%s" replaced by a value (the texts follow the Windows format rules).
std::wstring WithValue(const std::wstring& text, const std::wstring& value)
{
    std::wstring out = text;
    size_t at = out.find(L"%s");
    if (at != std::wstring::npos)
        out.replace(at, 2, value);
    return out;
}

const UINT ID_ITEM_RENAME_COMMAND = CFileListCtrl::kRenameCommand;

// A field reached by Tab or its mnemonic has all of its text selected, as in a dialog.
void SelectAllText(HWND field)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(field, cls, 16);
    if (_wcsicmp(cls, L"ComboBox") == 0) {
        if ((::GetWindowLongW(field, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
            ::SendMessageW(field, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    } else if (::SendMessageW(field, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        ::SendMessageW(field, EM_SETSEL, 0, -1);
    }
}

std::wstring Grouped(uint64_t n)
{
    return HOST::GroupedNumber(n);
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
    // The library's combos, kept among the skins; their lists come from the stored histories.
    auto combo = [&](CComboBox* control, DWORD style, int id) {
        m_skins.emplace_back(control);
        control->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style, CRect(0, 0, 10, 300), this, id);
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    };
    const DWORD editable = CBS_DROPDOWN | CBS_AUTOHSCROLL;
    // Labels stand before their fields, so the tab order and the accessible names come out right.
    make(L"STATIC", L"&Look in:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_LOOK_IN_LABEL);
    m_lookIn = new CLookInCombo;
    combo(m_lookIn, editable, IDC_LOOK_IN);
    make(L"STATIC", L"File &names:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_NAMES_LABEL);
    m_names = new CRegLoadedCombo;
    combo(m_names, editable, IDC_NAMES);
    make(L"STATIC", L"Containing &text:", SS_LEFT | SS_CENTERIMAGE, 0, IDC_TEXT_LABEL);
    m_text = new CRegLoadedCombo;
    combo(m_text, editable, IDC_TEXT);
    m_type = new CExpressionComboBox;
    combo(m_type, CBS_DROPDOWNLIST, IDC_TYPE);
    for (int type : kTypes)
        m_type->AddType(type);
    m_type->SelectType(kTypes[0], CString());
    make(L"BUTTON", L"&Match case", WS_TABSTOP | BS_AUTOCHECKBOX, 0, IDC_MATCH_CASE);
    make(L"BUTTON", L"&Search", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK);
    make(L"BUTTON", L"Sto&p", WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL);
    ::CheckDlgButton(GetSafeHwnd(), IDC_MATCH_CASE, BST_CHECKED);
    // The toolkit's skins draw the buttons in the current theme's colours.
    for (int id : {int(IDC_MATCH_CASE), IDOK, IDCANCEL}) {
        m_skins.emplace_back(new CBCGPButton);
        m_skins.back()->SubclassDlgItem(id, this);
    }
    m_lookInHistory.reset(new HOST::CComboHistory(m_config, L"LookIn", true));
    m_namesHistory.reset(new HOST::CComboHistory(m_config, L"FileNames", true));
    m_textHistory.reset(new HOST::CComboHistory(m_config, L"ContainingText", false));
    m_lookIn->SetHistorySource(m_lookInHistory);
    m_lookIn->RefreshList(false);
    m_names->AttachListSource(m_namesHistory);
    m_text->AttachListSource(m_textHistory);
    // The viewer's find bar keeps the texts searched in a file the same way.
    if (m_viewerApp)
        m_viewerApp->SetSearchHistory(boost::make_shared<HOST::CComboHistory>(m_config, L"FindInFile", false));
    RestoreLastSearch();
}

void CMainWnd::RestoreLastSearch()
{
    if (!m_config)
        return;
    SetSearchFields(m_config->GetString(kLastSearchSection, kLastLookInKey, L""),
                    m_config->GetString(kLastSearchSection, kLastNamesKey, L""),
                    m_config->GetString(kLastSearchSection, kLastTextKey, L""),
                    m_config->GetInt(kLastSearchSection, kLastTypeKey, kTypes[0]),
                    m_config->GetBool(kLastSearchSection, kLastMatchCaseKey, true));
}

void CMainWnd::KeepLastSearch(const std::wstring& folder, const std::wstring& names, const std::wstring& text, int type,
                              bool matchCase)
{
    m_lookInHistory->AddToHistory(folder.c_str());
    m_namesHistory->AddToHistory(names.c_str());
    m_textHistory->AddToHistory(text.c_str());
    if (!m_config)
        return;
    m_config->SetString(kLastSearchSection, kLastLookInKey, folder);
    m_config->SetString(kLastSearchSection, kLastNamesKey, names);
    m_config->SetString(kLastSearchSection, kLastTextKey, text);
    m_config->SetInt(kLastSearchSection, kLastTypeKey, type);
    m_config->SetBool(kLastSearchSection, kLastMatchCaseKey, matchCase);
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

int CMainWnd::TextWidth(int id) const
{
    HWND control = ::GetDlgItem(GetSafeHwnd(), id);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    std::wstring text = FieldText(id);
    RECT r = {0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return r.right - r.left;
}

void CMainWnd::LayoutChildren(int cx, int cy)
{
    if (!m_status)
        return;
    // Moved with their repaint, so nothing of an earlier layout stays painted.
    HDWP moves = ::BeginDeferWindowPos(12);
    auto place = [&](int id, int x, int y, int w, int h) {
        if (moves)
            moves = ::DeferWindowPos(moves, ::GetDlgItem(GetSafeHwnd(), id), nullptr, x, y, std::max(w, 0), h,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int m = 8, gap = 6, rowH = 23, rowStep = 30;
    const int labelW = std::max({TextWidth(IDC_LOOK_IN_LABEL), TextWidth(IDC_TEXT_LABEL)}) + 8;
    const int namesLabelW = TextWidth(IDC_NAMES_LABEL) + 8;
    const int caseW = TextWidth(IDC_MATCH_CASE) + 24;
    const int buttonW = std::max({72, TextWidth(IDOK) + 24, TextWidth(IDCANCEL) + 24});
    const int right = std::max(cx - m, m + labelW + 100);
    // Row 1: look in (three fifths of the room) and file names.
    const int room1 = right - (m + labelW) - gap - namesLabelW;
    const int lookW = room1 * 3 / 5, namesW = room1 - lookW;
    int y = m;
    place(IDC_LOOK_IN_LABEL, m, y, labelW, rowH);
    place(IDC_LOOK_IN, m + labelW, y, lookW, 300);
    place(IDC_NAMES_LABEL, m + labelW + lookW + gap, y, namesLabelW, rowH);
    place(IDC_NAMES, right - namesW, y, namesW, 300);
    // Then containing text, expression type, match case, Search and Stop: on one row when the text keeps
    // room for a few words, else the type, case and buttons go to a row of their own below.
    const int tail = 2 * buttonW + caseW + 3 * gap;
    const int oneRowTypeW = std::min(210, std::max(130, (right - m - labelW) / 4));
    const int oneRowTextW = right - (m + labelW) - gap - oneRowTypeW - gap - tail;
    y += rowStep;
    int x = m;
    int typeW = oneRowTypeW;
    if (oneRowTextW >= 160) {
        place(IDC_TEXT_LABEL, x, y, labelW, rowH);
        place(IDC_TEXT, x + labelW, y, oneRowTextW, 300);
        x += labelW + oneRowTextW + gap;
    } else {
        place(IDC_TEXT_LABEL, x, y, labelW, rowH);
        place(IDC_TEXT, x + labelW, y, right - x - labelW, 300);
        y += rowStep;
        x = m + labelW;
        typeW = std::max(100, right - x - gap - tail);
    }
    place(IDC_TYPE, x, y, typeW, 300);
    x += typeW + gap;
    place(IDC_MATCH_CASE, x, y, caseW, rowH);
    x += caseW + gap;
    place(IDOK, x, y - 1, buttonW, rowH + 2);
    x += buttonW + gap;
    place(IDCANCEL, x, y - 1, buttonW, rowH + 2);
    m_barHeight = y + rowH + m + 6;
    if (moves)
        ::EndDeferWindowPos(moves);
    ::SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status;
    ::GetWindowRect(m_status, &status);
    int statusH = status.bottom - status.top;
    const int listH = std::max(0, cy - m_barHeight - statusH);
    if (m_splitter && m_splitter->GetSafeHwnd()) {
        auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
        // The list's width as stored or dragged (half the window when none is), as long as the viewer keeps a
        // third of the window; without a viewer the list takes the whole width.
        if (!m_viewer)
            splitter->SetColumnInfo(0, std::max(cx, 1), 0);
        else if (cx > 0) {
            if (m_listPaneWidth <= 0) {
                const int stored = m_config ? m_config->GetInt(kPaneSection, kListPaneKey, 0) : 0;
                m_listPaneWidth = stored > 0 ? stored : cx / 2;
            }
            const int width = std::max(kMinListPaneWidth, std::min(m_listPaneWidth, cx - cx / 3));
            splitter->SetColumnInfo(0, width, kMinListPaneWidth);
        }
        splitter->MoveWindow(0, m_barHeight, cx, listH, TRUE);
        splitter->RecalcLayout();
    }
    ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CMainWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CWnd::OnGetMinMaxInfo(info);
    // Below this the bar's three rows and a few result rows no longer fit.
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, CMainWnd::kMinWindowWidth);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, CMainWnd::kMinWindowHeight);
}

LRESULT CMainWnd::OnSplitterMoved(WPARAM, LPARAM)
{
    // The user moved the bar between the list and the viewer: the list keeps that width from now on.
    auto* splitter = static_cast<CSplitterSizeWnd*>(m_splitter);
    if (!splitter || !splitter->GetSafeHwnd() || !m_viewer || !m_config)
        return 0;
    int width = 0, minimum = 0;
    splitter->GetColumnInfo(0, width, minimum);
    // A drag keeps the viewer a third of the window, as every layout does.
    CRect client;
    GetClientRect(&client);
    const int widest = std::max(kMinListPaneWidth, client.Width() - client.Width() / 3);
    if (width > widest) {
        width = widest;
        splitter->SetColumnInfo(0, width, kMinListPaneWidth);
        splitter->RecalcLayout();
    }
    if (width > 0) {
        m_listPaneWidth = width;
        m_config->SetInt(kPaneSection, kListPaneKey, width);
    }
    return 0;
}

std::wstring CMainWnd::FieldText(int id) const
{
    // The look-in field may show a summary of a long list: its text is the whole list.
    if (id == IDC_LOOK_IN && m_lookIn && m_lookIn->GetSafeHwnd()) {
        const CString text = m_lookIn->GetText();
        return std::wstring(text.GetString(), size_t(text.GetLength()));
    }
    HWND h = ::GetDlgItem(GetSafeHwnd(), id);
    int n = ::GetWindowTextLengthW(h);
    std::wstring text(size_t(n) + 1, L'\0');
    ::GetWindowTextW(h, &text[0], n + 1);
    text.resize(size_t(n));
    return text;
}

int CMainWnd::SelectedType() const
{
    try {
        return m_type ? m_type->GetSelectedType() : kTypes[0];
    } catch (CCP_Exception&) {
        return kTypes[0];
    }
}

void CMainWnd::SetSearchFields(const std::wstring& folder, const std::wstring& names, const std::wstring& text,
                               int type, bool matchCase)
{
    if (m_lookIn)
        m_lookIn->GetEditListCtrl()->SetText(folder.c_str());
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_NAMES, names.c_str());
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_TEXT, text.c_str());
    if (m_type)
        m_type->SelectType(type, CString());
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
    HOST::NotifySummaryWindow(WM_APP_RESULTS_RESET);
    TellPreviewResultsReset();
    HOST::NotifyReportsWindow(WM_APP_RESULTS_RESET);
    // The new rows come in the order they are found: the header shows no sort arrow over them.
    m_document->Sort(nullptr);
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_LIST_RESET, 0, reinterpret_cast<LPARAM>(L"Searching..."));
    m_lastError.clear();
    if (!m_session->Start(o, m_config, m_lastError)) {
        LogMessage((L"Search refused: " + m_lastError).c_str());
        // Back to idle: the list says there is nothing, the status line says why.
        TellListResultsChanged();
        UpdateStatus();
        UpdateButtons();
        if (m_screenshotFolder.empty())
            HOST::CenteredMessageBox(GetSafeHwnd(), m_lastError, MB_OK | MB_ICONEXCLAMATION);
    } else {
        m_searchEndSeen = false;
        // A search that runs goes first in the fields' histories and comes back at the next start.
        KeepLastSearch(o.locations, o.names, o.text, o.type, !o.ignoreCase);
    }
    UpdateStatus();
    UpdateButtons();
    UpdateViewerForSelection();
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
    HOST::NotifySummaryWindow(WM_APP_STATS_CHANGED);
    if (!m_searchEndSeen && !m_document->IsSearchRunning())
        OnSearchEnded();
    return 0;
}

void CMainWnd::OnSearchEnded()
{
    m_searchEndSeen = true;
    m_session->Wait();
    const HRESULT result = m_session->Result();
    if (FAILED(result)) {
        wchar_t* text = nullptr;
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, DWORD(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring reason = text ? text : L"";
        if (text)
            ::LocalFree(text);
        while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
            reason.pop_back();
        m_lastError = L"The search failed." + (reason.empty() ? std::wstring() : L" " + reason);
    }
    TellListResultsChanged();
    UpdateStatus();
    UpdateButtons();
    UpdateViewerForSelection();
    HOST::NotifySummaryWindow(WM_APP_STATS_CHANGED);
    HOST::NotifyReportsWindow(WM_APP_RESULTS_UPDATED);
    LogMessage((L"Search done: " + StatusText()).c_str());
    // The tour pictures the window once its first search has ended (the later ones are its own).
    if (!m_screenshotFolder.empty() && !m_tourRunning)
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
    // All that was found (results whose files went have left it); with the filter on, also how many of them the list shows.
    auto* shown = dynamic_cast<HOST::CShownResultList*>(m_document->GetResultList());
    const uint64_t found = shown ? uint64_t(shown->GetFoundCount()) : t.found;
    std::wstring s = WithValue(Text(635, L"%s items in total"), Grouped(found));
    if (shown && uint64_t(shown->GetCount()) != found)
        s += L"    Shown: " + Grouped(uint64_t(shown->GetCount()));
    s += L"    " + Text(117, L"Folders searched") + L": " + Grouped(t.folders);
    s += L"    " + Text(119, L"Files searched") + L": " + Grouped(t.files);
    s += L"    " + Text(116, L"Errors") + L": " + Grouped(t.errors);
    // Said once for the search, not for each file.
    if (t.binary > 0)
        s += L"    " + Grouped(t.binary) +
             (t.binary == 1 ? L" binary file not searched" : L" binary files not searched");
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
    const std::wstring text = StatusText();
    const COLORREF back = CBCGPVisualManager::GetInstance()->GetDlgBackColor();
    // The status timer asks often (the filter and the search change the counts): unchanged, nothing is drawn.
    if (text == m_statusText && back == m_statusBack && m_statusShown)
        return;
    m_statusText = text;
    m_statusBack = back;
    m_statusShown = true;
    // The bar's part is drawn by the window, so its text takes the theme's colours.
    ::SendMessageW(m_status, SB_SETBKCOLOR, 0, LPARAM(CBCGPVisualManager::GetInstance()->GetDlgBackColor()));
    ::SendMessageW(m_status, SB_SETTEXTW, SBT_OWNERDRAW, 0);
    ::InvalidateRect(m_status, nullptr, TRUE);
}

void CMainWnd::UpdateButtons()
{
    const bool running = m_session->IsRunning();
    HWND search = ::GetDlgItem(GetSafeHwnd(), IDOK), stop = ::GetDlgItem(GetSafeHwnd(), IDCANCEL);
    HWND on = running ? stop : search, off = running ? search : stop;
    ::EnableWindow(on, TRUE);
    // The focus never stays on a button that goes grey: the window would be left with no focus at all.
    if (::GetFocus() == off)
        ::SetFocus(on);
    ::EnableWindow(off, FALSE);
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
    HOST::NotifySummaryWindow(WM_APP_RESULTS_RESET);
    TellPreviewResultsReset();
    HOST::NotifyReportsWindow(WM_APP_RESULTS_RESET);
    m_document->Sort(nullptr);
    if (m_fileList)
        m_fileList->SendMessage(WM_APP_LIST_RESET, 0, 0);
    m_document->AddItems(HOST::MakeSyntheticItems(0, uint64_t(std::max(0LL, count))));
    TellListResultsChanged();
    UpdateStatus();
    UpdateViewerForSelection();
}

bool CMainWnd::IsInSearchBar(HWND window) const
{
    for (int id : {IDC_LOOK_IN, IDC_NAMES, IDC_TEXT, IDC_TYPE, IDC_MATCH_CASE, int(IDOK), int(IDCANCEL)}) {
        HWND control = ::GetDlgItem(GetSafeHwnd(), id);
        if (control && window && (window == control || ::IsChild(control, window)))
            return true;
    }
    return false;
}

std::vector<HWND> CMainWnd::TabOrder() const
{
    std::vector<HWND> order;
    for (int id : {IDC_LOOK_IN, IDC_NAMES, IDC_TEXT, IDC_TYPE, IDC_MATCH_CASE, int(IDOK), int(IDCANCEL)}) {
        HWND control = ::GetDlgItem(GetSafeHwnd(), id);
        if (control && ::IsWindowEnabled(control) && ::IsWindowVisible(control))
            order.push_back(control);
    }
    if (m_fileList)
        if (CWnd* grid = static_cast<CCustomListWnd*>(m_fileList)->GetListCtrl())
            if (grid->IsWindowVisible())
                order.push_back(grid->GetSafeHwnd());
    if (HWND contents = ContentsTabStop())
        order.push_back(contents);
    return order;
}

bool CMainWnd::GoToMnemonic(wchar_t letter)
{
    letter = wchar_t(towlower(letter));
    // A label's mnemonic goes to the field after it; a button's presses it.
    const struct {
        int labelOrControl, target;
    } marks[] = {{IDC_LOOK_IN_LABEL, IDC_LOOK_IN},
                 {IDC_NAMES_LABEL, IDC_NAMES},
                 {IDC_TEXT_LABEL, IDC_TEXT},
                 {IDC_MATCH_CASE, IDC_MATCH_CASE},
                 {IDOK, IDOK},
                 {IDCANCEL, IDCANCEL}};
    for (const auto& mark : marks) {
        const std::wstring text = FieldText(mark.labelOrControl);
        const size_t amp = text.find(L'&');
        if (amp == std::wstring::npos || amp + 1 >= text.size() || wchar_t(towlower(text[amp + 1])) != letter)
            continue;
        HWND target = ::GetDlgItem(GetSafeHwnd(), mark.target);
        if (!target || !::IsWindowEnabled(target))
            return true;
        ::SetFocus(target);
        if (mark.target == IDC_MATCH_CASE)
            ::SendMessageW(target, BM_CLICK, 0, 0);
        else if (mark.target == IDOK || mark.target == IDCANCEL)
            ::SendMessageW(target, BM_CLICK, 0, 0);
        else
            SelectAllText(target);
        return true;
    }
    return false;
}

BOOL CMainWnd::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    HWND self = GetSafeHwnd();
    if (!msg->hwnd || (msg->hwnd != self && !::IsChild(self, msg->hwnd)))
        return FALSE;
    HWND focus = ::GetFocus();
    CWnd* grid = m_fileList ? static_cast<CCustomListWnd*>(m_fileList)->GetListCtrl() : nullptr;
    const HWND gridWindow = grid ? grid->GetSafeHwnd() : nullptr;
    const bool inBar = IsInSearchBar(focus);
    const bool onGrid = focus && focus == gridWindow;
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    if (msg->message == WM_SYSCHAR && !ctrl) {
        // The labels' letters come before the menu bar's.
        return GoToMnemonic(wchar_t(msg->wParam)) ? TRUE : FALSE;
    }
    if (msg->message == WM_KEYDOWN && ctrl && !alt && onGrid) {
        // The list's clipboard keys, as Explorer's: the files go on the clipboard in the shell's formats.
        const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        UINT command = 0;
        if ((msg->wParam == 'C' || msg->wParam == VK_INSERT) && !shift)
            command = ID_EDIT_COPY;
        else if (msg->wParam == 'X' && !shift)
            command = ID_EDIT_CUT;
        if (command) {
            SendMessage(WM_COMMAND, command, 0);
            return TRUE;
        }
    }
    if (msg->message != WM_KEYDOWN || ctrl || alt)
        return FALSE;
    const HWND combo = ::GetDlgItem(self, IDC_TYPE);
    const bool comboOpen = combo && ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    switch (msg->wParam) {
    case VK_TAB: {
        // The contents view sends Tab to a frame the host does not have: the host moves the focus itself.
        const HWND contents = ContentsTabStop();
        const bool inContents = contents && focus && (focus == contents || ::IsChild(contents, focus));
        if (!inBar && !onGrid && !inContents)
            return FALSE;
        const std::vector<HWND> order = TabOrder();
        if (order.empty())
            return FALSE;
        size_t at = 0;
        while (at < order.size() && order[at] != focus && !::IsChild(order[at], focus))
            ++at;
        const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const size_t next = at >= order.size() ? 0
                            : back             ? (at + order.size() - 1) % order.size()
                                               : (at + 1) % order.size();
        ::SetFocus(order[next]);
        SelectAllText(order[next]);
        return TRUE;
    }
    case VK_RETURN: {
        if (!inBar || comboOpen)
            return FALSE;
        HWND search = ::GetDlgItem(self, IDOK), stop = ::GetDlgItem(self, IDCANCEL);
        // A focused button does what it says; anywhere else Enter is the Search button.
        HWND button = focus == stop ? stop : search;
        // The button's command without its click: the focus stays in the field the user typed in.
        if (::IsWindowEnabled(button))
            SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_ESCAPE:
        if (comboOpen || !m_session->IsRunning())
            return FALSE;
        StopSearch();
        return TRUE;
    case VK_F2:
        if (!onGrid)
            return FALSE;
        SendMessage(WM_COMMAND, ID_ITEM_RENAME_COMMAND, 0);
        return TRUE;
    default:
        return FALSE;
    }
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
