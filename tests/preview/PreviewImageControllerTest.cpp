// The image controller inside a real preview host view: the cell's size and place, resizing, notices for
// other items, and an image list that could not be made.
#include "PreviewTestItems.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include "AppImageList.h"
#include "PreviewHandlerView.h"
#include "PreviewImageController.h"
#include "PreviewImageList.h"
#include "TestSupport.h"

using namespace PreviewTest;
using TestSupport::PumpUntil;

namespace {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

// Here the view is a plain member and creates its real controllers. TearDown destroys its window
// while the container and folder still exist; as members they go in reverse order of declaration,
// so both are gone before the view object itself.
class PreviewImageControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), L"PreviewImageControllerTest", WS_POPUP | WS_CLIPCHILDREN,
                        CRect(0, 0, 800, 600), nullptr, 0);
        parent.ShowWindow(SW_SHOWNOACTIVATE);
        view.m_container = &container;
    }
    void TearDown() override
    {
        view.DestroyWindow();
        parent.DestroyWindow();
    }
    // Left out of SetUp because each test needs its own size; the image cell comes out five pixels
    // smaller each way.
    void MakeView(int cx, int cy) { ASSERT_TRUE(view.CreateView(&parent, CRect(0, 0, cx, cy))); }
    // Asks the view each time, as a load may replace its controller. Null when there is none or it
    // is of another type.
    CPreviewImageController* Controller() { return dynamic_cast<CPreviewImageController*>(view.GetController().get()); }
    // Returns once the load message is handled, but the image itself arrives later through posted
    // notices; WaitFinal waits for those.
    void Show(const ItemPtr& item)
    {
        view.m_item = item;
        view.SendMessage(WM_APP_LOAD_CONTENT);
    }
    // Waits for two things that do not happen together: the list holding the final image, which is
    // stage 2, and the controller having taken the notice for it. The null checks come first
    // because either object may not exist yet while messages are being pumped.
    bool WaitFinal(const ItemPtr& item)
    {
        return PumpUntil([&] {
            CPreviewImageController* controller = Controller();
            return controller && controller->GetImageListObject() &&
                   controller->GetImageListObject()->GetImageStage(item) == 2 && controller->IsLoaded();
        });
    }
    // The cell as the controller draws it at the client origin, over the view's background.
    TestSupport::Image DrawCell(int cx, int cy)
    {
        CPreviewImageController* controller = Controller();
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        void* bits = nullptr;
        HBITMAP target = TestSupport::CreateTopDownDib(dc, cx, cy, &bits);
        HGDIOBJ old = SelectObject(dc, target);
        HBRUSH back = CreateSolidBrush(GetVisualManagerBackColor());
        RECT all = {0, 0, cx, cy};
        FillRect(dc, &all, back);
        DeleteObject(back);
        // CLR_NONE leaves the filled background visible wherever the cell is transparent, and a
        // width and height of 0 draw the whole cell.
        ImageList_DrawEx(controller->GetImageListObject()->GetImageList()->GetSafeHandle(), controller->GetImageIndex(),
                         dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
        TestSupport::Image image = TestSupport::CaptureDc(dc, all);
        // The bitmap has to be out of the DC before it is deleted, and the pixels are copied
        // before either step.
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return image;
    }

    CWnd parent;
    CPreviewHandlerView view;
    CCountingContainer container;
    CPictureFolder folder;
};

// A 405 by 305 view gives a 400 by 300 cell. The 200 by 100 picture keeps its size, so it covers x
// from 100 to 299 and y from 100 to 199.
TEST_F(PreviewImageControllerTest, TheCellIsFivePixelsSmallerAndThePictureCentred)
{
    MakeView(405, 305);
    const COLORREF red = RGB(210, 30, 40);
    const ItemPtr item = MakeItem(folder.Picture(L"wide.png", 200, 100, red));
    Show(item);
    ASSERT_NE(nullptr, Controller());
    ASSERT_TRUE(WaitFinal(item));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(Controller()->GetImageListObject()->GetImageList()->GetSafeHandle(), &cx, &cy);
    EXPECT_EQ(400, cx);
    EXPECT_EQ(300, cy);
    const TestSupport::Image cell = DrawCell(405, 305);
    TestSupport::SavePng(cell, TestSupport::PngPath(L"preview_image_cell.png"));
    const COLORREF back = GetVisualManagerBackColor();
    // The points sit on both sides of each edge: 100,100 and 299,199 are the outermost picture
    // corners, 99,99 and 300,200 lie just outside, and 402,302 is in the five-pixel strip beyond
    // the cell.
    const struct {
        int x, y;
        bool picture;
    } points[] = {{100, 100, true},  {299, 199, true}, {200, 150, true}, {99, 99, false},
                  {300, 200, false}, {99, 150, false}, {200, 99, false}, {402, 302, false}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(TestSupport::ColorNear(p.picture ? red : back, cell.At(p.x, p.y), 12));
    }
}

TEST_F(PreviewImageControllerTest, AResizeExtractsTheImageAgainAtTheNewSize)
{
    MakeView(405, 305);
    const ItemPtr item = MakeItem(folder.Picture(L"big.png", 1000, 1000, RGB(30, 160, 60)));
    Show(item);
    // The first image has to be there before the resize, since a controller that has shown nothing
    // ignores a new size.
    ASSERT_TRUE(WaitFinal(item));
    view.SetWindowPos(nullptr, 0, 0, 205, 105, SWP_NOZORDER | SWP_NOACTIVATE);
    // The stage alone could still be that of the old image, so the list's cell size is checked
    // with it: 205 by 105 less five is 200 by 100.
    ASSERT_TRUE(PumpUntil([&] {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(Controller()->GetImageListObject()->GetImageList()->GetSafeHandle(), &cx, &cy);
        return cx == 200 && cy == 100 && Controller()->GetImageListObject()->GetImageStage(item) == 2;
    }));
    // The square picture fits the height: 100 by 100 in the middle of the cell.
    TestSupport::PumpFor(200);
    TestSupport::SavePng(DrawCell(200, 100), TestSupport::PngPath(L"preview_image_resized.png"));
    ASSERT_TRUE(
        PumpUntil([&] { return TestSupport::ColorNear(RGB(30, 160, 60), DrawCell(200, 100).At(100, 50), 12); }));
    const TestSupport::Image cell = DrawCell(200, 100);
    // The square covers x from 50 to 149, so 45 is just left of it and 55 just inside.
    EXPECT_TRUE(TestSupport::ColorNear(GetVisualManagerBackColor(), cell.At(45, 50), 12));
    EXPECT_TRUE(TestSupport::ColorNear(RGB(30, 160, 60), cell.At(55, 50), 12));
}

// A view 10 pixels wide leaves only 5 for the cell. Load still succeeds, but the list is never
// asked for the item, so its stage stays -1.
TEST_F(PreviewImageControllerTest, ATinyAreaRequestsNothing)
{
    MakeView(10, 400);
    const ItemPtr item = MakeItem(folder.Picture(L"tiny.png", 20, 20, RGB(1, 2, 3)));
    // A controller of the test's own, called directly without the load message.
    CPreviewImageController controller(&view);
    view.m_item = item;
    EXPECT_EQ(S_OK, controller.Load(item, CString()));
    // Gives an image that was requested after all the time to arrive and fail the checks below.
    TestSupport::PumpFor(200);
    EXPECT_FALSE(controller.IsLoaded());
    EXPECT_EQ(-1, controller.GetImageListObject()->GetImageStage(item));
    // Nothing shown yet: the host's default painting runs.
    EXPECT_EQ(1, controller.Paint());
}

TEST_F(PreviewImageControllerTest, ANoticeForAnotherItemChangesNothing)
{
    MakeView(305, 205);
    const ItemPtr item = MakeItem(folder.Picture(L"mine.png", 50, 50, RGB(200, 200, 0)));
    const ItemPtr other = MakeItem(folder.Picture(L"other.png", 50, 50, RGB(0, 0, 200)));
    Show(item);
    ASSERT_TRUE(WaitFinal(item));
    const int index = Controller()->GetImageIndex();
    // The notice carries the image index shifted left by three and the item as a pointer. The
    // index is deliberately different from the current one, so accepting the notice by mistake
    // would show in the next check.
    view.SendMessage(WM_APP_THUMBNAIL_READY, WPARAM(index + 5) << 3, reinterpret_cast<LPARAM>(other.get()));
    EXPECT_EQ(index, Controller()->GetImageIndex());
    // A resize still extracts the shown item, not the other one.
    EXPECT_EQ(S_OK, Controller()->Resize(CRect(0, 0, 305, 205)));
    ASSERT_TRUE(WaitFinal(item));
    // Stage -1 means the list has no image for the other item, so the resize did not switch to it.
    EXPECT_EQ(-1, Controller()->GetImageListObject()->GetImageStage(other));
}

// With nothing shown there is no item to extract again, so Resize answers S_FALSE. Loading an
// empty item succeeds and leaves the controller not loaded.
TEST_F(PreviewImageControllerTest, ResizeBeforeAnImageWasShownDoesNothing)
{
    MakeView(305, 205);
    CPreviewImageController controller(&view);
    EXPECT_EQ(S_FALSE, controller.Resize(CRect(0, 0, 305, 205)));
    EXPECT_EQ(S_OK, controller.Load(ItemPtr(), CString()));
    EXPECT_FALSE(controller.IsLoaded());
}

// An item without an image yet (the list answers -1): nothing may be announced, or the view would take
// -1 << 3 for an image index and draw a cell that is not there.
class CNoImageController : public CPreviewImageController {
public:
    using CPreviewImageController::CPreviewImageController;

protected:
    // Load takes the image index from this call, so the case without an index can be forced for an
    // ordinary picture.
    int RequestImage(const ItemPtr&, HWND) override { return -1; }
};

TEST_F(PreviewImageControllerTest, NoImageIsAnnouncedWithoutAnIndex)
{
    // Leaves a 300 by 200 cell, so it is not the small size that keeps the image from being
    // announced.
    MakeView(305, 205);
    const ItemPtr item = MakeItem(folder.Picture(L"any.png", 20, 20, RGB(9, 9, 9)));
    view.m_item = item;
    CNoImageController controller(&view);
    EXPECT_EQ(S_OK, controller.Load(item, CString()));
    MSG msg;
    // No messages are pumped after Load, so a posted notice would still be in the view's queue;
    // the filter picks out just that message.
    EXPECT_FALSE(PeekMessageW(&msg, view.GetSafeHwnd(), WM_APP_THUMBNAIL_READY, WM_APP_THUMBNAIL_READY, PM_REMOVE));
    EXPECT_FALSE(controller.IsLoaded());
    EXPECT_EQ(1, controller.Paint());
}

} // namespace
