#pragma once
// The thread-safe progress tree that a window watches: the root holds the percentage and status text and posts
// WM_APP_PROGRESS to its notify window; children scale their progress into their parent's range.
#include <afx.h>
#include <boost/shared_ptr.hpp>

#include "VNCriticalSection.h"
#include "WorkProgress.h"

#ifndef WM_APP_PROGRESS
// Progress changed or finished: wParam 0, lParam the posting CActionProgress's id.
#define WM_APP_PROGRESS (WM_APP + 100)
#endif

class CActionProgress : public INTERNAL_IFC::IWorkProgress, public INTERNAL_IFC::IParentProgress {
public:
    // A root when parentData is empty; text may be null.
    CActionProgress(const wchar_t* text, const boost::shared_ptr<INTERNAL_IFC::IWorkData>& parentData);
    ~CActionProgress() override = default;
    CActionProgress(const CActionProgress&) = delete;
    CActionProgress& operator=(const CActionProgress&) = delete;

    // A child answers for the root of its tree.
    bool IsCancelled() override;
    void SetProgress(int64_t position, int64_t total, const wchar_t* text) override;
    // Unless cancelled: percent 100, state finished and the closing text (without position suffix). Always sets
    // the finished flag and posts to the notify window at once.
    void Finish(const wchar_t* text) override;
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateItemProgress(int64_t index, int64_t count,
                                                                      const wchar_t* text) override;
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateGroupProgress(int64_t start, int64_t total, int64_t size,
                                                                       const wchar_t* text) override;
    void UpdateProgress(int64_t position, int64_t total, int64_t shownPosition, int64_t shownTotal,
                        const wchar_t* text) override;

    void Cancel();
    // Replaces the status text that a watching window shows (text may be null: no text); the percent and the
    // state stay. Safe from any thread.
    void SetStatusText(const wchar_t* text);
    // Copies the status text (when text is given) and returns the percent.
    int GetStatus(CString* text);
    bool IsFinished();
    // The window that receives WM_APP_PROGRESS; posts are throttled to one per 250 ms, except the final one.
    void SetNotifyWindow(HWND window);
    // Process-wide number of this object (the first made gets 1); the lParam of its WM_APP_PROGRESS.
    long GetId() const { return m_id; }

    enum State : LONG { Running = 0, Cancelled = 1, Finished = 2 };

private:
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> MakeChild(const boost::shared_ptr<INTERNAL_IFC::IWorkData>& data,
                                                             const wchar_t* text);
    INTERNAL_IFC::IParentProgress* Root();
    void UpdateRoot(int64_t position, int64_t total, int64_t shownPosition, int64_t shownTotal, const wchar_t* text);
    void Post();

    volatile LONG m_state;
    bool m_finished;
    int m_percent;
    CString m_text;
    HWND m_notifyWnd;
    CVNCriticalSection m_lock;
    boost::shared_ptr<INTERNAL_IFC::IWorkData> m_parentData;
    DWORD m_lastPost;
    long m_id;
    // The status text without its " (a / b)" suffix: what a child made without a text of its own inherits, so
    // that the root's text keeps exactly one suffix.
    CString m_baseText;
};
