#pragma once
// The host's running work as a task list: searches, report runs and long actions add themselves while they
// run and leave when they end. Safe from any thread.
#include <windows.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>
#include "RunningTasks.h"

namespace HOST {

class CRunningTasks : public IRunningTasksDocument {
public:
    void Add(const boost::shared_ptr<IRunningTask>& task);
    // False when the task was not listed.
    bool Remove(const IRunningTask* task);
    int GetCount();

    // The listed tasks that still run; a task that has ended is dropped as it is met.
    HRESULT GetTasks(std::vector<boost::shared_ptr<IRunningTask>>* tasks) override;
    UINT GetRefreshInterval() override { return 1000; }
    bool GetEmptyListFlag() override { return false; }

private:
    std::mutex m_lock;
    std::vector<boost::shared_ptr<IRunningTask>> m_tasks;
};

// A long action of the host as a task: its name, a status text the action sets as it goes, and what it
// does when the user stops it.
class CActionTask : public IRunningTask {
public:
    CActionTask(const CString& name, const std::function<void()>& stop);

    void SetStatusText(const CString& text);
    void SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    // The action has ended: the task stops running and its time stops.
    void End();

    CString GetName() override { return m_name; }
    CString GetStatusText() override;
    uint64_t GetElapsedMs() override;
    bool IsRunning() override { return !m_ended.load(); }
    void GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) override;
    void Stop() override;
    bool IsHighlighted() override { return m_stopAsked.load() && !m_ended.load(); }

private:
    const CString m_name;
    const std::function<void()> m_stop;
    const ULONGLONG m_start;
    std::atomic<ULONGLONG> m_end{0};
    std::atomic<bool> m_ended{false}, m_stopAsked{false};
    std::mutex m_lock;
    CString m_status;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
};

} // namespace HOST
