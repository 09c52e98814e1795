#pragma once
// Documents, views, frames, document templates and printing. Included at the end of afxwin.h,
// after CCmdTarget, CWnd, CDialog and the controls are declared.
#include <afxres.h>
#include <vector>

// Frame styles (class-specific low bits of the window style).
#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000L
#endif
#ifndef FWS_PREFIXTITLE
#define FWS_PREFIXTITLE 0x00004000L
#endif
#ifndef FWS_SNAPTOBARS
#define FWS_SNAPTOBARS 0x00002000L
#endif

// The style of a view made by a frame: a child with a border that becomes a client edge.
#ifndef AFX_WS_DEFAULT_VIEW
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
#endif

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;
class CPreviewView;
struct CPrintPreviewState;
class CSplitterWnd;

// ---- CCreateContext ------------------------------------------------------------------------------------------
// What a frame or splitter needs to make a view: its class, its document and where it goes.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass;
    CDocument* m_pCurrentDoc;
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;

    CCreateContext()
        : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL), m_pLastView(NULL),
          m_pCurrentFrame(NULL) {}
};

// ---- printing ------------------------------------------------------------------------------------------------
// The print dialog: the system's PrintDlg over m_pd; m_pd.hDC is the printer DC once one is chosen.
class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    virtual ~CPrintDialog();

    virtual INT_PTR DoModal() override;
    // Fills m_pd from the default printer without showing anything; FALSE when there is none.
    BOOL GetDefaults();
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    int GetCopies() const;
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;

    PRINTDLGW m_pd;
};

// State of one print job, handed to each printing hook of a view.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();

    CPrintDialog* m_pPD;        // owned; its m_pd.hDC is deleted with the job
    BOOL m_bDocObject;
    BOOL m_bDirect;             // print without asking
    BOOL m_bPreview;
    BOOL m_bContinuePrinting;   // a view clears it in OnPrepareDC to end the job
    UINT m_nCurPage;
    UINT m_nNumPreviewPages;
    CString m_strPageDesc;
    LPVOID m_lpUserData;
    CRect m_rectDraw;           // the page's printable area in logical units, set before each OnPrint
    int m_nJobNumber;
    DWORD m_dwFlags;
    UINT m_nOffsetPage;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
    UINT GetOffsetPage() const { return m_nOffsetPage; }

private:
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;
};

// ---- CDocument -----------------------------------------------------------------------------------------------
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views, in the order they were added.
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    // Removing the last view of an auto-delete document closes (deletes) the document.
    void RemoveView(CView* pView);
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);

    virtual void OnChangedViewList();
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys every frame that shows the document, then deletes it when auto-delete is on.
    virtual void OnCloseDocument();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // A modified document asks "Save changes to <name>?": Yes saves (FALSE when that fails or is cancelled),
    // No drops the changes, Cancel answers FALSE.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves to its path, or asks for one (Save As) when it has none; FALSE when not saved.
    virtual BOOL DoFileSave();
    // Saves to lpszPathName, or to a name the user picks when it is NULL; bReplace makes that the path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual void UpdateFrameCounts();

    // Its own command map first, then its template's.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete;   // deleted when its last view goes
    BOOL m_bEmbedded;

protected:
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    std::vector<CView*> m_viewList;
    BOOL m_bModified;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    friend class CDocTemplate;
    friend class CSingleDocTemplate;
    DECLARE_MESSAGE_MAP()
};

// ---- CView ---------------------------------------------------------------------------------------------------
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
protected:
    CView();
public:
    virtual ~CView();

    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL IsSelected(const CObject* pDocItem) const;

    // The nearest splitter among the parents (one showing its panes, unless bAnyState).
    static CSplitterWnd* PASCAL GetParentSplitter(const CWnd* pWnd, BOOL bAnyState);

    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    // Printing hooks, called in this order by OnFilePrint.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    // Asks for a printer (the print dialog, or the default printer when printing directly);
    // FALSE when the user cancels or the machine has no printer.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Shows pPrintView's pages in a preview view of pPreviewViewClass in place of the frame's pane, with the
    // preview toolbar; takes pState. FALSE (nothing shown) when the view's preparation fails.
    BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                        CPrintPreviewState* pState);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Its own command map first, then its document's.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // In a splitter, the splitter's shared scroll bar of this pane's row or column.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const override;
    virtual void PostNcDestroy() override;

    // For a view's map (ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)): OnPreparePrinting, then the job.
    afx_msg void OnFilePrint();
    // For a view's map (ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)).
    afx_msg void OnFilePrintPreview();

protected:
    // Runs one print job into the DC that pInfo holds (OnBeginPrinting, each page, OnEndPrinting).
    void PrintPages(CPrintInfo* pInfo);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument;

    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};

// ---- CScrollView ---------------------------------------------------------------------------------------------
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
protected:
    CScrollView();
public:
    virtual ~CScrollView();

    // Stands for the default page (a tenth of the total) and line (a tenth of the page) sizes.
    static const SIZE sizeDefault;

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // Scroll position in logical units (device units in MM_TEXT).
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    // pt in logical units; clamped to the scrollable range.
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    void CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const;

    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    // Sets a bar's position (the view's own bar or a splitter's shared one); every scroll of the view sets
    // its new positions through it. Returns the previous position.
    virtual int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);

protected:
    // Shows, hides and sets the scroll bars for the client size; keeps the position in range.
    void UpdateBars();
    // The client size without scroll bars, and the bar sizes.
    BOOL GetTrueClientSize(CSize& size, CSize& sizeSb);
    int BarPos(int nBar) const;
    void SetBarPos(int nBar, int nPos);
    BOOL DoMouseWheel(UINT fFlags, short zDelta, CPoint point);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);

    int m_nMapMode;
    CSize m_totalLog;   // total size in logical units
    CSize m_totalDev;   // the same in device units
    CSize m_pageDev;    // per page scroll size in device units
    CSize m_lineDev;    // per line scroll size in device units
    BOOL m_bCenter;
    BOOL m_bInsideUpdate;

    DECLARE_MESSAGE_MAP()
};

// ---- CFormView -----------------------------------------------------------------------------------------------
// A view whose window is a modeless child dialog made from a dialog template.
class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
protected:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCTSTR lpszTemplateName);
public:
    virtual ~CFormView();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual void OnInitialUpdate() override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName;

protected:
    virtual void OnDraw(CDC* pDC) override;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    CCreateContext* m_pCreateContext;
    HWND m_hWndFocus;   // the control that had the focus when the view was last deactivated

    DECLARE_MESSAGE_MAP()
};

// ---- CFrameWnd -----------------------------------------------------------------------------------------------
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    virtual ~CFrameWnd();

    // CW_USEDEFAULT placement and size.
    static const CRect rectDefault;

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Title from string nIDResource (up to the first '\n'); menu, accelerators and icon of that id for a
    // top-level frame (it fails without the menu); none for a child frame.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    // Makes a view from pContext->m_pNewViewClass as a child with id nID.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual CView* GetActiveView() const { return m_pViewActive; }
    // With bNotify the old and the new view hear OnActivateView.
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Sends WM_INITIALUPDATE to every descendant (when bMakeVisible), activates the first view, shows.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    // Lays out control bars (WM_SIZEPARENT) and gives the rest to the pane window.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    LPCTSTR GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    BOOL IsInRecalcLayout() const { return m_bInRecalcLayout; }

    virtual BOOL IsFrameWnd() const override { return TRUE; }
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The active view (and through it its document) first, then the frame, then the application.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual void PostNcDestroy() override;

    BOOL m_bAutoMenuEnable;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    BOOL OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

    CView* m_pViewActive;
    CString m_strTitle;
    UINT m_nIDHelp;
    HMENU m_hMenuDefault;
    HACCEL m_hAccelTable;
    BOOL m_bInRecalcLayout;

    friend class CView;
    DECLARE_MESSAGE_MAP()
};

// ---- document templates --------------------------------------------------------------------------------------
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
public:
    virtual ~CDocTemplate();

    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId,
                          regFileTypeName };
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    virtual void LoadTemplate();

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A document of the template's class, added to the template; NULL when it cannot be made.
    virtual CDocument* CreateNewDocument();
    // A frame of the template's class loaded from the resource id, with a view of the view class.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) = 0;
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual BOOL SaveAllModified();

    UINT GetResourceId() const { return m_nIDResource; }

    BOOL m_bAutoDelete;

protected:
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    // Closes the document it still holds.
    virtual ~CSingleDocTemplate();

    virtual POSITION GetFirstDocPosition() const override;
    virtual CDocument* GetNextDoc(POSITION& rPos) const override;
    virtual void AddDocument(CDocument* pDoc) override;
    virtual void RemoveDocument(CDocument* pDoc) override;
    virtual void SetDefaultTitle(CDocument* pDocument) override;
    // NULL path: a new untitled document (OnNewDocument) in a new frame with its view, initially updated.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) override;

protected:
    CDocument* m_pOnlyDoc;
};
