#pragma once
// The lower pane of the reports viewer: it owns the text, HTML and progress views, makes each on first use and
// shows one of them at a time, sized to itself. The reports document drives it through IReportsContainer and
// its window carries the document's two restart timers.
#include <afxwin.h>
#include "ReportsDocViews.h"

class CReportsDoc;
class CReportsTextView;
class CReportsHTMLView;
class CReportsProgressView;

class CReportsContainerView : public CView, public IReportsContainer {
    DECLARE_DYNCREATE(CReportsContainerView)

public:
    CReportsContainerView();
    ~CReportsContainerView() override;

    void ShowChildView(CWnd* view);
    HRESULT ShowTextView();
    HRESULT GetHtmlView(CReportsHTMLView** view);
    HRESULT ShowProgressView();

    // IReportsContainer
    HWND GetTimerWindow() override { return m_hWnd; }
    HRESULT ShowMessage(const CString& text) override;
    HRESULT ShowProgress(const boost::shared_ptr<CActionProgress>& progress) override;
    HRESULT ShowStopping(const CString& text) override;
    HRESULT LoadTextReport(IStream* stream) override;
    HRESULT LoadHtmlReport(IStream* stream) override;
    HRESULT ShowPrintPreview() override;
    HRESULT CopySelection() override;
    HRESULT SelectAll() override;
    void ApplyTextStyles() override;

    CReportsTextView* GetTextView() const { return m_textView; }
    CReportsHTMLView* GetHtmlViewIfMade() const { return m_htmlView; }
    CReportsProgressView* GetProgressView() const { return m_progressView; }
    CWnd* GetShownChild() const { return m_shownChild; }
    CReportsDoc* GetReportsDoc();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    HRESULT ShowTextViewSteps();
    HRESULT GetHtmlViewSteps(CReportsHTMLView** view);
    HRESULT PrintPreviewSteps();

    CReportsHTMLView* m_htmlView;
    CReportsTextView* m_textView;
    CReportsProgressView* m_progressView;
    CWnd* m_shownChild;
};
