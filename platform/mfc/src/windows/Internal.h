#pragma once
// Per-thread state of the framework: window layer, GDI wrappers, menus and image lists.
#include <afxwin.h>
#include <unordered_map>
#include <vector>
#include <atomic>
#include "controls/Internal.h"

class CImageList;

struct AfxMsgCacheEntry {
    const AFX_MSGMAP* pMap;
    UINT nMsg;
    UINT nGeneration;
    const AFX_MSGMAP_ENTRY* pEntry;
};

struct AFX_THREAD_STATE {
    // window creation hook
    CWnd* m_pWndInit = nullptr;
    HHOOK m_hHookCbt = nullptr;
    // the message being dispatched (Default, reflection)
    MSG m_lastSentMsg = {};
    CWinThread* m_pCurrentWinThread = nullptr;
    // the popup menu CMenu::TrackPopupMenu shows and its owner, for measuring its owner-drawn items
    HWND m_hTrackingWindow = nullptr;
    HMENU m_hTrackingMenu = nullptr;
    // the window whose data UpdateData is moving: its control notifications are ignored meanwhile
    HWND m_hLockoutNotifyWindow = nullptr;
    // window, GDI object and DC wrappers attached on this thread
    CThreadPermanentMap<CWnd, HWND> m_permanentWnds;
    CThreadPermanentMap<CGdiObject, HGDIOBJ> m_permanentGdiObjects;
    CThreadPermanentMap<CDC, HDC> m_permanentDCs;
    // temporary CWnd objects made by FromHandle
    std::unordered_map<HWND, CWnd*> m_tempWnds;
    int m_nTempMapLock = 0;
    // temporary GDI object and DC wrappers made by FromHandle
    std::unordered_map<HGDIOBJ, CGdiObject*> m_tempGdiObjects;
    std::unordered_map<HDC, CDC*> m_tempDCs;
    // menu and image list wrappers of this thread
    CCtlHandleMap<CMenu, HMENU> m_menuMap;
    CCtlHandleMap<CImageList, HIMAGELIST> m_imageListMap;
    // frame windows made on this thread and not yet destroyed: each gets the idle command-state pass
    std::vector<CFrameWnd*> m_frames;
    // tooltips of EnableToolTips
    HWND m_hWndToolTip = nullptr;
    HWND m_hWndToolOwner = nullptr;
    INT_PTR m_nLastHit = -1;
    TOOLINFO m_lastInfo = {};
    // message map lookup cache
    static constexpr unsigned kCacheSize = 512;
    AfxMsgCacheEntry m_msgCache[kCacheSize] = {};

    ~AFX_THREAD_STATE();
};

AFX_THREAD_STATE* AFXAPI AfxGetThreadState();
// Each deletes the temporary wrappers of its kind in ts without touching their handles; they take the state
// so that its own clean-up at thread end can use them.
void AfxDeleteTempGdiMaps(AFX_THREAD_STATE* ts);
void AfxDeleteTempMenus(AFX_THREAD_STATE* ts);
void AfxDeleteTempImageLists(AFX_THREAD_STATE* ts);
// Bumped whenever message maps may go away (an extension library leaves); stale cache entries are ignored.
extern std::atomic<UINT> g_afxMsgMapGeneration;
// Dispatches a window message to the handler of a message map entry.
LRESULT AfxDispatchWndMsg(CWnd* pWnd, const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam);
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo);
// Set by AfxOleInit on the application's thread; AfxWinTerm calls it so OLE ends with the application.
extern void(AFXAPI* g_pfnAfxOleTermAtExit)(BOOL bJustRevoke);
// The menu object (permanent when there is one) of hMenu or a popup below it that holds item nID.
CMenu* AfxFindMenuOfItem(HMENU hMenu, UINT nID);
// The idle command-state pass of the thread's visible frames that are not the main window or inside it.
void AfxIdleUpdateFrames(CWnd* pMainWnd);
// Window-side cleanups run when a window goes away.
void AfxToolTipWindowGone(CWnd* pWnd);
void AfxAccessibilityWindowGone(CWnd* pWnd);
HINSTANCE AfxMfcModuleHandle();
// The framework message box for callers with or without an application object.
int AfxShowOwnedMessageBox(LPCTSTR lpszText, UINT nType);
