// A real OLE drag of result items onto a window that accepts files: while dragging, the target sees the
// paths that virtual items would get in the temporary folder; at the drop it gets the files the list prepared.
#include <afxole.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "FileList/DragDataFixture.h"
#include "FileListDropSource.h"
#include "TempFileNames.h"
#include "TestHost.h"
#include "TestSupport.h"

using namespace DragDataFixture;

namespace {

// The mouse is not really held: the first answers keep the drag going so that the target is entered, then
// the list's own drop source decides as if the button had been released.
class CReleasingDropSource : public CFileListDropSource {
public:
    using CFileListDropSource::CFileListDropSource;
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override
    {
        ++queries;
        if (queries > 50)
            return DRAGDROP_S_CANCEL;
        if (queries < 4)
            return S_OK;
        (void)dwKeyState;
        return CFileListDropSource::QueryContinueDrag(bEscapePressed, 0);
    }
    int queries = 0;
};

// Accepts copies of files; reads CF_HDROP when the drag enters and again at the drop.
class CFileDropTarget : public IDropTarget {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDropTarget)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        entered = ReadDropFiles(data);
        *effect = accept;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = accept;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        ++drops;
        dropped = ReadDropFiles(data);
        *effect = accept;
        return S_OK;
    }
    DWORD accept = DROPEFFECT_COPY;
    int drops = 0;
    std::vector<std::wstring> entered;
    std::vector<std::wstring> dropped;
};

class FileListDragDropTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_EQ(S_OK, RegisterDragDrop(host.GetSafeHwnd(), &target));
        host.SetForegroundWindow();
        CRect window;
        host.GetWindowRect(window);
        SetCursorPos(window.CenterPoint().x, window.CenterPoint().y);
        TestSupport::PumpFor(100);
    }
    void TearDown() override { RevokeDragDrop(host.GetSafeHwnd()); }
    // Drags an archive's entry, which the provider extracts to a file of the scratch folder, onto the target;
    // tells whether the drop source was told the data could not be prepared.
    DROPEFFECT DragArchiveEntry(bool* notPrepared)
    {
        provider.paths = {scratch.File(L"entry.txt").c_str()};
        CDrag drag(&provider, {VirtualItem(L"C:\\pack.zip\\", L"entry.txt")}, true);
        CReleasingDropSource dropSource(drag.source);
        DROPEFFECT effect = drag.source->DoDragDrop(DROPEFFECT_COPY, nullptr, &dropSource);
        *notPrepared = dropSource.m_bNotPrepared;
        return effect;
    }

    TestSupport::CTestHostWnd host{L"Drop here", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))};
    CFileDropTarget target;
    CScratchFolder scratch;
    CTokenProvider provider;
};

TEST_F(FileListDragDropTest, VirtualItemIsExtractedOnlyWhenTheDropIsAccepted)
{
    const std::wstring extracted = scratch.File(L"entry.txt");
    provider.paths = {extracted.c_str()};
    CDrag drag(&provider, {VirtualItem(L"C:\\data\\pack.zip\\", L"..\\..\\entry.txt")}, true);
    CReleasingDropSource dropSource(drag.source);
    DROPEFFECT effect = drag.source->DoDragDrop(DROPEFFECT_COPY, nullptr, &dropSource);

    CString folder;
    ASSERT_EQ(S_OK, CreateTempFileName(nullptr, &folder));
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(folder) + L"C-\\data\\pack.zip\\_\\_\\entry.txt"}, target.entered);
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(1, target.drops);
    EXPECT_EQ(1, provider.calls);
    EXPECT_EQ(std::vector<std::wstring>{extracted}, target.dropped);
    EXPECT_FALSE(dropSource.m_bNotPrepared);
}

TEST_F(FileListDragDropTest, RefusedDropPreparesNothing)
{
    target.accept = DROPEFFECT_NONE;
    bool notPrepared = true;
    EXPECT_EQ(DROPEFFECT_NONE, DragArchiveEntry(&notPrepared));
    EXPECT_EQ(0, target.drops);
    EXPECT_EQ(0, provider.calls);
    EXPECT_FALSE(notPrepared);
}

TEST_F(FileListDragDropTest, CancelledExtractionCancelsTheDrop)
{
    provider.result = S_FALSE;
    bool notPrepared = false;
    EXPECT_EQ(DROPEFFECT_NONE, DragArchiveEntry(&notPrepared));
    EXPECT_EQ(0, target.drops);
    EXPECT_EQ(1, provider.calls);
    EXPECT_TRUE(notPrepared);
}

} // namespace
