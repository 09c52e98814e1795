/*
 * Shows the current item's text in a read-only Scintilla child window and lays hit styles over it.
 * ReloadText makes or reuses the editor, fills it directly or through a worker thread, then
 * restyles and measures it. Requests go through m_styler to the editor's direct function, so they
 * work only while m_direct and m_pointer belong to a live window. Styling is lazy: editor
 * notifications extend it as text comes into view, with m_styledTo marking how far the hits have
 * been laid. Flags such as m_visibleLinesPending, m_pendingTop and m_freshText carry work from one
 * step to a later notification or message.
 */
#include "FileViewerView.h"
#include <BCGCBProInc.h>
#include <boost/make_shared.hpp>
#include "AppImageList.h"
#include "AppMessageBox.h"
#include "CharConv.h"
#include "FileViewerDoc.h"
#include "FileViewerViewNavigation.h"
#include "LibraryGlobals.h"
#include "resultitemwrapper.h"
#include "Settler.h"
#include <ILoader.h>
#include <thread>

// The ON_NOTIFY entries match on EDITOR_ID, so they depend on CreateEditor giving the child window
// that id.
IMPLEMENT_DYNCREATE(CFileViewerView, CView)

BEGIN_MESSAGE_MAP(CFileViewerView, CView)
    ON_WM_SIZE()
    ON_NOTIFY(SCN_STYLENEEDED, CFileViewerView::EDITOR_ID, OnStyleNeeded)
    ON_NOTIFY(SCN_UPDATEUI, CFileViewerView::EDITOR_ID, OnUpdateUI)
    ON_NOTIFY(SCN_PAINTED, CFileViewerView::EDITOR_ID, OnPainted)
    ON_NOTIFY(SCN_ZOOM, CFileViewerView::EDITOR_ID, OnZoom)
    ON_MESSAGE(WM_APP_HITS_CHANGED, OnHitsChanged)
    ON_MESSAGE(WM_APP_SETTINGS_CHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_APP_POST_INIT, OnPostInit)
    ON_MESSAGE(WM_APP_REFRESH, OnRefresh)
    ON_MESSAGE(WM_APP_VIEWER_TEXT_LOADED, OnTextLoaded)
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
    ON_MESSAGE(WM_DRAWITEM, OnMenuMessage)
    ON_MESSAGE(WM_MEASUREITEM, OnMenuMessage)
    ON_MESSAGE(WM_MENUCHAR, OnMenuMessage)
END_MESSAGE_MAP()

CFileViewerView::CFileViewerView()
    : m_styler([this](unsigned int message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
          // Without an editor a request does nothing and reads as 0, so callers need no check
          // unless 0 would mislead them.
          return m_direct ? m_direct(m_pointer, message, wParam, lParam) : 0;
      })
{
}

// One background load, shared by the window's thread and the worker. Its address travels as the
// message's LPARAM, so it must stay alive, in m_textLoad or m_stoppedLoads, until the worker has
// been joined.
struct CFileViewerView::CTextLoad {
    CStringA text;
    Scintilla::ILoader* loader = nullptr;
    // Read once, before the worker adds the text. Setting it later does not interrupt a copy that
    // is already running.
    volatile LONG stopped = 0;
    int status = SC_STATUS_OK;
    std::thread worker;
};

// Returns a reference, so the threshold can be changed by a caller. It starts at 4 * 1,048,576 =
// 4,194,304 bytes; a text of exactly that length is still loaded directly, because ReloadText
// tests for greater.
size_t& CFileViewerView::BackgroundLoadSize()
{
    static size_t bytes = 4u << 20;
    return bytes;
}

CFileViewerView::~CFileViewerView()
{
    // The order matters: workers run the editor module's loader code, and the window's procedure
    // lives in that module, so both must be gone before FreeLibrary.
    StopTextLoad(true);
    if (m_editor && ::IsWindow(m_editor))
        ::DestroyWindow(m_editor);
    if (m_module)
        FreeLibrary(m_module);
}

std::wstring& CFileViewerView::EditorModuleName()
{
    static std::wstring name = L"scintilla.dll";
    return name;
}

// Null when the view has no document or one of another class, which is why callers test the
// result.
CFileViewerDoc* CFileViewerView::ViewerDoc()
{
    return dynamic_cast<CFileViewerDoc*>(GetDocument());
}

LRESULT CFileViewerView::SendEditor(UINT message, WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(m_styler.Request(message, wParam, lParam));
}

BOOL CFileViewerView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The registered class name is kept in the globals: the first view registers it and later ones
    // reuse it.
    CString& name = PANEKIT::Globals().viewerClassName;
    if (name.IsEmpty())
        name = globalData.RegisterWindowClass(L"FileViewerView");
    // Keeps the view's own painting from going over the editor child.
    cs.style |= WS_CLIPCHILDREN;
    cs.lpszClass = name;
    return CView::PreCreateWindow(cs);
}

void CFileViewerView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CString path;
    // The module is looked up by a path in the install folder. If that fails, ReloadText still
    // runs, and its requests simply have no effect.
    if (SUCCEEDED(GetInstallFilePath(EditorModuleName().c_str(), path)))
        m_module = LoadLibraryW(path);
    if (!m_module)
        ShowAppMessageBox(PANEKIT::GetLanguageText(
            381, L"The text viewer could not load Scintilla.dll from the program folder, so it cannot show text."));
    ReloadText();
}

void CFileViewerView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    // The view itself takes no typing; the focus goes on to the editor so that keys and the caret
    // work there.
    if (activate && m_editor)
        ::SetFocus(m_editor);
}

void CFileViewerView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_editor)
        ::SetWindowPos(m_editor, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

int64_t CFileViewerView::GetTextLength()
{
    // The line count is one past the last line's index, and for such a line the editor answers
    // with the document's length in bytes.
    return m_styler.Request(SCI_GETLINEENDPOSITION, static_cast<uintptr_t>(m_styler.Request(SCI_GETLINECOUNT)));
}

void CFileViewerView::GetVisibleRect(RECT* rect)
{
    CRect client;
    GetClientRect(&client);
    rect->left = static_cast<LONG>(m_styler.Request(SCI_GETXOFFSET));
    // Position 0 lies above the window once the text is scrolled: at y = -300 the negated value
    // gives a top of 300. The rectangle is thus in pixels from the start of the text.
    rect->top = static_cast<LONG>(-m_styler.Request(SCI_POINTYFROMPOSITION, 0, 0));
    rect->right = rect->left + client.Width();
    rect->bottom = rect->top + client.Height();
}

// Gives ReloadText an editor for the next text. A window holding more than 10 bytes is destroyed
// and made anew, while one with 10 or fewer is kept. Redrawing is off meanwhile, and both ways out
// must switch it on again.
void CFileViewerView::CreateEditor()
{
    SendMessage(WM_SETREDRAW, FALSE, 0);
    if (m_editor) {
        if (GetTextLength() > 10) {
            ::DestroyWindow(m_editor);
            // Cleared together, so that if no new window can be made, requests return 0 instead of
            // calling into the destroyed editor.
            m_editor = nullptr;
            m_direct = nullptr;
            m_pointer = 0;
        } else {
            // A tiny text keeps its editor, but not the last item's lexer and wrap mode.
            m_styler.Request(SCI_SETILEXER, 0, 0);
            SendMessage(WM_SETREDRAW, TRUE, 0);
            boost::shared_ptr<IFileViewerItem> item;
            if (CFileViewerDoc* doc = ViewerDoc())
                doc->GetCurrentItem(&item);
            bool wrap =
                (ViewerDoc() && ViewerDoc()->m_app && ViewerDoc()->m_app->GetWordWrap()) || (item && item->IsNotice());
            SetWordWrap(wrap);
            return;
        }
    }
    if (m_module) {
        CRect client;
        GetClientRect(&client);
        m_editor = ::CreateWindowExW(0, L"Scintilla", L"", 0x52010000, 0, 0, client.Width(), client.Height(),
                                     GetSafeHwnd(), nullptr, m_module, nullptr);
        if (m_editor) {
            ::SetWindowLongPtrW(m_editor, GWLP_ID, EDITOR_ID);
            // The direct function and its pointer belong to this one window and must be fetched
            // again for each new one. They skip the message dispatch and are to be called on the
            // window's own thread.
            m_direct = reinterpret_cast<SciFnDirect>(::SendMessageW(m_editor, SCI_GETDIRECTFUNCTION, 0, 0));
            m_pointer = static_cast<sptr_t>(::SendMessageW(m_editor, SCI_GETDIRECTPOINTER, 0, 0));
        }
    }
    // No lexer is container styling: the view styles the text itself.
    m_styler.Request(SCI_SETILEXER, 0, 0);
    // Keeps the layout of the whole document, spending memory to make scrolling and wrapping
    // quicker.
    m_styler.Request(SCI_SETLAYOUTCACHE, SC_CACHE_DOCUMENT);
    boost::shared_ptr<IFileViewerItem> item;
    CFileViewerDoc* doc = ViewerDoc();
    if (doc)
        doc->GetCurrentItem(&item);
    // A notice wraps whatever the setting says; other items follow the application's word wrap.
    bool wrap = (doc && doc->m_app && doc->m_app->GetWordWrap()) || (item && item->IsNotice());
    SetWordWrap(wrap);
    m_styler.Request(SCI_SETSCROLLWIDTHTRACKING, 1);
    // With the editor's own popup menu off, the right click reaches the view's context menu
    // handler.
    m_styler.Request(SCI_USEPOPUP, 0);
    m_styler.Request(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendMessage(WM_SETREDRAW, TRUE, 0);
}

// Shows the document's current item from scratch. The editor must exist before text is set, and
// the styling marks go back to their start before RestyleAll, since positions from the previous
// text mean nothing in the new one.
void CFileViewerView::ReloadText()
{
    CFileViewerDoc* doc = ViewerDoc();
    boost::shared_ptr<IFileViewerItem> item;
    if (doc)
        doc->GetCurrentItem(&item);
    CreateEditor();
    m_styledTo = 0;
    m_visibleLinesPending = true;
    m_pendingTop = -1;
    m_styler.ResetLineCache();
    m_styler.SetEnabled(item && !item->IsNotice());
    // Dropped first, so a notice or a missing item cannot keep the hits of the item shown before.
    m_primaryHits.reset();
    if (item && !item->IsNotice())
        m_primaryHits = CResultItemWrapper(item->GetResultItem()).GetTextLines();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (doc)
        doc->GetConfigDataMgr(&config);
    if (!config)
        (void)SETTLER::CreateBlankConfigDataMgr(config);
    // Does not wait, so a quick change of items leaves the window responsive. The older load is
    // set aside, and its message later finds it there and frees it.
    StopTextLoad(false);
    // The editor refuses new text while the document is read-only, so the state is lifted around
    // the change.
    m_styler.Request(SCI_SETREADONLY, 0);
    static const CStringA empty;
    const CStringA& text = doc ? doc->GetText() : empty;
    if (size_t(text.GetLength()) > BackgroundLoadSize() && m_direct)
        StartTextLoad(text);
    else
        m_styler.Request(SCI_SETTEXT, 0, reinterpret_cast<intptr_t>(text.GetString()));
    m_styler.Request(SCI_SETREADONLY, 1);
    // Tells the restyling that follows that the text has no styles yet; RestyleAll clears the flag
    // after using it.
    m_freshText = true;
    RestyleAll(true);
    m_lineHeight = static_cast<int>(m_styler.Request(SCI_TEXTHEIGHT, 0));
    // Measured once the viewer's font is applied, so the slop is in the characters the user sees.
    int slop = config ? config->GetInt(L"Options", L"CharacterScrollSlop", 5) : 5;
    // At most 40 characters; zero or less leaves the editor's caret policy as it is.
    slop = std::min(slop, 40);
    if (slop > 0) {
        std::string xs(static_cast<size_t>(slop), 'x');
        // The policy wants pixels, so a run of that many letters is measured: 5 letters of 8
        // pixels each give 40.
        int64_t width = m_styler.Request(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<intptr_t>(xs.c_str()));
        m_styler.Request(SCI_SETXCARETPOLICY, CARET_SLOP | CARET_STRICT | CARET_EVEN, width);
    }
}

// Expects a writable document, which ReloadText provides. If no loader can be made, the text is
// set directly and no load is left pending.
void CFileViewerView::StartTextLoad(const CStringA& text)
{
    // Taking tens of megabytes would keep the window from answering: the editor's loader fills a document of
    // its own on a worker, and the view swaps it in when it is full.
    m_styler.Request(SCI_SETTEXT, 0, reinterpret_cast<intptr_t>("Loading the text..."));
    // Made empty: a loader made for the whole size would clear that memory here, on the window's thread.
    auto* loader = reinterpret_cast<Scintilla::ILoader*>(m_styler.Request(SCI_CREATELOADER, 0, 0));
    if (!loader) {
        m_styler.Request(SCI_SETTEXT, 0, reinterpret_cast<intptr_t>(text.GetString()));
        return;
    }
    m_textLoad.reset(new CTextLoad());
    CTextLoad* load = m_textLoad.get();
    // The load holds its own string, so the worker does not depend on the document's text staying
    // unchanged.
    load->text = text;
    load->loader = loader;
    const HWND view = GetSafeHwnd();
    // The worker captures the load and the window handle, not the view. It posts its message even
    // when stopped, and posts rather than sends it: a sent message would need the window's thread,
    // which may be waiting in join.
    load->worker = std::thread([load, view]() {
        // In one piece: the document then grows once, not step by step.
        if (!load->stopped)
            load->status = load->loader->AddData(load->text.GetString(), Sci_Position(load->text.GetLength()));
        ::PostMessageW(view, WM_APP_VIEWER_TEXT_LOADED, 0, reinterpret_cast<LPARAM>(load));
    });
}

// Marks the current load as stopped and sets it aside. Without wait it returns at once and
// OnTextLoaded cleans up; with wait it joins all the loads set aside, which can last as long as a
// copy in progress.
void CFileViewerView::StopTextLoad(bool wait)
{
    if (m_textLoad) {
        InterlockedExchange(&m_textLoad->stopped, 1);
        m_stoppedLoads.push_back(std::move(m_textLoad));
    }
    if (!wait)
        return;
    for (auto& load : m_stoppedLoads) {
        if (load->worker.joinable())
            load->worker.join();
        // This loader was not converted to a document, so it is still owned here and must be
        // released.
        load->loader->Release();
    }
    m_stoppedLoads.clear();
}

// Ends a load on the window's thread. The message may belong to a load that has since been
// replaced, so it is matched by address before its text is used.
LRESULT CFileViewerView::OnTextLoaded(WPARAM, LPARAM lParam)
{
    auto* load = reinterpret_cast<CTextLoad*>(lParam);
    // Posting was the worker's last step, so this join is short; it must come before the load is
    // destroyed, as destroying a joinable thread ends the program.
    if (load->worker.joinable())
        load->worker.join();
    if (load != m_textLoad.get()) {
        for (auto it = m_stoppedLoads.begin(); it != m_stoppedLoads.end(); ++it)
            if (it->get() == load) {
                load->loader->Release();
                m_stoppedLoads.erase(it);
                break;
            }
        return 0;
    }
    // Taking the load out of m_textLoad means that no later StopTextLoad can release the loader a
    // second time.
    std::unique_ptr<CTextLoad> done(std::move(m_textLoad));
    if (done->status != SC_STATUS_OK) {
        // The editor could not take the text whole (out of memory): it says so instead.
        done->loader->Release();
        m_styler.Request(SCI_SETREADONLY, 0);
        m_styler.Request(SCI_SETTEXT, 0,
                         reinterpret_cast<intptr_t>("The text is too large for the memory the editor can have."));
        m_styler.Request(SCI_SETREADONLY, 1);
        return 0;
    }
    // The loader's reference passes to the document pointer, so the loader itself is not released
    // on this path.
    void* document = done->loader->ConvertToDocument();
    SendMessage(WM_SETREDRAW, FALSE, 0);
    m_styler.Request(SCI_SETDOCPOINTER, 0, reinterpret_cast<intptr_t>(document));
    // The editor has taken its own reference by now. Giving up ours earlier would free the
    // document, and not doing so would leak it.
    m_styler.Request(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<intptr_t>(document));
    // Code page, read-only state and lexer belong to the document: the new one gets them as the old one had.
    m_styler.Request(SCI_SETCODEPAGE, SC_CP_UTF8);
    m_styler.Request(SCI_SETILEXER, 0, 0);
    m_styler.Request(SCI_SETREADONLY, 1);
    // As in ReloadText, the marks restart because the swapped-in document has not been styled.
    m_styledTo = 0;
    m_visibleLinesPending = true;
    m_pendingTop = -1;
    m_styler.ResetLineCache();
    m_freshText = true;
    RestyleAll(true);
    m_lineHeight = static_cast<int>(m_styler.Request(SCI_TEXTHEIGHT, 0));
    SendMessage(WM_SETREDRAW, TRUE, 0);
    CFileViewerDoc* doc = ViewerDoc();
    // The place kept by the document wins; without one, the view starts from the top and moves to
    // the first shown hit.
    if (!doc || !doc->RestoreViewState()) {
        GoToLine(0);
        GoToNextHit(true);
    }
    ::InvalidateRect(m_editor, nullptr, TRUE);
    return 0;
}

void CFileViewerView::OnDestroy()
{
    // Waits while the view's members are still whole. The destructor's second call then finds
    // nothing left to join.
    StopTextLoad(true);
    CView::OnDestroy();
}

// Styles start over while the reader's place stays. The state is saved first because ApplySettings
// can change font and zoom, and restored last, when the new measures hold.
void CFileViewerView::RestyleAll(bool withSettings)
{
    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> state;
    if (m_direct)
        SaveViewState(&state);
    if (withSettings)
        ApplySettings();
    m_styler.ClearStyling(m_freshText);
    m_freshText = false;
    m_styledTo = 0;
    if (state)
        RestoreViewState(state);
}

std::string CFileViewerView::ThemeName()
{
    // The visual manager's class name stands for the theme, so OnPainted can notice a change by
    // comparing strings.
    CBCGPVisualManager* manager = CBCGPVisualManager::GetInstance();
    return manager && manager->GetRuntimeClass() ? manager->GetRuntimeClass()->m_lpszClassName : "";
}

void CFileViewerView::UpdateMargin()
{
    CFileViewerDoc* doc = ViewerDoc();
    CStringA digits;
    // The margin fits the largest line number: 1200 lines measure the string "1200" in the line
    // number style, plus 5 pixels. Without a document, two digits are used.
    digits.Format("%d", doc ? doc->GetLineCount() : 20);
    int64_t width = m_styler.Request(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<intptr_t>(digits.GetString()));
    m_styler.Request(SCI_SETMARGINWIDTHN, 0, width + 5);
    m_styler.Request(SCI_SETMARGINWIDTHN, 1, 8);
}

void CFileViewerView::ApplySettings()
{
    // Setting the zoom below makes the editor report it; the flag keeps OnZoom from storing that
    // as the user's choice.
    m_applyingSettings = true;
    // A text just taken has no styles to clear: the pass over a large text would cost as much as loading it.
    if (!m_freshText)
        m_styler.Request(SCI_CLEARDOCUMENTSTYLE);
    m_themeName = ThemeName();
    CBCGPVisualManager* manager = CBCGPVisualManager::GetInstance();
    bool dark = manager && manager->IsDarkTheme();
    CFileViewerDoc* doc = ViewerDoc();
    COLORREF back = GetVisualManagerBackColor();
    COLORREF text = doc ? doc->GetTextColor() : GetSysColor(COLOR_WINDOWTEXT);

    COLORREF selection = doc ? doc->GetSelectedTextColor() : GetSysColor(COLOR_HIGHLIGHT);
    // 256 is the editor's value for an opaque selection. A dark theme uses 50, so the text's own
    // colours show through.
    int alpha = 256;
    if (dark) {
        selection = CBCGPDrawManager::ColorMakeDarker(selection, 0.1, 0);
        alpha = 50;
    }
    m_styler.Request(SCI_SETSELBACK, 1, selection);
    m_styler.Request(SCI_SETSELALPHA, alpha);
    // The editor has a grey of its own for a selection without the focus: the viewer's selection keeps its colour.
    const unsigned int opacity = alpha < 256 ? static_cast<unsigned int>(alpha) : 0xFF;
    m_styler.Request(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_BACK,
                     static_cast<intptr_t>(selection | opacity << 24));
    int tab = 4;
    if (doc && doc->m_app)
        if (auto appConfig = doc->m_app->GetConfig())
            tab = appConfig->GetInt(L"Options", L"TabSize", 4);
    m_styler.Request(SCI_SETTABWIDTH, tab);

    if (doc)
        if (const LOGFONTW* font = doc->GetContentsFont()) {
            CStringA face = ConvertToMultiByte(CP_UTF8, font->lfFaceName);
            m_styler.Request(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<intptr_t>(face.GetString()));
            // A LOGFONT height is negative when it means character height, so the sign is dropped:
            // -10 becomes 10.
            m_styler.Request(SCI_STYLESETSIZE, STYLE_DEFAULT, std::abs(font->lfHeight));
            m_styler.Request(SCI_STYLESETBOLD, STYLE_DEFAULT, font->lfWeight == FW_BOLD);
            m_styler.Request(SCI_STYLESETITALIC, STYLE_DEFAULT, font->lfItalic != 0);
        }
    int zoom = 0;
    if (doc && doc->m_app)
        if (auto appConfig = doc->m_app->GetConfig())
            zoom = appConfig->GetInt(L"ViewerSettings", L"ContentsFontZoom", 0);
    m_styler.Request(SCI_SETZOOM, zoom);
    // Comes after font and zoom, because the margin is measured in the style they produce.
    UpdateMargin();

    VIEWER_STYLE::CHitStyleSettings settings = {};
    settings.text = text;
    settings.back = back;
    settings.dark = dark;
    if (doc) {
        settings.highlight = doc->GetHighlightColor();
        settings.originalLine = doc->GetOriginalLineColor();
        settings.lightOriginal = doc->GetLightOriginalColor();
        settings.secondaryLine = doc->GetSecondaryLineColor();
        settings.lightSecondary = doc->GetLightSecondaryColor();
        settings.bold = doc->IsHighlightBold();
        settings.underline = doc->IsHighlightUnderline();
        settings.termColours = doc->IsHighlightBack();
    }
    std::vector<boost::shared_ptr<ISearchTerm>> terms;
    boost::shared_ptr<ISearchTermMgr> termMgr;
    if (doc)
        doc->GetSearchTermMgr(&termMgr);
    if (termMgr) {
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
        doc->GetConfigDataMgr(&config);
        // The terms take their configuration before they are read, so the hit styles are built
        // from the current settings.
        termMgr->ApplyConfig(config);
        termMgr->GetTerms(&terms);
    }
    m_styler.ApplyHitStyles(settings, terms);

    if (doc) {
        CString extension;
        GetPathExtension(extension, doc->GetName());
        // Notices have the styler disabled and get no language styles, nor does a name without an
        // extension. The result is dropped, so a failure is not reported to the user.
        if (m_styler.IsEnabled() && !extension.IsEmpty())
            (void)LoadStyleFile(extension);
    }
    m_applyingSettings = false;
}

HRESULT CFileViewerView::LoadStyleFile(const CString& extension)
{
    CFileViewerDoc* doc = ViewerDoc();
    COLORREF back = GetVisualManagerBackColor();
    // The dark flag follows the actual background colour, unlike ApplySettings, which asks the
    // visual manager.
    CStyleFileColors colors = {doc ? doc->GetTextColor() : GetSysColor(COLOR_WINDOWTEXT), back,
                               CBCGPDrawManager::IsDarkColor(back) != FALSE};
    return VIEWER_STYLE::LoadStyleFile(
        extension,
        [this](unsigned int message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            return m_styler.Request(message, wParam, lParam);
        },
        colors);
}

// Gives the hit lists that may be shown now, with null for a hidden list. Primary hits were stored
// by ReloadText, while secondary ones are asked of the document on each call.
void CFileViewerView::PrimaryAndSecondary(boost::shared_ptr<ITextLineList>* primary,
                                          boost::shared_ptr<ITextLineList>* secondary)
{
    CFileViewerDoc* doc = ViewerDoc();
    primary->reset();
    secondary->reset();
    if (!doc)
        return;
    if (doc->ArePrimaryHitsShown())
        *primary = m_primaryHits;
    if (doc->AreSecondaryHitsShown())
        doc->GetSearchHits(secondary);
}

void CFileViewerView::StyleRange(int64_t start, int64_t end)
{
    boost::shared_ptr<ITextLineList> primary, secondary;
    PrimaryAndSecondary(&primary, &secondary);
    m_styler.StyleRange(start, end, primary.get(), secondary.get());
}

// The editor asks for styles up to a position. With styling at 1000 and a request for 1500, 500
// bytes are first set plain, which moves the editor's styled mark on, and then the hits are laid
// over 1000 to 1500.
void CFileViewerView::OnStyleNeeded(NMHDR* header, LRESULT* result)
{
    const SCNotification* n = reinterpret_cast<const SCNotification*>(header);
    int64_t e = m_styler.Request(SCI_GETENDSTYLED);
    m_styler.Request(SCI_STARTSTYLING, static_cast<uintptr_t>(e));
    if (n->position > e)
        m_styler.Request(SCI_SETSTYLING, static_cast<uintptr_t>(n->position - e), VIEWER_STYLE::STYLE_PLAIN);
    StyleRange(e, n->position);
    *result = 0;
}

CStringA CFileViewerView::TextRange(int64_t start, int64_t end)
{
    CStringA bytes;
    if (end <= start)
        return bytes;
    // One byte more than the range, for the terminating zero the editor writes.
    std::string buffer(static_cast<size_t>(end - start) + 1, '\0');
    Sci_TextRange range = {};
    range.chrg.cpMin = static_cast<Sci_PositionCR>(start);
    range.chrg.cpMax = static_cast<Sci_PositionCR>(end);
    range.lpstrText = &buffer[0];
    int64_t n = m_styler.Request(SCI_GETTEXTRANGE, 0, reinterpret_cast<intptr_t>(&range));
    if (n > 0)
        bytes = CStringA(buffer.c_str(), static_cast<int>(std::min<int64_t>(n, end - start)));
    return bytes;
}

// Follows the selection with the marked word, then lays hits over text styled since the last
// update.
void CFileViewerView::OnUpdateUI(NMHDR* header, LRESULT* result)
{
    const SCNotification* n = reinterpret_cast<const SCNotification*>(header);
    *result = 0;
    if (n->updated & SC_UPDATE_SELECTION) {
        CStringA word;
        int64_t s = m_styler.Request(SCI_GETSELECTIONSTART);
        int64_t e = m_styler.Request(SCI_GETSELECTIONEND);
        // Marks a selection only if it is exactly one word: in "foo bar", selecting "foo" marks
        // it, while "fo" or both words leave the word empty and so remove an earlier mark.
        if (e > s && m_styler.Request(SCI_WORDSTARTPOSITION, static_cast<uintptr_t>(s), 1) == s &&
            m_styler.Request(SCI_WORDENDPOSITION, static_cast<uintptr_t>(s), 1) == e)
            word = TextRange(s, e);
        if (word.CompareNoCase(m_styler.GetMarkedWord()) != 0) {
            m_styler.SetMarkedWord(word);
            // This sets m_styledTo back to 0, so the next update that finds the word unchanged
            // lays the hits from the start.
            RestyleAll(false);
            return;
        }
    }
    int64_t endStyled = m_styler.Request(SCI_GETENDSTYLED);
    int64_t e = endStyled < GetTextLength() ? endStyled - 1 : endStyled;
    int64_t from = m_styledTo;
    // A lexer can restyle text already passed and so wipe hit styles there. The overlay therefore
    // starts 4096 bytes earlier, but not below 0: 10000 becomes 5904 and 3000 becomes 0.
    if (m_styler.Request(SCI_GETLEXER) != 0)
        from = std::max<int64_t>(from - 4096, 0);
    StyleRange(from, e);
    m_styledTo = e;
    // Laying hits can move the editor's styling position, so it is put back to where styling had
    // really ended.
    m_styler.Request(SCI_STARTSTYLING, static_cast<uintptr_t>(endStyled));
    // With a rebuild pending, the message is left to OnPainted, which sends it with 1 instead of
    // 0.
    if (!m_visibleLinesPending && (n->updated & SC_UPDATE_V_SCROLL))
        if (CFileViewerDoc* doc = ViewerDoc())
            doc->SendToViews(WM_APP_VISIBLE_LINES_CHANGED, 0);
}

void CFileViewerView::OnPainted(NMHDR*, LRESULT* result)
{
    *result = 0;
    // A change of word wrap left the old top position here. Now that the text is laid out again,
    // the view scrolls by the difference in lines: from 95 to 120 is 25 down. -1 means nothing is
    // pending.
    if (m_pendingTop >= 0) {
        int64_t top = m_styler.Request(SCI_POSITIONFROMPOINT, 0, 0);
        int64_t lines = m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(m_pendingTop)) -
                        m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(top));
        m_styler.Request(SCI_LINESCROLL, 0, lines);
        m_pendingTop = -1;
    }
    // Posted, since restyling inside a paint notification would disturb it. The flag stops further
    // paints from queuing the same message until OnSettingsChanged has run.
    if (!m_themeName.empty() && ThemeName() != m_themeName && !m_themeChangePosted) {
        m_themeChangePosted = true;
        PostMessage(WM_APP_SETTINGS_CHANGED, 0, 0);
    }
    bool rebuild = m_visibleLinesPending;
    // Cleared before the views are told, so a rebuild requested while they handle the message is
    // kept for the next paint.
    m_visibleLinesPending = false;
    if (CFileViewerDoc* doc = ViewerDoc())
        doc->SendToViews(WM_APP_VISIBLE_LINES_CHANGED, rebuild ? 1 : 0);
}

void CFileViewerView::OnZoom(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_applyingSettings)
        return;
    m_lineHeight = static_cast<int>(m_styler.Request(SCI_TEXTHEIGHT, 0));
    UpdateMargin();
    if (CFileViewerDoc* doc = ViewerDoc())
        doc->SetContentsFontZoom(static_cast<int>(m_styler.Request(SCI_GETZOOM)));
}

LRESULT CFileViewerView::OnHitsChanged(WPARAM, LPARAM)
{
    // Only noted here; the repaint that follows makes OnPainted pass the rebuild on to the views.
    m_visibleLinesPending = true;
    if (m_editor)
        ::InvalidateRect(m_editor, nullptr, FALSE);
    return 1;
}

LRESULT CFileViewerView::OnSettingsChanged(WPARAM, LPARAM)
{
    RestyleAll(true);
    m_visibleLinesPending = true;
    if (m_editor)
        ::InvalidateRect(m_editor, nullptr, TRUE);
    // Cleared last, when ApplySettings has recorded the new theme name and a paint no longer sees
    // a difference.
    m_themeChangePosted = false;
    return 1;
}

LRESULT CFileViewerView::OnPostInit(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CFileViewerView::OnRefresh(WPARAM, LPARAM)
{
    ReloadText();
    return 1;
}

// Navigation, selection and state.

void CFileViewerView::GoToLine(int line)
{
    CRect client;
    GetClientRect(&client);
    VIEWER_STYLE::GoToLine(m_styler, line, client.Height());
}

int CFileViewerView::GetCaretLine()
{
    if (!m_direct)
        return 1;
    // The editor counts lines from 0 and callers get them from 1, which is also the answer without
    // an editor.
    return static_cast<int>(m_styler.Request(SCI_LINEFROMPOSITION, m_styler.Request(SCI_GETCURRENTPOS))) + 1;
}

void CFileViewerView::SetWordWrap(bool wrap)
{
    if ((m_styler.Request(SCI_GETWRAPMODE) != 0) != wrap)
        m_styler.Request(SCI_SETWRAPMODE, wrap ? SC_WRAP_WORD : SC_WRAP_NONE);
}

void CFileViewerView::ChangeWordWrap(bool wrap)
{
    // Must be read before the mode changes, as wrapping moves the text under the window's top.
    // OnPainted scrolls back to it.
    m_pendingTop = m_styler.Request(SCI_POSITIONFROMPOINT, 0, 0);
    SetWordWrap(wrap);
    if (m_editor)
        ::InvalidateRect(m_editor, nullptr, TRUE);
    m_visibleLinesPending = true;
}

void CFileViewerView::GoToNextHit(bool forward)
{
    boost::shared_ptr<ITextLineList> primary, secondary;
    // Hidden lists come back null, so the jump passes over hits the user has switched off.
    PrimaryAndSecondary(&primary, &secondary);
    CRect client;
    GetClientRect(&client);
    VIEWER_STYLE::GoToNextHit(m_styler, primary.get(), secondary.get(), forward, client.Height());
}

void CFileViewerView::SelectLineHits(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line)
{
    if (!line)
        return;
    boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
    line->GetHitSource(&source);
    CTextLineHits hits;
    if (source)
        source->GetHits(&hits);
    if (hits.empty())
        return;
    // Hands the line's first hit on as if a search had found it, so selecting and scrolling work
    // as in GoToNextHit.
    VIEWER_STYLE::CSearchForHit result;
    result.found = true;
    result.hit = hits.front();
    result.line = line;
    CRect client;
    GetClientRect(&client);
    VIEWER_STYLE::SelectSearchResult(m_styler, result, client.Height());
}

CString CFileViewerView::GetSelectedText(bool singleLine, bool selectionOnly)
{
    int64_t e = m_styler.Request(SCI_GETSELECTIONEND);
    int64_t s = m_styler.Request(SCI_GETSELECTIONSTART);
    int64_t c = m_styler.Request(SCI_GETCURRENTPOS);
    bool taken = false;
    if (e > s) {
        if (!singleLine || m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(s)) ==
                               m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(e)))
            taken = true;
        else if (c < s || c > e)
            s = e = 0;
        else {
            int64_t line = m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(c));
            int64_t from = m_styler.Request(SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line));
            int64_t to = m_styler.Request(SCI_GETLINEENDPOSITION, static_cast<uintptr_t>(line));
            if (to > from) {
                s = from;
                e = to;
                taken = true;
            }
        }
    }
    if (!taken && !selectionOnly) {
        // Between words both calls give the caret's position, and the empty range becomes an empty
        // string.
        s = m_styler.Request(SCI_WORDSTARTPOSITION, static_cast<uintptr_t>(c), 1);
        e = m_styler.Request(SCI_WORDENDPOSITION, static_cast<uintptr_t>(c), 1);
        taken = true;
    }
    CString out;
    if (!taken)
        return out;
    CStringA bytes = TextRange(s, e);
    if (bytes.IsEmpty())
        return out;
    // The first call only counts. As the byte length is passed explicitly, the count has no
    // terminating zero in it.
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.GetString(), bytes.GetLength(), nullptr, 0);
    if (n > 0) {
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.GetString(), bytes.GetLength(), &wide[0], n);
        out = wide.c_str();
    }
    return out;
}

void CFileViewerView::SaveViewState(boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* state)
{
    auto saved = boost::make_shared<CViewState>();
    saved->markedWord = m_styler.GetMarkedWord();
    GetVisibleRect(&saved->visible);
    saved->selectionStart = m_styler.Request(SCI_GETSELECTIONSTART);
    saved->selectionEnd = m_styler.Request(SCI_GETSELECTIONEND);
    saved->anchor = m_styler.Request(SCI_GETANCHOR);
    // The text position at the top survives a change of font or zoom, where a pixel offset would
    // not.
    saved->topPosition = m_styler.Request(SCI_CHARPOSITIONFROMPOINT, 0, 0);
    saved->firstVisibleLine = m_styler.Request(SCI_GETFIRSTVISIBLELINE);
    *state = saved;
}

bool CFileViewerView::RestoreViewState(const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& state)
{
    // A null state or one of another class ends in false, which tells the caller to choose a place
    // itself.
    auto saved = boost::dynamic_pointer_cast<CViewState>(state);
    if (!saved || saved->firstVisibleLine < 0)
        return false;
    m_styler.Request(SCI_SETSELECTIONSTART, static_cast<uintptr_t>(saved->selectionStart));
    m_styler.Request(SCI_SETSELECTIONEND, static_cast<uintptr_t>(saved->selectionEnd));
    m_styler.Request(SCI_SETANCHOR, static_cast<uintptr_t>(saved->anchor));
    // Setting the anchor leaves the caret at the end: a backwards selection gets its caret back at the start.
    const int64_t caret = saved->anchor == saved->selectionStart ? saved->selectionEnd : saved->selectionStart;
    m_styler.Request(SCI_SETCURRENTPOS, static_cast<uintptr_t>(caret));
    // Scrolls only if the top has moved, so a restyle that shifts nothing causes no jump.
    if (m_styler.Request(SCI_CHARPOSITIONFROMPOINT, 0, 0) != saved->topPosition) {
        m_styler.Request(
            SCI_SETFIRSTVISIBLELINE,
            static_cast<uintptr_t>(m_styler.Request(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(saved->topPosition))));
        m_styler.Request(SCI_SETXOFFSET, saved->visible.left);
    }
    if (saved->markedWord.CompareNoCase(m_styler.GetMarkedWord()) != 0) {
        // Set before restyling, so the state RestyleAll saves already holds this word and its own
        // restore need not restyle again.
        m_styler.SetMarkedWord(saved->markedWord);
        RestyleAll(false);
    }
    return true;
}
