/*
 * Builds concrete, serializable collection classes on the CArray, CList and CMap templates. Each
 * macro generates one kind of class, and the invocations at the end supply the element types.
 * Storage and lookup stay in the template base.
 */
#pragma once
// The named collections: arrays, lists and maps of pointers, objects, strings and numbers.
#include <afx.h>
#include <afxtempl.h>

// TYPE is what is stored, ARG what is passed in: CStringArray keeps CString elements but takes
// LPCTSTR. DECLARE_SERIAL needs a matching IMPLEMENT_SERIAL in one source file.
#define AFX_DECLARE_ARRAY(name, TYPE, ARG) \
class name : public CArray<TYPE, ARG> { \
    DECLARE_SERIAL(name) \
public: \
    name() {} \
    virtual ~name() {} \
    typedef TYPE BASE_TYPE; \
    typedef ARG BASE_ARG_TYPE; \
};

// nBlockSize sets how many nodes CList allocates at a time, not a maximum length.
#define AFX_DECLARE_LIST(name, TYPE, ARG) \
class name : public CList<TYPE, ARG> { \
    DECLARE_SERIAL(name) \
public: \
    explicit name(INT_PTR nBlockSize = 10) : CList<TYPE, ARG>(nBlockSize) {} \
    virtual ~name() {} \
    typedef TYPE BASE_TYPE; \
    typedef ARG BASE_ARG_TYPE; \
};

// The default argument also makes this the default constructor, which serialization needs to
// create the object.
#define AFX_DECLARE_MAP(name, KEY, ARG_KEY, VALUE, ARG_VALUE) \
class name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> { \
    DECLARE_SERIAL(name) \
public: \
    explicit name(INT_PTR nBlockSize = 10) : CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {} \
    virtual ~name() {} \
    typedef KEY BaseKey; \
    typedef VALUE BaseValue; \
};

// The macros already end in "};", so no semicolon follows. Pointer collections never delete what
// their elements point to.
AFX_DECLARE_ARRAY(CByteArray, BYTE, BYTE)
AFX_DECLARE_ARRAY(CWordArray, WORD, WORD)
AFX_DECLARE_ARRAY(CDWordArray, DWORD, DWORD)
AFX_DECLARE_ARRAY(CUIntArray, UINT, UINT)
AFX_DECLARE_ARRAY(CPtrArray, void*, void*)
AFX_DECLARE_ARRAY(CObArray, CObject*, CObject*)
AFX_DECLARE_ARRAY(CStringArray, CString, LPCTSTR)

AFX_DECLARE_LIST(CPtrList, void*, void*)
AFX_DECLARE_LIST(CObList, CObject*, CObject*)
AFX_DECLARE_LIST(CStringList, CString, LPCTSTR)

AFX_DECLARE_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
AFX_DECLARE_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)
AFX_DECLARE_MAP(CMapPtrToWord, void*, void*, WORD, WORD)
AFX_DECLARE_MAP(CMapPtrToPtr, void*, void*, void*, void*)
AFX_DECLARE_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*)
AFX_DECLARE_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*)
AFX_DECLARE_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR)
