/*
 * Runs a child dialog that behaves like a single edit control: text, text length, selection and
 * focus messages sent to the dialog are passed on to the editor inside it. The editor is created
 * after the dialog window, so handlers that can run earlier test its handle first. Buttons and
 * accelerator keys arrive as commands; copying, saving and loading throw on failure, and their
 * click handlers turn that into a message box. The last file saved or loaded is remembered and
 * offered again. The object lives on the heap and goes with its window.
 */
#include "EditBox.h"
#include <afxdlgs.h>
#include <boost/make_shared.hpp>
#include "AppImageList.h"
#include "AppMessageBox.h"
#include "DialogHelpers.h"
#include "ErrorReport.h"
#include "FontMgr.h"
#include "LibraryGlobals.h"
#include "FileStreamWrapper.h"
#include "Linecraft.h"
#include "Panekit.h"
#include "Rivulet.h"
#include "inline.h"
#include "resource.h"

using PANEKIT::MessageBoxSink;

BEGIN_MESSAGE_MAP(CCustomEditCtrl, CBCGPEditCtrl)
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CCustomEditCtrl::~CCustomEditCtrl()
{
}

// The dialog manager sends WM_GETDLGCODE to learn who handles a key, with lParam pointing to the
// key message, or null for a general query. The answer for Tab and Escape leaves out DLGC_WANTTAB
// and DLGC_WANTALLKEYS, so Tab still moves the focus and Escape still cancels. Other queries get
// the control's default answer.
UINT CCustomEditCtrl::OnGetDlgCode()
{
    const MSG* msg = GetCurrentMessage();
    const MSG* asked = msg ? reinterpret_cast<const MSG*>(msg->lParam) : nullptr;
    if (asked && (asked->wParam == VK_TAB || asked->wParam == VK_ESCAPE))
        return DLGC_WANTCHARS;
    return (UINT)Default();
}

BEGIN_MESSAGE_MAP(CEditBox, CBaseTranslateDialog)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_MESSAGE(WM_GETTEXT, OnGetTextMessage)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMessage)
    ON_MESSAGE(EM_SETSEL, OnSetSelMessage)
    ON_WM_SETFOCUS()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_EDITBOX_OPEN, OnOpenList)
    ON_BN_CLICKED(IDC_EDITBOX_SAVE, OnSaveList)
    ON_BN_CLICKED(IDC_EDITBOX_COPY, OnCopyList)
    ON_BN_CLICKED(IDC_EDITBOX_CLEAR, OnClearList)
    ON_COMMAND_EX(ID_EDIT_UNDO, OnEditCommandEx)
    ON_COMMAND_EX(ID_EDIT_REDO, OnEditCommandEx)
    ON_COMMAND_EX(ID_EDIT_COPY, OnEditCommandEx)
    ON_COMMAND_EX(ID_EDIT_CUT, OnEditCommandEx)
    ON_COMMAND_EX(ID_EDIT_PASTE, OnEditCommandEx)
    ON_COMMAND_EX(ID_EDITBOX_SELECT_ALL, OnEditCommandEx)
END_MESSAGE_MAP()

namespace {
const int kImageOpen = 6;
const int kImageSave = 13;
const int kImageCopy = 14;
const int kImageClear = 15;
// The save dialog asks by itself before it overwrites a file; SaveList puts its own question only
// when it reuses a remembered path.
const DWORD kFileFlagsSave = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
const DWORD kFileFlagsOpen = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
} // namespace

CEditBox::CEditBox(CWnd* parent) : CBaseTranslateDialog(IDD_EDIT_BOX, parent, FALSE), m_accelerators(nullptr)
{
}

CEditBox::~CEditBox()
{
}

// OnInitDialog runs inside the base Create, before the editor exists, so nothing there may use
// m_edit. When the editor cannot be created this returns FALSE with the dialog window still alive,
// and the caller must destroy that window.
BOOL CEditBox::Create(CWnd* parent)
{
    BOOL result = CBCGPDialog::Create(IDD_EDIT_BOX, parent);
    if (!GetSafeHwnd())
        return FALSE;
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_EDITBOX_PLACEHOLDER)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_EDITBOX_EDIT))
        return FALSE;
    // Places the editor directly behind the Clear button in the Z order, which is also the tab
    // order.
    if (CWnd* clear = GetDlgItem(IDC_EDITBOX_CLEAR))
        m_edit.SetWindowPos(clear, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    boost::shared_ptr<CFontMgr> fonts = PANEKIT::GetFontMgr();
    CFont* font = fonts ? fonts->GetFont(0) : nullptr;
    HFONT hFont = font ? (HFONT)font->GetSafeHandle() : nullptr;
    SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
    m_edit.SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
    // The old left margin is read before it is set to 0, because its width becomes the line number
    // margin: a margin of 20 gives 20 for the numbers and 20 / 5 = 4 as the last argument.
    int margin = m_edit.GetLeftMarginWidth();
    m_edit.SetLineNumbersMargin(TRUE, margin, margin / 5);
    m_edit.SetLeftMarginWidth(0);
    return result;
}

void CEditBox::DoDataExchange(CDataExchange* pDX)
{
    CBaseTranslateDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDITBOX_OPEN, m_open);
    DDX_Control(pDX, IDC_EDITBOX_SAVE, m_save);
    DDX_Control(pDX, IDC_EDITBOX_COPY, m_copy);
    DDX_Control(pDX, IDC_EDITBOX_CLEAR, m_clear);
}

BOOL CEditBox::OnInitDialog()
{
    CBaseTranslateDialog::OnInitDialog();
    EnableToolTips(TRUE);
    ACCEL keys[] = {
        {FVIRTKEY | FNOINVERT | FCONTROL, 'C', ID_EDIT_COPY},
        {FVIRTKEY | FNOINVERT | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FNOINVERT | FCONTROL, 'V', ID_EDIT_PASTE},
        {FVIRTKEY | FNOINVERT | FCONTROL, 'A', ID_EDITBOX_SELECT_ALL},
        {FVIRTKEY | FNOINVERT | FCONTROL, 'Z', ID_EDIT_UNDO},
        {FVIRTKEY | FNOINVERT | FCONTROL, 'Y', ID_EDIT_REDO},
    };
    // The commands of these keys come back to this window as WM_COMMAND and end in
    // OnEditCommandEx.
    m_accelerators = ::CreateAcceleratorTableW(keys, (int)(sizeof(keys) / sizeof(keys[0])));
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> images;
    if (SUCCEEDED(PANEKIT::GetAppImageList(&images)) && images) {
        images->SetButtonImage(&m_open, kImageOpen);
        images->SetButtonImage(&m_save, kImageSave);
        images->SetButtonImage(&m_copy, kImageCopy);
        images->SetButtonImage(&m_clear, kImageClear);
    }
    return TRUE;
}

// The table lives as long as the window.
void CEditBox::OnDestroy()
{
    if (m_accelerators) {
        ::DestroyAcceleratorTable(m_accelerators);
        // Cleared so that PreTranslateMessage no longer uses the destroyed table.
        m_accelerators = nullptr;
    }
    CBaseTranslateDialog::OnDestroy();
}

// The last call a window object gets. The object must therefore come from new, nobody else may
// delete it once the window exists, and no member may be touched after the delete.
void CEditBox::PostNcDestroy()
{
    CBaseTranslateDialog::PostNcDestroy();
    delete this;
}

BOOL CEditBox::PreTranslateMessage(MSG* pMsg)
{
    // The accelerators are tried before the base class, so a matching key is consumed here and
    // goes no further.
    if (m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, pMsg))
        return TRUE;
    return CBaseTranslateDialog::PreTranslateMessage(pMsg);
}

// Escape in the list cancels the parent dialog; the box stays.
void CEditBox::OnCancel()
{
    // The base OnCancel is not called: it would end in EndDialog, which hides a modeless dialog
    // without destroying it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, IDCANCEL);
}

LRESULT CEditBox::OnSetTextMessage(WPARAM, LPARAM lParam)
{
    // Until the editor exists, text set on the dialog is its own caption and takes the default
    // path.
    if (!m_edit.GetSafeHwnd())
        return Default();
    m_edit.SetWindowText(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
    return TRUE;
}

LRESULT CEditBox::OnGetTextMessage(WPARAM wParam, LPARAM lParam)
{
    if (!m_edit.GetSafeHwnd())
        return Default();
    return m_edit.SendMessage(WM_GETTEXT, wParam, lParam);
}

// Must answer for the same window as OnGetTextMessage: GetWindowText sizes its buffer by this
// length and then fills it with that text.
LRESULT CEditBox::OnGetTextLengthMessage(WPARAM, LPARAM)
{
    if (!m_edit.GetSafeHwnd())
        return Default();
    return m_edit.SendMessage(WM_GETTEXTLENGTH);
}

LRESULT CEditBox::OnSetSelMessage(WPARAM wParam, LPARAM lParam)
{
    m_edit.SetSel((int)wParam, (int)lParam, FALSE);
    return 1;
}

void CEditBox::OnSetFocus(CWnd* pOldWnd)
{
    CBaseTranslateDialog::OnSetFocus(pOldWnd);
    if (m_edit.GetSafeHwnd())
        m_edit.SetFocus();
}

void CEditBox::OnSize(UINT nType, int cx, int cy)
{
    CBaseTranslateDialog::OnSize(nType, cx, cy);
    if (!m_edit.GetSafeHwnd())
        return;
    CRect rect;
    m_edit.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The editor keeps its top left corner and reaches down to the bottom edge: with a client
    // height of 300 and a top of 20 it becomes 280 high.
    m_edit.SetWindowPos(nullptr, rect.left, rect.top, cx, cy - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditBox::AttachBelow(CWnd* wnd)
{
    if (!wnd || !m_edit.GetSafeHwnd())
        return;
    CRect r, e;
    wnd->GetWindowRect(&r);
    m_edit.GetWindowRect(&e);
    r.bottom += e.top - r.top;
    r.top = e.top;
    // Both rectangles were taken in screen coordinates; SetWindowPos wants those of the parent,
    // which wnd shares with the box. The size is left alone.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    wnd->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString CEditBox::GetListText()
{
    CString text;
    m_edit.GetWindowText(text);
    return text;
}

BOOL CEditBox::OnEditCommandEx(UINT id)
{
    // With the focus elsewhere, such as on a button, the command is swallowed and the list stays
    // as it is. TRUE ends the command routing in both cases.
    if (::GetFocus() != m_edit.GetSafeHwnd())
        return TRUE;
    switch (id) {
    case ID_EDIT_UNDO:
        m_edit.OnUndo(TRUE, TRUE);
        break;
    case ID_EDIT_REDO:
        m_edit.OnRedo(TRUE, TRUE);
        break;
    case ID_EDIT_COPY:
        m_edit.Copy();
        break;
    case ID_EDIT_CUT:
        m_edit.Cut();
        break;
    case ID_EDIT_PASTE:
        m_edit.Paste(-1);
        break;
    case ID_EDITBOX_SELECT_ALL:
        m_edit.MakeSelection(CBCGPEditCtrl::ECTRL_SEL_ALL);
        break;
    }
    return TRUE;
}

void CEditBox::OnClearList()
{
    m_edit.SetWindowText(L"");
    m_edit.SetFocus();
}

void CEditBox::OnCopyList()
{
    try {
        CopyList();
    }
    REPORTING_CATCH_CLAUSES(MessageBoxSink(), L"Saving list to clipboard")
}

void CEditBox::CopyList()
{
    ThrowIfFailed(CopyTextToClipboard(GetListText(), m_hWnd), L"Saving list to clipboard", __LINE__);
    // The whole list is selected after the copy, which shows the user what went to the clipboard.
    m_edit.SetFocus();
    m_edit.SetSel(0, -1, FALSE);
}

void CEditBox::OnSaveList()
{
    try {
        SaveList();
    }
    REPORTING_CATCH_CLAUSES(MessageBoxSink(), L"Saving folder list to file")
}

void CEditBox::SaveList()
{
    // With a remembered file the user chooses: Yes writes to it again, No empties path and so
    // leads to the file dialog below, Cancel leaves without saving. Without one the file dialog
    // comes at once.
    CString path = m_lastFile;
    if (!path.IsEmpty()) {
        std::wstring question = PANEKIT::GetLanguageText(633, L"<no language>");
        question += L"\r\n\r\n";
        question += (LPCWSTR)path;
        int answer = ShowAppMessageBox(question, MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
            path.Empty();
    }
    if (path.IsEmpty()) {
        CFileDialog dialog(FALSE, nullptr, L"List.txt", kFileFlagsSave, PANEKIT::GetLanguageText(632, L"<no language>"),
                           this, 0, TRUE);
        if (dialog.DoModal() == IDOK)
            path = dialog.GetPathName();
        if (path.IsEmpty())
            return;
    }
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    ThrowIfFailed(RIVULET::OpenFileStream((LPCWSTR)path, 1, 1, 0, 1, 1, &stream), L"Creating new file", __LINE__);
    CFileStreamWrapper wrapper(stream);
    ThrowIfFailed(LINECRAFT::SaveText(&wrapper, GetListText(), LINECRAFT::TEXT_UTF8_BOM, nullptr), L"Saving text file",
                  __LINE__);
    // A buffered stream writes its last bytes when it closes; a failure there is a failed save.
    ThrowIfFailed(stream->Close(), L"Saving text file", __LINE__);
    // Set last, so a save that failed or was cancelled leaves the remembered file unchanged.
    m_lastFile = path;
}

void CEditBox::OnOpenList()
{
    try {
        OpenList();
    }
    REPORTING_CATCH_CLAUSES(MessageBoxSink(), L"Loading folder list from file")
}

void CEditBox::OpenList()
{
    CFileDialog dialog(TRUE, nullptr, m_lastFile, kFileFlagsOpen, PANEKIT::GetLanguageText(632, L"<no language>"), this,
                       0, TRUE);
    if (dialog.DoModal() != IDOK) {
        // The dialog returns the same value for a cancel and for an error; the extended error is 0
        // after a plain cancel, and then no message is shown.
        if (::CommDlgExtendedError() != 0)
            ShowAppMessageBox(PANEKIT::GetLanguageText(56, L"<no language>"));
        return;
    }
    CString path = dialog.GetPathName();
    CString text;
    int detected = 0;
    ThrowIfFailed(LINECRAFT::LoadTextFile(path, &text, &detected), L"Loading text file", __LINE__);
    // Reached only after a successful load; a failed one throws above and keeps both the list and
    // the remembered file.
    m_lastFile = path;
    m_edit.SetWindowText(text);
}

namespace PANEKIT {
CWnd* CreateEditBox(CWnd* parent, const CRect& rect, const CString& label, UINT id)
{
    CEditBox* box = new CEditBox(parent);
    if (!box->Create(parent)) {
        // A window that exists deletes its object as it goes.
        if (box->GetSafeHwnd())
            box->DestroyWindow();
        else
            delete box;
        return nullptr;
    }
    // Sizing the box sends WM_SIZE, and OnSize then fits the editor, which already exists at this
    // point.
    box->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    box->SetDlgCtrlID((int)id);
    box->SetDlgItemText(IDC_EDITBOX_LABEL, label);
    return box;
}
} // namespace PANEKIT
