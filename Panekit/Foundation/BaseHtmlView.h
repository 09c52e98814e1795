#pragma once
// The base of the library's HTML views: starts on about:blank, is filled from a text or a stream, colours
// every document with the theme, reports link clicks and scrolling to hooks, and tells its parent when loaded
// content is complete.
#include <afxhtml.h>
#include <mshtml.h>
#include "AppMessages.h"

class CBaseHtmlView;

// WM_APP_DOCUMENT_COMPLETE is sent (not posted) to the parent when a document completes after content was
// loaded; wParam and lParam 0.

// Receives the document's events (HTMLDocumentEvents2) and passes them to its view.
class CDocEvtHandler : public CCmdTarget {
    DECLARE_DYNAMIC(CDocEvtHandler)
public:
    explicit CDocEvtHandler(CBaseHtmlView* view);
    ~CDocEvtHandler() override;
    // The sink's IUnknown, for Advise; it answers IDispatch and DIID_HTMLDocumentEvents2.
    IUnknown* GetSinkUnknown();

    void OnClick(IDispatch* eventObject);
    void OnScroll(IDispatch* eventObject);

private:
    class Sink;
    Sink* m_sink;
    CBaseHtmlView* m_view;
};

class CBaseHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CBaseHtmlView)
public:
    CBaseHtmlView();
    ~CBaseHtmlView() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;
    // Accessibility answered by the standard window object, as the library's form views answer it.
    HRESULT get_accChildCount(long* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
    HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved) override;
    HRESULT OnGetHostInfo(DOCHOSTUIINFO* pInfo) override;
    void OnNavigateComplete2(LPCTSTR strURL) override;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override;
    void OnDownloadComplete() override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;

    virtual HRESULT Copy();
    virtual HRESULT SelectAll();
    // Hooks for the derived views: the id of a clicked anchor (empty without one), and document scrolling.
    virtual void OnLinkClicked(const CString& id);
    virtual void OnDocumentScroll();

    HRESULT LoadFromString(const CString& html);
    HRESULT LoadFromStream(IStream* stream);
    // Waits, pumping messages, while the document loads; false when called inside another wait or when the
    // document is still loading when the wait's limit passes.
    bool WaitForDocument();
    // The longest WaitForDocument waits, in milliseconds.
    void SetDocumentWaitLimit(DWORD milliseconds) { m_waitLimit = milliseconds; }
    HRESULT ExecCommand(DWORD commandId);
    void InstallEventSink();
    void RemoveEventSink();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    DWORD m_sinkCookie;
    CDocEvtHandler* m_eventSink;
    bool m_waiting;
    bool m_documentReady;
    bool m_loadedFromStream;
    DWORD m_waitLimit;

private:
    IConnectionPoint* FindDocumentEvents(const wchar_t* fetchStep);
};

// "#RRGGBB" of a colour.
CString FormatHtmlColor(COLORREF color);
