/*
 * Turns progress reported anywhere in a tree into one percent and one status text at the root. A
 * child converts its position through its IWorkData into a percent of its parent and passes that
 * up; the root stores it under m_lock and posts its id to the notify window. The message carries
 * no values, so the receiver fetches them with GetStatus. Cancellation goes the other way:
 * children ask the root.
 */
#include "ActionProgress.h"

#include <boost/make_shared.hpp>
#include <climits>
#include <string>

#include "VNCritSecLock.h"
#include "WorkGroupData.h"
#include "WorkItemData.h"

namespace {

volatile LONG g_lastProgressId = 0;
// Changes closer together than this reach the watching window with the next change or the finish.
const DWORD kPostIntervalMs = 250;

int RootPercent(int64_t position, int64_t total)
{
    // Nothing to do counts as done. Otherwise the percent is not limited to 100: position 150 of
    // 100 gives 150.
    if (total < 1)
        return 100;
    // Wide arithmetic: a huge position must not overflow on the way to the percent.
    const __int128 percent = static_cast<__int128>(position) * 100 / total;
    if (percent > INT_MAX)
        return INT_MAX;
    if (percent < INT_MIN)
        return INT_MIN;
    return static_cast<int>(percent);
}

} // namespace

// m_baseText is copied from m_text, so it must stay declared after it in the class.
CActionProgress::CActionProgress(const wchar_t* text, const boost::shared_ptr<INTERNAL_IFC::IWorkData>& parentData)
    : m_state(Running), m_finished(false), m_percent(0), m_text(text ? text : L""), m_notifyWnd(nullptr),
      m_parentData(parentData), m_lastPost(0), m_id(InterlockedIncrement(&g_lastProgressId)), m_baseText(m_text)
{
}

bool CActionProgress::IsCancelled()
{
    if (m_parentData)
        return m_parentData->GetRoot()->IsCancelled();
    // Exchanges 0 for 0 at most, so this is an atomic read that changes nothing and needs no lock.
    return InterlockedCompareExchange(&m_state, 0, 0) == Cancelled;
}

void CActionProgress::SetProgress(int64_t position, int64_t total, const wchar_t* text)
{
    // The shown pair starts as the reporter's own numbers; on the way up only the first pair is
    // rescaled.
    UpdateProgress(position, total, position, total, text);
}

void CActionProgress::UpdateProgress(int64_t position, int64_t total, int64_t shownPosition, int64_t shownTotal,
                                     const wchar_t* text)
{
    if (!m_parentData) {
        UpdateRoot(position, total, shownPosition, shownTotal, text);
        return;
    }
    const double fraction = m_parentData->GetFraction(position, total);
    // A fraction of 0.379 is passed on as 37 of 100, while the shown pair goes up untouched, so
    // the root's text still counts in the units of the reporting child.
    const int64_t percent = static_cast<int64_t>(fraction * 100.0);
    // Without a new text the child's own one, given when it was made, is used.
    const wchar_t* forwarded = text ? text : (!m_text.IsEmpty() ? m_text.GetString() : nullptr);
    m_parentData->GetParent()->UpdateProgress(percent < 100 ? percent : 100, 100, shownPosition, shownTotal,
                                              forwarded);
}

void CActionProgress::UpdateRoot(int64_t position, int64_t total, int64_t shownPosition, int64_t shownTotal,
                                 const wchar_t* text)
{
    CVNCritSecLock lock(&m_lock);
    const int percent = RootPercent(position, total);
    const bool percentChanged = percent != m_percent;
    m_percent = percent;

    // Kept without the suffix for children to inherit; "Copying" with 3 and 8 is shown as "Copying
    // (3 / 8)".
    m_baseText = text ? text : L"";
    CString newText = m_baseText;
    newText += L" (";
    newText += std::to_wstring(shownPosition).c_str();
    newText += L" / ";
    newText += std::to_wstring(shownTotal).c_str();
    newText += L")";
    const bool textChanged = newText != m_text;
    if (textChanged)
        m_text = newText;

    if ((percentChanged || textChanged) && m_notifyWnd) {
        const DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps round. A change held back
        // here is already stored, so the next message delivers it.
        if (static_cast<DWORD>(now - m_lastPost) > kPostIntervalMs) {
            Post();
            m_lastPost = now;
        }
    }
}

void CActionProgress::Finish(const wchar_t* text)
{
    CVNCritSecLock lock(&m_lock);
    // A cancelled action keeps its last percent and text. On a child only the child's own fields
    // change; the parent stays where the last report left it.
    if (!IsCancelled()) {
        m_percent = 100;
        InterlockedExchange(&m_state, Finished);
        if (text) {
            m_text = text;
            m_baseText = m_text;
        }
    }
    // Set after a cancel too, so that a watcher can tell that the work has really stopped.
    m_finished = true;
    if (m_notifyWnd)
        Post();
}

void CActionProgress::Post()
{
    // Called with m_lock held, so it must not wait: a sent message would block if the window's
    // thread were itself waiting in GetStatus.
    PostMessage(m_notifyWnd, WM_APP_PROGRESS, 0, static_cast<LPARAM>(m_id));
}

INTERNAL_IFC::IParentProgress* CActionProgress::Root()
{
    // Every descendant is given the same root, so asking about cancellation takes one step at any
    // depth.
    return m_parentData ? m_parentData->GetRoot() : static_cast<INTERNAL_IFC::IParentProgress*>(this);
}

boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CActionProgress::MakeChild(
    const boost::shared_ptr<INTERNAL_IFC::IWorkData>& data, const wchar_t* text)
{
    CString childText;
    if (text) {
        childText = text;
    } else {
        // Held for the copy only; the child's first report below comes back to this object and
        // takes locks of its own.
        CVNCritSecLock lock(&m_lock);
        childText = m_baseText;
    }
    boost::shared_ptr<CActionProgress> child = boost::make_shared<CActionProgress>(childText.GetString(), data);
    // Moves the parent to the start of the child's range at once, before the child has done any
    // work.
    child->SetProgress(0, 100, text);
    return child;
}

boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CActionProgress::CreateItemProgress(int64_t index, int64_t count,
                                                                                   const wchar_t* text)
{
    return MakeChild(boost::make_shared<CWorkItemData>(static_cast<double>(index), static_cast<double>(count),
                                                       static_cast<INTERNAL_IFC::IParentProgress*>(this), Root()),
                     text);
}

boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CActionProgress::CreateGroupProgress(int64_t start, int64_t total,
                                                                                    int64_t size,
                                                                                    const wchar_t* text)
{
    double scale = 0.0, offset = 0.0;
    // Start 20, size 40 and total 80 give scale 0.5 and offset 0.25; without a positive total both
    // stay 0.
    if (total > 0) {
        scale = static_cast<double>(size) / static_cast<double>(total);
        offset = static_cast<double>(start) / static_cast<double>(total);
    }
    return MakeChild(boost::make_shared<CWorkGroupData>(scale, offset,
                                                        static_cast<INTERNAL_IFC::IParentProgress*>(this), Root()),
                     text);
}

void CActionProgress::Cancel()
{
    CVNCritSecLock lock(&m_lock);
    // IsCancelled looks at the root's state only, so this has to be called on the root. It posts
    // nothing; the worker has to notice it and call Finish.
    InterlockedExchange(&m_state, Cancelled);
}

void CActionProgress::SetStatusText(const wchar_t* text)
{
    CVNCritSecLock lock(&m_lock);
    m_text = text ? text : L"";
    m_baseText = m_text;
}

int CActionProgress::GetStatus(CString* text)
{
    // One lock for both, so that text and percent belong to the same report.
    CVNCritSecLock lock(&m_lock);
    if (text)
        *text = m_text;
    return m_percent;
}

bool CActionProgress::IsFinished()
{
    CVNCritSecLock lock(&m_lock);
    return m_finished;
}

void CActionProgress::SetNotifyWindow(HWND window)
{
    CVNCritSecLock lock(&m_lock);
    // Earlier changes are not posted afterwards: a window set after Finish gets no message and has
    // to ask IsFinished.
    m_notifyWnd = window;
}
