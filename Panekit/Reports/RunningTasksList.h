#pragma once
// The host's running tasks, longest-running first: name, time in seconds, status. Rebuilt on the document's
// timer and on WM_APP_REFRESH; a click on a row opens its menu (stop, copy the item's path, open its folder);
// the hot row carries a stop link. UI thread only. Once initialised, the object deletes itself with its window.
#include <BCGCBProInc.h>
#include <memory>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "LinkCtrlNoFocusRect.h"
#include "RunningTasks.h"

class CRunningTasksList : public CBCGPListCtrl {
    DECLARE_DYNAMIC(CRunningTasksList)
public:
    CRunningTasksList();
    ~CRunningTasksList() override;

    void Initialize(IRunningTasksDocument* document);
    void Refresh();

    COLORREF OnGetCellTextColor(int nRow, int nColumn) override;

    // For tests: the link, and the task behind a row.
    CWnd* GetStopLink() { return &m_link; }
    IRunningTask* GetRowTask(int row);

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg BOOL OnHotTrack(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg void OnLinkClicked();
    afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg LRESULT OnEraseChildBackground(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateLinkPosition();
    void StopTask(int row);
    void StopTaskOf(const boost::shared_ptr<IRunningTask>& task);
    int FindRow(const IRunningTask* task);
    void ShowTaskMenu(int row);
    void KillRefreshTimer();
    void DrawEmptyText(CDC* dc, const CString& text);

    IRunningTasksDocument* m_document = nullptr;
    UINT_PTR m_timer = 0;
    int m_hotRow = -1;
    ULONGLONG m_stopTime = 0;
    CMFCLinkCtrl_NoFocusRect m_link;
    SIZE m_linkTextSize = {0, 0};
    std::shared_ptr<CFont> m_emptyFont;
    std::vector<boost::shared_ptr<IRunningTask>> m_tasks;
    // From Initialize on, the window owns the object.
    bool m_deleteWithWindow = false;
};
