#pragma once
// Shared by the control sources: per-thread handle maps, common-control registration, owner-draw reflection.
#include <unordered_map>
#include <windows.h>
#include <commctrl.h>

// Registers the common-control classes named by dwIcc once per process (each class set once).
void AfxCtlInitCommonControls(DWORD dwIcc);

// An owner-drawn control's empty DrawItem, and the WM_DRAWITEM reflected back to the control going to it.
#define AFX_CTL_IMPLEMENT_DRAWITEM(theClass)                                                                           \
    void theClass::DrawItem(LPDRAWITEMSTRUCT) {}                                                                       \
    BOOL theClass::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {                       \
        if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);                      \
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));                                                          \
        if (pResult) *pResult = TRUE;                                                                                  \
        return TRUE;                                                                                                   \
    }

// Create and CreateEx of a common control of window class lpszClass, whose classes dwIcc registers;
// Create makes a child window, as CWnd::Create does.
#define AFX_CTL_IMPLEMENT_CREATE(theClass, dwIcc, lpszClass)                                                           \
    BOOL theClass::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {                               \
        return theClass::CreateEx(0, dwStyle | WS_CHILD, rect, pParentWnd, nID);                                       \
    }                                                                                                                  \
    BOOL theClass::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {            \
        AfxCtlInitCommonControls(dwIcc);                                                                               \
        return CWnd::CreateEx(dwExStyle, lpszClass, NULL, dwStyle, rect, pParentWnd, nID);                             \
    }

// The empty item handlers of an owner-drawn list or combo box, for a subclass to override.
#define AFX_CTL_IMPLEMENT_OWNER_ITEMS(theClass)                                                                        \
    void theClass::DrawItem(LPDRAWITEMSTRUCT) {}                                                                       \
    void theClass::MeasureItem(LPMEASUREITEMSTRUCT) {}                                                                 \
    int theClass::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }                                                       \
    void theClass::DeleteItem(LPDELETEITEMSTRUCT) {}

// The owner-draw messages of a list or combo box reflected back to it go to its item handlers; *pResult
// is TRUE, or the order WM_COMPAREITEM's handler gave. False for every other message.
template<typename Ctl> bool AfxCtlReflectOwnerItems(Ctl* pCtl, UINT message, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        pCtl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        pCtl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        result = pCtl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        pCtl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return false;
    }
    if (pResult) *pResult = result;
    return true;
}

// The permanent wrappers of one kind of handle attached on one thread. Lookups are the thread's own, as in the
// framework, so a wrapper passed to another thread is not found there; but each object records the map it went
// into and leaves that one, so detaching or deleting it on another thread leaves nothing dangling. A map outlives
// its thread while objects of it remain, and the last of them to leave deletes it.
template<typename T, typename H> class CPermanentHandleMap {
public:
    T* Lookup(H h) {
        ::AcquireSRWLockShared(&m_lock);
        auto it = m_map.find(h);
        T* p = it == m_map.end() ? nullptr : it->second;
        ::ReleaseSRWLockShared(&m_lock);
        return p;
    }
    void Add(H h, T* p) {
        Remove(h, p);  // an object is in one map at a time
        ::AcquireSRWLockExclusive(&m_lock);
        auto it = m_map.find(h);
        if (it != m_map.end() && it->second != p) it->second->m_pPermanentMap = nullptr;  // displaced
        m_map[h] = p;
        p->m_pPermanentMap = this;
        ::ReleaseSRWLockExclusive(&m_lock);
    }
    // Takes p out of the map it went into, on whichever thread that was.
    static void Remove(H h, T* p) {
        auto* map = static_cast<CPermanentHandleMap*>(p->m_pPermanentMap);
        if (map == nullptr) return;
        ::AcquireSRWLockExclusive(&map->m_lock);
        auto it = map->m_map.find(h);
        if (it != map->m_map.end() && it->second == p) map->m_map.erase(it);
        p->m_pPermanentMap = nullptr;
        bool last = map->m_orphaned && map->m_map.empty();
        ::ReleaseSRWLockExclusive(&map->m_lock);
        if (last) delete map;
    }
    // The owning thread ends: the map goes now, or with the last object still in it.
    void Orphan() {
        ::AcquireSRWLockExclusive(&m_lock);
        bool empty = m_map.empty();
        m_orphaned = true;
        ::ReleaseSRWLockExclusive(&m_lock);
        if (empty) delete this;
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    bool m_orphaned = false;
    std::unordered_map<H, T*> m_map;
};

// A thread's permanent map of one kind, made at the first attach and orphaned when the thread's state goes.
template<typename T, typename H> class CThreadPermanentMap {
public:
    CThreadPermanentMap() = default;
    CThreadPermanentMap(const CThreadPermanentMap&) = delete;
    CThreadPermanentMap& operator=(const CThreadPermanentMap&) = delete;
    ~CThreadPermanentMap() {
        if (m_map) m_map->Orphan();
    }
    T* Lookup(H h) const { return m_map ? m_map->Lookup(h) : nullptr; }
    void Add(H h, T* p) {
        if (!m_map) m_map = new CPermanentHandleMap<T, H>;
        m_map->Add(h, p);
    }
    static void Remove(H h, T* p) { CPermanentHandleMap<T, H>::Remove(h, p); }

private:
    CPermanentHandleMap<T, H>* m_map = nullptr;
};

// Wrapper objects for handles of one kind on one thread: permanent ones (attached by their owners) and
// temporary ones (made by FromHandle, deleted by DeleteTemp without touching their handles).
template<typename T, typename H>
class CCtlHandleMap {
public:
    T* LookupPermanent(H h) const { return m_permanent.Lookup(h); }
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
    void SetPermanent(H h, T* p) { m_permanent.Add(h, p); }
    static void RemovePermanent(H h, T* p) { CThreadPermanentMap<T, H>::Remove(h, p); }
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
    CThreadPermanentMap<T, H> m_permanent;
    std::unordered_map<H, T*> m_temporary;
};
