#pragma once
// The notification pair: a publisher (a document or worker) tells its observers (views, glyphs) that
// something changed. Parameters travel as a shared pointer to an object whose class the receiver finds
// by dynamic_cast; a pointer that holds nothing is allowed.

#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {

class IUnknownParms {
public:
    virtual ~IUnknownParms() {}
};

class IObserver {
public:
    virtual ~IObserver() {}
    // Both answer 0 when the notification was taken, 1 when it was not.
    virtual long Notify(void* sender, unsigned int code) = 0;
    virtual long Notify(void* sender, unsigned int code, const boost::shared_ptr<IUnknownParms>& parms) = 0;
};

} // namespace INTERNAL_IFC
