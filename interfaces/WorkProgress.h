#pragma once
// Progress and cancellation protocol spoken by every long operation of the library and its siblings.
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace INTERNAL_IFC {

// What a piece of work sees: its position, whether to stop, its end, and child progresses for sub-tasks.
class IWorkProgress {
public:
    virtual ~IWorkProgress() = default;
    // True when the work is to stop.
    virtual bool IsCancelled() = 0;
    virtual void SetProgress(int64_t position, int64_t total, const wchar_t* text) = 0;
    virtual void Finish(const wchar_t* text) = 0;
    // The progress of item index of count equal parts of this progress's range.
    virtual boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t index, int64_t count,
                                                                const wchar_t* text) = 0;
    // The progress of the part from start to start + size of total.
    virtual boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t start, int64_t total, int64_t size,
                                                                 const wchar_t* text) = 0;
};

// The side of a progress node that its children talk to.
class IParentProgress {
public:
    virtual ~IParentProgress() = default;
    virtual bool IsCancelled() = 0;
    // shownPosition / shownTotal are the innermost sub-task's numbers, carried unchanged to the root.
    virtual void UpdateProgress(int64_t position, int64_t total, int64_t shownPosition, int64_t shownTotal,
                                const wchar_t* text) = 0;
};

// How a child progress maps into its parent's range.
class IWorkData {
public:
    virtual ~IWorkData() = default;
    // The child's progress as a fraction of its parent's whole range.
    virtual double GetFraction(int64_t position, int64_t total) = 0;
    virtual IParentProgress* GetParent() = 0;
    virtual IParentProgress* GetRoot() = 0;
};

// A cancel query: workers and progress helpers answer whether their work is to stop.
class IRunningStatus {
public:
    virtual ~IRunningStatus() = default;
    virtual bool IsCancelled() = 0;
};

} // namespace INTERNAL_IFC
