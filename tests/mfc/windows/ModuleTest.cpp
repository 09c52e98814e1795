// The chain of extension libraries: a library's resources and classes are found only while it is in it.
#include "WindowsTestUtil.h"

namespace {

using TestSupport::ModalDriver;

// The what text only labels failure messages; name and type go unchanged to AfxFindResourceHandle
// and FindResource.
struct ResourceCase {
    const char* what;
    LPCTSTR name;
    LPCTSTR type;
};

// Strings are stored in blocks of 16, so a string is looked up by its block, (id >> 4) + 1: an id
// of 100 gives 6 + 1 = 7, the block of ids 96 to 111. Cursors and icons are looked up by their
// group types, the directory entries that carry the resource's id.
const ResourceCase kExtResources[] = {
    {"dialog", MAKEINTRESOURCE(IDD_EXT_DIALOG), RT_DIALOG},
    {"menu", MAKEINTRESOURCE(IDR_EXT_MENU), RT_MENU},
    {"string block", MAKEINTRESOURCE((IDS_EXT_STRING >> 4) + 1), RT_STRING},
    {"bitmap", MAKEINTRESOURCE(IDB_EXT_BITMAP), RT_BITMAP},
    {"cursor", MAKEINTRESOURCE(IDC_EXT_CURSOR), RT_GROUP_CURSOR},
    {"icon", MAKEINTRESOURCE(IDI_EXT_ICON), RT_GROUP_ICON},
    {"png", MAKEINTRESOURCE(IDR_EXT_PNG), _T("PNG")},
    {"custom", MAKEINTRESOURCE(IDR_EXT_DATA), _T("DATA")},
};

// AfxFindResourceHandle falls back to the default resource handle when no module has the resource,
// so a non-null handle proves nothing. Only the second lookup in that handle tells whether the
// resource exists.
bool Found(const ResourceCase& c) {
    HINSTANCE h = AfxFindResourceHandle(c.name, c.type);
    return h != NULL && ::FindResource(h, c.name, c.type) != NULL;
}

// Counts by walking the linked list from the module state. An empty chain gives 0.
int ChainLength() {
    int n = 0;
    for (CDynLinkLibrary* p = AfxGetModuleState()->m_pFirstDLL; p != NULL; p = p->m_pNextDLL) n++;
    return n;
}

TEST(ExtensionModules, ResourcesAndClassesOfALibraryAreFoundOnlyWhileItIsInTheChain) {
    // Later counts are compared with this one, since the chain need not be empty at the start.
    int chainBefore = ChainLength();
    for (const ResourceCase& c : kExtResources) EXPECT_FALSE(Found(c)) << c.what;
    CString s;
    EXPECT_FALSE(s.LoadString(IDS_EXT_STRING));
    EXPECT_EQ(CRuntimeClass::FromName("CExtWidget"), (CRuntimeClass*)NULL);

    HMODULE hExt = ::LoadLibraryW(L"MfcWindowsTestExt.dll");
    ASSERT_NE(hExt, (HMODULE)NULL);
    // Nothing is called between the load and this count, so the library has to join the chain
    // while it is being loaded.
    EXPECT_EQ(ChainLength(), chainBefore + 1);
    for (const ResourceCase& c : kExtResources) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Found(c));
        // Found() alone would accept a copy in another module; this pins the answer to the library
        // itself.
        EXPECT_EQ(AfxFindResourceHandle(c.name, c.type), (HINSTANCE)hExt);
    }
    ASSERT_TRUE(s.LoadString(IDS_EXT_STRING));
    EXPECT_EQ(s, _T("From the extension"));
    // the program's own resources are still found first
    ASSERT_TRUE(s.LoadString(IDS_PROGRAM_STRING));
    EXPECT_EQ(s, _T("From the program"));
    HINSTANCE hMenuInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_EXT_MENU), RT_MENU);
    HMENU hMenu = ::LoadMenu(hMenuInst, MAKEINTRESOURCE(IDR_EXT_MENU));
    ASSERT_NE(hMenu, (HMENU)NULL);
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(hMenu, 0), 0), (UINT)ID_EXT_COMMAND);
    ::DestroyMenu(hMenu);
    HBITMAP hBmp = ::LoadBitmap(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_EXT_BITMAP), RT_BITMAP),
                                MAKEINTRESOURCE(IDB_EXT_BITMAP));
    EXPECT_NE(hBmp, (HBITMAP)NULL);
    ::DeleteObject(hBmp);
    CRuntimeClass* pClass = CRuntimeClass::FromName("CExtWidget");
    ASSERT_NE(pClass, (CRuntimeClass*)NULL);
    // The object's code lives in the library, so it has to be deleted before FreeLibrary; its
    // destructor would otherwise run from unmapped memory.
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, (CObject*)NULL);
    EXPECT_TRUE(pObject->IsKindOf(pClass));
    delete pObject;

    // a dialog template of the library, run modally
    {
        // The inner block makes the dialog and its owner go away while the library is still
        // loaded.
        CWnd owner;
        ASSERT_TRUE(WinTest::CreateTop(owner));
        CDialog dlg(IDD_EXT_DIALOG, &owner);
        ModalDriver driver;
        std::wstring caption;
        // The expectation has to be set before DoModal, which does not return until the dialog is
        // closed. The callback notes the caption first, then presses OK to end the modal loop.
        driver.ExpectDialog([&](const TestSupport::SeenWindow& w) {
            caption = w.caption;
            ModalDriver::Press(IDOK)(w);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(caption, L"Extension Dialog");
        owner.DestroyWindow();
    }

    // From here pClass dangles, so the class is looked up by name again below instead of through
    // the old pointer.
    ASSERT_TRUE(::FreeLibrary(hExt));
    EXPECT_EQ(ChainLength(), chainBefore);
    for (const ResourceCase& c : kExtResources) EXPECT_FALSE(Found(c)) << c.what;
    EXPECT_FALSE(s.LoadString(IDS_EXT_STRING));
    EXPECT_EQ(CRuntimeClass::FromName("CExtWidget"), (CRuntimeClass*)NULL);
}

TEST(ExtensionModules, ResourceHandleIsSearchedFirstAndCanBeChanged) {
    HINSTANCE hOld = AfxGetResourceHandle();
    EXPECT_EQ(hOld, AfxGetInstanceHandle());
    HMODULE hExt = ::LoadLibraryW(L"MfcWindowsTestExt.dll");
    ASSERT_NE(hExt, (HMODULE)NULL);
    AfxSetResourceHandle(hExt);
    EXPECT_EQ(AfxGetResourceHandle(), (HINSTANCE)hExt);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_DDX), RT_DIALOG), AfxGetInstanceHandle());
    // The handle belongs to shared module state. It goes back before the library is freed, or
    // later lookups would use the handle of an unloaded module.
    AfxSetResourceHandle(hOld);
    ::FreeLibrary(hExt);
}

TEST(ExtensionModules, LibrariesJoinTheChainInOrderAndLeaveIt) {
    // Both records start as not initialized, so AfxInitExtensionModule really fills them. They
    // describe the program's own module, and no library has to be loaded.
    AFX_EXTENSION_MODULE a = {FALSE, NULL}, b = {FALSE, NULL};
    HMODULE hSelf = ::GetModuleHandle(NULL);
    ASSERT_TRUE(AfxInitExtensionModule(a, hSelf));
    ASSERT_TRUE(AfxInitExtensionModule(b, (HMODULE)AfxGetInstanceHandle()));
    int before = ChainLength();
    CDynLinkLibrary* pA = new CDynLinkLibrary(a);
    CDynLinkLibrary* pB = new CDynLinkLibrary(b, TRUE);
    EXPECT_EQ(ChainLength(), before + 2);
    CDynLinkLibrary* last = NULL;
    // Leaves last on the tail of the chain, where the library added second is expected.
    for (CDynLinkLibrary* p = AfxGetModuleState()->m_pFirstDLL; p != NULL; p = p->m_pNextDLL) last = p;
    EXPECT_EQ(last, pB);
    EXPECT_TRUE(pB->m_bSystem);
    // Deleting the object is what takes it out of the chain. pA goes first, so the count also
    // shows that pB stays linked after its neighbour has left.
    delete pA;
    EXPECT_EQ(ChainLength(), before + 1);
    delete pB;
    EXPECT_EQ(ChainLength(), before);
}

}  // namespace
