/*
 * Adapts a cancel query or another progress to the progress interface. The constructors turn their
 * argument into a cancel check, and IsCancelled runs these checks anew at every call. Reports and
 * child requests go to the inner progress if there is one; otherwise reports are dropped and
 * children are new helpers linked back to this one.
 */
#include "ProgressHelper.h"

#include <boost/make_shared.hpp>

CProgressHelper::CProgressHelper() : m_inner(nullptr) {}

CProgressHelper::CProgressHelper(INTERNAL_IFC::IRunningStatus* status) : m_inner(nullptr)
{
    // The raw pointer is captured, so status must outlive this helper.
    if (status)
        m_cancelChecks.emplace_back([status] { return status->IsCancelled(); });
}

CProgressHelper::CProgressHelper(INTERNAL_IFC::IWorkProgress* inner) : m_inner(inner)
{
    if (inner)
        m_cancelChecks.emplace_back([inner] { return inner->IsCancelled(); });
}

bool CProgressHelper::IsCancelled()
{
    for (const std::function<bool()>& check : m_cancelChecks) {
        if (check())
            return true;
    }
    return false;
}

void CProgressHelper::SetProgress(int64_t position, int64_t total, const wchar_t* text)
{
    if (m_inner)
        m_inner->SetProgress(position, total, text);
}

void CProgressHelper::Finish(const wchar_t* text)
{
    if (m_inner)
        m_inner->Finish(text);
}

boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CProgressHelper::CreateItemProgress(int64_t index, int64_t count,
                                                                                   const wchar_t* text)
{
    if (m_inner)
        return m_inner->CreateItemProgress(index, count, text);
    // The cast picks the constructor: this object converts to both interfaces, and the bare
    // pointer would be ambiguous. The child has no inner progress, so it drops reports but passes
    // on this object's cancellation.
    return boost::make_shared<CProgressHelper>(static_cast<INTERNAL_IFC::IRunningStatus*>(this));
}

boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CProgressHelper::CreateGroupProgress(int64_t start, int64_t total,
                                                                                    int64_t size,
                                                                                    const wchar_t* text)
{
    if (m_inner)
        return m_inner->CreateGroupProgress(start, total, size, text);
    return boost::make_shared<CProgressHelper>(static_cast<INTERNAL_IFC::IRunningStatus*>(this));
}
