/*
 * Converts strings to and from BSTRs and carries events from the control to the sinks a host has
 * connected. Advise stores a sink under a cookie, Unadvise drops it again, and Fire calls the
 * stored sinks in the order they were connected. The list holds one reference per sink, which
 * Unadvise or Clear gives back.
 */
#include "ComBase.h"

namespace wb {

HRESULT ToBstr(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = ::SysAllocStringLen(text.c_str(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The stored length is used, so null characters inside the text survive.
std::wstring FromBstr(BSTR text) { return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring(); }

ConnectionPoint::~ConnectionPoint() { Clear(); }

void ConnectionPoint::Clear() {
    // Emptied before the first Release, so a sink that calls back in while it is being released
    // finds no connections.
    auto sinks = std::move(m_sinks);
    m_sinks.clear();
    for (auto& s : sinks) s.second->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = m_owner;
    m_owner->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    IDispatch* dispatch = nullptr;
    // The reference QueryInterface hands out is the one the list keeps, so no AddRef follows.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_next++;
    m_sinks.emplace_back(*cookie, dispatch);
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->first == cookie) {
            IDispatch* sink = it->second;
            m_sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

void ConnectionPoint::Fire(DISPID id, std::vector<VARIANT> args) {
    // A sink may unadvise or advise others while it is called: call a copy of the list.
    std::vector<IDispatch*> sinks;
    for (auto& s : m_sinks) {
        // Holds the sink through its own call even if an earlier one unadvises it.
        s.second->AddRef();
        sinks.push_back(s.second);
    }
    // DISPPARAMS wants the last argument first: (a, b, c) goes out as c, b, a. The VARIANTs are
    // copied bit by bit and not cleared here, so strings in them stay the caller's to free.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    for (IDispatch* sink : sinks) {
        DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        sink->Release();
    }
}

}  // namespace wb
