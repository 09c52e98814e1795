/*
 * Builds a pane of one toolbar and two content children, keeps both children alive, and shows one
 * while hiding the other. m_size is the shared state: it decides which child is laid out, filled,
 * focused and handed commands and messages. Size commands and selection messages meet in
 * SetPreviewSize, which stores the size, refills the matching child from the host's selection and
 * then lays out. Create ends with a layout and loads nothing, so the first content comes with a
 * later message or SetPreviewSize call.
 */
#include "PreviewListWnd.h"

#include <atomic>
#include <vector>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "PreviewHandlerView.h"
#include "PreviewListCtrl.h"
#include "PreviewToolBar.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"

namespace {

// Create reads the size under this section and key, and SetPreviewSize writes it there, so both
// must keep using the same pair.
const wchar_t kSection[] = L"UserInterface";
const wchar_t kSizeKey[] = L"ThumbnailSize";
const int kLoadingText = 154;
// Library messages the window passes on to the child in use.
const UINT kFirstRoutedMessage = 0x8001;
const UINT kLastRoutedMessage = 0x80F9;

// Counts objects, not window handles: an object whose Create failed still counts until it is
// deleted.
std::atomic<long> g_liveWindows(0);
CPreviewListWnd::CreateStepCheck g_stepCheck = nullptr;

// Callers put this before the real call in an || condition, so a refused step is not even
// attempted. With no check installed every step may run.
bool StepAllowed(int step)
{
    return !g_stepCheck || g_stepCheck(step);
}

} // namespace

IMPLEMENT_DYNAMIC(CPreviewListWnd, CBCGPWnd)

BEGIN_MESSAGE_MAP(CPreviewListWnd, CBCGPWnd)
    ON_COMMAND_EX(34022, OnThumbnailSizeCommand)
    ON_COMMAND_EX(34023, OnThumbnailSizeCommand)
    ON_COMMAND_EX(34024, OnThumbnailSizeCommand)
    ON_COMMAND_EX(34025, OnThumbnailSizeCommand)
    ON_COMMAND_EX(34047, OnThumbnailSizeCommand)
    ON_MESSAGE(WM_APP_CURRENT_ITEMS_CHANGED, OnCurrentItemsChanged)
    ON_MESSAGE(WM_APP_REDRAW_RESULTS, OnCurrentItemsChanged)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_RESULTS_RESET, OnResultsReset)
    ON_MESSAGE(WM_APP_PANE_ACTIVATE, OnPaneActivate)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPreviewListWnd::CreateStepCheck CPreviewListWnd::SetCreateStepCheck(CreateStepCheck check)
{
    CreateStepCheck previous = g_stepCheck;
    g_stepCheck = check;
    return previous;
}

long CPreviewListWnd::GetLiveCount()
{
    return g_liveWindows.load();
}

// The size given here is not checked; Create hands it to the configuration lookup and clamps the
// result.
CPreviewListWnd::CPreviewListWnd(int size) : m_size(size)
{
    ++g_liveWindows;
}

// The children are let go in the body, before the token members are destroyed, so the extracted
// copies outlast this object's hold on the windows showing them.
CPreviewListWnd::~CPreviewListWnd()
{
    m_view.reset();
    m_toolbar.reset();
    m_list.reset();
    --g_liveWindows;
}

void CPreviewListWnd::PostNcDestroy()
{
    // The base call has to come first, because no member may be touched after the delete. This
    // also means the object must come from new.
    CBCGPWnd::PostNcDestroy();
    // The object lives exactly as long as its window.
    delete this;
}

// Empty without a container; callers test for that, and the size is then neither read nor stored.
boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CPreviewListWnd::Config() const
{
    return m_container ? m_container->GetConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}

BOOL CPreviewListWnd::Create(CWnd* parent, IPreviewViewerApp* app, IFileListDocument* document,
                             IFileListContainer* container)
{
    // The three host pointers are kept raw and not owned, so they must outlive this window. They
    // are set first because Config needs the container.
    m_app = app;
    m_document = document;
    m_container = container;
    // A stored size outside 0-4 would index past the caches and captions: it means the single preview.
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = Config())
        m_size = PREVIEW_SIZE::Clamp(config->GetInt(kSection, kSizeKey, m_size));
    else
        m_size = PREVIEW_SIZE::Clamp(m_size);

    if (!parent || !parent->GetSafeHwnd() || !StepAllowed(kStepWindow))
        return FALSE;
    CRect area;
    parent->GetClientRect(&area);
    if (!CWnd::Create(AfxRegisterWndClass(0), L"PreviewCtrl", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, parent,
                      kControlId))
        return FALSE;

    // The child object exists before its window does, so a failed step can leave an object without
    // a handle. That is why the other methods test both the pointer and GetSafeHwnd.
    m_toolbar.reset(new CPreviewToolBar);
    if (!StepAllowed(kStepToolBarWindow) || !m_toolbar->Create(this, AFX_DEFAULT_TOOLBAR_STYLE, kToolBarId))
        return FALSE;
    if (!StepAllowed(kStepToolBarButtons) || !m_toolbar->LoadToolBar(kToolBarId, 0, 0, TRUE))
        return FALSE;
    if (!StepAllowed(kStepToolBarImages) || !CPreviewToolBar::ScaleToolbarImages(m_toolbar.get(), m_toolbar.get()))
        return FALSE;
    m_toolbar->SetBarStyle((m_toolbar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY) &
                           ~(CBRS_GRIPPER | CBRS_BORDER_ANY | CBRS_SIZE_DYNAMIC));
    // As owner, this window receives the buttons' commands, which OnCmdMsg then offers to its own
    // map and to the child in use.
    m_toolbar->SetOwner(this);
    m_toolbar->CreateSizeMenuButton();

    m_list.reset(new CPreviewListCtrl);
    // LVS_SHAREIMAGELISTS stops the control from destroying its image list along with itself; the
    // image lists belong to the per-size caches.
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_ICON | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                            LVS_AUTOARRANGE | LVS_EDITLABELS;
    if (!StepAllowed(kStepListWindow) ||
        !m_list->Create(listStyle, CRect(0, 0, 0, 0), this, CPreviewListCtrl::kControlId))
        return FALSE;
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    m_list->SetHost(document, container);

    m_view.reset(new CPreviewHandlerView);
    // The host pointers go in before CreateView, so they are in place for anything the creation
    // sets off.
    m_view->m_document = document;
    m_view->m_container = container;
    m_view->m_app = app;
    if (!StepAllowed(kStepViewWindow) || !m_view->CreateView(this, CRect(0, 0, 100, 100)))
        return FALSE;

    // Size messages that came during creation found children missing and did nothing, so the
    // finished set is laid out here.
    RecalcLayout();
    return TRUE;
}

// Covers both a child not yet made and one without a window, so callers need only test for null.
CWnd* CPreviewListWnd::GetActiveChild() const
{
    CWnd* child = m_size == PREVIEW_SIZE::kSingle ? static_cast<CWnd*>(m_view.get()) : static_cast<CWnd*>(m_list.get());
    return child && child->GetSafeHwnd() ? child : nullptr;
}

// Without force, an unchanged size leads to a layout alone; force refills at the same size when
// the selection has changed. The size is not clamped here, so callers must pass 0 to 4. Going from
// 4 to 2 stores 2, fills the list with thumbnails, then shows the list and hides the preview.
void CPreviewListWnd::SetPreviewSize(int size, bool force)
{
    if (size != m_size || force) {
        HRESULT hr = S_OK;
        try {
            // Must be set before the fill, since ShowThumbnails passes m_size to the list and the
            // layout picks the child by it.
            m_size = size;
            if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = Config())
                config->SetInt(kSection, kSizeKey, size);
            if (m_toolbar && m_toolbar->GetSafeHwnd())
                m_toolbar->SetSizeButtonText(size);
            // With nothing selected neither child is refilled, so each keeps its previous content.
            INTERNAL_RESULT_LIST::IResultList* selected = m_document ? m_document->GetSelectedResultList() : nullptr;
            if (selected && selected->GetItemCount() > 0) {
                if (size == PREVIEW_SIZE::kSingle)
                    ShowCurrentItem();
                else
                    ShowThumbnails();
            }
        }
        STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
        if (FAILED(hr))
            return;
    }
    RecalcLayout();
}

// Preview hits from the container take precedence and name the item themselves; otherwise the
// first selected item is used, and its tokens are extracted first.
HRESULT CPreviewListWnd::ShowCurrentItem()
{
    HRESULT hr = S_OK;
    try {
        if (!m_view || !m_view->GetSafeHwnd())
            return S_OK;
        boost::shared_ptr<ITextLineList> hits;
        if (m_container)
            m_container->GetPreviewHits(&hits);
        INTERNAL_RESULT_LIST::ItemPtr item;
        if (hits) {
            item = hits->GetItem();
        } else if (INTERNAL_RESULT_LIST::IResultList* selected =
                       m_document ? m_document->GetSelectedResultList() : nullptr) {
            item = selected->GetItemCount() > 0 ? selected->GetItem(0) : INTERNAL_RESULT_LIST::ItemPtr();
            if (item) {
                // The new tokens stay local until extraction has succeeded, so a failure leaves
                // the earlier ones in place.
                boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
                CTokenExtractParms parms = CTokenExtractParms::ForOpening();
                hr = m_document->ExtractTokens({item}, tokens.get(), nullptr, &parms, nullptr);
                ThrowIfFailed(hr, L"Trying to get access info for file", __LINE__);
                m_itemTokens = tokens;
            }
        }
        // The same result is not loaded twice.
        if (item && item != m_view->m_item) {
            // Items are compared by pointer, not by content; OnResultsReset clears m_item to force
            // a new load.
            m_view->m_item = item;
            m_view->m_hits = hits;
            if (m_view->m_controller)
                m_view->m_controller->Hide();
            m_view->m_message = PANEKIT::GetLanguageText(kLoadingText);
            // RDW_UPDATENOW paints the loading text at once. The load itself is posted, so it
            // starts only after this call has returned to the message loop.
            m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            m_view->PostMessage(WM_APP_LOAD_CONTENT, 0, 0);
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

HRESULT CPreviewListWnd::ShowThumbnails()
{
    HRESULT hr = S_OK;
    try {
        INTERNAL_RESULT_LIST::IResultList* selected = m_document ? m_document->GetSelectedResultList() : nullptr;
        if (!selected || !m_list || !m_list->GetSafeHwnd())
            return S_OK;
        std::vector<INTERNAL_RESULT_LIST::ItemPtr> items;
        selected->GetItems(&items);
        boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
        CTokenExtractParms parms = CTokenExtractParms::ForOpening();
        // Extraction comes before the list is touched: on failure the throw leaves the old rows
        // and their tokens together.
        hr = m_document->ExtractTokens(items, tokens.get(), nullptr, &parms, nullptr);
        ThrowIfFailed(hr, L"Trying to get access info for file list", __LINE__);
        m_thumbnailTokens = tokens;
        // Empties the list as well as choosing the image list, so it must precede the appending.
        m_list->SetThumbnailSize(m_size);
        m_list->SetRedraw(FALSE);
        // Makes OnWndMsg swallow the insert notice of each row; redrawing is off meanwhile, so the
        // rows appear in one paint.
        m_filling = true;
        for (const INTERNAL_RESULT_LIST::ItemPtr& item : items)
            m_list->AppendItem(item);
        m_filling = false;
        m_list->SetRedraw(TRUE);
        m_list->Invalidate();
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

void CPreviewListWnd::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    RecalcLayout(client.Width(), client.Height());
}

// Does nothing until all three children have windows. With a client height of 300 and a bar 28
// high, the child starts at 28 and is 272 high; at a height of 20 the difference is -8 and becomes
// 0.
void CPreviewListWnd::RecalcLayout(int cx, int cy)
{
    if (!m_toolbar || !m_toolbar->GetSafeHwnd() || !m_view || !m_view->GetSafeHwnd() || !m_list ||
        !m_list->GetSafeHwnd())
        return;
    const CSize bar = m_toolbar->CalcFixedLayout(FALSE, TRUE);
    m_toolbar->SetWindowPos(nullptr, 0, 0, cx, bar.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CWnd* active = GetActiveChild();
    CWnd* other = active == m_view.get() ? static_cast<CWnd*>(m_list.get()) : static_cast<CWnd*>(m_view.get());
    // The active child is shown before the other is hidden, so the area is not left bare in
    // between.
    if (active)
        active->SetWindowPos(nullptr, 0, bar.cy, cx, std::max(0, cy - static_cast<int>(bar.cy)),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (other && other->GetSafeHwnd())
        other->ShowWindow(SW_HIDE);
}

BOOL CPreviewListWnd::OnThumbnailSizeCommand(UINT id)
{
    // A negative result means the command names no size; it still counts as handled.
    const int size = PREVIEW_SIZE::SizeOfCommand(id);
    if (size >= 0)
        SetPreviewSize(size, false);
    return TRUE;
}

LRESULT CPreviewListWnd::OnCurrentItemsChanged(WPARAM, LPARAM)
{
    // The size is the same but the items may differ, hence the force.
    SetPreviewSize(m_size, true);
    return 1;
}

LRESULT CPreviewListWnd::OnRefresh(WPARAM, LPARAM)
{
    SetPreviewSize(m_size, true);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 1;
}

LRESULT CPreviewListWnd::OnSettingsChanged(WPARAM, LPARAM)
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 1;
}

LRESULT CPreviewListWnd::OnResultsReset(WPARAM, LPARAM)
{
    if (m_list && m_list->GetSafeHwnd()) {
        // Releasing comes first, so that the next call sets up a new cache instead of one about to
        // go. The list's own size is passed because m_size may be 4, which has no thumbnail cache.
        m_list->ReleaseImageLists();
        m_list->SetThumbnailSize(m_list->GetThumbnailSize());
    }
    if (m_view) {
        if (m_view->m_controller)
            m_view->m_controller->Unload(true);
        // The results are new: the same item selected again is loaded again, so nothing stays blank.
        m_view->m_item.reset();
        m_view->m_hits.reset();
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 1;
}

LRESULT CPreviewListWnd::OnPaneActivate(WPARAM wParam, LPARAM)
{
    // A zero wParam stops the extraction; other values change nothing here.
    if (wParam == 0 && m_list)
        m_list->StopExtraction();
    return 1;
}

void CPreviewListWnd::OnSize(UINT type, int cx, int cy)
{
    CBCGPWnd::OnSize(type, cx, cy);
    RecalcLayout(cx, cy);
}

void CPreviewListWnd::OnSetFocus(CWnd*)
{
    if (CWnd* child = GetActiveChild())
        child->SetFocus();
}

BOOL CPreviewListWnd::OnEraseBkgnd(CDC* dc)
{
    // Once the children cover the window there is nothing to erase.
    if (m_toolbar && m_toolbar->GetSafeHwnd() && m_view && m_view->GetSafeHwnd() && m_list && m_list->GetSafeHwnd())
        return TRUE;
    return CBCGPWnd::OnEraseBkgnd(dc);
}

BOOL CPreviewListWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    // Update requests take this route too, so the child's update handlers decide the state of
    // commands this window does not handle.
    if (CCmdTarget::OnCmdMsg(id, code, extra, info))
        return TRUE;
    CWnd* child = GetActiveChild();
    return child ? child->OnCmdMsg(id, code, extra, info) : FALSE;
}

BOOL CPreviewListWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // While the rows go in, the list's notice of each inserted row needs no routing.
    if (m_filling && message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_INSERTITEM) {
        if (result)
            *result = 0;
        return TRUE;
    }
    // A message this window handles ends here; the child gets just the unhandled ones.
    if (CWnd::OnWndMsg(message, wParam, lParam, result))
        return TRUE;
    // Both ends are included: 0x8001 and 0x80F9 are passed on, 0x8000 and 0x80FA are not.
    if (message < kFirstRoutedMessage || message > kLastRoutedMessage)
        return FALSE;
    CWnd* child = GetActiveChild();
    if (!child)
        return FALSE;
    // Sent rather than posted, because the sender needs the child's answer as the result.
    LRESULT answer = child->SendMessage(message, wParam, lParam);
    if (result)
        *result = answer;
    return TRUE;
}
