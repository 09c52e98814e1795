/*
 * Nests two splitters to lay out the viewer's panes and turns messages from the host into calls on
 * the document and the views. A new result makes the document open its item, after which the panes
 * are refreshed and the old scroll state or the first hit is shown. Panes are looked up through
 * the splitters at each use, so the handlers cope with messages that come before the panes exist
 * or after they are gone.
 */
#include "FileViewerCtrl.h"
#include <afxres.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "FileViewerDoc.h"
#include "FileViewerFind.h"
#include "FileViewerLocationView.h"
#include "FileViewerView.h"
#include "GeometryDynCreateWnd.h"
#include "LibraryGlobals.h"
#include "SplitterSizeWnd.h"
#include "StaticSplitter.h"

namespace {
// A starting size for the panes; FitFindBarRow and SetColumnInfo set the sizes that matter.
const int PANE_SIZE = 50;
} // namespace

IMPLEMENT_DYNCREATE(CFileViewerCtrl, CBCGPWnd)

BEGIN_MESSAGE_MAP(CFileViewerCtrl, CBCGPWnd)
    ON_MESSAGE(WM_APP_RELOAD_ITEM, OnReloadItem)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsChanged)
    ON_MESSAGE(WM_APP_CURRENT_ITEMS_CHANGED, OnResultsChanged)
    ON_MESSAGE(WM_APP_GOTO_LINE, OnGoToLine)
    ON_MESSAGE(WM_APP_PANE_ACTIVATE, OnPaneActivate)
    ON_MESSAGE(WM_APP_WORD_WRAP_CHANGED, OnWordWrapChanged)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_SAVE_VIEWER_STATE, OnSaveViewerState)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileOpen)
END_MESSAGE_MAP()

namespace {
volatile LONG g_liveControls = 0;
} // namespace

long CFileViewerCtrl::LiveCount()
{
    return g_liveControls;
}

CFileViewerCtrl::CFileViewerCtrl()
{
    InterlockedIncrement(&g_liveControls);
}

// The inner splitter goes first because its window is a child of the outer one's.
CFileViewerCtrl::~CFileViewerCtrl()
{
    InterlockedDecrement(&g_liveControls);
    m_subSplitter.reset();
    m_mainSplitter.reset();
}

BOOL CFileViewerCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps this window from painting over its panes, which would flicker.
    cs.style |= WS_CLIPCHILDREN;
    return CBCGPWnd::PreCreateWindow(cs);
}

// Works from the outside in, since a splitter must have its window before panes can be made in it.
// The exceptions stay inside; the caller sees just TRUE or FALSE.
BOOL CFileViewerCtrl::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    HRESULT hr = S_OK;
    try {
        m_mainSplitter = boost::make_shared<CStaticSplitter>();
        m_subSplitter = boost::make_shared<CSplitterSizeWnd>();
        if (!m_mainSplitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
            ThrowIfFailed(E_FAIL, L"Creating main split", __LINE__);
        if (!m_mainSplitter->CreateView(0, 0, RUNTIME_CLASS(Geometry::CGeometryDynCreateWnd<CFileViewerFind>),
                                        CSize(PANE_SIZE, PANE_SIZE), context))
            ThrowIfFailed(E_FAIL, L"Creating Find Window", __LINE__);
        // With the id of row 1, column 0, the inner splitter itself becomes the lower pane of the
        // outer one, which then sizes it like a view.
        if (!m_subSplitter->CreateStatic(m_mainSplitter.get(), 1, 2, WS_CHILD | WS_VISIBLE,
                                         m_mainSplitter->IdFromRowCol(1, 0)))
            ThrowIfFailed(E_FAIL, L"Creating sub split", __LINE__);
        m_subSplitter->m_pNotifyWnd = this;
        if (!m_subSplitter->CreateView(0, 0, RUNTIME_CLASS(CFileViewerLocationView), CSize(PANE_SIZE, PANE_SIZE),
                                       context))
            ThrowIfFailed(E_FAIL, L"Creating location view", __LINE__);
        if (!m_subSplitter->CreateView(0, 1, RUNTIME_CLASS(CFileViewerView), CSize(PANE_SIZE, PANE_SIZE), context))
            ThrowIfFailed(E_FAIL, L"Creating file viewer", __LINE__);
        // An ideal width of 100 pixels for the location strip, and 50 as the least at which it is
        // still shown.
        m_subSplitter->SetColumnInfo(0, 100, 50);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(379, L""), hr)
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

// Reads the height from the form's scroll size and writes the same height back, so calling it
// again changes nothing. A call before the find bar exists is ignored.
void CFileViewerCtrl::FitFindBarRow(int)
{
    CFileViewerFind* find = GetFindBar();
    if (!find)
        return;
    const int height = find->GetTotalSize().cy;
    // Ideal and minimum height are equal.
    m_mainSplitter->SetRowInfo(0, height, height);
    m_mainSplitter->RecalcLayout();
    // A width of 1 keeps a horizontal scroll bar from appearing in a narrow window.
    find->SetScrollSizes(MM_TEXT, CSize(1, height));
}

// Null before the splitter has its window, after it has lost it, or when the pane is of another
// class.
CFileViewerFind* CFileViewerCtrl::GetFindBar() const
{
    if (!m_mainSplitter || !m_mainSplitter->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<CFileViewerFind*>(m_mainSplitter->GetPane(0, 0));
}

CFileViewerView* CFileViewerCtrl::GetTextView() const
{
    if (!m_subSplitter || !m_subSplitter->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<CFileViewerView*>(m_subSplitter->GetPane(0, 1));
}

CWnd* CFileViewerCtrl::GetLocationView() const
{
    if (!m_subSplitter || !m_subSplitter->GetSafeHwnd())
        return nullptr;
    return m_subSplitter->GetPane(0, 0);
}

// A notice is wrapped even if the user has wrapping off. CFileViewerDoc::IsWrapped applies the
// same rule for its line counts, so change both together.
bool CFileViewerCtrl::EffectiveWrap()
{
    if (!m_document)
        return false;
    if (m_document->m_app && m_document->m_app->GetWordWrap())
        return true;
    boost::shared_ptr<IFileViewerItem> item = m_document->GetShownItem();
    return item && item->IsNotice();
}

// Goes to the top first, so that the step to the next hit starts from there and not from the old
// caret position.
void CFileViewerCtrl::ShowFirstHit()
{
    if (CFileViewerView* view = GetTextView()) {
        view->GoToLine(0);
        view->GoToNextHit(true);
    }
}

// Opens the host's current item and brings the panes up to date. The views must take the new text
// before a saved state or a hit can be shown in it.
void CFileViewerCtrl::Reload(bool force)
{
    if (!m_document)
        return;
    const HRESULT hr = m_document->OpenCurrentItem(force);
    // Compares with S_OK because S_FALSE, the item already shown, also counts as success; in that
    // case, as on failure, just the find bar is refreshed and the text keeps its position.
    if (hr == S_OK) {
        // The search has to be deep: the views are children of the splitters, not of this window.
        SendMessageToDescendants(WM_APP_REFRESH, 0, 0, TRUE, FALSE);
        if (!m_document->RestoreViewState())
            ShowFirstHit();
        return;
    }
    if (CFileViewerFind* find = GetFindBar())
        find->SendMessage(WM_APP_REFRESH);
}

LRESULT CFileViewerCtrl::OnReloadItem(WPARAM, LPARAM)
{
    Reload(true);
    return 1;
}

LRESULT CFileViewerCtrl::OnResultsChanged(WPARAM, LPARAM)
{
    Reload(false);
    return 1;
}

// wParam is a zero-based line. A negative one, such as -1 sent as a WPARAM, survives the cast to
// int and means the first hit; the view is then not made active.
LRESULT CFileViewerCtrl::OnGoToLine(WPARAM wParam, LPARAM)
{
    const int line = static_cast<int>(wParam);
    CFileViewerView* view = GetTextView();
    if (!view)
        return 1;
    if (line < 0) {
        ShowFirstHit();
        return 1;
    }
    view->GoToLine(line);
    if (CFrameWnd* frame = view->GetParentFrame())
        frame->SetActiveView(view);
    return 1;
}

// Brings the viewer to the front in three steps: focus the text, correct its wrapping, and repeat
// the search if the find bar's term has changed. Each step checks its own panes, so one can be
// skipped without the others.
LRESULT CFileViewerCtrl::OnPaneActivate(WPARAM wParam, LPARAM)
{
    CFileViewerView* view = GetTextView();
    if (m_subSplitter && m_subSplitter->GetSafeHwnd()) {
        if (wParam && view)
            view->GoToNextHit(true);
        m_subSplitter->SetActivePane(0, 1);
        // The keyboard belongs to the editor window inside the view, so the focus is moved on from
        // the pane to it.
        if (view && view->GetEditorWindow())
            ::SetFocus(view->GetEditorWindow());
    }
    if (view && view->HasEditor()) {
        const bool wrap = EffectiveWrap();
        // Wrapping is set just when it differs, as a change makes the editor lay out the whole
        // text again.
        if ((view->SendEditor(SCI_GETWRAPMODE) != SC_WRAP_NONE) != wrap)
            view->SetWordWrap(wrap);
    }
    CFileViewerFind* find = GetFindBar();
    if (find && m_document && find->SyncWithSearchTerm()) {
        INTERNAL_IFC::IFileViewerSearchMgr* mgr = m_document->GetSearchMgr();
        // The result is dropped on purpose: ApplySearchResult leaves the document's hits alone
        // when the current search id yields none.
        static_cast<void>(mgr->RepeatLastSearch());
        m_document->ApplySearchResult(mgr->GetCurrentSearchId());
        if (view)
            view->SendMessage(WM_APP_SETTINGS_CHANGED);
    }
    return 1;
}

LRESULT CFileViewerCtrl::OnWordWrapChanged(WPARAM, LPARAM)
{
    if (CFileViewerView* view = GetTextView())
        view->ChangeWordWrap(EffectiveWrap());
    return 1;
}

LRESULT CFileViewerCtrl::OnSettingsChanged(WPARAM, LPARAM)
{
    if (m_document)
        m_document->ReloadItem(false);
    return 1;
}

LRESULT CFileViewerCtrl::OnSaveViewerState(WPARAM, LPARAM)
{
    if (m_document)
        static_cast<void>(m_document->SaveViewState());
    return 1;
}

void CFileViewerCtrl::OnSize(UINT type, int cx, int cy)
{
    CBCGPWnd::OnSize(type, cx, cy);
    // The first WM_SIZE can arrive before OnCreateClient has made the splitter.
    if (m_mainSplitter && m_mainSplitter->GetSafeHwnd())
        m_mainSplitter->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER);
}

void CFileViewerCtrl::OnDestroy()
{
    CBCGPWnd::OnDestroy();
}

void CFileViewerCtrl::OnClose()
{
    // Hands the message to the window's default procedure and bypasses the base class's handler.
    Default();
}

void CFileViewerCtrl::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}

void CFileViewerCtrl::OnUpdateDisabled(CCmdUI* cmdUI)
{
    // Save, Save As and Print stay greyed while the viewer handles the command update.
    cmdUI->Enable(FALSE);
}

// Leaves the item's state alone, yet counts as handled, so the update is not passed on to later
// targets.
void CFileViewerCtrl::OnUpdateFileOpen(CCmdUI*)
{
}
