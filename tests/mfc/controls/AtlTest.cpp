// ATL's smart types: reference counts of CComPtr and CComQIPtr, CComBSTR and CComVariant values.
#include <atlbase.h>
#include <gtest/gtest.h>

namespace {

// A COM object with two interfaces and a visible count.
class CCounted : public IDropTarget, public IDropSource {
public:
    // Both bases derive from IUnknown, so the IUnknown answer must always go through the same one.
    // COM tells objects apart by that pointer, and IsEqualObject below depends on it.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDropTarget)) *ppv = static_cast<IDropTarget*>(this);
        else if (riid == __uuidof(IDropSource)) *ppv = static_cast<IDropSource*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    // Nothing is deleted at zero, because the object lives on the test's stack.
    STDMETHODIMP_(ULONG) Release() override { return --m_ref; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    STDMETHODIMP QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    STDMETHODIMP GiveFeedback(DWORD) override { return S_OK; }
    // Starts at 1 for the test's own reference, which the smart pointers must leave in place.
    ULONG m_ref = 1;
};

TEST(AtlTest, ComPtrCountsReferences) {
    CCounted obj;
    {
        CComPtr<IDropTarget> a(&obj);
        EXPECT_EQ(2u, obj.m_ref);
        CComPtr<IDropTarget> b = a;
        EXPECT_EQ(3u, obj.m_ref);
        // A move hands the reference over: the count stays at 3 and b becomes null.
        CComPtr<IDropTarget> c(std::move(b));
        EXPECT_EQ(3u, obj.m_ref);
        EXPECT_FALSE(b);
        EXPECT_TRUE(a == c.p);
        CComQIPtr<IDropSource> qi(static_cast<IUnknown*>(a.p));
        ASSERT_TRUE(qi);
        // The test, a, c and qi hold one each.
        EXPECT_EQ(4u, obj.m_ref);
        EXPECT_TRUE(a.IsEqualObject(qi));
        // The object does not offer this interface, so the pointer is null and the count is
        // unchanged.
        CComQIPtr<IDataObject> none(static_cast<IUnknown*>(a.p));
        EXPECT_FALSE(none);
        IDropTarget* raw = nullptr;
        // CopyTo adds a reference that the caller owns, hence the Release below.
        EXPECT_EQ(S_OK, a.CopyTo(&raw));
        EXPECT_EQ(5u, obj.m_ref);
        raw->Release();
        IDropSource* pSource = nullptr;
        EXPECT_EQ(S_OK, a.QueryInterface(&pSource));
        pSource->Release();
        c.Release();
        EXPECT_EQ(3u, obj.m_ref);
        // Detach gives up the pointer without releasing, so the count stays at 3 for the test, qi
        // and the raw pointer.
        IDropTarget* detached = a.Detach();
        EXPECT_EQ(3u, obj.m_ref);
        // Attach takes that reference over without adding one. Without this step nobody would
        // release it and the final count would be 2.
        a.Attach(detached);
    }
    EXPECT_EQ(1u, obj.m_ref) << "every smart pointer released what it held";
}

TEST(AtlTest, ComBstrValues) {
    CComBSTR empty;
    EXPECT_EQ(0u, empty.Length());
    EXPECT_TRUE(empty == L"");
    CComBSTR s(L"Panekit");
    EXPECT_EQ(7u, s.Length());
    s.Append(L" list");
    s += CComBSTR(L"!");
    EXPECT_TRUE(s == L"Panekit list!");
    CComBSTR copy(s);
    // The copy has its own string, so the pointers differ while the texts match.
    EXPECT_NE((BSTR)copy, (BSTR)s);
    EXPECT_TRUE(copy == (BSTR)s);
    // The caller now owns the string and has to free it.
    BSTR detached = copy.Detach();
    EXPECT_EQ(nullptr, copy.m_str);
    ::SysFreeString(detached);
    CComBSTR embedded(3, L"a\0b");
    // A BSTR stores its length, so the null in the middle does not end it.
    EXPECT_EQ(3u, embedded.Length());
    CComBSTR fromString(CString(_T("text")));
    EXPECT_TRUE(fromString == L"text");
    s.ToUpper();
    EXPECT_TRUE(s == L"PANEKIT LIST!");
}

TEST(AtlTest, ComVariantValues) {
    CComVariant v;
    EXPECT_EQ(VT_EMPTY, v.vt);
    CComVariant i(42);
    EXPECT_EQ(VT_I4, i.vt);
    EXPECT_EQ(42, i.lVal);
    CComVariant b(true);
    EXPECT_EQ(VT_BOOL, b.vt);
    // VARIANT_TRUE is -1, not 1, so a plain comparison with 1 would fail.
    EXPECT_EQ(VARIANT_TRUE, b.boolVal);
    CComVariant s(L"17");
    EXPECT_EQ(VT_BSTR, s.vt);
    // Converts in place: the string is released and the number takes its slot.
    ASSERT_EQ(S_OK, s.ChangeType(VT_I4));
    EXPECT_EQ(17, s.lVal);
    CComVariant copy(i);
    EXPECT_TRUE(copy == i);
    copy = L"other";
    EXPECT_EQ(VT_BSTR, copy.vt);
    EXPECT_TRUE(copy != i);
    // Must be initialised first, because Detach clears the target before it fills it.
    VARIANT out;
    ::VariantInit(&out);
    ASSERT_EQ(S_OK, copy.Detach(&out));
    // The string moves to out, which then has to be cleared by hand.
    EXPECT_EQ(VT_EMPTY, copy.vt);
    EXPECT_EQ(VT_BSTR, out.vt);
    ::VariantClear(&out);
    CComVariant d(2.5);
    EXPECT_EQ(VT_R8, d.vt);
    d.Clear();
    EXPECT_EQ(VT_EMPTY, d.vt);
}

} // namespace
