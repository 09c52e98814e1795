// Libraries loaded once each from the application folder, failures remembered, modules freed with the loader.
#include <gtest/gtest.h>
#include <windows.h>
#include "DialogTestUtil.h"
#include "LibraryLoader.h"

namespace {

// A small library of the toolchain that lies in the program's folder and that nothing else holds.
const wchar_t kLibrary[] = L"Rivulet.dll";

TEST(LibraryLoader, LoadsOnceAndFreesWithTheLoader)
{
    DialogTest::CLogCapture log;
    HMODULE before = GetModuleHandleW(kLibrary);
    {
        CLibraryLoader loader;
        HMODULE first = loader.Load(kLibrary);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, loader.Load(kLibrary));
        // A name that differs in letter case is an entry of its own (the same module, counted twice).
        EXPECT_EQ(first, loader.Load(L"rivulet.dll"));
        {
            CLibraryLoader other;
            EXPECT_EQ(first, other.Load(kLibrary));
        }
        EXPECT_EQ(first, GetModuleHandleW(kLibrary));
    }
    if (!before) {
        EXPECT_EQ(nullptr, GetModuleHandleW(kLibrary));
    }
    EXPECT_TRUE(log->Errors().empty());
}

TEST(LibraryLoader, AMissingLibraryIsTriedOnce)
{
    DialogTest::CLogCapture log;
    CLibraryLoader loader;
    EXPECT_EQ(nullptr, loader.Load(L"no-such-library-here.dll"));
    ASSERT_EQ(1u, log->Errors().size());
    EXPECT_EQ(E_FAIL, log->Errors()[0].m_hr);
    EXPECT_EQ(std::wstring(L"Loading library from install location"), log->Errors()[0].m_context);
    EXPECT_EQ(nullptr, loader.Load(L"no-such-library-here.dll"));
    EXPECT_EQ(1u, log->Errors().size());
}

TEST(LibraryLoader, OnlyTheApplicationFolderIsSearched)
{
    DialogTest::CLogCapture log;
    CLibraryLoader loader;
    // kernel32 is found on the system path, but not in the application folder.
    EXPECT_EQ(nullptr, loader.Load(L"kernel32.dll"));
    EXPECT_EQ(1u, log->Errors().size());
}

} // namespace
