#pragma once

namespace INTERNAL_IFC {

// A lock held exactly for the lifetime of the object; releasing it means destroying it.
class IScopedLock {
public:
    virtual ~IScopedLock() = default;
};

} // namespace INTERNAL_IFC
