// The list actions: the selection, opening, select all and tokens. The context menu, delete and cut, rename
// and drag live in the files beside this one.
#include "BaseFileListCtrl.h"

#include <boost/make_shared.hpp>

#include "AppMessageBox.h"
#include "BaseFileListCtrlAction.h"
#include "ErrorReport.h"
#include "LanguageText.h"
#include "LibraryGlobals.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"
#include "shellfunc.h"

namespace {

// One pointer serves all lists in the process, so replacing it changes opening for each of them.
CBaseFileListCtrl::ShellOpenFunction g_shellOpen = &ShellExecuteItems;

} // namespace

// The list pointer is neither owned nor checked: it must be valid for as long as this object is
// used.
CBaseFileListCtrl::CBaseFileListCtrl(INTERNAL_IFC::IFileListCtrl* list)
    : m_bSelectionChanged(false), m_pList(list), m_bAcceptLabelEdit(true)
{
}

CBaseFileListCtrl::~CBaseFileListCtrl() {}

CBaseFileListCtrl::ShellOpenFunction CBaseFileListCtrl::SetShellOpenFunction(ShellOpenFunction open)
{
    ShellOpenFunction previous = g_shellOpen;
    // Null puts the real shell function back. A caller that replaces the function temporarily can
    // hand the returned one in again.
    g_shellOpen = open ? open : &ShellExecuteItems;
    return previous;
}

IFileListDocument* CBaseFileListCtrl::Document()
{
    return m_pList->GetFileListDocument();
}
IFileListContainer* CBaseFileListCtrl::Container()
{
    return m_pList->GetFileListContainer();
}
CWnd* CBaseFileListCtrl::ListWnd()
{
    return m_pList->GetWnd();
}

HWND CBaseFileListCtrl::ListHwnd()
{
    CWnd* window = ListWnd();
    return window ? window->GetSafeHwnd() : NULL;
}

std::vector<CBaseFileListCtrl::ItemPtr> CBaseFileListCtrl::DocumentSelection()
{
    std::vector<ItemPtr> items;
    if (IFileListDocument* document = Document())
        if (INTERNAL_RESULT_LIST::IResultList* selected = document->GetSelectedResultList())
            selected->GetItems(&items);
    return items;
}

void CBaseFileListCtrl::NotifySelectionChange()
{
    // The flag makes repeated calls cheap: once the document has been told, further calls return
    // here until the list sets it again.
    if (m_pList->GetSelectedCount() < 0 || !m_bSelectionChanged)
        return;
    CWaitCursor wait;
    // Paints the new selection before the document does its work, which may take a while.
    if (HWND window = ListHwnd())
        ::RedrawWindow(window, nullptr, NULL, RDW_UPDATENOW);
    std::vector<INTERNAL_IFC::IContainerItem*> items;
    m_pList->GetSelectedItems(items);
    if (IFileListDocument* document = Document())
        document->SetSelectedItems(items);
    m_bSelectionChanged = false;
}

HRESULT CBaseFileListCtrl::OpenSelectedItems()
{
    HRESULT hr = S_OK;
    INTERNAL_IFC::CTokenExtractFailures failures;
    try {
        // A row selected just now (a double click) reaches the document first.
        NotifySelectionChange();
        boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
        std::vector<ItemPtr> items = DocumentSelection();
        IFileListDocument* document = Document();
        // With nothing selected the extraction is skipped and hr stays S_OK, so the open function
        // below is still called, with an empty list.
        if (!items.empty() && document) {
            INTERNAL_IFC::IItemTokenList* tokenList = tokens.get();
            hr = LIST_ACTIONS::RunAction(ListWnd(), 364, [&](INTERNAL_IFC::IWorkProgress* progress) {
                CTokenExtractParms parms = CTokenExtractParms::ForOpening();
                return document->ExtractTokens(items, tokenList, &failures, &parms, progress);
            });
            // S_FALSE, the result of a cancelled run, is a success code and passes through here;
            // the S_OK test below is what stops it.
            ThrowIfFailed(hr, L"Trying to get access info for file", __LINE__);
        }
        // A cancelled extraction opens nothing, not even the items prepared before the cancel.
        if (hr == S_OK) {
            std::vector<CString> paths;
            // An item whose token or access can't be read is left out, and the others are still
            // opened.
            for (int i = 0; i < tokens->GetCount(); ++i) {
                boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
                boost::shared_ptr<INTERNAL_IFC::IItemTokenAccess> access;
                if (SUCCEEDED(tokens->GetToken(&token, i)) && token && SUCCEEDED(token->GetAccess(&access)) && access)
                    paths.push_back(access->GetPath());
            }
            g_shellOpen(paths);
        }
    }
    // Items that failed one by one are counted in failures and reported after this in a single
    // message, whether or not the run itself threw.
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(365), hr)
    if (!failures.empty())
        ShowAppMessageBox(std::wstring(PANEKIT::FormatLanguageText(366, L"%s: %d", PANEKIT::GetLanguageText(367),
                                                                   static_cast<int>(failures.size()))));
    return hr;
}

void CBaseFileListCtrl::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    HRESULT hr = S_OK;
    try {
        POINT cursor = {};
        if (!ReadCursorPos(&cursor)) {
            // Without a position there is no row to open.
            ShowAppMessageBox(L"getCurrentHitTestInfo could not get cursor position!");
            return;
        }
        // The cursor position comes in screen coordinates, while the hit test works in those of
        // the list.
        if (HWND window = ListHwnd())
            ::ScreenToClient(window, &cursor);
        LVHITTESTINFO hit = {};
        hit.pt = cursor;
        // A negative row means the double click fell on no item.
        int row = m_pList->HitTest(&hit);
        if (row < 0)
            return;
        // Selecting the row comes first because OpenSelectedItems takes the items from the
        // document, which it brings up to date with the list's selection.
        m_pList->SelectItem(row);
        OpenSelectedItems();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    (void)hr;
}

bool CBaseFileListCtrl::ReadCursorPos(POINT* point)
{
    return ::GetCursorPos(point) != FALSE;
}

LRESULT CBaseFileListCtrl::SelectAll()
{
    // While a label is being edited, the command selects the text in the edit box and leaves the
    // rows alone.
    if (CEdit* editor = m_pList->GetEditControl()) {
        editor->SendMessage(EM_SETSEL, 0, -1);
        return 1;
    }
    m_pList->SelectAll();
    // The document is told at once, so an action that follows works on the full selection.
    NotifySelectionChange();
    if (CWnd* window = ListWnd())
        window->SetFocus();
    return 1;
}

void CBaseFileListCtrl::GetResultItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item, int row)
{
    m_pList->GetResultItem(item, row);
}

HRESULT CBaseFileListCtrl::GetTokenList(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>* items,
                                        INTERNAL_IFC::IItemTokenList* tokens)
{
    HRESULT hr = S_OK;
    try {
        IFileListDocument* document = Document();
        // Thrown inside the try block, so a missing argument or document reaches the caller as a
        // failed HRESULT and not as an exception.
        if (!items || !tokens || !document)
            ThrowIfFailed(E_POINTER, L"Retrieving item token list", __LINE__);
        // Unlike OpenSelectedItems, this collects no list of failed items, and errors go to the
        // log instead of a message box. A cancelled run returns S_FALSE, possibly with some tokens
        // already added.
        hr = LIST_ACTIONS::RunAction(ListWnd(), 362, [&](INTERNAL_IFC::IWorkProgress* progress) {
            CTokenExtractParms parms = CTokenExtractParms::ForOpening();
            return document->ExtractTokens(*items, tokens, nullptr, &parms, progress);
        });
        ThrowIfFailed(hr, L"Retrieving item token list", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}
