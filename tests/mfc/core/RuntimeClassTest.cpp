// Runtime classes: kinds, dynamic creation, lookup by name, class templates and hand-built records.
#include <afx.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

// Supports kind checks but not creation by class: DECLARE_DYNAMIC gives its record no create
// function.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
public:
    int m_nSides = 0;
};

class CSquare : public CShape {
    DECLARE_DYNCREATE(CSquare)
public:
    // The base constructor has already set m_nSides to 0, so a value of 4 shows that this
    // constructor ran.
    CSquare() { m_nSides = 4; }
};

class CTaggedSquare : public CSquare {
    DECLARE_SERIAL(CTaggedSquare)
public:
    // Runs after CSquare's constructor and overwrites its 4, so 5 tells a full CTaggedSquare from
    // a plain CSquare.
    CTaggedSquare() { m_nSides = 5; }
};

// Derives straight from CObject, beside CShape's branch, to serve as the negative case in kind
// checks.
class CUnrelated : public CObject {
    DECLARE_DYNAMIC(CUnrelated)
};

// Each macro must name the same direct base as the class declaration, since kind checks follow
// these links and not the C++ inheritance. The 3 given to IMPLEMENT_SERIAL is the schema number
// that ends up in m_wSchema.
IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CSquare, CShape)
IMPLEMENT_SERIAL(CTaggedSquare, CSquare, 3)
IMPLEMENT_DYNAMIC(CUnrelated, CObject)

// A class template with a runtime class of its own per instance.
template<class T>
class CHolder : public T {
    DECLARE_DYNCREATE(CHolder)
public:
    // Set by the holder's own constructor, which lets a test tell a created holder from a bare T.
    int m_nExtra = 77;
};
// The record's name is the bare word CHolder without its argument, so the instances share one name
// and differ by record address.
IMPLEMENT_DYNCREATE_T(CHolder, T, T)

// A template whose record is built by hand, as a layout wrapper builds its dynamic-creation form:
// a fixed name, the wrapped class as base, schema 0xFFFF, the whole object's size, and a create
// function that zero-fills the storage before constructing.
template<class T>
class CHandMade : public T {
public:
    int m_nMarker;
    CHandMade() : m_nMarker(1234) {}
    // A static member of a template exists once per T, so CHandMade<CSquare> and CHandMade<CShape>
    // have separate records.
    static CRuntimeClass classCHandMade;
    static CRuntimeClass* PASCAL GetThisClass() { return &classCHandMade; }
    // Being virtual, this reports the record of the real object even through a CObject pointer;
    // IsKindOf starts its walk from there.
    virtual CRuntimeClass* GetRuntimeClass() const override { return &classCHandMade; }
    // Links the record to T's. From CHandMade<CSquare> the chain runs to CSquare, CShape and
    // CObject.
    static CRuntimeClass* PASCAL _GetBaseClass() { return RUNTIME_CLASS(T); }
    static CObject* PASCAL CreateObject() {
        // Raw storage is taken apart from construction so that it can be cleared in between. The
        // nothrow form turns a failed allocation into NULL instead of an exception.
        void* p = ::operator new(sizeof(CHandMade), std::nothrow);
        if (p == NULL) return NULL;
        // Must come before the constructor: clearing afterwards would wipe the virtual table
        // pointer, m_nMarker and whatever T's constructor has set.
        memset(p, 0, sizeof(CHandMade));
        return new (p) CHandMade;
    }
};
// The initialiser follows CRuntimeClass's field order, so the entries cannot be swapped around.
// The two final NULLs are the next-class link and the class-init pointer: the record starts
// outside the list of registered classes.
template<class T>
CRuntimeClass CHandMade<T>::classCHandMade = {"CGeometry##baseClass##", sizeof(CHandMade<T>), 0xFFFF,
                                              &CHandMade<T>::CreateObject, &CHandMade<T>::_GetBaseClass, NULL, NULL};

TEST(RuntimeClass, KindsFollowTheBaseChain) {
    CSquare square;
    EXPECT_TRUE(square.IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_TRUE(square.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(square.IsKindOf(RUNTIME_CLASS(CObject)));
    // Kinds go upwards only: a CSquare is a CShape, but not one of the classes derived from it.
    EXPECT_FALSE(square.IsKindOf(RUNTIME_CLASS(CTaggedSquare)));
    EXPECT_FALSE(square.IsKindOf(RUNTIME_CLASS(CUnrelated)));
    EXPECT_FALSE(square.IsKindOf(NULL));
    EXPECT_STREQ("CSquare", square.GetRuntimeClass()->m_lpszClassName);
    // The record keeps the size of the whole object, inherited members included.
    EXPECT_EQ((int)sizeof(CSquare), RUNTIME_CLASS(CSquare)->m_nObjectSize);
    // 0xFFFF is the schema of a class that has no serial support; the next line shows the number
    // passed to IMPLEMENT_SERIAL.
    EXPECT_EQ(0xFFFFu, RUNTIME_CLASS(CSquare)->m_wSchema);
    EXPECT_EQ(3u, RUNTIME_CLASS(CTaggedSquare)->m_wSchema);
    EXPECT_TRUE(RUNTIME_CLASS(CTaggedSquare)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
}

TEST(RuntimeClass, DynamicDowncastChecksTheKind) {
    CTaggedSquare tagged;
    CObject* p = &tagged;
    // The walk begins at CTaggedSquare and meets CSquare one step up, so the same address comes
    // back with the new type.
    EXPECT_EQ(&tagged, DYNAMIC_DOWNCAST(CSquare, p));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CUnrelated, p));
    // A null object gives null back, so callers may downcast first and test once.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CSquare, (CObject*)NULL));
}

TEST(RuntimeClass, CreateObjectOnlyForCreatableClasses) {
    CObject* p = RUNTIME_CLASS(CSquare)->CreateObject();
    ASSERT_NE(nullptr, p);
    // Records are unique per class, so comparing addresses is enough to identify the class.
    EXPECT_EQ(RUNTIME_CLASS(CSquare), p->GetRuntimeClass());
    EXPECT_EQ(4, static_cast<CSquare*>(p)->m_nSides);
    // Deleting through CObject works for derived objects because CObject's destructor is virtual.
    delete p;
    // CShape's record has no create function, so the call returns NULL.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
}

TEST(RuntimeClass, SerialClassesAreFoundByName) {
    // IMPLEMENT_SERIAL registers its class when the module loads.
    EXPECT_EQ(RUNTIME_CLASS(CTaggedSquare), CRuntimeClass::FromName("CTaggedSquare"));
    EXPECT_EQ(RUNTIME_CLASS(CTaggedSquare), CRuntimeClass::FromName(L"CTaggedSquare"));
    // Lookup and creation in one step: the name is resolved to a record, whose create function
    // then makes the object.
    CObject* p = CRuntimeClass::CreateObject(L"CTaggedSquare");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(5, static_cast<CTaggedSquare*>(p)->m_nSides);
    delete p;
    // The library's own serialisable collections are registered too.
    EXPECT_EQ(RUNTIME_CLASS(CStringArray), CRuntimeClass::FromName("CStringArray"));
}

TEST(RuntimeClass, ClassInitRegistersOnceAndTermRemoves) {
    // IMPLEMENT_DYNCREATE does not register its class, so the name is unknown until AfxClassInit
    // is called. This also relies on no earlier test leaving CSquare registered.
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CSquare"));
    AfxClassInit(RUNTIME_CLASS(CSquare));
    // A repeated call must leave one entry; the enumeration below would otherwise count 2.
    AfxClassInit(RUNTIME_CLASS(CSquare));
    EXPECT_EQ(RUNTIME_CLASS(CSquare), CRuntimeClass::FromName("CSquare"));
    int seen = 0;
    // The lambda captures nothing, which lets it convert to a plain function pointer; the counter
    // travels through the void pointer instead.
    AfxEnumClasses([](CRuntimeClass* c, void* n) -> BOOL {
        if (c == RUNTIME_CLASS(CSquare)) ++*(int*)n;
        return TRUE;
    }, &seen);
    EXPECT_EQ(1, seen);
    // A single removal is enough after two registrations, and it leaves the list as the test found
    // it.
    AfxClassTerm(RUNTIME_CLASS(CSquare));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CSquare"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("NoSuchClass"));
    // The cast picks the narrow overload; a bare NULL would not say which of the two character
    // widths is meant.
    EXPECT_EQ(nullptr, CRuntimeClass::FromName((LPCSTR)NULL));
}

TEST(RuntimeClass, ModuleTermRemovesOnlyThatModulesClasses) {
    // Classes of this program, as an unloading extension module's would be.
    struct Range {
        // Half-open address range of the loaded image: begin belongs to it, end does not.
        const BYTE* begin;
        const BYTE* end;
        std::vector<CRuntimeClass*> found;
    } mine;
    // A module handle is the address where the image is loaded, so the headers can be read
    // straight from it.
    mine.begin = (const BYTE*)GetModuleHandle(NULL);
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(mine.begin + ((const IMAGE_DOS_HEADER*)mine.begin)->e_lfanew);
    // SizeOfImage is the extent in memory, not on disk, and so covers the writable data where
    // static records live.
    mine.end = mine.begin + nt->OptionalHeader.SizeOfImage;
    AfxEnumClasses([](CRuntimeClass* c, void* v) -> BOOL {
        Range* r = (Range*)v;
        // A record is a static object, so its address tells which module owns it.
        if ((const BYTE*)c >= r->begin && (const BYTE*)c < r->end) r->found.push_back(c);
        return TRUE;
    }, &mine);
    EXPECT_FALSE(mine.found.empty());
    ASSERT_NE(nullptr, CRuntimeClass::FromName("CTaggedSquare"));
    // The records had to be collected first: once removed they no longer show up in the
    // enumeration that found them.
    AfxClassTermModule(GetModuleHandle(NULL));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CTaggedSquare"));
    EXPECT_EQ(RUNTIME_CLASS(CStringArray), CRuntimeClass::FromName("CStringArray"));  // mfc.dll's own
    // Puts back every class taken out above, as other tests look up CTaggedSquare by name.
    for (CRuntimeClass* c : mine.found) AfxClassInit(c);
    EXPECT_EQ(RUNTIME_CLASS(CTaggedSquare), CRuntimeClass::FromName("CTaggedSquare"));
}

TEST(RuntimeClass, ClassTemplateHasOneRecordPerInstance) {
    CRuntimeClass* pSquareHolder = RUNTIME_CLASS(CHolder<CSquare>);
    CRuntimeClass* pShapeHolder = RUNTIME_CLASS(CHolder<CShape>);
    EXPECT_NE(pSquareHolder, pShapeHolder);
    EXPECT_STREQ("CHolder", pSquareHolder->m_lpszClassName);
    EXPECT_TRUE(pSquareHolder->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
    // This holder's chain goes to CShape and CObject and never passes CSquare.
    EXPECT_FALSE(pShapeHolder->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ((int)sizeof(CHolder<CSquare>), pSquareHolder->m_nObjectSize);

    CObject* p = pSquareHolder->CreateObject();
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CSquare)));
    // The created object reports the holder's record, not CSquare's, so the create function built
    // the derived type.
    EXPECT_EQ(pSquareHolder, p->GetRuntimeClass());
    EXPECT_EQ(77, static_cast<CHolder<CSquare>*>(p)->m_nExtra);
    // 77 comes from the holder and 4 from CSquare, so both constructors ran.
    EXPECT_EQ(4, static_cast<CHolder<CSquare>*>(p)->m_nSides);
    delete p;
}

TEST(RuntimeClass, HandBuiltRecordCreatesAndReportsItsBase) {
    CRuntimeClass* pClass = RUNTIME_CLASS(CHandMade<CSquare>);
    EXPECT_STREQ("CGeometry##baseClass##", pClass->m_lpszClassName);
    // Both instances carry the same fixed name, so a name cannot tell them apart; the record
    // address can.
    EXPECT_STREQ(pClass->m_lpszClassName, RUNTIME_CLASS(CHandMade<CShape>)->m_lpszClassName);
    EXPECT_EQ(0xFFFFu, pClass->m_wSchema);
    EXPECT_EQ(RUNTIME_CLASS(CSquare), pClass->m_pfnGetBaseClass());
    // Two steps through the base functions: CSquare first, then CShape.
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CShape)));

    CObject* p = pClass->CreateObject();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(pClass, p->GetRuntimeClass());
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CSquare)));
    // The marker and the 4 sides both survive because the storage was cleared before construction,
    // not after.
    EXPECT_EQ(1234, static_cast<CHandMade<CSquare>*>(p)->m_nMarker);
    EXPECT_EQ(4, static_cast<CHandMade<CSquare>*>(p)->m_nSides);
    delete p;
}

TEST(RuntimeClass, ExceptionsHaveRuntimeClassesAndMessages) {
    try {
        AfxThrowInvalidArgException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CSimpleException)));
        TCHAR sz[256];
        EXPECT_TRUE(e->GetErrorMessage(sz, 256));
        EXPECT_STREQ(L"Encountered an improper argument.", sz);
        // MFC exceptions are caught by pointer and released with Delete, which frees the object
        // just when it was allocated for that; plain delete would be wrong for a shared or static
        // one.
        e->Delete();
    }
    try {
        AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:\\x\\missing.txt");
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
        TCHAR sz[256];
        EXPECT_TRUE(e->GetErrorMessage(sz, 256));
        // Looks for the file name alone, as the rest of the message may vary with the system.
        EXPECT_NE(nullptr, wcsstr(sz, L"missing.txt"));
        e->Delete();
    }
    try {
        AfxThrowOleException(E_NOINTERFACE);
    } catch (COleException* e) {
        EXPECT_EQ(E_NOINTERFACE, e->m_sc);
        // Process turns an exception into a status code: an OLE exception yields its own m_sc, a
        // memory exception E_OUTOFMEMORY.
        EXPECT_EQ(E_NOINTERFACE, COleException::Process(e));
        e->Delete();
    }
    // Lives on the stack and is never thrown, so Delete is not called on it.
    CMemoryException mem;
    EXPECT_EQ(E_OUTOFMEMORY, COleException::Process(&mem));
    // A user exception has no message: its error was reported already.
    CUserException user;
    // Starts out non-empty, so the check below shows that the failing call still cleared the
    // buffer.
    TCHAR sz[16] = L"x";
    EXPECT_FALSE(user.GetErrorMessage(sz, 16));
    EXPECT_STREQ(L"", sz);
}
