/*
 * Lets the user edit two folder lists and two shorter lists, and hands back the outcome as a new
 * location list. OpenMultiFolderDialog copies the caller's lists into the dialog's public vectors,
 * OnInitDialog writes them into the controls as joined text, and OnOK parses that text back into
 * the same vectors. In between, the controls' text is the working state: the add, browse and
 * special-folder buttons change it through AppendToBox. The two edit boxes are created at run
 * time, so their pointers are null until OnInitDialog has run. Cancelling yields an empty pointer.
 */
#include "MultiFolderDlg.h"
#include <boost/make_shared.hpp>
#include "AppMessageBox.h"
#include "ComboHelpers.h"
#include "DialogHelpers.h"
#include "EditBox.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "LocationList.h"
#include "Panekit.h"
#include "Seekwell.h"
#include "Settler.h"
#include "TextHelpers.h"
#include "resource.h"

using PANEKIT::DialogText;
using PANEKIT::MessageBoxSink;
using PANEKIT::WindowText;

#ifndef WM_APP_POST_INIT
#define WM_APP_POST_INIT (WM_APP + 128)
#endif

BEGIN_MESSAGE_MAP(CMultiFolderDlg, CBaseTranslateDialog)
    ON_BN_CLICKED(IDC_MULTI_ADD_FIRST, OnAddFirst)
    ON_BN_CLICKED(IDC_MULTI_ADD_SECOND, OnAddSecond)
    ON_BN_CLICKED(IDC_MULTI_BROWSE_FIRST, OnBrowseFirst)
    ON_BN_CLICKED(IDC_MULTI_BROWSE_SECOND, OnBrowseSecond)
    ON_BN_CLICKED(IDC_MULTI_SPECIAL_FIRST, OnSpecialFirst)
    ON_BN_CLICKED(IDC_MULTI_SPECIAL_SECOND, OnSpecialSecond)
    ON_CBN_DROPDOWN(IDC_MULTI_SPECIAL, OnSpecialDropDown)
    ON_MESSAGE(WM_APP_POST_INIT, OnPostInit)
END_MESSAGE_MAP()

namespace {
const int kFirstBoxLabel = 10;
const int kSecondBoxLabel = 12;
const int kSpecialFoldersTask = 272;
const wchar_t kLines[] = L"\n";
const wchar_t kSemicolon[] = L";";

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}
} // namespace

namespace MultiFolderLists {
// With closing set, the items a and b and the separator ";" give "a;b;". An empty list stays empty
// instead of becoming a lone separator.
CString Write(const std::vector<CString>& items, const CString& separator, bool closing)
{
    CString text = JoinStrings(items, separator, true);
    if (closing && !text.IsEmpty())
        text += separator;
    return text;
}

// Order and the first spelling are kept: "C:\A; c:\a;;D:\B" split at ";" gives C:\A and D:\B. The
// comparison is of text alone, so two different spellings of one folder's path both stay.
std::vector<CString> Read(const CString& text, const CString& separators)
{
    std::vector<CString> pieces;
    TokenizeString(Trimmed(text), separators, pieces, true, true, false);
    std::vector<CString> list;
    for (CString piece : pieces) {
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        bool known = false;
        for (const CString& item : list)
            known = known || item.CompareNoCase(piece) == 0;
        if (!known)
            list.push_back(piece);
    }
    return list;
}

// Trimming old removes the line break that Write leaves after the last folder, so just one
// separator stands between old and new text. With a line feed as separator and ";" as splitChars,
// C:\A plus "D:\B;D:\C" becomes three lines. Empty splitChars keeps the text as a single item.
CString Append(const CString& old, const CString& separator, const CString& text, const CString& splitChars)
{
    CString result = Trimmed(old);
    if (!result.IsEmpty())
        result += separator;
    std::vector<CString> items;
    if (splitChars.IsEmpty())
        items.push_back(text);
    else
        TokenizeString(text, splitChars, items, true, true, false);
    return result + JoinStrings(items, separator, true);
}
} // namespace MultiFolderLists

CMultiFolderDlg::CMultiFolderDlg(CWnd* parent)
    : CBaseTranslateDialog(IDD_MULTI_FOLDER, parent, TRUE),
      m_firstBox(nullptr),
      m_secondBox(nullptr)
{
}

CMultiFolderDlg::~CMultiFolderDlg()
{
}

void CMultiFolderDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseTranslateDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MULTI_LOOKIN, m_lookIn);
    DDX_Control(pDX, IDC_MULTI_SPECIAL, m_special);
    DDX_Control(pDX, IDC_MULTI_TYPES, m_firstField);
    DDX_Control(pDX, IDC_MULTI_SKIP, m_secondField);
}

BOOL CMultiFolderDlg::PreTranslateMessage(MSG* pMsg)
{
    return CBaseTranslateDialog::PreTranslateMessage(pMsg);
}

BOOL CMultiFolderDlg::OnInitDialog()
{
    // The base call comes first because its data exchange attaches the member controls that the
    // code below fills.
    CBaseTranslateDialog::OnInitDialog();
    m_firstBox = CreateBox(IDC_MULTI_FIRST_BOX, IDC_MULTI_FIRST_PLACE, kFirstBoxLabel, IDC_MULTI_BROWSE_FIRST,
                           IDC_MULTI_SPECIAL_SECOND);
    m_secondBox = CreateBox(IDC_MULTI_SECOND_BOX, IDC_MULTI_SECOND_PLACE, kSecondBoxLabel, IDC_MULTI_BROWSE_SECOND,
                            IDC_MULTI_BROWSE_FIRST);
    if (!m_firstBox || !m_secondBox) {
        // Without its lists the dialog cannot edit anything.
        ShowAppMessageBox(L"The folder lists could not be created.");
        // DoModal then returns IDCANCEL, so OpenMultiFolderDialog gives its caller an empty
        // pointer.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_firstBox->SetWindowText(MultiFolderLists::Write(m_firstFolders, kLines, true));
    m_secondBox->SetWindowText(MultiFolderLists::Write(m_secondFolders, kLines, true));
    m_firstField.SetWindowText(MultiFolderLists::Write(m_firstList, kSemicolon, false));
    m_secondField.SetWindowText(MultiFolderLists::Write(m_secondList, kSemicolon, false));
    SetUpLookIn();
    CBCGPDialog::EnableLayout(TRUE, nullptr, TRUE, FALSE);
    AdjustControlsLayout();
    BindControls();
    // Raises the combo box's text limit so that a long list of folders can be entered at once.
    m_lookIn.SendMessage(CB_LIMITTEXT, 0x7FFFFFFE);
    // The sizing border lets the user resize the dialog, which is what the constraints from
    // BindControls serve.
    ModifyStyle(0, WS_THICKFRAME);
    m_firstBox->EnableWindow(TRUE);
    m_secondBox->EnableWindow(TRUE);
    // Posted rather than sent, so that OnPostInit runs from the message loop after this method has
    // returned.
    PostMessage(WM_APP_POST_INIT);
    return TRUE;
}

// Creates an edit box in the place of a placeholder control and returns null on failure, which
// OnInitDialog treats as fatal. The placeholder's rectangle is converted because GetWindowRect
// gives screen coordinates while a child is positioned in client coordinates.
CWnd* CMultiFolderDlg::CreateBox(UINT id, UINT placeholder, int labelText, UINT button, UINT after)
{
    CRect rect;
    if (CWnd* place = GetDlgItem(placeholder)) {
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    CWnd* box = PANEKIT::CreateEditBox(this, rect, DialogText(IDD_MULTI_FOLDER, labelText), id);
    if (!box)
        return nullptr;
    // The creator returns a plain CWnd, so the link to the button is made only if the box also
    // implements IEditBox.
    if (IEditBox* editBox = dynamic_cast<IEditBox*>(box))
        editBox->AttachBelow(GetDlgItem(button));
    // A dialog's tab order follows the z-order of its children. A window created at run time has
    // to be moved behind a chosen control to take its proper turn; size and position stay as they
    // are.
    box->SetWindowPos(GetDlgItem(after), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return box;
}

void CMultiFolderDlg::SetUpLookIn()
{
    m_lookIn.GetEditCtrl();
    m_lookIn.SetHistorySource(m_history);
    m_lookIn.SetListOptions(true, true);
    m_lookIn.RefreshList(false);
    // Offers the first folder of the first list as the starting text. This comes after
    // RefreshList, so the refresh cannot replace it.
    if (!m_firstFolders.empty())
        m_lookIn.GetEditListCtrl()->SetText(m_firstFolders.front());
    AdjustComboDroppedWidth(&m_lookIn);
}

void CMultiFolderDlg::BindControls()
{
    // The boxes are listed by the ids that CreateBox gave them, so this table is applied after
    // both exist. The 0.5 factors share a change in height between the two boxes.
    struct Binding {
        UINT id;
        const wchar_t* anchor;
    } bindings[] = {{IDC_MULTI_LOOKIN, L"CX"},
                    {IDC_MULTI_FIRST_BOX, L"CX+CY[0.5]"},
                    {IDC_MULTI_SECOND_BOX, L"Y[0.5]+CX+CY[0.5]"},
                    {IDC_MULTI_ADD_FIRST, L"X"},
                    {IDC_MULTI_ADD_SECOND, L"X"},
                    {IDC_MULTI_BROWSE_FIRST, L"X"},
                    {IDC_MULTI_SPECIAL_FIRST, L"X"},
                    {IDC_MULTI_SPECIAL_SECOND, L"X"},
                    {IDC_MULTI_SPECIAL, L"CX"},
                    {IDC_MULTI_BROWSE_SECOND, L"X+Y[0.5]"},
                    {IDCANCEL, L"X+Y"},
                    {IDOK, L"X+Y"},
                    {IDC_MULTI_TYPES_LABEL, L"Y"},
                    {IDC_MULTI_SKIP_LABEL, L"Y"},
                    {IDC_MULTI_TYPES, L"CX+Y"},
                    {IDC_MULTI_SKIP, L"CX+Y"}};
    for (const Binding& binding : bindings)
        AddControl(binding.id, Geometry::MakeConstraint(binding.anchor), this);
}

LRESULT CMultiFolderDlg::OnPostInit(WPARAM, LPARAM)
{
    if (m_firstBox) {
        CRect client;
        m_firstBox->GetClientRect(&client);
        // The new size is the client area less one row of pixels: a client area of 300 by 120
        // gives a window of 300 by 119. As this differs from the present size, the box receives a
        // size message once the dialog is up.
        m_firstBox->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height() - 1,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}

// Sets the box's text to the appended one and selects what was added.
static void AppendToBox(CWnd* box, const CString& text, const CString& splitChars)
{
    if (!box)
        return;
    CString old = Trimmed(WindowText(box));
    CString appended = MultiFolderLists::Append(old, kLines, text, splitChars);
    // The added text starts after the trimmed old text and one separator character: with C:\A, 4
    // characters long, the selection starts at 5. Append trims old in the same way, which keeps
    // this offset right.
    int start = old.IsEmpty() ? 0 : old.GetLength() + 1;
    box->SetWindowText(appended);
    box->SendMessage(EM_SETSEL, start, -1);
    box->SetFocus();
}

// The field may hold several folders, so "C:\A;D:\B" adds two lines. Blank input changes neither
// the box nor the focus.
void CMultiFolderDlg::AddFromLookIn(CWnd* box)
{
    CString text = Trimmed(m_lookIn.GetText());
    if (!text.IsEmpty())
        AppendToBox(box, text, kSemicolon);
}

// Browsing starts from the folder on the box's last line. The text is trimmed first, since a
// closing line break would otherwise make that last line empty; an empty box gives an empty start.
void CMultiFolderDlg::BrowseInto(CWnd* box)
{
    CString start = Trimmed(WindowText(box));
    int feed = start.ReverseFind(L'\n');
    if (feed >= 0)
        start = start.Mid(feed + 1);
    CString result;
    if (BrowseForFolders(this, start, &result))
        AppendToBox(box, result, kSemicolon);
}

// Makes a new manager on each call and replaces the one held before. It throws on failure, and
// also on success without an object, so callers get a usable pointer but must call it inside a try
// block.
boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> CMultiFolderDlg::GetSpecialFolderMgr()
{
    m_specialFolders.reset();
    ThrowIfFailed(LINECRAFT::CreateSpecialFolderMgr(&m_specialFolders), L"Creating special folder mgr", __LINE__);
    if (!m_specialFolders)
        ThrowIfFailed(E_POINTER, L"Creating special folder mgr", __LINE__);
    return m_specialFolders;
}

void CMultiFolderDlg::FillSpecialFolders()
{
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> manager = GetSpecialFolderMgr();
    std::vector<boost::shared_ptr<INTERNAL_IFC::ISpecialFolderEntry>> folders;
    ThrowIfFailed(manager->GetFolders(&folders), L"Getting special folders", __LINE__);
    for (const boost::shared_ptr<INTERNAL_IFC::ISpecialFolderEntry>& entry : folders) {
        if (!entry)
            continue;
        std::vector<std::wstring> paths;
        entry->GetPaths(&paths);
        std::vector<CString> joined;
        for (const std::wstring& path : paths)
            joined.push_back(path.c_str());
        CString text;
        // An entry named Docs with the paths a and b is shown as "Docs = a;b".
        text.Format(L"%s = %s", entry->GetName().c_str(), (LPCWSTR)JoinStrings(joined, L";", false));
        // Inserted at the end: the order received, although the combo sorts what is added.
        int index = (int)m_special.SendMessage(CB_INSERTSTRING, m_special.GetCount(), (LPARAM)(LPCWSTR)text);
        // The id is stored with the item so that AddSpecialFolder need not parse the shown text. A
        // failed insertion returns a negative index and has no item to attach it to.
        if (index >= 0)
            m_special.SetItemData(index, (DWORD_PTR)entry->GetId());
    }
    AdjustComboDroppedWidth(&m_special);
}

void CMultiFolderDlg::OnSpecialDropDown()
{
    // A filled list is kept for later drop-downs. When filling fails, the combo is emptied again,
    // so the next drop-down starts over instead of showing a partial list.
    if (m_special.GetCount() != 0)
        return;
    HRESULT hr = S_OK;
    try {
        FillSpecialFolders();
    }
    STANDARD_CATCH_CLAUSES(MessageBoxSink(), PANEKIT::GetLanguageText(kSpecialFoldersTask, L"<no language>"), hr)
    if (FAILED(hr))
        m_special.ResetContent();
}

// Turns the selected item's stored id into a line for the box. Without a selection, or when the
// manager has no text for the id, nothing is added.
void CMultiFolderDlg::AddSpecialFolder(CWnd* box)
{
    int selection = m_special.GetCurSel();
    if (selection == CB_ERR)
        return;
    int id = (int)m_special.GetItemData(selection);
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> manager = GetSpecialFolderMgr();
        std::wstring text = manager->GetFolderText(id);
        // The empty splitChars keeps the entry on one line even if it contains a semicolon.
        if (!text.empty())
            AppendToBox(box, manager->GetEntryLine(text).c_str(), CString());
    }
    STANDARD_CATCH_CLAUSES(MessageBoxSink(), PANEKIT::GetLanguageText(kSpecialFoldersTask, L"<no language>"), hr)
    (void)hr;
}

void CMultiFolderDlg::OnAddFirst()
{
    AddFromLookIn(m_firstBox);
}
void CMultiFolderDlg::OnAddSecond()
{
    AddFromLookIn(m_secondBox);
}
void CMultiFolderDlg::OnBrowseFirst()
{
    BrowseInto(m_firstBox);
}
void CMultiFolderDlg::OnBrowseSecond()
{
    BrowseInto(m_secondBox);
}
void CMultiFolderDlg::OnSpecialFirst()
{
    AddSpecialFolder(m_firstBox);
}
void CMultiFolderDlg::OnSpecialSecond()
{
    AddSpecialFolder(m_secondBox);
}

// The controls are read before the base call ends the dialog, while their windows still exist. The
// vectors outlive the windows, and OpenMultiFolderDialog reads them after DoModal returns. Read
// also leaves out blank entries and repeats here.
void CMultiFolderDlg::OnOK()
{
    m_firstFolders = MultiFolderLists::Read(WindowText(m_firstBox), kLines);
    m_secondFolders = MultiFolderLists::Read(WindowText(m_secondBox), kLines);
    m_firstList = MultiFolderLists::Read(WindowText(&m_firstField), kSemicolon);
    m_secondList = MultiFolderLists::Read(WindowText(&m_secondField), kSemicolon);
    CBaseTranslateDialog::OnOK();
}

namespace PANEKIT {
// A null list opens the dialog with empty lists. The edits go into a newly created object, not
// into the list passed in, and an empty result means that the user cancelled or that this object
// could not be created.
boost::shared_ptr<INTERNAL_IFC::ILocationList> OpenMultiFolderDialog(
    const boost::shared_ptr<INTERNAL_IFC::ILocationList>& list,
    const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& history, CWnd* parent)
{
    Geometry::CGeometryWnd<CMultiFolderDlg> dialog(parent);
    dialog.m_history = history;
    if (list)
        list->GetLists(0, &dialog.m_firstFolders, &dialog.m_secondFolders, &dialog.m_firstList, &dialog.m_secondList);
    if (dialog.DoModal() != IDOK)
        return boost::shared_ptr<INTERNAL_IFC::ILocationList>();
    boost::shared_ptr<INTERNAL_IFC::ILocationList> result;
    if (FAILED(ODDMENTS::CreateLocationList(&result, false)) || !result)
        return boost::shared_ptr<INTERNAL_IFC::ILocationList>();
    result->SetLists(dialog.m_firstFolders, dialog.m_secondFolders, dialog.m_firstList, dialog.m_secondList);
    return result;
}
} // namespace PANEKIT
