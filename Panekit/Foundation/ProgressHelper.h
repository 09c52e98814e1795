#pragma once
// An IWorkProgress made from what a caller has: a cancel query, another progress, or nothing.
#include <functional>
#include <vector>

#include "WorkProgress.h"

class CProgressHelper : public INTERNAL_IFC::IWorkProgress, public INTERNAL_IFC::IRunningStatus {
public:
    // Never cancelled; reports go nowhere.
    CProgressHelper();
    // Cancelled when status is (status may be null).
    explicit CProgressHelper(INTERNAL_IFC::IRunningStatus* status);
    // Cancelled when inner is; reports and children go to inner (not owned; may be null).
    explicit CProgressHelper(INTERNAL_IFC::IWorkProgress* inner);

    // True at the first cancel check that answers true; the later ones are not asked.
    bool IsCancelled() override;
    void SetProgress(int64_t position, int64_t total, const wchar_t* text) override;
    void Finish(const wchar_t* text) override;
    // Without an inner progress: a helper whose only check is this object (which it must not outlive).
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateItemProgress(int64_t index, int64_t count,
                                                                      const wchar_t* text) override;
    boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateGroupProgress(int64_t start, int64_t total, int64_t size,
                                                                       const wchar_t* text) override;

private:
    std::vector<std::function<bool()>> m_cancelChecks;
    INTERNAL_IFC::IWorkProgress* m_inner;
};
