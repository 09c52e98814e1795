// WM_GETOBJECT answered by the window's own accessibility members, the rest by the standard object.
#include "WindowsTestUtil.h"
#include <oleacc.h>

namespace {

// EnableActiveAccessibility makes the window answer WM_GETOBJECT through its own members, so the
// two overrides below reach the client, while members left alone fall back to the standard object.
class CAccWnd : public CWnd {
public:
    CAccWnd() { EnableActiveAccessibility(); }
    int nameCalls = 0;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override {
        nameCalls++;
        if (pszName == NULL || varChild.vt != VT_I4) return E_INVALIDARG;
        if (varChild.lVal == CHILDID_SELF) {
            *pszName = ::SysAllocString(L"Results List");
            return S_OK;
        }
        // Children have no name of their own: S_FALSE reports that, and pszName is left unwritten.
        return S_FALSE;
    }
    HRESULT get_accChildCount(long* pcountChildren) override {
        if (pcountChildren == NULL) return E_INVALIDARG;
        *pcountChildren = 3;
        return S_OK;
    }
};

// Declare it first in a test: locals are destroyed in reverse order, so COM is then closed after
// the window object is gone.
struct ComScope {
    ComScope() { ::CoInitialize(NULL); }
    ~ComScope() { ::CoUninitialize(); }
};

// Wraps a child id as the VT_I4 variant that the accessibility calls take; CHILDID_SELF means the
// object itself.
VARIANT Child(long id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

TEST(Accessibility, ClientGetsTheWindowsOverridesAndStandardDefaults) {
    ComScope com;
    CAccWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd, _T("Accessible")));
    IAccessible* pAcc = NULL;
    ASSERT_EQ(::AccessibleObjectFromWindow(wnd.m_hWnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&pAcc), S_OK);
    ASSERT_NE(pAcc, (IAccessible*)NULL);
    BSTR name = NULL;
    ASSERT_EQ(pAcc->get_accName(Child(CHILDID_SELF), &name), S_OK);
    EXPECT_STREQ(name, L"Results List");
    ::SysFreeString(name);
    EXPECT_EQ(pAcc->get_accName(Child(2), &name), S_FALSE);
    // Shows that the calls through the COM pointer reached the override in this window.
    EXPECT_GT(wnd.nameCalls, 0);
    long count = 0;
    EXPECT_EQ(pAcc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    // not overridden: the standard client object answers
    VARIANT role;
    ::VariantInit(&role);
    ASSERT_EQ(pAcc->get_accRole(Child(CHILDID_SELF), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
    long x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_EQ(pAcc->accLocation(&x, &y, &cx, &cy, Child(CHILDID_SELF)), S_OK);
    RECT rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(cx, rc.right);
    EXPECT_EQ(wnd.GetAccessibleChildCount(), 0L);  // the standard answer: no child windows
    // the window goes; the client's object then answers without reaching it
    wnd.DestroyWindow();
    // The client's reference outlives the window, so the call must fail cleanly, and the pointer
    // still has to be released.
    EXPECT_EQ(pAcc->get_accName(Child(CHILDID_SELF), &name), RPC_E_DISCONNECTED);
    pAcc->Release();
}

// The same request without EnableActiveAccessibility. The count starts at -1 so that a 0 can only
// come from the call.
TEST(Accessibility, WithoutEnablingTheStandardObjectAnswersAlone) {
    ComScope com;
    CWnd wnd;
    ASSERT_TRUE(WinTest::CreateTop(wnd, _T("Plain Window")));
    IAccessible* pAcc = NULL;
    ASSERT_EQ(::AccessibleObjectFromWindow(wnd.m_hWnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&pAcc), S_OK);
    long count = -1;
    EXPECT_EQ(pAcc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    pAcc->Release();
    wnd.DestroyWindow();
}

}  // namespace
