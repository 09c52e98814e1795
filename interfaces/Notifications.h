#pragma once
// The host's notices (what a search could not do, what went wrong) as the notification list shows them.
// The document is also an IPublisher whose observers hear WM_APP_RESULTS_UPDATED when the notices change.
// The document is asked on the UI thread.
#include <afx.h>
#include <oleauto.h>
#include <boost/shared_ptr.hpp>
#include "SortOrder.h"

class INotificationItem {
public:
    virtual ~INotificationItem() {}
    // When the notice was made (an OLE date, local time).
    virtual DATE GetTime() = 0;
    // Unique within the document.
    virtual int GetId() = 0;
    // 1 to 3 information, 4 a warning, 5 a message.
    virtual int GetKind() = 0;
    // Name, status, details and further details.
    virtual CString GetColumnText1() = 0;
    virtual CString GetColumnText2() = 0;
    virtual CString GetColumnText3() = 0;
    virtual CString GetColumnText4() = 0;
};

namespace INTERNAL_IFC {

class INotificationDoc {
public:
    virtual ~INotificationDoc() {}
    // The OLE date (local time) of the last change.
    virtual DATE GetLastChangeTime() = 0;
    virtual int GetCount() = 0;
    // Left empty for an index outside the notices.
    virtual void GetItem(boost::shared_ptr<INotificationItem>* item, int index) = 0;
    virtual void Sort(const boost::shared_ptr<ISortOrder>& order) = 0;
    // Empty when the notices were never sorted.
    virtual void GetSortOrder(boost::shared_ptr<ISortOrder>* order) = 0;
};

using ::INotificationItem;

} // namespace INTERNAL_IFC
