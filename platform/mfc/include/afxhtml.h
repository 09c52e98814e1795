#pragma once
// CHtmlView: a view that hosts the web browser control, reports its events through virtual functions and
// answers its host questions (context menu, host flags).
#include <afxwin.h>
#include <afxdocview.h>
#include <afxcoll.h>
#include <exdisp.h>
#include <mshtmhst.h>

class CHtmlView : public CFormView {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView();
    virtual ~CHtmlView();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    // Navigation and state, through the control's IWebBrowser2.
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL, LPCTSTR lpszHeaders = NULL,
                   LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    // The current document's IDispatch, with a reference the caller releases; NULL without one.
    LPDISPATCH GetHtmlDocument() const;
    READYSTATE GetReadyState() const;
    BOOL GetBusy() const;
    CString GetLocationURL() const;
    CString GetLocationName() const;
    void Stop();
    void Refresh();
    void ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut);
    OLECMDF QueryStatusWB(OLECMDID cmdID) const;

    // Browser events.
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                                   LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnDownloadBegin();
    virtual void OnDownloadComplete();
    // Host questions of the control; S_FALSE lets the control show its own context menu.
    virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved);
    virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* pInfo);

    IWebBrowser2* m_pBrowserApp;
    CWnd m_wndBrowser;

protected:
    virtual void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    class Site;
    friend class Site;
    void ReleaseBrowser();
    Site* m_pSite;
    DWORD m_dwEventCookie;
};
