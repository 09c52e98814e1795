#pragma once
// The text viewer's document: the item the host names, its text in UTF-8, the result's hits (primary) and
// the viewer search's hits (secondary), the viewer's colours and font, and a search manager. Lives on the
// UI thread.
#include <afxwin.h>
#include <afxdocview.h>
#include <memory>
#include "NumberFormatStruct.h"
#include "VNCriticalSection.h"
#include "FileViewerDocIfc.h"
#include "ViewerPanes.h"

class CFileViewerSearchMgr;

class CFileViewerDoc : public CDocument, public INTERNAL_IFC::IFileViewerDoc {
    DECLARE_DYNCREATE(CFileViewerDoc)

private:
    // Taken while the secondary hits are replaced and reported.
    CVNCriticalSection m_lock;

public:
    CFileViewerDoc();
    ~CFileViewerDoc() override;
    // Documents in being, for leak checks.
    static long LiveCount();

    // Set by the creator after construction; not owned.
    IFileViewerApp* m_app = nullptr;
    IFileListDocument* m_listDocument = nullptr;
    IFileListContainer* m_listContainer = nullptr;

    // S_FALSE when the item is the one shown and force is false.
    HRESULT OpenCurrentItem(bool force);
    void LoadColors();
    // The viewer font; its lfHeight is in points.
    LOGFONTW* GetContentsFont();
    void SetContentsFont(const LOGFONTW& font);
    void SetContentsFontZoom(int zoom);
    // Sends with lParam 0 to every view in view order; the last result.
    LRESULT SendToViews(UINT message, WPARAM wParam);
    int SaveViewState();
    bool RestoreViewState();
    void ReportHitStatus(bool searchChanged);
    void GetSearchHits(boost::shared_ptr<ITextLineList>* hits);

    const CStringA& GetText() const { return m_text; }
    const CString& GetName() const { return m_name; }
    boost::shared_ptr<IFileViewerItem> GetShownItem() const { return m_item; }
    COLORREF GetSelectedTextColor() const { return m_selectedTextColor; }
    COLORREF GetHighlightColor() const { return m_highlightColor; }
    COLORREF GetLightSecondaryColor() const { return m_lightSecondaryColor; }
    COLORREF GetLightOriginalColor() const { return m_lightOriginalColor; }
    bool IsHighlightUnderline() const { return m_highlightUnderline; }
    bool IsHighlightBold() const { return m_highlightBold; }
    bool IsHighlightBack() const { return m_highlightBack; }

    // Each channel moved four fifths of the way to white.
    static COLORREF Lighten(COLORREF color);

    // IFileViewerDoc
    COLORREF GetBackColor() override;
    COLORREF GetTextColor() override;
    COLORREF GetOriginalLineColor() override { return m_originalLineColor; }
    COLORREF GetSecondaryLineColor() override { return m_secondaryLineColor; }
    int GetLineCount() override;
    int GetFirstVisibleLine() override;
    int GetDisplayLineCount() override;
    int64_t GetDocumentHeight() override;
    void ScrollToEnd() override;
    void GetLineRect(int line, RECT* rect) override;
    void GetVisibleRect(RECT* rect) override;
    void ScrollToY(int64_t y) override;
    void GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* lines) override;
    void GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* lines) override;
    bool ArePrimaryHitsShown() override { return m_primaryShown; }
    bool AreSecondaryHitsShown() override { return m_secondaryShown; }
    int Zoom(int step) override;
    HRESULT LoadFileForSearch(boost::shared_ptr<IFileViewerItem>* item) override;
    void GetCurrentItem(boost::shared_ptr<IFileViewerItem>* item) override;
    void GetCurrentResultItem(ItemPtr* item) override;
    void GetPreviousResultItem(ItemPtr* item) override;
    void GetNextResultItem(ItemPtr* item) override;
    HRESULT OpenResultItem(const ItemPtr& item) override;
    IFileListDocument* GetFileListDocument() override { return m_listDocument; }
    IFileListContainer* GetFileListContainer() override { return m_listContainer; }
    INTERNAL_IFC::IFileViewerSearchMgr* GetSearchMgr() override;
    void ApplySearchResult(int searchId) override;
    void SetSecondaryLineColor(COLORREF color) override;
    void SetOriginalLineColor(COLORREF color) override;
    void ShowPrimaryHits(bool show) override;
    void ShowSecondaryHits(bool show) override;
    void GoToHit(bool activate) override;
    int GetPrimaryHitCount() override;
    int GetSecondaryHitCount() override;
    void ReloadItem(bool force) override;
    BOOL ExecuteCommand(UINT id) override;
    bool CanChangeFile() override;
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>* termMgr) override;
    void GetSearchHistory(boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>* history) override;
    void NotifyApp(int code) override;
    void GetConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>* config) override;

protected:
    afx_msg void OnNextHit();
    afx_msg void OnPreviousHit();
    afx_msg void OnNextResultFile();
    afx_msg void OnUpdateNextResultFile(CCmdUI* cmdUI);
    afx_msg void OnPreviousResultFile();
    afx_msg void OnUpdatePreviousResultFile(CCmdUI* cmdUI);
    afx_msg void OnTogglePrimaryHits();
    afx_msg void OnUpdateTogglePrimaryHits(CCmdUI* cmdUI);
    afx_msg void OnToggleSecondaryHits();
    afx_msg void OnUpdateToggleSecondaryHits(CCmdUI* cmdUI);
    afx_msg void OnToggleWordWrap();
    afx_msg void OnUpdateToggleWordWrap(CCmdUI* cmdUI);
    afx_msg void OnFont();
    afx_msg void OnSelectAll();
    afx_msg void OnCopy();
    afx_msg void OnOpenAtLineKind1();
    afx_msg void OnOpenAtLineKind2();
    afx_msg void OnOpenItemAtLine();
    afx_msg void OnFindSelection();
    afx_msg void OnToggleFindFocus();
    afx_msg BOOL OnSearchSelectedText(UINT id);
    afx_msg BOOL OnZoom(UINT id);
    afx_msg BOOL OnFileCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // The first view that is a text view, with that face; null when there is none.
    CView* FindTextView(IViewerTextView** face);
    IViewerTextView* TextEditor();
    CView* FindFindBar(IViewerFindBar** face);
    void ActivateView(CView* view);
    void OnOpenAtLine(int kind);
    bool IsWrapped();
    void SettingsChanged();
    void ClearHits();
    // The item's text for the editor: as the item prepared it, or converted here.
    static CStringA DisplayText(const boost::shared_ptr<IFileViewerItem>& item);
    void BuildHitLines(const boost::shared_ptr<ITextLineList>& hits, boost::shared_ptr<std::vector<int>>& cache,
                       boost::shared_ptr<std::vector<int>>* lines);
    void GetNeighbourResultItem(bool next, ItemPtr* item);
    int64_t DocumentY(int64_t position);

    CStringA m_text;
    CString m_name;
    boost::shared_ptr<IFileViewerItem> m_item;
    boost::shared_ptr<ITextLineList> m_secondaryHits;
    boost::shared_ptr<ITextLineList> m_primaryHits;
    boost::shared_ptr<std::vector<int>> m_secondaryHitLines;
    boost::shared_ptr<std::vector<int>> m_primaryHitLines;
    std::unique_ptr<LOGFONTW> m_font;
    CNumberFormatStruct m_numberFormat;
    boost::shared_ptr<CFileViewerSearchMgr> m_searchMgr;
    COLORREF m_originalLineColor = 0;
    COLORREF m_secondaryLineColor = 0;
    COLORREF m_selectedTextColor = 0;
    COLORREF m_highlightColor = 0;
    COLORREF m_lightSecondaryColor = 0;
    COLORREF m_lightOriginalColor = 0;
    bool m_highlightUnderline = false;
    bool m_highlightBold = false;
    bool m_highlightBack = true;
    bool m_primaryShown = true;
    bool m_secondaryShown = true;
};
