#pragma once
// The edit part of a combo whose text may be a long list: a text longer than the host shows is kept apart in
// full and the field shows a one-line summary; cut, copy, paste, typing and undo act on that full text.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
// WM_APP_EDIT_LIST_CHANGED, with the library's other messages.
#include "AppMessages.h"

// The combo that holds a CEditListCombo.
class IEditListComboHost {
public:
    virtual ~IEditListComboHost() {}
    // Asks the user for a new text; true when one was chosen.
    virtual bool Browse(CString* result) = 0;
    virtual CString GetSummaryText(const CString& fullText) = 0;
    // The longest text the field shows as it is.
    virtual int GetMaxDisplayLength() = 0;
    virtual CString GetText() = 0;
};

class CEditListCombo : public CBCGPEdit {
    DECLARE_DYNAMIC(CEditListCombo)
public:
    // The field's state when an editing action began, what undo returns to.
    struct CChangeState {
        DWORD selection;
        CString text;
        int kind;
    };
    // Kinds of editing action.
    enum { kDelete = 1, kType = 2, kSetText = 3, kPaste = 4, kCut = 5, kUndo = 6 };

    // Lives while one editing action runs; when the last holder lets go it posts WM_APP_EDIT_LIST_CHANGED,
    // wParam 1 when the action changed part of a summary.
    class CMonitorChange {
    public:
        explicit CMonitorChange(HWND hwnd) : m_hwnd(hwnd), m_partial(false), m_changed(false) {}
        ~CMonitorChange();
        HWND m_hwnd;
        bool m_partial;
        bool m_changed;
    };

    CEditListCombo();
    ~CEditListCombo() override;

    void SetHost(IEditListComboHost* host) { m_host = host; }
    IEditListComboHost* GetHost() const { return m_host; }
    bool HasFullText() const { return !m_fullText.IsEmpty(); }

    // The full text when there is one, else the window text.
    CString GetText();
    void SetText(const CString& text);
    // Keeps text as the full text when it is too long to show (and shows the summary); clears it otherwise.
    void StoreText(const CString& text);
    void TakeWindowText();
    void ShowSummary();
    boost::shared_ptr<CMonitorChange> BeginChange(int kind);
    // The host's CBN_EDITCHANGE: the action in progress changed the text.
    void MarkChanged();
    bool DoBrowse();

    void OnBrowse() override;
    void OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnPaste(WPARAM, LPARAM);
    afx_msg LRESULT OnCopy(WPARAM, LPARAM);
    afx_msg LRESULT OnCut(WPARAM, LPARAM);
    afx_msg LRESULT OnUndoMessage(WPARAM, LPARAM);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnEditListChanged(WPARAM wParam, LPARAM);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool IsWholeSelection();
    void CheckPartial(const boost::shared_ptr<CMonitorChange>& monitor);
    void ShowStored(const CString& text);
    void SelectAllVisible();
    void OnUndo();
    void TrackHover();
    void CutPart(const boost::shared_ptr<CMonitorChange>& monitor);

    boost::weak_ptr<CMonitorChange> m_liveMonitor;
    boost::shared_ptr<CChangeState> m_undo;
    boost::shared_ptr<CChangeState> m_pending;
    bool m_mouseLeaveRequested;
    CString m_fullText;
    bool m_inSummaryUpdate;
    IEditListComboHost* m_host;
    bool m_hovered;
};
