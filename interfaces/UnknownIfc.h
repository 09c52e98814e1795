#pragma once
// The common base of objects that callers keep without knowing their type (saved view states,
// cached objects of an item): a virtual destructor only; users reach the real type by dynamic_cast.

namespace INTERNAL_IFC {

class IUnknownIfc
{
public:
    virtual ~IUnknownIfc() {}
};

} // namespace INTERNAL_IFC
