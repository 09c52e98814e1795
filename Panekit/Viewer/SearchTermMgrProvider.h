#pragma once
// What the keyword colour button asks of its owner (the viewer's find bar, the contents view).
#include <boost/shared_ptr.hpp>
#include "SearchTerms.h"

class ISearchTermMgrProvider {
public:
    virtual ~ISearchTermMgrProvider() {}
    // The owner's search terms; may be empty.
    virtual boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() = 0;
    // The user asked, in the popup, for the full keyword colour settings.
    virtual void EditKeywordColors() = 0;
};
