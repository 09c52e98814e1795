/*
 * Answers questions about the shown text and its hits, and carries out requests from the views,
 * the search and the host. It finds the text view by testing its own MFC views for the interface,
 * then asks the Scintilla editor for positions and heights. Rectangles and scroll targets are in
 * pixels from the top of the text, whatever the scroll position. Hits come as two lists, primary
 * and secondary, with line numbers worked out on first demand and kept. The host pointers may be
 * null, and methods then return empty values or do nothing.
 */
#include "FileViewerDoc.h"
#include <BCGCBProInc.h>
#include <algorithm>
#include <boost/make_shared.hpp>
#include <Scintilla.h>
#include "ErrorReport.h"
#include "FileViewerSearchMgr.h"
#include "VNCritSecLock.h"
#include "ViewerMessages.h"

IMPLEMENT_DYNCREATE(CFileViewerDoc, CDocument)

namespace {
volatile LONG g_liveDocuments = 0;
} // namespace

long CFileViewerDoc::LiveCount()
{
    return g_liveDocuments;
}

CFileViewerDoc::CFileViewerDoc()
{
    InterlockedIncrement(&g_liveDocuments);
    // The manager is given a plain pointer to this document, so it must not outlive it; the
    // destructor sees to that.
    m_searchMgr = boost::make_shared<CFileViewerSearchMgr>(static_cast<INTERNAL_IFC::IFileViewerDoc*>(this));
}

CFileViewerDoc::~CFileViewerDoc()
{
    // Searches are cancelled while the members they may use through the document still exist.
    m_searchMgr->CancelAll(true);
    m_searchMgr.reset();
    InterlockedDecrement(&g_liveDocuments);
}

// Pass null for face when just the view is wanted. On failure face is not written, so callers set
// it to null beforehand.
CView* CFileViewerDoc::FindTextView(IViewerTextView** face)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* view = GetNextView(pos);
        if (auto* text = dynamic_cast<IViewerTextView*>(view)) {
            if (face)
                *face = text;
            return view;
        }
    }
    return nullptr;
}

// The common guard before sending editor messages: null both when there is no text view and when
// the view has no editor window yet.
IViewerTextView* CFileViewerDoc::TextEditor()
{
    IViewerTextView* face = nullptr;
    if (!FindTextView(&face) || !face->HasEditor())
        return nullptr;
    return face;
}

CView* CFileViewerDoc::FindFindBar(IViewerFindBar** face)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* view = GetNextView(pos);
        if (auto* bar = dynamic_cast<IViewerFindBar*>(view)) {
            *face = bar;
            return view;
        }
    }
    return nullptr;
}

void CFileViewerDoc::ActivateView(CView* view)
{
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
        frame->SetActiveView(view);
}

// Views without a window are passed over, and their turn does not change the result.
LRESULT CFileViewerDoc::SendToViews(UINT message, WPARAM wParam)
{
    LRESULT result = 0;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* view = GetNextView(pos);
        if (view && view->GetSafeHwnd())
            result = view->SendMessage(message, wParam, 0);
    }
    return result;
}

COLORREF CFileViewerDoc::GetBackColor()
{
    return globalData.clrBarFace;
}

COLORREF CFileViewerDoc::GetTextColor()
{
    return globalData.clrWindowText;
}

int CFileViewerDoc::GetLineCount()
{
    return m_item ? m_item->GetLineCount() : 0;
}

int CFileViewerDoc::GetFirstVisibleLine()
{
    IViewerTextView* editor = TextEditor();
    return editor ? int(editor->SendEditor(SCI_GETFIRSTVISIBLELINE)) : 0;
}

bool CFileViewerDoc::IsWrapped()
{
    return (m_app && m_app->GetWordWrap()) || (m_item && m_item->IsNotice());
}

// Counts rows on screen, not lines: three lines that wrap into 1, 4 and 2 rows give 7. That takes
// one editor message per line, so it is slow for long texts; unwrapped text needs no editor at
// all.
int CFileViewerDoc::GetDisplayLineCount()
{
    const int lines = GetLineCount();
    if (!IsWrapped())
        return lines;
    IViewerTextView* editor = TextEditor();
    if (!editor)
        return 0;
    int displayed = 0;
    for (int line = 0; line < lines; ++line)
        displayed += int(editor->SendEditor(SCI_WRAPCOUNT, line));
    return displayed;
}

// The caller must have checked TextEditor(), as there is no null test here. The editor gives y
// relative to the window, so the y of position 0 is taken off to cancel the scrolling: scrolled
// down 160 pixels, position 0 is at -160, and a position at 32 is 192 pixels into the text.
int64_t CFileViewerDoc::DocumentY(int64_t position)
{
    IViewerTextView* editor = TextEditor();
    return editor->SendEditor(SCI_POINTYFROMPOSITION, 0, LPARAM(position)) -
           editor->SendEditor(SCI_POINTYFROMPOSITION, 0, 0);
}

int64_t CFileViewerDoc::GetDocumentHeight()
{
    IViewerTextView* editor = TextEditor();
    if (!editor)
        return 0;
    // Lines count from 0, so the line count is one past the last line; for such a line the editor
    // gives the end of the text.
    const LRESULT end = editor->SendEditor(SCI_GETLINEENDPOSITION, editor->SendEditor(SCI_GETLINECOUNT));
    // DocumentY gives the top of the last row, so one row is added: three rows of 16 pixels give
    // 32 + 16 = 48.
    return DocumentY(end) + editor->GetLineHeight();
}

void CFileViewerDoc::ScrollToEnd()
{
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    if (!view || !face->HasEditor())
        return;
    const LRESULT end = face->SendEditor(SCI_GETLINEENDPOSITION, face->SendEditor(SCI_GETLINECOUNT));
    // Both ends of the range are the same position, so the view scrolls there without changing the
    // selection.
    face->SendEditor(SCI_SCROLLRANGE, WPARAM(end), end);
    ActivateView(view);
}

// Fills just top and bottom; left and right stay 0, as does the whole rectangle without an editor.
void CFileViewerDoc::GetLineRect(int line, RECT* rect)
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    IViewerTextView* editor = TextEditor();
    if (!editor)
        return;
    rect->top = LONG(DocumentY(editor->SendEditor(SCI_POSITIONFROMLINE, line)));
    // Measured from the line's end, so a wrapped line is covered in full: three 16-pixel rows
    // starting at 80 have their end at 112, and bottom is 128.
    rect->bottom = LONG(DocumentY(editor->SendEditor(SCI_GETLINEENDPOSITION, line)) + editor->GetLineHeight());
}

void CFileViewerDoc::GetVisibleRect(RECT* rect)
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    if (!view || !face->HasEditor())
        return;
    CRect client;
    view->GetClientRect(&client);
    rect->left = LONG(face->SendEditor(SCI_GETXOFFSET));
    // Position 0 lies above the window by the amount scrolled, so its negated y is the first
    // visible pixel row in DocumentY's terms.
    rect->top = LONG(-(face->SendEditor(SCI_POINTYFROMPOSITION, 0, 0)));
    rect->right = rect->left + client.Width();
    rect->bottom = rect->top + client.Height();
}

void CFileViewerDoc::ScrollToY(int64_t y)
{
    IViewerTextView* editor = TextEditor();
    if (!editor)
        return;
    const LRESULT height = editor->SendEditor(SCI_TEXTHEIGHT, 0);
    // Prevents a division by zero below.
    if (height == 0)
        return;
    // Rounds down to a whole display row, since the editor scrolls by rows: y 100 with 16-pixel
    // rows gives row 6.
    const LRESULT target = LRESULT(y / height);
    if (editor->SendEditor(SCI_GETFIRSTVISIBLELINE) != target)
        editor->SendEditor(SCI_SETFIRSTVISIBLELINE, WPARAM(target));
}

// Fills the cache on the first request and afterwards hands out the same vector, so callers share
// it and must not change it. Whoever replaces a hit list must reset its cache, or old line numbers
// are returned. Without hits and cache, lines receives a null pointer.
void CFileViewerDoc::BuildHitLines(const boost::shared_ptr<ITextLineList>& hits,
                                   boost::shared_ptr<std::vector<int>>& cache,
                                   boost::shared_ptr<std::vector<int>>* lines)
{
    if (hits && !cache) {
        auto numbers = boost::make_shared<std::vector<int>>();
        // A negative count would turn into a huge size_t.
        numbers->reserve(size_t(std::max(0, hits->GetCount())));
        for (int i = 0; i < hits->GetCount(); ++i) {
            ITextLineList::LinePtr line;
            // Entries that cannot be read are left out, so the vector can be shorter than the
            // list.
            if (SUCCEEDED(hits->GetAt(&line, i)) && line)
                numbers->push_back(line->GetLineNumber());
        }
        cache = numbers;
    }
    if (lines)
        *lines = cache;
}

void CFileViewerDoc::GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* lines)
{
    BuildHitLines(m_primaryHits, m_primaryHitLines, lines);
}

void CFileViewerDoc::GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* lines)
{
    BuildHitLines(m_secondaryHits, m_secondaryHitLines, lines);
}

int CFileViewerDoc::Zoom(int step)
{
    IViewerTextView* editor = TextEditor();
    if (!editor)
        return 0;
    const int zoom = int(editor->SendEditor(SCI_GETZOOM)) + step;
    editor->SendEditor(SCI_SETZOOM, WPARAM(zoom));
    // This is the level asked for; it is not read back from the editor.
    return zoom;
}

// Returns S_OK even when there is no item, so the caller must test the pointer.
HRESULT CFileViewerDoc::LoadFileForSearch(boost::shared_ptr<IFileViewerItem>* item)
{
    *item = m_app ? m_app->GetCurrentItem() : boost::shared_ptr<IFileViewerItem>();
    return S_OK;
}

// The item the host names now, which can differ from m_item, the one shown.
void CFileViewerDoc::GetCurrentItem(boost::shared_ptr<IFileViewerItem>* item)
{
    *item = m_app ? m_app->GetCurrentItem() : boost::shared_ptr<IFileViewerItem>();
}

void CFileViewerDoc::GetCurrentResultItem(ItemPtr* item)
{
    boost::shared_ptr<IFileViewerItem> current;
    GetCurrentItem(&current);
    *item = current ? current->GetResultItem() : ItemPtr();
}

void CFileViewerDoc::GetNeighbourResultItem(bool next, ItemPtr* item)
{
    item->reset();
    ItemPtr current;
    GetCurrentResultItem(&current);
    if (!m_listDocument || !current)
        return;
    INTERNAL_RESULT_LIST::IResultList* list = m_listDocument->GetSelectedResultList();
    // Fewer than two selected results leave nothing to step through, so the whole list is used;
    // with three selected, stepping stays among those three.
    if (!list || list->GetItemCount() < 2)
        list = m_listDocument->GetResultList();
    if (list)
        *item = next ? list->GetNext(current) : list->GetPrevious(current);
}

void CFileViewerDoc::GetPreviousResultItem(ItemPtr* item)
{
    GetNeighbourResultItem(false, item);
}

void CFileViewerDoc::GetNextResultItem(ItemPtr* item)
{
    GetNeighbourResultItem(true, item);
}

HRESULT CFileViewerDoc::OpenResultItem(const ItemPtr& item)
{
    CWinApp* winApp = AfxGetApp();
    if (winApp)
        winApp->BeginWaitCursor();
    HRESULT hr = S_OK;
    try {
        // The cast also gives null when m_app is null, so both cases end as E_NOTIMPL.
        auto* app2 = dynamic_cast<IFileViewerApp2*>(m_app);
        if (!app2)
            ThrowIfFailed(E_NOTIMPL, L"Retrieving IFileViewerApp2", __LINE__);
        hr = app2->ChangeOpenFile(item);
        ThrowIfFailed(hr, L"Changing open file", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    if (winApp)
        winApp->EndWaitCursor();
    // The wait cursor is ended after the catch clauses, so that a failed open restores it too.
    return hr;
}

INTERNAL_IFC::IFileViewerSearchMgr* CFileViewerDoc::GetSearchMgr()
{
    return m_searchMgr.get();
}

void CFileViewerDoc::ApplySearchResult(int searchId)
{
    boost::shared_ptr<ITextLineList> hits;
    // When no hits can be had for this id, the present ones stay in place.
    if (!INTERNAL_IFC::GetCurrentSearchHits(*m_searchMgr, searchId, &hits))
        return;
    CVNCritSecLock lock(&m_lock);
    m_secondaryHits = hits;
    // Dropped together with the old list, so that the next request builds the numbers from the new
    // hits.
    m_secondaryHitLines.reset();
    ReportHitStatus(true);
}

void CFileViewerDoc::ReportHitStatus(bool searchChanged)
{
    if (!m_app)
        return;
    // -1 tells the host that there is no search, as opposed to a search with 0 hits. With 12
    // primary hits hidden and 3 secondary ones shown, it gets 3, 12 and a shown count of 3.
    const int secondary = m_secondaryHits ? m_secondaryHits->GetHitCount() : -1;
    const int primary = m_primaryHits ? m_primaryHits->GetHitCount() : 0;
    const int shown = (m_primaryShown ? primary : 0) + (m_secondaryHits && m_secondaryShown ? secondary : 0);
    m_app->UpdateHitStatus(secondary, primary, shown, searchChanged);
}

void CFileViewerDoc::GetSearchHits(boost::shared_ptr<ITextLineList>* hits)
{
    *hits = m_secondaryHits;
}

void CFileViewerDoc::SettingsChanged()
{
    // Loaded first, because the views read the colours from the document when the message reaches
    // them.
    LoadColors();
    SendToViews(WM_APP_SETTINGS_CHANGED, 0);
    ReportHitStatus(false);
}

void CFileViewerDoc::ShowPrimaryHits(bool show)
{
    m_primaryShown = show;
    SettingsChanged();
}

void CFileViewerDoc::ShowSecondaryHits(bool show)
{
    m_secondaryShown = show;
    SettingsChanged();
}

// Goes to the first secondary hit. The hits are selected last, after the caret has moved and the
// view has been activated.
void CFileViewerDoc::GoToHit(bool activate)
{
    if (!m_secondaryHits || m_secondaryHits->GetCount() < 1)
        return;
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    if (!view)
        return;
    ITextLineList::LinePtr line;
    if (FAILED(m_secondaryHits->GetAt(&line, 0)) || !line)
        return;
    face->GoToLine(line->GetLineNumber() - 1);
    if (activate)
        ActivateView(view);
    face->SelectLineHits(line);
}

// Counts entries in the list, one per line, while ReportHitStatus uses GetHitCount.
int CFileViewerDoc::GetPrimaryHitCount()
{
    return m_primaryHits ? m_primaryHits->GetCount() : 0;
}

int CFileViewerDoc::GetSecondaryHitCount()
{
    return m_secondaryHits ? m_secondaryHits->GetCount() : 0;
}

void CFileViewerDoc::ReloadItem(bool force)
{
    // An unforced call has no effect while the host's item is the one shown. Otherwise the colours
    // are loaded again and the views told; the item itself is not opened here.
    if (force || !m_app || m_app->GetCurrentItem() != m_item)
        SettingsChanged();
}

BOOL CFileViewerDoc::ExecuteCommand(UINT id)
{
    // Calling the CCmdTarget version directly limits the search to this document's message maps
    // and skips the document template, which CDocument would ask next. The result tells whether a
    // handler was found.
    return CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

// Uses the same test as OpenResultItem, so callers can learn beforehand whether that would end in
// E_NOTIMPL.
bool CFileViewerDoc::CanChangeFile()
{
    return dynamic_cast<IFileViewerApp2*>(m_app) != nullptr;
}

// Like the next getters, overwrites the caller's pointer with an empty one when there is no host.
void CFileViewerDoc::GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr)
{
    *termMgr = m_app ? m_app->GetSearchTermMgr() : boost::shared_ptr<ISearchTermMgr>();
}

void CFileViewerDoc::GetSearchHistory(boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>* history)
{
    *history = m_app ? m_app->GetSearchHistory() : boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>();
}

void CFileViewerDoc::NotifyApp(int code)
{
    if (m_app)
        m_app->Notify(code);
}

void CFileViewerDoc::GetConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config)
{
    *config = m_app ? m_app->GetConfig() : boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>();
}
