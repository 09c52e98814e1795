/*
 * Lets the user edit an expression either as a list of lines or as a reference to a list file,
 * written as "=" and the file name. Initialize must come before DoModal: it splits the expression
 * into the lines that OnInitDialog shows. OK joins the lines again or builds the reference, and
 * keeps type, preset name and expression for the caller to fetch. The m_expression member thus
 * holds editor text while the dialog is open and the finished expression after OK.
 */
#include "ExpressionEditorDlg.h"
#include <afxdlgs.h>
#include <boost/make_shared.hpp>
#include "AppMessageBox.h"
#include "DialogHelpers.h"
#include "EditBox.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "Panekit.h"
#include "Settler.h"
#include "resource.h"

using PANEKIT::DialogText;
using PANEKIT::WindowText;

BEGIN_MESSAGE_MAP(CExpressionEditorDlg, CBaseTranslateDialog)
    ON_BN_CLICKED(IDOK, OnOK)
    ON_BN_CLICKED(IDC_EXPR_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDCANCEL, OnCancel)
    ON_BN_CLICKED(IDC_EXPR_LIST_MODE, OnModeChanged)
    ON_BN_CLICKED(IDC_EXPR_FILE_MODE, OnModeChanged)
END_MESSAGE_MAP()

namespace {
const int kListBoxLabel = 7;
const int kSplitFailedText = 792;
const int kTypeChangedText = 794;
const DWORD kFileFlagsOpen = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
} // namespace

CExpressionEditorDlg::CExpressionEditorDlg(CWnd* parent)
    : CBaseTranslateDialog(IDD_EXPRESSION_EDITOR, parent, TRUE),
      m_listBox(nullptr),
      m_host(nullptr),
      m_type(-1)
{
}

CExpressionEditorDlg::~CExpressionEditorDlg()
{
}

// The file list manager decides when there is one; without it a leading "=" does. An empty
// expression is then no reference.
bool CExpressionEditorDlg::IsFileReference(const CString& expression)
{
    if (m_fileListMgr)
        return m_fileListMgr->IsFileReference(expression);
    return expression.Left(1) == L"=";
}

// The host is kept as a plain pointer and used until the dialog closes, so it must outlive the
// dialog; it may be null. A file reference, or any expression when there is no manager, is kept as
// it came.
void CExpressionEditorDlg::Initialize(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                      const CString& expression, IExpressionComboHost* host)
{
    m_config = config;
    m_host = host;
    m_fileListMgr = LINECRAFT::CreateFileListMgr();
    m_expression = expression;
    if (IsFileReference(expression) || !m_fileListMgr)
        return;
    std::vector<CString> lines;
    int type = m_host ? m_host->GetExpressionType() : 0;
    if (SUCCEEDED(m_fileListMgr->ExpressionToLines(m_config, type, expression, &lines))) {
        m_expression.Empty();
        // The break goes between lines, not after the last: "a" and "b" become "a\r\nb".
        for (size_t i = 0; i < lines.size(); ++i)
            m_expression += (i ? L"\r\n" : L"") + lines[i];
        return;
    }
    // The split failed: m_expression still holds the original text, which the user is shown here
    // and can then edit as it is.
    std::wstring text = PANEKIT::GetLanguageText(kSplitFailedText, L"<no language>");
    text += L":\r\n\r\n";
    text += (LPCWSTR)expression;
    ShowAppMessageBox(text);
}

void CExpressionEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseTranslateDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPR_FILE, m_fileCombo);
    DDX_Control(pDX, IDC_EXPR_TYPE, m_typeCombo);
}

BOOL CExpressionEditorDlg::OnInitDialog()
{
    CBaseTranslateDialog::OnInitDialog();
    if (m_host) {
        m_host->FillTypeCombo(&m_typeCombo);
        m_fileCombo.AttachListSource(m_host->GetFileListHistory());
    }
    CRect rect;
    // The placeholder control marks where the list box goes; its rectangle is turned from screen
    // to client coordinates.
    if (CWnd* place = GetDlgItem(IDC_EXPR_LIST_PLACE)) {
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    m_listBox = PANEKIT::CreateEditBox(this, rect, DialogText(IDD_EXPRESSION_EDITOR, kListBoxLabel), IDC_EXPR_LIST_BOX);
    if (!m_listBox) {
        ShowAppMessageBox(L"The expression list could not be created.");
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Puts the box right behind the file mode button in the Z order and so in the tab order.
    m_listBox->SetWindowPos(GetDlgItem(IDC_EXPR_FILE_MODE), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsFileReference(m_expression)) {
        // Shows the name without its mark: "=C:\list.txt" appears as "C:\list.txt".
        // TakeDialogValues puts the "=" back.
        m_fileCombo.SetWindowText(m_expression.Mid(1));
        CheckRadioButton(IDC_EXPR_LIST_MODE, IDC_EXPR_FILE_MODE, IDC_EXPR_FILE_MODE);
    } else {
        m_listBox->SetWindowText(m_expression);
        CheckRadioButton(IDC_EXPR_LIST_MODE, IDC_EXPR_FILE_MODE, IDC_EXPR_LIST_MODE);
    }
    CBCGPDialog::EnableLayout(TRUE, nullptr, TRUE, FALSE);
    AdjustControlsLayout();
    AddControl(IDC_EXPR_FILE_MODE, Geometry::MakeConstraint(L"Y"), this);
    AddControl(IDC_EXPR_FILE, Geometry::MakeConstraint(L"CX+Y"), this);
    AddControl(IDC_EXPR_LIST_BOX, Geometry::MakeConstraint(L"CX+CY"), this);
    AddControl(IDC_EXPR_BROWSE, Geometry::MakeConstraint(L"X+Y"), this);
    AddControl(IDOK, Geometry::MakeConstraint(L"X+Y"), this);
    AddControl(IDCANCEL, Geometry::MakeConstraint(L"X+Y"), this);
    // The thick frame lets the user resize the dialog, which the constraints above prepare for.
    ModifyStyle(0, WS_THICKFRAME);
    // Must follow CheckRadioButton, as it reads the chosen mode from the buttons.
    OnModeChanged();
    return TRUE;
}

// Nothing selected in the type combo, or no manager to join the lines: the user is told and the dialog
// stays open.
void CExpressionEditorDlg::OnOK()
{
    HRESULT hr = S_OK;
    try {
        TakeDialogValues();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), L"", hr)
    if (FAILED(hr))
        return;
    CBaseTranslateDialog::OnOK();
}

// Works on local copies and stores them in the members at the very end, so an exception on the way
// leaves the earlier values whole.
void CExpressionEditorDlg::TakeDialogValues()
{
    int type = m_typeCombo.GetSelectedType();
    CString presetName;
    if (type == CExpressionComboBox::kPresetType) {
        if (boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter> preset = m_typeCombo.GetSelectedPreset())
            presetName = preset->GetName();
    }
    CString expression;
    if (GetCheckedRadioButton(IDC_EXPR_LIST_MODE, IDC_EXPR_FILE_MODE) != IDC_EXPR_LIST_MODE) {
        expression = WindowText(&m_fileCombo);
        // Strips every leading "=", so a typed "==a.txt" enters the history as "a.txt" and becomes
        // "=a.txt" below, with exactly one mark.
        expression.TrimLeft(L"=");
        if (m_host) {
            if (boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> history = m_host->GetFileListHistory())
                history->AddToHistory(expression);
        }
        expression = L"=" + expression;
        if (m_host)
            m_host->OnFileReferenceAccepted();
    } else {
        if (!m_fileListMgr)
            ThrowIfFailed(E_POINTER, L"Creating file list mgr", __LINE__);
        CString text = WindowText(m_listBox);
        // Lone line feeds become full line breaks, but only in a text without any "\r\n":
        // replacing there would turn "\r\n" into "\r\r\n".
        if (text.Find(L"\r\n") < 0)
            text.Replace(L"\n", L"\r\n");
        // Goes in equal to type and may come back changed when the lines need another type. The
        // user is told, and the new type is the one kept.
        int joinedType = type;
        expression = m_fileListMgr->LinesToExpression(text, type, &joinedType);
        if (joinedType != type)
            ShowAppMessageBox(PANEKIT::GetLanguageText(kTypeChangedText, L"<no language>"));
        type = joinedType;
    }
    m_type = type;
    m_presetName = presetName;
    m_expression = expression;
}

void CExpressionEditorDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, WindowText(&m_fileCombo), kFileFlagsOpen,
                       PANEKIT::GetLanguageText(632, L"<no language>"), this, 0, TRUE);
    // A cancel changes nothing and shows nothing; the message appears only when the file dialog
    // itself failed.
    if (dialog.DoModal() == IDOK)
        m_fileCombo.SetWindowText(dialog.GetPathName());
    else if (::CommDlgExtendedError() != 0)
        ShowAppMessageBox(PANEKIT::GetLanguageText(56, L"<no language>"));
}

// Enables the controls of the chosen mode and disables the others. Their contents stay, so
// switching back and forth loses no input.
void CExpressionEditorDlg::OnModeChanged()
{
    bool listMode = GetCheckedRadioButton(IDC_EXPR_LIST_MODE, IDC_EXPR_FILE_MODE) == IDC_EXPR_LIST_MODE;
    if (m_listBox)
        m_listBox->EnableWindow(listMode);
    m_fileCombo.EnableWindow(!listMode);
    if (CWnd* browse = GetDlgItem(IDC_EXPR_BROWSE))
        browse->EnableWindow(!listMode);
}

namespace PANEKIT {
// Returns the chosen type, or -1 when the dialog was not closed with OK; expression and second are
// then untouched. Both may be null, and a null expression starts the editor empty.
int OpenExpressionEditorDialog(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                               IExpressionComboHost* host, CString* expression, CString* second, CWnd* parent)
{
    Geometry::CGeometryWnd<CExpressionEditorDlg> dialog(parent);
    dialog.Initialize(config, expression ? *expression : CString(), host);
    if (dialog.DoModal() != IDOK)
        return -1;
    if (expression)
        *expression = dialog.GetExpression();
    if (second)
        *second = dialog.GetPresetName();
    return dialog.GetType();
}
} // namespace PANEKIT
