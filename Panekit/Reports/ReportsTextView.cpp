/*
 * Shows text in a child Scintilla window whose library is loaded at run time and which is driven
 * through its direct function. LoadStream reads a bounded part of a stream and hands it to
 * SetText, which makes or reuses the editor, styles it and then replaces its text. Both run a
 * Steps method inside a try block, so the steps can simply throw on failure. Zoom goes back to the
 * document, and a change of theme is noticed while painting and answered by a posted message that
 * restyles the text in place.
 */
#include "ReportsTextView.h"
#include <BCGCBProInc.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "AppImageList.h"
#include "AppMessageBox.h"
#include "AppMessages.h"
#include "BaseTranslateMenu.h"
#include "CharConv.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "ReportsDoc.h"
#include "resource.h"

namespace {
// Kept as an array, not a pointer, because LoadStreamSteps takes its length with sizeof.
const char kTruncatedNote[] = "\r\n\r\n... Report text too large, results truncated...\r\n";
const COLORREF kSelectionBack = RGB(180, 255, 200);

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// The class name of the current visual manager serves as the mark of the theme: ApplyStyles stores
// it and OnPainted compares it. It is empty when there is no manager.
std::string VisualManagerName()
{
    CBCGPVisualManager* manager = CBCGPVisualManager::GetInstance();
    return manager && manager->GetRuntimeClass() ? manager->GetRuntimeClass()->m_lpszClassName : "";
}
} // namespace

IMPLEMENT_DYNCREATE(CReportsTextView, CView)

BEGIN_MESSAGE_MAP(CReportsTextView, CView)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
END_MESSAGE_MAP()

CReportsTextView::CReportsTextView()
    : m_module(nullptr),
      m_editor(nullptr),
      m_direct(nullptr),
      m_pointer(0),
      m_restylePending(false)
{
}

CReportsTextView::~CReportsTextView()
{
    m_module = nullptr;
}

// CreateEditor reads the name only while the view has no module, so a replacement has no effect on
// a view that has already loaded its library.
std::wstring& CReportsTextView::EditorModuleName()
{
    static std::wstring name = L"scintilla.dll";
    return name;
}

// Null when the view has no document or one of another class, so callers test the result.
CReportsDoc* CReportsTextView::GetReportsDoc()
{
    return dynamic_cast<CReportsDoc*>(GetDocument());
}

// Without an editor a call does nothing and returns 0, which lets the styling and text methods run
// even after CreateEditor has failed.
sptr_t CReportsTextView::SendEditor(UINT message, uptr_t wParam, sptr_t lParam)
{
    return m_direct ? m_direct(m_pointer, message, wParam, lParam) : 0;
}

BOOL CReportsTextView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

void CReportsTextView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CreateEditor();
}

// The view itself draws nothing, so the focus is passed on to the editor, where keys and selection
// work.
void CReportsTextView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    if (activate && m_editor)
        ::SetFocus(m_editor);
}

void CReportsTextView::CreateEditor()
{
    // Redrawing is off while the editor is replaced. Each way out of this method has to switch it
    // on again, or the view stays frozen.
    SendMessage(WM_SETREDRAW, FALSE, 0);
    // Loading the library registers the "Scintilla" window class, without which the window below
    // can't be created. The module is kept, so a later call skips this step.
    if (!m_module) {
        try {
            m_module = m_loader.Load(EditorModuleName());
        }
        REPORTING_CATCH_CLAUSES(LogSink(), L"")
        if (!m_module) {
            ShowAppMessageBox(
                PANEKIT::GetLanguageText(381, L"The text editor component (scintilla.dll) could not be loaded."));
            SendMessage(WM_SETREDRAW, TRUE, 0);
            return;
        }
    }
    if (m_editor) {
        // An editor with at most two lines is reused; a longer one is destroyed and made anew. The
        // direct function and pointer belong to the old window and must be cleared along with it.
        if (SendEditor(SCI_GETLINECOUNT) <= 2) {
            SendMessage(WM_SETREDRAW, TRUE, 0);
            return;
        }
        ::DestroyWindow(m_editor);
        m_editor = nullptr;
        m_direct = nullptr;
        m_pointer = 0;
    }
    CRect client;
    GetClientRect(&client);
    m_editor = ::CreateWindowExW(0, L"Scintilla", L"", 0x52010000, 0, 0, client.Width(), client.Height(), GetSafeHwnd(),
                                 nullptr, m_module, nullptr);
    // The control id set here is what OnNotify compares with idFrom to recognise the editor's
    // notifications.
    if (m_editor) {
        ::SetWindowLongPtrW(m_editor, GWLP_ID, EDITOR_ID);
        m_direct = reinterpret_cast<SciFnDirect>(::SendMessageW(m_editor, SCI_GETDIRECTFUNCTION, 0, 0));
        m_pointer = static_cast<sptr_t>(::SendMessageW(m_editor, SCI_GETDIRECTPOINTER, 0, 0));
    }
    // No lexer: container styling, and the whole text keeps style 0.
    SendEditor(SCI_SETILEXER, 0, 0);
    SendEditor(SCI_SETLAYOUTCACHE, SC_CACHE_DOCUMENT);
    SendEditor(SCI_SETSCROLLWIDTHTRACKING, 1);
    // Scintilla's own popup menu is switched off so that a right click reaches OnContextMenu.
    SendEditor(SCI_USEPOPUP, 0);
    SendEditor(SCI_SETMARGINS, 1);
    SendEditor(SCI_SETMARGINTYPEN, 0, SC_MARGIN_COLOUR);
    SendEditor(SCI_SETMARGINWIDTHN, 0, 10);
    SendEditor(SCI_SETCODEPAGE, SC_CP_UTF8);
    // A new editor keeps the host's word wrap (the wrap message comes only when the setting changes).
    CReportsDoc* doc = GetReportsDoc();
    const bool wrap = doc && doc->m_application && doc->m_application->GetWordWrap();
    SendEditor(SCI_SETWRAPMODE, wrap ? SC_WRAP_WORD : SC_WRAP_NONE);
    SendMessage(WM_SETREDRAW, TRUE, 0);
}

void CReportsTextView::ApplyStyles()
{
    m_visualManagerName = VisualManagerName();
    SendEditor(SCI_CLEARDOCUMENTSTYLE);
    CReportsDoc* doc = GetReportsDoc();
    if (doc) {
        const LOGFONTW* font = doc->GetContentsFont();
        // The converted name needs a variable of its own: the message carries a bare pointer,
        // which must stay valid during the call.
        CStringA face = ConvertToUtf8(font->lfFaceName);
        SendEditor(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>(face.GetString()));
        // A LOGFONT height may be negative, so the sign is dropped: -12 and 12 both give size 12.
        SendEditor(SCI_STYLESETSIZE, STYLE_DEFAULT, std::abs(font->lfHeight));
        SendEditor(SCI_STYLESETBOLD, STYLE_DEFAULT, font->lfWeight == FW_BOLD);
        SendEditor(SCI_STYLESETITALIC, STYLE_DEFAULT, font->lfItalic != 0);
    }
    const COLORREF back = GetVisualManagerBackColor();
    SendEditor(SCI_SETMARGINBACKN, 0, back);
    SendEditor(SCI_SETZOOM, doc ? doc->GetZoom() : 0);
    // Style 0 is the one the text carries, and STYLE_DEFAULT colours the area the text doesn't
    // cover. Both need the same colours, or the background would show a seam.
    for (int style : {0, STYLE_DEFAULT}) {
        SendEditor(SCI_STYLESETBACK, style, back);
        SendEditor(SCI_STYLESETFORE, style, globalData.clrWindowText);
    }
    int tabSize = 4;
    if (doc && doc->m_application)
        if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = doc->m_application->GetConfig())
            tabSize = config->GetInt(L"Options", L"TabSize", 4);
    SendEditor(SCI_SETTABWIDTH, tabSize);
    SendEditor(SCI_SETSELBACK, TRUE, kSelectionBack);
}

// Restyles without touching the text, so position and content survive a change of theme or
// settings. Setting the styling moves Scintilla's styling position to the end, hence the last call
// that puts it back to 0.
void CReportsTextView::ResetStyles()
{
    ApplyStyles();
    const sptr_t length = SendEditor(SCI_GETLENGTH);
    if (length > 0) {
        SendEditor(SCI_STARTSTYLING, 0, 255);
        SendEditor(SCI_SETSTYLING, static_cast<uptr_t>(GetEndPosition()), 0);
        SendEditor(SCI_INDICATORCLEARRANGE, 0, length);
    }
    SendEditor(SCI_STARTSTYLING, 0, 255);
}

sptr_t CReportsTextView::GetEndPosition()
{
    if (!m_direct)
        return 0;
    return SendEditor(SCI_GETLINEENDPOSITION, static_cast<uptr_t>(SendEditor(SCI_GETLINECOUNT)));
}

std::string CReportsTextView::GetEditorText()
{
    const sptr_t length = SendEditor(SCI_GETLENGTH);
    if (length <= 0)
        return std::string();
    // The extra byte takes the terminating zero that Scintilla writes: 10 bytes of text need a
    // buffer of 11, and the resize below drops the last one again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendEditor(SCI_GETTEXT, static_cast<uptr_t>(length + 1), reinterpret_cast<sptr_t>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

HRESULT CReportsTextView::SetTextSteps(const std::string& utf8)
{
    CreateEditor();
    ApplyStyles();
    // An empty text empties a reused editor too: a message shown before must not stand for an empty report.
    SendEditor(SCI_SETREADONLY, 0);
    // Scintilla ignores a new text while the document is read-only, hence the switch off before
    // and on after. It reads up to the first zero byte and takes no notice of the size passed.
    SendEditor(SCI_SETTEXT, utf8.size(), reinterpret_cast<sptr_t>(utf8.c_str()));
    SendEditor(SCI_SETREADONLY, 1);
    SendEditor(SCI_CLEARDOCUMENTSTYLE);
    return S_OK;
}

HRESULT CReportsTextView::SetText(const std::string& utf8)
{
    HRESULT hr = S_OK;
    try {
        hr = SetTextSteps(utf8);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CReportsTextView::LoadStreamSteps(IStream* stream)
{
    if (!stream)
        ThrowIfFailed(E_POINTER, L"Retrieving text size", __LINE__);
    STATSTG stat = {};
    ThrowIfFailed(stream->Stat(&stat, STATFLAG_NONAME), L"Retrieving text size", __LINE__);
    const ULONGLONG size = stat.cbSize.QuadPart;
    // The limit is applied in 64 bits before the cast, so the cast loses nothing. A stream of
    // 60,000,000 bytes is read up to 52,428,800 and gets the note; one of exactly 52,428,800 gets
    // none. An empty stream skips the read and clears the editor.
    const ULONG n = size > kMaxReportBytes ? kMaxReportBytes : static_cast<ULONG>(size);
    std::string buffer;
    if (n > 0) {
        std::vector<char> bytes(n, '\0');
        ULONG read = 0;
        ThrowIfFailed(stream->Read(bytes.data(), n, &read), L"Reading report text", __LINE__);
        // Unread bytes stay zero: the text ends where the data read ends.
        buffer.assign(bytes.data(), std::min<ULONG>(read, n));
        if (n < size)
            buffer.append(kTruncatedNote, sizeof(kTruncatedNote) - 1);
    }
    HRESULT hr = SetText(buffer);
    ThrowIfFailed(hr, L"Loading text into control", __LINE__);
    return hr;
}

HRESULT CReportsTextView::LoadStream(IStream* stream)
{
    HRESULT hr = S_OK;
    try {
        hr = LoadStreamSteps(stream);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CReportsTextView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // Sizes can arrive before OnInitialUpdate has made the editor; CreateEditor then takes the
    // client area as it finds it.
    if (m_editor)
        ::SetWindowPos(m_editor, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CReportsTextView::OnContextMenu(CWnd*, CPoint)
{
    POINT at;
    if (!::GetCursorPos(&at))
        return;
    CBaseTranslateMenu menu;
    if (!menu.LoadMenu(IDR_REPORTS_TEXT_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
    menu.DestroyMenu();
}

BOOL CReportsTextView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == EDITOR_ID) {
        switch (header->code) {
        case SCN_ZOOM:
            OnZoom();
            return TRUE;
        case SCN_PAINTED:
            OnPainted();
            return TRUE;
        case SCN_UPDATEUI:
            return TRUE;
        default:
            break;
        }
    }
    return CView::OnNotify(wParam, lParam, result);
}

void CReportsTextView::OnZoom()
{
    // Keeps the zoom in the document, from which ApplyStyles sets it on a new editor. It also runs
    // when ApplyStyles changes the zoom, and then writes back the value just read.
    if (CReportsDoc* doc = GetReportsDoc())
        doc->SetZoom(m_direct ? static_cast<int>(SendEditor(SCI_GETZOOM)) : 0);
}

void CReportsTextView::OnPainted()
{
    // An empty name means that no styles have been applied yet. The restyling is posted, not
    // called, because it would invalidate the editor in the middle of its own painting. The flag
    // keeps further paints from posting again until OnSettingsChanged has run.
    if (m_visualManagerName.empty() || m_visualManagerName == VisualManagerName() || m_restylePending)
        return;
    m_restylePending = true;
    PostMessage(WM_APP_SETTINGS_CHANGED, 0, 0);
}

LRESULT CReportsTextView::OnSettingsChanged(WPARAM, LPARAM)
{
    ResetStyles();
    m_restylePending = false;
    return 1;
}
