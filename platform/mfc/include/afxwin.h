/*
 * Declares the core of an MFC-style window framework. A message reaches a CWnd, is matched against
 * the message map of its class and then of its bases, and falls through to the window's default
 * procedure when no handler takes it; commands and updates follow maps of any CCmdTarget in the
 * same way. CWinThread and CWinApp supply the loop that fetches, pretranslates and dispatches
 * messages and does idle work. CDialog adds templates, modal running and data exchange. The
 * control and menu classes are largely inline calls on m_hWnd or m_hMenu, so they need an attached
 * handle first.
 */
#pragma once
// Windows, messages and commands: command targets with message maps, CWnd, threads, the application object,
// the module state with its chain of extension libraries, dialogs and data exchange.
#include <afx.h>
#include <afxgdi.h>

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDialog;
class CFrameWnd;
class CView;
class CDocument;
class CDocTemplate;
class CWinThread;
class CWinApp;
class CMenu;
class CScrollBar;
class CListBox;
class CDataExchange;
class CDynLinkLibrary;
struct CCreateContext;

#ifndef AFX_MSG_CALL
#define AFX_MSG_CALL
#endif
#ifndef PTM_WARNING_DISABLE
#define PTM_WARNING_DISABLE
#define PTM_WARNING_RESTORE
#endif

// Reflected messages arrive at the control as WM_REFLECT_BASE + the parent's message.
#ifndef WM_REFLECT_BASE
#define WM_REFLECT_BASE 0xBC00
#endif
// The old catch-all id of the colour messages; ON_WM_CTLCOLOR entries use it.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// OnCmdMsg codes.
#define CN_COMMAND 0
// These codes share the nCode argument of OnCmdMsg with real notification codes. As an int this
// one is -1 (0xFFFFFFFF), which a 16-bit control code cannot reach, so an update request is never
// mistaken for a notification.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-2))
#define CN_OLECOMMAND ((UINT)(-3))
#define CN_OLE_UNREGISTER ((UINT)(-4))

// CWnd::m_nFlags
#define WF_TOOLTIPS 0x0001
// The WF_ values are single bits combined in one UINT. The ones defined here fill 0x0001 to 0x0400
// without a gap but not in listed order, so a new flag has to start at 0x0800 or it would alias an
// existing state.
#define WF_TEMPHIDE 0x0002
#define WF_STAYDISABLED 0x0004
// WF_MODALLOOP and WF_CONTINUEMODAL belong together: the first marks a window that is inside
// RunModalLoop, the second is the condition that keeps that loop going and is dropped to end it.
#define WF_MODALLOOP 0x0008
#define WF_CONTINUEMODAL 0x0010
#define WF_OLECTLCONTAINER 0x0100
#define WF_TRACKINGTOOLTIPS 0x0400
#define WF_STAYACTIVE 0x0020
#define WF_NOPOPMSG 0x0040
#define WF_MODALDISABLE 0x0080
#define WF_KEEPMINIACTIVE 0x0200

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001
// The loop flags are separate bits, so a caller can combine them, for example MLF_NOIDLEMSG |
// MLF_SHOWONIDLE is 0x0005.
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// Command and window ids the framework gives its parts.
#include <afxres.h>

// ---- message maps ---------------------------------------------------------------------------------------
typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
// A map entry stores the CCmdTarget form of a handler pointer. A CWnd or CWinThread handler
// therefore has to be cast when it enters the table and cast back to its true type before the
// call; calling it on an object of another class is undefined.
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

// The map macros fill this struct by position, so reordering or inserting a field breaks each
// table. An entry matches when the message and code agree and the id lies in nID to nLastID; a
// single control repeats its id in both.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // window message, WM_COMMAND or WM_NOTIFY (+ WM_REFLECT_BASE when reflected)
    UINT nCode;      // control or notification code
    UINT nID;        // first control id, 0 for window messages
    UINT nLastID;    // last control id of a range
    // The signature tells the dispatcher how to unpack wParam and lParam and which function type
    // to cast pfn to. A handler whose parameters differ from its signature is called with the
    // wrong arguments and no compile error at the call.
    UINT_PTR nSig;   // handler signature (AfxSig), or the address of a registered message id
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    // The base is reached through a function and not a direct pointer, so a table needs no address
    // of another module's data and does not depend on the order in which static objects are built.
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#include <afxmsg_.h>

// GetThisMessageMap is static and names the map of one class, which lets a derived map link to it.
// GetMessageMap is virtual and yields the map of the object's real class, where a search starts.
// The macro leaves the access level at protected, so members declared after it are protected too.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Handles class templates with exactly one type parameter. A base class whose name contains a
// comma has to be given a typedef first, because the preprocessor would split it into two macro
// arguments. The sizeof expression merely uses the ThisClass typedef, which a map without entries
// would otherwise leave unused.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass) \
    template<typename type_name> const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const { \
        return GetThisMessageMap(); } \
    template<typename type_name> const AFX_MSGMAP* PASCAL theClass<type_name>::GetThisMessageMap() { \
        typedef theClass<type_name> ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Leaves the function body and the entry array open, so the macro must be followed by entries and
// END_MESSAGE_MAP and belongs in one source file. ThisClass and TheBaseClass are local names that
// entry macros and the closing macro can rely on.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the AfxSig_end entry that stops a search, since the array carries no length. Both tables
// are function-local statics, so the returned address stays the same on later calls and can serve
// as a cache key. TheBaseClass must itself have a message map, or the link does not compile.
#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; }

// For OnCmdMsg callers that only ask whether a handler exists.
struct AFX_CMDHANDLERINFO {
    // The target and the function form a pair: pmf can only be called on pTarget, which may be
    // another object than the one first asked, as routing can pass through several targets.
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// pExtra of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    // OnCmdMsg returns only whether the notification was handled, so the handler's LRESULT travels
    // back through this pointer to the sender of WM_NOTIFY.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// lParam of a reflected WM_CTLCOLOR.
struct AFX_CTLCOLOR {
    // Windows sends the colour messages with the DC in wParam, the control in lParam and the kind
    // of control in the message number itself. Once they are folded into one WM_CTLCOLOR these
    // three values need a struct to travel in.
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// Looks a window message up in a map chain (cached per map and message). Used by CWnd::OnWndMsg.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg);

// ---- command targets ---------------------------------------------------------------------------------------
class CCmdTarget : public CObject {
    // Gives the class its run-time class record, without creation by name; CWnd uses the DYNCREATE
    // form because it can also be built from that record.
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Objects start outside any COM use; m_dwRef matters only to classes that hand out interfaces.
    CCmdTarget();
    virtual ~CCmdTarget();

    // Routes a command, an update request (CN_UPDATE_COMMAND_UI), a control notification or a WM_NOTIFY
    // (nCode = MAKELONG(code, WM_NOTIFY)) to this object's message map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Calls have to balance, because the application object keeps a count
    // (CWinApp::m_nWaitCursorCount) and not a plain flag. CWaitCursor does the pairing by scope.
    void BeginWaitCursor();
    void EndWaitCursor();
    // For use inside a wait, after something such as a message box has replaced the cursor; it
    // does not begin or end a wait.
    void RestoreWaitCursor();

    // COM reference counting for classes that expose interfaces (data sources, sinks). The object deletes
    // itself when the last reference goes (OnFinalRelease).
    DWORD InternalAddRef();
    // After the last release the object may be gone, so the caller must not touch a member once
    // this has been called for its own reference.
    DWORD InternalRelease();
    // Follows the COM rule that a returned interface carries a reference. Since GetInterfaceHook
    // returns its interface without one, the reference has to be added here.
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
    // The External functions forward to the Internal ones, so reference counting stays with this
    // object and no outer object is consulted.
    DWORD ExternalAddRef() { return InternalAddRef(); }
    DWORD ExternalRelease() { return InternalRelease(); }
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj) { return InternalQueryInterface(iid, ppvObj); }
    // Virtual so that a class can replace the deletion. CWnd overrides it, since a window has to
    // be destroyed and not just deleted.
    virtual void OnFinalRelease();
    // Interfaces this object answers: derived classes return the interface for iid (not AddRef'ed) or NULL.
    virtual LPUNKNOWN GetInterfaceHook(const void* iid);

    // Objects made with new and shared through COM live by this count; an object on the stack or
    // inside another must not let it reach zero through a release.
    LONG m_dwRef;

    DECLARE_MESSAGE_MAP()
};

// ---- command user-interface state -------------------------------------------------------------------------
class CCmdUI {
public:
    // One CCmdUI describes one item at a time. The code that walks a menu or a bar fills in the
    // id, index and owner, then calls DoUpdate, whose handlers answer through Enable, SetCheck,
    // SetRadio and SetText.
    CCmdUI();
    virtual ~CCmdUI() {}

    // The setters are virtual so that the same update handler can serve a menu item, a control or
    // a pure test such as CTestCmdUI without knowing which it has.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // Set by a handler that looked at the item but wants other targets asked as well; without it
    // the item counts as answered.
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks pTarget's handlers for the state; with bDisableIfNoHndler, an item without a command handler is
    // disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // The item is identified by m_nID and, when it sits in a menu or bar, by its position m_nIndex
    // below m_nIndexMax. The index is needed because changing an item in place works by position.
    UINT m_nID;
    UINT m_nIndex;
    CMenu* m_pMenu;
    // Refers to a popup hanging on the item, as opposed to m_pMenu, the menu that contains the
    // item.
    CMenu* m_pSubMenu;
    // The window that holds the item when it is not a menu item, such as a dialog button; m_pMenu
    // is then null.
    CWnd* m_pOther;
    // Records that a handler decided about the enabled state. DoUpdate needs it to tell a
    // handler's decision from silence before it disables an item for want of a command handler.
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;
};

// A CCmdUI that only records the enabled state (commands of disabled items are not executed).
class CTestCmdUI : public CCmdUI {
public:
    // Starts enabled, so a command without an update handler stays executable; only an explicit
    // Enable(FALSE) turns it off.
    CTestCmdUI() : m_bEnabled(TRUE) {}
    // Sets m_bEnableChanged as a real item would, so that DoUpdate sees that a handler has decided
    // and does not apply its own default on top.
    virtual void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    // The remaining setters are empty because there is no item to change; the base versions would
    // act on a menu or window that this object does not have.
    virtual void SetCheck(int) override {}
    virtual void SetRadio(BOOL) override {}
    virtual void SetText(LPCTSTR) override {}
    BOOL m_bEnabled;
};

// Holds the wait cursor for the life of a local object, so it is also ended when a function leaves
// early or by an exception. It must be a named variable: an unnamed temporary would end the wait
// in the same statement.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// ---- windows -------------------------------------------------------------------------------------------------
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Callers that install or compare the framework's window procedure take it from here, so that they
// agree on one address.
WNDPROC AFXAPI AfxGetAfxWndProc();
// Sends a message to pWnd's WindowProc with the framework's bookkeeping (last message, exceptions).
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// Registers (once) a window class of these attributes and returns its name; the name stays valid.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0,
                                   HICON hIcon = 0);
// Unlike AfxRegisterWndClass this takes a complete WNDCLASS, so the caller chooses the class name
// and must keep it unique within the module.
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);
// The class that CWnd::PreCreateWindow gives windows created without one.
LPCTSTR AFXAPI AfxGetDefaultWndClass();
// The next window created on this thread is attached to pWnd (before its first message).
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Call it right after the creating call, whether or not that succeeded. If the hook stayed in
// place after a failed creation, the next unrelated window of the thread would be attached to the
// waiting object.
BOOL AFXAPI AfxUnhookWindowCreate();
// PreTranslateMessage along msg.hwnd's parent chain up to hWndStop; TRUE when some window took it.
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
// One step of the loop: fetch a message, offer it for pretranslation, dispatch it. A false result
// means that WM_QUIT has arrived, so a nested loop has to stop and let the outer one see it too.
BOOL AFXAPI AfxPumpMessage();
// Answers whether idle work should be run again after this message. Messages such as repeated
// mouse moves change nothing that idle updates would show.
BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg);
void AFXAPI AfxPostQuitMessage(int nExitCode);
// Temporary wrappers made by FromHandle (windows, GDI objects, DCs, menus, image lists) live until the next
// idle time of the thread, or until temporary maps are unlocked with bDeleteTemps.
void AFXAPI AfxLockTempMaps();
// Pairs with AfxLockTempMaps. While the maps are locked, idle time in a nested message loop does
// not delete wrappers that the outer code still holds. Passing FALSE keeps the wrappers alive
// after the unlock.
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // Makes an object without a window. A handle arrives later through Create, Attach,
    // SubclassWindow or data exchange, and until then the inline members would call Windows with a
    // null handle.
    CWnd();
    explicit CWnd(HWND hWnd);
    virtual ~CWnd();

    // Null when no window is attached. Assigning it directly would bypass the handle map, so that
    // FromHandle would not find this object and messages would not reach it; use Attach and
    // Detach.
    HWND m_hWnd;
    // The thread's permanent map this object went into (null when in none), so it leaves it from any thread.
    void* m_pPermanentMap = nullptr;
    operator HWND() const { return GetSafeHwnd(); }
    // Used to turn an argument window into a handle, as in SetParent, SetOwner and IsChild.
    // Members that act on their own window read m_hWnd directly and so need a real object.
    HWND GetSafeHwnd() const;
    // Compares handles and not objects: a temporary and a permanent wrapper of the same window are
    // equal, and so are two objects that have no window.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // handle maps
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // Gives an object only if the program attached one itself, and null otherwise. Use it when the
    // result is to be cast to a derived class, since a temporary wrapper from FromHandle is a
    // plain CWnd.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Afterwards pointers obtained from FromHandle on this thread dangle, which is why a handle
    // and not such a pointer should be stored across messages.
    static void PASCAL DeleteTempMap();
    // Links object and handle in the maps but leaves the window procedure alone, so message
    // handlers of the class do not start to run. SubclassWindow does both.
    BOOL Attach(HWND hWndNew);
    // Breaks the link and returns the handle, which the caller then owns. Without it the
    // destructor of a local wrapper could destroy a window that belongs to someone else.
    HWND Detach();
    // Attaches the object and puts the framework's procedure in front of the window's own, which
    // is kept in m_pfnSuper so that unhandled messages still reach it. The handle must not already
    // have a permanent object.
    BOOL SubclassWindow(HWND hWnd);
    // Needs the dialog's controls to exist, so it is called from OnInitDialog or from data
    // exchange and not from a constructor.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Puts the earlier window procedure back before the handle is released. The order matters,
    // because messages may arrive at any moment between the two.
    HWND UnsubclassWindow();
    // Returns the address of the pointer and not its value, so that a class can keep one super
    // procedure for its windows where the default is the one in this object.
    virtual WNDPROC* GetSuperWndProcAddr();

    // creation
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    // For a child window nIDorHMenu carries the control id cast to HMENU, as Windows expects; for
    // a top-level window it is a real menu. This form takes a position and size, the next one a
    // rectangle and a separate id.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    // Runs before the window exists, so m_hWnd is still null here. An override can change the
    // class, styles or size in cs; returning FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Runs as the object is being attached, both for windows created here and for existing ones
    // that are subclassed. Subclassed windows get no WM_CREATE, so setup that both kinds need goes
    // here and not in OnCreate.
    virtual void PreSubclassWindow();
    // The last call an object gets for its window, after the handle has been detached. An object
    // made with new may delete itself here, after which no member may be used.
    virtual void PostNcDestroy();
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Searches the message map and unpacks the parameters for the handler. The return value says
    // whether the message was taken; the handler's own result goes to *pResult, because zero is a
    // valid answer.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Calls the window's earlier procedure m_pfnSuper when there is one, so a subclassed control
    // keeps its behaviour, and the Windows default otherwise.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes on the message exactly as it arrived. A handler that alters its arguments and calls a
    // base handler does not change what the window sees; for that it must call DefWindowProc with
    // new values.
    LRESULT Default();
    // Sees queued messages before they are translated and dispatched. TRUE means the message is
    // consumed and must not be dispatched. Messages that are sent, not posted, do not come through
    // here.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers the message to the target window and then to its parents until hWndStop has been
    // asked, so the innermost window has the first word.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The low word of wParam is the id, the high word the code, and lParam the control's handle,
    // or zero for menus and accelerators. The control is given a chance through reflection before
    // the command is routed.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Called on the control with a message that Windows sent to its parent. Returning TRUE settles
    // the message, so the parent's handler is not asked; the control classes override it to call
    // DrawItem and its relatives.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Looks the message up in the control's own map under a shifted number so that it cannot match
    // an ordinary handler: WM_DRAWITEM, 0x002B, becomes 0xBC2B with the base 0xBC00.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Used by a parent's handler, which has typed arguments but no longer the raw message; the
    // message is taken from the thread's current one. It is therefore valid only while that
    // message is being handled.
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    // The message this thread is dispatching now (what Default passes on).
    static const MSG* PASCAL GetCurrentMessage();
    virtual BOOL IsFrameWnd() const;
    // Asked by the modal loop after messages have been handled. A class can override it to tie the
    // end of the loop to a condition of its own.
    virtual BOOL ContinueModal();
    // Does not unwind the running handler: it stores the result and marks the loop as finished.
    // The window still exists afterwards and RunModalLoop returns once control is back in its
    // loop.
    virtual void EndModalLoop(int nResult);
    // Runs a nested message loop on the calling thread until ContinueModal says no, then returns
    // m_nModalResult. Disabling the owner window is the caller's business.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual void OnFinalRelease() override;

    // Returns after the message has been handled, so pointers to local variables may be passed.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_hWnd, message, wParam, lParam); }
    // Returns at once, so pointers passed here must still be valid when the message is taken from
    // the queue. It needs an attached window: with a null handle Windows puts the message in the
    // calling thread's own queue.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessage(m_hWnd, message, wParam, lParam); }
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
        return ::SendNotifyMessage(m_hWnd, message, wParam, lParam); }
    // Forwards to the static version below. With bOnlyPerm, windows without a permanent object are
    // passed over; with bDeep false only the direct children are reached.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE) {
        SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm); }
    static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                BOOL bDeep, BOOL bOnlyPerm);

    // styles and ids
    DWORD GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
    // Takes the bits of dwRemove out and puts those of dwAdd in. Windows caches a frame's
    // measurements, so a change of border or caption shows only after SetWindowPos with
    // SWP_FRAMECHANGED, which nFlags can request.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
        return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
        return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id, as SetWindowLongPtr does. Map entries and data exchange find the
    // control by this number, so they must use the new one afterwards.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }

    // relatives
    CWnd* GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
    // Windows does not change WS_CHILD or WS_POPUP here; a window that turns from child to top
    // level needs its styles changed as well. The result wraps the previous parent.
    CWnd* SetParent(CWnd* pWndNewParent) {
        return CWnd::FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
    CWnd* GetOwner() const;
    // Stores a handle, so a temporary wrapper may be passed. It sets only the framework's notion
    // of who receives notifications, in m_hWndOwner; the owner known to Windows stays as it was.
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd->GetSafeHwnd(); }
    CWnd* GetParentOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    // Finds a window fit to own a modal dialog or message box. When pWndTop is given it receives a
    // top-level window that was disabled for the time of the dialog and has to be enabled again
    // afterwards.
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
    static HWND PASCAL GetSafeOwner_(HWND hWnd, HWND* pWndTop);
    CWnd* GetWindow(UINT nCmd) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return CWnd::FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetLastActivePopup() const { return CWnd::FromHandle(::GetLastActivePopup(m_hWnd)); }
    // Searches below the direct children as well, unlike GetDlgItem. If an id occurs more than
    // once the first one found is returned, so ids have to be unique in the searched tree.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    CWnd* ChildWindowFromPoint(POINT point) const {
        return CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const {
        return CWnd::FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags)); }
    // Can return a window of another program. It passes over hidden and disabled windows;
    // ChildWindowFromPointEx, used above with flags, lets the caller choose.
    static CWnd* PASCAL WindowFromPoint(POINT point) { return CWnd::FromHandle(::WindowFromPoint(point)); }
    static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
        return CWnd::FromHandle(::FindWindow(lpszClassName, lpszWindowName)); }
    static CWnd* PASCAL FindWindowEx(HWND hwndParent, HWND hwndChildAfter, LPCTSTR lpszClass, LPCTSTR lpszWindow) {
        return CWnd::FromHandle(::FindWindowEx(hwndParent, hwndChildAfter, lpszClass, lpszWindow)); }
    static CWnd* PASCAL GetDesktopWindow() { return CWnd::FromHandle(::GetDesktopWindow()); }

    // dialog items
    CWnd* GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
    // Gives the raw handle, which avoids creating a temporary wrapper and can be kept for as long
    // as the control exists.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    // A result of 0 may be a real zero or text that is no number; lpTrans tells them apart. With
    // bSigned a leading minus sign is accepted and the bits are returned in the UINT.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }
    // bSigned is TRUE by default, so the value 0xFFFFFFFF appears as -1; pass FALSE for large
    // unsigned numbers.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
        return (int)::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount); }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam); }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    // Needs consecutive ids, since it clears each button from the first to the last id and checks
    // the one chosen.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
        ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton); }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
        return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious)); }
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const {
        return CWnd::FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious)); }
    // Builds a CDataExchange and calls DoDataExchange with it: TRUE moves control contents into
    // members, FALSE members into controls. It returns FALSE when validation stops the transfer,
    // and members before the failing field may have changed by then.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Not to be called directly; UpdateData supplies the exchange object and catches the exception
    // by which a failed validation leaves. An override calls the base version first so that
    // inherited fields are exchanged too.
    virtual void DoDataExchange(CDataExchange* pDX);
    // Applies the CCmdUI mechanism to child controls, so buttons of a dialog can be enabled by the
    // same update handlers as menu items.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    // A RECT is handed over as its two corner points, hence the count of 2. Windows can then keep
    // left below right when one of the windows is mirrored. A null target handle stands for the
    // screen.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2); }
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount); }

    // text and fonts
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    // nMaxCount is in characters and includes the terminating null, so a longer text is cut. For a
    // control in another process this reads no text; WM_GETTEXT would be needed.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
        return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount); }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    // The window does not take over the font, so the CFont has to live as long as the window uses
    // it.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // size and position
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    // Turns a rectangle into position and size: left 10, top 20, right 110, bottom 70 moves to
    // 10,20 with width 100 and height 50.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint); }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
        // A null pointer becomes a null handle, which is HWND_TOP. A caller that wants to keep the
        // stacking order must therefore pass SWP_NOZORDER.
        return ::SetWindowPos(m_hWnd, pWndInsertAfter == NULL ? NULL : pWndInsertAfter->m_hWnd, x, y, cx, cy, nFlags); }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
        // Windows refuses a structure with a wrong length, so it is filled in here.
        // SetWindowPlacement takes a const structure and cannot do so; its caller has to set
        // length.
        lpwndpl->length = sizeof(WINDOWPLACEMENT); return ::GetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    UINT ArrangeIconicWindows() { return ::ArrangeIconicWindows(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    // After success the system owns the region: the caller must neither use nor delete hRgn any
    // more.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
    int GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }

    // showing and state
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result tells whether the window was disabled before. Move the focus first when disabling
    // the focused control, or the keyboard has no target in the dialog.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsTopParentActive() const;
    void ActivateTopParent();
    BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
    BOOL ShowOwnedPopups(BOOL bShow = TRUE) { return ::ShowOwnedPopups(m_hWnd, bShow); }
    // TRUE and FALSE match ICON_BIG and ICON_SMALL. The previous icon is returned and not
    // destroyed, so an icon made by the caller stays the caller's to free.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon) {
        return (HICON)::SendMessage(m_hWnd, WM_SETICON, bBigIcon, (LPARAM)hIcon); }
    HICON GetIcon(BOOL bBigIcon) const { return (HICON)::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0); }
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }

    // painting
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // Switching redraw off during many changes avoids flicker. Switching it on again paints
    // nothing by itself, so call Invalidate afterwards.
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    // Passes null because Windows can have just one window locked at a time; a null handle
    // releases it, whichever window that is.
    void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }
    CDC* GetDC();
    CDC* GetWindowDC();
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags);
    // Each GetDC, GetWindowDC or GetDCEx needs this call on the same thread. The CDC pointer is
    // not to be used afterwards.
    int ReleaseDC(CDC* pDC);
    // For WM_PAINT handlers only, always paired with EndPaint. It validates the update region; a
    // handler that neither does this nor calls the default would get WM_PAINT again and again.
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
    void Print(CDC* pDC, DWORD dwFlags) const;
    void PrintClient(CDC* pDC, DWORD dwFlags) const;

    // timers, capture, focus, activation
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL) {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    // Returns the window that had the capture before. Windows can take it away at any time, so
    // state tied to dragging is best cleared in OnCaptureChanged.
    CWnd* SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* PASCAL GetCapture() { return CWnd::FromHandle(::GetCapture()); }
    CWnd* SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* PASCAL GetFocus() { return CWnd::FromHandle(::GetFocus()); }
    CWnd* SetActiveWindow() { return CWnd::FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* PASCAL GetActiveWindow() { return CWnd::FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* PASCAL GetForegroundWindow() { return CWnd::FromHandle(::GetForegroundWindow()); }

    // menus
    CMenu* GetMenu() const;
    // The old menu is not destroyed, while the new one is destroyed together with the window. A
    // CMenu that owns the handle must therefore be detached, or the handle is freed twice.
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // scrolling
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw); }
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // The largest position the thumb can reach, which is less than the range maximum when a page
    // size is set; CScrollBar::GetScrollLimit shows the arithmetic.
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH) {
        return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags); }
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL) {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect); }
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                       LPRECT lpRectUpdate, UINT flags);

    // caret
    void CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)0, nWidth, nHeight); }
    // The handle value 1 is no bitmap but a code by which CreateCaret makes a grey caret, as 0
    // makes a solid one.
    void CreateGrayCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)1, nWidth, nHeight); }
    void ShowCaret() { ::ShowCaret(m_hWnd); }
    // Hiding is counted by Windows: two calls need two ShowCaret calls before the caret appears
    // again.
    void HideCaret() { ::HideCaret(m_hWnd); }
    static void PASCAL SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
    static CPoint PASCAL GetCaretPos();

    // tooltips: the window asks OnToolHitTest which tool is under the mouse and answers TTN_NEEDTEXT
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    BOOL EnableTrackingToolTips(BOOL bEnable = TRUE);
    static void PASCAL CancelToolTips(BOOL bKeys = FALSE);
    // Works on queued messages, so it has to be fed from pretranslation; a window whose mouse
    // messages bypass that shows no tips.
    void FilterToolTipMessage(MSG* pMsg);
    // Returns the tool's id and fills pTI, or -1 when no tool lies at the point. The point is in
    // client coordinates, and a changed result makes the tip move to the new tool.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // accessibility: WM_GETOBJECT is answered with a proxy that calls these members; the defaults answer as
    // the standard accessible object of the window does.
    void EnableActiveAccessibility();
    // In these functions varChild holds CHILDID_SELF, which is 0, for the window itself, or a
    // child number starting at 1. An override that describes its own children should pass other
    // values to the base.
    virtual HRESULT get_accParent(IDispatch** ppdispParent);
    virtual HRESULT get_accChildCount(long* pcountChildren);
    virtual HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild);
    virtual HRESULT get_accName(VARIANT varChild, BSTR* pszName);
    virtual HRESULT get_accValue(VARIANT varChild, BSTR* pszValue);
    virtual HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription);
    virtual HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole);
    virtual HRESULT get_accState(VARIANT varChild, VARIANT* pvarState);
    virtual HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp);
    virtual HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic);
    virtual HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut);
    virtual HRESULT get_accFocus(VARIANT* pvarChild);
    virtual HRESULT get_accSelection(VARIANT* pvarChildren);
    virtual HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction);
    virtual HRESULT accSelect(long flagsSelect, VARIANT varChild);
    // Reports screen coordinates with a width and a height, not the right and bottom edges.
    virtual HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild);
    virtual HRESULT accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt);
    virtual HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild);
    virtual HRESULT accDoDefaultAction(VARIANT varChild);
    virtual HRESULT put_accName(VARIANT varChild, BSTR szName);
    virtual HRESULT put_accValue(VARIANT varChild, BSTR szValue);
    // The standard window answers, for overrides that describe children the standard way.
    virtual long GetAccessibleChildCount();
    // The GetAccessible functions answer from the standard object, so an override of get_accName
    // can fall back on GetAccessibleName for children it does not know.
    virtual HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild);
    virtual HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName);
    virtual HRESULT GetAccessibleValue(VARIANT varChild, BSTR* pszValue);
    virtual HRESULT GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription);
    virtual HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole);
    virtual HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState);
    virtual HRESULT GetAccessibilityLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                             VARIANT varChild);
    virtual HRESULT GetAccessibilityHitTest(long xLeft, long yTop, VARIANT* pvarChild);
    virtual HRESULT CreateAccessibleProxy(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Creates the standard accessible object on first use (m_pStdObject).
    virtual HRESULT EnsureStdObj();
    afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);

    // default handlers (each passes the message on to the window's default procedure)
    afx_msg int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
    // FALSE stops the creation at once, even before WM_CREATE, so an override has to return the
    // base result in the normal case.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
    afx_msg void OnDestroy() { Default(); }
    // WM_NCDESTROY is the last message of a window. Here the object lets go of its handle and
    // PostNcDestroy is called, so an override must call this version last and touch nothing after
    // it.
    afx_msg void OnNcDestroy();
    afx_msg void OnClose() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnNcPaint() { Default(); }
    // TRUE says that the background is done. An override returns TRUE without drawing to avoid
    // flicker, provided that OnPaint then covers the whole area.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
    afx_msg void OnPrintClient(CDC*, UINT) { Default(); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg void OnSizing(UINT, LPRECT) { Default(); }
    afx_msg void OnMove(int, int) { Default(); }
    afx_msg void OnMoving(UINT, LPRECT) { Default(); }
    afx_msg void OnEnterSizeMove() { Default(); }
    afx_msg void OnExitSizeMove() { Default(); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    afx_msg void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    afx_msg void OnWindowPosChanged(WINDOWPOS*) { Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    afx_msg void OnEnable(BOOL) { Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnCaptureChanged(CWnd*) { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    afx_msg void OnActivateApp(BOOL, DWORD) { Default(); }
    afx_msg BOOL OnNcActivate(BOOL) { return (BOOL)Default(); }
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
    afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnXButtonDown(UINT, UINT, CPoint) { Default(); }
    afx_msg void OnXButtonUp(UINT, UINT, CPoint) { Default(); }
    afx_msg void OnXButtonDblClk(UINT, UINT, CPoint) { Default(); }
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
    afx_msg void OnMouseHWheel(UINT, short, CPoint) { Default(); }
    afx_msg void OnMouseLeave() { Default(); }
    afx_msg void OnMouseHover(UINT, CPoint) { Default(); }
    afx_msg void OnNcMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnNcMouseLeave() { Default(); }
    afx_msg void OnNcMouseHover(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonUp(UINT, CPoint) { Default(); }
    afx_msg LRESULT OnNcHitTest(CPoint) { return Default(); }
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysChar(UINT, UINT, UINT) { Default(); }
    afx_msg void OnDeadChar(UINT, UINT, UINT) { Default(); }
    afx_msg UINT OnGetDlgCode() { return (UINT)Default(); }
    afx_msg void OnTimer(UINT_PTR) { Default(); }
    // These four reflect to the control that sent the message first, then pass the message on.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // pScrollBar is null when the message comes from the window's own bar and not from a control.
    // nPos has only 16 bits in the message; larger positions have to be read with GetScrollInfo.
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // The returned brush is used after the handler has ended, so it must be a member or otherwise
    // long-lived. Windows does not delete it; creating one per call would leak.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    // The answer follows the Windows rule: -2 means the key was handled in full, -1 asks for the
    // default action, and 0 or more names an item on which to perform it.
    afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    afx_msg int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
    afx_msg void OnInitMenu(CMenu*) { Default(); }
    afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
    afx_msg void OnMenuSelect(UINT, UINT, HMENU) { Default(); }
    afx_msg void OnEnterMenuLoop(BOOL) { Default(); }
    afx_msg void OnExitMenuLoop(BOOL) { Default(); }
    afx_msg void OnSettingChange(UINT, LPCTSTR) { Default(); }
    afx_msg void OnSysColorChange() { Default(); }
    afx_msg LRESULT OnThemeChanged() { return Default(); }
    afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
    afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
    afx_msg void OnDropFiles(HDROP) { Default(); }
    afx_msg BOOL OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
    afx_msg void OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
    afx_msg void OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }

    // flags and state
    UINT m_nFlags;
    HWND m_hWndOwner;
    // The procedure the window had before the framework's was put in front. Null means there is
    // none and messages end in the Windows default.
    WNDPROC m_pfnSuper;
    int m_nModalResult;
    BOOL m_bEnableActiveAccessibility;
    // Both interface pointers are made on demand and hold COM references that have to be released
    // with the window; null means not yet needed.
    IAccessible* m_pStdObject;
    IAccessible* m_pProxy;

protected:
    DECLARE_MESSAGE_MAP()
    friend LRESULT AFXAPI AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend class CAccessibleProxy;
};

// ---- threads and the application --------------------------------------------------------------------------
typedef UINT (AFX_CDECL* AFX_THREADPROC)(LPVOID);

// One object per thread the framework knows. With a thread function it is a worker that runs the
// function and ends; without one it is a user-interface thread that calls InitInstance, Run and
// ExitInstance in that order.
class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();

    // For threads built by hand. Call it once per object; AfxBeginThread does the construction and
    // this step together.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    // When this window goes the thread's message loop is meant to end, so it should be set in
    // InitInstance before Run begins.
    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    // When set, the object is deleted as the thread ends, which also closes m_hThread. To wait on
    // the handle, start the thread suspended, clear this flag, then resume; otherwise the pointer
    // may already be dangling.
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    operator HANDLE() const { return m_hThread; }
    DWORD m_nThreadID;

    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    // Stops the thread wherever it is, possibly while it holds a lock that the caller needs.
    // Windows counts suspensions, so each needs its own ResumeThread.
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    // Fails until the target thread has a message queue. Such messages have no window handle, so
    // they are handled by the thread's own map and get lost when a foreign modal loop fetches
    // them.
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostThreadMessage(m_nThreadID, message, wParam, lParam); }

    // FALSE means that Run is skipped and the thread goes straight to its end.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Alternates between idle work while the queue is empty and pumping while it is not, until
    // WM_QUIT; its result is the thread's exit code.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // lCount starts at 0 and grows while no message arrives. TRUE asks for another call, FALSE
    // lets the thread sleep until the next message, so a constant TRUE would keep a processor
    // busy.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    // An exception escaped a message handler on this thread: report it and give the message's result.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd();
    virtual void Delete();
    // Looks up a message without a window in this object's map. TRUE means a handler took it and
    // it need not be dispatched further.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    MSG m_msgCur;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

protected:
    MSG m_msgLast;
    // Remembered with m_nMsgLast to recognise a mouse message that repeats the last one at the
    // same place; Windows sends these without a real movement and they should not start idle work.
    CPoint m_ptCursorLast;
    UINT m_nMsgLast;
    friend UINT APIENTRY _AfxThreadEntry(void* pParam);
    DECLARE_MESSAGE_MAP()
};

// Starts a worker. Unless it is created suspended, the thread may have finished, and deleted its
// object, before the caller uses the returned pointer.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Starts a user-interface thread. The class must be creatable from its run-time class and derive
// from CWinThread; the object is made here and InitInstance runs on the new thread.
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Ends the calling thread at this point, so destructors of its local objects do not run. Returning
// from the thread function is the cleaner way out.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
CWinThread* AFXAPI AfxGetThread();

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Meant for a single global object: its constructor runs before the program's entry, where no
    // window or instance data is available yet. Such work belongs in InitInstance.
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    virtual ~CWinApp();

    LPCTSTR m_pszAppName;
    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCTSTR m_pszExeName;
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName;
    LPCTSTR m_pszRegistryKey;
    // The number of open waits. The cursor saved in m_hcurWaitCursorRestore goes back when the
    // count returns to zero, so nested waits do not end the outer one.
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance() override;
    virtual int ExitInstance() override;
    virtual int Run() override;
    virtual BOOL OnIdle(LONG lCount) override;
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    // The point through which message boxes of the framework pass, so one override changes their
    // look or suppresses them for the whole program.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // By MFC convention nCode is 1 to begin, -1 to end and 0 to restore the wait cursor.
    virtual void DoWaitCursor(int nCode);
    // FALSE means the user cancelled, and the caller has to give up closing.
    virtual BOOL SaveAllModified();

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    // A null instance selects the cursors built into Windows. They are shared, so the result must
    // not be destroyed.
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(NULL, lpszCursorName); }
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(NULL, lpszIconName); }

    // Settings under HKEY_CURRENT_USER\Software\<registry key>\<application name> once SetRegistryKey ran.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // The default is an int but the result a UINT: a default of -1 comes back as 0xFFFFFFFF, so
    // cast the result before comparing it with a negative number.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

protected:
    // Gives an open key, which the caller has to close, or null when it cannot be had.
    HKEY GetSectionKey(LPCTSTR lpszSection);
    DECLARE_MESSAGE_MAP()
};

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
// Redirects where resource searches start. Code that changes it for a while should save the value
// of AfxGetResourceHandle and put it back on each way out.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The default of -1 for nIDHelp makes the prompt's own string id serve as the help id as well.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Has to succeed before windows or resources are used through the framework; AfxWinTerm is its
// counterpart at the end.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
void AFXAPI AfxWinTerm();
// The program's body: initialises the application object, runs it and returns its exit code.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// Reports an exception that escaped a handler: through the thread's object when there is one, else a
// message box.
LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg);

// ---- modules, extension libraries and resources --------------------------------------------------------
struct AFX_EXTENSION_MODULE {
    // An extension library keeps one of these as a static, hence zeroed, object. Its load routine
    // fills it through AfxInitExtensionModule and then makes a CDynLinkLibrary from it.
    BOOL bInitialized;
    HMODULE hModule;
    // Kept apart from hModule so that a library can have its resources in a separate module, for
    // instance one per language.
    HMODULE hResource;
    CRuntimeClass* pFirstSharedClass;
    void* pFirstSharedFactory;
};

// One per extension DLL that joined the chain; resources and classes are looked up along it.
class CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    // Constructing the object is what adds a library to the chain, and the destructor takes it
    // out. It must be gone before the library is unloaded, or searches would run into an unloaded
    // module.
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    virtual ~CDynLinkLibrary();

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
    // Links the chain that begins at AFX_MODULE_STATE::m_pFirstDLL. Order matters: when two
    // libraries have a resource of the same id, the first in the chain wins.
    CDynLinkLibrary* m_pNextDLL;
};

// The one module state, shared by the program and every DLL.
struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCTSTR m_lpszCurrentAppName;
    BOOL m_bDLL;
    CDynLinkLibrary* m_pFirstDLL;   // the chain, in the order the libraries joined
    CRITICAL_SECTION m_lock;
};
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Undoes AfxInitExtensionModule when a library is unloaded, so that no class or resource lookup
// leads into it afterwards.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);
// AfxFindResourceHandle (declared in afx.h) looks in the resource handle, the chain and the program.
HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID);
// nMaxBuf counts characters, not bytes. The default assumes a buffer of at least 256, so a smaller
// one needs its size passed; a longer string is cut.
BOOL AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf = 256);

// ---- dialogs ---------------------------------------------------------------------------------------------
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    // Leaves the object without a template, for modeless use with Create or for InitModalIndirect
    // followed by DoModal.
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // The dialog forms of Create hide the one with a class name in CWnd. For a modeless dialog
    // they return at once, so the object has to outlive this call.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
                                void* lpDialogInit = NULL);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    // modal
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    // Disables the parent, creates the dialog, runs the modal loop and returns the value given to
    // EndDialog, or -1 if no dialog could be made. The parent has to be enabled before the dialog
    // goes, or Windows activates another program.
    virtual INT_PTR DoModal();
    // Ends a modal dialog; the window lives until DoModal cleans up. A modeless dialog is closed
    // with DestroyWindow instead.
    void EndDialog(int nResult);

    // Converts dialog units to pixels. Since these units depend on the dialog's font, it needs a
    // live dialog handle.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    // With a low word of 0 in lParam, wParam is a direction: 0 moves to the next control and, in
    // PrevDlgCtrl, 1 to the previous. Sending the message and not calling SetFocus keeps the
    // default button's border right.
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    // The id is in the low word and DC_HASDEFID, 0x534B, in the high word, so a default button of
    // id 1 gives 0x534B0001. Use LOWORD; a result of 0 means there is none.
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    // Runs when the controls exist but nothing is shown yet. The base version moves member values
    // into the controls, so call it first. Return TRUE to let Windows set the focus and FALSE
    // after setting it yourself.
    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    // The base version validates with UpdateData and then ends the dialog, staying open if that
    // fails. As it uses EndDialog, a modeless dialog has to override it, and OnCancel too.
    virtual void OnOK();
    virtual void OnCancel();
    // Gives the dialog its keyboard handling, such as Tab, Enter and Escape, for queued messages;
    // an override that skips the base loses it.
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL CheckAutoCenter();
    virtual void PreInitDialog();

    // May hold a resource number in place of a string address, as MAKEINTRESOURCE produces, so
    // test it before reading characters from it.
    LPCTSTR m_lpszTemplateName;
    // Of the name, this handle and m_lpDialogTemplate, the one given by the caller is the source
    // of the template.
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    void* m_lpDialogInit;
    CWnd* m_pParentWnd;
    // The disabled top-level window found for the modal run, kept as a handle so that it can be
    // enabled again afterwards.
    HWND m_hWndTop;
    UINT m_nIDHelp;

protected:
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    // Serves WM_INITDIALOG and leads to OnInitDialog, which is the place for overrides.
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg LRESULT HandleSetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

#include <afxdd_.h>

// ---- standard controls over CWnd, and menus ---------------------------------------------------------------

class CMenu;
class CBitmap;

// Hides a pointer's origin from the optimiser so that members called on a null object can test it.
template<typename T> inline T* AfxCtlOpaque(T* p) {
    // The language lets a compiler assume that "this" is never null and drop the test. This empty
    // assembly statement claims to read and write p in a register, so nothing may be assumed about
    // its value, and no instruction is added.
    asm("" : "+r"(p));
    return p;
}

// ---- static -----------------------------------------------------------------------------------------------
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // Makes just the C++ object. The control comes from Create or, in a dialog, from subclassing
    // the one the template made.
    CStatic() {}
    virtual ~CStatic();

    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID = 0xffff);

    // Hides CWnd::SetIcon with its two arguments, which sets a caption icon; here the icon becomes
    // the control's picture. The previous picture is returned for the caller to deal with.
    HICON SetIcon(HICON hIcon) { return (HICON)::SendMessage(m_hWnd, STM_SETICON, (WPARAM)hIcon, 0); }
    HICON GetIcon() const { return (HICON)::SendMessage(m_hWnd, STM_GETICON, 0, 0); }
    // Needs the SS_BITMAP style to show. The returned earlier bitmap is not deleted by this call;
    // the caller frees it if it is his.
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return (HBITMAP)::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0); }
    HCURSOR SetCursor(HCURSOR hCursor) {
        return (HCURSOR)::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }
    HCURSOR GetCursor() { return (HCURSOR)::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_CURSOR, 0); }
    HENHMETAFILE SetEnhMetaFile(HENHMETAFILE hMetaFile) {
        return (HENHMETAFILE)::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_ENHMETAFILE, (LPARAM)hMetaFile); }

    // Owner-drawn statics (SS_OWNERDRAW) draw here; reached through WM_DRAWITEM reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Runs when the parent reflects WM_DRAWITEM and calls DrawItem, so a derived class overrides
    // DrawItem and the parent needs no drawing code.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- button -----------------------------------------------------------------------------------------------
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() {}
    virtual ~CButton();

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Returns a set of bits: the check state in the lowest two, then highlight and focus. Mask it
    // before comparing; GetCheck gives the check state alone.
    UINT GetState() const { return (UINT)::SendMessage(m_hWnd, BM_GETSTATE, 0, 0); }
    void SetState(BOOL bHighlight) { ::SendMessage(m_hWnd, BM_SETSTATE, bHighlight, 0); }
    int GetCheck() const { return (int)::SendMessage(m_hWnd, BM_GETCHECK, 0, 0); }
    // Sets this button only. It does not clear others of a radio group, for which CheckRadioButton
    // exists, and it sends the parent no click.
    void SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, nCheck, 0); }
    // Window styles proper occupy the upper 16 bits; the mask keeps the part whose meaning the
    // button class defines.
    UINT GetButtonStyle() const { return (UINT)::GetWindowLong(m_hWnd, GWL_STYLE) & 0xFFFF; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
        ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, (LPARAM)bRedraw); }
    HICON SetIcon(HICON hIcon) { return (HICON)::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0); }
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return (HBITMAP)::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0); }
    HCURSOR SetCursor(HCURSOR hCursor) {
        return (HCURSOR)::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }
    // The BCM_ messages below are understood by the button of common controls version 6; an older
    // button leaves them unanswered and the result is FALSE.
    BOOL GetIdealSize(SIZE* psize) const { return (BOOL)::SendMessage(m_hWnd, BCM_GETIDEALSIZE, 0, (LPARAM)psize); }
    BOOL SetImageList(PBUTTON_IMAGELIST pbuttonImagelist) {
        return (BOOL)::SendMessage(m_hWnd, BCM_SETIMAGELIST, 0, (LPARAM)pbuttonImagelist); }
    BOOL SetTextMargin(RECT* pmargin) { return (BOOL)::SendMessage(m_hWnd, BCM_SETTEXTMARGIN, 0, (LPARAM)pmargin); }
    BOOL SetNote(LPCTSTR lpszNote) { return (BOOL)::SendMessage(m_hWnd, BCM_SETNOTE, 0, (LPARAM)lpszNote); }
    BOOL SetElevationRequired(BOOL fElevationRequired) {
        return (BOOL)::SendMessage(m_hWnd, BCM_SETSHIELD, 0, fElevationRequired); }
    // Acts like a user's click, so the parent receives BN_CLICKED before this returns.
    void Click() { ::SendMessage(m_hWnd, BM_CLICK, 0, 0); }

    // Owner-drawn buttons (BS_OWNERDRAW) draw here; reached through WM_DRAWITEM reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- edit -------------------------------------------------------------------------------------------------
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() {}
    virtual ~CEdit();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0); }
    int GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }
    BOOL GetModify() const { return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0); }
    void SetModify(BOOL bModified = TRUE) { ::SendMessage(m_hWnd, EM_SETMODIFY, bModified, 0); }
    void GetRect(LPRECT lpRect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
    // Packs the start into the low word and the end into the high one: 0x00050002 means characters
    // 2 to 5, end excluded. Positions above 65535 do not fit; use the form with two references.
    DWORD GetSel() const { return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0); }
    void GetSel(int& nStartChar, int& nEndChar) const {
        ::SendMessage(m_hWnd, EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar); }
    // The memory still belongs to the control. Lock it only briefly, and do not free it or keep it
    // over a change of the text.
    HLOCAL GetHandle() const { return (HLOCAL)::SendMessage(m_hWnd, EM_GETHANDLE, 0, 0); }
    void SetHandle(HLOCAL hBuffer) { ::SendMessage(m_hWnd, EM_SETHANDLE, (WPARAM)hBuffer, 0); }
    // Copies line nIndex into lpszBuffer (nMaxLength characters at most); returns the characters copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const {
        // EM_GETLINE takes the buffer size, in characters, from the first WORD of the buffer, so
        // the caller has to store it there before this call. The text is copied without a
        // terminating null; use the returned length.
        return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer); }
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    void EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
    BOOL FmtLines(BOOL bAddEOL) { return (BOOL)::SendMessage(m_hWnd, EM_FMTLINES, bAddEOL, 0); }
    // 0 selects the largest limit the control supports. The limit applies to typing and pasting;
    // text set by the program can be longer.
    void LimitText(int nChars = 0) { ::SendMessage(m_hWnd, EM_LIMITTEXT, nChars, 0); }
    void SetLimitText(UINT nMax) { ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
    UINT GetLimitText() const { return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
    int LineFromChar(int nIndex = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEFROMCHAR, nIndex, 0); }
    // -1 stands for the line with the caret. The result is the character index at which the line
    // starts, or -1 when the control has fewer lines.
    int LineIndex(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINEINDEX, nLine, 0); }
    int LineLength(int nLine = -1) const { return (int)::SendMessage(m_hWnd, EM_LINELENGTH, nLine, 0); }
    // The message wants the characters in wParam and the lines in lParam, the reverse of the
    // argument order here. Both are relative, negative values scroll back.
    void LineScroll(int nLines, int nChars = 0) { ::SendMessage(m_hWnd, EM_LINESCROLL, nChars, nLines); }
    // Without a selection the text is inserted at the caret. With the default FALSE the user
    // cannot undo the replacement.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
        ::SendMessage(m_hWnd, EM_REPLACESEL, (WPARAM)bCanUndo, (LPARAM)lpszNewText); }
    // Passing 0 shows the characters as typed. The control does not repaint by itself, so
    // invalidate it afterwards.
    void SetPasswordChar(TCHAR ch) { ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, ch, 0); }
    TCHAR GetPasswordChar() const { return (TCHAR)::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0); }
    void SetRect(LPCRECT lpRect) { ::SendMessage(m_hWnd, EM_SETRECT, 0, (LPARAM)lpRect); }
    void SetRectNP(LPCRECT lpRect) { ::SendMessage(m_hWnd, EM_SETRECTNP, 0, (LPARAM)lpRect); }
    // Takes the packed form that GetSel() returns, so a selection can be saved and put back. Each
    // end has 16 bits; for longer texts use the two-integer form.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
        ::SendMessage(m_hWnd, EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
        // EM_SETSEL moves the caret without bringing it into view, so scrolling takes a second
        // message.
        if (!bNoScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0); }
    // 0 and -1 select the whole text; a start of -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
        ::SendMessage(m_hWnd, EM_SETSEL, nStartChar, nEndChar);
        if (!bNoScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0); }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return (BOOL)::SendMessage(m_hWnd, EM_SETTABSTOPS, nTabStops, (LPARAM)rgTabStops); }
    // A count of 0 restores the control's default tab distance, so no array is needed.
    void SetTabStops() { ::SendMessage(m_hWnd, EM_SETTABSTOPS, 0, 0); }
    BOOL SetTabStops(const int& cxEachStop) {
        // With a count of 1 the value is a distance repeated along the line and not a single stop.
        // It is in dialog units, and text already shown needs a repaint.
        return (BOOL)::SendMessage(m_hWnd, EM_SETTABSTOPS, 1, (LPARAM)(LPINT)&cxEachStop); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly, 0); }
    int GetFirstVisibleLine() const { return (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0); }
    // Left goes into the low word and right into the high word: 4 and 6 give 0x00060004. Both
    // flags are passed, so both margins are always set.
    void SetMargins(UINT nLeft, UINT nRight) {
        ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight)); }
    DWORD GetMargins() const { return (DWORD)::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0); }
    // The two coordinates come back in one DWORD. A character scrolled out of view can have
    // negative ones.
    CPoint PosFromChar(UINT nChar) const {
        return CPoint((DWORD)::SendMessage(m_hWnd, EM_POSFROMCHAR, nChar, 0)); }
    int CharFromPos(CPoint pt) const {
        return (int)::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)); }
    // The text is wide in any build, since the message has no narrow form. It appears in an empty
    // single-line control, and with fDrawIfFocused also while the control has the focus.
    BOOL SetCueBanner(LPCWSTR lpszText, BOOL fDrawIfFocused = FALSE) {
        return (BOOL)::SendMessage(m_hWnd, EM_SETCUEBANNER, fDrawIfFocused, (LPARAM)lpszText); }
    BOOL ShowBalloonTip(PEDITBALLOONTIP pEditBalloonTip) {
        return (BOOL)::SendMessage(m_hWnd, EM_SHOWBALLOONTIP, 0, (LPARAM)pEditBalloonTip); }
    BOOL HideBalloonTip() { return (BOOL)::SendMessage(m_hWnd, EM_HIDEBALLOONTIP, 0, 0); }

    BOOL Undo() { return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0); }
    void Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
};

// ---- combo box -----------------------------------------------------------------------------------------
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() {}
    virtual ~CComboBox();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return (int)::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0); }
    // Returns CB_ERR, -1, when nothing is selected, which must be checked before using it as an
    // index.
    int GetCurSel() const { return (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0); }
    // -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made by the program,
    // so dependent controls have to be updated by the caller.
    int SetCurSel(int nSelect) { return (int)::SendMessage(m_hWnd, CB_SETCURSEL, nSelect, 0); }
    LCID GetLocale() const { return (LCID)::SendMessage(m_hWnd, CB_GETLOCALE, 0, 0); }
    LCID SetLocale(LCID nNewLocale) { return (LCID)::SendMessage(m_hWnd, CB_SETLOCALE, nNewLocale, 0); }
    int GetTopIndex() const { return (int)::SendMessage(m_hWnd, CB_GETTOPINDEX, 0, 0); }
    int SetTopIndex(int nIndex) { return (int)::SendMessage(m_hWnd, CB_SETTOPINDEX, nIndex, 0); }
    // Reserves memory before many items are added, nBytes being the total for the strings; it adds
    // no item.
    int InitStorage(int nItems, UINT nBytes) { return (int)::SendMessage(m_hWnd, CB_INITSTORAGE, nItems, nBytes); }
    void SetHorizontalExtent(UINT nExtent) { ::SendMessage(m_hWnd, CB_SETHORIZONTALEXTENT, nExtent, 0); }
    UINT GetHorizontalExtent() const { return (UINT)::SendMessage(m_hWnd, CB_GETHORIZONTALEXTENT, 0, 0); }
    int SetDroppedWidth(UINT nWidth) { return (int)::SendMessage(m_hWnd, CB_SETDROPPEDWIDTH, nWidth, 0); }
    int GetDroppedWidth() const { return (int)::SendMessage(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0); }
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const { return ::GetComboBoxInfo(m_hWnd, pcbi); }
    BOOL SetMinVisibleItems(int iMinVisible) {
        return (BOOL)::SendMessage(m_hWnd, CB_SETMINVISIBLE, iMinVisible, 0); }
    int GetMinVisible() const { return (int)::SendMessage(m_hWnd, CB_GETMINVISIBLE, 0, 0); }
    BOOL SetCueBanner(LPCTSTR lpszText) { return (BOOL)::SendMessage(m_hWnd, CB_SETCUEBANNER, 0, (LPARAM)lpszText); }

    DWORD GetEditSel() const { return (DWORD)::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0); }
    BOOL LimitText(int nMaxChars) { return (BOOL)::SendMessage(m_hWnd, CB_LIMITTEXT, nMaxChars, 0); }
    // Both ends share one lParam: 0 and -1 become 0xFFFF0000, which selects the whole text.
    // Positions are thus limited to 16 bits.
    BOOL SetEditSel(int nStartChar, int nEndChar) {
        return (BOOL)::SendMessage(m_hWnd, CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)); }

    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, CB_GETITEMDATA, nIndex, 0); }
    // Stores a plain value. The control never frees what it may point to, so free it before
    // deleting the item or in DeleteItem.
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)::SendMessage(m_hWnd, CB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
    // On a bad index the error value becomes the pointer (void*)-1 and not null, so a null test
    // does not catch it.
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    // The message has no length limit: the buffer needs GetLBTextLen(nIndex) + 1 characters.
    int GetLBText(int nIndex, LPTSTR lpszText) const {
        return (int)::SendMessage(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)lpszText); }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0); }
    // An index of -1 sets the height of the selection field, 0 that of the list items unless the
    // combo box draws items of varying height.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return (int)::SendMessage(m_hWnd, CB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0)); }
    int GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETITEMHEIGHT, nIndex, 0); }
    // Compares whole strings without regard to case, while FindString matches a beginning. The
    // search starts after nIndexStart and wraps round, so -1 covers the list from the top.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return (int)::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind); }
    int SetExtendedUI(BOOL bExtended = TRUE) { return (int)::SendMessage(m_hWnd, CB_SETEXTENDEDUI, bExtended, 0); }
    BOOL GetExtendedUI() const { return (BOOL)::SendMessage(m_hWnd, CB_GETEXTENDEDUI, 0, 0); }
    void GetDroppedControlRect(LPRECT lprect) const {
        ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect); }
    BOOL GetDroppedState() const { return (BOOL)::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }

    void ShowDropDown(BOOL bShowIt = TRUE) { ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
    // With the CBS_SORT style the item lands at its sorted place, so use the returned index and do
    // not assume the end.
    int AddString(LPCTSTR lpszString) { return (int)::SendMessage(m_hWnd, CB_ADDSTRING, 0, (LPARAM)lpszString); }
    // Returns the number of items left. Later indexes move down by one, so delete in a loop from
    // the last to the first.
    int DeleteString(UINT nIndex) { return (int)::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0); }
    // -1 appends. Sorting is not applied, even with CBS_SORT.
    int InsertString(int nIndex, LPCTSTR lpszString) {
        return (int)::SendMessage(m_hWnd, CB_INSERTSTRING, nIndex, (LPARAM)lpszString); }
    void ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)::SendMessage(m_hWnd, CB_DIR, attr, (LPARAM)lpszWildCard); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const {
        return (int)::SendMessage(m_hWnd, CB_FINDSTRING, nStartAfter, (LPARAM)lpszString); }
    int SelectString(int nStartAfter, LPCTSTR lpszString) {
        return (int)::SendMessage(m_hWnd, CB_SELECTSTRING, nStartAfter, (LPARAM)lpszString); }

    // The clipboard functions work on the edit field, so a drop-down list without one ignores
    // them.
    void Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

    // Owner-drawn combo boxes; reached through reflection of the owner-draw messages.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Windows asks for fixed-height items while the control is being created. For a control in a
    // dialog template that is before an object can be attached, so the parent has to answer then.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Returns -1, 0 or 1 as item 1 sorts before, with or after item 2. Used for sorted owner-drawn
    // boxes that hold no strings.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- list box ------------------------------------------------------------------------------------------
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() {}
    virtual ~CListBox();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return (int)::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0); }
    int GetHorizontalExtent() const { return (int)::SendMessage(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0); }
    void SetHorizontalExtent(int cxExtent) { ::SendMessage(m_hWnd, LB_SETHORIZONTALEXTENT, cxExtent, 0); }
    int GetTopIndex() const { return (int)::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0); }
    int SetTopIndex(int nIndex) { return (int)::SendMessage(m_hWnd, LB_SETTOPINDEX, nIndex, 0); }
    LCID GetLocale() const { return (LCID)::SendMessage(m_hWnd, LB_GETLOCALE, 0, 0); }
    LCID SetLocale(LCID nNewLocale) { return (LCID)::SendMessage(m_hWnd, LB_SETLOCALE, nNewLocale, 0); }
    int InitStorage(int nItems, UINT nBytes) { return (int)::SendMessage(m_hWnd, LB_INITSTORAGE, nItems, nBytes); }
    // bOutside reports that the point is not over the client area; the index is then the item
    // nearest to it.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    // Meant for single selection. In a multiple-selection box use GetSelCount and GetSelItems,
    // which in turn give LB_ERR for a single-selection box.
    int GetCurSel() const { return (int)::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0); }
    int SetCurSel(int nSelect) { return (int)::SendMessage(m_hWnd, LB_SETCURSEL, nSelect, 0); }
    int GetSel(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETSEL, nIndex, 0); }
    // The message takes the state first and the index second, hence the swapped arguments. It is
    // for multiple selection, and an index of -1 applies to the whole list.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)::SendMessage(m_hWnd, LB_SETSEL, bSelect, nIndex); }
    int GetSelCount() const { return (int)::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0); }
    // Writes at most nMaxItems indexes, so size the array with GetSelCount first.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const {
        return (int)::SendMessage(m_hWnd, LB_GETSELITEMS, nMaxItems, (LPARAM)rgIndex); }
    void SetAnchorIndex(int nIndex) { ::SendMessage(m_hWnd, LB_SETANCHORINDEX, nIndex, 0); }
    int GetAnchorIndex() const { return (int)::SendMessage(m_hWnd, LB_GETANCHORINDEX, 0, 0); }

    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, LB_GETITEMDATA, nIndex, 0); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)::SendMessage(m_hWnd, LB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
    // As with the combo box, a failed lookup gives (void*)-1 and not null.
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    int GetItemRect(int nIndex, LPRECT lpRect) const {
        return (int)::SendMessage(m_hWnd, LB_GETITEMRECT, nIndex, (LPARAM)lpRect); }
    int GetText(int nIndex, LPTSTR lpszBuffer) const {
        return (int)::SendMessage(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)lpszBuffer); }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETTEXTLEN, nIndex, 0); }

    void SetColumnWidth(int cxWidth) { ::SendMessage(m_hWnd, LB_SETCOLUMNWIDTH, cxWidth, 0); }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return (BOOL)::SendMessage(m_hWnd, LB_SETTABSTOPS, nTabStops, (LPARAM)rgTabStops); }
    void SetTabStops() { ::SendMessage(m_hWnd, LB_SETTABSTOPS, 0, 0); }
    BOOL SetTabStops(const int& cxEachStop) {
        return (BOOL)::SendMessage(m_hWnd, LB_SETTABSTOPS, 1, (LPARAM)(LPINT)&cxEachStop); }
    // Use index 0 unless the box has items of varying height; then the index names the one item to
    // change.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return (int)::SendMessage(m_hWnd, LB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0)); }
    int GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETITEMHEIGHT, nIndex, 0); }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return (int)::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind); }
    int GetCaretIndex() const { return (int)::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0); }
    // The flag goes to the message as its partial-visibility choice: TRUE scrolls until the item
    // is at least partly visible, FALSE until it is fully so.
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
        return (int)::SendMessage(m_hWnd, LB_SETCARETINDEX, nIndex, MAKELONG(bScroll, 0)); }

    int AddString(LPCTSTR lpszItem) { return (int)::SendMessage(m_hWnd, LB_ADDSTRING, 0, (LPARAM)lpszItem); }
    int DeleteString(UINT nIndex) { return (int)::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0); }
    int InsertString(int nIndex, LPCTSTR lpszItem) {
        return (int)::SendMessage(m_hWnd, LB_INSERTSTRING, nIndex, (LPARAM)lpszItem); }
    void ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)::SendMessage(m_hWnd, LB_DIR, attr, (LPARAM)lpszWildCard); }
    int FindString(int nStartAfter, LPCTSTR lpszItem) const {
        return (int)::SendMessage(m_hWnd, LB_FINDSTRING, nStartAfter, (LPARAM)lpszItem); }
    int SelectString(int nStartAfter, LPCTSTR lpszItem) {
        return (int)::SendMessage(m_hWnd, LB_SELECTSTRING, nStartAfter, (LPARAM)lpszItem); }
    // The order of the two indexes carries the choice: for items 2 to 5, selecting sends 2,5 and
    // clearing sends 5,2, because the message clears when the first index is greater than the
    // last.
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
        return bSelect ? (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nFirstItem, nLastItem)
                       : (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nLastItem, nFirstItem); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    // Called for each key when the box has LBS_WANTKEYBOARDINPUT; the results -2, -1 and index
    // mean the same as for OnVKeyToItem.
    virtual int VKeyToItem(UINT nKey, UINT nIndex);
    virtual int CharToItem(UINT nKey, UINT nIndex);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// ---- scroll bar ----------------------------------------------------------------------------------------
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() {}
    virtual ~CScrollBar();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // SB_CTL says that m_hWnd is the scroll bar itself. These functions hide the CWnd ones of the
    // same name, which take a bar argument for a window's own bars.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw); }
    void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
        // The size is filled in here, but fMask stays the caller's and decides which fields count.
        // Windows returns the thumb position, not success, so that value is dropped and TRUE
        // returned.
        lpScrollInfo->cbSize = sizeof(SCROLLINFO);
        ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw); return TRUE; }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
        // Both size and mask are overwritten, so a value the caller put into fMask is ignored in
        // favour of nMask.
        lpScrollInfo->cbSize = sizeof(SCROLLINFO); lpScrollInfo->fMask = nMask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo); }
    int GetScrollLimit() {
        // The thumb covers a page, so its last position is nMax - (nPage - 1): a maximum of 99 and
        // a page of 10 give 90. The cast to int comes before the subtraction so that a page of 0
        // gives -1, which the maximum turns into 0, leaving nMax. A failed query gives 0.
        SCROLLINFO si = {}; return GetScrollInfo(&si, SIF_RANGE | SIF_PAGE)
            ? si.nMax - std::max((int)si.nPage - 1, 0) : 0; }
    BOOL GetScrollBarInfo(PSCROLLBARINFO pScrollInfo) const {
        // OBJID_CLIENT selects the control itself; a window's own bars have other identifiers.
        pScrollInfo->cbSize = sizeof(SCROLLBARINFO); return ::GetScrollBarInfo(m_hWnd, OBJID_CLIENT, pScrollInfo); }
};

// ---- menu ----------------------------------------------------------------------------------------------
// A menu handle with ownership: the destructor destroys an attached menu. FromHandle gives a temporary
// wrapper (kept per thread until DeleteTempMap) for menus the caller does not own.
class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu();
    virtual ~CMenu();

    // Null when no menu is attached. The object destroys this menu in its destructor, so call
    // Detach first when a window or another menu has taken it over.
    HMENU m_hMenu;
    // The thread's permanent map this object went into (null when in none), so it leaves it from any thread.
    void* m_pPermanentMap = nullptr;

    // Fill an empty object only: creating or loading over an attached handle would lose the menu
    // it held.
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Loads a menu resource from the module that the resource chain finds for it (AfxFindResourceHandle).
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const void* lpMenuTemplate);
    // Also destroys popups inside the menu, so wrappers of its submenus hold dead handles
    // afterwards.
    BOOL DestroyMenu();

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    // Gives just the objects a program attached itself, or null, so no temporary wrapper is made
    // for a lookup.
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    // Deletes this thread's temporary wrappers (their menus are left alone).
    static void PASCAL DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    // Returns the handle and ends this object's responsibility for it. Needed after SetMenu or
    // MF_POPUP, where the window or parent menu destroys the handle.
    HMENU Detach();

    // Safe on a null pointer, as callers of FromHandle and GetSubMenu rely on.
    HMENU GetSafeHmenu() const { const CMenu* p = AfxCtlOpaque(this); return p ? p->m_hMenu : NULL; }
    operator HMENU() const { return GetSafeHmenu(); }
    BOOL operator==(const CMenu& menu) const { return menu.m_hMenu == m_hMenu; }
    BOOL operator!=(const CMenu& menu) const { return menu.m_hMenu != m_hMenu; }

    // Destroys the popup of the removed item, whereas RemoveMenu leaves it alive for reuse. nFlags
    // decides whether nPosition is a command id, the default, or with MF_BYPOSITION an index.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    // Coordinates are those of the screen. pWnd receives the command and must belong to the
    // calling thread; with TPM_RETURNCMD the result is the chosen id instead, 0 for none.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
    BOOL TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);

    // The id is pointer-sized because with MF_POPUP it holds the handle of the submenu, which from
    // then on belongs to this menu.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem); }
    // The menu refers to the bitmap without owning it, so the object must outlive the menu. The
    // same holds for the other overloads that take a CBitmap.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    // Returns the earlier state, or (UINT)-1 when the item does not exist.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
    // A failure, -1 from Windows, becomes a huge unsigned count here; check the handle before
    // looping up to it.
    UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
    // An item that opens a popup has no command id and gives (UINT)-1; a separator gives 0.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    // For an item with a popup the low byte holds the flags and the high byte the number of its
    // items, so test with masks. A missing item gives (UINT)-1, in which each flag seems set.
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
        return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // The caller has to set cbSize and the mask. Note that fByPos comes last here and before the
    // structure in the Windows call.
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
        return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo); }
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
        return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo); }
    // The popup at a position, as a temporary wrapper; NULL when that item has no popup.
    CMenu* GetSubMenu(int nPos) const;
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE) {
        return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo); }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem); }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    // The bitmaps stay the caller's and must live as long as the menu. A null for either means
    // that nothing is shown in that state.
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags); }
    // Draws the item bold as the one a double click would pick; -1 as item leaves the menu without
    // a default.
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
    BOOL SetMenuContextHelpId(DWORD dwContextHelpId) { return ::SetMenuContextHelpId(m_hMenu, dwContextHelpId); }
    DWORD GetMenuContextHelpId() const { return ::GetMenuContextHelpId(m_hMenu); }
    BOOL SetMenuInfo(LPCMENUINFO lpcmi) { return ::SetMenuInfo(m_hMenu, lpcmi); }
    BOOL GetMenuInfo(LPMENUINFO lpcmi) const { return ::GetMenuInfo(m_hMenu, lpcmi); }

    // Owner-drawn items.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Fills in width and height of an item before the menu is first shown; Windows keeps the
    // values, so a later change of size needs the item modified.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

private:
    // Copying is forbidden because two objects with one handle would both destroy it; pass menus
    // by pointer or move the handle with Detach and Attach.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
};

// ---- the areas built on windows -------------------------------------------------------------------------
#include <afxdocview.h>
