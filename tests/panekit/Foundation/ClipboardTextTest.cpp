// Unicode text on the clipboard, and its failures.
#include <gtest/gtest.h>

#include <afx.h>
#include <climits>
#include <atomic>
#include <string>
#include <thread>

#include "ClipboardTestUtil.h"
#include "TestSupport.h"
#include "inline.h"

namespace {

std::wstring ClipboardText()
{
    return ClipboardTest::ClipboardText(L"<not opened>").GetString();
}

TEST(ClipboardText, CopiesUnicodeText)
{
    ASSERT_EQ(CopyTextToClipboard(L"Gr\x00FC\x00DF" L"e \x4E16\x754C", nullptr), S_OK);
    EXPECT_EQ(ClipboardText(), L"Gr\x00FC\x00DF" L"e \x4E16\x754C");
}

TEST(ClipboardText, EmptyTextBecomesOneBlank)
{
    ASSERT_EQ(CopyTextToClipboard(CString(), nullptr), S_OK);
    EXPECT_EQ(ClipboardText(), L" ");
}

// Regression: a negative count became SIZE_T(-1) bytes to copy.
TEST(ClipboardText, ANegativeCountOrNoDataIsRefused)
{
    EXPECT_EQ(E_INVALIDARG, CopyDataToClipboard(L"x", -1, 0, nullptr));
    EXPECT_EQ(E_INVALIDARG, CopyDataToClipboard(L"x", INT_MIN, 0, nullptr));
    EXPECT_EQ(E_INVALIDARG, CopyDataToClipboard(nullptr, 4, 0, nullptr));
}

TEST(ClipboardText, ZeroBytesFailsWithoutTouchingTheClipboard)
{
    ASSERT_EQ(CopyTextToClipboard(L"before", nullptr), S_OK);
    EXPECT_EQ(CopyDataToClipboard(L"x", 0, 0, nullptr), E_FAIL);
    EXPECT_EQ(ClipboardText(), L"before");
}

TEST(ClipboardText, DataGetsItsTerminator)
{
    const wchar_t data[] = {L'a', L'b', L'c', L'd'};
    ASSERT_EQ(CopyDataToClipboard(data, 6, 0, nullptr), S_OK);
    EXPECT_EQ(ClipboardText(), L"abc");
}

// While another thread holds the clipboard open, the copy fails with E_FAIL and a message box says so.
TEST(ClipboardText, BusyClipboardFailsAndIsReported)
{
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (OpenClipboard(owner)) {
            held = true;
            const DWORD start = GetTickCount();
            while (!release && GetTickCount() - start < 30000)
                Sleep(10);
            CloseClipboard();
        }
        DestroyWindow(owner);
    });
    const DWORD start = GetTickCount();
    while (!held && GetTickCount() - start < 10000)
        Sleep(10);
    ASSERT_TRUE(held.load());

    TestSupport::ModalDriver driver;
    std::wstring shown;
    // Any window class: the application message box may be a themed window of its own.
    driver.Expect(L"", [&](const TestSupport::SeenWindow& w) {
        shown = w.AllText();
        TestSupport::ModalDriver::Press(IDOK)(w);
    });
    EXPECT_EQ(CopyTextToClipboard(L"never", nullptr), E_FAIL);
    release = true;
    holder.join();
    EXPECT_TRUE(driver.WaitAllHandled(5000));
    EXPECT_NE(shown.find(L"Opening clipboard"), std::wstring::npos) << std::string(shown.begin(), shown.end());
    EXPECT_NE(ClipboardText(), L"never");
}

} // namespace
