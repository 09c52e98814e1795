// Menus and image lists of an extension library are found by id only while it is in the resource chain
// (the test extension library of the windows tests).
#include <afxcmn.h>
#include <gtest/gtest.h>
#include "../windows/WindowsTestResource.h"

namespace {

TEST(ExtensionChainTest, MenusAndBitmapsComeFromAJoinedLibrary) {
    CMenu before;
    EXPECT_FALSE(before.LoadMenu(IDR_EXT_MENU)) << "not in the chain yet";
    CImageList noImages;
    EXPECT_FALSE(noImages.Create(IDB_EXT_BITMAP, 16, 1, RGB(255, 0, 255)));

    HMODULE hExt = ::LoadLibraryW(L"MfcWindowsTestExt.dll");
    ASSERT_NE(nullptr, hExt);
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_EXT_MENU));
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, pPopup);
        EXPECT_EQ((UINT)ID_EXT_COMMAND, pPopup->GetMenuItemID(0));
        CString text;
        menu.GetMenuString(0, text, MF_BYPOSITION);
        EXPECT_EQ(CString(_T("&Extension")), text);

        CImageList images;
        ASSERT_TRUE(images.Create(IDB_EXT_BITMAP, 16, 1, RGB(255, 0, 255)));
        EXPECT_EQ(1, images.GetImageCount());
    }
    ::FreeLibrary(hExt);

    CMenu after;
    EXPECT_FALSE(after.LoadMenu(IDR_EXT_MENU)) << "gone with the library";
}

} // namespace
