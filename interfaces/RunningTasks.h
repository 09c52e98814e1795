#pragma once
// The host's running background work as the task list shows it: each search, report run and long action is
// a task while it runs. The document is asked on the UI thread; a task's answers are safe from any thread.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"

class IRunningTask {
public:
    virtual ~IRunningTask() {}
    virtual CString GetName() = 0;
    virtual CString GetStatusText() = 0;
    // Since the task started.
    virtual uint64_t GetElapsedMs() = 0;
    // False once the task has ended.
    virtual bool IsRunning() = 0;
    // The task's result item (the file a search is in); left empty when it has none.
    virtual void GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) = 0;
    // Asks the task to stop; it ends soon after.
    virtual void Stop() = 0;
    // Drawn in red: the task was asked to stop and has not yet ended.
    virtual bool IsHighlighted() = 0;
};

class IRunningTasksDocument {
public:
    virtual ~IRunningTasksDocument() {}
    // Appends the tasks running now.
    virtual HRESULT GetTasks(std::vector<boost::shared_ptr<IRunningTask>>* tasks) = 0;
    // In milliseconds; 0: no periodic refresh.
    virtual UINT GetRefreshInterval() = 0;
    // Chooses the text of an empty list: true when tasks are not being recorded.
    virtual bool GetEmptyListFlag() = 0;
};

namespace INTERNAL_IFC {
using ::IRunningTask;
using ::IRunningTasksDocument;
} // namespace INTERNAL_IFC
