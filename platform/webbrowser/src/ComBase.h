/*
 * Holds the plumbing that the control's COM classes share: reference counting, an IDispatch that
 * refuses late-bound calls, BSTR conversion and event delivery. A class expands the two macros in
 * its public part and adds its own QueryInterface. To send events it keeps a ConnectionPoint as a
 * member, as Browser does; the point has no count of its own and lives exactly as long as its
 * owner.
 */
#pragma once
// Small helpers shared by the control's COM objects.
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>
#include <atomic>
#include <string>
#include <vector>

namespace wb {

// IDispatch answered without type information: the control's objects are called through their vtables.
#define WB_NO_TYPEINFO                                                                                                 \
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {                                                 \
        if (count) *count = 0;                                                                                         \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                      \
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {                         \
        return DISP_E_UNKNOWNNAME;                                                                                     \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {  \
        return DISP_E_MEMBERNOTFOUND;                                                                                  \
    }

// The count starts at 1, so whoever creates the object already holds a reference and must Release
// it. The delete runs on the class that expands the macro, so a class derived further from it
// would need a virtual destructor.
#define WB_REFCOUNT                                                                                                    \
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }                                                     \
    ULONG STDMETHODCALLTYPE Release() override {                                                                       \
        ULONG n = --m_refs;                                                                                            \
        if (n == 0) delete this;                                                                                       \
        return n;                                                                                                      \
    }                                                                                                                  \
    std::atomic<ULONG> m_refs{1};

// The caller owns the result and frees it with SysFreeString. Empty text still gives an allocated
// BSTR, so null means that memory ran out.
HRESULT ToBstr(const std::wstring& text, BSTR* out);
std::wstring FromBstr(BSTR text);

// A connection point that hands each sink the events of one dispatch interface.
class ConnectionPoint : public IConnectionPoint {
public:
    // The owner is not AddRef'd: a member that counted its own owner would keep the count from
    // reaching 0.
    ConnectionPoint(IConnectionPointContainer* owner, REFIID iid) : m_owner(owner), m_iid(iid) {}
    ~ConnectionPoint();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    // A host that holds the point thereby holds the whole owner.
    ULONG STDMETHODCALLTYPE AddRef() override { return m_owner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_owner->Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    // The sink must answer the interface of this point; IUnknown or a plain IDispatch is refused.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    const IID& Iid() const { return m_iid; }
    // Calls every sink with the arguments in the order of the event's declaration.
    void Fire(DISPID id, std::vector<VARIANT> args);
    // Releases the sinks but leaves m_next as it is, so an old cookie does not match a sink
    // connected later.
    void Clear();
    size_t Count() const { return m_sinks.size(); }

private:
    IConnectionPointContainer* m_owner;
    IID m_iid;
    std::vector<std::pair<DWORD, IDispatch*>> m_sinks;
    // Starts at 1 because Advise writes 0 as the cookie of a failed connection.
    DWORD m_next = 1;
};

}  // namespace wb
