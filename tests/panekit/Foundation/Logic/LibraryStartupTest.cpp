// InitializeUILib puts the library into MFC's chain once per host pointer and sets the BCG options every time;
// the start-up of globals holds Settler's managers.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <BCGCBProInc.h>
#include "LibraryGlobals.h"
#include "Panekit.h"
#include "Settler.h"

namespace {
HMODULE Library()
{
    return GetModuleHandleW(L"Panekit.dll");
}

// Walks the chain of extension DLLs in the current module state and counts the entries whose
// module is the library.
int EntriesOfTheLibrary()
{
    int count = 0;
    for (CDynLinkLibrary* entry = AfxGetModuleState()->m_pFirstDLL; entry; entry = entry->m_pNextDLL)
        if (entry->m_hModule == Library())
            ++count;
    return count;
}
} // namespace

TEST(InitializeUILib, ASecondCallKeepsTheFirstLibraryAndSetsTheOptionsAgain)
{
    // Counted first because the chain may already hold the library. The later checks expect
    // exactly one entry more than this, not a total of one.
    const int before = EntriesOfTheLibrary();
    CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(Library(), library->m_hModule);
    EXPECT_EQ(before + 1, EntriesOfTheLibrary());
    EXPECT_FALSE(CBCGPToolBar::IsDefaultResourceHandleUsed());

    CDynLinkLibrary* first = library;
    // Turned back to the opposite value, so the check after the second call passes only if that
    // call sets the option again.
    CBCGPToolBar::UseDefaultResourceHandle(TRUE);
    PANEKIT::InitializeUILib(&library);
    EXPECT_EQ(first, library);
    EXPECT_EQ(before + 1, EntriesOfTheLibrary());
    EXPECT_FALSE(CBCGPToolBar::IsDefaultResourceHandleUsed());
    // The destructor of CDynLinkLibrary unlinks the object from the chain, so the next test starts
    // with the count this one started with.
    delete library;
    EXPECT_EQ(before, EntriesOfTheLibrary());
}

TEST(InitializeUILib, APointerThatAlreadyHoldsALibraryGetsNoNewOne)
{
    // The constructor links this entry into the chain at once. It names the test program as its
    // module, so EntriesOfTheLibrary does not count it.
    CDynLinkLibrary* other = new CDynLinkLibrary(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
    const int before = EntriesOfTheLibrary();
    CDynLinkLibrary* held = other;
    CBCGPToolBar::UseDefaultResourceHandle(TRUE);
    PANEKIT::InitializeUILib(&held);
    EXPECT_EQ(other, held);
    EXPECT_EQ(before, EntriesOfTheLibrary());
    EXPECT_FALSE(CBCGPToolBar::IsDefaultResourceHandleUsed());
    delete other;
}

TEST(InitializeUILib, ANullArgumentStillSetsTheOptions)
{
    CBCGPToolBar::UseDefaultResourceHandle(TRUE);
    PANEKIT::InitializeUILib(nullptr);
    EXPECT_FALSE(CBCGPToolBar::IsDefaultResourceHandleUsed());
}

TEST(LibraryGlobals, StartUpHoldsSettlersManagers)
{
    boost::shared_ptr<RES::ILanguageMgr> language;
    // The call returns the global manager and also fills language. Comparing the shared pointers
    // checks for the same objects, not for equal contents.
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    EXPECT_EQ(global, PANEKIT::GetLibraryGlobalMgr());
    EXPECT_EQ(language, PANEKIT::GetLibraryLanguageMgr());
    // FromName searches the registered runtime classes by name, so it finds the button class only
    // if its module is in the chain searched.
    EXPECT_NE(nullptr, CRuntimeClass::FromName("CPreviewToolbarButton"));
}

TEST(LibraryGlobals, ALanguageTextFallsBackWhenMissingOrEmpty)
{
    EXPECT_STREQ(L"Problem running task", PANEKIT::GetLanguageText(539, L"fallback"));
    EXPECT_STREQ(L"fallback", PANEKIT::GetLanguageText(987654, L"fallback"));
    // The globals are shared by the tests of the process, so the manager is put back at the end.
    // The check in between is an EXPECT, which does not leave the test before that happens.
    boost::shared_ptr<RES::ILanguageMgr> saved = PANEKIT::Globals().languageMgr;
    PANEKIT::Globals().languageMgr.reset();
    EXPECT_STREQ(L"<no language>", PANEKIT::GetLanguageText(539, L"<no language>"));
    PANEKIT::Globals().languageMgr = saved;
}
