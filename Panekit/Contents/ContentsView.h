#pragma once
// The contents view: each result item's header and its hit lines with the lines around them, as one long
// scrollable page composed from Paintbox glyph trees, printed with a page footer, driven by mouse and keys and
// read by accessibility clients. Everything runs on the UI thread.
#include <BCGCBProInc.h>
#include <map>
#include <boost/shared_ptr.hpp>
#include "ContentView.h"
#include "ContentsViewIfc.h"
#include "ContentsViewSite.h"
#include "FileGraphic.h"
#include "PrintPages.h"
#include "ResultList.h"
#include "SearchTermMgrProvider.h"

class CKeywordColorButton;

class CContentsView : public CBCGPScrollView,
                      public IContentsView,
                      public ISearchTermMgrProvider,
                      public IContentsViewSite {
    DECLARE_DYNCREATE(CContentsView)
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
    typedef boost::shared_ptr<INTERNAL_IFC::ITextLine> LinePtr;
    typedef std::map<ItemPtr, boost::shared_ptr<CFileGraphic>> FileGraphicMap;

    // The keyword colour button's control id.
    static const UINT kKeywordButtonId = 3543;
    static const UINT kZoomInCommand = 32952;
    static const UINT kZoomOutCommand = 32953;
    // The notification code passed to the document when the user asks for the keyword colour settings.
    static const int kEditKeywordColorsNotice = 30;

    CContentsView();
    ~CContentsView() override;

    // Set by PANEKIT::CreateContentViewer before the window is made.
    void SetContentDocument(IContentViewDocument* document);
    bool IsActiveDefault() const { return m_active; }
    bool GetExpandedDefault() const { return m_expandedDefault; }

    // IContentsView
    void GetSelectedLine(LinePtr* line) override;
    void GetSelectedItem(ItemPtr* item) override;
    // ISearchTermMgrProvider
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    void EditKeywordColors() override;
    // IContentsViewSite
    CWnd* GetViewWindow() override { return this; }
    void ClearAllSelections() override;
    void SetSelection(const ItemPtr& item, const LinePtr& line) override;
    void NotifyFocusChanged() override;

    void ResetLayout();
    void InvalidateFileGraphics(FileGraphicMap& map);
    void SetExpanded(bool expanded);
    void GetItemComposition(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition, const ItemPtr& item,
                            FileGraphicMap& map, const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                            const boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>& composer, bool withLines);
    // One screen pass on dc: compose, lay out, draw the visible band and set the scroll sizes.
    void ComposeAndDraw(CDC* dc);

    // For tests and the host: what the last passes made.
    FileGraphicMap& ScreenFileGraphics() { return m_screenGraphics; }
    FileGraphicMap& PrintFileGraphics() { return m_printGraphics; }
    const boost::shared_ptr<INTERNAL_IFC::IComposition>& GetScreenComposition() const { return m_screenComposition; }
    const boost::shared_ptr<INTERNAL_IFC::IComposition>& GetPageComposition() const { return m_pageComposition; }
    const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& GetScreenLayoutMgr() const { return m_screenLayout; }
    int GetPageCount() const { return m_pageCount; }
    const CPrintPages& GetPrintGlyphs() const { return m_printGlyphs; }
    const RECT& GetPrintRect() const { return m_printRect; }
    SIZE GetTotalScrollSize() const { return m_sizes[0]; }
    // Where the item starts on the page as the last screen pass knew it (composed or estimated); -1 for an
    // item it did not show.
    int GetItemTop(const ItemPtr& item) const;
    // The keyword colour button; null before it is made.
    CKeywordColorButton* GetKeywordButton() const { return m_keywordButton.get(); }

    // MFC overrides
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
    BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL doScroll = TRUE) override;
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    // Accessibility
    HRESULT get_accChildCount(long* count) override;
    HRESULT get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT get_accName(VARIANT child, BSTR* name) override;
    HRESULT get_accValue(VARIANT child, BSTR* value) override;
    HRESULT get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT get_accState(VARIANT child, VARIANT* state) override;
    HRESULT get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
    HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT get_accFocus(VARIANT* child) override;
    HRESULT get_accSelection(VARIANT* children) override;
    HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT accSelect(long flags, VARIANT child) override;
    HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT accHitTest(long x, long y, VARIANT* child) override;
    HRESULT accDoDefaultAction(VARIANT child) override;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnEditCopy();
    afx_msg void OnZoom(UINT command);
    afx_msg LRESULT OnInvalidateOnly(WPARAM, LPARAM);
    afx_msg LRESULT OnResultsReset(WPARAM, LPARAM);
    afx_msg LRESULT OnCurrentItemsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnResetLayoutMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnOptionsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnExpandAll(WPARAM, LPARAM);
    afx_msg LRESULT OnCollapseAll(WPARAM, LPARAM);
    afx_msg LRESULT OnPrintMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnPrintPreviewMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnOpenLine(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    IContentViewDocument* Document();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> Config();
    void DrawScreen(CDC* dc);
    void DrawPrintPage(CDC* dc);
    void CountPages(CDC* dc, CPrintInfo* info);
    void BuildPrintGlyphs(CDC* dc);
    // The items to show (empty without a document or a list), the contents flag and the last line number.
    void GetShownItems(IContentViewDocument* document, std::vector<ItemPtr>& items, bool* contents, int* lastLine);
    // Takes the document's items again when its list changed since the last screen pass.
    void UpdateShownItems(IContentViewDocument* document);
    // Forgets every item's height (the next screen pass estimates them again).
    void DropHeights();
    // Each item's height: its standing tree's, or estimated when it has none.
    void MeasureShownItems();
    void RebuildTops();
    // The index of the item whose span holds y (the last one past the end).
    size_t ShownItemAt(int y) const;
    // Composes shown item index on the screen layout; true when its height differs from the one known.
    bool ComposeShownItem(size_t index, boost::shared_ptr<INTERNAL_IFC::IComposition>* tree);
    // The item's screen graphic, composed and placed at its place on the page when no pass has made it yet
    // (navigation reaches items outside the drawn band); null when it cannot be made.
    boost::shared_ptr<CFileGraphic> ScreenGraphicFor(const ItemPtr& item);
    bool SetScrollSizesIfChanged(SIZE total, SIZE page, SIZE line);
    void ApplyPendingScroll();
    void PlaceKeywordButton();
    void SyncWithDocument();
    void ClearSelection();
    // code WM_APP_GLYPH_CLICK or WM_APP_ACTIVATE_ITEM; point in client coordinates.
    void NotifyGlyphTree(UINT code, CPoint point);
    void AnnounceWindowFocus();
    void AnnounceFocus(const ItemPtr& item, const LinePtr& line);
    CFileGraphic::LineGraphicPtr SelectNextLine();
    CFileGraphic::LineGraphicPtr SelectPreviousLine();
    CFileGraphic::LineGraphicPtr SelectAdjacent(bool forward);
    void PageMove(bool down);
    void EnsureVisible(CPoint point);
    boost::shared_ptr<CFileGraphic> FindScreenGraphic(const ItemPtr& item);
    // Accessibility helpers.
    ItemPtr AccessibleItem(IContentViewDocument* document);
    LinePtr GetAccessibleLine(int index, ItemPtr* item);
    // The drawn span of child line index (0-based) in logical coordinates; false when it was never drawn.
    bool GetDrawnLine(int index, const LinePtr& line, POINT* start, POINT* end, int* width);
    void SelectAccessibleChild(const ItemPtr& item, const LinePtr& line);
    CPoint ScrollOffset() const { return GetScrollPosition(); }

    CBitmap m_offscreen;
    CSize m_offscreenSize = CSize(0, 0);
    boost::shared_ptr<CKeywordColorButton> m_keywordButton;
    SIZE m_buttonSize = {0, 0};
    // The shown items of the last screen pass: the list they came from, each item's height (its composed
    // tree's, or estimated while it has none) and where each starts (tops.back() is the page height).
    struct ShownItems {
        INTERNAL_RESULT_LIST::IResultList* list = nullptr;
        unsigned changeCount = 0;
        bool taken = false;
        std::vector<ItemPtr> items;
        bool contents = false;
        int lastLine = 0;
        bool measured = false;
        std::vector<int> heights;
        std::vector<int> tops;
        // The widest composed item.
        int width = 0;
    } m_shown;
    // What the last screen pass laid out with, so that navigation can compose an item outside it.
    struct ScreenLayoutParms {
        bool valid = false;
        RECT client = {0, 0, 0, 0};
        bool wordWrap = false;
        bool separators = false;
        int lastLine = 0;
        int truncate = 0;
        CContentsViewOptions options;
    } m_layoutParms;
    boost::shared_ptr<ISearchTermMgr> m_terms;
    boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer> m_screenComposer;
    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> m_screenLayout;
    boost::shared_ptr<INTERNAL_IFC::IRenderer> m_screenRenderer;
    boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer> m_printComposer;
    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> m_printLayout;
    boost::shared_ptr<INTERNAL_IFC::IRenderer> m_printRenderer;
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_screenComposition;
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_pageComposition;
    FileGraphicMap m_screenGraphics;
    FileGraphicMap m_printGraphics;
    RECT m_lastClient = {0, 0, 0, 0};
    RECT m_printRect = {0, 0, 0, 0};
    int m_currentPage = 0;
    int m_pageCount = 0;
    int m_lastChangeCount = -1;
    // The text and background colours of the last screen pass's options.
    COLORREF m_lastTextColor = CLR_INVALID;
    COLORREF m_lastBackColor = CLR_INVALID;
    CPrintPages m_printGlyphs;
    bool m_printGlyphsBuilt = false;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> m_previousList;
    ItemPtr m_selectedItem;
    LinePtr m_selectedLine;
    CString m_messageTitle;
    CString m_messageDetails;
    int m_drawing = 0;
    // Total, page and line sizes last given to SetScrollSizes.
    SIZE m_sizes[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    POINT m_pendingScroll = {0, 0};
    bool m_scrollPending = false;
    bool m_expandedDefault = false;
    bool m_active = false;
    IContentViewDocument* m_document = nullptr;
};
