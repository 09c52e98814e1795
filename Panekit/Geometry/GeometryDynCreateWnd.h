#pragma once
// CGeometryWnd with MFC dynamic creation, for the form views that frames and splitters create from a runtime
// class. T is built on its own dialog template: it names the id as T::IDD and has a constructor taking it.
#include <cstring>
#include <new>
#include <type_traits>
#include "GeometryWnd.h"

namespace Geometry {

template <class T, class = void>
struct HasTemplateId : std::false_type {};
template <class T>
struct HasTemplateId<T, std::void_t<decltype(T::IDD)>> : std::true_type {};

template <class T>
class CGeometryDynCreateWnd : public CGeometryWnd<T>
{
    static_assert(HasTemplateId<T>::value, "CGeometryDynCreateWnd<T> needs T::IDD, the dialog template T is built on");

public:
    CGeometryDynCreateWnd() : CGeometryWnd<T>(static_cast<UINT>(T::IDD)) {}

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
