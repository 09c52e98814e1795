#pragma once
// The publishing side of the notification pair. Observers may subscribe and leave from any thread; a
// publisher calls an observer from any thread, never twice at once for one notice, and never after
// Unsubscribe for it has returned.
#include <windows.h>
#include <boost/shared_ptr.hpp>
#include "Observer.h"
#include "UnknownIfc.h"

namespace INTERNAL_IFC {

class IPublisher {
public:
    virtual ~IPublisher() {}
    // Subscribing an observer already held does nothing more. subscription (may be null) gets a handle that
    // may be released at once: it does not end the subscription.
    virtual HRESULT Subscribe(IObserver* observer, boost::shared_ptr<IUnknownIfc>* subscription) = 0;
    // Waits for a notice being delivered to the observer on another thread; S_FALSE when it was not held.
    virtual HRESULT Unsubscribe(IObserver* observer) = 0;
};

} // namespace INTERNAL_IFC
