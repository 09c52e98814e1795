/*
 * Keeps the list of running tasks and implements the task a long action puts on it. An action adds
 * its CActionTask, updates its text and item while it works, and calls End; a reader of the list
 * drops ended tasks as it asks for them. Each class guards its own data with its own mutex, and
 * the end and stop marks are atomics.
 */
#include "HostTasks.h"
#include <algorithm>

namespace HOST {

void CRunningTasks::Add(const boost::shared_ptr<IRunningTask>& task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    // A task added twice is listed once, so a single Remove takes it off.
    if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end())
        m_tasks.push_back(task);
}

bool CRunningTasks::Remove(const IRunningTask* task)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                           [task](const boost::shared_ptr<IRunningTask>& t) { return t.get() == task; });
    if (it == m_tasks.end())
        return false;
    m_tasks.erase(it);
    return true;
}

int CRunningTasks::GetCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_tasks.size());
}

HRESULT CRunningTasks::GetTasks(std::vector<boost::shared_ptr<IRunningTask>>* tasks)
{
    if (!tasks)
        return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    // Ended tasks are dropped only here, so GetCount can still include one until the list is next
    // read.
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [](const boost::shared_ptr<IRunningTask>& t) { return !t->IsRunning(); }),
                  m_tasks.end());
    tasks->insert(tasks->end(), m_tasks.begin(), m_tasks.end());
    return S_OK;
}

CActionTask::CActionTask(const CString& name, const std::function<void()>& stop)
    : m_name(name),
      m_stop(stop),
      m_start(::GetTickCount64())
{
}

void CActionTask::SetStatusText(const CString& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_status = text;
}

void CActionTask::SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_item = item;
}

void CActionTask::End()
{
    ULONGLONG none = 0;
    // Only the first End finds 0 and sets the time. It is set before the ended mark, so a task
    // seen as ended has a fixed elapsed time.
    m_end.compare_exchange_strong(none, ::GetTickCount64());
    m_ended.store(true);
}

CString CActionTask::GetStatusText()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_status;
}

uint64_t CActionTask::GetElapsedMs()
{
    ULONGLONG end = m_end.load();
    return (end ? end : ::GetTickCount64()) - m_start;
}

void CActionTask::GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    *item = m_item;
}

void CActionTask::Stop()
{
    m_stopAsked.store(true);
    // The callback runs on the caller's thread with no lock held, so it may call back into this
    // task.
    if (m_stop && !m_ended.load())
        m_stop();
}

} // namespace HOST
