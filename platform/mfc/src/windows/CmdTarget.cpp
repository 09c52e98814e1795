// Command targets: message map lookup (cached), command and notification routing, CCmdUI.
#include "windows/Internal.h"

// Finds handlers in message maps and calls them, and keeps menu items and controls in step with
// the commands they stand for. A map is a table of entries linked to its base class's map, so a
// search runs from the most derived class to the root. Window messages are looked up through a
// per-thread cache, while commands and notifications walk the maps on each call and then go
// through a switch that casts the handler to its real signature. CCmdUI sends its update request
// along that same command route. The counter below is the cache's shared version number.
std::atomic<UINT> g_afxMsgMapGeneration{1};

// ---- message maps ---------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    // The root map holds just the end marker, and its NULL base link is what stops the walk
    // through the base classes.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = { { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } };
    static const AFX_MSGMAP messageMap = { NULL, &_messageEntries[0] };
    return &messageMap;
}

static inline const AFX_MSGMAP* BaseMap(const AFX_MSGMAP* pMap) {
    return pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL;
}

// Returns the first match, so an entry in a derived class hides one for the same message in its
// bases.
static const AFX_MSGMAP_ENTRY* FindEntryUncached(const AFX_MSGMAP* pMap, UINT nMsg) {
    for (; pMap != NULL; pMap = BaseMap(pMap)) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (nMsg < 0xC000) {
                // Command and notification entries carry a code or id range, so demanding zeros
                // here keeps them out of plain message lookup.
                if (e->nMessage == nMsg && e->nCode == 0 && e->nID == 0 && e->nLastID == 0) return e;
            } else if (e->nMessage == 0xC000 && *(const UINT*)e->nSig == nMsg) {
                return e;
            }
        }
    }
    return NULL;
}

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg) {
    AFX_THREAD_STATE* ts = AfxGetThreadState();
    // Relaxed order is enough because the number is only compared; no other data is published
    // through it.
    UINT gen = g_afxMsgMapGeneration.load(std::memory_order_relaxed);
    UINT_PTR h = ((UINT_PTR)pMap >> 3) ^ ((UINT_PTR)nMsg * 0x9E3779B1u);
    h ^= h >> 11;
    // The mask picks a slot only if kCacheSize is a power of two. Each slot holds one entry, and a
    // colliding lookup simply overwrites it.
    AfxMsgCacheEntry& c = ts->m_msgCache[h & (AFX_THREAD_STATE::kCacheSize - 1)];
    // The full key is compared, since different pairs can share a slot. A slot filled under
    // another generation does not match, so changing the counter drops what every thread has
    // cached. pEntry may be NULL here: misses are cached too.
    if (c.pMap == pMap && c.nMsg == nMsg && c.nGeneration == gen) return c.pEntry;
    const AFX_MSGMAP_ENTRY* e = FindEntryUncached(pMap, nMsg);
    c.pMap = pMap;
    c.nMsg = nMsg;
    c.nGeneration = gen;
    c.pEntry = e;
    return e;
}

// ---- CCmdTarget -------------------------------------------------------------------------------------------
CCmdTarget::CCmdTarget() : m_dwRef(1) {}
CCmdTarget::~CCmdTarget() {}

BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo the caller only asks whether a handler exists: it is reported but not run.
    // CCmdUI::DoUpdate relies on this to probe a command without executing it.
    if (pHandlerInfo != NULL) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    (void)nCode;
    AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
    // nSig must describe the handler's true signature, because each case casts pfn to that type
    // before the call. Void handlers count as handled; BOOL handlers decide for themselves by
    // their result.
    switch (nSig) {
    case AfxSig_cmd_v:
        (pTarget->*pfn)();
        return TRUE;
    case AfxSig_cmd_b:
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSig_cmd_v_u:
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSig_cmd_b_u:
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_cmd_ui: {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        if (pCmdUI == NULL) return FALSE;
        // Cleared before the call, so an update counts as handled unless the handler sets the flag
        // again to pass it on.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSig_ntf_v:
        if (pNotify == NULL) return FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSig_ntf_b:
        if (pNotify == NULL) return FALSE;
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                           pNotify->pResult);
    case AfxSig_ntf_v_u:
        if (pNotify == NULL) return FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                          pNotify->pResult);
        return TRUE;
    case AfxSig_ntf_b_u:
        if (pNotify == NULL) return FALSE;
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
            nID, pNotify->pNMHDR, pNotify->pResult);
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT nMsg = 0;
    UINT nWantCode = (UINT)nCode;
    // CN_UPDATE_COMMAND_UI uses the whole value as its code and must not be split. Other codes
    // carry the message in the high word: 0x004EFFFE becomes message 0x004E (WM_NOTIFY) with code
    // 0xFFFE, while a plain 0 becomes WM_COMMAND with code 0.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(nCode);
        nWantCode = LOWORD(nCode);
    }
    if (nMsg == 0) nMsg = WM_COMMAND;
    // ids are stored as WORDs in the map
    UINT nWantID = nID & 0xFFFF;
    if (nID > 0xFFFF && nMsg == WM_COMMAND) return FALSE;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL; pMap = BaseMap(pMap)) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMsg || e->nCode != nWantCode) continue;
            // Entries cover an inclusive id range, so a single-id entry has nID equal to nLastID.
            if (nWantID < e->nID || nWantID > e->nLastID) continue;
            if (e->nSig < AfxSig_cmd_v || e->nSig > AfxSig_ntf_b_u) continue;
            // The first match settles it: even if its handler returns FALSE, no further entry or
            // base map of this target is tried.
            return AfxDispatchCmdMsg(this, nID, nCode, e->pfn, pExtra, e->nSig, pHandlerInfo);
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(1);
    else ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
}
void CCmdTarget::EndWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(-1);
    else ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
}
void CCmdTarget::RestoreWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(0);
}

DWORD CCmdTarget::InternalAddRef() { return (DWORD)::InterlockedIncrement(&m_dwRef); }
// The count starts at 1 for the creator. The result comes from the local n because OnFinalRelease
// deletes the object by default, so no member may be touched after it.
DWORD CCmdTarget::InternalRelease() {
    LONG n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0) OnFinalRelease();
    return (DWORD)n;
}
DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
    if (ppvObj == NULL) return (DWORD)E_POINTER;
    *ppvObj = NULL;
    // The hook returns a pointer without a reference for the caller; the AddRef below supplies it.
    // The default hook returns NULL, so a class exposes interfaces by overriding it.
    LPUNKNOWN p = GetInterfaceHook(iid);
    if (p == NULL) return (DWORD)E_NOINTERFACE;
    p->AddRef();
    *ppvObj = p;
    return (DWORD)S_OK;
}
void CCmdTarget::OnFinalRelease() { delete this; }
LPUNKNOWN CCmdTarget::GetInterfaceHook(const void*) { return NULL; }

// ---- CCmdUI -----------------------------------------------------------------------------------------------
CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL), m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE), m_nIndexMax(0), m_pParentMenu(NULL) {}

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu != NULL) {
        // This return leaves m_bEnableChanged unset, unlike the other paths.
        if (m_pSubMenu != NULL) return;  // popups keep their own state
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL && m_pOther->m_hWnd != NULL) {
        HWND h = m_pOther->m_hWnd;
        // focus would be stranded on a disabled control: move it on first
        if (!bOn && ::GetFocus() == h) {
            HWND hParent = ::GetParent(h);
            if (hParent != NULL) ::SendMessage(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(h, bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL) return;
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL && m_pOther->m_hWnd != NULL) {
        HWND h = m_pOther->m_hWnd;
        // Only windows that report themselves as buttons get the check message. nCheck goes
        // through unchanged, so 2 gives a three-state box its indeterminate state, whereas a menu
        // item treats any nonzero value as checked.
        if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) ::SendMessage(h, BM_SETCHECK, nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL) return;
        MENUITEMINFO mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_STATE;
        // Type and state are read first and written back with one flag changed, so the item's
        // other flags, such as grayed, survive.
        if (::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii)) {
            if (bOn) { mii.fType |= MFT_RADIOCHECK; mii.fState |= MFS_CHECKED; }
            else mii.fState &= ~MFS_CHECKED;
            ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
        }
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (lpszText == NULL) lpszText = _T("");
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL) return;
        MENUITEMINFO mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = (LPTSTR)lpszText;
        ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    } else if (m_pOther != NULL && m_pOther->m_hWnd != NULL) {
        CString cur;
        m_pOther->GetWindowText(cur);
        // Updates run often, so the text is set only when it differs, which avoids needless
        // repainting.
        if (cur != lpszText) m_pOther->SetWindowText(lpszText);
    }
}

// Runs the update handler for this item through pTarget. If the handler never called Enable, the
// item is enabled or grayed by whether a command handler exists.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and unnamed items
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // A handler that only sets a check mark or text leaves the flag FALSE, so the automatic
    // enabling still applies to it.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// ---- wait cursor ------------------------------------------------------------------------------------------
CWaitCursor::CWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(1);
    else ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
}
CWaitCursor::~CWaitCursor() {
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(-1);
    else ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
}
void CWaitCursor::Restore() {
    // Without an application object there is nothing to restore from, so the cursor is left as it
    // is.
    if (CWinApp* pApp = AfxGetApp()) pApp->DoWaitCursor(0);
}
