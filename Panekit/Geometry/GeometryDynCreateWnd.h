#pragma once
// CGeometryWnd with MFC dynamic creation, for the form views that frames and splitters create from a runtime
// class. T must be default constructible (on its own dialog template).
#include <cstring>
#include <new>
#include "GeometryWnd.h"

namespace Geometry {

template <class T>
class CGeometryDynCreateWnd : public CGeometryWnd<T>
{
public:
    CGeometryDynCreateWnd() {}

    static CRuntimeClass classCGeometryDynCreateWnd;
    static CRuntimeClass* PASCAL GetThisClass() { return &classCGeometryDynCreateWnd; }
    CRuntimeClass* GetRuntimeClass() const override { return &classCGeometryDynCreateWnd; }

    // A zero-filled object constructed in place; null when it cannot be allocated.
    static CObject* PASCAL CreateObject()
    {
        void* memory = ::operator new(sizeof(CGeometryDynCreateWnd), std::nothrow);
        if (!memory)
            return nullptr;
        std::memset(memory, 0, sizeof(CGeometryDynCreateWnd));
        return new (memory) CGeometryDynCreateWnd;
    }

private:
    static CRuntimeClass* PASCAL GetBaseClass() { return RUNTIME_CLASS(T); }
};

// Every instance carries the same class name.
template <class T>
CRuntimeClass CGeometryDynCreateWnd<T>::classCGeometryDynCreateWnd = {
    "CGeometry##baseClass##", sizeof(CGeometryDynCreateWnd<T>), 0xFFFF, &CGeometryDynCreateWnd<T>::CreateObject,
    &CGeometryDynCreateWnd<T>::GetBaseClass, nullptr, nullptr};

} // namespace Geometry
