#pragma once
// Framework-private messages and structures that views, frames and bars exchange.
#include <afxwin.h>

#ifndef WM_QUERYAFXWNDPROC
#define WM_QUERYAFXWNDPROC 0x0360
#endif
#ifndef WM_SIZEPARENT
#define WM_SIZEPARENT 0x0361
#endif
#ifndef WM_SETMESSAGESTRING
#define WM_SETMESSAGESTRING 0x0362
#endif
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#endif
// Sent to the views of a frame (and any window that handles it) once their document is ready.
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif
#ifndef WM_COMMANDHELP
#define WM_COMMANDHELP 0x0365
#endif
#ifndef WM_HELPHITTEST
#define WM_HELPHITTEST 0x0366
#endif
#ifndef WM_EXITHELPMODE
#define WM_EXITHELPMODE 0x0367
#endif
#ifndef WM_RECALCPARENT
#define WM_RECALCPARENT 0x0368
#endif
#ifndef WM_SIZECHILD
#define WM_SIZECHILD 0x0369
#endif
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif
#ifndef WM_QUERYCENTERWND
#define WM_QUERYCENTERWND 0x036B
#endif
#ifndef WM_DISABLEMODAL
#define WM_DISABLEMODAL 0x036C
#endif
#ifndef WM_FLOATSTATUS
#define WM_FLOATSTATUS 0x036D
#endif
#ifndef WM_ACTIVATETOPLEVEL
#define WM_ACTIVATETOPLEVEL 0x036E
#endif
#ifndef WM_POPMESSAGESTRING
#define WM_POPMESSAGESTRING 0x0375
#endif

// WM_SIZEPARENT's lParam: each control bar takes its room out of rect (or records it in sizeTotal).
#ifndef AFX_SIZEPARENTPARAMS_DEFINED
#define AFX_SIZEPARENTPARAMS_DEFINED
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};
#endif

// ---- print preview ----------------------------------------------------------------------------------------
// What a frame had before its preview took the pane.
struct CPrintPreviewState {
    CPrintPreviewState()
        : nIDMainPane(AFX_IDW_PANE_FIRST), pViewActiveOld(NULL), hWndMainPane(NULL), hWndPreviewFrame(NULL) {}
    UINT nIDMainPane;
    CView* pViewActiveOld;
    HWND hWndMainPane;
    // A view outside any frame (a pane of a plain window) is previewed in a frame made for the preview;
    // ending the preview closes it.
    HWND hWndPreviewFrame;
};

// The preview's DC: it draws into m_hDC (a page bitmap, scaled) while answering for the printer
// (m_hAttribDC: device caps, mapping of the printed view); IsPrinting is TRUE.
// Every change of mapping goes to the printer first; the output DC then gets the printer's resulting
// logical-to-device mapping, scaled from the printer's page to the output's page. The window origin needs no
// mirroring: it is in logical units, the same on both DCs.
class CPreviewDC : public CDC {
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC();
    void SetPrinting(BOOL bPrinting) { m_bPrinting = bPrinting; }
    // The printer's page (device units) is shown as sizeOutput pixels of the output DC.
    void SetScale(CSize sizePrinter, CSize sizeOutput);
    // Sets the output DC's mapping to the printer's, scaled (the output DC is left alone when it is the printer).
    void MirrorMappingMode();

    // Both DCs are saved by the base; a restore mirrors the printer's restored mapping again.
    BOOL RestoreDC(int nSavedDC) override;
    int SetMapMode(int nMapMode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;

protected:
    CSize m_sizePrinter;  // the printer's page in its device units
    CSize m_sizeOutput;   // the same page on the output DC
};

// Gives the frame its pane back and destroys the preview with its toolbar and job (the end of
// CView::OnEndPrintPreview).
class CPreviewView;
void AFXAPI AfxEndPreview(CPreviewView* pView);
// The page size of a printer DC in device units (a memory DC used as a printer: its bitmap's size).
CSize AFXAPI AfxGetPrinterPageSize(HDC hdc);

class CPreviewView : public CScrollView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    virtual ~CPreviewView();

    // The page shown (1-based) and the number of pages of the job (0 until known).
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPageCount() const;
    // 0 shows the whole page; each step in doubles it.
    UINT GetZoomState() const { return m_nZoomState; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
    CView* GetPrintView() const { return m_pPrintView; }
    CWnd* GetToolBar() const { return m_pToolBar; }
    // Renders page nPage into a bitmap of the given size (white paper, as the printer would print it).
    HBITMAP RenderPage(UINT nPage, CSize size);

    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    afx_msg void OnPreviewClose();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnPreviewPrint();
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The size of one page on the screen at the current zoom.
    CSize DisplayPageSize() const;
    void UpdateLayout();

    CView* m_pPrintView;
    CView* m_pOrigView;
    CPrintInfo* m_pPreviewInfo;
    CPreviewDC* m_pPreviewDC;
    CPrintPreviewState* m_pPreviewState;
    CWnd* m_pToolBar;
    UINT m_nCurrentPage;
    UINT m_nZoomState;
    CSize m_sizePrinter;  // the page in printer device units

    friend class CView;
    friend void AFXAPI AfxEndPreview(CPreviewView* pView);
    DECLARE_MESSAGE_MAP()
};

