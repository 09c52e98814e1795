#pragma once
// The find bar above the viewer's text: the search combo with its history, the expression type, the hit and
// file navigation buttons, the hit-set check boxes and colours, the keyword colour button and the combo of
// result files. It works only through the line-based viewer document and its search manager, so the PDF
// preview uses the same form (CFileViewerFindPDF).
#include <memory>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "AutoSelectionCombo.h"
#include "BaseFormView.h"
#include "ConfigColorButton.h"
#include "ExpressionComboBox.h"
#include "FileViewerDocIfc.h"
#include "FileViewerFindButton.h"
#include "GeometryWnd.h"
#include "KeywordColorButton.h"
#include "RegLoadedCombo.h"
#include "SearchTermMgrProvider.h"
#include "Separator.h"
#include "ViewerPanes.h"

class CFileViewerFind : public CBaseFormView, public ISearchTermMgrProvider, public IViewerFindBar {
    DECLARE_DYNCREATE(CFileViewerFind)

public:
    enum { IDD = 3523 };

    explicit CFileViewerFind(UINT templateId = IDD);
    ~CFileViewerFind() override;

    // Brings the combos in line with the viewer search the host keeps; true when either changed.
    bool SyncWithSearchTerm();
    // True for the text viewer's bar: it has the file combo and the file buttons.
    virtual bool HasFileNavigation() { return true; }

    // ISearchTermMgrProvider, for the keyword colour button.
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    void EditKeywordColors() override;

    // IViewerFindBar
    void SetSearchText(const CString& text) override;
    void RunSearch() override { Find(); }

    // The longest part of the result list the file combo lists at once.
    static const int MAX_FILE_ENTRIES = 10000;
    // The first row of the window of at most maxCount rows out of count that holds row current.
    static int FileWindowStart(int count, int current, int maxCount = MAX_FILE_ENTRIES);

    CRegLoadedCombo& SearchCombo() { return m_searchCombo; }
    CAutoSelectionCombo& FileCombo() { return m_fileCombo; }
    CExpressionComboBox& TypeCombo() { return m_typeCombo; }
    const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& FileItems() const { return m_fileItems; }
    CKeywordColorButton* KeywordButton() const { return m_keywordButton.get(); }

    GEOMETRY_LAYOUT_HOOKS()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC*) override {}

    afx_msg void OnFind();
    afx_msg void OnSearchReturn();
    afx_msg void OnSearchEditChange();
    afx_msg void OnSearchOrTypeSelChange();
    afx_msg void OnFileDropDown();
    afx_msg void OnFileSelChange();
    afx_msg void OnFileReturn();
    afx_msg void OnNextHit();
    afx_msg void OnPreviousHit();
    afx_msg void OnPreviousFile();
    afx_msg void OnNextFile();
    afx_msg void OnShowPrimary();
    afx_msg void OnShowSecondary();
    afx_msg void OnOriginalColor();
    afx_msg void OnSecondaryColor();
    afx_msg LRESULT OnSearchDone(WPARAM, LPARAM);
    afx_msg LRESULT OnHitsChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnDeferredUpdate(WPARAM, LPARAM);
    afx_msg LRESULT OnKeywordColorsChanged(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnFitRows(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

public:
    // Posted to the bar when its rows change: its pane is fitted to them.
    static UINT FitRowsMessage();

protected:
public:
    // The rows the controls take at the bar's width (1 when the template's row fits).
    int LayoutRows() const { return m_rows; }

protected:
    // The controls' places in the template, taken once before any layout.
    void RecordNaturalLayout();
    // Lays the controls out at this width: in one row as the template has them, the search and file combos
    // sharing what the width gains or loses; where a row cannot hold them, groups move to further rows and the
    // bar's pane grows to hold them.
    void FlowLayout(int cx);
    // The number of hit lines shown, after "Hits:"; lays the bar out again when the number needs more room.
    void UpdateHitCount();

    // The view's document as a line-based viewer document; taken on first use and kept.
    INTERNAL_IFC::IFileViewerDoc* Doc();
    void Find();
    void SearchAsYouType();
    void SearchDone(int searchId);
    void UpdateButtons();
    void UpdateCheckBoxes();
    void UpdateColorButtons();
    void RefreshFileCombo(bool withList);
    // Lists the results in the combo that RefreshFileCombo has just emptied.
    void FillFileCombo();
    void OpenSelectedFile();
    void CreateKeywordButton();
    int SelectedType();
    CString SearchText();

    INTERNAL_IFC::IFileViewerDoc* m_document;
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> m_fileItems;
    CRegLoadedCombo m_searchCombo;
    CAutoSelectionCombo m_fileCombo;
    CExpressionComboBox m_typeCombo;
    CSeparator m_fileSeparator;
    CSeparator m_hitsSeparator;
    CConfigColorButton m_originalColor;
    CConfigColorButton m_secondaryColor;
    std::unique_ptr<CKeywordColorButton> m_keywordButton;
    CBCGPButton m_showPrimary;
    CBCGPButton m_showSecondary;
    CFileViewerFindButton m_nextHit;
    CFileViewerFindButton m_previousHit;
    CFileViewerFindButton m_previousFile;
    CFileViewerFindButton m_nextFile;
    struct CNaturalPlace {
        UINT id;
        CRect rect;
    };
    std::vector<CNaturalPlace> m_natural;
    int m_naturalWidth = 0;
    int m_rowHeight = 0;
    int m_rows = 1;
    int m_barHeight = 0;
    int m_layoutWidth = 0;
    bool m_inLayout = false;
    int m_pendingWidth = 0;
    int m_relayouts = 0;
};
