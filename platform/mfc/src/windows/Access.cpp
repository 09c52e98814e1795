// Active Accessibility: WM_GETOBJECT answered with a proxy that calls the window's overridable members.
#include "windows/Internal.h"

// The IAccessible handed to clients. It outlives its window when a client keeps it: then it answers
// RPC_E_DISCONNECTED.
class CAccessibleProxy : public IAccessible {
public:
    // The count starts at 1, and that reference belongs to the window's m_pProxy;
    // AfxAccessibilityWindowGone gives it back.
    explicit CAccessibleProxy(CWnd* pWnd) : m_ref(1), m_pWnd(pWnd) {}
    // Only the link to the window is cut. The count is untouched, since clients may still hold
    // references of their own.
    void Disconnect() { m_pWnd = NULL; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == NULL) return E_POINTER;
        *ppv = NULL;
        // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves
        // all three ids.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // other interfaces of the window (IOleWindow, IEnumVARIANT) come from the standard object
        if (m_pWnd != NULL && SUCCEEDED(m_pWnd->EnsureStdObj()) && m_pWnd->m_pStdObject != NULL)
            return m_pWnd->m_pStdObject->QueryInterface(riid, ppv);
        // Also reached when the window is gone or its standard object can't be made; *ppv is NULL
        // by then.
        return E_NOINTERFACE;
    }
    // The count is changed with interlocked operations, so calls from different threads don't lose
    // an update.
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_ref); }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is kept in a local because m_ref no longer exists after the delete.
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return (ULONG)n;
    }

    // IDispatch: clients call the interface directly
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
        // Zero says that there is no type information, in line with the E_NOTIMPL answers of the
        // other three IDispatch methods.
        if (pctinfo) *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

// Expands to a whole method body: test the window, call its member of the same name, and turn a
// C++ exception into E_FAIL, because none may cross a COM boundary. MFC exceptions are thrown as
// pointers, so the handler has to call Delete on them.
#define AFX_ACC_FORWARD(call) \
    if (m_pWnd == NULL) return RPC_E_DISCONNECTED; \
    try { return m_pWnd->call; } catch (CException* e) { e->Delete(); return E_FAIL; } catch (...) { return E_FAIL; }

    // IAccessible
    STDMETHODIMP get_accParent(IDispatch** ppdispParent) override { AFX_ACC_FORWARD(get_accParent(ppdispParent)) }
    // Like the other forwarders, this calls the CWnd member of the same name. A window class
    // changes what clients see by overriding that member, and without an override the standard
    // object answers.
    STDMETHODIMP get_accChildCount(long* pcountChildren) override {
        AFX_ACC_FORWARD(get_accChildCount(pcountChildren))
    }
    STDMETHODIMP get_accChild(VARIANT varChild, IDispatch** ppdispChild) override {
        AFX_ACC_FORWARD(get_accChild(varChild, ppdispChild))
    }
    STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override { AFX_ACC_FORWARD(get_accName(varChild, pszName)) }
    STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override {
        AFX_ACC_FORWARD(get_accValue(varChild, pszValue))
    }
    STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override {
        AFX_ACC_FORWARD(get_accDescription(varChild, pszDescription))
    }
    STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override {
        AFX_ACC_FORWARD(get_accRole(varChild, pvarRole))
    }
    STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override {
        AFX_ACC_FORWARD(get_accState(varChild, pvarState))
    }
    STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override { AFX_ACC_FORWARD(get_accHelp(varChild, pszHelp)) }
    STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override {
        AFX_ACC_FORWARD(get_accHelpTopic(pszHelpFile, varChild, pidTopic))
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override {
        AFX_ACC_FORWARD(get_accKeyboardShortcut(varChild, pszKeyboardShortcut))
    }
    STDMETHODIMP get_accFocus(VARIANT* pvarChild) override { AFX_ACC_FORWARD(get_accFocus(pvarChild)) }
    STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override { AFX_ACC_FORWARD(get_accSelection(pvarChildren)) }
    STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override {
        AFX_ACC_FORWARD(get_accDefaultAction(varChild, pszDefaultAction))
    }
    STDMETHODIMP accSelect(long flagsSelect, VARIANT varChild) override {
        AFX_ACC_FORWARD(accSelect(flagsSelect, varChild))
    }
    STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override {
        AFX_ACC_FORWARD(accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild))
    }
    STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override {
        AFX_ACC_FORWARD(accNavigate(navDir, varStart, pvarEndUpAt))
    }
    STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override {
        AFX_ACC_FORWARD(accHitTest(xLeft, yTop, pvarChild))
    }
    STDMETHODIMP accDoDefaultAction(VARIANT varChild) override { AFX_ACC_FORWARD(accDoDefaultAction(varChild)) }
    STDMETHODIMP put_accName(VARIANT varChild, BSTR szName) override { AFX_ACC_FORWARD(put_accName(varChild, szName)) }
    STDMETHODIMP put_accValue(VARIANT varChild, BSTR szValue) override {
        AFX_ACC_FORWARD(put_accValue(varChild, szValue))
    }
#undef AFX_ACC_FORWARD

private:
    // Private, so that the proxy can't be deleted from outside or placed on the stack; Release is
    // the one way to end it.
    virtual ~CAccessibleProxy() {}
    LONG m_ref;
    // Not owned. NULL after Disconnect, which is what the forwarders test.
    CWnd* m_pWnd;
};

// Cuts both accessibility objects loose from a window that is going away. Disconnect has to
// precede Release: a client may keep the proxy alive past the Release, and it must not call into
// the dead window. The pointers are set to NULL, so a second call does nothing.
void AfxAccessibilityWindowGone(CWnd* pWnd) {
    if (pWnd->m_pProxy != NULL) {
        static_cast<CAccessibleProxy*>(pWnd->m_pProxy)->Disconnect();
        pWnd->m_pProxy->Release();
        pWnd->m_pProxy = NULL;
    }
    // The standard object exists only if EnsureStdObj was needed, so it is tested apart from the
    // proxy.
    if (pWnd->m_pStdObject != NULL) {
        pWnd->m_pStdObject->Release();
        pWnd->m_pStdObject = NULL;
    }
}

// Until this is called, OnGetObject leaves every request to the default handling.
void CWnd::EnableActiveAccessibility() { m_bEnableActiveAccessibility = TRUE; }

// Creates the system's own accessible object for the client area on first use and keeps it for
// later calls. Without a window handle it fails and stores nothing, so a call made after the
// window is created can still succeed.
HRESULT CWnd::EnsureStdObj() {
    if (m_pStdObject != NULL) return S_OK;
    if (m_hWnd == NULL) return E_FAIL;
    return ::CreateStdAccessibleObject(m_hWnd, OBJID_CLIENT, IID_IAccessible, (void**)&m_pStdObject);
}

// One proxy is made on the first request and then shared by all clients of the window.
// LresultFromObject takes the references it needs, so the window's own one is not released here.
HRESULT CWnd::CreateAccessibleProxy(WPARAM wParam, LPARAM, LRESULT* pResult) {
    if (pResult == NULL) return E_POINTER;
    if (m_pProxy == NULL) m_pProxy = new CAccessibleProxy(this);
    *pResult = ::LresultFromObject(IID_IAccessible, wParam, m_pProxy);
    // A negative value is an error code rather than an object reference, and is returned as the
    // HRESULT.
    return *pResult >= 0 ? S_OK : (HRESULT)*pResult;
}

// Only a request for the client area is answered with the proxy. Other object ids, a window that
// has not enabled accessibility and a proxy that can't be delivered all end in the default
// handling.
LRESULT CWnd::OnGetObject(WPARAM wParam, LPARAM lParam) {
    // the object id arrives as a 32-bit value
    if (m_bEnableActiveAccessibility && (DWORD)lParam == (DWORD)OBJID_CLIENT) {
        LRESULT lResult = 0;
        if (SUCCEEDED(CreateAccessibleProxy(wParam, lParam, &lResult))) return lResult;
    }
    return Default();
}

// Body of the default members: it makes the standard object if needed and passes the call on. With
// no such object the answer is E_FAIL and the output arguments are not written.
#define AFX_STD_CALL(call) \
    if (FAILED(EnsureStdObj()) || m_pStdObject == NULL) return E_FAIL; \
    return m_pStdObject->call;

// From here on come the defaults that the proxy reaches. An override can handle the cases it knows
// and call the CWnd version for the rest.
HRESULT CWnd::get_accParent(IDispatch** ppdispParent) { AFX_STD_CALL(get_accParent(ppdispParent)) }
HRESULT CWnd::get_accChildCount(long* pcountChildren) { AFX_STD_CALL(get_accChildCount(pcountChildren)) }
HRESULT CWnd::get_accChild(VARIANT varChild, IDispatch** ppdispChild) { AFX_STD_CALL(get_accChild(varChild, ppdispChild)) }
HRESULT CWnd::get_accName(VARIANT varChild, BSTR* pszName) { AFX_STD_CALL(get_accName(varChild, pszName)) }
HRESULT CWnd::get_accValue(VARIANT varChild, BSTR* pszValue) { AFX_STD_CALL(get_accValue(varChild, pszValue)) }
HRESULT CWnd::get_accDescription(VARIANT varChild, BSTR* pszDescription) {
    AFX_STD_CALL(get_accDescription(varChild, pszDescription))
}
HRESULT CWnd::get_accRole(VARIANT varChild, VARIANT* pvarRole) { AFX_STD_CALL(get_accRole(varChild, pvarRole)) }
HRESULT CWnd::get_accState(VARIANT varChild, VARIANT* pvarState) { AFX_STD_CALL(get_accState(varChild, pvarState)) }
HRESULT CWnd::get_accHelp(VARIANT varChild, BSTR* pszHelp) { AFX_STD_CALL(get_accHelp(varChild, pszHelp)) }
HRESULT CWnd::get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) {
    AFX_STD_CALL(get_accHelpTopic(pszHelpFile, varChild, pidTopic))
}
HRESULT CWnd::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) {
    AFX_STD_CALL(get_accKeyboardShortcut(varChild, pszKeyboardShortcut))
}
HRESULT CWnd::get_accFocus(VARIANT* pvarChild) { AFX_STD_CALL(get_accFocus(pvarChild)) }
HRESULT CWnd::get_accSelection(VARIANT* pvarChildren) { AFX_STD_CALL(get_accSelection(pvarChildren)) }
HRESULT CWnd::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) {
    AFX_STD_CALL(get_accDefaultAction(varChild, pszDefaultAction))
}
HRESULT CWnd::accSelect(long flagsSelect, VARIANT varChild) { AFX_STD_CALL(accSelect(flagsSelect, varChild)) }
HRESULT CWnd::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) {
    AFX_STD_CALL(accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild))
}
HRESULT CWnd::accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) {
    AFX_STD_CALL(accNavigate(navDir, varStart, pvarEndUpAt))
}
HRESULT CWnd::accHitTest(long xLeft, long yTop, VARIANT* pvarChild) { AFX_STD_CALL(accHitTest(xLeft, yTop, pvarChild)) }
HRESULT CWnd::accDoDefaultAction(VARIANT varChild) { AFX_STD_CALL(accDoDefaultAction(varChild)) }
HRESULT CWnd::put_accName(VARIANT varChild, BSTR szName) { AFX_STD_CALL(put_accName(varChild, szName)) }
HRESULT CWnd::put_accValue(VARIANT varChild, BSTR szValue) { AFX_STD_CALL(put_accValue(varChild, szValue)) }

// The count has no error channel: without a standard object the result is 0, the same as for a
// window with no children.
long CWnd::GetAccessibleChildCount() {
    long n = 0;
    if (SUCCEEDED(EnsureStdObj()) && m_pStdObject != NULL) m_pStdObject->get_accChildCount(&n);
    return n;
}
// This and the GetAccessible and GetAccessibility members below ask the standard object directly
// instead of going through the get_acc members. An override of get_accName can therefore call
// GetAccessibleName for the system's answer without calling itself.
HRESULT CWnd::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) {
    AFX_STD_CALL(get_accChild(varChild, ppdispChild))
}
HRESULT CWnd::GetAccessibleName(VARIANT varChild, BSTR* pszName) { AFX_STD_CALL(get_accName(varChild, pszName)) }
HRESULT CWnd::GetAccessibleValue(VARIANT varChild, BSTR* pszValue) { AFX_STD_CALL(get_accValue(varChild, pszValue)) }
HRESULT CWnd::GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription) {
    AFX_STD_CALL(get_accDescription(varChild, pszDescription))
}
HRESULT CWnd::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) { AFX_STD_CALL(get_accRole(varChild, pvarRole)) }
HRESULT CWnd::GetAccessibleState(VARIANT varChild, VARIANT* pvarState) {
    AFX_STD_CALL(get_accState(varChild, pvarState))
}
// Fills the same four values as accLocation, but an override of accLocation has no effect on it.
HRESULT CWnd::GetAccessibilityLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) {
    AFX_STD_CALL(accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild))
}
// Likewise independent of an overridden accHitTest.
HRESULT CWnd::GetAccessibilityHitTest(long xLeft, long yTop, VARIANT* pvarChild) {
    AFX_STD_CALL(accHitTest(xLeft, yTop, pvarChild))
}
#undef AFX_STD_CALL
