#pragma once
// The record of one run shared by the UI thread and the action's worker thread, and the worker's procedure.
#include <afxwin.h>
#include <functional>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include "ActionProgress.h"

class CDoActionParms : public boost::enable_shared_from_this<CDoActionParms>
{
public:
    CDoActionParms(const boost::shared_ptr<CActionProgress>& progress,
                   const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action);
    virtual ~CDoActionParms();

    boost::shared_ptr<CActionProgress> m_progress;
    std::function<long(INTERNAL_IFC::IWorkProgress*)> m_action;
    // Written by the worker before it ends, read by the runner after waiting for it: no lock needed.
    HRESULT m_result;
};

// The worker thread of a run; its parameter is the CDoActionParms (held by shared pointer by the runner).
UINT AFX_CDECL ActionThreadProc(LPVOID parameter);
