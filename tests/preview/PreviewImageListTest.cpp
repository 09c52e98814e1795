// The image extraction network over real files: the order of its stages per mode, the stock, quick and
// final images, the picture decoders, the cell cap, shutting down with requests inside, and drawing while
// the agents add.
#include "PreviewTestItems.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include "PreviewImageList.h"
#include "TestSupport.h"

using namespace PreviewTest;
using TestSupport::PumpUntil;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> TestItem;

// Records which stages worked on each item, in order; the picture decoder may be slowed down.
class CTracingList : public CPreviewImageList {
public:
    // The agents call the overrides below until the network is down: it must go before the trace does.
    ~CTracingList() override { Shutdown(); }

    std::vector<std::wstring> Trace(const TestItem& item)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_trace[item.get()];
    }
    int Count(const TestItem& item, const std::wstring& stage)
    {
        const std::vector<std::wstring> trace = Trace(item);
        return int(std::count(trace.begin(), trace.end(), stage));
    }
    HRESULT RunGdiImage(const CPreviewRequest& request) { return CPreviewImageList::ExtractGdiImage(request); }

    DWORD gdiDelayMs = 0;

protected:
    HRESULT ExtractIconFromAttributes(CPreviewRequest r) override
    {
        Record(r, L"IconFromAttributes");
        return CPreviewImageList::ExtractIconFromAttributes(r);
    }
    HRESULT ExtractShellThumbnail(CPreviewRequest r) override
    {
        Record(r, L"ShellThumbnail");
        return CPreviewImageList::ExtractShellThumbnail(r);
    }
    HRESULT ExtractShellImage(CPreviewRequest r) override
    {
        Record(r, L"ShellImage");
        return CPreviewImageList::ExtractShellImage(r);
    }
    HRESULT ExtractGdiImage(CPreviewRequest r) override
    {
        Record(r, L"GDIImage");
        if (gdiDelayMs)
            Sleep(gdiDelayMs);
        return CPreviewImageList::ExtractGdiImage(r);
    }
    HRESULT ExtractShellIcon(CPreviewRequest r) override
    {
        Record(r, L"ShellIcon");
        return CPreviewImageList::ExtractShellIcon(r);
    }

private:
    void Record(const CPreviewRequest& r, const wchar_t* stage)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_trace[r->m_item.GetItem().get()].push_back(stage);
    }
    std::mutex m_mutex;
    std::map<void*, std::vector<std::wstring>> m_trace;
};

const int kCellSizes[] = {64, 160, 256, 512};

class PreviewImageListTest : public testing::Test {
protected:
    void Init(CPreviewImageList& list, int mode, int cx = 0, int cy = 0)
    {
        if (mode < 4)
            cx = cy = kCellSizes[mode];
        ASSERT_NE(nullptr, list.Initialise(mode, cx, cy, nullptr));
    }
    bool WaitFinal(CPreviewImageList& list, const std::vector<TestItem>& items, DWORD timeoutMs = 20000)
    {
        return PumpUntil(
            [&] {
                for (const TestItem& item : items)
                    if (list.GetImageStage(item) != 2)
                        return false;
                return true;
            },
            timeoutMs);
    }
    HIMAGELIST Handle(CPreviewImageList& list) { return list.GetImageList()->GetSafeHandle(); }

    CPictureFolder folder;
    CNoticeWindow window;
};

TEST_F(PreviewImageListTest, EachModeTriesTheStagesInItsOrder)
{
    const CString png = folder.Picture(L"photo.png", 40, 30, RGB(200, 30, 30));
    const CString text = folder.Text(L"notes.txt", "some notes\r\n");
    const std::vector<std::wstring> shellFirstPicture = {L"IconFromAttributes", L"ShellThumbnail", L"ShellImage",
                                                         L"GDIImage"};
    const std::vector<std::wstring> shellFirstText = {L"IconFromAttributes", L"ShellThumbnail", L"ShellImage",
                                                      L"GDIImage", L"ShellIcon"};
    const std::vector<std::wstring> pictureFirst = {L"IconFromAttributes", L"GDIImage"};
    const std::vector<std::wstring> pictureFirstText = {L"IconFromAttributes", L"GDIImage", L"ShellThumbnail",
                                                        L"ShellImage", L"ShellIcon"};
    const struct {
        int mode;
        const std::vector<std::wstring>& picture;
        const std::vector<std::wstring>& text;
    } cases[] = {{0, shellFirstPicture, shellFirstText},
                 {1, shellFirstPicture, shellFirstText},
                 {2, shellFirstPicture, shellFirstText},
                 {3, shellFirstPicture, shellFirstText},
                 {4, pictureFirst, pictureFirstText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CTracingList list;
        Init(list, c.mode, 300, 200);
        const TestItem picture = MakeItem(png), notes = MakeItem(text);
        list.RequestImage(picture, window.hwnd);
        list.RequestImage(notes, window.hwnd);
        ASSERT_TRUE(WaitFinal(list, {picture, notes}));
        EXPECT_EQ(c.picture, list.Trace(picture));
        EXPECT_EQ(c.text, list.Trace(notes));
        for (const auto& notice : window.notices)
            EXPECT_EQ(c.mode, notice.mode);
        window.notices.clear();
    }
}

TEST_F(PreviewImageListTest, StockThenQuickThenFinalEachAnnounced)
{
    CTracingList list;
    // The decoder waits, so that the quick icon is shown before the picture arrives.
    list.gdiDelayMs = 300;
    Init(list, 1);
    const TestItem picture = MakeItem(folder.Picture(L"red.png", 40, 30, RGB(220, 20, 20)));
    std::vector<int> stagesSeen;
    const int stock = list.RequestImage(picture, window.hwnd);
    ASSERT_GE(stock, 0);
    EXPECT_EQ(0, list.GetImageStage(picture));
    ASSERT_TRUE(PumpUntil([&] { return window.For(picture).size() >= 1; }));
    EXPECT_EQ(1, list.GetImageStage(picture));
    ASSERT_TRUE(PumpUntil([&] { return window.For(picture).size() >= 2; }));
    EXPECT_EQ(2, list.GetImageStage(picture));
    const std::vector<CNoticeWindow::Notice> notices = window.For(picture);
    ASSERT_EQ(2u, notices.size());
    // The item's own cell took the better image; the stock cell stays for the next item of its kind.
    EXPECT_NE(stock, notices[0].index);
    EXPECT_EQ(notices[0].index, notices[1].index);
    EXPECT_TRUE(TestSupport::ColorNear(RGB(220, 20, 20), CellCentre(Handle(list), notices[1].index), 12));
    EXPECT_FALSE(TestSupport::ColorNear(RGB(220, 20, 20), CellCentre(Handle(list), stock), 60));

    // A final image is answered at once and not looked for again.
    EXPECT_EQ(notices[1].index, list.RequestImage(picture, window.hwnd));
    TestSupport::PumpFor(200);
    EXPECT_EQ(1, list.Count(picture, L"IconFromAttributes"));
    EXPECT_EQ(2u, window.For(picture).size());
}

TEST_F(PreviewImageListTest, AnItemIsInTheNetworkOnceAtATime)
{
    CTracingList list;
    list.gdiDelayMs = 200;
    Init(list, 4, 200, 200);
    const TestItem picture = MakeItem(folder.Picture(L"twice.png", 40, 30, RGB(20, 20, 220)));
    const int first = list.RequestImage(picture, window.hwnd);
    EXPECT_EQ(first, list.RequestImage(picture, window.hwnd));
    ASSERT_TRUE(WaitFinal(list, {picture}));
    EXPECT_EQ(1, list.Count(picture, L"IconFromAttributes"));
    EXPECT_EQ(1, list.Count(picture, L"GDIImage"));
}

TEST_F(PreviewImageListTest, StockIconsByKind)
{
    CTracingList list;
    Init(list, 0);
    const TestItem a = MakeItem(folder.Text(L"a.txt", "a")), b = MakeItem(folder.Text(L"b.txt", "b"));
    const TestItem setup = MakeItem(folder.Text(L"setup.EXE", "MZ")), readme = MakeItem(folder.Text(L"README", "r"));
    const TestItem sub = MakeItem(folder.Folder(L"sub.folder"), true);
    const int file = list.RequestImage(a, window.hwnd);
    const int exe = list.RequestImage(setup, window.hwnd);
    const int none = list.RequestImage(readme, window.hwnd);
    const int dir = list.RequestImage(sub, window.hwnd);
    EXPECT_EQ(file, list.RequestImage(b, window.hwnd));
    const std::vector<int> kinds = {file, exe, none, dir};
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_GE(kinds[i], 0);
        for (size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i], kinds[j]) << i << " " << j;
    }
    // The item that made its kind's stock icon has it as its image; the one served from the cache has none yet.
    EXPECT_EQ(0, list.GetImageStage(a));
    EXPECT_EQ(-1, list.GetImageStage(b));
    ASSERT_TRUE(WaitFinal(list, {a, b, setup, readme, sub}));
}

TEST_F(PreviewImageListTest, AnItemOutsideTheFileSystemKeepsItsStockIcon)
{
    CTracingList list;
    Init(list, 2);
    const TestItem first = MakeItem(L"archive.zip|inner\\first.png", false, false);
    const TestItem second = MakeItem(L"archive.zip|inner\\second.png", false, false);
    const int stock = list.RequestImage(first, window.hwnd);
    EXPECT_EQ(stock, list.RequestImage(second, window.hwnd));
    // Every stage passes them on; the first made the stock icon and keeps it as final.
    ASSERT_TRUE(PumpUntil([&] { return list.Count(second, L"ShellIcon") == 1 && list.GetImageStage(first) == 2; }));
    TestSupport::PumpFor(100);
    EXPECT_TRUE(window.notices.empty());
    EXPECT_EQ(-1, list.GetImageStage(second));
    // The second is looked for again at its next request.
    list.RequestImage(second, window.hwnd);
    ASSERT_TRUE(PumpUntil([&] { return list.Count(second, L"ShellIcon") == 2; }));
    list.RequestImage(first, window.hwnd);
    TestSupport::PumpFor(200);
    EXPECT_EQ(1, list.Count(first, L"IconFromAttributes"));
}

TEST_F(PreviewImageListTest, ABrokenPictureFallsThroughToTheShellIcon)
{
    CTracingList list;
    Init(list, 4, 300, 200);
    const TestItem broken = MakeItem(folder.Broken(L"broken.png"));
    const int stock = list.RequestImage(broken, window.hwnd);
    ASSERT_TRUE(WaitFinal(list, {broken}));
    EXPECT_EQ(
        (std::vector<std::wstring>{L"IconFromAttributes", L"GDIImage", L"ShellThumbnail", L"ShellImage", L"ShellIcon"}),
        list.Trace(broken));
    ASSERT_TRUE(PumpUntil([&] { return window.For(broken).size() >= 2; }));
    // The quick icon, then the shell's icon as the final image.
    EXPECT_NE(stock, window.For(broken).back().index);
}

// Which decoder takes which picture: the PNG loader reads raster pictures into a bitmap, GDI+ turns what it
// refuses (icon files) into an icon, and neither takes text or a broken picture.
TEST_F(PreviewImageListTest, PictureDecodersByFormat)
{
    const struct {
        CString path;
        bool bitmap;
        bool icon;
    } cases[] = {
        {folder.Picture(L"p.png", 30, 20, RGB(10, 200, 10)), true, false},
        {folder.Picture(L"p.jpg", 30, 20, RGB(10, 200, 10)), true, false},
        {folder.Picture(L"p.bmp", 30, 20, RGB(10, 200, 10)), true, false},
        {folder.Gif(L"p.gif", 30, 20, RGB(10, 200, 10)), true, false},
        {folder.Icon(L"p.ico", RGB(10, 200, 10)), false, true},
        {folder.Text(L"p.txt", "not a picture"), false, false},
        {folder.Broken(L"cut.png"), false, false},
        {folder.Broken(L"cut.jpg"), false, false},
    };
    CTracingList list;
    Init(list, 4, 100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.path).GetString());
        CPreviewRequest request = boost::make_shared<CPreviewExtractData>(MakeItem(c.path), 100, 100, window.hwnd);
        list.RunGdiImage(request);
        EXPECT_EQ(c.bitmap, request->m_bitmap != nullptr);
        EXPECT_EQ(c.icon, request->m_icon != nullptr);
    }
}

// Both decoders' results reach the cell in the picture's colour.
TEST_F(PreviewImageListTest, IconAndBitmapResultsFillTheirCells)
{
    CTracingList list;
    Init(list, 4, 120, 120);
    const TestItem picture = MakeItem(folder.Picture(L"green.jpg", 60, 60, RGB(10, 180, 10)));
    const TestItem icon = MakeItem(folder.Icon(L"blue.ico", RGB(10, 10, 200)));
    const TestItem gif = MakeItem(folder.Gif(L"red.gif", 50, 40, RGB(200, 10, 10)));
    list.RequestImage(picture, window.hwnd);
    list.RequestImage(icon, window.hwnd);
    list.RequestImage(gif, window.hwnd);
    ASSERT_TRUE(WaitFinal(list, {picture, icon, gif}));
    ASSERT_TRUE(PumpUntil([&] {
        return window.For(picture).size() >= 2 && window.For(icon).size() >= 2 && window.For(gif).size() >= 2;
    }));
    EXPECT_TRUE(TestSupport::ColorNear(RGB(200, 10, 10), CellCentre(Handle(list), window.For(gif).back().index), 20));
    EXPECT_TRUE(
        TestSupport::ColorNear(RGB(10, 180, 10), CellCentre(Handle(list), window.For(picture).back().index), 20));
    EXPECT_TRUE(TestSupport::ColorNear(RGB(10, 10, 200), CellCentre(Handle(list), window.For(icon).back().index), 20));
}

TEST_F(PreviewImageListTest, CellsAreCappedAndTheLeastRecentlyRequestedReused)
{
    CTracingList list;
    list.SetCellLimit(8);
    Init(list, 0);
    std::vector<TestItem> items;
    std::vector<COLORREF> colors;
    for (int i = 0; i < 20; ++i) {
        const COLORREF color = RGB(40 + i * 10, 250 - i * 10, (i * 37) % 256);
        CString name;
        name.Format(L"cap%02d.png", i);
        items.push_back(MakeItem(folder.Picture(name, 40, 40, color)));
        colors.push_back(color);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        list.RequestImage(items[i], window.hwnd);
        // One at a time, so that the order of use is the order of the items.
        ASSERT_TRUE(PumpUntil([&] { return window.For(items[i]).size() >= 2; }));
        EXPECT_LE(ImageList_GetImageCount(Handle(list)), 8);
    }
    // The newest items hold their own pictures; the oldest gave their cells up.
    int held = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (list.GetImageStage(items[i]) != 2)
            continue;
        ++held;
        const int index = window.For(items[i]).back().index;
        EXPECT_TRUE(TestSupport::ColorNear(colors[i], CellCentre(Handle(list), index), 12)) << i;
    }
    EXPECT_GE(held, 5);
    EXPECT_EQ(-1, list.GetImageStage(items.front()));
    EXPECT_EQ(2, list.GetImageStage(items.back()));
    // An item whose cell was reused shows its stock icon again and is looked for anew.
    const int stockAgain = list.RequestImage(items.front(), window.hwnd);
    EXPECT_GE(stockAgain, 0);
    ASSERT_TRUE(PumpUntil([&] { return window.For(items.front()).size() >= 4; }));
    EXPECT_TRUE(
        TestSupport::ColorNear(colors.front(), CellCentre(Handle(list), window.For(items.front()).back().index), 12));
    EXPECT_EQ(2, list.Count(items.front(), L"IconFromAttributes"));
}

TEST_F(PreviewImageListTest, ShutdownWithRequestsInsideDropsThemAndPostsNothingLater)
{
    const long requestsBefore = CPreviewExtractData::GetLiveCount();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::vector<TestItem> items;
    for (int i = 0; i < 6; ++i) {
        CString name;
        name.Format(L"inside%d.png", i);
        items.push_back(MakeItem(folder.Picture(name, 300, 200, RGB(i * 40, 100, 200))));
    }
    {
        CTracingList list;
        list.gdiDelayMs = 50;
        Init(list, 3);
        for (int round = 0; round < 40; ++round)
            for (const TestItem& item : items)
                list.RequestImage(MakeItem(AsFileItem(item)->GetFullPath()), window.hwnd);
        list.Shutdown();
        // What was posted before the network stopped is taken away; nothing may come after.
        MSG msg;
        while (PeekMessageW(&msg, window.hwnd, WM_APP_THUMBNAIL_READY, WM_APP_THUMBNAIL_READY, PM_REMOVE)) {
        }
        window.notices.clear();
        TestSupport::PumpFor(300);
        EXPECT_TRUE(window.notices.empty());
        // A later request builds a new network.
        list.gdiDelayMs = 0;
        list.RequestImage(items[0], window.hwnd);
        ASSERT_TRUE(WaitFinal(list, {items[0]}));
        // Torn down again with work inside, by its destructor.
        for (const TestItem& item : items)
            list.RequestImage(MakeItem(AsFileItem(item)->GetFullPath()), window.hwnd);
    }
    MSG msg;
    while (PeekMessageW(&msg, window.hwnd, WM_APP_THUMBNAIL_READY, WM_APP_THUMBNAIL_READY, PM_REMOVE)) {
    }
    window.notices.clear();
    TestSupport::PumpFor(300);
    EXPECT_TRUE(window.notices.empty());
    EXPECT_EQ(requestsBefore, CPreviewExtractData::GetLiveCount());
    if (gdiBefore) {
        EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 8);
    }
}

// Cells are drawn on the UI thread as fast as it can while the agents add images, with other threads
// loading the machine: every drawn cell is the picture of the item it was announced for.
TEST_F(PreviewImageListTest, DrawingWhileAgentsAddSeesWholeCells)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 4; ++i)
        load.emplace_back([&] {
            volatile unsigned x = 0;
            while (!stop)
                x = x * 1664525u + 1013904223u;
        });
    CTracingList list;
    Init(list, 1);
    std::vector<TestItem> items;
    std::vector<COLORREF> colors;
    for (int i = 0; i < 40; ++i) {
        CString name;
        name.Format(L"race%02d.%s", i, i % 2 ? L"png" : L"bmp");
        const COLORREF color = RGB((i * 53) % 200 + 40, (i * 97) % 200 + 40, (i * 31) % 200 + 40);
        items.push_back(MakeItem(folder.Picture(name, 150, 120, color)));
        colors.push_back(color);
    }
    for (const TestItem& item : items)
        list.RequestImage(item, window.hwnd);
    int wrong = 0, drawn = 0;
    const ULONGLONG end = GetTickCount64() + 20000;
    bool all = false;
    while (!all && GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        all = true;
        for (size_t i = 0; i < items.size(); ++i) {
            if (list.GetImageStage(items[i]) != 2) {
                all = false;
                continue;
            }
            const std::vector<CNoticeWindow::Notice> notices = window.For(items[i]);
            if (notices.empty())
                continue;
            const int index = notices.back().index;
            ++drawn;
            if (!TestSupport::ColorNear(colors[i], CellCentre(Handle(list), index), 12))
                ++wrong;
        }
    }
    stop = true;
    for (std::thread& t : load)
        t.join();
    EXPECT_TRUE(all);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(0, wrong);
}

} // namespace
