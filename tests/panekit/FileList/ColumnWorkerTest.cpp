// The column worker and the small-icon list: stock icons first, then the shell's, one image per shell icon,
// links apart from plain files, newest requests first, batched notices, values asked once, stop during a
// slow value.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <memory>
#include "ColumnWorkThread.h"
#include "CustomImageList.h"
#include "FileListDoc.h"
#include "FileListTestUtil.h"
#include "ResultFixture.h"
#include "TempTreeUtil.h"
#include "TestSupport.h"
#include "resultitemwrapper.h"

using namespace ResultFixture;
using FileListTest::CColumn;
using FileListTest::CNoticeWindow;
using FileListTest::CRowSource;
using TestSupport::PumpUntil;

namespace {

// A folder of the test's own; path ends in a separator.
struct CTempFolder : TempTree::CTree {
    CTempFolder() : CTree(L"columnworker"), path(root + L"\\") {}
    std::wstring path;
};

// The pixels of an image of the small-icon list drawn over white.
std::vector<DWORD> ImagePixels(int image)
{
    CCustomImageList* list = GetSmallIconList();
    const int w = list->GetIconWidth(), h = list->GetIconHeight();
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    list->DrawImage(dc, image, 0, 0, ILD_NORMAL);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + w * h);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

struct CWorkerFixture
{
    CWorkerFixture() : doc(new CFileListDoc), folder(boost::make_shared<CContainer>(L"", L""))
    {
        doc->SetHost(&host, nullptr, &rows);
        doc->SetGridWindow(notices.hwnd);
    }
    ~CWorkerFixture()
    {
        SetEvent(rows.release);
        delete doc;
    }
    boost::shared_ptr<CItem> Item(const CString& name, bool isFolder = false,
                                  const boost::shared_ptr<CContainer>& where = nullptr)
    {
        return boost::make_shared<CItem>(where ? where : folder, name, 1, isFolder);
    }
    std::vector<CColumnWorkThread::CCheckResult> Results()
    {
        std::vector<CColumnWorkThread::CCheckResult> results;
        doc->TakeWorkerResults(&results);
        return results;
    }
    CHostDocument host;
    CRowSource rows;
    CNoticeWindow notices;
    CFileListDoc* doc;
    boost::shared_ptr<CContainer> folder;
};

TEST(ColumnWorker, StockIconFirstThenTheTypeIconAndOneImagePerShellIcon)
{
    CWorkerFixture f;
    CCustomImageList* list = GetSmallIconList();
    ASSERT_NE(nullptr, list);
    // Entries of an archive: not on disk, so they get their type's icon and no second request.
    auto archive = boost::make_shared<CContainer>(L"C:\\nowhere\\pack.zip\\", L"C:\\nowhere\\pack.zip\\",
                                                  INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    auto text1 = f.Item(L"one.txt", false, archive);
    auto text2 = f.Item(L"two.txt", false, archive);
    auto program = f.Item(L"setup.msi", false, archive);
    auto sub = f.Item(L"sub", true, archive);

    CResultItemWrapper w1(text1), w2(text2), w3(program), w4(sub);
    const int fileStock = f.doc->GetIconIndex(w1, f.notices.hwnd);
    ASSERT_GE(fileStock, 0);
    EXPECT_EQ(fileStock, list->FindIcon(CCustomImageList::kFileStockKey, false));
    EXPECT_EQ(fileStock, f.doc->GetIconIndex(w2, f.notices.hwnd));
    EXPECT_EQ(fileStock, f.doc->GetIconIndex(w3, f.notices.hwnd));
    const int folderStock = f.doc->GetIconIndex(w4, f.notices.hwnd);
    EXPECT_GE(folderStock, 0);
    EXPECT_NE(fileStock, folderStock);

    ASSERT_TRUE(PumpUntil([&] { return f.doc->GetWorker()->GetQueuedCount() == 0 && !f.notices.times.empty(); },
                          10000));
    ASSERT_TRUE(PumpUntil([&] { return f.doc->LookupItemIcon(sub.get()) != folderStock; }, 5000));
    const int txt = f.doc->LookupItemIcon(text1.get());
    EXPECT_NE(fileStock, txt);
    EXPECT_EQ(txt, f.doc->LookupItemIcon(text2.get()));
    // The type lookup passes the item's own name (no trailing separator), so an installer package and a text
    // get their types' own icons.
    EXPECT_NE(txt, f.doc->LookupItemIcon(program.get()));

    // Asked again, the rows answer from the map; a hundred more text entries add no image.
    const int images = list->GetImageCount();
    std::vector<boost::shared_ptr<CItem>> more;
    for (int i = 0; i < 100; ++i)
    {
        more.push_back(f.Item(L"more" + CString(std::to_wstring(i).c_str()) + L".txt", false, archive));
        CResultItemWrapper w(more.back());
        f.doc->GetIconIndex(w, f.notices.hwnd);
    }
    ASSERT_TRUE(PumpUntil([&] { return f.doc->LookupItemIcon(more.front().get()) == txt; }, 10000));
    EXPECT_EQ(images, list->GetImageCount());
    EXPECT_EQ(txt, f.doc->GetIconIndex(w1, f.notices.hwnd));

    // The images as the grid draws them, for a person to look at: stock file, stock folder, the types.
    const int size = list->GetIconWidth();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, (size + 4) * 4, size + 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, (size + 4) * 4, size + 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int x = 2;
    for (int image : {fileStock, folderStock, txt, f.doc->LookupItemIcon(program.get())})
    {
        EXPECT_TRUE(list->DrawImage(dc, image, x, 2, ILD_NORMAL));
        x += size + 4;
    }
    TestSupport::Image drawn = TestSupport::CaptureDc(dc, all);
    TestSupport::SavePng(drawn, TestSupport::PngPath(L"FileListIcons.png"));
    int inked = 0;
    for (uint32_t pixel : drawn.pixels)
        inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, size * 2);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The type icon of a link and of a plain file may share the shell's index; the link bit keeps them apart.
TEST(ColumnWorker, FilesOnDiskGetTheirOwnIconWithTheLinkBitAsked)
{
    CoInitialize(nullptr);
    CWorkerFixture f;
    CTempFolder disk;
    std::wstring target = disk.File(L"target.txt");
    std::wstring linkPath = disk.path + L"shortcut.lnk";
    IShellLinkW* link = nullptr;
    bool made = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))))
    {
        link->SetPath(target.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        {
            made = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    auto onDisk = boost::make_shared<CContainer>(disk.path.c_str(), disk.path.c_str());
    auto plain = f.Item(L"target.txt", false, onDisk);
    CResultItemWrapper wrapper(plain);
    f.doc->GetIconIndex(wrapper, f.notices.hwnd);
    boost::shared_ptr<CItem> shortcut;
    if (made)
    {
        shortcut = f.Item(L"shortcut.lnk", false, onDisk);
        CResultItemWrapper w(shortcut);
        f.doc->GetIconIndex(w, f.notices.hwnd);
    }
    // Both get a quick and then a real icon record.
    std::vector<CColumnWorkThread::CCheckResult> results;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<CColumnWorkThread::CCheckResult> got = f.Results();
            results.insert(results.end(), got.begin(), got.end());
            return std::count_if(results.begin(), results.end(),
                                 [](const CColumnWorkThread::CCheckResult& r) { return r.kind == 2; }) ==
                   (made ? 2 : 1);
        },
        10000));
    if (!made)
        GTEST_SKIP() << "no shell links here";
    SHFILEINFOW info = {};
    // Asked as the worker asks for a file's own icon: with the shell's overlays.
    ASSERT_NE(0u, SHGetFileInfoW(linkPath.c_str(), 0, &info, sizeof(info),
                                 SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_SMALLICON | SHGFI_ATTRIBUTES));
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    if (!(info.dwAttributes & SFGAO_LINK))
        GTEST_SKIP() << "the shell does not mark links";
    EXPECT_EQ(f.doc->LookupItemIcon(shortcut.get()), GetSmallIconList()->FindIcon(info.iIcon, true));
    // The shortcut's own icon carries the shell's link overlay: it is not drawn as its target's icon.
    const int shortcutImage = f.doc->LookupItemIcon(shortcut.get());
    const int plainImage = f.doc->LookupItemIcon(plain.get());
    ASSERT_GE(shortcutImage, 0);
    ASSERT_GE(plainImage, 0);
    EXPECT_NE(shortcutImage, plainImage);
    EXPECT_NE(ImagePixels(plainImage), ImagePixels(shortcutImage));
    CoUninitialize();
}

// The worker is kept busy by a held value; what is asked meanwhile waits, and is then served newest first.
TEST(ColumnWorker, NewestRequestsFirstAndAValueThatNeverBecomesReadyIsAskedOnce)
{
    CWorkerFixture f;
    auto column = boost::make_shared<CColumn>(COLUMN::CT_SIZE);
    auto gate = f.Item(L"gate");
    auto a = f.Item(L"a"), b = f.Item(L"b"), c = f.Item(L"c");
    f.rows.Hold(gate.get());
    CString text;
    EXPECT_EQ(S_OK, f.doc->GetCellData(column.get(), gate, 3, &text, nullptr));
    EXPECT_EQ(L"quick", text);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return f.rows.holding.load(); }));
    for (auto& item : {a, b, c})
        f.doc->GetCellData(column.get(), item, 3, &text, nullptr);
    SetEvent(f.rows.release);
    ASSERT_TRUE(PumpUntil([&] { return f.rows.Computations(a.get()) == 1; }, 10000));
    std::vector<INTERNAL_IFC::IContainerItem*> order = f.rows.ComputedOrder();
    EXPECT_EQ((std::vector<INTERNAL_IFC::IContainerItem*>{gate.get(), c.get(), b.get(), a.get()}), order);
    // The worker computes with itself as the running status, on its own thread.
    for (const CRowSource::Call& call : f.rows.Calls())
        if (call.kind == 2)
        {
            EXPECT_NE(nullptr, call.status);
            EXPECT_NE(GetCurrentThreadId(), call.thread);
        }

    // The host never says the value is ready: the worker's text is shown and nothing is queued again.
    ASSERT_TRUE(PumpUntil([&] { return f.doc->GetWorker()->GetQueuedCount() == 0; }, 5000));
    ResetEvent(f.rows.release);
    f.rows.holding = false;
    auto gate2 = f.Item(L"gate2");
    f.rows.Hold(gate2.get());
    f.doc->GetCellData(column.get(), gate2, 3, &text, nullptr);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return f.rows.holding.load(); }));
    EXPECT_EQ(S_OK, f.doc->GetCellData(column.get(), a, 3, &text, nullptr));
    EXPECT_EQ(L"full:1", text);
    EXPECT_EQ(0u, f.doc->GetWorker()->GetQueuedCount());
    SetEvent(f.rows.release);

    // Once the host has the value, it answers directly.
    f.rows.MarkReady(b.get());
    EXPECT_EQ(S_OK, f.doc->GetCellData(column.get(), b, 3, &text, nullptr));
    EXPECT_EQ(L"full:2", text);
    EXPECT_EQ(1, f.rows.Computations(a.get()));

    // The value records name the column's type.
    std::vector<CColumnWorkThread::CCheckResult> results = f.Results();
    ASSERT_FALSE(results.empty());
    for (const auto& record : results)
        if (record.kind == 3) {
            EXPECT_EQ(COLUMN::CT_SIZE, record.value);
        }
}

// Repaints ask for a slow value again before its first result: one computation per item and column, also for the
// value being computed while it is asked again.
TEST(ColumnWorker, AValueAskedAgainWhileItIsPendingIsComputedOnce)
{
    CWorkerFixture f;
    auto column = boost::make_shared<CColumn>(COLUMN::CT_SIZE);
    auto other = boost::make_shared<CColumn>(COLUMN::CT_MODIFIED);
    auto gate = f.Item(L"gate");
    f.rows.Hold(gate.get());
    CString text;
    f.doc->GetCellData(column.get(), gate, 3, &text, nullptr);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return f.rows.holding.load(); }));
    std::vector<boost::shared_ptr<CItem>> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(f.Item(CString(L"item") + std::to_wstring(i).c_str()));
    for (int paint = 0; paint < 3; ++paint) {
        f.doc->GetCellData(column.get(), gate, 3, &text, nullptr);
        for (auto& item : items)
            f.doc->GetCellData(column.get(), item, 3, &text, nullptr);
    }
    f.doc->GetCellData(other.get(), items[0], 3, &text, nullptr);
    EXPECT_EQ(21u, f.doc->GetWorker()->GetQueuedCount());
    SetEvent(f.rows.release);
    ASSERT_TRUE(PumpUntil([&] { return f.doc->GetWorker()->GetQueuedCount() == 0; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return f.rows.Computations(items[0].get()) >= 2; }, 10000));
    TestSupport::PumpFor(100);
    EXPECT_EQ(1, f.rows.Computations(gate.get()));
    for (auto& item : items)
        EXPECT_EQ(item == items[0] ? 2 : 1, f.rows.Computations(item.get()));
    // Once computed, asking again computes nothing more.
    for (auto& item : items)
        f.doc->GetCellData(column.get(), item, 3, &text, nullptr);
    EXPECT_EQ(0u, f.doc->GetWorker()->GetQueuedCount());
}

TEST(ColumnWorker, AtMostOneNoticePer200Milliseconds)
{
    CWorkerFixture f;
    auto column = boost::make_shared<CColumn>(COLUMN::CT_SIZE);
    std::vector<boost::shared_ptr<CItem>> items;
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < 60; ++i)
    {
        items.push_back(f.Item(CString(L"v") + std::to_wstring(i).c_str()));
        CString text;
        f.doc->GetCellData(column.get(), items.back(), 3, &text, nullptr);
        TestSupport::PumpFor(10);
    }
    ASSERT_TRUE(PumpUntil([&] { return f.doc->GetWorker()->GetQueuedCount() == 0; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !f.notices.times.empty() && f.Results().empty() == false; }, 5000) ||
                !f.notices.times.empty());
    const ULONGLONG last = f.notices.times.back();
    // Posts lie more than 200 ms apart, so n notices need at least (n - 1) * 200 ms from the first request.
    EXPECT_LE((f.notices.times.size() - 1) * 200, last - start);
    EXPECT_LT(f.notices.times.size(), items.size());
}

TEST(ColumnWorker, ClearingPendingWorkKeepsOrForgetsTheIcons)
{
    CWorkerFixture f;
    auto archive = boost::make_shared<CContainer>(L"C:\\nowhere\\", L"C:\\nowhere\\", INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    auto item = f.Item(L"x.txt", false, archive);
    CResultItemWrapper wrapper(item);
    const int stock = f.doc->GetIconIndex(wrapper, f.notices.hwnd);
    ASSERT_TRUE(PumpUntil([&] { return f.doc->LookupItemIcon(item.get()) != stock; }, 10000));
    const int found = f.doc->LookupItemIcon(item.get());
    f.doc->ClearPendingWork(false);
    EXPECT_EQ(found, f.doc->LookupItemIcon(item.get()));
    EXPECT_TRUE(f.Results().empty());
    f.doc->ClearPendingWork(true);
    EXPECT_EQ(-1, f.doc->LookupItemIcon(item.get()));
    EXPECT_EQ(stock, f.doc->GetIconIndex(wrapper, f.notices.hwnd));
}

TEST(ColumnWorker, DestroyingTheDocumentStopsASlowValue)
{
    auto rows = std::make_unique<CRowSource>();
    CHostDocument host;
    CNoticeWindow notices;
    auto column = boost::make_shared<CColumn>(COLUMN::CT_SIZE);
    auto item = boost::make_shared<CItem>(boost::make_shared<CContainer>(L"", L""), L"slow");
    rows->Hold(item.get());
    {
        std::unique_ptr<CFileListDoc> doc(new CFileListDoc);
        doc->SetHost(&host, nullptr, rows.get());
        doc->SetGridWindow(notices.hwnd);
        CString text;
        doc->GetCellData(column.get(), item, 3, &text, nullptr);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return rows->holding.load(); }));
    }
    EXPECT_TRUE(rows->sawCancel);
    // A document whose worker never started is destroyed without waiting for one.
    std::unique_ptr<CFileListDoc> idle(new CFileListDoc);
    idle.reset();
}

TEST(ColumnWorker, DocumentsShareOneFileTypeList)
{
    std::unique_ptr<CFileListDoc> first(new CFileListDoc), second(new CFileListDoc);
    boost::shared_ptr<CFileTypeList> a, b;
    GetFileTypeList(a);
    GetFileTypeList(b);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
}

TEST(CustomImageList, KeysHashWithFnv1aAndLinksStayApart)
{
    EXPECT_EQ(static_cast<size_t>(0xa8c7f832281a39c5ULL), CIconKeyHash()(0));
    EXPECT_EQ(static_cast<size_t>(0xaddcc10d47a383b1ULL), CIconKeyHash()(CCustomImageList::MakeKey(5, true)));
    EXPECT_NE(CCustomImageList::MakeKey(5, false), CCustomImageList::MakeKey(5, true));
    EXPECT_EQ(int64_t(5) | (int64_t(1) << 32), CCustomImageList::MakeKey(5, true));
    EXPECT_EQ(-1, CCustomImageList::MakeKey(-1, false));

    CCustomImageList list;
    ASSERT_TRUE(list.CreateForScreen());
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    const int plain = list.AddIcon(icon, 7, false);
    const int linked = list.AddIcon(icon, 7, true);
    EXPECT_GE(plain, 0);
    EXPECT_NE(plain, linked);
    EXPECT_EQ(plain, list.AddIcon(icon, 7, false));
    EXPECT_EQ(plain, list.ReplaceIcon(icon, 7, false));
    EXPECT_EQ(2, list.GetImageCount());
    EXPECT_EQ(2, list.ReplaceIcon(icon, 8, false));
}

} // namespace
