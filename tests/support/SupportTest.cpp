// The fixtures themselves: bounded waits, the modal driver against real message boxes, PNG round trips.
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace TestSupport;

TEST(PumpUntil, ReturnsFalseWhenTheConditionNeverHolds)
{
    EXPECT_FALSE(PumpUntil([] { return false; }, 50));
}

TEST(PumpUntil, DispatchesPostedMessagesUntilTheConditionHolds)
{
    // Static, because a lambda used as a timer callback cannot capture; the assignment below
    // resets it when the test is repeated in one process.
    static int timerCalls = 0;
    timerCalls = 0;
    // A timer without a window delivers WM_TIMER to this thread's queue, and its callback runs
    // from DispatchMessageW. The count therefore rises only while PumpUntil dispatches.
    UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; });
    EXPECT_TRUE(PumpUntil([] { return timerCalls >= 2; }, 5000));
    KillTimer(nullptr, id);
}

struct MessageBoxCase {
    UINT style;
    int press;
};

// Each case pairs a box style with a button that style has; MessageBoxW must return that button's
// id.
class ModalDriverMessageBox : public ::testing::TestWithParam<MessageBoxCase> {};

TEST_P(ModalDriverMessageBox, PressesTheButtonAndReadsTheTexts)
{
    ModalDriver driver;
    // Queued before the box opens, since MessageBoxW blocks this thread until the driver's thread
    // has answered.
    driver.ExpectDialog(ModalDriver::Press(GetParam().press));
    const int answer = MessageBoxW(nullptr, L"Delete 3 files?", L"Confirm", GetParam().style);
    EXPECT_EQ(GetParam().press, answer);
    ASSERT_EQ(1u, driver.HandledCount());
    const SeenWindow seen = driver.Seen()[0];
    EXPECT_EQ(L"Confirm", seen.caption);
    EXPECT_NE(std::wstring::npos, seen.AllText().find(L"Delete 3 files?"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ModalDriverMessageBox,
                         ::testing::Values(MessageBoxCase{MB_OK, IDOK}, MessageBoxCase{MB_YESNO, IDNO},
                                           MessageBoxCase{MB_YESNOCANCEL, IDYES},
                                           MessageBoxCase{MB_OKCANCEL, IDCANCEL}));

TEST(ModalDriver, PressesAButtonFoundByItsText)
{
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::PressText(L"&No"));
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"Really?", L"Question", MB_YESNO));
}

TEST(ModalDriver, ClosesAnUnexpectedDialogSoTheCallReturns)
{
    // A short grace time keeps the test quick: nothing is queued, so the box stays up for about
    // 200 ms before the driver closes it. Closing a box that has a Cancel button yields IDCANCEL.
    ModalDriver driver(200);
    const int answer = MessageBoxW(nullptr, L"Nobody expects this", L"Surprise", MB_OKCANCEL);
    EXPECT_EQ(IDCANCEL, answer);
    EXPECT_EQ(1u, driver.UnexpectedCount());
}

TEST(ModalDriver, AnswersTwoDialogsInOrder)
{
    ModalDriver driver;
    // Expect returns the driver itself, which allows chaining. The two boxes need different
    // answers, so actions run in the wrong order would show up.
    driver.ExpectDialog(ModalDriver::Press(IDYES)).ExpectDialog(ModalDriver::Press(IDCANCEL));
    EXPECT_EQ(IDYES, MessageBoxW(nullptr, L"First", L"One", MB_YESNO));
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"Second", L"Two", MB_OKCANCEL));
    EXPECT_TRUE(driver.WaitAllHandled(1000));
}

TEST(ModalDriver, ChoosesAPopupMenuItem)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, L"First");
    AppendMenuW(menu, MF_STRING, 102, L"Second");
    ModalDriver driver;
    // Menu windows have a class of their own, so ExpectDialog would not match. Index 1 counts from
    // 0 and means the second item, whose command id is 102.
    driver.Expect(L"#32768", ModalDriver::ChooseMenuItem(1));
    SetForegroundWindow(owner);
    // With TPM_RETURNCMD the chosen id comes back as the return value instead of a WM_COMMAND to
    // the owner.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 20, 20, 0, owner, nullptr);
    EXPECT_EQ(102, chosen);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(Png, RoundTripsPixels)
{
    Image image;
    image.width = 7;
    image.height = 3;
    // 7 * 3 = 21 pixels, each with different red, green and blue steps, so swapped channels or
    // rows would not compare equal. The last one is 20 * 0x0A0B0C = 0xC8DCF0.
    for (int i = 0; i < 21; ++i)
        image.pixels.push_back(static_cast<uint32_t>(i * 0x0A0B0C));
    // The file carries no fourth byte, so the high byte must be zero for the comparison to hold.
    for (auto& p : image.pixels)
        p &= 0xFFFFFF;
    const std::wstring path = PngPath(L"support-roundtrip.png");
    ASSERT_TRUE(SavePng(image, path));
    const Image back = LoadPng(path);
    ASSERT_EQ(7, back.width);
    ASSERT_EQ(3, back.height);
    EXPECT_EQ(image.pixels, back.pixels);
}

TEST(Capture, ReadsWhatWasDrawnIntoAMemoryDc)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
    // monochrome one.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 10);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT left = {0, 0, 10, 10}, right = {10, 0, 20, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    // FillRect leaves out the right and bottom edges, so column 10 belongs to the blue half alone.
    FillRect(mem, &left, red);
    FillRect(mem, &right, blue);
    RECT all = {0, 0, 20, 10};
    const Image image = CaptureDc(mem, all);
    EXPECT_EQ(RGB(255, 0, 0), image.At(3, 5));
    EXPECT_EQ(RGB(0, 0, 255), image.At(15, 5));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}
