// Toolbar buttons that drop down a menu.
#include "BCGPInternal.h"

// ---- CBCGPToolbarMenuButton ------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CBCGPToolbarMenuButton, CBCGPToolbarButton, 1)

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton() : m_bDrawDownArrow(TRUE), m_bMenuMode(FALSE), m_pPopupMenu(NULL) {}

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText, BOOL bUserButton)
    : CBCGPToolbarButton(uiID, iImage, lpszText, bUserButton), m_bDrawDownArrow(TRUE), m_bMenuMode(FALSE),
      m_pPopupMenu(NULL) {
    // Without a menu the command list stays empty, and the button then draws no arrow and opens
    // nothing.
    if (hMenu) CreateFromMenu(hMenu);
}

CBCGPToolbarMenuButton::~CBCGPToolbarMenuButton() { ClearCommands(); }

// The button owns the items in its list. Deleting an item runs its destructor, which clears that
// item's own list, so a whole tree of submenus goes with one call.
void CBCGPToolbarMenuButton::ClearCommands() {
    while (!m_listCommands.IsEmpty()) delete m_listCommands.RemoveHead();
}

// Replaces the current commands with a copy of the menu, one item per entry, and calls itself for
// submenus. The handle is not kept, so later changes to the menu do not show here. An invalid
// handle gives a count of -1 and leaves the list empty.
void CBCGPToolbarMenuButton::CreateFromMenu(HMENU hMenu) {
    ClearCommands();
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[512] = {};
        // The structure is set up afresh on each pass because GetMenuItemInfoW overwrites cch with
        // the length of the text it found.
        MENUITEMINFOW mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STATE;
        mii.dwTypeData = text;
        mii.cch = 511;
        if (!::GetMenuItemInfoW(hMenu, i, TRUE, &mii)) continue;
        CBCGPToolbarMenuButton* pItem = new CBCGPToolbarMenuButton;
        if (mii.fType & MFT_SEPARATOR) {
            pItem->m_nStyle = TBBS_SEPARATOR;
        } else {
            // An entry that opens a submenu is not a command itself, so it carries id 0.
            pItem->m_nID = mii.hSubMenu ? 0 : mii.wID;
            pItem->m_strText = text;
            pItem->m_bText = TRUE;
            if (mii.fState & MFS_DISABLED) pItem->m_nStyle |= TBBS_DISABLED;
            if (mii.fState & MFS_CHECKED) pItem->m_nStyle |= TBBS_CHECKED;
            if (mii.hSubMenu) pItem->CreateFromMenu(mii.hSubMenu);
        }
        m_listCommands.AddTail(pItem);
    }
}

// Does the reverse of CreateFromMenu. The caller owns the returned handle; submenus are attached
// to their parent, so destroying the top menu frees them too.
HMENU CBCGPToolbarMenuButton::CreateMenu() const {
    HMENU hMenu = ::CreatePopupMenu();
    for (POSITION pos = m_listCommands.GetHeadPosition(); pos;) {
        CBCGPToolbarMenuButton* pItem = (CBCGPToolbarMenuButton*)m_listCommands.GetNext(pos);
        if (pItem->IsSeparator()) {
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
        } else if (!pItem->m_listCommands.IsEmpty()) {
            ::AppendMenuW(hMenu, MF_POPUP, (UINT_PTR)pItem->CreateMenu(), pItem->m_strText);
        } else {
            UINT flags = MF_STRING | ((pItem->m_nStyle & TBBS_DISABLED) ? MF_GRAYED : 0) |
                         ((pItem->m_nStyle & TBBS_CHECKED) ? MF_CHECKED : 0);
            ::AppendMenuW(hMenu, flags, pItem->m_nID, pItem->m_strText);
        }
    }
    return hMenu;
}

// Makes a deep copy of the command tree. The source must be another button, since the list here is
// emptied before the source list is read. A source that is not a menu button passes on just the
// base fields, and the present commands stay.
void CBCGPToolbarMenuButton::CopyFrom(const CBCGPToolbarButton& s) {
    CBCGPToolbarButton::CopyFrom(s);
    const CBCGPToolbarMenuButton* src = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, (CObject*)&s);
    if (!src) return;
    ClearCommands();
    for (POSITION pos = src->m_listCommands.GetHeadPosition(); pos;) {
        CBCGPToolbarMenuButton* pItem = (CBCGPToolbarMenuButton*)src->m_listCommands.GetNext(pos);
        // Creating the copy from the item's runtime class keeps derived item types; a class that
        // cannot be created dynamically falls back to the plain menu button.
        CBCGPToolbarMenuButton* pCopy = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, pItem->GetRuntimeClass()->CreateObject());
        if (!pCopy) pCopy = new CBCGPToolbarMenuButton;
        pCopy->CopyFrom(*pItem);
        m_listCommands.AddTail(pCopy);
    }
    // m_pPopupMenu is not copied, because an open popup belongs to the button that opened it.
    m_bDrawDownArrow = src->m_bDrawDownArrow;
    m_bMenuMode = src->m_bMenuMode;
}

// The layout is the base fields, a count, then the items, each written the same way in turn. Items
// are written without class information, so they come back as CBCGPToolbarMenuButton whatever
// their type was.
void CBCGPToolbarMenuButton::Serialize(CArchive& ar) {
    CBCGPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (int)m_listCommands.GetCount();
        for (POSITION pos = m_listCommands.GetHeadPosition(); pos;)
            ((CBCGPToolbarMenuButton*)m_listCommands.GetNext(pos))->Serialize(ar);
    } else {
        ClearCommands();
        int n = 0;
        ar >> n;
        for (int i = 0; i < n; ++i) {
            CBCGPToolbarMenuButton* pItem = new CBCGPToolbarMenuButton;
            pItem->Serialize(ar);
            m_listCommands.AddTail(pItem);
        }
    }
}

void CBCGPToolbarMenuButton::OnDraw(CDC* pDC, const CRect& rect, CBCGPToolBarImages* pImages, BOOL bHorz,
                                    BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
    CRect r = rect;
    BOOL bArrow = m_bDrawDownArrow && !m_listCommands.IsEmpty();
    if (bArrow) r.right -= 10;
    UINT style = m_nStyle;
    // While its popup is open the button is drawn as pressed. The flag is put into m_nStyle for
    // the base class to read and is taken out again after the base call.
    if (m_pPopupMenu) m_nStyle |= TBBS_PRESSED;
    // The face and frame span the whole button; image and text keep clear of the arrow.
    if (bDrawBorder && (bHighlight || (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED))) && !(m_nStyle & TBBS_DISABLED)) {
        int nState = (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED)) ? 2 : 1;
        bcgp::VM()->OnFillToolbarButton(pDC, this, rect, nState);
        bcgp::VM()->OnDrawToolbarButtonBorder(pDC, this, rect, nState);
    }
    // The border flag is FALSE because face and frame are already drawn; the base class would draw
    // them again over the narrower rectangle.
    CBCGPToolbarButton::OnDraw(pDC, r, pImages, bHorz, bCustomizeMode, bHighlight, FALSE, bGrayDisabledButtons);
    m_nStyle = style;
    if (bArrow) {
        CRect ra(rect.right - 11, rect.top, rect.right - 1, rect.bottom);
        bcgp::VM()->OnDrawMenuArrow(pDC, ra, (m_nStyle & TBBS_DISABLED) ? globalData.clrGrayedText : globalData.clrBarText);
    }
}

SIZE CBCGPToolbarMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    CSize size = CBCGPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    // These 10 pixels match the strip that OnDraw keeps free for the arrow, so both must change
    // together.
    if (m_bDrawDownArrow && !m_listCommands.IsEmpty() && !IsSeparator()) size.cx += 10;
    return size;
}

BOOL CBCGPToolbarMenuButton::OnClick(CWnd* pWnd, BOOL) {
    if (m_listCommands.IsEmpty()) return FALSE;
    OpenPopupMenu(pWnd);
    return TRUE;
}

// OpenPopupMenu deletes the returned object, so it must be allocated with new.
CBCGPPopupMenu* CBCGPToolbarMenuButton::CreatePopupMenu() { return new CBCGPPopupMenu; }

// Runs the popup from creation to the chosen command and returns after it has closed. TRUE means
// that an attempt was made, even if the popup window could not be created.
BOOL CBCGPToolbarMenuButton::OpenPopupMenu(CWnd* pWnd) {
    // A set m_pPopupMenu means the popup is already being tracked, so a second click cannot open
    // another.
    if (m_pPopupMenu || m_listCommands.IsEmpty()) return FALSE;
    if (!pWnd) pWnd = m_pWndParent;
    if (!pWnd || !pWnd->GetSafeHwnd()) return FALSE;
    CPoint pt(m_rect.left, m_rect.bottom);
    pWnd->ClientToScreen(&pt);
    CBCGPPopupMenu* pPopup = CreatePopupMenu();
    pPopup->m_pParentBtn = this;
    // Set before the button is invalidated, so that the repaint shows it pressed; it is cleared
    // before the second repaint for the same reason.
    m_pPopupMenu = pPopup;
    pWnd->InvalidateRect(m_rect);
    UINT nCmd = 0;
    if (pPopup->Create(pWnd, pt.x, pt.y, NULL)) {
        OnAfterCreatePopupMenu();
        nCmd = pPopup->Track();
    }
    if (pPopup->GetSafeHwnd()) pPopup->DestroyWindow();
    m_pPopupMenu = NULL;
    delete pPopup;
    // The window may have been destroyed while the menu was open, so its handle is tested again
    // before it is repainted or a command is sent.
    if (::IsWindow(pWnd->GetSafeHwnd())) {
        pWnd->InvalidateRect(m_rect);
        if (nCmd != 0) {
            CWnd* pOwner = pWnd->GetOwner();
            if (!pOwner) pOwner = pWnd->GetParent();
            // The command is sent after the popup is gone, and SendMessage returns only when the
            // handler has finished.
            if (pOwner) pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nCmd, 0), (LPARAM)pWnd->GetSafeHwnd());
        }
    }
    return TRUE;
}
