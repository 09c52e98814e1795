#pragma once
// Shared by the control sources: per-thread handle maps and common-control registration.
#include <unordered_map>
#include <windows.h>
#include <commctrl.h>

// Registers the common-control classes named by dwIcc once per process (each class set once).
void AfxCtlInitCommonControls(DWORD dwIcc);

// Wrapper objects for handles of one kind on one thread: permanent ones (attached by their owners) and
// temporary ones (made by FromHandle, deleted by DeleteTemp without touching their handles).
template<typename T, typename H>
class CCtlHandleMap {
public:
    T* LookupPermanent(H h) const {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    // The permanent wrapper, else a temporary one made by make(h) (which stores h in the new object).
    // A temporary wrapper whose handle was destroyed through it is bound to h again by rebind(p, h).
    template<typename Make, typename Rebind>
    T* FromHandle(H h, Make make, Rebind rebind) {
        if (h == nullptr) return nullptr;
        if (T* p = LookupPermanent(h)) return p;
        auto it = m_temporary.find(h);
        if (it != m_temporary.end()) {
            rebind(it->second, h);
            return it->second;
        }
        T* p = make(h);
        m_temporary[h] = p;
        return p;
    }
    void SetPermanent(H h, T* p) { m_permanent[h] = p; }
    void RemovePermanent(H h, T* p) {
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == p) m_permanent.erase(it);
    }
    // Deletes the temporary wrappers; release(p) first clears each one's handle.
    template<typename Release>
    void DeleteTemp(Release release) {
        auto temps = std::move(m_temporary);
        m_temporary.clear();
        for (auto& kv : temps) {
            release(kv.second);
            delete kv.second;
        }
    }

private:
    std::unordered_map<H, T*> m_permanent;
    std::unordered_map<H, T*> m_temporary;
};
