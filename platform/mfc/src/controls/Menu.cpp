// CMenu: ownership of a menu handle, loading through the resource chain, per-thread wrapper maps.
#include <afxwin.h>
#include "controls/Internal.h"
#include "windows/Internal.h"

// Wraps a native menu in an object that owns it. Creating or loading a menu ends in Attach, which
// records the wrapper in the thread's permanent map, and DestroyMenu detaches before it destroys.
// Menus reached by handle, such as submenus, get temporary wrappers that DeleteTempMap later
// removes without destroying the menus.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
CCtlHandleMap<CMenu, HMENU>& MenuMap() { return AfxGetThreadState()->m_menuMap; }

HBITMAP BitmapHandle(const CBitmap* pBmp) {
    return pBmp ? (HBITMAP)pBmp->GetSafeHandle() : NULL;
}
} // namespace

CMenu::CMenu() : m_hMenu(NULL) {}

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::Attach(HMENU hMenu) {
    // A failed create or load arrives as NULL and returns FALSE; a wrapper that already holds a
    // menu keeps it.
    if (hMenu == NULL || m_hMenu != NULL) return FALSE;
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h != NULL) MenuMap().RemovePermanent(h, this);
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == NULL) return FALSE;
    // The destructor comes here too, so a menu handed to a window through SetMenu must be detached
    // before its wrapper dies, or the window loses it.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenu(hInst, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) {
    return Attach(::LoadMenuIndirect(lpMenuTemplate));
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    return MenuMap().FromHandle(hMenu, [](HMENU h) {
        CMenu* p = new CMenu();
        p->m_hMenu = h;
        // Reuses a temporary wrapper whose handle was cleared by Detach or DestroyMenu when the
        // same value comes round again.
        return p;
    }, [](CMenu* p, HMENU h) { p->m_hMenu = h; });
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) { return MenuMap().LookupPermanent(hMenu); }

void AfxDeleteTempMenus(AFX_THREAD_STATE* ts) {
    // Without clearing the handle, deleting the wrapper would destroy a menu that it does not own.
    ts->m_menuMap.DeleteTemp([](CMenu* p) { p->m_hMenu = NULL; });
}

void PASCAL CMenu::DeleteTempMap() { AfxDeleteTempMenus(AfxGetThreadState()); }

CMenu* CMenu::GetSubMenu(int nPos) const {
    HMENU h = ::GetSubMenu(m_hMenu, nPos);
    // The submenu still belongs to its parent menu; the wrapper is temporary and should not be
    // stored.
    return h ? FromHandle(h) : NULL;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    HWND hwnd = pWnd ? pWnd->m_hWnd : NULL;
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, hwnd, lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
    HWND hwnd = pWnd ? pWnd->m_hWnd : NULL;
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, hwnd, lptpm);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    // MF_BITMAP makes Windows read the last argument as a bitmap handle instead of text, hence the
    // cast.
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)BitmapHandle(pBmp));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)BitmapHandle(pBmp));
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)BitmapHandle(pBmp));
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, BitmapHandle(pBmpUnchecked), BitmapHandle(pBmpChecked));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // With no buffer the call returns the length without the terminator. "Open" gives 4, so the
    // second call gets room for 5 characters.
    int len = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
    // A missing item and an empty text are treated alike: the string is cleared and 0 returned.
    if (len <= 0) {
        rString.Empty();
        return 0;
    }
    int n = ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(len + 1), len + 1, nFlags);
    rString.ReleaseBuffer(n);
    return n;
}

// Empty defaults for a subclass with owner-drawn items to override.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
