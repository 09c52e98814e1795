/*
 * Runs one action on a worker thread and leaves its outcome in the shared record. The thread sets
 * up crash handling and COM, runs the action, stores the result and then reports the finish,
 * undoing its setup at the end.
 */
#include "DoActionParms.h"
#include <objbase.h>
#include <boost/make_shared.hpp>
#include "CrashRpt.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Settler.h"
#include <mutex>

namespace {
const int kTextActionFinished = 103;

HRESULT RunActionBody(CDoActionParms& parms)
{
    HRESULT result = S_OK;
    try {
        // A failure code is thrown, so it takes the same path through the catch clauses as an
        // exception from the action.
        result = parms.m_action(parms.m_progress.get());
        ThrowIfFailed(result, L"Executing action", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(GetLogger()), L"", result)
    return result;
}
} // namespace

CDoActionParms::CDoActionParms(const boost::shared_ptr<CActionProgress>& progress,
                               const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action)
    : m_progress(progress), m_action(action), m_result(S_OK)
{
}

CDoActionParms::~CDoActionParms()
{
}

// Crash reports go to the log folder of the profile that Settler keeps; asked for once, by the first worker.
static void UseSettlersReportFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::wstring folder;
        if (SUCCEEDED(SETTLER::GetLogFolder(folder)))
            crSetReportFolder(folder.c_str());
    });
}

UINT AFX_CDECL ActionThreadProc(LPVOID parameter)
{
    UseSettlersReportFolder();
    bool crashHandlerInstalled = crInstallToCurrentThread2(0) == 0;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The thread takes its own reference here. Until then the record lives only through the
    // runner's pointer, which must therefore be kept.
    boost::shared_ptr<CDoActionParms> parms = static_cast<CDoActionParms*>(parameter)->shared_from_this();

    // The result is stored before Finish, so whoever reacts to the finish finds it in place.
    parms->m_result = RunActionBody(*parms);
    parms->m_progress->Finish(PANEKIT::GetLanguageText(kTextActionFinished));

    CoUninitialize();
    parms.reset();
    if (crashHandlerInstalled)
        crUninstallFromCurrentThread();
    return 0;
}
