// How the reports manager shares a long report among threads; the tests choose their own sharing.
#pragma once
#include "Seekwell.h"
#include <cstddef>

namespace SEEKWELL {

struct ReportThreads {
    // Threads that format the items beside the caller's, which writes; 0: one fewer than the machine's
    // processors, at most four.
    unsigned workers = 0;
    // The consecutive items a thread formats at a time.
    size_t runItems = 128;
    // A report of fewer items, or not in UTF-8, is made on the caller's thread.
    size_t minItems = 512;
};

HRESULT CreateReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const ReportThreads& threads,
                         boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* reportsMgr);

} // namespace SEEKWELL
