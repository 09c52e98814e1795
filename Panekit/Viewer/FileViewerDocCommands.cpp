// The viewer document's commands, wherever they come from: the text view's menu, the find bar's buttons
// (ExecuteCommand) and the host's menus routed through the active view.
#include "FileViewerDoc.h"
#include <afxdlgs.h>
#include <Scintilla.h>
#include "TextHelpers.h"
#include "inline.h"
#include "ViewerCommands.h"
#include "ViewerMessages.h"

// ON_COMMAND_EX entries go to handlers that return a BOOL: TRUE ends the command there, FALSE lets
// MFC offer it to the next target. One such handler can serve several ids, told apart by its
// argument, as OnZoom and OnSearchSelectedText do.
BEGIN_MESSAGE_MAP(CFileViewerDoc, CDocument)
    ON_COMMAND(ID_VIEWER_NEXT_HIT, OnNextHit)
    ON_COMMAND(IDOK, OnNextHit)
    ON_COMMAND(ID_VIEWER_PREVIOUS_HIT, OnPreviousHit)
    ON_COMMAND(ID_VIEWER_NEXT_FILE, OnNextResultFile)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_NEXT_FILE, OnUpdateNextResultFile)
    ON_COMMAND(ID_VIEWER_PREVIOUS_FILE, OnPreviousResultFile)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_PREVIOUS_FILE, OnUpdatePreviousResultFile)
    ON_COMMAND(ID_VIEWER_TOGGLE_PRIMARY, OnTogglePrimaryHits)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_TOGGLE_PRIMARY, OnUpdateTogglePrimaryHits)
    ON_COMMAND(ID_VIEWER_TOGGLE_SECONDARY, OnToggleSecondaryHits)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_TOGGLE_SECONDARY, OnUpdateToggleSecondaryHits)
    ON_COMMAND(ID_VIEWER_WORD_WRAP, OnToggleWordWrap)
    ON_UPDATE_COMMAND_UI(ID_VIEWER_WORD_WRAP, OnUpdateToggleWordWrap)
    ON_COMMAND(ID_VIEWER_FONT, OnFont)
    ON_COMMAND(ID_VIEWER_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_VIEWER_OPEN_AT_LINE, OnOpenAtLineKind1)
    ON_COMMAND(ID_VIEWER_OPEN_AT_LINE_2, OnOpenAtLineKind2)
    ON_COMMAND(ID_VIEWER_OPEN_ITEM_AT_LINE, OnOpenItemAtLine)
    ON_COMMAND(ID_VIEWER_FIND_SELECTION, OnFindSelection)
    ON_COMMAND(ID_VIEWER_TOGGLE_FIND_FOCUS, OnToggleFindFocus)
    ON_COMMAND_EX(ID_VIEWER_SEARCH_WORD, OnSearchSelectedText)
    ON_COMMAND_EX(ID_VIEWER_SEARCH_WORD_NEW, OnSearchSelectedText)
    ON_COMMAND_EX(ID_VIEWER_ZOOM_IN, OnZoom)
    ON_COMMAND_EX(ID_VIEWER_ZOOM_OUT, OnZoom)
    // The viewer's document has nothing to close or save: these go on to the frame or the host.
    ON_COMMAND_EX(ID_FILE_CLOSE, OnFileCommand)
    ON_COMMAND_EX(ID_FILE_SAVE, OnFileCommand)
    ON_COMMAND_EX(ID_FILE_SAVE_AS, OnFileCommand)
END_MESSAGE_MAP()

void CFileViewerDoc::OnNextHit()
{
    // The text view is activated after the move, so the focus ends up in the text even when the
    // command came from the find bar. Without a text view the command does nothing.
    IViewerTextView* face = nullptr;
    if (CView* view = FindTextView(&face)) {
        face->GoToNextHit(true);
        ActivateView(view);
    }
}

void CFileViewerDoc::OnPreviousHit()
{
    IViewerTextView* face = nullptr;
    if (CView* view = FindTextView(&face)) {
        face->GoToNextHit(false);
        ActivateView(view);
    }
}

void CFileViewerDoc::OnNextResultFile()
{
    // A null item means there is no next result. The update handler below asks the same question,
    // so the command is enabled exactly when this one has something to open.
    ItemPtr item;
    GetNextResultItem(&item);
    if (item)
        (void)OpenResultItem(item);
}

void CFileViewerDoc::OnUpdateNextResultFile(CCmdUI* cmdUI)
{
    ItemPtr item;
    GetNextResultItem(&item);
    cmdUI->Enable(item != nullptr);
}

void CFileViewerDoc::OnPreviousResultFile()
{
    ItemPtr item;
    GetPreviousResultItem(&item);
    if (item)
        (void)OpenResultItem(item);
}

void CFileViewerDoc::OnUpdatePreviousResultFile(CCmdUI* cmdUI)
{
    ItemPtr item;
    GetPreviousResultItem(&item);
    cmdUI->Enable(item != nullptr);
}

void CFileViewerDoc::OnTogglePrimaryHits()
{
    ShowPrimaryHits(!ArePrimaryHitsShown());
}

void CFileViewerDoc::OnUpdateTogglePrimaryHits(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(ArePrimaryHitsShown() ? 1 : 0);
}

void CFileViewerDoc::OnToggleSecondaryHits()
{
    ShowSecondaryHits(!AreSecondaryHitsShown());
}

void CFileViewerDoc::OnUpdateToggleSecondaryHits(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(AreSecondaryHitsShown() ? 1 : 0);
}

void CFileViewerDoc::OnToggleWordWrap()
{
    if (!m_app)
        return;
    // With the setting off, a normal item gives wrap = true, while a notice gives false and leaves
    // the setting off. With the setting on, both give false.
    const bool notice = m_item && m_item->IsNotice();
    // A notice is wrapped anyway, so the toggle only ever turns the setting off while one is shown.
    const bool wrap = m_app->GetWordWrap() ? false : !notice;
    m_app->SetWordWrap(wrap);
    // The view is given IsWrapped() rather than wrap, because a notice stays wrapped whatever the
    // setting says.
    IViewerTextView* face = nullptr;
    if (FindTextView(&face))
        face->SetWordWrap(IsWrapped());
}

void CFileViewerDoc::OnUpdateToggleWordWrap(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(IsWrapped() ? 1 : 0);
}

void CFileViewerDoc::OnFont()
{
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    // A copy, so cancelling the dialog leaves the document's font untouched.
    LOGFONTW font = *GetContentsFont();
    int dpi = 96;
    if (view && view->GetSafeHwnd()) {
        CClientDC dc(view);
        dpi = dc.GetDeviceCaps(LOGPIXELSY);
    }
    // The document keeps lfHeight in points, but the dialog expects pixels, negative for character
    // height. 10 points become -13 at 96 dpi and -20 at 144 dpi.
    font.lfHeight = -MulDiv(font.lfHeight, dpi, 72);
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST, nullptr, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&font);
    // GetCurrentFont fills lfHeight in pixels, so it is replaced before the font is stored.
    // GetSize returns tenths of a point: 120 is stored as 12, and a fraction of a point is
    // dropped.
    font.lfHeight = dialog.GetSize() / 10;
    SetContentsFont(font);
    SetContentsFontZoom(0);
}

void CFileViewerDoc::OnSelectAll()
{
    if (IViewerTextView* editor = TextEditor()) {
        editor->SendEditor(SCI_GOTOPOS, WPARAM(editor->SendEditor(SCI_GETLENGTH)));
        // Scintilla takes a caret position of -1 as the end of the document, so the anchor is at 0
        // and the caret at the end.
        editor->SendEditor(SCI_SETSEL, 0, -1);
    }
}

void CFileViewerDoc::OnCopy()
{
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    if (!view)
        return;
    const CString text = face->GetSelectedText(false, false);
    // With nothing selected, Scintilla copies the caret's whole line instead. That needs a real
    // editor, hence the HasEditor test; without one the clipboard is left as it was.
    if (text.IsEmpty()) {
        if (face->HasEditor())
            face->SendEditor(SCI_COPYALLOWLINE);
        return;
    }
    (void)CopyTextToClipboard(text, view->GetSafeHwnd());
}

void CFileViewerDoc::OnOpenAtLine(int kind)
{
    if (!m_app || !m_item || m_item->IsNotice())
        return;
    IViewerTextView* face = nullptr;
    const int line = FindTextView(&face) ? face->GetCaretLine() : 1;
    m_app->OpenAtLine(kind, m_item->GetPath(), line);
}

void CFileViewerDoc::OnOpenAtLineKind1()
{
    OnOpenAtLine(1);
}

void CFileViewerDoc::OnOpenAtLineKind2()
{
    OnOpenAtLine(2);
}

void CFileViewerDoc::OnOpenItemAtLine()
{
    // The cast also yields null when m_app is null, so the one test below covers a missing host
    // and a host that lacks this interface. The whole item is passed on here, not just its path.
    auto* app2 = dynamic_cast<IFileViewerApp2*>(m_app);
    if (!m_item || !app2)
        return;
    IViewerTextView* face = nullptr;
    const int line = FindTextView(&face) ? face->GetCaretLine() : 1;
    app2->OpenItemAtLine(m_item, line);
}

void CFileViewerDoc::OnFindSelection()
{
    IViewerTextView* text = nullptr;
    IViewerFindBar* find = nullptr;
    CView* findView = FindFindBar(&find);
    if (!findView || !FindTextView(&text))
        return;
    // An empty selection keeps the bar's present text and runs no search; the command then only
    // moves the focus.
    const CString selected = text->GetSelectedText(true, true);
    if (!selected.IsEmpty()) {
        find->SetSearchText(selected);
        find->RunSearch();
    }
    // Activated last, so the find bar has the focus whatever the search did with the views.
    ActivateView(findView);
}

void CFileViewerDoc::OnToggleFindFocus()
{
    IViewerTextView* text = nullptr;
    IViewerFindBar* find = nullptr;
    CView* findView = FindFindBar(&find);
    CView* textView = FindTextView(&text);
    if (!findView || !textView)
        return;
    // The word at hand decides where the focus goes: with no word the find bar is activated for
    // typing, otherwise the word is searched for and the text view is activated.
    const CString word = text->GetCurrentWord();
    if (word.IsEmpty()) {
        ActivateView(findView);
        return;
    }
    find->SetSearchText(word);
    find->RunSearch();
    ActivateView(textView);
}

BOOL CFileViewerDoc::OnSearchSelectedText(UINT id)
{
    IViewerTextView* face = nullptr;
    CView* view = FindTextView(&face);
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (frame) {
        const CString word = face->GetCurrentWord();
        // lParam points into the local word, which is valid only because SendMessage returns after
        // the frame has handled it; a posted message would leave the pointer dangling. An empty
        // word is sent as 0, and wParam is 1 for the new-search command.
        frame->SendMessage(WM_APP_SEARCH_SELECTED_TEXT, id == ID_VIEWER_SEARCH_WORD_NEW ? 1 : 0,
                           word.IsEmpty() ? 0 : LPARAM((LPCWSTR)word));
    }
    // TRUE even without a frame: the command counts as handled and is not routed further.
    return TRUE;
}

BOOL CFileViewerDoc::OnZoom(UINT id)
{
    Zoom(id == ID_VIEWER_ZOOM_IN ? 1 : -1);
    return TRUE;
}

BOOL CFileViewerDoc::OnFileCommand(UINT)
{
    // Finding an entry in this map ends the lookup for the document, so CDocument's own close and
    // save handlers are not reached. FALSE then passes the command on along the route.
    return FALSE;
}
