// COleDataSource as an IDataObject: delayed rendering, the cache, Empty, SetData, file data, reference
// counting, drag and drop with a drop source, and the clipboard.
#include <afxole.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <string>
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {

// Drives COleDataSource mainly through its IDataObject interface, as a drop target or clipboard
// reader would. A test offers a format, cached or delayed, then asks for it with GetTextFrom and
// counts the renders made by CRenderingSource. Sources are created on the heap and delete
// themselves with their last reference, so a test ends with InternalRelease unless the clipboard
// has taken that reference over. The drag tests replace the user with a scripted drop source and a
// small drop target. MakeText and ReadText convert between strings and the global memory blocks
// that travel through these calls.
HGLOBAL MakeText(const std::wstring& s) {
    size_t n = (s.size() + 1) * sizeof(wchar_t);
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    // The size includes the terminator, which ReadText needs to find the end: "x" takes 2
    // characters, or 4 bytes.
    memcpy(::GlobalLock(h), s.c_str(), n);
    ::GlobalUnlock(h);
    return h;
}

// Copies the text and leaves the block with its owner. A null handle gives a marker string, so a
// comparison fails readably instead of crashing.
std::wstring ReadText(HGLOBAL h) {
    if (h == NULL) return L"<null>";
    std::wstring s(static_cast<const wchar_t*>(::GlobalLock(h)));
    ::GlobalUnlock(h);
    return s;
}

// Asks for the whole content (index -1) for no particular device, in global memory unless the
// caller names another medium.
FORMATETC Fmt(CLIPFORMAT cf, DWORD tymed = TYMED_HGLOBAL) { return FORMATETC{cf, NULL, DVASPECT_CONTENT, -1, tymed}; }

// Fetches, copies and releases in one step, so the caller has nothing to free. A failure returns
// "<failed>", and the exact code goes to phr when one is passed.
std::wstring GetTextFrom(IDataObject* pData, CLIPFORMAT cf, HRESULT* phr = nullptr) {
    FORMATETC fe = Fmt(cf);
    STGMEDIUM medium = {};
    HRESULT hr = pData->GetData(&fe, &medium);
    if (phr) *phr = hr;
    if (FAILED(hr)) return L"<failed>";
    std::wstring s = ReadText(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return s;
}

// Lists the formats in the order the enumerator gives them, or nothing when there is no
// enumerator. Next stops returning S_OK once fewer than the one requested entry is left.
std::vector<CLIPFORMAT> Offered(IDataObject* pData) {
    std::vector<CLIPFORMAT> formats;
    IEnumFORMATETC* pEnum = nullptr;
    if (FAILED(pData->EnumFormatEtc(DATADIR_GET, &pEnum)) || !pEnum) return formats;
    FORMATETC fe;
    while (pEnum->Next(1, &fe, nullptr) == S_OK) formats.push_back(fe.cfFormat);
    pEnum->Release();
    return formats;
}

// Renders "rendered <n>" on request; like the library's drag source, it caches what it rendered and gives
// the caller a copy. It records its own destruction.
class CRenderingSource : public COleDataSource {
public:
    // The flag is written from the destructor, so it must outlive the source; null means nobody is
    // watching.
    explicit CRenderingSource(bool* pDestroyed = nullptr) : m_pDestroyed(pDestroyed) {}
    ~CRenderingSource() override {
        if (m_pDestroyed) *m_pDestroyed = true;
    }
    // The counter rises before the failure check, so failed attempts count too. The number ends up
    // in the text, which lets a test tell a fresh render from a cached one.
    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override {
        ++m_renders;
        if (m_fail) {
            // Withdraws every offered format, not just the one being requested.
            Empty();
            return FALSE;
        }
        HGLOBAL hData = MakeText(L"rendered " + std::to_wstring(m_renders));
        // Once cached, the block belongs to the source, so the caller gets a duplicate; sharing
        // one handle would free it twice. Without caching, the block itself passes to the caller.
        if (m_cacheWhatIsRendered) {
            CacheGlobalData(lpFormatEtc->cfFormat, hData);
            *phGlobal = ::OleDuplicateData(hData, lpFormatEtc->cfFormat, GMEM_MOVEABLE);
        } else {
            *phGlobal = hData;
        }
        return TRUE;
    }
    BOOL OnRenderFileData(LPFORMATETC, CFile* pFile) override {
        const char bytes[] = "file payload";
        // sizeof includes the terminator: 12 characters and a zero make 13 bytes, so readers can
        // treat the payload as a C string.
        pFile->Write(bytes, sizeof(bytes));
        return TRUE;
    }

    int m_renders = 0;
    bool m_fail = false;
    bool m_cacheWhatIsRendered = true;
    bool* m_pDestroyed;
};

// The pointer comes without a reference of its own: callers do not release it, and it is valid
// only while the source lives.
IDataObject* DataObjectOf(COleDataSource* p) {
    return static_cast<IDataObject*>(p->GetInterface(&__uuidof(IDataObject)));
}

TEST(OleDataSourceTest, DelayedRenderingRunsOnRequestAndIsCached) {
    CRenderingSource* pSource = new CRenderingSource();
    pSource->DelayRenderData(CF_UNICODETEXT);
    IDataObject* pData = DataObjectOf(pSource);
    ASSERT_NE(nullptr, pData);
    // The counter separates offering and querying, which must leave it at 0, from GetData, which
    // raises it.
    EXPECT_EQ(0, pSource->m_renders) << "offering renders nothing";
    FORMATETC fe = Fmt(CF_UNICODETEXT);
    EXPECT_EQ(S_OK, pData->QueryGetData(&fe));
    EXPECT_EQ(0, pSource->m_renders);
    EXPECT_EQ((std::vector<CLIPFORMAT>{CF_UNICODETEXT}), Offered(pData));

    EXPECT_EQ(L"rendered 1", GetTextFrom(pData, CF_UNICODETEXT));
    // A second render would have produced "rendered 2".
    EXPECT_EQ(L"rendered 1", GetTextFrom(pData, CF_UNICODETEXT)) << "served from the cache";
    EXPECT_EQ(1, pSource->m_renders);

    FORMATETC other = Fmt(CF_HDROP);
    EXPECT_EQ(DV_E_FORMATETC, pData->QueryGetData(&other));
    STGMEDIUM medium = {};
    EXPECT_EQ(DV_E_FORMATETC, pData->GetData(&other, &medium));
    // The format is offered in global memory only, so the same format on a stream is refused.
    FORMATETC wrongMedium = Fmt(CF_UNICODETEXT, TYMED_ISTREAM);
    EXPECT_NE(S_OK, pData->QueryGetData(&wrongMedium));

    // Offering the format again for delayed rendering replaces the cached data.
    pSource->DelayRenderData(CF_UNICODETEXT);
    EXPECT_EQ(L"rendered 2", GetTextFrom(pData, CF_UNICODETEXT));
    // Gives up the creator's reference, the last one here, which deletes the source.
    pSource->InternalRelease();
}

TEST(OleDataSourceTest, WithoutCachingEveryRequestRenders) {
    CRenderingSource* pSource = new CRenderingSource();
    // With caching off the delayed entry stays as it was, so the counter goes from 1 to 2 over the
    // two requests.
    pSource->m_cacheWhatIsRendered = false;
    pSource->DelayRenderData(CF_UNICODETEXT);
    IDataObject* pData = DataObjectOf(pSource);
    EXPECT_EQ(L"rendered 1", GetTextFrom(pData, CF_UNICODETEXT));
    EXPECT_EQ(L"rendered 2", GetTextFrom(pData, CF_UNICODETEXT));

    // GetDataHere renders into the caller's block.
    FORMATETC fe = Fmt(CF_UNICODETEXT);
    STGMEDIUM here = {};
    // For GetDataHere the caller supplies the medium, so both its type and its block are filled in
    // beforehand. The 256 bytes are ample: "rendered 3" with its terminator needs 22.
    here.tymed = TYMED_HGLOBAL;
    here.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 256);
    pSource->m_cacheWhatIsRendered = true;
    pSource->DelayRenderData(CF_UNICODETEXT);
    EXPECT_EQ(S_OK, pData->GetDataHere(&fe, &here));
    ::ReleaseStgMedium(&here);
    pSource->InternalRelease();
}

TEST(OleDataSourceTest, CachedDataIsServedAsACopyAndEmptyClearsAll) {
    COleDataSource* pSource = new COleDataSource();
    CLIPFORMAT cfPrivate = (CLIPFORMAT)::RegisterClipboardFormat(_T("Panekit.Test.Private"));
    // The source takes over the block from MakeText, which is why the test does not free it.
    pSource->CacheGlobalData(CF_UNICODETEXT, MakeText(L"cached text"));
    pSource->DelayRenderData(cfPrivate);
    IDataObject* pData = DataObjectOf(pSource);

    FORMATETC fe = Fmt(CF_UNICODETEXT);
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, pData->GetData(&fe, &medium));
    EXPECT_EQ(L"cached text", ReadText(medium.hGlobal));
    // The caller's copy is its own: changing it leaves the cache alone.
    static_cast<wchar_t*>(::GlobalLock(medium.hGlobal))[0] = L'X';
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    EXPECT_EQ(L"cached text", GetTextFrom(pData, CF_UNICODETEXT));

    // hr starts as success, so the expected error can only have come from the call.
    HRESULT hr = S_OK;
    GetTextFrom(pData, cfPrivate, &hr);
    EXPECT_EQ(DV_E_FORMATETC, hr) << "the base class renders nothing";

    // The private format still counts as offered even though rendering it just failed; only Empty
    // removes the two entries.
    EXPECT_EQ(2u, Offered(pData).size());
    pSource->Empty();
    EXPECT_TRUE(Offered(pData).empty());
    EXPECT_EQ(DV_E_FORMATETC, pData->QueryGetData(&fe));
    GetTextFrom(pData, CF_UNICODETEXT, &hr);
    EXPECT_EQ(DV_E_FORMATETC, hr);
    pSource->InternalRelease();
}

// Requesting one format runs the failing hook, whose call to Empty also takes away the text format
// that nobody had asked for.
TEST(OleDataSourceTest, FailedRenderingThatEmptiesOffersNothing) {
    CRenderingSource* pSource = new CRenderingSource();
    pSource->m_fail = true;
    pSource->DelayRenderData(CF_HDROP);
    pSource->DelayRenderData(CF_UNICODETEXT);
    IDataObject* pData = DataObjectOf(pSource);
    HRESULT hr = S_OK;
    GetTextFrom(pData, CF_HDROP, &hr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(Offered(pData).empty());
    FORMATETC fe = Fmt(CF_UNICODETEXT);
    EXPECT_EQ(DV_E_FORMATETC, pData->QueryGetData(&fe));
    pSource->InternalRelease();
}

TEST(OleDataSourceTest, FileDataAsGlobalMemoryOrStream) {
    CRenderingSource* pSource = new CRenderingSource();
    CLIPFORMAT cf = (CLIPFORMAT)::RegisterClipboardFormat(_T("Panekit.Test.FileData"));
    // One delayed entry for file data serves both media below: OnRenderFileData writes to a CFile,
    // and the source delivers the result as memory or as a stream.
    pSource->DelayRenderFileData(cf);
    IDataObject* pData = DataObjectOf(pSource);

    FORMATETC fe = Fmt(cf, TYMED_HGLOBAL);
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, pData->GetData(&fe, &medium));
    ASSERT_EQ((DWORD)TYMED_HGLOBAL, medium.tymed);
    EXPECT_STREQ("file payload", static_cast<const char*>(::GlobalLock(medium.hGlobal)));
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);

    // The same request is repeated with only the medium changed; medium can be reused because it
    // was released above.
    fe.tymed = TYMED_ISTREAM;
    ASSERT_EQ(S_OK, pData->GetData(&fe, &medium));
    ASSERT_EQ((DWORD)TYMED_ISTREAM, medium.tymed);
    char buf[32] = {};
    ULONG read = 0;
    LARGE_INTEGER zero = {};
    // Writing may have left the stream position at the end, so it is rewound before reading.
    medium.pstm->Seek(zero, STREAM_SEEK_SET, NULL);
    medium.pstm->Read(buf, sizeof(buf), &read);
    // The buffer holds 32 bytes but only the 13 written ones come back, the terminator included.
    EXPECT_EQ(sizeof("file payload"), read);
    EXPECT_STREQ("file payload", buf);
    ::ReleaseStgMedium(&medium);
    pSource->InternalRelease();
}

// Keeps nothing a drop target sets, releasing what it is given, as the library's drag source does.
class CIgnoringSource : public COleDataSource {
public:
    // bRelease means the source now owns the medium and has to free it even though it keeps
    // nothing. TRUE is what turns into S_OK for the caller of SetData.
    BOOL OnSetData(LPFORMATETC, LPSTGMEDIUM lpStgMedium, BOOL bRelease) override {
        ++m_sets;
        if (bRelease) ::ReleaseStgMedium(lpStgMedium);
        return TRUE;
    }
    int m_sets = 0;
};

TEST(OleDataSourceTest, SetDataReachesOnSetData) {
    CLIPFORMAT cfEffect = (CLIPFORMAT)::RegisterClipboardFormat(CFSTR_PERFORMEDDROPEFFECT);
    {
        CIgnoringSource* pSource = new CIgnoringSource();
        IDataObject* pData = DataObjectOf(pSource);
        FORMATETC fe = Fmt(cfEffect);
        // The remaining members become zero, so there is no release object and ReleaseStgMedium
        // frees the memory block itself.
        STGMEDIUM medium = {TYMED_HGLOBAL};
        medium.hGlobal = MakeText(L"x");
        // TRUE hands the medium to the source on success, so the test does not release it
        // afterwards.
        EXPECT_EQ(S_OK, pData->SetData(&fe, &medium, TRUE));
        EXPECT_EQ(1, pSource->m_sets);
        EXPECT_NE(S_OK, pData->QueryGetData(&fe)) << "nothing was kept";
        pSource->InternalRelease();
    }
    {
        // The base class keeps data only for formats announced with DelaySetData.
        COleDataSource* pSource = new COleDataSource();
        IDataObject* pData = DataObjectOf(pSource);
        FORMATETC fe = Fmt(cfEffect);
        STGMEDIUM medium = {TYMED_HGLOBAL};
        medium.hGlobal = MakeText(L"refused");
        // After a refusal the medium still belongs to the caller despite the TRUE, so it is
        // released here.
        EXPECT_NE(S_OK, pData->SetData(&fe, &medium, TRUE));
        ::ReleaseStgMedium(&medium);
        pSource->DelaySetData(cfEffect);
        // ReleaseStgMedium cleared the type, so it is set again before the structure is reused.
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = MakeText(L"kept");
        // FALSE leaves ownership with the caller. The text must still be readable after the
        // release below, so the source has to have its own copy.
        EXPECT_EQ(S_OK, pData->SetData(&fe, &medium, FALSE));
        ::ReleaseStgMedium(&medium);
        EXPECT_EQ(L"kept", GetTextFrom(pData, cfEffect));
        pSource->InternalRelease();
    }
}

// Follows the count step by step: 1 for the creator, 2 after the first query, 3 after the second.
// Releasing the creator's and pUnk's references leaves 1, the AddRef and Release pair goes to 2
// and back, and the final Release reaches 0.
TEST(OleDataSourceTest, LivesWhileAnyReferenceExists) {
    bool destroyed = false;
    CRenderingSource* pSource = new CRenderingSource(&destroyed);
    pSource->DelayRenderData(CF_UNICODETEXT);
    IDataObject* pData = nullptr;
    ASSERT_EQ(S_OK, (HRESULT)pSource->ExternalQueryInterface(&__uuidof(IDataObject), (void**)&pData));
    // The same pointer comes from both routes, but only the one from ExternalQueryInterface
    // carries a reference.
    ASSERT_EQ(DataObjectOf(pSource), pData);
    IUnknown* pUnk = nullptr;
    ASSERT_EQ(S_OK, pData->QueryInterface(__uuidof(IUnknown), (void**)&pUnk));
    IDropSource* pNot = nullptr;
    EXPECT_EQ(E_NOINTERFACE, pData->QueryInterface(__uuidof(IDropSource), (void**)&pNot));
    EXPECT_EQ(nullptr, pNot);

    pSource->InternalRelease();  // the creator's reference
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(L"rendered 1", GetTextFrom(pData, CF_UNICODETEXT)) << "still usable through its interface";
    pUnk->Release();
    EXPECT_FALSE(destroyed);
    pData->AddRef();
    pData->Release();
    EXPECT_FALSE(destroyed);
    pData->Release();
    EXPECT_TRUE(destroyed) << "the last reference deletes the object";

    // The flag is reset for a second source, whose count runs 1, 2, 1, 0 through the External
    // calls alone.
    destroyed = false;
    pSource = new CRenderingSource(&destroyed);
    pSource->ExternalAddRef();
    pSource->ExternalRelease();
    EXPECT_FALSE(destroyed);
    pSource->ExternalRelease();
    EXPECT_TRUE(destroyed);
}

// ---- drag and drop ----------------------------------------------------------------------------------------
// Drops at once when the target accepted (or cancels when none did), remembering the feedback it got.
class CScriptedDropSource : public COleDropSource {
public:
    // The first two queries continue, giving OLE time to reach the target and report an effect.
    // From the third on, an effect of 0 cancels. Otherwise the drop happens when the base class
    // would continue, and any other base answer is passed on.
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override {
        ++m_queries;
        SCODE sc = COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
        if (m_queries > 50) return DRAGDROP_S_CANCEL;
        if (m_queries < 3) return S_OK;
        return m_lastEffect == 0 ? DRAGDROP_S_CANCEL : (sc == S_OK ? DRAGDROP_S_DROP : sc);
    }
    // OLE reports the target's current answer here; QueryContinueDrag decides by the value stored
    // last.
    SCODE GiveFeedback(DROPEFFECT dropEffect) override {
        m_lastEffect = dropEffect;
        return COleDropSource::GiveFeedback(dropEffect);
    }
    int m_queries = 0;
    DWORD m_lastEffect = 0;
};

// A drop target that accepts copies and reads the dropped text.
class CTextDropTarget : public IDropTarget {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDropTarget)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The target lives on the stack, so Release only counts and does not delete. The count starts
    // at 1 for the test itself.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    STDMETHODIMP_(ULONG) Release() override { return --m_ref; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override {
        ++m_enters;
        *pdwEffect = DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* pdwEffect) override {
        *pdwEffect = DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject* pData, DWORD, POINTL, DWORD* pdwEffect) override {
        // The text is read inside Drop, and this request is what makes a delayed source render.
        m_dropped = GetTextFrom(pData, CF_UNICODETEXT);
        *pdwEffect = DROPEFFECT_COPY;
        return S_OK;
    }
    ULONG m_ref = 1;
    int m_enters = 0;
    std::wstring m_dropped;
};

TEST(OleDropSourceTest, DefaultAnswersDuringADrag) {
    COleDropSource source;
    // DoDragDrop has not run, so the test sets the buttons itself: releasing the left one drops,
    // pressing the right one cancels.
    source.m_dwButtonDrop = MK_LBUTTON;
    source.m_dwButtonCancel = MK_RBUTTON;
    struct Case {
        BOOL escape;
        DWORD keys;
        BOOL started;
        SCODE expected;
    } cases[] = {
        {FALSE, MK_LBUTTON, TRUE, S_OK},
        {FALSE, MK_LBUTTON | MK_SHIFT, TRUE, S_OK},
        {TRUE, MK_LBUTTON, TRUE, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, TRUE, DRAGDROP_S_CANCEL},
        {FALSE, 0, TRUE, DRAGDROP_S_DROP},
        {FALSE, MK_CONTROL, TRUE, DRAGDROP_S_DROP},
        {FALSE, 0, FALSE, DRAGDROP_S_CANCEL},
    };
    // Escape or the cancel button wins even while the drop button is held. With the drop button
    // up, a started drag drops and one that never started cancels; Shift and Control change
    // nothing.
    for (const Case& c : cases) {
        source.m_bDragStarted = c.started;
        EXPECT_EQ(c.expected, source.QueryContinueDrag(c.escape, c.keys))
            << "escape " << c.escape << " keys " << c.keys << " started " << c.started;
    }
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GiveFeedback(DROPEFFECT_COPY));
    EXPECT_TRUE(source.m_bDragStarted);
}

TEST(OleDataSourceTest, DragThatNeverLeavesTheStartRectangleDoesNotStart) {
    CRenderingSource* pSource = new CRenderingSource();
    pSource->DelayRenderData(CF_UNICODETEXT);
    CScriptedDropSource dropSource;
    POINT pt;
    ::GetCursorPos(&pt);
    // The 8 by 8 rectangle is centred on the cursor, so the pointer is inside it when the drag is
    // tried.
    CRect start(pt.x - 4, pt.y - 4, pt.x + 4, pt.y + 4);
    // No mouse button is down, so the drag ends before the OLE loop starts.
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, pSource->DoDragDrop(DROPEFFECT_COPY, start, &dropSource));
    // Zero queries show that OLE never consulted the drop source.
    EXPECT_EQ(0, dropSource.m_queries);
    EXPECT_FALSE(dropSource.m_bDragStarted);
    pSource->InternalRelease();
}

TEST(OleDataSourceTest, DragWithoutTargetIsCancelled) {
    CCtlTestHost host;
    CRenderingSource* pSource = new CRenderingSource();
    pSource->DelayRenderData(CF_UNICODETEXT);
    CScriptedDropSource dropSource;
    ::SetCursorPos(2, 2);
    // Without a start rectangle the drag does reach OLE's loop. No target reports an effect, so
    // m_lastEffect stays 0 and the third query cancels.
    DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY, NULL, &dropSource);
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, effect);
    EXPECT_GE(dropSource.m_queries, 1);
    EXPECT_EQ(0, pSource->m_renders) << "nobody asked for the data";
    pSource->InternalRelease();
}

TEST(OleDataSourceTest, DropOnATargetRendersTheData) {
    CCtlTestHost host;
    CTextDropTarget target;
    ASSERT_EQ(S_OK, ::RegisterDragDrop(host.GetSafeHwnd(), &target));
    host.SetForegroundWindow();
    CRect rc;
    host.GetWindowRect(rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // Lets the window come forward and the cursor move be processed before OLE looks for the
    // window under the pointer.
    TestSupport::PumpFor(100);

    bool destroyed = false;
    CRenderingSource* pSource = new CRenderingSource(&destroyed);
    pSource->DelayRenderData(CF_UNICODETEXT);
    CScriptedDropSource dropSource;
    // The source allows copy or move and the target picks copy, so copy is the result. The call
    // returns after the drop, so the target can be revoked right away.
    DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, &dropSource);
    ::RevokeDragDrop(host.GetSafeHwnd());
    EXPECT_GE(target.m_enters, 1);
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, effect);
    EXPECT_EQ(L"rendered 1", target.m_dropped);
    EXPECT_EQ(1, pSource->m_renders);
    EXPECT_FALSE(destroyed) << "the drag leaves the creator's reference";
    pSource->InternalRelease();
    EXPECT_TRUE(destroyed);
}

// ---- clipboard ------------------------------------------------------------------------------------------
TEST(OleDataSourceTest, ClipboardRoundTrip) {
    bool destroyed = false;
    CRenderingSource* pSource = new CRenderingSource(&destroyed);
    CLIPFORMAT cfPrivate = (CLIPFORMAT)::RegisterClipboardFormat(_T("Panekit.Test.Delayed"));
    // One format is ready in the cache and the other is rendered on demand, so both paths are read
    // back through the clipboard.
    pSource->CacheGlobalData(CF_UNICODETEXT, MakeText(L"clipboard text"));
    pSource->DelayRenderData(cfPrivate);
    // The clipboard takes over the creator's reference, so this test has no InternalRelease;
    // flushing is what destroys the source.
    pSource->SetClipboard();
    EXPECT_EQ(pSource, COleDataSource::GetClipboardOwner());
    EXPECT_FALSE(destroyed) << "the clipboard holds the source";

    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    EXPECT_TRUE(clip.IsDataAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(clip.IsDataAvailable(cfPrivate));
    EXPECT_FALSE(clip.IsDataAvailable(CF_HDROP));
    // GetGlobalData returns a block that the caller owns and must free.
    HGLOBAL hText = clip.GetGlobalData(CF_UNICODETEXT);
    EXPECT_EQ(L"clipboard text", ReadText(hText));
    ::GlobalFree(hText);
    HGLOBAL hDelayed = clip.GetGlobalData(cfPrivate);
    EXPECT_EQ(L"rendered 1", ReadText(hDelayed));
    ::GlobalFree(hDelayed);
    std::vector<CLIPFORMAT> seen;
    clip.BeginEnumFormats();
    FORMATETC fe;
    while (clip.GetNextFormat(&fe)) seen.push_back(fe.cfFormat);
    // Only the presence of the text is checked, as the clipboard may list further formats.
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), (CLIPFORMAT)CF_UNICODETEXT));
    clip.Release();

    // Plain Win32 readers see the text too.
    ASSERT_TRUE(::OpenClipboard(NULL));
    // This handle belongs to the clipboard: it is read before CloseClipboard and not freed.
    EXPECT_EQ(L"clipboard text", ReadText(::GetClipboardData(CF_UNICODETEXT)));
    ::CloseClipboard();

    // Flushing renders everything into the system clipboard and lets the source go.
    COleDataSource::FlushClipboard();
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
    EXPECT_TRUE(destroyed);
    // The source is destroyed by now, so the text can only come from the system clipboard.
    ASSERT_TRUE(::OpenClipboard(NULL));
    EXPECT_EQ(L"clipboard text", ReadText(::GetClipboardData(CF_UNICODETEXT)));
    ::CloseClipboard();
}

} // namespace
