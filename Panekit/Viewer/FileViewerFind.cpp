/*
 * Runs the viewer's find bar, acting on the document through IFileViewerDoc. An explicit find
 * searches synchronously, while typing starts an asynchronous search that reports back by message;
 * both lead to SearchDone, which has the document adopt the result by its search id. The document
 * holds the shared state: handlers change it, and the button, check box and colour updates read it
 * back. The file navigation controls are attached only when HasFileNavigation is true. The file
 * combo is refreshed with just the current item, and a window of the result list is loaded when it
 * is dropped down.
 */
#include "FileViewerFind.h"
#include "AppImageList.h"
#include "AppMessageBox.h"
#include "AppMessages.h"
#include "ComboHelpers.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "ViewerCommands.h"
#include "resource.h"
#include "resultitemwrapper.h"

IMPLEMENT_DYNCREATE(CFileViewerFind, CBaseFormView)

namespace {
// A file combo entry: keeps its result alive while listed, beside the text the closed combo shows.
class CFileEntry : public CCustomComboBox::CSelectedDisplay {
public:
    CFileEntry(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& text)
        : CSelectedDisplay(text),
          m_item(item)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
};

// These are passed to the document's ExecuteCommand, so the numbers must be ids that its message
// map handles.
const UINT CMD_NEXT_HIT = 32858;
const UINT CMD_PREVIOUS_HIT = 32859;
const UINT CMD_PREVIOUS_RESULT_FILE = 32892;
const UINT CMD_NEXT_RESULT_FILE = 32893;
} // namespace

namespace {
// ON_REGISTERED_MESSAGE stores the address of the id, so the id has to live in a variable and
// cannot be a call.
const UINT g_fitRowsMessage = CFileViewerFind::FitRowsMessage();
} // namespace

BEGIN_MESSAGE_MAP(CFileViewerFind, CBaseFormView)
    ON_COMMAND(ID_FIND_RUN, OnFind)
    ON_CONTROL(CBN_RETURNKEY, IDC_FIND_SEARCH, OnSearchReturn)
    ON_CBN_EDITCHANGE(IDC_FIND_SEARCH, OnSearchEditChange)
    ON_CBN_SELCHANGE(IDC_FIND_SEARCH, OnSearchOrTypeSelChange)
    ON_CBN_SELCHANGE(IDC_FIND_TYPE, OnSearchOrTypeSelChange)
    ON_CBN_DROPDOWN(IDC_FIND_FILE, OnFileDropDown)
    ON_CBN_SELCHANGE(IDC_FIND_FILE, OnFileSelChange)
    ON_CONTROL(CBN_RETURNKEY, IDC_FIND_FILE, OnFileReturn)
    ON_BN_CLICKED(IDC_FIND_NEXT_HIT, OnNextHit)
    ON_BN_CLICKED(IDC_FIND_PREVIOUS_HIT, OnPreviousHit)
    ON_BN_CLICKED(IDC_FIND_PREVIOUS_FILE, OnPreviousFile)
    ON_BN_CLICKED(IDC_FIND_NEXT_FILE, OnNextFile)
    ON_BN_CLICKED(IDC_FIND_SHOW_PRIMARY, OnShowPrimary)
    ON_BN_CLICKED(IDC_FIND_SHOW_SECONDARY, OnShowSecondary)
    ON_BN_CLICKED(IDC_FIND_ORIGINAL_COLOR, OnOriginalColor)
    ON_BN_CLICKED(IDC_FIND_SECONDARY_COLOR, OnSecondaryColor)
    ON_MESSAGE(WM_APP_VIEWER_SEARCH_DONE, OnSearchDone)
    ON_MESSAGE(WM_APP_HITS_CHANGED, OnHitsChanged)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnHitsChanged)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_DEFERRED_UPDATE, OnDeferredUpdate)
    ON_MESSAGE(WM_APP_KEYWORD_COLORS_CHANGED, OnKeywordColorsChanged)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_fitRowsMessage, OnFitRows)
END_MESSAGE_MAP()

CFileViewerFind::CFileViewerFind(UINT templateId) : CBaseFormView(templateId, IDD), m_document(nullptr)
{
    // The bar sits among the viewer's themed panes: its background follows the theme with its controls.
    EnableVisualManagerStyle(TRUE);
}

CFileViewerFind::~CFileViewerFind()
{
}

// Picks the first row of a window of at most maxCount rows around the current one. With 1000 rows
// and a window of 200, row 600 gives 500 (rows 500 to 699), row 50 gives 0, and row 990 gives 800,
// so the window stays full at the end. A short list or an unknown current row gives 0.
int CFileViewerFind::FileWindowStart(int count, int current, int maxCount)
{
    if (count <= maxCount || current < 0)
        return 0;
    // Half the window before the current row where the list allows it, so the current row is always inside.
    int start = std::max(current - maxCount / 2, 0);
    return std::min(start, count - maxCount);
}

// The cast is done once and cached; while it yields null it is tried again on the next call. The
// pointer is not owned, and callers test it because the view may have no suitable document.
INTERNAL_IFC::IFileViewerDoc* CFileViewerFind::Doc()
{
    if (!m_document)
        m_document = dynamic_cast<INTERNAL_IFC::IFileViewerDoc*>(GetDocument());
    return m_document;
}

void CFileViewerFind::DoDataExchange(CDataExchange* pDX)
{
    CBaseFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_SEARCH, m_searchCombo);
    DDX_Control(pDX, IDC_FIND_TYPE, m_typeCombo);
    DDX_Control(pDX, IDC_FIND_HITS_SEPARATOR, m_hitsSeparator);
    DDX_Control(pDX, IDC_FIND_FILE_SEPARATOR, m_fileSeparator);
    DDX_Control(pDX, IDC_FIND_ORIGINAL_COLOR, m_originalColor);
    DDX_Control(pDX, IDC_FIND_SECONDARY_COLOR, m_secondaryColor);
    DDX_Control(pDX, IDC_FIND_SHOW_PRIMARY, m_showPrimary);
    DDX_Control(pDX, IDC_FIND_SHOW_SECONDARY, m_showSecondary);
    DDX_Control(pDX, IDC_FIND_NEXT_HIT, m_nextHit);
    DDX_Control(pDX, IDC_FIND_PREVIOUS_HIT, m_previousHit);
    // DDX_Control fails on a control that the dialog template lacks, so these are attached only in
    // the layout that has them.
    if (HasFileNavigation()) {
        DDX_Control(pDX, IDC_FIND_NEXT_FILE, m_nextFile);
        DDX_Control(pDX, IDC_FIND_FILE, m_fileCombo);
        DDX_Control(pDX, IDC_FIND_PREVIOUS_FILE, m_previousFile);
    }
}

void CFileViewerFind::OnInitialUpdate()
{
    CBaseFormView::OnInitialUpdate();
    m_searchCombo.SetPrompt(PANEKIT::GetLanguageText(162));
    CreateKeywordButton();

    UpdateColorButtons();
    CRect comboRect;
    m_searchCombo.GetWindowRect(&comboRect);
    m_nextHit.Setup(CBCGPMenuImages::IdArrowDownLarge, comboRect);
    m_previousHit.Setup(CBCGPMenuImages::IdArrowUpLarge, comboRect);
    if (HasFileNavigation()) {
        m_nextFile.Setup(CBCGPMenuImages::IdArrowRightLarge, comboRect);
        m_previousFile.Setup(CBCGPMenuImages::IdArrowLeftLarge, comboRect);
        RefreshFileCombo(false);
    }
    UpdateCheckBoxes();
    // The type combo offers types 0 to 2 and starts on 0.
    for (int type = 0; type <= 2; ++type)
        m_typeCombo.AddType(type);
    m_typeCombo.SelectType(0, CString());
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> history;
    if (Doc())
        Doc()->GetSearchHistory(&history);
    static_cast<void>(m_searchCombo.AttachListSource(history));
    EnableToolTips(TRUE);

    const wchar_t* half = L"X[0.5]";
    // The fractions fit together: the search box takes half of any added width, the controls after
    // it move by that half, the file combo moves by half and grows by half, and the previous-file
    // button moves by the whole. 100 extra pixels are thus shared 50 and 50.
    AddControl(IDC_FIND_SEARCH, Geometry::MakeConstraint(L"CX[0.5]"), this);
    const UINT movers[] = {
        IDC_FIND_TYPE,           IDC_FIND_FILE_SEPARATOR, IDC_FIND_HITS_SEPARATOR,  IDC_FIND_KEYWORD_BUTTON,
        IDC_FIND_STATUS,         IDC_FIND_ORIGINAL_COLOR, IDC_FIND_SECONDARY_COLOR, IDC_FIND_SHOW_PRIMARY,
        IDC_FIND_SHOW_SECONDARY, IDC_FIND_NEXT_HIT,       IDC_FIND_PREVIOUS_HIT};
    for (UINT id : movers)
        AddControl(id, Geometry::MakeConstraint(half), this);
    if (HasFileNavigation()) {
        AddControl(IDC_FIND_NEXT_FILE, Geometry::MakeConstraint(half), this);
        AddControl(IDC_FIND_FILE, Geometry::MakeConstraint(L"X[0.5]+CX[0.5]"), this);
        AddControl(IDC_FIND_PREVIOUS_FILE, Geometry::MakeConstraint(L"X"), this);
    }
    RecordNaturalLayout();
    UpdateHitCount();
}

void CFileViewerFind::CreateKeywordButton()
{
    // An existing button loses its window before the object is replaced, so the function can be
    // called again.
    if (m_keywordButton && m_keywordButton->GetSafeHwnd())
        m_keywordButton->DestroyWindow();
    m_keywordButton.reset(new CKeywordColorButton(this));
    CRect place;
    // A placeholder control in the template marks the button's place. Its rectangle comes in
    // screen coordinates and has to be converted for a child window.
    if (CWnd* slot = GetDlgItem(IDC_FIND_KEYWORD_PLACE)) {
        slot->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    if (!m_keywordButton->Create(L"", 0x50018083, place, this, IDC_FIND_KEYWORD_BUTTON))
        return;
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> images;
    // The image is optional: if the list cannot be had, the button stays without one.
    if (SUCCEEDED(PANEKIT::GetAppImageList(&images)) && images)
        images->SetButtonImage(m_keywordButton.get(), 11);
}

boost::shared_ptr<ISearchTermMgr> CFileViewerFind::GetSearchTermMgr()
{
    boost::shared_ptr<ISearchTermMgr> terms;
    if (Doc())
        Doc()->GetSearchTermMgr(&terms);
    return terms;
}

void CFileViewerFind::EditKeywordColors()
{
    if (Doc())
        Doc()->NotifyApp(30);
}

void CFileViewerFind::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CBaseFormView::OnActivateView(activate, activateView, deactiveView);
    // Activating the bar puts the caret in the search box, which is how the document's commands
    // bring the user there. The handle is tested because activation can come before the combo is
    // attached.
    if (activate && m_searchCombo.GetSafeHwnd())
        m_searchCombo.SetFocus();
}

void CFileViewerFind::SetSearchText(const CString& text)
{
    m_searchCombo.SetWindowText(text);
}

CString CFileViewerFind::SearchText()
{
    CString text;
    m_searchCombo.GetWindowText(text);
    return text;
}

int CFileViewerFind::SelectedType()
{
    return m_typeCombo.GetSelectedType();
}

void CFileViewerFind::OnFind()
{
    Find();
}

void CFileViewerFind::OnSearchReturn()
{
    Find();
}

// The explicit search, from the button or the Return key. Without a search manager only the
// buttons are refreshed.
void CFileViewerFind::Find()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    INTERNAL_IFC::IFileViewerSearchMgr* mgr = doc ? doc->GetSearchMgr() : nullptr;
    if (!mgr) {
        UpdateButtons();
        return;
    }
    HRESULT hr = S_OK;
    try {
        const CString text = SearchText();
        const int type = SelectedType();
        CString error;
        // A failed search shows its error but does not stop here: the current search id is still
        // applied, so that hits and buttons follow the manager's state.
        if (FAILED(mgr->SearchSync(text, type, &error)))
            ShowAppMessageBox(std::wstring(error.GetString()));
        SearchDone(mgr->GetCurrentSearchId());
        doc->ShowSecondaryHits(true);
        boost::shared_ptr<std::vector<int>> lines;
        doc->GetSecondaryHitLines(&lines);
        if (lines && !lines->empty()) {
            // SearchDone has already gone to a hit without activating; an explicit find does it
            // again with activation.
            doc->GoToHit(true);
            boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> history;
            doc->GetSearchHistory(&history);
            // Only a text that found something enters the history, so misses do not fill the list.
            if (history)
                history->AddToHistory(text);
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), L"", hr)
    static_cast<void>(hr);
    UpdateButtons();
}

// The common end of synchronous and asynchronous searches. The id lets the document pass over a
// result that a later search has overtaken.
void CFileViewerFind::SearchDone(int searchId)
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (!doc)
        return;
    doc->ApplySearchResult(searchId);
    doc->ShowSecondaryHits(true);
    boost::shared_ptr<std::vector<int>> lines;
    doc->GetSecondaryHitLines(&lines);
    // Goes to a hit without activating, so someone still typing keeps the focus in the search box.
    if (lines && !lines->empty())
        doc->GoToHit(false);
    UpdateButtons();
}

LRESULT CFileViewerFind::OnSearchDone(WPARAM, LPARAM lParam)
{
    // The message carries the search id in lParam. It reaches this window because SearchAsYouType
    // passes its handle to SearchAsync.
    SearchDone(static_cast<int>(lParam));
    return 1;
}

void CFileViewerFind::OnSearchEditChange()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (!doc)
        return;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    doc->GetConfigDataMgr(&config);
    // Searching while typing is on by default, and also when there is no configuration to ask.
    if (!config || config->GetBool(L"Options", L"SearchAsYouTypeTextTab", true))
        SearchAsYouType();
}

void CFileViewerFind::OnSearchOrTypeSelChange()
{
    // During CBN_SELCHANGE the edit box may still hold the old text. Posting lets the combo finish
    // first, so OnDeferredUpdate reads the new choice. This route does not consult the
    // search-as-you-type option.
    PostMessage(WM_APP_DEFERRED_UPDATE);
}

LRESULT CFileViewerFind::OnDeferredUpdate(WPARAM, LPARAM)
{
    SearchAsYouType();
    return 1;
}

void CFileViewerFind::SearchAsYouType()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    INTERNAL_IFC::IFileViewerSearchMgr* mgr = doc ? doc->GetSearchMgr() : nullptr;
    if (!mgr)
        return;
    HRESULT hr = S_OK;
    try {
        // S_FALSE is dealt with at once by showing the hits and refreshing the buttons; after
        // other results that work is left to OnSearchDone.
        if (mgr->SearchAsync(SearchText(), SelectedType(), GetSafeHwnd()) == S_FALSE) {
            doc->ShowSecondaryHits(true);
            UpdateButtons();
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), L"", hr)
    static_cast<void>(hr);
}

void CFileViewerFind::OnNextHit()
{
    if (Doc())
        Doc()->ExecuteCommand(CMD_NEXT_HIT);
}

void CFileViewerFind::OnPreviousHit()
{
    if (Doc())
        Doc()->ExecuteCommand(CMD_PREVIOUS_HIT);
}

void CFileViewerFind::OnPreviousFile()
{
    if (Doc())
        Doc()->ExecuteCommand(CMD_PREVIOUS_RESULT_FILE);
}

void CFileViewerFind::OnNextFile()
{
    if (Doc())
        Doc()->ExecuteCommand(CMD_NEXT_RESULT_FILE);
}

void CFileViewerFind::OnShowPrimary()
{
    // The document follows the state of the check box rather than flipping its own flag, so the
    // two cannot drift apart.
    if (Doc())
        Doc()->ShowPrimaryHits(m_showPrimary.SendMessage(BM_GETCHECK) == BST_CHECKED);
    UpdateButtons();
}

void CFileViewerFind::OnShowSecondary()
{
    if (Doc())
        Doc()->ShowSecondaryHits(m_showSecondary.SendMessage(BM_GETCHECK) == BST_CHECKED);
    UpdateButtons();
}

void CFileViewerFind::OnOriginalColor()
{
    if (Doc())
        Doc()->SetOriginalLineColor(m_originalColor.GetColor());
}

void CFileViewerFind::OnSecondaryColor()
{
    if (Doc())
        Doc()->SetSecondaryLineColor(m_secondaryColor.GetColor());
}

// Serves changed hits and changed settings alike, rereading colours, check boxes and buttons from
// the document.
LRESULT CFileViewerFind::OnHitsChanged(WPARAM, LPARAM)
{
    UpdateColorButtons();
    UpdateCheckBoxes();
    UpdateButtons();
    return 1;
}

LRESULT CFileViewerFind::OnRefresh(WPARAM, LPARAM)
{
    SyncWithSearchTerm();
    // False lists just the current item; the result list is not read until the combo is dropped
    // down.
    if (HasFileNavigation())
        RefreshFileCombo(false);
    return 1;
}

LRESULT CFileViewerFind::OnKeywordColorsChanged(WPARAM, LPARAM)
{
    // Forced, because the item itself is the same and only its colouring has changed.
    if (Doc())
        Doc()->ReloadItem(true);
    return 1;
}

void CFileViewerFind::UpdateButtons()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (HasFileNavigation() && m_previousFile.GetSafeHwnd()) {
        // Both stay null without a document, which disables the two file buttons.
        INTERNAL_IFC::IFileViewerDoc::ItemPtr previous, next;
        if (doc) {
            doc->GetPreviousResultItem(&previous);
            doc->GetNextResultItem(&next);
        }
        m_previousFile.EnableButton(previous != nullptr);
        m_nextFile.EnableButton(next != nullptr);
    }
    // Hits count only while their kind is shown: five primary hits that are hidden and no
    // secondary ones leave both hit buttons disabled.
    const bool hits = doc && ((doc->ArePrimaryHitsShown() && doc->GetPrimaryHitCount() > 0) ||
                              (doc->AreSecondaryHitsShown() && doc->GetSecondaryHitCount() >= 1));
    if (m_nextHit.GetSafeHwnd()) {
        m_nextHit.EnableButton(hits);
        m_previousHit.EnableButton(hits);
    }
    UpdateHitCount();
}

void CFileViewerFind::UpdateCheckBoxes()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (!doc || !m_showPrimary.GetSafeHwnd())
        return;
    // BM_SETCHECK raises no click notification, so this does not run OnShowPrimary or
    // OnShowSecondary in turn.
    m_showSecondary.SendMessage(BM_SETCHECK, doc->AreSecondaryHitsShown() ? BST_CHECKED : BST_UNCHECKED);
    m_showPrimary.SendMessage(BM_SETCHECK, doc->ArePrimaryHitsShown() ? BST_CHECKED : BST_UNCHECKED);
}

void CFileViewerFind::UpdateColorButtons()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (!doc || !m_originalColor.GetSafeHwnd())
        return;
    // Set only on a change: setting it repaints the button.
    const COLORREF original = doc->GetOriginalLineColor(), secondary = doc->GetSecondaryLineColor();
    if (m_originalColor.GetColor() != original)
        m_originalColor.SetButtonColor(original);
    if (m_secondaryColor.GetColor() != secondary)
        m_secondaryColor.SetButtonColor(secondary);
}

// Copies the list's current search into the bar and returns true only when text or type was
// replaced. No search is started here.
bool CFileViewerFind::SyncWithSearchTerm()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    IFileListContainer* container = doc ? doc->GetFileListContainer() : nullptr;
    if (!container || !doc->GetSearchMgr() || !m_searchCombo.GetSafeHwnd())
        return false;
    boost::shared_ptr<INTERNAL_IFC::ISimpleSearch> search;
    container->GetViewerSearch(&search);
    // Without a search in the list the box is emptied, yet the result is false. The text is tested
    // first so that an empty box is not set again.
    if (!search) {
        if (!SearchText().IsEmpty())
            m_searchCombo.SetWindowText(L"");
        return false;
    }
    CString text;
    search->GetSearchText(&text);
    int selected = -1;
    try {
        selected = SelectedType();
    } catch (...) {
        // A type that cannot be read becomes -1, which differs from any ordinary type, so the
        // comparison below fails and the search's own type is selected.
        selected = -1;
    }
    if (SearchText() == text && selected == search->GetFlags())
        return false;
    m_searchCombo.SetWindowText(text);
    m_typeCombo.SelectType(search->GetFlags(), CString());
    return true;
}

void CFileViewerFind::OnFileDropDown()
{
    RefreshFileCombo(true);
}

void CFileViewerFind::OnFileSelChange()
{
    // Arrow keys in the open list also raise this notification for rows merely passed over; a file
    // is opened only once the list is closed.
    if (!m_fileCombo.GetDroppedState())
        OpenSelectedFile();
}

void CFileViewerFind::RefreshFileCombo(bool withList)
{
    if (!m_fileCombo.GetSafeHwnd())
        return;
    m_fileCombo.SendMessage(CB_RESETCONTENT);
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    // Without a list document even a request for the full list falls back to the single current
    // item.
    if (withList && doc && doc->GetFileListDocument()) {
        FillFileCombo();
    } else if (doc) {
        INTERNAL_IFC::IFileViewerDoc::ItemPtr current;
        doc->GetCurrentResultItem(&current);
        if (current) {
            const CString name = CResultItemWrapper(current).GetDisplayName();
            // The entry shares ownership of the item, so the result stays alive as long as the
            // entry is listed.
            int index = m_fileCombo.AddEntry(name, new CFileEntry(current, name));
            m_fileCombo.SetCurSel(index);
        }
    }
    AdjustComboDroppedWidth(&m_fileCombo);
    // A start of -1 removes the selection in the edit box, which would otherwise show the name
    // highlighted.
    m_fileCombo.SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
    UpdateButtons();
}

// The caller has checked that the document and its list document exist; both are used here without
// a test.
void CFileViewerFind::FillFileCombo()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    IFileListDocument* listDocument = doc->GetFileListDocument();
    INTERNAL_IFC::IFileViewerDoc::ItemPtr current;
    doc->GetCurrentResultItem(&current);
    INTERNAL_RESULT_LIST::IResultList* list = listDocument->GetSelectedResultList();
    // A selection of two or more results narrows the combo to those; with one or none selected the
    // whole result list is offered.
    if (!list || list->GetCount() <= 1)
        list = listDocument->GetResultList();
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> items;
    if (list) {
        const int count = list->GetCount();
        // A list within the limit is taken whole from row 0. In a longer one, a current item that
        // is missing gives -1 and therefore also starts at row 0.
        const int start = count > MAX_FILE_ENTRIES ? FileWindowStart(count, current ? list->IndexOf(current) : -1) : 0;
        list->GetRange(start, std::min(count - start, MAX_FILE_ENTRIES), &items);
    }
    // Redrawing is off while the rows are added, so that a long list does not repaint for each
    // one; it must be turned on again below.
    m_fileCombo.SetRedraw(FALSE);
    for (const auto& item : items) {
        if (!item)
            continue;
        CResultItemWrapper wrapper(item);
        INTERNAL_IFC::IContainerItemAttributes* attributes = wrapper.GetAttributes();
        // Skipped folders and null items mean that combo rows do not match list rows, which is why
        // each entry carries its item.
        if (attributes && attributes->IsFolder())
            continue;
        const CString path = wrapper.GetFullPath();
        int index = m_fileCombo.AddEntry(path, new CFileEntry(item, path));
        // If the current item is a folder or is not in the window, no row is selected here.
        if (index >= 0 && item == current)
            m_fileCombo.SetCurSel(index);
    }
    m_fileCombo.SetRedraw(TRUE);
    m_fileItems.swap(items);
}

void CFileViewerFind::OpenSelectedFile()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    const int index = m_fileCombo.GetCurSel();
    auto* entry = dynamic_cast<CFileEntry*>(m_fileCombo.GetEntryAt(index));
    if (!doc || !entry)
        return;
    INTERNAL_IFC::IFileViewerDoc::ItemPtr current;
    doc->GetCurrentResultItem(&current);
    // Choosing the item already shown does nothing, so it is not reopened.
    if (entry->m_item && entry->m_item != current)
        static_cast<void>(doc->OpenResultItem(entry->m_item));
}

void CFileViewerFind::OnFileReturn()
{
    INTERNAL_IFC::IFileViewerDoc* doc = Doc();
    if (!doc)
        return;
    CString typed;
    m_fileCombo.GetWindowText(typed);
    INTERNAL_IFC::IFileViewerDoc::ItemPtr current;
    doc->GetCurrentResultItem(&current);
    // Return on the unchanged name of the current file does nothing. The comparison ignores case.
    if (current && typed.CompareNoCase(CResultItemWrapper(current).GetFileName()) == 0)
        return;
    IFileListDocument* listDocument = doc->GetFileListDocument();
    INTERNAL_RESULT_LIST::IResultList* list = listDocument ? listDocument->GetResultList() : nullptr;
    if (!list || typed.IsEmpty())
        return;
    // The typed text names a result by its name or by its full path.
    const int row = list->Find(0, false, [&](const INTERNAL_IFC::IFileViewerDoc::ItemPtr& item) {
        CResultItemWrapper wrapper(item);
        return typed.CompareNoCase(wrapper.GetFileName()) == 0 || wrapper.GetFullPath().CompareNoCase(typed) == 0;
    });
    // A negative row means nothing matched: the viewer keeps its file and the typed text stays in
    // the box.
    if (row >= 0)
        static_cast<void>(doc->OpenResultItem(list->GetItem(row)));
}
