#pragma once
// The viewer's text view: the whole text of the shown item in a read-only Scintilla editor (loaded at run time
// from the install folder and driven through its direct function), styled by the view itself from the
// document's hits, with the style file's lexer underneath for code.
#include <afxwin.h>
#include <afxdocview.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <Scintilla.h>
#include "ContextMenuMgr.h"
#include "FileViewerViewStyling.h"
#include "UnknownIfc.h"
#include "ViewerMessages.h"
#include "ViewerPanes.h"

#ifndef WM_APP_POST_INIT
#define WM_APP_POST_INIT (WM_APP + 128)
#endif
#define WM_APP_HITS_CHANGED (WM_APP + 135)
#define WM_APP_REFRESH (WM_APP + 139)
// Sent to every view when the text view's visible range moved; wParam 1 when text, hits or settings changed.
#define WM_APP_VISIBLE_LINES_CHANGED (WM_APP + 163)
// Posted to the text view by the worker that filled an editor document with a large text; lParam the job.
#define WM_APP_VIEWER_TEXT_LOADED (WM_APP + 221)

class CFileViewerDoc;
class IFileViewerItem;

class CFileViewerView : public CView, public IViewerTextView {
    DECLARE_DYNCREATE(CFileViewerView)

public:
    static const int EDITOR_ID = 900;

    class CViewState : public INTERNAL_IFC::IUnknownIfc {
    public:
        CStringA markedWord;
        RECT visible = {};
        int64_t selectionStart = 0;
        int64_t selectionEnd = 0;
        int64_t anchor = 0;
        int64_t topPosition = 0;
        int64_t firstVisibleLine = -1;
    };

    CFileViewerView();
    ~CFileViewerView() override;

    // Texts longer than this many bytes go into the editor from a worker thread (tests make it smaller).
    static size_t& BackgroundLoadSize();
    // A large text is going into the editor.
    bool IsLoadingText() const { return m_textLoad != nullptr; }

    // The editor module's file name under the install folder; tests name a missing one.
    static std::wstring& EditorModuleName();
    typedef std::function<HRESULT(boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>*)> MenuMgrFactory;
    // Where the shell submenu's manager comes from (Seekwell's); tests put a recording one in.
    static MenuMgrFactory& ContextMenuMgrFactory();

    // IViewerTextView
    void GoToLine(int line) override;
    void GoToNextHit(bool forward) override;
    void SetWordWrap(bool wrap) override;
    CString GetSelectedText(bool singleLine, bool selectionOnly) override;
    CString GetCurrentWord() override { return m_menuText; }
    int GetCaretLine() override;
    void SaveViewState(boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* state) override;
    bool RestoreViewState(const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& state) override;
    void SelectLineHits(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line) override;
    int GetLineHeight() override { return m_lineHeight; }
    bool HasEditor() override { return m_direct != nullptr; }
    LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;

    void ChangeWordWrap(bool wrap);
    void ApplySettings();
    void RestyleAll(bool withSettings);
    void ReloadText();
    HRESULT LoadStyleFile(const CString& extension);
    int64_t GetTextLength();
    void GetVisibleRect(RECT* rect);
    HWND GetEditorWindow() const { return m_editor; }
    const CStringA& GetMarkedWord() const { return m_styler.GetMarkedWord(); }
    VIEWER_STYLE::CHitStyler& Styler() { return m_styler; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC*) override {}

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnStyleNeeded(NMHDR* header, LRESULT* result);
    afx_msg void OnUpdateUI(NMHDR* header, LRESULT* result);
    afx_msg void OnPainted(NMHDR* header, LRESULT* result);
    afx_msg void OnZoom(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnHitsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnSettingsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnPostInit(WPARAM, LPARAM);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnTextLoaded(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CFileViewerDoc* ViewerDoc();
    void CreateEditor();
    struct CTextLoad;
    // Starts filling an editor document with text on a worker; the editor shows a sign meanwhile.
    void StartTextLoad(const CStringA& text);
    // Stops the load under way (its document is dropped when its worker ends); with wait, waits for every worker.
    void StopTextLoad(bool wait);
    void UpdateMargin();
    void StyleRange(int64_t start, int64_t end);
    void PrimaryAndSecondary(boost::shared_ptr<ITextLineList>* primary, boost::shared_ptr<ITextLineList>* secondary);
    CStringA TextRange(int64_t start, int64_t end);
    std::string ThemeName();
    // The context menu's steps.
    boost::shared_ptr<IFileViewerItem> ShownItem();
    void PrepareContextMenu(CMenu* popup, bool wrapped);
    void RunMenuCommand(UINT command);
    void FillShellMenu(CMenu* popup);

    HMODULE m_module = nullptr;
    HWND m_editor = nullptr;
    SciFnDirect m_direct = nullptr;
    sptr_t m_pointer = 0;
    int64_t m_styledTo = 0;
    int m_lineHeight = 0;
    int64_t m_pendingTop = -1;
    bool m_visibleLinesPending = false;
    bool m_applyingSettings = false;
    bool m_themeChangePosted = false;
    // The editor took a new text and nothing has styled it yet.
    bool m_freshText = false;
    std::string m_themeName;
    // Highest command id of the context menu plus one; shell commands are numbered after it.
    UINT m_lastMenuId = 0;
    // From the first opening of the shell submenu until its command ran.
    boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr> m_contextMenuMgr;
    boost::shared_ptr<INTERNAL_IFC::IMenuDocument> m_menuDocument;
    // The shell submenu of the last context menu; kept until the next one.
    boost::shared_ptr<CMenu> m_shellMenu;
    // The selected text when the context menu opened.
    CString m_menuText;
    boost::shared_ptr<ITextLineList> m_primaryHits;
    VIEWER_STYLE::CHitStyler m_styler;
    std::unique_ptr<CTextLoad> m_textLoad;
    std::vector<std::unique_ptr<CTextLoad>> m_stoppedLoads;
};
