#pragma once
// The summary page of a search as one HTML text: the title, the detail lines of the view's message and the
// errors, warnings and counts of the search's statistics, placed at the pixel positions the contents view
// would use. UI thread only.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ContentView.h"
#include "PaintboxLayout.h"
#include "SearchStatistics.h"

namespace INTERNAL_IFC {

class ISummaryReportComposer {
public:
    virtual ~ISummaryReportComposer() {}
    // layout has been laid out on the page's DC (the caller ends the layout). context is only tested for
    // null; statistics may be null. Answers html, which is empty when the layout has no header start.
    virtual CString& Compose(CString& html, const boost::shared_ptr<ILayoutMgr>& layout, IContentViewDocument* document,
                             void* context, ISearchStatistics* statistics) = 0;
};

} // namespace INTERNAL_IFC
