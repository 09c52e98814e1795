// A host that loads the library by hand: it loads and frees several times, joins MFC's chain through
// InitializeUILib, and takes nothing of itself along when it goes: no reference to Settler's managers,
// no entry in MFC's chain, no registered class.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <psapi.h>
#include "Settler.h"

namespace {
// PANEKIT::InitializeUILib(CDynLinkLibrary**) as the linker names it.
const char kInitializeUILib[] = "_ZN7PANEKIT15InitializeUILibEPP15CDynLinkLibrary";
typedef void (*InitializeUILibFn)(CDynLinkLibrary**);

int ChainLength()
{
    int count = 0;
    for (CDynLinkLibrary* library = AfxGetModuleState()->m_pFirstDLL; library; library = library->m_pNextDLL)
        ++count;
    return count;
}

// A host links the toolkit and MFC and keeps them loaded; only the library itself comes and goes here.
struct CToolkitPin
{
    CToolkitPin() : bcg(LoadLibraryW(L"bcg.dll")) {}
    ~CToolkitPin() { FreeLibrary(bcg); }
    HMODULE bcg;
};

bool ChainHolds(HMODULE module)
{
    for (CDynLinkLibrary* library = AfxGetModuleState()->m_pFirstDLL; library; library = library->m_pNextDLL)
        if (library->m_hModule == module)
            return true;
    return false;
}
} // namespace

TEST(LibraryLoad, LoadsAndFreesSeveralTimesWithoutKeepingAnything)
{
    ASSERT_EQ(nullptr, GetModuleHandleW(L"Panekit.dll"));
    CToolkitPin toolkit;
    ASSERT_NE(nullptr, toolkit.bcg);
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    ASSERT_TRUE(global);
    ASSERT_TRUE(language);
    const long globalUses = global.use_count();
    const long languageUses = language.use_count();
    const int chain = ChainLength();

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        HMODULE module = LoadLibraryW(L"Panekit.dll");
        ASSERT_NE(nullptr, module);
        // The start-up of globals holds Settler's two managers.
        EXPECT_EQ(globalUses + 1, global.use_count());
        EXPECT_EQ(languageUses + 1, language.use_count());
        EXPECT_NE(nullptr, CRuntimeClass::FromName("CPreviewToolbarButton"));
        EXPECT_EQ(chain, ChainLength());

        auto initialize = reinterpret_cast<InitializeUILibFn>(GetProcAddress(module, kInitializeUILib));
        ASSERT_NE(nullptr, initialize);
        CDynLinkLibrary* library = nullptr;
        initialize(&library);
        ASSERT_NE(nullptr, library);
        EXPECT_EQ(module, library->m_hModule);
        EXPECT_TRUE(ChainHolds(module));
        CDynLinkLibrary* first = library;
        initialize(&library);
        EXPECT_EQ(first, library);
        EXPECT_EQ(chain + 1, ChainLength());

        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_EQ(nullptr, GetModuleHandleW(L"Panekit.dll"));
        EXPECT_EQ(globalUses, global.use_count());
        EXPECT_EQ(languageUses, language.use_count());
        EXPECT_EQ(chain, ChainLength());
        EXPECT_EQ(nullptr, CRuntimeClass::FromName("CPreviewToolbarButton"));
        // MFC's look-ups along the chain still work once the library is gone.
        AfxFindResourceHandle(MAKEINTRESOURCE(3521), RT_DIALOG);
    }
}

TEST(LibraryLoad, UnloadsWithoutInitializeUILibToo)
{
    CToolkitPin toolkit;
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    const long globalUses = global.use_count();
    for (int round = 0; round < 3; ++round) {
        HMODULE module = LoadLibraryW(L"Panekit.dll");
        ASSERT_NE(nullptr, module);
        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_EQ(globalUses, global.use_count());
    }
}

TEST(LibraryLoad, TheGlobalLogKeepsWorkingAcrossLoads)
{
    CToolkitPin toolkit;
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    HMODULE module = LoadLibraryW(L"Panekit.dll");
    ASSERT_NE(nullptr, module);
    ASSERT_TRUE(FreeLibrary(module));
    auto logMgr = boost::dynamic_pointer_cast<INTERNAL_IFC::ILogMgr>(global->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG));
    ASSERT_TRUE(logMgr);
    ASSERT_TRUE(logMgr->GetLog());
    logMgr->GetLog()->WriteLine(L"written after the library was freed");
}

namespace {
struct CProcessUse {
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    SIZE_T privateBytes = 0;
};

CProcessUse MeasureProcess()
{
    CProcessUse use;
    GetProcessHandleCount(GetCurrentProcess(), &use.handles);
    use.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    use.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        use.privateBytes = counters.PagefileUsage;
    return use;
}

// Folio::InitReaderLibrary(), Folio::IsReaderLibraryStarted() and PANEKIT::TerminateUILib().
const char kInitReaderLibrary[] = "_ZN5Folio17InitReaderLibraryEv";
const char kIsReaderLibraryStarted[] = "_ZN5Folio22IsReaderLibraryStartedEv";
const char kTerminateUILib[] = "_ZN7PANEKIT14TerminateUILibEv";
typedef void* (*InitReaderLibraryFn)();
typedef bool (*IsReaderLibraryStartedFn)();
typedef void (*TerminateUILibFn)();
// One round as a host does it: load, start the PDF page component (OLE, GDI+, the PDF engine), end it in the
// library's termination step, free.
void LoadStartEndFree()
{
    HMODULE module = LoadLibraryW(L"Panekit.dll");
    ASSERT_NE(nullptr, module);
    auto init = reinterpret_cast<InitReaderLibraryFn>(GetProcAddress(module, kInitReaderLibrary));
    auto started = reinterpret_cast<IsReaderLibraryStartedFn>(GetProcAddress(module, kIsReaderLibraryStarted));
    auto terminate = reinterpret_cast<TerminateUILibFn>(GetProcAddress(module, kTerminateUILib));
    ASSERT_TRUE(init && started && terminate);
    EXPECT_FALSE(started());
    init();
    EXPECT_TRUE(started());
    HMODULE engine = GetModuleHandleW(L"pdfium.dll");
    ASSERT_NE(nullptr, engine);
    terminate();
    EXPECT_FALSE(started());
    ASSERT_TRUE(FreeLibrary(module));
    // The engine went with the library: nothing of the component is left behind to shut down.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"Panekit.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"pdfium.dll"));
}
} // namespace

TEST(LibraryLoad, ThePdfComponentEndsInTheTerminationStepAndTwoHundredRoundsLeaveNothingBehind)
{
    CToolkitPin toolkit;
    boost::shared_ptr<RES::ILanguageMgr> language;
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> global = SETTLER::GetGlobalMgr(language);
    // Warm-up rounds fill what Wine and the toolkit keep for good on first use.
    for (int round = 0; round < 20; ++round) {
        LoadStartEndFree();
        if (HasFatalFailure())
            return;
    }
    const CProcessUse before = MeasureProcess();
    for (int round = 20; round < 200; ++round) {
        SCOPED_TRACE(round);
        LoadStartEndFree();
        if (HasFatalFailure())
            return;
    }
    const CProcessUse after = MeasureProcess();
    EXPECT_LE(after.handles, before.handles + 2);
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.userObjects, before.userObjects);
    // A leak of a page of memory per round would show as 180 pages.
    EXPECT_LE(after.privateBytes, before.privateBytes + 256 * 1024)
        << "before " << before.privateBytes << " after " << after.privateBytes;
}
