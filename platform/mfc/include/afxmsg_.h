/*
 * Builds the rows of a message map: each macro expands to one brace initialiser with its trailing
 * comma, holding a message, a notification code, an id range, a signature tag and a handler
 * pointer. Handlers of every shape are stored as the one type AFX_PMSG, so the AfxSig tag is what
 * tells the dispatch which type to cast back to before the call. Window handlers are cast through
 * CWnd member pointers, commands and notifications through CCmdTarget, and thread messages through
 * CWinThread. Rows for registered messages differ, as they keep the address of a variable where
 * the others keep the tag.
 */
#pragma once
// Message map entries. Included by afxwin.h; every macro expands inside BEGIN_MESSAGE_MAP/END_MESSAGE_MAP,
// where ThisClass names the class whose map is being built. Each entry checks the handler's signature at
// compile time through the static_cast to the expected member type.

// Handler signatures the dispatch knows (AFX_MSGMAP_ENTRY::nSig).
enum AfxSig : UINT_PTR {
    // Zero is kept apart from the real signatures, and no macro in this header emits it. The
    // values after it count up from 1 in order, so inserting a tag in the middle renumbers the
    // rest, and everything that builds or reads maps must then be rebuilt together.
    AfxSig_end = 0,
    // window messages (CWnd members)
    AfxSig_l_wl,           // LRESULT (WPARAM, LPARAM)
    AfxSig_v_v,            // void ()
    AfxSig_b_v,            // BOOL ()
    AfxSig_u_v,            // UINT ()
    AfxSig_l_v,            // LRESULT ()
    // Win32 reads 0 from WM_CREATE as go on and -1 as destroy the window, so this int is not a
    // BOOL.
    AfxSig_i_create,       // int (LPCREATESTRUCT)
    AfxSig_b_create,       // BOOL (LPCREATESTRUCT)
    AfxSig_v_uii,          // void (UINT, int, int)
    AfxSig_v_ii,           // void (int, int)
    AfxSig_b_dc,           // BOOL (CDC*)
    AfxSig_v_wnd,          // void (CWnd*)
    AfxSig_v_wnd_pt,       // void (CWnd*, CPoint)
    AfxSig_v_u_pt,         // void (UINT, CPoint)
    // The short keeps the sign of the wheel delta. One notch backwards arrives as the high word
    // 0xFF88, which is -120 as a short but would be 65416 as a UINT.
    AfxSig_b_u_s_pt,       // BOOL (UINT, short, CPoint)
    AfxSig_v_u_s_pt,       // void (UINT, short, CPoint)
    AfxSig_i_wnd_u_u,      // int (CWnd*, UINT, UINT)
    AfxSig_b_wnd_u_u,      // BOOL (CWnd*, UINT, UINT)
    AfxSig_v_uuu,          // void (UINT, UINT, UINT)
    // Pointer-sized because a timer id may be a pointer value; a plain UINT would cut it in half
    // on 64-bit Windows.
    AfxSig_v_up,           // void (UINT_PTR)
    AfxSig_v_uu_sb,        // void (UINT, UINT, CScrollBar*)
    AfxSig_l_uu_menu,      // LRESULT (UINT, UINT, CMenu*)
    AfxSig_v_menu_u_b,     // void (CMenu*, UINT, BOOL)
    AfxSig_v_menu,         // void (CMenu*)
    AfxSig_v_u_u_hmenu,    // void (UINT, UINT, HMENU)
    AfxSig_v_i_measure,    // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_v_i_draw,       // void (int, LPDRAWITEMSTRUCT)
    AfxSig_i_i_compare,    // int (int, LPCOMPAREITEMSTRUCT)
    AfxSig_v_i_delete,     // void (int, LPDELETEITEMSTRUCT)
    // The BOOL decides what the pointer means. Win32 passes a full NCCALCSIZE_PARAMS only when it
    // is TRUE; when it is FALSE only a single RECT is there, so a handler may touch rgrc[0] and
    // nothing beyond it.
    AfxSig_v_b_nccalc,     // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_l_pt,           // LRESULT (CPoint)
    AfxSig_v_u_wnd_b,      // void (UINT, CWnd*, BOOL)
    AfxSig_v_u_str,        // void (UINT, LPCTSTR)
    AfxSig_v_minmax,       // void (MINMAXINFO*)
    AfxSig_hbr_dc_wnd_u,   // HBRUSH (CDC*, CWnd*, UINT)
    // Has no CWnd* parameter, unlike AfxSig_hbr_dc_wnd_u, because the control being coloured is
    // the object that receives the call.
    AfxSig_hbr_dc_u,       // HBRUSH (CDC*, UINT): reflected WM_CTLCOLOR
    AfxSig_v_draw,         // void (LPDRAWITEMSTRUCT): reflected
    AfxSig_v_measure,      // void (LPMEASUREITEMSTRUCT): reflected
    AfxSig_i_compare,      // int (LPCOMPAREITEMSTRUCT): reflected
    AfxSig_v_delete,       // void (LPDELETEITEMSTRUCT): reflected
    // The reflected form of AfxSig_v_uu_sb: the scroll bar is the receiver itself, so no pointer
    // to it is passed.
    AfxSig_v_uu,           // void (UINT, UINT)
    AfxSig_v_b_u,          // void (BOOL, UINT)
    AfxSig_v_wp,           // void (WINDOWPOS*)
    AfxSig_v_u_rect,       // void (UINT, LPRECT)
    AfxSig_v_b,            // void (BOOL)
    AfxSig_v_u_l,          // void (UINT, LPARAM)
    AfxSig_b_wnd_copy,     // BOOL (CWnd*, COPYDATASTRUCT*)
    AfxSig_v_hdrop,        // void (HDROP)
    AfxSig_b_b,            // BOOL (BOOL)
    AfxSig_v_b_dw,         // void (BOOL, DWORD)
    AfxSig_b_help,         // BOOL (HELPINFO*)
    AfxSig_v_i_style,      // void (int, LPSTYLESTRUCT)
    AfxSig_v_dc_u,         // void (CDC*, UINT)
    AfxSig_v_u_u_pt,       // void (UINT, UINT, CPoint)
    AfxSig_i_u_lb_u,       // int (UINT, CListBox*, UINT)
    AfxSig_i_uu,           // int (UINT, UINT): reflected key-to-item
    AfxSig_v_u,            // void (UINT)
    // commands and notifications (CCmdTarget members)
    AfxSig_cmd_v,          // void ()
    // Takes and returns the same as AfxSig_b_v, but the two tags can't be merged. A row tagged
    // here holds a pointer cast from a CCmdTarget member, while window message rows were cast
    // through AFX_PMSGW, and the dispatch has to undo the same casts.
    AfxSig_cmd_b,          // BOOL ()
    AfxSig_cmd_v_u,        // void (UINT)
    AfxSig_cmd_b_u,        // BOOL (UINT)
    AfxSig_cmd_ui,         // void (CCmdUI*)
    // The handler returns nothing, so whatever the sender of WM_NOTIFY should get back has to be
    // written through the LRESULT pointer.
    AfxSig_ntf_v,          // void (NMHDR*, LRESULT*)
    AfxSig_ntf_b,          // BOOL (NMHDR*, LRESULT*)
    AfxSig_ntf_v_u,        // void (UINT, NMHDR*, LRESULT*)
    AfxSig_ntf_b_u,        // BOOL (UINT, NMHDR*, LRESULT*)
    // thread messages (CWinThread members)
    AfxSig_thr_v_wl,       // void (WPARAM, LPARAM)
};

// Works in three steps. The static_cast picks the matching overload and turns a ThisClass member
// pointer into a CWnd one, which fails to compile if ThisClass does not derive from CWnd or if a
// parameter or the return type differs. The two C-style casts after it then only change the stored
// type and check nothing, so the static_cast must stay innermost.
#define AFX_PMSG_CAST_W(type, fn) ((AFX_PMSG)(AFX_PMSGW)(static_cast<type>(fn)))
// One cast fewer than the CWnd form, as these handlers may live in any CCmdTarget class, such as a
// document, and need not belong to a window.
#define AFX_PMSG_CAST_C(type, fn) ((AFX_PMSG)(static_cast<type>(fn)))
// Code and both ids are 0 because these rows are chosen by message number alone. The compiler
// checks fn against type, but nothing ties sig to type: a new ON_WM_ macro with a mismatched pair
// still compiles, and the handler is then called with the wrong arguments. Compare the type with
// the comment beside the tag in AfxSig. The commas inside type are harmless because they sit
// within its parentheses.
#define AFX_WM_ENTRY(msg, sig, type, fn) { msg, 0, 0, 0, sig, AFX_PMSG_CAST_W(type, &ThisClass::fn) },

// ---- generic window messages --------------------------------------------------------------------------
#define ON_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, AfxSig_l_wl, \
      AFX_PMSG_CAST_W(LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn) },
// The entry holds the address of the variable with the registered id; nMessage 0xC000 marks it.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), \
      AFX_PMSG_CAST_W(LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn) },
// The cast goes through CWinThread, so the macro compiles only in the map of a class derived from
// it. The handler returns void, since a message posted to a thread has no sender waiting for a
// result.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, AfxSig_thr_v_wl, \
      (AFX_PMSG)(AFX_PMSGT)(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },
// The id from RegisterWindowMessage is known only at run time, while the row is static data, so
// the row points at the variable instead. The variable must be a UINT that lives as long as the
// map, and the cast to UINT* won't report another type. With the tag's place taken by the address,
// the row itself no longer says that the handler is a thread one.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), \
      (AFX_PMSG)(AFX_PMSGT)(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },

// ---- commands -------------------------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_cmd_v, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(), &ThisClass::memberFxn) },
// Unlike ON_COMMAND, the handler gets the command id and returns a BOOL. By MFC convention TRUE
// ends the routing and FALSE lets the command go on to further handlers.
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_cmd_b_u, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
// Both ends belong to the range: with id 100 and idLast 109, ten commands share one handler, which
// tells them apart by its UINT argument. Keep id no greater than idLast. The ids are cut to 16
// bits, so 0x10005 would be stored as 5.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_cmd_v_u, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
// Shares its tag with ON_COMMAND_EX, because the handler has the same shape and only the id range
// in the row differs.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_cmd_b_u, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
// Uses WM_COMMAND just like ON_COMMAND, so for the same id only the code CN_UPDATE_COMMAND_UI
// keeps a request to refresh an item's state from running the command.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmd_ui, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSig_cmd_ui, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn) },
// The ids are 0 because a reflected row sits in the map of the object being updated, which needs
// no id to find itself. Adding WM_REFLECT_BASE keeps it apart from rows for commands that come
// from the object's own children.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, AfxSig_cmd_ui, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn) },

// ---- control notifications (WM_COMMAND) ---------------------------------------------------------------
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_cmd_v, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(), &ThisClass::memberFxn) },
// The handler learns which control sent the notification, but not which code; the code is fixed by
// the row.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_cmd_v_u, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
// For a control class that deals with its own notifications. The offset message number lets the
// same class also hold ordinary ON_CONTROL rows for its children without the two being mixed up.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd_v, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(), &ThisClass::memberFxn) },
// The BOOL is what sets this apart from ON_CONTROL_REFLECT: by MFC convention FALSE lets the
// parent handle the notification as well, and TRUE keeps it in the control.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd_b, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(), &ThisClass::memberFxn) },

// BN_CLICKED is 0, which is also the high word of WM_COMMAND when a menu item is chosen, so the
// code alone can't tell a button from a menu item with the same id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Buttons send the focus and double-click notifications only with the BS_NOTIFY style, apart from
// double clicks on radio and owner-drawn buttons.
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// The Windows headers define BN_PUSHED as BN_HILITE and BN_UNPUSHED as BN_UNHILITE, so these two
// macros build the same rows as the HILITE pair below. Use one name or the other for a given id,
// not both.
#define ON_BN_PUSHED(id, memberFxn) ON_CONTROL(BN_PUSHED, id, memberFxn)
#define ON_BN_UNPUSHED(id, memberFxn) ON_CONTROL(BN_UNPUSHED, id, memberFxn)
#define ON_BN_HILITE(id, memberFxn) ON_CONTROL(BN_HILITE, id, memberFxn)
#define ON_BN_UNHILITE(id, memberFxn) ON_CONTROL(BN_UNHILITE, id, memberFxn)
#define ON_BN_DISABLE(id, memberFxn) ON_CONTROL(BN_DISABLE, id, memberFxn)
#define ON_BN_PAINT(id, memberFxn) ON_CONTROL(BN_PAINT, id, memberFxn)

#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// An edit control sends EN_UPDATE before it redraws the changed text and EN_CHANGE after it, so
// resizing to fit the text belongs in the former.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)

#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// CBN_ERRSPACE is -1 and is stored as 0xFFFF by the WORD cast in ON_CONTROL, the same 16 bits that
// arrive in the high word of WM_COMMAND.
#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)

// List boxes send these notifications to the parent only if they have the LBS_NOTIFY style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)

// A static control needs the SS_NOTIFY style to send these, and an id of its own: with the usual
// id of -1, stored as 0xFFFF, several labels can't be told apart.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)

// ---- WM_NOTIFY ------------------------------------------------------------------------------------------
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_ntf_v, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },
// Notification codes are mostly negative numbers held as unsigned, and the casts keep their low 16
// bits. NM_CLICK is -2, so the row holds 0xFFFE.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_ntf_v_u, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn) },
// The handler takes the control id as well as the header and returns a BOOL, so ON_NOTIFY_EX_RANGE
// can use the same tag.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_ntf_b_u, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn) },
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_ntf_b_u, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn) },
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_ntf_v, \
      AFX_PMSG_CAST_C(void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },
// By MFC convention a FALSE result passes the notification on to the parent, so a control can
// react to it without hiding it from its owner.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_ntf_b, \
      AFX_PMSG_CAST_C(BOOL (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },

// ---- ON_WM_* ----------------------------------------------------------------------------------------------
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_i_create, int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnCreate)
// Sent before WM_CREATE; FALSE from the handler makes the creation of the window fail.
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, AfxSig_b_create, BOOL (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnNcCreate)
// Child windows still exist during WM_DESTROY, but are gone by WM_NCDESTROY, so work that needs
// them belongs here.
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnClose)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnPaint)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnNcPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_b_dc, BOOL (AFX_MSG_CALL CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_PRINTCLIENT() AFX_WM_ENTRY(WM_PRINTCLIENT, AfxSig_v_dc_u, void (AFX_MSG_CALL CWnd::*)(CDC*, UINT), OnPrintClient)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_v_uii, void (AFX_MSG_CALL CWnd::*)(UINT, int, int), OnSize)
// The rectangle is in screen coordinates and works both ways: changes the handler makes to it
// alter the drag.
#define ON_WM_SIZING() AFX_WM_ENTRY(WM_SIZING, AfxSig_v_u_rect, void (AFX_MSG_CALL CWnd::*)(UINT, LPRECT), OnSizing)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxSig_v_ii, void (AFX_MSG_CALL CWnd::*)(int, int), OnMove)
#define ON_WM_MOVING() AFX_WM_ENTRY(WM_MOVING, AfxSig_v_u_rect, void (AFX_MSG_CALL CWnd::*)(UINT, LPRECT), OnMoving)
#define ON_WM_ENTERSIZEMOVE() AFX_WM_ENTRY(WM_ENTERSIZEMOVE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY(WM_EXITSIZEMOVE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnExitSizeMove)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_v_minmax, void (AFX_MSG_CALL CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_v_wp, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
// DefWindowProc sends WM_SIZE and WM_MOVE while it handles this message, so a handler that does
// not pass it on also silences OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_v_wp, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_v_b_u, void (AFX_MSG_CALL CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEnable)
// The window losing the focus may be missing from the message, for instance when it belongs to
// another thread, so the handler has to allow for NULL.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_v_wnd, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_v_wnd, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxSig_v_wnd, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnCancelMode)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_v_u_wnd_b, void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, AfxSig_v_b_dw, void (AFX_MSG_CALL CWnd::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, AfxSig_b_b, BOOL (AFX_MSG_CALL CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxSig_i_wnd_u_u, int (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_b_wnd_u_u, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
// When the menu is asked for from the keyboard, the point is (-1, -1) and the handler has to
// choose a position itself.
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_v_wnd_pt, void (AFX_MSG_CALL CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDblClk)
// The two UINTs have the same type, so the compile-time check can't notice a handler that declares
// them in the wrong order.
#define ON_WM_XBUTTONDOWN() AFX_WM_ENTRY(WM_XBUTTONDOWN, AfxSig_v_u_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CPoint), OnXButtonDown)
#define ON_WM_XBUTTONUP() AFX_WM_ENTRY(WM_XBUTTONUP, AfxSig_v_u_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CPoint), OnXButtonUp)
#define ON_WM_XBUTTONDBLCLK() AFX_WM_ENTRY(WM_XBUTTONDBLCLK, AfxSig_v_u_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CPoint), OnXButtonDblClk)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_b_u_s_pt, BOOL (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSEHWHEEL() AFX_WM_ENTRY(WM_MOUSEHWHEEL, AfxSig_v_u_s_pt, void (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint), OnMouseHWheel)
// Arrives only after a TrackMouseEvent request, which is used up once delivered, so it has to be
// requested again when the mouse returns.
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnMouseLeave)
#define ON_WM_MOUSEHOVER() AFX_WM_ENTRY(WM_MOUSEHOVER, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMouseHover)
// Has the same signature as the client-area version but other contents: for the nonclient messages
// Windows sends a hit-test code instead of key flags, and the point is in screen coordinates.
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCMOUSELEAVE() AFX_WM_ENTRY(WM_NCMOUSELEAVE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnNcMouseLeave)
#define ON_WM_NCMOUSEHOVER() AFX_WM_ENTRY(WM_NCMOUSEHOVER, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcMouseHover)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_ENTRY(WM_NCRBUTTONDOWN, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_ENTRY(WM_NCRBUTTONUP, AfxSig_v_u_pt, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnNcRButtonUp)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_l_pt, LRESULT (AFX_MSG_CALL CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() AFX_WM_ENTRY(WM_NCCALCSIZE, AfxSig_v_b_nccalc, void (AFX_MSG_CALL CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY(WM_SYSCHAR, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_DEADCHAR() AFX_WM_ENTRY(WM_DEADCHAR, AfxSig_v_uuu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnDeadChar)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, AfxSig_u_v, UINT (AFX_MSG_CALL CWnd::*)(), OnGetDlgCode)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_v_up, void (AFX_MSG_CALL CWnd::*)(UINT_PTR), OnTimer)
// The message carries only 16 bits of thumb position, so 70000 arrives as 4464; longer ranges need
// GetScrollInfo. The CScrollBar* stands for a scroll bar control, and a window's own bar has none.
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AfxSig_v_uu_sb, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AfxSig_v_uu_sb, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_MENUCHAR() AFX_WM_ENTRY(WM_MENUCHAR, AfxSig_l_uu_menu, LRESULT (AFX_MSG_CALL CWnd::*)(UINT, UINT, CMenu*), OnMenuChar)
#define ON_WM_INITMENU() AFX_WM_ENTRY(WM_INITMENU, AfxSig_v_menu, void (AFX_MSG_CALL CWnd::*)(CMenu*), OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_v_menu_u_b, void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, AfxSig_v_u_u_hmenu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_ENTERMENULOOP() AFX_WM_ENTRY(WM_ENTERMENULOOP, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP() AFX_WM_ENTRY(WM_EXITMENULOOP, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnExitMenuLoop)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_v_i_measure, void (AFX_MSG_CALL CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_v_i_draw, void (AFX_MSG_CALL CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_COMPAREITEM() AFX_WM_ENTRY(WM_COMPAREITEM, AfxSig_i_i_compare, int (AFX_MSG_CALL CWnd::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DELETEITEM() AFX_WM_ENTRY(WM_DELETEITEM, AfxSig_v_i_delete, void (AFX_MSG_CALL CWnd::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)
// The result is not a BOOL: -2 means the handler did everything, -1 asks for the default action,
// and 0 or more names the item to apply the default action to.
#define ON_WM_VKEYTOITEM() AFX_WM_ENTRY(WM_VKEYTOITEM, AfxSig_i_u_lb_u, int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_CHARTOITEM() AFX_WM_ENTRY(WM_CHARTOITEM, AfxSig_i_u_lb_u, int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT), OnCharToItem)
// Handles every WM_CTLCOLORxxx message; the kind arrives in nCtlColor (CTLCOLOR_*).
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hbr_dc_wnd_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxSig_v_u_str, void (AFX_MSG_CALL CWnd::*)(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnSysColorChange)
#define ON_WM_THEMECHANGED() AFX_WM_ENTRY(WM_THEMECHANGED, AfxSig_l_v, LRESULT (AFX_MSG_CALL CWnd::*)(), OnThemeChanged)
// Windows uses the low four bits of the command itself, so mask with 0xFFF0 before comparing:
// 0xF012 becomes 0xF010, which is SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_v_u_l, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, AfxSig_v_u_l, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), OnParentNotify)
// The data belongs to the sender and is valid only during the call; copy whatever is needed later.
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, AfxSig_b_wnd_copy, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_DROPFILES() AFX_WM_ENTRY(WM_DROPFILES, AfxSig_v_hdrop, void (AFX_MSG_CALL CWnd::*)(HDROP), OnDropFiles)
// The one ON_WM_ macro here whose name does not follow its message, which is WM_HELP.
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, AfxSig_b_help, BOOL (AFX_MSG_CALL CWnd::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_STYLECHANGED() AFX_WM_ENTRY(WM_STYLECHANGED, AfxSig_v_i_style, void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanged)
#define ON_WM_STYLECHANGING() AFX_WM_ENTRY(WM_STYLECHANGING, AfxSig_v_i_style, void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanging)
// Goes through ON_MESSAGE, so OnGetObject takes the raw WPARAM and LPARAM and returns the LRESULT
// directly.
#define ON_WM_GETOBJECT() ON_MESSAGE(WM_GETOBJECT, OnGetObject)

// Reflected to the control that sent them.
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, AfxSig_hbr_dc_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, UINT), CtlColor)
// The reflected handlers drop the On prefix, so a class can have both OnDrawItem for its children
// and DrawItem for itself. The control id parameter goes too, as the receiver is the control.
#define ON_WM_DRAWITEM_REFLECT() AFX_WM_ENTRY(WM_DRAWITEM + WM_REFLECT_BASE, AfxSig_v_draw, void (AFX_MSG_CALL CWnd::*)(LPDRAWITEMSTRUCT), DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() AFX_WM_ENTRY(WM_MEASUREITEM + WM_REFLECT_BASE, AfxSig_v_measure, void (AFX_MSG_CALL CWnd::*)(LPMEASUREITEMSTRUCT), MeasureItem)
#define ON_WM_COMPAREITEM_REFLECT() AFX_WM_ENTRY(WM_COMPAREITEM + WM_REFLECT_BASE, AfxSig_i_compare, int (AFX_MSG_CALL CWnd::*)(LPCOMPAREITEMSTRUCT), CompareItem)
#define ON_WM_DELETEITEM_REFLECT() AFX_WM_ENTRY(WM_DELETEITEM + WM_REFLECT_BASE, AfxSig_v_delete, void (AFX_MSG_CALL CWnd::*)(LPDELETEITEMSTRUCT), DeleteItem)
#define ON_WM_HSCROLL_REFLECT() AFX_WM_ENTRY(WM_HSCROLL + WM_REFLECT_BASE, AfxSig_v_uu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT() AFX_WM_ENTRY(WM_VSCROLL + WM_REFLECT_BASE, AfxSig_v_uu, void (AFX_MSG_CALL CWnd::*)(UINT, UINT), VScroll)
#define ON_WM_VKEYTOITEM_REFLECT() AFX_WM_ENTRY(WM_VKEYTOITEM + WM_REFLECT_BASE, AfxSig_i_uu, int (AFX_MSG_CALL CWnd::*)(UINT, UINT), VKeyToItem)
#define ON_WM_CHARTOITEM_REFLECT() AFX_WM_ENTRY(WM_CHARTOITEM + WM_REFLECT_BASE, AfxSig_i_uu, int (AFX_MSG_CALL CWnd::*)(UINT, UINT), CharToItem)
// Keeps the tag of the unreflected message, because neither form has a parameter that names the
// receiver and could be dropped.
#define ON_WM_PARENTNOTIFY_REFLECT() AFX_WM_ENTRY(WM_PARENTNOTIFY + WM_REFLECT_BASE, AfxSig_v_u_l, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), ParentNotify)
