// The popup menu window and its modal tracking.
#include "BCGPInternal.h"

// ---- CBCGPPopupMenu --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPPopupMenu, CWnd)

CBCGPPopupMenu* CBCGPPopupMenu::s_pActive = NULL;

BEGIN_MESSAGE_MAP(CBCGPPopupMenu, CWnd)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_ACTIVATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBCGPPopupMenu::CBCGPPopupMenu()
    : m_pParentBtn(NULL), m_pMessageWnd(NULL), m_hMenu(NULL), m_bClosing(FALSE), m_nChosen(0) {}

// The shared pointer is cleared only if it still names this menu, so destroying another menu
// leaves the one being tracked in place.
CBCGPPopupMenu::~CBCGPPopupMenu() {
    if (s_pActive == this) s_pActive = NULL;
}

LPCTSTR CBCGPPopupMenu::GetClassName() {
    static CString s_name;
    // The class is registered on the first call only. GetClassInfoW also catches a class that is
    // already registered for this module, since registering the name twice would fail.
    if (s_name.IsEmpty()) {
        HINSTANCE hInst = AfxGetInstanceHandle();
        WNDCLASSW wc = {};
        if (!::GetClassInfoW(hInst, L"BCGPPopupMenu", &wc)) {
            wc.style = CS_DROPSHADOW | CS_SAVEBITS | CS_DBLCLKS;
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = hInst;
            wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
            wc.lpszClassName = L"BCGPPopupMenu";
            ::RegisterClassW(&wc);
        }
        s_name = L"BCGPPopupMenu";
    }
    return s_name;
}

BOOL CBCGPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL, BOOL) {
    // Both members must be set before CreateEx, because WM_CREATE is handled inside that call and
    // OnCreate reads them to fill the bar.
    m_hMenu = hMenu;
    m_pMessageWnd = pWndParent;
    // The owner is the top-level window above the parent; Track later reads it back with GW_OWNER
    // to notice when it is destroyed.
    HWND owner = pWndParent ? ::GetAncestor(pWndParent->GetSafeHwnd(), GA_ROOT) : NULL;
    return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, GetClassName(), NULL, WS_POPUP | WS_BORDER,
                          x, y, 10, 10, owner, NULL);
}

int CBCGPPopupMenu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndMenuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 1)) return -1;
    m_wndMenuBar.SetOwner(m_pMessageWnd);
    // The items show the images of the toolbar they drop from.
    CBCGPToolBar* pBar = m_pMessageWnd ? DYNAMIC_DOWNCAST(CBCGPToolBar, m_pMessageWnd) : NULL;
    if (pBar && pBar->IsLocked()) {
        pBar->GetLockedImages()->CopyTo(*m_wndMenuBar.GetLockedImages());
        m_wndMenuBar.SetLockedSizes(pBar->GetButtonSize(), pBar->GetImageSize(), TRUE);
        m_wndMenuBar.m_bLocked = TRUE;
    }
    // tmp lives to the end of the function because pList may point into its command list while the
    // loop below runs. A menu handle wins over the parent button's commands; with neither, the
    // menu opens empty.
    CBCGPToolbarMenuButton tmp;
    const CObList* pList = NULL;
    if (m_hMenu) {
        tmp.CreateFromMenu(m_hMenu);
        pList = &tmp.GetCommands();
    } else if (m_pParentBtn) {
        pList = &m_pParentBtn->GetCommands();
    }
    if (pList)
        for (POSITION pos = pList->GetHeadPosition(); pos;)
            m_wndMenuBar.InsertButton(*(CBCGPToolbarButton*)pList->GetNext(pos));
    return 0;
}

// The paint DC does the work just by existing: BeginPaint triggers the background erase, where the
// theme fills the window, and marks the window as painted.
void CBCGPPopupMenu::OnPaint() {
    CPaintDC dc(this);
}

BOOL CBCGPPopupMenu::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    bcgp::VM()->OnFillPopupMenuBackground(pDC, rc);
    return TRUE;
}

void CBCGPPopupMenu::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
}

// Only records the choice and asks the loop in Track to end; 0 means dismissed without a choice.
// The posted WM_NULL wakes GetMessageW, which could otherwise sit waiting without m_bClosing being
// tested.
void CBCGPPopupMenu::CloseMenu(UINT nCmd) {
    m_nChosen = nCmd;
    m_bClosing = TRUE;
    if (GetSafeHwnd()) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CBCGPPopupMenu::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    int n = m_wndMenuBar.GetCount();
    int hot = m_wndMenuBar.GetHotItem();
    // Moves the hot item by dir, wrapping round and passing over separators, in at most n steps so
    // that a menu of separators alone cannot loop forever. With 5 items and nothing hot, Down goes
    // from -1 to 0, and Up starts at 0 and gives (0 - 1 + 5) % 5 = 4. Disabled items can become
    // hot, but ChooseItem ignores them.
    auto step = [&](int dir) {
        for (int k = 0; k < n; ++k) {
            hot = (hot + dir + n) % n;
            CBCGPToolbarButton* p = m_wndMenuBar.GetButton(hot);
            if (p && !p->IsSeparator()) break;
        }
        m_wndMenuBar.SetHotItem(hot);
    };
    switch (nChar) {
    case VK_ESCAPE: CloseMenu(0); break;
    case VK_DOWN: if (n) { if (hot < 0) hot = -1; step(1); } break;
    case VK_UP: if (n) { if (hot < 0) hot = 0; step(-1); } break;
    case VK_RETURN: case VK_SPACE: if (hot >= 0) m_wndMenuBar.ChooseItem(hot); break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); break;
    }
}

namespace {
// The menu's window sized for its bar, below its position or above it where the work area ends.
void PlaceMenuWindow(CWnd* pMenu, CWnd* pBar, CSize size) {
    CRect rw;
    pMenu->GetWindowRect(&rw);
    // size is what the bar needs as client area, so the window's border is added around it here.
    RECT rcAdj = {0, 0, size.cx, size.cy};
    ::AdjustWindowRectEx(&rcAdj, pMenu->GetStyle(), FALSE, pMenu->GetExStyle());
    int w = rcAdj.right - rcAdj.left, h = rcAdj.bottom - rcAdj.top;
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area 1920 wide and 1080 high, a 200 by 200 menu at (1850, 1000) moves left to
    // 1720 and, as 1000 + 200 passes 1080, flips up to 800.
    int x = std::max((int)work.left, std::min((int)rw.left, (int)work.right - w));
    int y = rw.top + h > work.bottom ? std::max((int)work.top, (int)rw.top - h) : (int)rw.top;
    ::SetWindowPos(pMenu->m_hWnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
    pBar->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// What the menu's loop does with a message before it is dispatched, as the system's popup menus do: keys
// go to the menu, a click elsewhere closes it. False when the message is used up here.
bool RouteMenuMessage(CBCGPPopupMenu* pMenu, HWND hSelf, const MSG& msg) {
    BOOL bOurs = msg.hwnd == hSelf || ::IsChild(hSelf, msg.hwnd);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The menu is shown without activation, so keys are addressed to whichever window has the
        // focus. They are sent to the menu instead and never translated, so that window gets
        // neither the key nor a character from it.
        pMenu->SendMessage(WM_KEYDOWN, msg.wParam, msg.lParam);
        return false;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return bOurs != FALSE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (bOurs) return true;
        // The click that closes the menu is used up, so the window under it does not react.
        pMenu->CloseMenu(0);
        return false;
    case WM_ACTIVATEAPP:
        if (!msg.wParam) pMenu->CloseMenu(0);
        return true;
    }
    return true;
}
}  // namespace

// Runs a message loop of its own and returns only when the menu is closed, its window or owner is
// gone, or the application quits. The result is the chosen command, or 0 for none; the window is
// hidden, not destroyed.
UINT CBCGPPopupMenu::Track() {
    if (!GetSafeHwnd()) return 0;
    PlaceMenuWindow(this, &m_wndMenuBar, m_wndMenuBar.CalcFixedLayout(FALSE, FALSE));
    m_wndMenuBar.CalcFixedLayout(FALSE, FALSE);
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    // The previous menu is kept on the stack and restored after the loop, so one menu can be
    // tracked from within another.
    CBCGPPopupMenu* pPrev = s_pActive;
    s_pActive = this;
    m_bClosing = FALSE;
    m_nChosen = 0;
    // The handle is copied because m_hWnd is cleared when the window is destroyed, while the loop
    // still has to test it.
    HWND hSelf = m_hWnd;
    HWND hOwnerTop = ::GetWindow(m_hWnd, GW_OWNER);
    MSG msg;
    while (!m_bClosing && ::IsWindow(hSelf)) {
        // GetMessageW returns 0 for WM_QUIT, which is posted again so that the outer message loop
        // sees it and ends too.
        if (!::GetMessageW(&msg, NULL, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (hOwnerTop && !::IsWindow(hOwnerTop)) break;
        if (!RouteMenuMessage(this, hSelf, msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    s_pActive = pPrev;
    if (::IsWindow(hSelf)) ShowWindow(SW_HIDE);
    return m_nChosen;
}
