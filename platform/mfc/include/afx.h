/*
 * Declares the base that framework classes build on: run-time type records, the common root class,
 * exceptions thrown as pointers, files and binary archives. A class gains its record through a
 * DECLARE macro in the class and the matching IMPLEMENT macro in one source file, and each record
 * leads to its base's record through a function. Archives sit on top of files: the shift operators
 * pass plain values through Write and EnsureRead, while objects take the route through WriteObject
 * and ReadObject with their type records. The order of the includes matters, since the string
 * types must be known before the classes that hold them as members.
 */
#pragma once
// Core of the MFC subset: Windows headers, CObject and runtime classes, diagnostics, exceptions,
// files and archives. Strings, geometry and collections come from the headers included below.

#ifndef _AFXDLL
#define _AFXDLL
#endif

#include <windows.h>
#include <tchar.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <ole2.h>
#include <olectl.h>
#include <oleauto.h>
#include <oleacc.h>
#include <objbase.h>
#include <objidl.h>
#include <ocidl.h>
#include <winuser.h>

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <stdarg.h>
#include <malloc.h>
#include <new>

// Windows macros that collide with MFC member names.
#ifdef SubclassWindow
#undef SubclassWindow
#endif
#ifdef GetNextWindow
#undef GetNextWindow
#endif

// ---- calling conventions and decoration (no-ops on x64) ------------------------------------------------
#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#ifndef AFX_NOVTABLE
#define AFX_NOVTABLE
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef AFX_STATIC
#define AFX_STATIC static
#endif
#ifndef AFX_STATIC_DATA
#define AFX_STATIC_DATA static
#endif
#ifndef AFX_EXT_CLASS
#define AFX_EXT_CLASS
#endif
#ifndef AFX_EXT_API
#define AFX_EXT_API
#endif
#ifndef AFX_EXT_DATA
#define AFX_EXT_DATA
#endif
#ifndef AFX_CLASS_EXPORT
#define AFX_CLASS_EXPORT
#endif
#ifndef AFX_CLASS_IMPORT
#define AFX_CLASS_IMPORT
#endif
#ifndef AFX_API_EXPORT
#define AFX_API_EXPORT
#endif
#ifndef AFX_DATA_EXPORT
#define AFX_DATA_EXPORT
#endif
#ifndef AFX_CORE_DATA
#define AFX_CORE_DATA
#endif
#ifndef AFX_DATA
#define AFX_DATA
#endif
#ifndef AFX_DATADEF
#define AFX_DATADEF
#endif
#ifndef AFX_IMPORT_DATA
#define AFX_IMPORT_DATA
#endif
#ifndef AFX_COMDAT
#define AFX_COMDAT
#endif
#ifndef AFX_DEPRECATED
#define AFX_DEPRECATED(x)
#endif
#ifndef AFX_MANAGE_STATE
// The preprocessor drops the argument, so an expression given here is not evaluated and no module
// state is switched.
#define AFX_MANAGE_STATE(p) ((void)0)
#endif
#ifndef afx_msg
#define afx_msg
#endif
#ifndef ATL_NOINLINE
#define ATL_NOINLINE
#endif
#ifndef ATLASSERT
// ASSERT is defined further down, which is enough because a macro body is expanded where it is
// used, not where it is defined.
#define ATLASSERT(expr) ASSERT(expr)
#endif
#ifndef ATLTRACE
#define ATLTRACE(...) ((void)0)
#endif
#ifndef ATLENSURE
// Tested in release builds too, unlike ASSERT, so it suits conditions that must stop the caller at
// run time. The do-while makes it one statement, so it can stand before an else without braces.
#define ATLENSURE(expr) do { if (!(expr)) AfxThrowInvalidArgException(); } while (0)
#endif
#ifndef ENSURE
#define ENSURE(expr) ATLENSURE(expr)
#endif
#ifndef ENSURE_ARG
#define ENSURE_ARG(expr) ATLENSURE(expr)
#endif
#ifndef ENSURE_VALID
#define ENSURE_VALID(p) ATLENSURE((p) != NULL)
#endif
#ifndef DEBUG_NEW
// Sources may contain "#define new DEBUG_NEW". That turns new into DEBUG_NEW and back into new,
// where expansion stops, because a macro is not expanded again inside its own expansion.
#define DEBUG_NEW new
#endif
#ifndef UNUSED
#define UNUSED(x) ((void)(x))
#endif
#ifndef UNUSED_ALWAYS
#define UNUSED_ALWAYS(x) ((void)(x))
#endif
#ifndef _countof
// Needs a real array. TCHAR name[128] gives 256 / 2 = 128 with wide characters, but a TCHAR
// pointer on x64 gives 8 / 2 = 4 without an error.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif

// An empty type whose pointer serves as an opaque place in a collection. Being a type of its own,
// it does not mix by accident with pointers to elements.
struct __POSITION {};
typedef __POSITION* POSITION;
#ifndef BEFORE_START_POSITION
// No element lies at this address, and it differs from NULL, so "before the first" and "no
// position" can be told apart.
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

// MFC code calls GetSafeHwnd/GetSafeHdc/GetSafeHandle through null pointers; the library is built with
// -fno-delete-null-pointer-checks so that these checks stay.
inline bool AfxIsNullThis(const void* p) noexcept { return p == nullptr; }

// Allocates nSize bytes; out of memory it throws the preallocated CMemoryException* (AfxThrowMemoryException).
void* AFXAPI AfxAllocMemory(size_t nSize);
// Declared before the string headers so that they can see it, and once more with the other
// throwing functions. The first declaration has to carry [[noreturn]] if any does.
[[noreturn]] void AFXAPI AfxThrowMemoryException();

// ---- strings and geometry ------------------------------------------------------------------------------
#include <afxstr.h>
#include <atltypes.h>
#include <atlconv.h>

// CRuntimeClass and CObject refer to each other, so names are needed before definitions; pointers
// and references to incomplete types suffice up to there.
class CObject;
class CArchive;
class CDumpContext;
class CFile;
class CException;
struct CRuntimeClass;

// ---- diagnostics -----------------------------------------------------------------------------------------
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...);
void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);
BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int nLength = -1);
BOOL AFXAPI AfxIsValidString(LPCSTR psz, int nLength = -1);

#ifdef _DEBUG
// The chain stops at the first true part. When f holds, nothing else runs; otherwise the failure
// is reported, and only a nonzero answer leads on to DebugBreak. The comma with 0 is there because
// DebugBreak returns void and || needs a value.
#define ASSERT(f) ((void)((f) || !AfxAssertFailedLine(__FILE__, __LINE__) || (DebugBreak(), 0)))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) (AfxAssertValidObject((const CObject*)(pOb), __FILE__, __LINE__))
// Formatted like CString::Format, so string objects may be passed.
#define TRACE(...) AfxTraceArgs(__VA_ARGS__)
#define DEBUG_ONLY(f) (f)
#else
// The condition is not evaluated in a release build, so it must not do work that the program
// needs.
#define ASSERT(f) ((void)0)
// Still evaluates f and drops the result. A call that must happen in both builds belongs here, not
// in ASSERT.
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define TRACE(...) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#endif
// The text is passed as an argument to %s, so a percent sign in it prints as it is: TRACE0("50%
// done") works. In the forms below the text is the format itself, and a percent sign has to be
// doubled. _T pastes a prefix on, so sz must be a string literal.
#define TRACE0(sz) TRACE(_T("%s"), _T(sz))
#define TRACE1(sz, p1) TRACE(_T(sz), p1)
#define TRACE2(sz, p1, p2) TRACE(_T(sz), p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(_T(sz), p1, p2, p3)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
// FALSE asks for read access only, so that pointers to constant data pass. The variant below also
// accepts NULL.
#define ASSERT_POINTER(p, type) ASSERT(((p) != NULL) && AfxIsValidAddress((p), sizeof(type), FALSE))
#define ASSERT_NULL_OR_POINTER(p, type) ASSERT(((p) == NULL) || AfxIsValidAddress((p), sizeof(type), FALSE))
#ifndef ASSUME
#define ASSUME(e) ASSERT(e)
#endif

// ---- runtime classes -------------------------------------------------------------------------------------
struct AFX_CLASSINIT {
    // Used for the effect of its construction. IMPLEMENT_SERIAL defines a static object of this
    // type, so the class's record is handed over while the module initialises; the other IMPLEMENT
    // macros create none.
    AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

// Kept an aggregate without constructors, because IMPLEMENT_RUNTIMECLASS fills it with a brace
// list in exactly this field order; moving a field means changing that macro and its template
// twin. Since the values are constants, records are complete before any dynamic initialiser runs,
// which the static AFX_CLASSINIT objects depend on.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: not serialisable
    // NULL for classes made with IMPLEMENT_DYNAMIC: they can be tested for their kind but not
    // created from their record.
    CObject* (PASCAL* m_pfnCreateObject)();
    // A function rather than a pointer to the base's record: the base may live in another module,
    // and the address of imported data is no constant for a static initialiser. The call finds it
    // when it is made.
    CRuntimeClass* (PASCAL* m_pfnGetBaseClass)();
    CRuntimeClass* m_pNextClass;
    const AFX_CLASSINIT* m_pClassInit;

    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);

    void Store(CArchive& ar) const;
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a runtime class so that FromName and archives find it; registering twice is harmless.
void AFXAPI AfxClassInit(CRuntimeClass* pNewClass);
// Removes a class from the registry.
void AFXAPI AfxClassTerm(CRuntimeClass* pClass);
// Removes every registered class whose record lies in this module's image: called when an extension
// module terminates, so that lookups by name never read a record of an unloaded module.
void AFXAPI AfxClassTermModule(HINSTANCE hModule);
// Calls fn for each registered class until it returns FALSE.
void AFXAPI AfxEnumClasses(BOOL (*fn)(CRuntimeClass*, void*), void* pParam);

// Asks the class for its record, so RUNTIME_CLASS(CFile) becomes CFile::GetThisClass(). The
// underscored form takes the address of CFile::classCFile directly. GetThisClass itself is defined
// with the underscored form, as it would otherwise call itself.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())
#define _RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))
#define RUNTIME_CLASS_T(class_name, T1) (class_name<T1>::GetThisClass())
#define _RUNTIME_CLASS_T(class_name, T1) ((CRuntimeClass*)(&class_name<T1>::class##class_name))

// Leaves the access at public, so members written after the macro are public unless the class says
// otherwise. CObject has to be a base, since the virtual GetRuntimeClass overrides its version.
#define DECLARE_DYNAMIC(class_name) \
protected: \
    static CRuntimeClass* PASCAL _GetBaseClass(); \
public: \
    static CRuntimeClass class##class_name; \
    static CRuntimeClass* PASCAL GetThisClass(); \
    virtual CRuntimeClass* GetRuntimeClass() const;

// The creating function is a static member, so the class may keep its default constructor
// protected and still be created from its record.
#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* PASCAL CreateObject();

// The typed operator>> is a friend declared for this one class, so reading into a class_name
// pointer prefers it to the CArchive member that takes a CObject pointer.
#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name) \
    friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

// Belongs in one source file per class, as it defines static data and functions that are not
// inline. With CFile and CObject it defines CFile::classCFile, holding the text "CFile", the
// object size and a pointer to CFile::_GetBaseClass, which returns CObject's record. The link to
// the next class starts as NULL.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew, class_init) \
    CRuntimeClass* PASCAL class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); } \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, sizeof(class class_name), wSchema, pfnNew, &class_name::_GetBaseClass, NULL, class_init }; \
    CRuntimeClass* PASCAL class_name::GetThisClass() { return _RUNTIME_CLASS(class_name); } \
    CRuntimeClass* class_name::GetRuntimeClass() const { return _RUNTIME_CLASS(class_name); }

// No creating function and the schema 0xFFFF: this level gives kind tests and nothing more.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL, NULL)

// Uses new without arguments, so the class needs a default constructor and must not be abstract.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject, NULL)

// Adds two things to the level below: a static object that presents the class during
// initialisation, and the typed operator>>. The cast there checks nothing; the record handed to
// ReadObject is what states the class expected. Changing the stored layout calls for a new
// wSchema, as the number is what tells old data from new.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject, NULL) \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name)); \
    [[maybe_unused]] CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb) { \
        pOb = (class_name*)ar.ReadObject(RUNTIME_CLASS(class_name)); return ar; }

// Class templates: one record per instance, named after the template.
#define IMPLEMENT_RUNTIMECLASS_T(class_name, T1, base_class_name, wSchema, pfnNew, class_init) \
    template<typename T1> CRuntimeClass* PASCAL class_name<T1>::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); } \
    template<typename T1> CRuntimeClass class_name<T1>::class##class_name = { \
        #class_name, sizeof(class_name<T1>), wSchema, pfnNew, &class_name<T1>::_GetBaseClass, NULL, class_init }; \
    template<typename T1> CRuntimeClass* PASCAL class_name<T1>::GetThisClass() { return _RUNTIME_CLASS_T(class_name, T1); } \
    template<typename T1> CRuntimeClass* class_name<T1>::GetRuntimeClass() const { return _RUNTIME_CLASS_T(class_name, T1); }

// Being templates, these definitions may stand in a header that several sources include.
#define IMPLEMENT_DYNAMIC_T(class_name, T1, base_class_name) \
    IMPLEMENT_RUNTIMECLASS_T(class_name, T1, base_class_name, 0xFFFF, NULL, NULL)

#define IMPLEMENT_DYNCREATE_T(class_name, T1, base_class_name) \
    template<typename T1> CObject* PASCAL class_name<T1>::CreateObject() { return new class_name<T1>; } \
    IMPLEMENT_RUNTIMECLASS_T(class_name, T1, base_class_name, 0xFFFF, class_name<T1>::CreateObject, NULL)

// Decided at run time from the type records, so it fits when the object's class is not known. The
// cast to CObject* also removes const, which the caller then has to respect.
#define DYNAMIC_DOWNCAST(class_name, object) \
    ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (CObject*)(object)))
// Resolved by the compiler with no run-time test in either build; use it only where the class is
// certain.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
#define STATIC_DOWNCAST_T(class_name, T1, object) (static_cast<class_name<T1>*>(object))

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// Schema flag: the class accepts older schemas, the archive tells the stored one.
#define VERSIONABLE_SCHEMA (0x80000000)

// ---- CObject ---------------------------------------------------------------------------------------------
class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Pure, so that CObject stays abstract, yet defined below, because each derived destructor
    // calls it.
    virtual ~CObject() = 0;

    // A failing allocation throws the framework's CMemoryException*, as MFC code catches it.
    void* PASCAL operator new(size_t nSize) { return AfxAllocMemory(nSize); }
    // Once a class declares an operator new, the global forms are hidden, so construction in given
    // memory has to be declared again.
    void* PASCAL operator new(size_t, void* p) { return p; }
    // Ends in the global operator delete, so AfxAllocMemory must hand out memory that operator can
    // free.
    void PASCAL operator delete(void* p) { ::operator delete(p); }
    // Called if a constructor throws during placement; it frees nothing because the memory is the
    // caller's.
    void PASCAL operator delete(void*, void*) {}
    // Accepts the form new(__FILE__, __LINE__); both values are ignored. The matching delete frees
    // the memory if the constructor throws.
    void* PASCAL operator new(size_t nSize, LPCSTR, int) { return AfxAllocMemory(nSize); }
    void PASCAL operator delete(void* p, LPCSTR, int) { ::operator delete(p); }

protected:
    CObject() {}

private:
    // Also deletes the implicit copying of every derived class. One that needs copies has to write
    // its own copy constructor and assignment.
    CObject(const CObject&) = delete;
    void operator=(const CObject&) = delete;

public:
    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    // One function serves both directions: an override asks the archive whether it is storing and
    // then writes or reads its members in the same order.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    // Written out by hand instead of through DECLARE_DYNAMIC: the root has no base class to name
    // in the macros.
    static CRuntimeClass classCObject;
    static CRuntimeClass* PASCAL GetThisClass();
    static CRuntimeClass* PASCAL _GetBaseClass();
};

inline CObject::~CObject() {}

class CDumpContext {
public:
    CDumpContext(CFile* pFile = NULL) : m_pFile(pFile) {}
    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(LPCWSTR lpsz);
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    // BYTE is an unsigned char; sending it on as UINT makes it a number in the output, as with the
    // other narrow types.
    CDumpContext& operator<<(BYTE by) { return *this << (UINT)by; }
    CDumpContext& operator<<(WORD w) { return *this << (UINT)w; }
    CDumpContext& operator<<(UINT u);
    CDumpContext& operator<<(LONG l);
    CDumpContext& operator<<(DWORD dw) { return *this << (UINT)dw; }
    CDumpContext& operator<<(int n) { return *this << (LONG)n; }
    CDumpContext& operator<<(LONGLONG n);
    CDumpContext& operator<<(ULONGLONG n);
    CDumpContext& operator<<(double d);
    CDumpContext& operator<<(HWND h) { return *this << (const void*)h; }
    void HexDump(LPCTSTR lpszLine, BYTE* pby, int nBytes, int nWidth);
    void Flush() {}

private:
    CFile* m_pFile;
    int m_nDepth = 0;
};
extern CDumpContext afxDump;

// ---- exceptions ------------------------------------------------------------------------------------------
// Thrown as pointers (throw new ..., catch (CException* e) { e->Delete(); }).
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    virtual ~CException() = 0;
    // A handler calls this instead of delete, because the object may be a preallocated one, such
    // as the exception for lack of memory, which must not be given to the heap.
    void Delete();
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
    // The const and the plain form are separate virtual functions. Overriding one hides the other
    // by name, hence the using declarations in the derived classes.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
    BOOL m_bReadyForDelete;
};

// The message lies in a fixed array inside the object, so holding it takes no further allocation,
// which matters when memory has run out.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException();
    explicit CSimpleException(BOOL bAutoDelete);
    virtual ~CSimpleException();
    void InitString();
    using CException::GetErrorMessage;
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

protected:
    // The message text; set by each kind.
    TCHAR m_szMessage[128];
    BOOL m_bInitialized;
    BOOL m_bLoaded;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);
    CMemoryException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CMemoryException();
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    explicit CNotSupportedException(BOOL bAutoDelete);
    CNotSupportedException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CNotSupportedException();
};

class CInvalidArgException : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException();
    explicit CInvalidArgException(BOOL bAutoDelete);
    CInvalidArgException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CInvalidArgException();
};

class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
    explicit CUserException(BOOL bAutoDelete);
    CUserException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CUserException();
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
    explicit CResourceException(BOOL bAutoDelete);
    CResourceException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CResourceException();
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    // Numbered from 0, and separate from the causes of CFileException: endOfFile is 3 here but 14
    // there. A cause has a meaning only together with its exception class.
    enum {
        none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema,
        bufferFull
    };
    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);
    virtual ~CArchiveException();
    using CException::GetErrorMessage;
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull,
        endOfFile
    };
    // -1 stands for "no system error given", as 0 is itself a valid Windows code.
    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = NULL);
    virtual ~CFileException();
    using CException::GetErrorMessage;
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
    // Maps the many Windows codes to the few causes above. The exception has m_lOsError beside
    // m_cause, so the exact code need not be lost.
    static int PASCAL OsErrorToException(LONG lOsError);
    static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    COleException();
    virtual ~COleException();
    using CException::GetErrorMessage;
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
    // Turns an exception into a status code, for COM methods, which must return a result and let
    // no C++ exception out.
    static SCODE PASCAL Process(const CException* pAnyException);

    SCODE m_sc;
};

// Marked [[noreturn]], so a function with a result may end in one of these calls without a return
// statement.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxAbort();

// The old macro forms, over C++ exceptions.
#define TRY try
// Expands to a plain catch clause, so clauses are tried in order and a derived class has to come
// before its base. Nothing is released at the closing brace: the handler deletes the exception
// unless it throws it on.
#define CATCH(class_name, e) catch (class_name* e)
#define AND_CATCH(class_name, e) catch (class_name* e)
#define END_CATCH
// Catches CException pointers only; exceptions of other types, such as those of the standard
// library, pass through.
#define CATCH_ALL(e) catch (CException* e)
#define AND_CATCH_ALL(e) catch (CException* e)
#define END_CATCH_ALL
// Throws with the declared type of e. A CFileException held as CException* is no longer caught by
// a later CATCH(CFileException, e); THROW_LAST keeps the original type.
#define THROW(e) throw e
#define THROW_LAST() throw


// ---- files -------------------------------------------------------------------------------------------------
struct CFileStatus {
    FILETIME m_ctime;
    FILETIME m_mtime;
    FILETIME m_atime;
    ULONGLONG m_size;
    // Holds the low eight attribute bits only, which is enough for the values of CFile::Attribute,
    // the highest being 0x20.
    BYTE m_attribute;
    TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    // Access and sharing are small numbers inside the flags, not single bits. Mask before
    // comparing: modeCreate | modeWrite | shareDenyWrite is 0x1021, where & 0x3 gives 1 and & 0x70
    // gives 0x20. shareDenyRead is 0x30 and so contains the bits of both values before it, and
    // modeRead is 0 and cannot be tested with &.
    enum OpenFlags {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002, shareCompat = 0x0000,
        shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyRead = 0x0030, shareDenyNone = 0x0040,
        modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000, typeText = 0x4000,
        typeBinary = 0x8000, osNoBuffer = 0x10000, osWriteThrough = 0x20000, osRandomAccess = 0x40000,
        osSequentialScan = 0x80000
    };
    // The values equal the Windows file attributes except for normal, which is 0 here and 0x80 in
    // Windows.
    enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                     directory = 0x10, archive = 0x20 };
    // Equal to FILE_BEGIN, FILE_CURRENT and FILE_END, in the same order.
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    virtual ~CFile();

    HANDLE m_hFile;
    operator HANDLE() const { return m_hFile; }
    static const HANDLE hFileNull;

    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);
    // The caller can pass an exception object of its own, for instance on the stack, to learn the
    // cause without catching anything.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    // Seek is virtual, so this works for derived files as well; the position returned is then the
    // length of the file.
    ULONGLONG SeekToEnd() { return Seek(0, CFile::end); }
    void SeekToBegin() { Seek(0, CFile::begin); }
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();
    virtual BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// Gives a block of memory the interface of a file, so an archive can write to it or read from it
// without knowing the difference.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Growth defaults to 0 for a buffer that the caller supplies, marking it as fixed in size,
    // against 1024 for a file that starts empty.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    virtual ~CMemFile();

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // The buffer passes to the caller, who has to free it from then on.
    BYTE* Detach();

    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    virtual ULONGLONG GetPosition() const override;
    virtual void SetLength(ULONGLONG dwNewLen) override;
    virtual ULONGLONG GetLength() const override;
    virtual UINT Read(void* lpBuf, UINT nCount) override;
    virtual void Write(const void* lpBuf, UINT nCount) override;
    virtual void Flush() override {}
    virtual void Close() override;
    virtual void Abort() override;
    // There is nothing on disk to open. It fails for any name and leaves the exception object
    // untouched.
    virtual BOOL Open(LPCTSTR, UINT, CFileException* = NULL) override { return FALSE; }

protected:
    void GrowFile(SIZE_T dwNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition;
    // The capacity, as opposed to m_nFileSize, the part in use; the latter must not exceed it.
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

// ---- archives ------------------------------------------------------------------------------------------
class CDocument;

class CArchive {
public:
    // store is 0, so it cannot be tested as a bit; IsStoring looks for the absence of load
    // instead. store | bNoFlushOnDelete is 2, and 2 & 1 = 0 still means storing.
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The archive keeps a pointer to the file, and while storing some bytes may wait in the
    // buffer. Close the archive first and the file afterwards.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & CArchive::load) != 0; }
    BOOL IsStoring() const { return (m_nMode & CArchive::load) == 0; }
    // Values keep their order in memory, which is little-endian on x64.
    BOOL IsByteSwapping() const { return FALSE; }
    // Of use while loading: the read position has caught up with the bytes in the buffer. It does
    // not mean the end of the file, which may hold more.
    BOOL IsBufferEmpty() const { return m_nReadPos >= m_nBufLen; }
    CFile* GetFile() const { return m_pFile; }
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CDocument* m_pDocument;

    UINT Read(void* lpBuf, UINT nMax);
    // For callers that need all nCount bytes. It returns no count as Read does, so a shortfall can
    // surface only as an exception.
    void EnsureRead(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    void MapObject(const CObject* pOb);
    // Counts have an encoding of their own: what WriteCount stored must be loaded with ReadCount,
    // not with a DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // The bare bytes are written without a type mark: the WORD 0x1234 becomes 34 12. Loading must
    // therefore use the same types in the same order, or all later values are shifted.
    CArchive& operator<<(BYTE by) { Write(&by, sizeof(by)); return *this; }
    CArchive& operator<<(WORD w) { Write(&w, sizeof(w)); return *this; }
    CArchive& operator<<(LONG l) { Write(&l, sizeof(l)); return *this; }
    CArchive& operator<<(DWORD dw) { Write(&dw, sizeof(dw)); return *this; }
    CArchive& operator<<(float f) { Write(&f, sizeof(f)); return *this; }
    CArchive& operator<<(double d) { Write(&d, sizeof(d)); return *this; }
    CArchive& operator<<(LONGLONG n) { Write(&n, sizeof(n)); return *this; }
    CArchive& operator<<(ULONGLONG n) { Write(&n, sizeof(n)); return *this; }
    CArchive& operator<<(int i) { return *this << (LONG)i; }
    // The bits survive the change of sign type: -2 is stored as 0xFFFE and the cast in the loading
    // operator makes it -2 again.
    CArchive& operator<<(short w) { return *this << (WORD)w; }
    CArchive& operator<<(char ch) { return *this << (BYTE)ch; }
    CArchive& operator<<(wchar_t ch) { return *this << (WORD)ch; }
    CArchive& operator<<(unsigned u) { return *this << (LONG)u; }
    // One byte, 0 or 1. A BOOL is an int and takes four, so the two are not interchangeable
    // between storing and loading.
    CArchive& operator<<(bool b) { return *this << (BYTE)(b ? 1 : 0); }
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }
    CArchive& operator<<(const CStringW& str);
    CArchive& operator<<(const CStringA& str);
    CArchive& operator<<(const POINT& pt) { return *this << pt.x << pt.y; }
    CArchive& operator<<(const SIZE& sz) { return *this << sz.cx << sz.cy; }
    CArchive& operator<<(const RECT& rc) { return *this << rc.left << rc.top << rc.right << rc.bottom; }

    CArchive& operator>>(BYTE& by) { EnsureRead(&by, sizeof(by)); return *this; }
    CArchive& operator>>(WORD& w) { EnsureRead(&w, sizeof(w)); return *this; }
    CArchive& operator>>(DWORD& dw) { EnsureRead(&dw, sizeof(dw)); return *this; }
    CArchive& operator>>(LONG& l) { EnsureRead(&l, sizeof(l)); return *this; }
    CArchive& operator>>(float& f) { EnsureRead(&f, sizeof(f)); return *this; }
    CArchive& operator>>(double& d) { EnsureRead(&d, sizeof(d)); return *this; }
    CArchive& operator>>(LONGLONG& n) { EnsureRead(&n, sizeof(n)); return *this; }
    CArchive& operator>>(ULONGLONG& n) { EnsureRead(&n, sizeof(n)); return *this; }
    // An int cannot bind to a LONG reference, hence the local variable. If the read throws, i
    // keeps its old value.
    CArchive& operator>>(int& i) { LONG l; *this >> l; i = (int)l; return *this; }
    CArchive& operator>>(short& w) { WORD v; *this >> v; w = (short)v; return *this; }
    CArchive& operator>>(char& ch) { BYTE v; *this >> v; ch = (char)v; return *this; }
    CArchive& operator>>(wchar_t& ch) { WORD v; *this >> v; ch = (wchar_t)v; return *this; }
    CArchive& operator>>(unsigned& u) { LONG l; *this >> l; u = (unsigned)l; return *this; }
    CArchive& operator>>(bool& b) { BYTE v; *this >> v; b = v != 0; return *this; }
    // NULL asks for no particular class, so checking the type is left to the caller.
    CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(NULL); return *this; }
    CArchive& operator>>(const CObject*& pOb) { pOb = ReadObject(NULL); return *this; }
    CArchive& operator>>(CStringW& str);
    CArchive& operator>>(CStringA& str);
    CArchive& operator>>(POINT& pt) { return *this >> pt.x >> pt.y; }
    CArchive& operator>>(SIZE& sz) { return *this >> sz.cx >> sz.cy; }
    CArchive& operator>>(RECT& rc) { return *this >> rc.left >> rc.top >> rc.right >> rc.bottom; }

private:
    // A copy would share the buffer and the maps, and both archives could write out the same
    // waiting bytes.
    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;
    void FillBuffer(UINT nNeeded);
    void ReadStringData(CStringW* pW, CStringA* pA);

    // Only declared here, so that the containers behind it stay out of this header.
    struct MapState;
    UINT m_nMode;
    CFile* m_pFile;
    BYTE* m_lpBuf;
    UINT m_nBufSize;
    UINT m_nBufLen;   // loading: bytes in the buffer; storing: bytes waiting
    UINT m_nReadPos;
    BOOL m_bUserBuf;
    UINT m_nObjectSchema;
    MapState* m_pMaps;
};

// ---- assorted helpers ------------------------------------------------------------------------------------
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');
// Resource lookup along the chain of modules; provided with the module state (afxwin.h).
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

#ifdef _DEBUG
// A template instead of C varargs, so string objects arrive by reference with their type intact.
// The type of the format picks this wide version or the narrow one below.
template<typename... Args> inline void AfxTraceArgs(LPCWSTR lpszFormat, const Args&... args) {
    CStringW s;
    s.Format(lpszFormat, args...);
    ::OutputDebugStringW(s);
}
template<typename... Args> inline void AfxTraceArgs(LPCSTR lpszFormat, const Args&... args) {
    CStringA s;
    s.Format(lpszFormat, args...);
    ::OutputDebugStringA(s);
}
#endif

#include <afxtempl.h>
#include <afxcoll.h>
