#pragma once
// Loads further libraries once each, from the application folder only, and frees them with the loader.
// A failed load is remembered too, so a missing library is tried once per loader.
#include <windows.h>
#include <map>
#include <string>

#include "VNCriticalSection.h"

class CLibraryLoader
{
public:
    CLibraryLoader();
    ~CLibraryLoader();
    CLibraryLoader(const CLibraryLoader&) = delete;
    CLibraryLoader& operator=(const CLibraryLoader&) = delete;

    // The module of the library with that file name (names are compared case-sensitively); null when it
    // could not be loaded. Throws CCP_Exception when the application folder cannot be found.
    HMODULE Load(const std::wstring& fileName);

private:
    struct CEntry
    {
        std::wstring fileName;
        HMODULE module;
    };

    std::map<std::wstring, CEntry> m_entries;
    CVNCriticalSection m_lock;
};
