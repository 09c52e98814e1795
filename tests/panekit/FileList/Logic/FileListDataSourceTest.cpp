// The drag data of the result lists read as a drop target reads it: CF_HDROP and the shell's ID list array
// over real files, rendering delayed until asked and served from the cache afterwards, the paths offered for
// virtual items before the drop, the preparation at the drop through the drop source, and storage copies.
#include <afxole.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "FileList/DragDataFixture.h"
#include "FileListDropSource.h"
#include "TempFileNames.h"
#include "Treewalk.h"
#include "shellfunc.h"

using namespace DragDataFixture;

namespace {

class FileListDataSourceTest : public testing::Test {
protected:
    // Asks for the folder alone by passing null for the file name. The result ends with a
    // separator, so tests append relative paths directly. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    std::wstring TempFolder()
    {
        CString folder;
        EXPECT_EQ(S_OK, CreateTempFileName(nullptr, &folder));
        return std::wstring(folder);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    COleScope ole;
    CScratchFolder scratch;
    CTokenProvider provider;
};

TEST_F(FileListDataSourceTest, PlainFilesAreRenderedOnRequestAsDropFilesAndShellIdList)
{
    const std::wstring a = scratch.File(L"alpha.txt"), b = scratch.File(L"beta two.doc");
    // The second path carries the long-path prefix, which must not reach the drop target.
    provider.paths = {a.c_str(), (L"\\\\?\\" + b).c_str()};
    CDrag drag(&provider, {FileItem(a), FileItem(b)}, false);

    // Offering costs nothing: the list prepares the items only when a target asks for data.
    FORMATETC drop = Format(CF_HDROP), ids = Format(GetShellIdListFormat());
    EXPECT_EQ(S_OK, drag.Data()->QueryGetData(&drop));
    EXPECT_EQ(S_OK, drag.Data()->QueryGetData(&ids));
    EXPECT_EQ(0, provider.calls);

    std::vector<std::wstring> dropped = ReadDropFiles(drag.Data());
    // The first read triggers the preparation of both items in one call to the provider.
    EXPECT_EQ(1, provider.calls);
    ASSERT_EQ(2u, dropped.size());
    EXPECT_EQ(a, dropped[0]);
    EXPECT_EQ(b, dropped[1]) << "the long-path prefix is removed";
    EXPECT_EQ(2u, drag.source->m_accessTokens.size());

    std::vector<std::wstring> shell = ReadShellIdList(drag.Data());
    EXPECT_EQ(1, provider.calls) << "the tokens are made once for both formats";
    ASSERT_EQ(2u, shell.size());
    EXPECT_TRUE(SamePath(a, shell[0])) << shell[0];
    EXPECT_TRUE(SamePath(b, shell[1])) << shell[1];

    // Both answers now come from the cache, as copies the caller frees.
    EXPECT_EQ(dropped, ReadDropFiles(drag.Data()));
    EXPECT_EQ(shell, ReadShellIdList(drag.Data()));
    EXPECT_EQ(1, provider.calls);
}

TEST_F(FileListDataSourceTest, GetDataHereFillsTheCallersBlock)
{
    const std::wstring a = scratch.File(L"here.txt");
    provider.paths = {a.c_str()};
    CDrag drag(&provider, {FileItem(a)}, false);
    FORMATETC format = Format(CF_HDROP);
    // With GetDataHere the caller supplies the storage. 4096 bytes are ample for the 20-byte
    // DROPFILES header and a path of up to MAX_PATH wide characters, 520 bytes.
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4096);
    ASSERT_EQ(S_OK, drag.Data()->GetDataHere(&format, &medium));
    wchar_t path[MAX_PATH] = {};
    // An HDROP is the handle of the global block itself, so the filled block can be queried
    // without a real drop.
    DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0, path, MAX_PATH);
    EXPECT_EQ(a, path);
    ReleaseStgMedium(&medium);
}

TEST_F(FileListDataSourceTest, FailedPreparationEmptiesEveryFormat)
{
    const std::wstring a = scratch.File(L"a.txt");
    provider.paths = {a.c_str()};
    provider.result = E_FAIL;
    CDrag drag(&provider, {FileItem(a)}, false);
    // Starts as success, so the failure check below passes only if the read reports an error.
    HRESULT hr = S_OK;
    EXPECT_TRUE(ReadDropFiles(drag.Data(), &hr).empty());
    EXPECT_TRUE(FAILED(hr));
    // After the failure the data object stops offering formats altogether, so a target cannot go
    // on to ask for the ID list.
    EXPECT_TRUE(Offered(drag.Data()).empty());
    FORMATETC ids = Format(GetShellIdListFormat());
    EXPECT_NE(S_OK, drag.Data()->QueryGetData(&ids));
}

// A preparation that the user cancelled gives no data, not the files prepared before the cancel.
TEST_F(FileListDataSourceTest, CancelledPreparationDropsNothing)
{
    const std::wstring a = scratch.File(L"a.txt"), b = scratch.File(L"b.txt");
    provider.paths = {a.c_str(), b.c_str()};
    // S_FALSE is a success code, so a plain SUCCEEDED test would take the cancelled run for a
    // complete one. With stopAfter at 1, the provider stops when the first of the two files is
    // done.
    provider.result = S_FALSE;
    provider.stopAfter = 1;
    CDrag drag(&provider, {FileItem(a), FileItem(b)}, false);
    HRESULT hr = S_OK;
    EXPECT_TRUE(ReadDropFiles(drag.Data(), &hr).empty());
    EXPECT_TRUE(FAILED(hr));
    // The token made before the cancel must be discarded as well, or a later request could deliver
    // a.txt alone.
    EXPECT_EQ(0, drag.source->m_tokenList->GetCount());
}

TEST_F(FileListDataSourceTest, UnresolvablePathFailsTheIdListAndEmptiesTheCache)
{
    const std::wstring a = scratch.File(L"a.txt");
    // The provider succeeds for both paths. The failure comes later, when the path on the missing
    // drive has to become an ID list. One bad path must fail the whole request instead of giving a
    // list with only a.txt.
    provider.paths = {a.c_str(), L"Q:\\no such drive\\x.txt"};
    CDrag drag(&provider, {FileItem(a), FileItem(L"Q:\\no such drive\\x.txt")}, false);
    HRESULT hr = S_OK;
    EXPECT_TRUE(ReadShellIdList(drag.Data(), &hr).empty());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(Offered(drag.Data()).empty()) << "CF_HDROP goes too";
}

TEST_F(FileListDataSourceTest, WithoutItemsOrProviderNothingIsRendered)
{
    // An empty item list must fail before the provider is asked, which the zero call count at the
    // end confirms.
    CDrag empty(&provider, {}, false);
    HRESULT hr = S_OK;
    EXPECT_TRUE(ReadDropFiles(empty.Data(), &hr).empty());
    EXPECT_TRUE(FAILED(hr));
    // The opposite case: there is an item to offer, but nobody to prepare it.
    CDrag noProvider(nullptr, {FileItem(scratch.File(L"a.txt"))}, false);
    EXPECT_TRUE(ReadDropFiles(noProvider.Data(), &hr).empty());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(0, provider.calls);
}

// Before the drop, virtual items are offered as paths below the temporary folder made from their display
// names; nothing is extracted, and a hostile entry name cannot point outside that folder.
TEST_F(FileListDataSourceTest, VirtualItemsOfferPathsInsideTheTemporaryFolder)
{
    const CString archive = L"C:\\data\\pack.zip\\";
    const std::vector<ItemPtr> items = {
        VirtualItem(archive, L"docs\\notes?.txt"),
        VirtualItem(archive, L"..\\..\\..\\..\\..\\..\\evil.exe"),
        VirtualItem(L"", L"..\\..\\x"),
        VirtualItem(archive, L"trail. . "),
        VirtualItem(archive, L".\\dot"),
    };
    // The last argument is true for virtual items and false for plain files throughout these
    // tests. Here it makes the list answer with made-up paths without preparing anything.
    CDrag drag(&provider, items, true);
    FORMATETC ids = Format(GetShellIdListFormat());
    EXPECT_NE(S_OK, drag.Data()->QueryGetData(&ids)) << "only CF_HDROP is offered for virtual items";

    const std::wstring folder = TempFolder();
    std::vector<std::wstring> offered = ReadDropFiles(drag.Data());
    EXPECT_EQ(0, provider.calls) << "nothing is prepared while dragging";
    // The drive colon becomes a dash, the question mark a blank, and each dot piece an underscore,
    // so six parent steps become six ordinary folders. Trailing dots and blanks go, which turns
    // "trail. . " into "trail".
    const std::vector<std::wstring> expected = {
        folder + L"C-\\data\\pack.zip\\docs\\notes .txt", folder + L"C-\\data\\pack.zip\\_\\_\\_\\_\\_\\_\\evil.exe",
        folder + L"_\\_\\x", folder + L"C-\\data\\pack.zip\\trail", folder + L"C-\\data\\pack.zip\\_\\dot"};
    EXPECT_EQ(expected, offered);
    for (const std::wstring& path : offered) {
        wchar_t full[2048];
        // Resolving the path first applies any dot pieces and trailing dots as Windows would, so
        // the prefix check judges the place a target would really write to.
        GetFullPathNameW(path.c_str(), 2048, full, nullptr);
        // The compared prefix includes the folder's final separator, so a sibling folder whose
        // name merely starts the same would not pass. Case is ignored, as Windows does for paths.
        EXPECT_EQ(0, _wcsnicmp(full, folder.c_str(), folder.size())) << full;
        EXPECT_NE(L'\\', path.back()) << "a file, not a folder";
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str())) << "not made while dragging";
    }
}

// A virtual item whose name gives no path below the temporary folder is still offered, under a temporary
// name in that folder, never as the folder itself.
TEST_F(FileListDataSourceTest, VirtualItemWithoutAUsableNameGetsATemporaryName)
{
    // The second item has a usable name and shows that the fallback applies per item, not to the
    // whole drag.
    CDrag drag(&provider, {VirtualItem(L"", L""), VirtualItem(L"", L"ok.txt")}, true);
    const std::wstring folder = TempFolder();
    std::vector<std::wstring> offered = ReadDropFiles(drag.Data());
    ASSERT_EQ(2u, offered.size());
    // The 40 characters are the prefix "Vnt_" with 4, 32 in the middle and ".tmp" with 4.
    EXPECT_EQ(folder.size() + 40, offered[0].size()) << offered[0];
    EXPECT_EQ(folder + L"Vnt_", offered[0].substr(0, folder.size() + 4));
    EXPECT_EQ(L".tmp", offered[0].substr(offered[0].size() - 4));
    EXPECT_EQ(folder + L"ok.txt", offered[1]);
}

TEST_F(FileListDataSourceTest, DropWithoutAcceptingTargetCancelsWithoutPreparing)
{
    CDrag drag(&provider, {VirtualItem(L"C:\\p.zip\\", L"a.txt")}, true);
    CFileListDropSource dropSource(drag.source);
    // The drop source remembers the last effect the target reported and decides by it once the
    // button is released.
    dropSource.GiveFeedback(DROPEFFECT_NONE);
    // A key state without MK_LBUTTON means that the button was released. Since the last effect is
    // none, this ends the drag without extracting anything.
    EXPECT_EQ(DRAGDROP_S_CANCEL, dropSource.QueryContinueDrag(FALSE, 0));
    EXPECT_EQ(0, provider.calls);
    EXPECT_FALSE(drag.source->m_bPrepared);
    // The flag stays clear because this cancel did not come from a failed preparation.
    EXPECT_FALSE(dropSource.m_bNotPrepared);
    EXPECT_EQ(S_OK, dropSource.QueryContinueDrag(FALSE, MK_LBUTTON)) << "still dragging";
    EXPECT_EQ(DRAGDROP_S_CANCEL, dropSource.QueryContinueDrag(TRUE, MK_LBUTTON)) << "Escape";
}

// At an accepted drop the virtual items are prepared, and the cached placeholder paths give way to the files
// that the preparation made.
TEST_F(FileListDataSourceTest, AcceptedDropPreparesVirtualItemsAndReplacesTheCache)
{
    const std::wstring extracted = scratch.File(L"extracted.txt");
    provider.paths = {extracted.c_str()};
    CDrag drag(&provider, {VirtualItem(L"C:\\p.zip\\", L"a.txt")}, true);
    // Reading while still dragging puts the placeholder path into the cache. Without this read the
    // test could not show that the drop replaces cached data.
    std::vector<std::wstring> before = ReadDropFiles(drag.Data());
    ASSERT_EQ(1u, before.size());
    EXPECT_EQ(TempFolder() + L"C-\\p.zip\\a.txt", before[0]);

    CFileListDropSource dropSource(drag.source);
    // The effect has to be set before the button is released, because QueryContinueDrag returns a
    // drop only for an accepted one.
    dropSource.GiveFeedback(DROPEFFECT_COPY);
    EXPECT_EQ(DROPEFFECT_COPY, dropSource.m_dwLastEffect);
    // The preparation runs inside this call, before the drop is confirmed, because the target may
    // read the data as soon as the drop happens.
    EXPECT_EQ(DRAGDROP_S_DROP, dropSource.QueryContinueDrag(FALSE, 0));
    EXPECT_EQ(1, provider.calls);
    EXPECT_TRUE(drag.source->m_bPrepared);
    EXPECT_FALSE(dropSource.m_bNotPrepared);

    // The same format now gives the extracted file, so the cached block was replaced and not just
    // served again.
    std::vector<std::wstring> after = ReadDropFiles(drag.Data());
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(extracted, after[0]);
    // A second answer of the drag loop neither prepares again nor changes the data.
    EXPECT_EQ(DRAGDROP_S_DROP, dropSource.QueryContinueDrag(FALSE, 0));
    EXPECT_EQ(1, provider.calls);
    EXPECT_EQ(after, ReadDropFiles(drag.Data()));
}

TEST_F(FileListDataSourceTest, FailedOrCancelledPreparationAtTheDropCancelsIt)
{
    // Both outcomes must cancel the drop, although S_FALSE counts as success for the SUCCEEDED
    // macro.
    for (HRESULT result : {E_FAIL, S_FALSE}) {
        // A new provider in each round keeps its call count separate.
        CTokenProvider failing;
        failing.paths = {scratch.File(L"x.txt").c_str()};
        failing.result = result;
        CDrag drag(&failing, {VirtualItem(L"C:\\p.zip\\", L"a.txt")}, true);
        CFileListDropSource dropSource(drag.source);
        dropSource.GiveFeedback(DROPEFFECT_COPY);
        EXPECT_EQ(DRAGDROP_S_CANCEL, dropSource.QueryContinueDrag(FALSE, 0)) << std::hex << result;
        // This flag tells a drop lost to preparation from one the user cancelled or no target
        // accepted, where it stays false.
        EXPECT_TRUE(dropSource.m_bNotPrepared);
        EXPECT_EQ(1, failing.calls);
    }
}

TEST_F(FileListDataSourceTest, PlainFilesAreNotPreparedByTheDropSource)
{
    const std::wstring a = scratch.File(L"a.txt");
    provider.paths = {a.c_str()};
    CDrag drag(&provider, {FileItem(a)}, false);
    CFileListDropSource dropSource(drag.source);
    dropSource.GiveFeedback(DROPEFFECT_MOVE);
    // Plain files already exist on disk, so the drop can be confirmed at once and preparation is
    // left to the first data request.
    EXPECT_EQ(DRAGDROP_S_DROP, dropSource.QueryContinueDrag(FALSE, 0));
    EXPECT_EQ(0, provider.calls) << "the target's request prepares them";
    EXPECT_EQ(std::vector<std::wstring>{a}, ReadDropFiles(drag.Data()));
}

TEST_F(FileListDataSourceTest, WhatATargetSetsIsAcceptedAndIgnored)
{
    const std::wstring a = scratch.File(L"a.txt");
    provider.paths = {a.c_str()};
    CDrag drag(&provider, {FileItem(a)}, false);
    // Registering the same name gives the same format number throughout the session, so this is
    // the number a real target would use. Registered formats lie between 0xC000 and 0xFFFF and fit
    // into CLIPFORMAT.
    const CLIPFORMAT performed = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_PERFORMEDDROPEFFECT));
    FORMATETC format = Format(performed);
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    *static_cast<DWORD*>(GlobalLock(medium.hGlobal)) = DROPEFFECT_MOVE;
    GlobalUnlock(medium.hGlobal);
    // TRUE hands the medium over to the data object, so the test must not release it after this
    // succeeds.
    EXPECT_EQ(S_OK, drag.Data()->SetData(&format, &medium, TRUE));
    EXPECT_NE(S_OK, drag.Data()->QueryGetData(&format)) << "not kept";
    EXPECT_EQ(std::vector<std::wstring>{a}, ReadDropFiles(drag.Data()));
}

TEST(FileListDropFiles, MakeDropFilesLaysOutHeaderAndList)
{
    // A count of zero gives no block, even when the list holds bytes.
    EXPECT_EQ(nullptr, MakeDropFiles(0, std::vector<BYTE>(4, 0)));
    std::vector<BYTE> list;
    MakeDoubleNulList({L"C:\\a", L"D:\\bc"}, list);
    HGLOBAL block = MakeDropFiles(2, list);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(20 + list.size(), GlobalSize(block));
    auto bytes = static_cast<const BYTE*>(GlobalLock(block));
    // These are the fields of DROPFILES: the offset of the list, which is the header's own size of
    // 20, the drop point with x and y, the non-client flag, and 1 to mark wide characters.
    const DWORD header[5] = {20, 0, 0, 0, 1};
    EXPECT_EQ(0, memcmp(bytes, header, sizeof(header)));
    // Twelve characters: 4 and a null for the first path, 5 and a null for the second, and the
    // closing null, which the literal adds by itself.
    EXPECT_EQ(0, memcmp(bytes + 20, L"C:\\a\0D:\\bc\0", 12 * sizeof(wchar_t)));
    GlobalUnlock(block);
    // No clipboard or medium took the block over, so the test still owns it.
    GlobalFree(block);
}

// Makes a movable block that holds the text with its final null. The caller owns it, or the medium
// it is put into.
HGLOBAL Block(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
}

// Copies the text before unlocking, since the pointer is valid only while the block is locked. The
// block must hold a null-terminated string.
std::string Text(HGLOBAL block)
{
    std::string text(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
}

TEST(FileListStgMedium, CopiesGlobalMemoryStreamsAndFileNames)
{
    COleScope ole;
    STGMEDIUM source = {};
    source.tymed = TYMED_HGLOBAL;
    source.hGlobal = Block("payload");

    // A zeroed medium has no type yet, so the copy has to allocate a block of its own and set the
    // type.
    STGMEDIUM empty = {};
    ASSERT_TRUE(CopyStgMedium(CF_TEXT, &empty, &source));
    EXPECT_EQ(TYMED_HGLOBAL, empty.tymed);
    EXPECT_NE(source.hGlobal, empty.hGlobal);
    EXPECT_EQ("payload", Text(empty.hGlobal));
    ReleaseStgMedium(&empty);

    STGMEDIUM small = {};
    small.tymed = TYMED_HGLOBAL;
    // The payload takes 8 bytes with its null, and a supplied block of 2 must be refused rather
    // than overrun. It still belongs to the caller, who releases it.
    small.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
    EXPECT_FALSE(CopyStgMedium(CF_TEXT, &small, &source)) << "a destination block too small";
    ReleaseStgMedium(&small);

    STGMEDIUM stream = {};
    stream.tymed = TYMED_ISTREAM;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream.pstm));
    // A global block cannot be copied into a medium that already holds a stream. The refused
    // stream stays intact and is used again below.
    EXPECT_FALSE(CopyStgMedium(CF_TEXT, &stream, &source)) << "different types";

    STGMEDIUM streamSource = {};
    streamSource.tymed = TYMED_ISTREAM;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &streamSource.pstm));
    // Writing leaves the source positioned behind its 8 bytes, so a copy that simply read on from
    // there would find nothing.
    streamSource.pstm->Write("streamed", 8, nullptr);
    ASSERT_TRUE(CopyStgMedium(CF_TEXT, &stream, &streamSource));
    char read[16] = {};
    ULONG got = 0;
    // There is no seek before this read, so it succeeds only if the copy leaves the destination at
    // its start.
    stream.pstm->Read(read, sizeof(read), &got);
    EXPECT_EQ(std::string("streamed"), std::string(read, got));
    STGMEDIUM shared = {};
    // Sharing must add a reference: both media are released separately below, and each release
    // gives up one.
    ASSERT_TRUE(CopyStgMedium(CF_TEXT, &shared, &streamSource));
    EXPECT_EQ(streamSource.pstm, shared.pstm) << "an empty destination shares the stream";
    ReleaseStgMedium(&shared);
    ReleaseStgMedium(&stream);
    ReleaseStgMedium(&streamSource);

    STGMEDIUM fileSource = {};
    fileSource.tymed = TYMED_FILE;
    wchar_t name[] = L"C:\\some\\file.bin";
    fileSource.lpszFileName = name;
    STGMEDIUM fileCopy = {};
    ASSERT_TRUE(CopyStgMedium(CF_TEXT, &fileCopy, &fileSource));
    EXPECT_EQ(TYMED_FILE, fileCopy.tymed);
    EXPECT_NE(name, fileCopy.lpszFileName);
    EXPECT_STREQ(name, fileCopy.lpszFileName);
    // Only the string is freed. ReleaseStgMedium on a file medium would also delete the named
    // file. The source needs no release, because its name is an array on the stack.
    CoTaskMemFree(fileCopy.lpszFileName);

    STGMEDIUM nothing = {};
    STGMEDIUM none = {};
    // A source without a storage type has nothing to copy, so the call reports failure.
    EXPECT_FALSE(CopyStgMedium(CF_TEXT, &none, &nothing));
    ReleaseStgMedium(&source);
}

} // namespace
