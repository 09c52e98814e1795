// Permanent handle maps are per thread, as the framework's: an object is found on the thread that attached it,
// and leaves its map from any thread, also after that thread has ended.
#include "WindowsTestUtil.h"
#include <afxcmn.h>
#include <afxgdi.h>
#include <functional>
#include <thread>

namespace {

// Runs work on a thread of its own and waits for it.
void OnOtherThread(const std::function<void()>& work) {
    std::thread t(work);
    t.join();
}

TEST(HandleMapThreads, WindowObjectIsFoundOnlyOnTheThreadThatAttachedIt) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, _T("STATIC"), _T("mine"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    HWND h = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &wnd);
    CWnd* seenPermanent = &wnd;
    CWnd* seenTemporary = nullptr;
    OnOtherThread([&] {
        seenPermanent = CWnd::FromHandlePermanent(h);
        seenTemporary = CWnd::FromHandle(h);
        bool temporaryHasHandle = seenTemporary && seenTemporary->m_hWnd == h;
        EXPECT_TRUE(temporaryHasHandle);
        CWnd::DeleteTempMap();
    });
    EXPECT_EQ(seenPermanent, (CWnd*)NULL);
    EXPECT_NE(seenTemporary, &wnd);
    EXPECT_EQ(CWnd::FromHandle(h), &wnd);
    wnd.DestroyWindow();
}

// Each kind of wrapper, attached on one thread and detached on another: nothing of it is left in the first
// thread's map, so a later lookup there cannot reach a deleted object.
TEST(HandleMapThreads, ObjectsDetachedOnAnotherThreadLeaveTheAttachingThreadsMap) {
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"w", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HFONT hFont = ::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HDC hDC = ::CreateCompatibleDC(NULL);
    HMENU hMenu = ::CreatePopupMenu();
    HIMAGELIST hImages = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_TRUE(hWnd && hFont && hDC && hMenu && hImages);

    CWnd* pWnd = new CWnd;
    CFont* pFont = new CFont;
    CDC* pDC = new CDC;
    CMenu* pMenu = new CMenu;
    CImageList* pImages = new CImageList;
    ASSERT_TRUE(pWnd->Attach(hWnd));
    ASSERT_TRUE(pFont->Attach(hFont));
    ASSERT_TRUE(pDC->Attach(hDC));
    ASSERT_TRUE(pMenu->Attach(hMenu));
    ASSERT_TRUE(pImages->Attach(hImages));
    ASSERT_EQ(CWnd::FromHandlePermanent(hWnd), pWnd);
    ASSERT_EQ(CGdiObject::FromHandle(hFont), pFont);
    ASSERT_EQ(CDC::FromHandle(hDC), pDC);
    ASSERT_EQ(CMenu::FromHandlePermanent(hMenu), pMenu);
    ASSERT_EQ(CImageList::FromHandlePermanent(hImages), pImages);

    OnOtherThread([&] {
        EXPECT_EQ(pWnd->Detach(), hWnd);
        delete pWnd;
        EXPECT_EQ(pFont->Detach(), (HGDIOBJ)hFont);
        delete pFont;
        EXPECT_EQ(pDC->Detach(), hDC);
        delete pDC;
        EXPECT_EQ(pMenu->Detach(), hMenu);
        delete pMenu;
        EXPECT_EQ(pImages->Detach(), hImages);
        delete pImages;
    });

    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
    EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), (CMenu*)NULL);
    EXPECT_EQ(CImageList::FromHandlePermanent(hImages), (CImageList*)NULL);
    // What FromHandle gives now is a temporary wrapper of the handle, not the deleted object.
    CGdiObject* font = CGdiObject::FromHandle(hFont);
    CDC* dc = CDC::FromHandle(hDC);
    EXPECT_EQ(font->m_hObject, (HGDIOBJ)hFont);
    EXPECT_EQ(dc->m_hDC, hDC);
    CDC::DeleteTempMap();

    ImageList_Destroy(hImages);
    ::DestroyMenu(hMenu);
    ::DeleteDC(hDC);
    ::DeleteObject(hFont);
    ::DestroyWindow(hWnd);
}

// A thread that ends with objects still attached leaves its map to them; they leave it later from this thread,
// and a new attach on the ended thread's successor starts a map of its own.
TEST(HandleMapThreads, ObjectsOutliveTheThreadThatAttachedThem) {
    CFont* pFont = nullptr;
    CMenu* pMenu = nullptr;
    OnOtherThread([&] {
        pFont = new CFont;
        EXPECT_TRUE(pFont->CreatePointFont(90, _T("Tahoma")));
        pMenu = new CMenu;
        EXPECT_TRUE(pMenu->CreatePopupMenu());
        EXPECT_EQ(CGdiObject::FromHandle(pFont->m_hObject), pFont);
    });
    ASSERT_NE(pFont, (CFont*)NULL);
    ASSERT_NE(pFont->m_hObject, (HGDIOBJ)NULL);
    HGDIOBJ hFont = pFont->m_hObject;
    EXPECT_NE(CGdiObject::FromHandle(hFont), pFont);  // not this thread's
    CGdiObject::DeleteTempMap();
    delete pFont;  // deletes the font and leaves the ended thread's map
    delete pMenu;
    for (int round = 0; round < 3; ++round) {
        OnOtherThread([&] {
            CFont font;
            EXPECT_TRUE(font.CreatePointFont(90, _T("Tahoma")));
            EXPECT_EQ(CGdiObject::FromHandle(font.m_hObject), &font);
        });
    }
}

}  // namespace
