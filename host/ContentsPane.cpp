/*
 * Shows the selected results' contents in a splitter pane that trades places with the viewer.
 * CSelectionContentsDocument feeds the view from the host document's selected list, while
 * CContentsPane owns that document, hosts the view as a child window and turns menu commands into
 * messages to it. CreatePane must succeed before the commands do anything; Show then swaps the two
 * windows by exchanging their control ids. A changed selection first gets its surrounding lines
 * and only then is the view told to reset, and while the pane is hidden that work waits for the
 * next Show.
 */
#include "ContentsPane.h"
#include "ContentsContext.h"
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "ContentsViewIfc.h"
#include "PaintboxLayout.h"
#include "PaintboxGlyphs.h"
#include "SplitterSizeWnd.h"
#include "TextLines.h"

namespace HOST {

// ---- the document ------------------------------------------------------------------------------------------

CSelectionContentsDocument::CSelectionContentsDocument(const boost::shared_ptr<CHostDocument>& document,
                                                       CSearchSession* session)
    : CContentsDocument(document, session),
      m_host(document)
{
}

// Adds the selected list's own count to the base count, so a change in either one alone alters the
// result. No selected list adds 0.
int CSelectionContentsDocument::GetChangeCount()
{
    INTERNAL_RESULT_LIST::IResultList* selected = m_host->GetSelectedResultList();
    return CContentsDocument::GetChangeCount() + (selected ? static_cast<int>(selected->GetChangeCount()) : 0);
}

// Together with HasMessage this gives three states: nothing selected shows a message, one result
// is read by line, and more are read by item.
bool CSelectionContentsDocument::IsLineView()
{
    INTERNAL_RESULT_LIST::IResultList* selected = m_host->GetSelectedResultList();
    return selected && selected->GetCount() == 1;
}

bool CSelectionContentsDocument::HasMessage()
{
    INTERNAL_RESULT_LIST::IResultList* selected = m_host->GetSelectedResultList();
    return !selected || selected->GetCount() == 0;
}

// The special title is for a list that has results of which none is selected; with no results at
// all the base class's title applies.
CString CSelectionContentsDocument::GetMessageTitle()
{
    INTERNAL_RESULT_LIST::IResultList* shown = m_host->GetResultList();
    if (shown && shown->GetCount() > 0)
        return L"No result is selected";
    return CContentsDocument::GetMessageTitle();
}

void CSelectionContentsDocument::GetViewOptions(CContentsViewOptions* options)
{
    if (!options)
        return;
    // These values hold when there is no configuration; underlining is then left as the caller set
    // it.
    options->m_keywordColors = true;
    options->m_hitBold = true;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
    if (!config)
        return;
    // The viewer's own highlight settings, read as its find bar writes them.
    options->m_hitBold = config->GetBool(L"TextTab Settings", L"HighlightBold", true);
    options->m_hitUnderline = config->GetBool(L"TextTab Settings", L"HighlightUnder", false);
}

// ---- the pane ----------------------------------------------------------------------------------------------

namespace {
// The ids start at 1 because TrackPopupMenu returns 0 when the menu is closed without a choice.
const UINT kMenuCopy = 1, kMenuZoomIn = 2, kMenuZoomOut = 3, kMenuPreview = 4, kMenuOpen = 5;
// The contents view's own zoom commands.
const UINT kViewZoomIn = 32952, kViewZoomOut = 32953;
} // namespace

BEGIN_MESSAGE_MAP(CContentsPane, CWnd)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_APP_OPEN_LINE, OnOpenLine)
    ON_MESSAGE(WM_APP_CONTENTS_CONTEXT_MENU, OnContentsContextMenu)
END_MESSAGE_MAP()

CContentsPane::CContentsPane(const boost::shared_ptr<CHostDocument>& document, CSearchSession* session)
    : m_contents(new CSelectionContentsDocument(document, session))
{
    // Set before any view exists, so the first results shown open with their lines visible.
    m_contents->SetExpanded(true);
}

CContentsPane::~CContentsPane() = default;

// Either handle may be null, and that menu is then skipped. The preview command stands in both
// menus under one id, so OnCmdMsg handles it in one place.
void CContentsPane::AppendMenuItems(HMENU view, HMENU file)
{
    if (view) {
        // After the list's own items (filter bar, zoom in, zoom out), before the windows and the themes.
        UINT at = 3;
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kShowCommand, L"&Contents view");
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kZoomInCommand, L"Zoo&m contents in");
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kZoomOutCommand, L"Zoom contents o&ut");
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kExpandAllCommand, L"&Expand all contents");
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kCollapseAllCommand, L"Coll&apse all contents");
        ::InsertMenuW(view, at++, MF_BYPOSITION | MF_STRING, kPrintPreviewCommand, L"Print pre&view of the contents");
    }
    if (file) {
        ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(file, MF_STRING, kPrintPreviewCommand, L"Print pre&view...");
        ::AppendMenuW(file, MF_STRING, kPrintCommand, L"&Print...");
    }
}

BOOL CContentsPane::CreatePane(CWnd* splitter)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    // The window starts without WS_VISIBLE and under an id that is not a pane position, so the
    // splitter leaves it alone. The size is a placeholder until Show has the splitter lay it out.
    if (!CreateEx(0, windowClass, L"Contents", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), splitter,
                  AFX_IDW_PANE_SAVE + 1))
        return FALSE;
    m_view = PANEKIT::CreateContentViewer(this, m_contents.get(), true);
    if (!m_view)
        return FALSE;
    // Control ids are looked up among one parent's children, so this id does not clash with the
    // splitter's own first pane.
    m_view->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    return TRUE;
}

// The pane frees itself with its window, so it must be created with new and not deleted by its
// holder. Child windows are destroyed before this point, so the view's window is gone before the
// document it reads.
void CContentsPane::PostNcDestroy()
{
    delete this;
}

void CContentsPane::Show(bool shown, CWnd* viewer)
{
    // Kept even when nothing is swapped, because the menu command and PrintPreview later call Show
    // with this stored window.
    m_viewer = viewer;
    auto* splitter = static_cast<CSplitterSizeWnd*>(GetParent());
    if (!splitter || shown == m_shown)
        return;
    const int paneId = splitter->IdFromRowCol(0, 1);
    // Must be set before SelectionChanged below, which does nothing while the pane counts as
    // hidden.
    m_shown = shown;
    // The splitter places whichever window has the pane's id.
    if (shown) {
        // The viewer gives up the pane id before this window takes it, and the other branch does
        // the reverse, so the two do not hold the same id at once.
        if (viewer && viewer->GetSafeHwnd()) {
            viewer->ShowWindow(SW_HIDE);
            viewer->SetDlgCtrlID(AFX_IDW_PANE_SAVE + 2);
        }
        SetDlgCtrlID(paneId);
        ShowWindow(SW_SHOW);
        // The selection may have changed while the pane was hidden: its lines are found now.
        SelectionChanged();
    } else {
        ShowWindow(SW_HIDE);
        SetDlgCtrlID(AFX_IDW_PANE_SAVE + 1);
        if (viewer && viewer->GetSafeHwnd()) {
            viewer->SetDlgCtrlID(paneId);
            viewer->ShowWindow(SW_SHOW);
        }
    }
    // The window that was hidden may have an outdated size; the splitter now places whichever one
    // holds the id.
    splitter->RecalcLayout();
}

// The lines are attached before the reset message, so the view finds them when it reads the
// results again. The size limit, 4u << 20, is 4194304 bytes.
void CContentsPane::SelectionChanged()
{
    if (!m_view || !m_view->GetSafeHwnd() || !m_shown)
        return;
    // Two lines either side of each hit, for the first results of the selection (small files only: the file
    // is read on this thread).
    AddSurroundingLines(m_contents->GetResultList(), 2, 200, 4u << 20);
    m_view->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
}

// Unlike SelectionChanged this also reaches a hidden view, and it reads no files.
void CContentsPane::ResultsChanged()
{
    if (m_view && m_view->GetSafeHwnd())
        m_view->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
}

void CContentsPane::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while the window is being created, before the view exists.
    if (m_view && m_view->GetSafeHwnd())
        m_view->MoveWindow(0, 0, cx, cy);
}

// The pane itself takes no input, so focus goes on to the view and keys arrive there.
void CContentsPane::OnSetFocus(CWnd*)
{
    if (m_view && m_view->GetSafeHwnd())
        m_view->SetFocus();
}

// MFC calls this both to ask for a menu item's state and to run it, with code telling which. TRUE
// ends the routing, and FALSE lets the caller offer the command to other targets.
BOOL CContentsPane::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* cmdUI = static_cast<CCmdUI*>(extra);
        if (id == kShowCommand) {
            cmdUI->SetCheck(m_shown);
            cmdUI->Enable(m_view != nullptr);
            return TRUE;
        }
        if (id == kZoomInCommand || id == kZoomOutCommand || id == kPrintPreviewCommand || id == kPrintCommand ||
            id == kExpandAllCommand || id == kCollapseAllCommand) {
            // Apart from the show command, these act on what is visible, so they are greyed while
            // the pane is hidden.
            cmdUI->Enable(m_view != nullptr && m_shown);
            return TRUE;
        }
        return FALSE;
    }
    if (code != static_cast<int>(CN_COMMAND) || !m_view || !m_view->GetSafeHwnd())
        return FALSE;
    switch (id) {
    case kShowCommand:
        Show(!m_shown, m_viewer);
        return TRUE;
    case kZoomInCommand:
        m_view->SendMessage(WM_COMMAND, kViewZoomIn, 0);
        return TRUE;
    case kZoomOutCommand:
        m_view->SendMessage(WM_COMMAND, kViewZoomOut, 0);
        return TRUE;
    case kPrintPreviewCommand:
        PrintPreview();
        return TRUE;
    case kPrintCommand:
        m_view->SendMessage(WM_APP_PRINT, 0, 0);
        return TRUE;
    case kExpandAllCommand:
    case kCollapseAllCommand:
        SetAllExpanded(id == kExpandAllCommand);
        return TRUE;
    default:
        return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
    }
}

void CContentsPane::SetAllExpanded(bool expanded)
{
    // The document's default is what expand-all takes and what results never shown open with.
    m_contents->SetExpanded(expanded);
    if (m_view && m_view->GetSafeHwnd())
        m_view->SendMessage(expanded ? WM_APP_EXPAND_ALL : WM_APP_COLLAPSE_ALL, 0, 0);
}

// Both callers have checked that the view exists. The notice is emptied first, so LastNotice
// speaks only of the latest attempt, and a hidden pane is shown first so that the selection's
// lines are loaded before pages are laid out.
void CContentsPane::PrintPreview()
{
    m_notice.Empty();
    if (!m_shown)
        Show(true, m_viewer);
    if (!BCGPIsPrinterAvailable()) {
        // Pages are laid out for a printer: without one there is nothing to preview.
        m_notice = L"There is no print preview: no printer is installed.";
        ::MessageBoxW(GetTopLevelParent()->GetSafeHwnd(), m_notice, L"Vantrel", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_view->SendMessage(WM_APP_PRINT_PREVIEW, 0, 0);
}

// Also run by the context menu, so it takes the item and line from the view's selection and not
// from the message. The line number is -1 when an item but no line is selected.
LRESULT CContentsPane::OnOpenLine(WPARAM, LPARAM)
{
    auto* contents = dynamic_cast<IContentsView*>(m_view);
    if (!contents)
        return 1;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
    boost::shared_ptr<INTERNAL_IFC::ITextLine> line;
    contents->GetSelectedItem(&item);
    contents->GetSelectedLine(&line);
    if (item && onOpenLine)
        onOpenLine(item, line ? line->GetLineNumber() : -1);
    return 1;
}

LRESULT CContentsPane::OnContentsContextMenu(WPARAM, LPARAM lParam)
{
    const auto* at = reinterpret_cast<const CNotifyPoint*>(lParam);
    if (!at || !m_view)
        return 1;
    CPoint point = at->m_point;
    // The point comes in the view's client coordinates, while TrackPopupMenu wants screen
    // coordinates.
    m_view->ClientToScreen(&point);
    auto* contents = dynamic_cast<IContentsView*>(m_view);
    boost::shared_ptr<INTERNAL_IFC::ITextLine> line;
    if (contents)
        contents->GetSelectedLine(&line);
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING | (line ? 0 : MF_GRAYED), kMenuOpen, L"&Open in the viewer");
    ::AppendMenuW(menu, MF_STRING, kMenuCopy, L"&Copy line");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kMenuZoomIn, L"Zoom &in");
    ::AppendMenuW(menu, MF_STRING, kMenuZoomOut, L"Zoom &out");
    ::AppendMenuW(menu, MF_STRING, kMenuPreview, L"Print pre&view...");
    // TPM_RETURNCMD hands the choice back here and TPM_NONOTIFY keeps it from being sent as a
    // command, so the small menu ids cannot reach OnCmdMsg.
    const UINT chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                         GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
    switch (chosen) {
    case kMenuOpen:
        OnOpenLine(0, 0);
        break;
    case kMenuCopy:
        m_view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
        break;
    case kMenuZoomIn:
        m_view->SendMessage(WM_COMMAND, kViewZoomIn, 0);
        break;
    case kMenuZoomOut:
        m_view->SendMessage(WM_COMMAND, kViewZoomOut, 0);
        break;
    case kMenuPreview:
        PrintPreview();
        break;
    default:
        break;
    }
    return 1;
}

} // namespace HOST
